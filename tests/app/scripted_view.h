/*
 * Stands in for the window and its dialogs in the logic's tests. ScriptedDialogs puts itself in
 * the logic's dialog slot for its lifetime, answers each dialog from a queue the test fills, and
 * records every request. ScriptedView keeps each control's value in a plain field that the test
 * reads or sets, and it stores timers until runTimers calls them. A test declares both before the
 * Form1 it builds, scripts answers and fields, calls the logic, and then compares what was
 * recorded.
 */
#pragma once
// The window as the logic's tests see it: a view that holds the controls'
// values and records what the logic showed, and dialogs that answer from a
// script and record what was shown. No widget, no event loop: a yield runs
// the test's hook, and a timer runs when the test says.

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/view.h"

class ScriptedDialogs : public corvina::app::Dialogs {
  public:
    // Registers itself on construction and sets the slot to null on destruction, whichever object
    // is registered at that moment, so two overlapping instances leave the slot empty once either
    // one ends.
    ScriptedDialogs() { corvina::app::setDialogs(this); }
    ~ScriptedDialogs() override { corvina::app::setDialogs(nullptr); }

    corvina::app::Answer showMessage(const corvina::app::Message& m) override {
        shown.push_back(m);
        // The message is recorded first either way; with no scripted answer left, every message is
        // answered Ok.
        if (answers.empty())
            return corvina::app::Answer::Ok;
        const corvina::app::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    corvina::app::OpenDialogResult showOpen(const corvina::app::OpenDialogRequest& r) override {
        openRequests.push_back(r);
        return next(openResults);
    }
    std::string showPrompt(const corvina::app::PromptRequest& r) override {
        prompts.push_back(r);
        return next(promptAnswers);
    }
    corvina::app::SaveDialogChoice showSave(const corvina::app::SaveDialogRequest& r) override {
        saveRequests.push_back(r);
        return next(saveAnswers);
    }
    std::string browseForFolder(const corvina::app::FolderRequest& r) override {
        folderRequests.push_back(r);
        return next(folderAnswers);
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : shown)
            out.push_back(m.text);
        return out;
    }

    std::vector<corvina::app::Message> shown;
    std::deque<corvina::app::Answer> answers;
    std::deque<corvina::app::OpenDialogResult> openResults;
    std::vector<corvina::app::OpenDialogRequest> openRequests;
    std::deque<std::string> promptAnswers;
    std::vector<corvina::app::PromptRequest> prompts;
    std::deque<corvina::app::SaveDialogChoice> saveAnswers;
    std::vector<corvina::app::SaveDialogRequest> saveRequests;
    std::deque<std::string> folderAnswers;
    std::vector<corvina::app::FolderRequest> folderRequests;

  private:
    // Hands out queued answers in order. Once a queue runs out it returns a default-made T, so an
    // unscripted prompt gets an empty string and an unscripted save a default SaveDialogChoice.
    template <class T>
    static T next(std::deque<T>& queue) {
        if (queue.empty())
            return T();
        T a = std::move(queue.front());
        queue.pop_front();
        return a;
    }
};

class ScriptedView : public corvina::app::View {
  public:
    using TextBox = corvina::app::TextBox;
    using Tick = corvina::app::Tick;
    using ListId = corvina::app::ListId;

