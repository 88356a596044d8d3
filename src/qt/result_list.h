/*
 * Wraps the logic's result list for the Qt list view. The constructor hands the list to the
 * TextListModel base and keeps a reference of its own. Every member below forwards to
 * corvina::app::ResultList unchanged, so removal, undo and offers all act on that one list. The
 * wrapper keeps no state beyond that reference.
 */
#pragma once
// The result list (app/result_list.h) as the Qt window shows it.

#include <QString>

#include "app/result_list.h"
#include "qt/list_view.h"

// Shows the logic's list (app::Form1 owns it), which must outlive it.
class ResultList : public platform::TextListModel {
  public:
    using EncodingId = corvina::app::ResultList::EncodingId;
    explicit ResultList(corvina::app::ResultList& list, QObject* parent = nullptr)
        : TextListModel(list, parent), results(list) {}

    corvina::app::ResultList& items() { return results; }
    const corvina::app::ResultList& items() const { return results; }

    // The item's text as shown.
    QString text(int row) const { return QString::fromStdString(results.shownText(row)); }
    int count() const { return results.count(); }
    // The returned view can refer to `scratch`, as ListItems::text relies on, so `scratch` must
    // stay untouched while the view is used.
    std::string_view shown(int row, std::string& scratch) const {
        return results.shown(row, scratch);
    }
    std::string_view kept(int row) const { return results.kept(row); }
    // Without `as`, each row goes out in its own file's bytes (FilesOwn); the save command passes
    // what saveEncoding chose for all rows instead.
    void appendSavedBytes(int row, std::string& out,
                          corvina::SaveEncoding as = corvina::SaveEncoding::FilesOwn) const {
        results.appendSavedBytes(row, out, as);
    }
    corvina::SaveEncoding saveEncoding(int rows) const { return results.saveEncoding(rows); }
    bool contains(std::string_view kept) const { return results.contains(kept); }
    bool isChecked(int row) const { return results.isChecked(row); }
    std::string_view file(int row) const { return results.file(row); }
    std::string_view shownResult(int row, std::string& scratch) const {
        return results.shownResult(row, scratch);
    }
    EncodingId encodingId(const corvina::FileEncoding& encoding) {
        return results.encodingId(encoding);
    }
    // The bool is the logic's own answer, passed on; text offered without an encoding counts as
    // kStandard.
    bool offer(std::string_view rPrime, std::string_view name, corvina::AddingRule rule,
               EncodingId encoding = corvina::ResultEncodings::kStandard) {
        return results.offer(rPrime, name, rule, encoding);
    }
    bool offerWritten(std::string_view name, corvina::AddingRule rule, EncodingId encoding,
                      const std::function<bool(std::string& out)>& writeRPrime) {
        return results.offerWritten(name, rule, encoding, writeRPrime);
    }
    void showNewRows() { results.showNewRows(); }
    void removeItems(const std::vector<int>& ascending) { results.removeItems(ascending); }
    void clear() { results.clear(); }
    void removeAll() { results.removeAll(); }
    // Ctrl+Z in the result list reaches this through ListView2_Undo.
    bool undoRemoval() { return results.undoRemoval(); }
    int checkedCount() const { return results.checkedCount(); }

  private:
    // A reference member, so the wrapper cannot be assigned or pointed at another list; it only
    // forwards.
    corvina::app::ResultList& results;
};
