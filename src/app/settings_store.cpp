#include "app/settings_store.h"

#include <stdexcept>

namespace corvina::app {

namespace {

std::unique_ptr<SettingsStore>& installed() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

}  // namespace

#ifdef _WIN32
// A Windows window keeps its settings where Windows programs do, and
// installs that store before it starts.
std::unique_ptr<SettingsStore> defaultSettingsStore() {
    throw std::logic_error("No settings store was installed");
}
#endif

SettingsStore& settings() {
    std::unique_ptr<SettingsStore>& store = installed();
    if (!store)
        store = defaultSettingsStore();
    return *store;
}

void setSettingsStore(std::unique_ptr<SettingsStore> store) {
    installed() = std::move(store);
}

std::string readSetting(const std::string& key, const std::string& defaultValue) {
    return settings().read(key).value_or(defaultValue);
}

}  // namespace corvina::app