    // Each per-control array is indexed by the enum's integer value, so those values have to stay
    // within the array sizes declared below: 2 text boxes, 4 ticks and 2 lists.
    std::string text(TextBox box) const override { return texts[static_cast<int>(box)]; }
    void setText(TextBox box, const std::string& t) override { texts[static_cast<int>(box)] = t; }
    bool isTicked(Tick tick) const override { return ticks[static_cast<int>(tick)]; }
    void setTicked(Tick tick, bool ticked) override { ticks[static_cast<int>(tick)] = ticked; }
    void setReadAsChoices(const std::vector<std::string>& entries) override {
        readAsChoices = entries;
    }
    int readAsIndex() const override { return readAs; }
    void setReadAsIndex(int index) override { readAs = index; }
    void setCaption(const std::string& c) override { caption = c; }
    void showPointer(corvina::app::Pointer p) override { pointer = p; }
    void showListPointer(corvina::app::ListPointer p) override { listPointer = p; }
    // Holds at most one selected row per list: the current row, or none when it is negative, as
    // set by selectRow.
    std::vector<int> selectedRows(ListId list) const override {
        const int row = current[static_cast<int>(list)];
        return row < 0 ? std::vector<int>() : std::vector<int>{row};
    }
    int currentRow(ListId list) const override { return current[static_cast<int>(list)]; }
    void selectRow(ListId list, int row) override { current[static_cast<int>(list)] = row; }
    void makeVisible(ListId list, int row) override { madeVisible[static_cast<int>(list)] = row; }
    // One shared value serves every list, and the list argument is ignored.
    int rowUnderPointer(ListId) const override { return underPointer; }
    bool clearClipboard() override {
        clipboard.clear();
        return true;
    }
    // When clipboardRefuses is set the write fails and the clipboard keeps its old text, while
    // clearClipboard always succeeds.
    bool setClipboardText(const std::string& t) override {
        if (clipboardRefuses)
            return false;
        clipboard = t;
        return true;
    }
    // The delay is ignored. At most one callback waits per slot, a new one replaces it, and an
    // empty callback cancels the slot.
    void later(int slot, int, std::function<void()> callback) override {
        if (callback)
            timers[slot] = std::move(callback);
        else
            timers.erase(slot);
    }
    std::string openFolder(const std::string& path) override {
        openedFolders.push_back(path);
        return std::string();
    }
    void closeWindow() override { closed = true; }
    // Start-up.
    std::string programFolder() const override { return folder; }
    void applySkin() override { skinned = true; }
    void setPointerPicture(const std::string& path) override {
        // Throws with the path when pointerPictureLoads is false and leaves pointerPicture as it
        // was, so tests can make the start-up meet a picture that will not load.
        if (!pointerPictureLoads)
            throw std::runtime_error(path + ": The file holds no picture");
        pointerPicture = path;
    }
    void setColumnWidth(ListId list, int twips) override {
        columnWidths[static_cast<int>(list)] = twips;
    }
    // Results
    int topRow(ListId list) const override { return top[static_cast<int>(list)]; }
    void scrollRowToTop(ListId list, int row) override { top[static_cast<int>(list)] = row; }

    // Runs every timer that waits, as if its time had come.
    void runTimers() {
        // The waiting timers are taken out first, so a callback that calls later() schedules for
        // the next runTimers instead of changing the map being walked. clear() then leaves the
        // moved-from map in a known empty state.
        auto due = std::move(timers);
        timers.clear();
        for (auto& [slot, callback] : due)
            callback();
    }

    std::string texts[2];
    bool ticks[4] = {false, false, false, false};
    std::vector<std::string> readAsChoices;
    int readAs = 0;
    std::string caption;
    corvina::app::Pointer pointer = corvina::app::Pointer::Default;
    corvina::app::ListPointer listPointer = corvina::app::ListPointer::Arrow;
    // -1 means no row is selected in either list at the start.
    int current[2] = {-1, -1};
    int madeVisible[2] = {-1, -1};
    // -1 means no row is under the pointer until a test sets one.
    int underPointer = -1;
    std::string clipboard;
    bool clipboardRefuses = false;
    // Keyed by slot, so each slot holds at most one waiting callback.
    std::map<int, std::function<void()>> timers;
    std::vector<std::string> openedFolders;
    bool closed = false;
    std::string folder;  // the program's folder
    bool skinned = false;
    bool pointerPictureLoads = true;
    std::string pointerPicture;
    int columnWidths[2] = {0, 0};
    // Results
    int top[2] = {-1, -1};
};
