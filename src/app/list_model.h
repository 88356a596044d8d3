#pragma once
// A list as the window shows it, in plain C++: rows of text under one
// column header, told to every view that listens. A view asks only for the
// rows it draws (a Qt model adapter, a Win32 list view in LVS_OWNERDATA
// mode), so a million rows cost the view nothing.
//
// Change notices come in pairs around every change: listChanging() while
// the old rows still stand (Qt's begin... calls go there), listChanged()
// once the new rows stand (Qt's end... calls, Win32's SetItemCountEx and
// redraw). Appended rows are told in batches (see ResultList::showNewRows):
// rowCount() counts only the rows the views were told of.

#include <string>
#include <vector>

namespace corvina::app {

struct ListChange {
    enum class Kind {
        Appended,  // rows [first, first + count) at the end
        Removed,   // the rows at `rows` (0-based, ascending, each once)
        Moved,     // the row at `first` now stands at `to`
        Changed,   // the rows [first, first + count) show other text or ticks
        Header,    // the header or its tool tip, nothing else
        Reset,     // anything else: ask again for everything
    };
    Kind kind = Kind::Reset;
    int first = 0, count = 0, to = 0;
    const std::vector<int>* rows = nullptr;
    bool ticksOnly = false;  // Changed: only ticks changed, no text
};

class ListListener {
  public:
    virtual ~ListListener() = default;
    virtual void listChanging(const ListChange&) {}
    virtual void listChanged(const ListChange& change) = 0;
};

class ListModel {
  public:
    virtual ~ListModel() = default;
    ListModel() = default;
    ListModel(const ListModel&) = delete;
    ListModel& operator=(const ListModel&) = delete;

    // The rows the views were told of.
    virtual int rowCount() const = 0;
    // A row's text as shown, UTF-8 (a byte that is no character: U+FFFD).
    virtual std::string shownText(int row) const = 0;
    // Rows with a check box (the results): ticked or not, and the user's
    // tick. Rows without one say false and ignore it.
    virtual bool checkable() const { return false; }
    virtual bool isChecked(int) const { return false; }
    virtual void setChecked(int, bool) {}

    // The single column: its header (empty until Form_Load adds it) and
    // the header's tool tip, which tells how many entries there are
    // ("3 files"; "12 results, 10 ticked").
    const std::string& header() const { return header_; }
    void setHeader(const std::string& text);
    virtual std::string headerTip() const = 0;

    void addListener(ListListener* listener);
    void removeListener(ListListener* listener);

    // While a command walks the list row by row and yields meanwhile,
    // commands that would remove or move rows leave the list alone, so the
    // positions the walk holds stay true. Appending stays allowed.
    bool isWalked() const { return walkers_ > 0; }
    class Walk {
      public:
        explicit Walk(ListModel& list) : list_(list) { ++list_.walkers_; }
        ~Walk() { --list_.walkers_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

      private:
        ListModel& list_;
    };

  protected:
    void changing(const ListChange& change);
    void changed(const ListChange& change);

  private:
    std::string header_;
    std::vector<ListListener*> listeners_;
    int walkers_ = 0;
};

}  // namespace corvina::app
