/*
 * Builds the caption as the name, then a dash and either the aside or the status, recomputed by
 * render after every change and handed to the view. listChanged takes notes down for lists
 * registered through watch. Timed notes and asides each use their own view timer slot. An aside
 * hides the status without replacing it, so the status shows again once the aside clears.
 */
#include "app/caption.h"

#include "app/view.h"

namespace corvina::app {

namespace {
constexpr int kBriefMs = 4000;
// The view's timers the caption uses.
constexpr int kBriefSlot = 1;
constexpr int kAsideSlot = 2;
}  // namespace

Caption::Caption(View& view, std::string name) : view_(view), name_(std::move(name)) {}

Caption::~Caption() {
    for (ListModel* list : watched_) {
        if (list != nullptr)
            list->removeListener(this);
    }
}

void Caption::watch(ListModel& list) {
    // Only two lists can be watched; a third call finds no empty slot and registers nothing.
    for (ListModel*& slot : watched_) {
        if (slot == nullptr) {
            slot = &list;
            list.addListener(this);
            return;
        }
    }
}

void Caption::showProgress(const std::string& status) {
    show(status, status.empty() ? Kind::None : Kind::Progress);
}

void Caption::showNote(const std::string& status) {
    view_.later(kBriefSlot, 0, nullptr);
    show(status, Kind::Note);
}

void Caption::showBriefly(const std::string& status) {
    show(status, Kind::Note);
    view_.later(kBriefSlot, kBriefMs, [this] {
        if (kind_ == Kind::Note)
            clear();
    });
}

void Caption::clear() {
    view_.later(kBriefSlot, 0, nullptr);
    show(std::string(), Kind::None);
}

void Caption::tell(const std::string& why) {
    aside_ = why;
    view_.later(kAsideSlot, kBriefMs, [this] {
        aside_.clear();
        render();
    });
    render();
}

void Caption::show(const std::string& status, Kind kind) {
    kind_ = kind;
    status_ = status;
    render();
}

void Caption::render() {
    // With name "N", status "3 files" and aside "nothing to do", this gives "N — nothing to do";
    // once the aside clears, it gives "N — 3 files".
    const std::string& told = aside_.empty() ? status_ : aside_;
    shown_ = told.empty() ? name_ : name_ + " \u2014 " + told;
    view_.setCaption(shown_);
}

void Caption::listChanged(const ListChange& change) {
    // Ticking a result changes no count; progress is the running command's
    // to change.
    if (change.ticksOnly || change.kind == ListChange::Kind::Header)
        return;
    if (kind_ == Kind::Note)
        clear();
}

}  // namespace corvina::app
