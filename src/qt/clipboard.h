#pragma once
// The system clipboard, plain text only. Each call is one attempt and says
// whether it took: another program may hold the clipboard for a moment.

#include <QString>
#include <functional>

namespace platform {

bool clearClipboard();
// True only when the text is on the clipboard afterwards.
bool setClipboardText(const QString& text);

// Tests: each attempt to set the text asks `refuse` first and fails when it
// says so, as when another program holds the clipboard; nullptr: never.
void setClipboardRefusal(std::function<bool()> refuse);

}  // namespace platform
