#pragma once
// SettingsStore: the user's remembered choices, as text values under the
// application "Varnhold", section "Corvina". Written through: every write
// reaches the disk before it returns, so nothing is lost to a crash.
//
// On Linux the values live in $XDG_CONFIG_HOME/Varnhold.ini (by default
// ~/.config/Varnhold.ini), section [Corvina].

#include <QString>

namespace platform {

class SettingsStore {
  public:
    // The stored text, even when it is empty; `defaultValue` when the key is
    // absent.
    static QString read(const QString& key, const QString& defaultValue = QString());
    // Creates or replaces the value at once.
    static void write(const QString& key, const QString& value);
};

}  // namespace platform
