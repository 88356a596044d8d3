/*
 * ScriptedDialogs registers itself as the application's dialog provider when it is built and
 * unregisters when it is destroyed, so a test's dialogs exist only while the fixture holds one.
 * Each show method converts the application's request into a scripted struct, appends it to that
 * dialog's record, and returns the front of the matching queue. An empty queue gives a neutral
 * answer (Ok, an empty open result, an empty string, or path "" with filter 0), so a test scripts
 * only the dialogs it cares about. Prose goes through text (UTF-8); file and folder names go
 * through path and bytes (the platform's native-path conversion).
 */
#pragma once
// The modal-dialog seam for tests: answers come from a queue, and every
// dialog shown is recorded, in Qt's strings (paths as the window holds
// them, see platform/file_system.h), so that a test compares them with
// what it typed.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/error_report.h"
#include "qt/dialogs.h"
#include "qt/file_system.h"

namespace scripted {

struct Message {
    QString text;
    QString title;
    platform::Icon icon = platform::Icon::None;
    platform::Buttons buttons = platform::Buttons::Ok;
};

struct OpenDialogRequest {
    QString title;
    QString filter;
    bool multiSelect = true;
    // Defaults matter only to a test that builds an expected request by hand; showOpen copies all
    // four fields from the real request.
    int bufferSize = 30000;
};

struct OpenDialogResult {
    // Mirrors the application's constant, so a test can queue the error the real open dialog gives
    // when the selection does not fit the buffer.
    static constexpr int kBufferTooSmall = corvina::app::OpenDialogResult::kBufferTooSmall;
    QString fileName;
    int error = 0;
};

struct PromptRequest {
    QString prompt;
    QString title;
    QString defaultAnswer;
};

struct SaveDialogRequest {
    QString title;
    QStringList filters;
    int filterIndex = 0;
};

struct SaveDialogChoice {
    // Both defaults let saveAnswers hold either {path} or {path, filter}; a default-built choice
    // is an empty path with filter 0.
    SaveDialogChoice(QString chosenPath = QString(), int chosenFilter = 0)
        : path(std::move(chosenPath)), filterIndex(chosenFilter) {}
    QString path;
    int filterIndex = 0;
};

struct FolderRequest {
    QString title;
    QString startFolder;
};

inline QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
// File names use the platform's native-path conversion rather than UTF-8, so a test compares them
// in the form the window holds.
inline QString path(const std::string& bytes) {
    return platform::pathFromNative(bytes);
}
inline std::string bytes(const QString& path) {
    return platform::nativePath(path).toStdString();
}

// The open dialog's answer for these paths, as the window's dialog gives it.
inline OpenDialogResult joinSelection(const QStringList& paths, int bufferSize) {
    // Builds the expected answer with the application's own joinSelection on native bytes, then
    // converts the file name back, so tests need not repeat its joining rules.
    std::vector<std::string> native;
    for (const QString& p : paths)
        native.push_back(bytes(p));
    const corvina::app::OpenDialogResult r = corvina::app::joinSelection(native, bufferSize);
    return {path(r.fileName), r.error};
}

}  // namespace scripted

// The error report as the tests expect it, in Qt's strings.
inline QString composeErrorReport(const QString& location, int line, const QString& description) {
    // Both ways go through std::string as UTF-8, so non-ASCII locations and descriptions compare
    // equal with what the window shows.
    return QString::fromStdString(
        corvina::app::composeErrorReport(location.toStdString(), line, description.toStdString()));
}

class ScriptedDialogs : public corvina::app::Dialogs {
  public:
    // Registering in the constructor and clearing in the destructor keeps the application from
    // calling this object after the test is gone.
    ScriptedDialogs() { corvina::app::setDialogs(this); }
    ~ScriptedDialogs() override { corvina::app::setDialogs(nullptr); }

