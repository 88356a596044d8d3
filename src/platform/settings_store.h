#pragma once
// SettingsStore: the user's remembered choices, as text values under the
// application "Varnhold", section "Corvina". Written through: every write
// reaches the file before it returns, so a crash or a kill loses nothing.
//
// On Linux the values live in $XDG_CONFIG_HOME/Varnhold.ini (by default
// ~/.config/Varnhold.ini), one "key=value" line per value under [Corvina]
// (the text format is core/settings_text.h). The file may be shared with the
// maker's other programs and edited by hand: a write changes the bytes of its
// own value and nothing else, so other lines keep their bytes and order.
//
// A write holds a lock on the file and first reads what another running copy
// wrote meanwhile, so two copies never corrupt it and the last write of a
// key wins. A file of up to a quarter megabyte (any ordinary one) is replaced
// whole: a new file renamed over it, so a crash leaves the old or the new
// one. A larger file, or one whose folder, links, owner or attributes a
// replacement would not keep, is changed in place, so a keystroke costs
// about one line however large the file is.

#include <QString>

namespace platform {

class SettingsStore {
  public:
    // The stored text, even when it is empty; `defaultValue` when the key is
    // absent. Reading needs no write access. Throws std::system_error
    // ("PATH: Permission denied") when the store is there but cannot be read.
    static QString read(const QString& key, const QString& defaultValue = QString());
    // Creates or replaces the value at once; a value the store holds already
    // is not written again. False when the store refused the write (a
    // read-only file or folder, a full disk): what was stored before is then
    // left as it was, and `why` gets the path and the system's reason.
    static bool write(const QString& key, const QString& value, QString* why = nullptr);
    // Where the values are kept.
    static QString fileName();
};

}  // namespace platform
