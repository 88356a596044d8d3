#pragma once
// The window's caption: the product name, and behind a dash what the window
// has to tell without a message box: how far a long command has got, the
// counts after a run, a note that a scan found nothing. A note stays until
// either list changes, or only for a few seconds. Why a command did nothing
// is told aside, for a few seconds over all of these.

#include <string>

#include "app/list_model.h"

namespace corvina::app {

class View;

class Caption : private ListListener {
  public:
    Caption(View& view, std::string name);
    ~Caption() override;

    // Notes are taken down when one of these lists changes (ticking a
    // result changes no count and leaves them).
    void watch(ListModel& list);

    // A long command's progress; an empty text: the name alone.
    void showProgress(const std::string& status);
    // Until the lists next change.
    void showNote(const std::string& status);
    // For a few seconds, or until the lists change.
    void showBriefly(const std::string& status);
    // The name alone.
    void clear();
    // For a few seconds over whatever the caption shows (a command's
    // progress included, which goes on beneath it): why a command did
    // nothing.
    void tell(const std::string& why);

    // The caption as shown.
    const std::string& text() const { return shown_; }

  private:
    enum class Kind { None, Progress, Note };
    void show(const std::string& status, Kind kind);
    void render();
    void listChanged(const ListChange& change) override;

    View& view_;
    std::string name_, status_, aside_, shown_;
    Kind kind_ = Kind::None;
    ListModel* watched_[2] = {nullptr, nullptr};
};

}  // namespace corvina::app
