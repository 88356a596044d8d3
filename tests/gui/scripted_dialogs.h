#pragma once
// The modal-dialog seam for tests: answers come from a queue, and every
// message shown is recorded.

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "platform/dialogs.h"

class ScriptedDialogs : public platform::Dialogs {
  public:
    ScriptedDialogs() { platform::setDialogs(this); }
    ~ScriptedDialogs() override { platform::setDialogs(nullptr); }

    platform::Answer showMessage(QWidget*, const platform::Message& message) override {
        shown.push_back(message);
        if (onMessage)
            onMessage(message);
        if (answers.empty())
            return platform::Answer::Ok;
        platform::Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    platform::OpenDialogResult showOpen(QWidget*, const platform::OpenDialogRequest& r) override {
        openRequests.push_back(r);
        if (openResults.empty())
            return {};
        platform::OpenDialogResult result = openResults.front();
        openResults.pop_front();
        return result;
    }

    QString showPrompt(QWidget*, const platform::PromptRequest& r) override {
        prompts.push_back(r);
        if (promptAnswers.empty())
            return QString();
        QString a = promptAnswers.front();
        promptAnswers.pop_front();
        return a;
    }

    platform::SaveDialogChoice showSave(QWidget*, const platform::SaveDialogRequest& r) override {
        saveRequests.push_back(r);
        platform::SaveDialogChoice a;
        if (!saveAnswers.empty()) {
            a = saveAnswers.front();
            saveAnswers.pop_front();
        }
        if (!saveFilters.empty()) {
            a.filterIndex = std::max(0, static_cast<int>(r.filters.indexOf(saveFilters.front())));
            saveFilters.pop_front();
        }
        return a;
    }

    QString browseForFolder(QWidget*, const platform::FolderRequest& r) override {
        folderRequests.push_back(r);
        if (folderAnswers.empty())
            return QString();
        QString a = folderAnswers.front();
        folderAnswers.pop_front();
        return a;
    }

    QStringList texts() const {
        QStringList out;
        for (const auto& m : shown)
            out << m.text;
        return out;
    }

    std::vector<platform::Message> shown;
    std::deque<platform::Answer> answers;
    std::deque<platform::OpenDialogResult> openResults;
    std::vector<platform::OpenDialogRequest> openRequests;
    std::function<void(const platform::Message&)> onMessage;
    std::deque<QString> promptAnswers;  // empty text: cancelled
    std::vector<platform::PromptRequest> prompts;
    std::deque<platform::SaveDialogChoice> saveAnswers;  // a path, or a path and a filter
    std::deque<QString> saveFilters;  // the filter picked with each answer (none: as answered)
    std::vector<platform::SaveDialogRequest> saveRequests;
    std::deque<QString> folderAnswers;
    std::vector<platform::FolderRequest> folderRequests;
};