    corvina::app::Answer showMessage(const corvina::app::Message& m) override {
        const scripted::Message message{scripted::text(m.text), scripted::text(m.title), m.icon,
                                        m.buttons};
        // The message is recorded before onMessage runs, so the callback already finds it at the
        // end of shown.
        shown.push_back(message);
        if (onMessage)
            onMessage(message);
        // No scripted answer means Ok, so tests that ignore message boxes run straight through
        // them.
        if (answers.empty())
            return corvina::app::Answer::Ok;
        corvina::app::Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    corvina::app::OpenDialogResult showOpen(const corvina::app::OpenDialogRequest& r) override {
        openRequests.push_back(
            {scripted::text(r.title), scripted::text(r.filter), r.multiSelect, r.bufferSize});
        if (openResults.empty())
            return {};
        scripted::OpenDialogResult result = openResults.front();
        openResults.pop_front();
        // The scripted name goes back to native bytes; the error is passed on unchanged.
        return {scripted::bytes(result.fileName), result.error};
    }

    std::string showPrompt(const corvina::app::PromptRequest& r) override {
        prompts.push_back(
            {scripted::text(r.prompt), scripted::text(r.title), scripted::text(r.defaultAnswer)});
        // An empty queue returns empty text, which promptAnswers treats as a cancelled prompt.
        if (promptAnswers.empty())
            return std::string();
        QString a = promptAnswers.front();
        promptAnswers.pop_front();
        return a.toStdString();
    }

    corvina::app::SaveDialogChoice showSave(const corvina::app::SaveDialogRequest& r) override {
        scripted::SaveDialogRequest request{scripted::text(r.title), {}, r.filterIndex};
        for (const std::string& f : r.filters)
            request.filters << scripted::text(f);
        saveRequests.push_back(request);
        // Starts as path "" and filter 0, which is the answer when saveAnswers is empty.
        scripted::SaveDialogChoice a;
        if (!saveAnswers.empty()) {
            a = saveAnswers.front();
            saveAnswers.pop_front();
        }
        // A queued filter name overrides the answer's index by finding that name in the request's
        // filters; indexOf gives -1 for an unknown name, which max turns into 0. With filters
        // {"Text", "CSV"}, "CSV" gives 1 and "XML" gives 0.
        if (!saveFilters.empty()) {
            a.filterIndex =
                std::max(0, static_cast<int>(request.filters.indexOf(saveFilters.front())));
            saveFilters.pop_front();
        }
        return {scripted::bytes(a.path), a.filterIndex};
    }

    std::string browseForFolder(const corvina::app::FolderRequest& r) override {
        // The start folder is a path, so it is recorded through path rather than text.
        folderRequests.push_back({scripted::text(r.title), scripted::path(r.startFolder)});
        if (folderAnswers.empty())
            return std::string();
        QString a = folderAnswers.front();
        folderAnswers.pop_front();
        return scripted::bytes(a);
    }

    // Message texts in the order shown, so a test can compare a whole run's messages with one
    // QStringList.
    QStringList texts() const {
        QStringList out;
        for (const auto& m : shown)
            out << m.text;
        return out;
    }

    std::vector<scripted::Message> shown;
    std::deque<corvina::app::Answer> answers;
    std::deque<scripted::OpenDialogResult> openResults;
    std::vector<scripted::OpenDialogRequest> openRequests;
    // Called once per message after it is recorded and before any answer is taken, so a test can
    // act while the dialog counts as open.
    std::function<void(const scripted::Message&)> onMessage;
    std::deque<QString> promptAnswers;  // empty text: cancelled
    std::vector<scripted::PromptRequest> prompts;
    std::deque<scripted::SaveDialogChoice> saveAnswers;  // a path, or a path and a filter
    std::deque<QString> saveFilters;  // the filter picked with each answer (none: as answered)
    std::vector<scripted::SaveDialogRequest> saveRequests;
    std::deque<QString> folderAnswers;
    std::vector<scripted::FolderRequest> folderRequests;
};
