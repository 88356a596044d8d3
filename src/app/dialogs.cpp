#include "app/dialogs.h"

namespace corvina::app {

namespace {

Dialogs* windowDialogs = nullptr;
Dialogs* replacement = nullptr;
std::string title;

// A window that installed no dialogs of its own (a test of the logic that
// forgot its script) answers as if each one was cancelled.
class NoDialogs : public Dialogs {
  public:
    Answer showMessage(const Message& m) override {
        return m.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
    OpenDialogResult showOpen(const OpenDialogRequest&) override { return {}; }
    std::string showPrompt(const PromptRequest&) override { return {}; }
    SaveDialogChoice showSave(const SaveDialogRequest&) override { return {}; }
    std::string browseForFolder(const FolderRequest&) override { return {}; }
};

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// The place of the last separator of `path` before `end`, or npos.
std::size_t lastSeparator(const std::string& path, std::size_t end) {
    for (std::size_t i = end; i-- > 0;) {
        if (isSeparator(path[i]))
            return i;
    }
    return std::string::npos;
}

// The longest folder, ending in a separator, that holds every one of the
// paths.
std::string commonFolder(const std::vector<std::string>& paths) {
    const std::size_t cut = lastSeparator(paths.front(), paths.front().size());
    std::string folder =
        cut == std::string::npos ? std::string() : paths.front().substr(0, cut + 1);
    for (const std::string& p : paths) {
        while (p.compare(0, folder.size(), folder) != 0) {
            if (folder.size() <= 1)
                return std::string();
            const std::size_t up = lastSeparator(folder, folder.size() - 1);
            folder.resize(up == std::string::npos ? 0 : up + 1);
        }
    }
    return folder;
}

// The length of UTF-8 text as the dialog's buffer counts it.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        n += ((c & 0xC0) != 0x80) + (c >= 0xF0);  // UTF-16 units, as the buffer counts
    return n;
}

}  // namespace

Dialogs& dialogs() {
    static NoDialogs none;
    if (replacement != nullptr)
        return *replacement;
    return windowDialogs != nullptr ? *windowDialogs : none;
}

void setWindowDialogs(Dialogs* own) {
    windowDialogs = own;
}

void setDialogs(Dialogs* r) {
    replacement = r;
}

const std::string& applicationTitle() {
    return title;
}

void setApplicationTitle(const std::string& t) {
    title = t;
}

Answer messageBox(const std::string& text, Icon icon, Buttons buttons, const std::string& own) {
    return dialogs().showMessage(Message{text, own.empty() ? title : own, icon, buttons});
}

std::string inputBox(const std::string& prompt, const std::string& defaultAnswer) {
    return dialogs().showPrompt(PromptRequest{prompt, title, defaultAnswer});
}

OpenDialogResult joinSelection(const std::vector<std::string>& paths, int bufferSize) {
    OpenDialogResult result;
    if (paths.size() == 1) {
        result.fileName = paths.front();
    } else if (paths.size() > 1) {
        // The folder, then each name in it. Chosen files need not share a
        // folder (a typed path, a recent file): the folder is then the one
        // they all lie in, down to the root, and each name keeps the rest of
        // its path, so that joining the two gives back the path as chosen.
        const std::string folder = commonFolder(paths);
        if (folder.empty())
            result.fileName = ".";  // names relative to here
        else
            result.fileName = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
        for (const std::string& p : paths) {
            result.fileName += '\0';
            result.fileName += p.substr(folder.size());
        }
    }
    if (characters(result.fileName) + 1 > static_cast<std::size_t>(bufferSize))
        return {std::string(), OpenDialogResult::kBufferTooSmall};
    return result;
}

}  // namespace corvina::app
