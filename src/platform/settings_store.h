#pragma once
// SettingsStore: the user's remembered choices, as text values under the
// application "Varnhold", section "Corvina". Written through: every write
// reaches the file before it returns, so a crash or a kill loses nothing.
//
// On Linux the values live in $XDG_CONFIG_HOME/Varnhold.ini (by default
// ~/.config/Varnhold.ini), one "key=value" line per value under [Corvina].
// Values are stored as typed, in UTF-8; only a backslash, a line break, a
// carriage return and a NUL are written as \\, \n, \r and \0, so a text of a
// megabyte is written as fast as the disk takes it.
//
// QSettings keeps the file whole: it replaces it atomically and locks it
// while it writes, merging what another running copy wrote meanwhile, so two
// copies never corrupt it and the last write of a key wins.

#include <QString>

namespace platform {

class SettingsStore {
  public:
    // The stored text, even when it is empty; `defaultValue` when the key is
    // absent. Throws std::system_error ("PATH: Permission denied") when the
    // store is there but cannot be read.
    static QString read(const QString& key, const QString& defaultValue = QString());
    // Creates or replaces the value at once. False when the store refused
    // the write (an unwritable or full configuration folder); what was
    // stored before is then left as it was.
    static bool write(const QString& key, const QString& value);
    // Where the values are kept.
    static QString fileName();
};

}  // namespace platform
