/*
 * Forwards each call to the logic's settings store, converting between QString and std::string:
 * stored text is read as UTF-8, while the store's reasons and its place are read in the local
 * 8-bit encoding.
 */
#include "qt/settings_store.h"

#include "app/settings_store.h"

namespace platform {

QString SettingsStore::read(const QString& key, const QString& defaultValue) {
    const std::optional<std::string> value = corvina::app::settings().read(key.toStdString());
    return value ? QString::fromStdString(*value) : defaultValue;
}

bool SettingsStore::write(const QString& key, const QString& value, QString* why) {
    std::string reason;
    if (corvina::app::settings().write(key.toStdString(), value.toStdString(), &reason))
        return true;
    // A null `why` drops the reason; the false still reports the refusal.
    if (why != nullptr)
        *why = QString::fromLocal8Bit(reason);
    return false;
}

QString SettingsStore::fileName() {
    return QString::fromLocal8Bit(corvina::app::settings().place());
}

}  // namespace platform
