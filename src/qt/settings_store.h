#pragma once
// The settings store of the logic (app/settings_store.h), in Qt's strings,
// for the Qt code that reads and writes it.

#include <QString>

namespace platform {

class SettingsStore {
  public:
    // The stored text, even when it is empty; `defaultValue` when the key is
    // absent. Throws std::system_error when the store cannot be read.
    static QString read(const QString& key, const QString& defaultValue = QString());
    // False when the store refused the write; `why` then says why.
    static bool write(const QString& key, const QString& value, QString* why = nullptr);
    // Where the values are kept.
    static QString fileName();
};

}  // namespace platform
