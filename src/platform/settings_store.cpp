#include "platform/settings_store.h"

#include <QSettings>

namespace platform {

namespace {
constexpr char kApplication[] = "Varnhold";
constexpr char kSection[] = "Corvina";

QString fullKey(const QString& key) {
    return QLatin1String(kSection) + QLatin1Char('/') + key;
}
}  // namespace

QString SettingsStore::read(const QString& key, const QString& defaultValue) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kApplication));
    return store.value(fullKey(key), defaultValue).toString();
}

void SettingsStore::write(const QString& key, const QString& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kApplication));
    store.setValue(fullKey(key), value);
    store.sync();
}

}  // namespace platform
