#pragma once
// SettingsStore: the user's remembered choices, as text values under the
// application "Varnhold", section "Corvina". Written through: every write
// reaches the store before it returns, so a crash or a kill loses nothing.
// Where the values live is the platform's: settingsFile() below is the one
// of a Linux desktop; a Windows window installs its own store.

#include <memory>
#include <optional>
#include <string>

namespace corvina::app {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The stored text (UTF-8), even when it is empty; nothing when the key
    // is absent. Throws std::system_error ("PATH: Permission denied") when
    // the store is there but cannot be read.
    virtual std::optional<std::string> read(const std::string& key) = 0;
    // Creates or replaces the value at once; a value the store holds already
    // is not written again. False when the store refused the write: what
    // was stored before is then left as it was, and `why` gets the place and
    // the system's reason.
    virtual bool write(const std::string& key, const std::string& value,
                       std::string* why = nullptr) = 0;
    // Where the values are kept, as the user would find them.
    virtual std::string place() const = 0;
};

// The store in use: the one set, else defaultSettingsStore().
SettingsStore& settings();
void setSettingsStore(std::unique_ptr<SettingsStore> store);

// The text of `key`, `defaultValue` when absent.
std::string readSetting(const std::string& key, const std::string& defaultValue = std::string());

// The file store: $XDG_CONFIG_HOME/Varnhold.ini (by default
// ~/.config/Varnhold.ini), one "key=value" line per value under [Corvina]
// (the text format is core/settings_text.h), shared with the maker's other
// programs: a write changes the bytes of its own value and nothing else.
std::unique_ptr<SettingsStore> settingsFile(const std::string& path);
// $XDG_CONFIG_HOME/Varnhold.ini, or ~/.config/Varnhold.ini.
std::string defaultSettingsPath();
// The store settings() starts with: the file of settingsFile("") on Linux,
// looked up at every use (a test moves it with XDG_CONFIG_HOME).
std::unique_ptr<SettingsStore> defaultSettingsStore();

}  // namespace corvina::app
