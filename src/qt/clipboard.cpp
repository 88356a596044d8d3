#include "qt/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <utility>

namespace platform {

namespace {
std::function<bool()> refusal;
}  // namespace

void setClipboardRefusal(std::function<bool()> refuse) {
    refusal = std::move(refuse);
}

bool clearClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->clear();
    return clipboard->text().isEmpty();
}

bool setClipboardText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || (refusal && refusal()))
        return false;
    // The program keeps the text and hands it to whoever pastes, for as long
    // as it runs (on X11 the clipboard is the owner's, not the server's).
    clipboard->setText(text);
    return clipboard->ownsClipboard() || clipboard->text() == text;
}

}  // namespace platform
