#pragma once
// The settings on Windows: the file %APPDATA%\Varnhold.ini, in the same text
// as on Linux (core/settings_text.h), so one format and one set of rules
// serve both windows, and the file can be read, copied or backed up as it is.

#include <memory>
#include <string>

#include "app/settings_store.h"

namespace corvina::win32 {

// %APPDATA%\Varnhold.ini (the user's roaming application data).
std::string defaultSettingsPath();
// The store in the file at `path` (UTF-8).
std::unique_ptr<app::SettingsStore> settingsFile(const std::string& path);

}  // namespace corvina::win32
