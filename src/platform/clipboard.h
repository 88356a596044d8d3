#pragma once
// The system clipboard, plain text only. Each call is one attempt and says
// whether it took: another program may hold the clipboard for a moment.

#include <QString>

namespace platform {

bool clearClipboard();
bool setClipboardText(const QString& text);

}  // namespace platform
