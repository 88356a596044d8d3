/*
 * Counts the files a listing command adds as the list's count now minus its count at construction,
 * so the object must be built before the first file is appended.
 */
#include "app/filelist/listing_progress.h"

#include "app/caption.h"
#include "app/count_text.h"
#include "app/file_list.h"

namespace corvina::app {

ListingProgress::ListingProgress(Caption& caption, const FileList& list, std::string doing,
                                 std::string done)
    : CommandProgress(caption, [this, doing = std::move(doing),
                                done = std::move(done)] { return doing + added() + done; }),
      caption_(caption),
      list_(list),
      before_(list.count()) {}

std::string ListingProgress::added() const {
    // A list that held 100 at the start and now holds 412 gives countOf(312, ...).
    return countOf(list_.count() - before_, "file", "files");
}

bool ListingProgress::addedNone() const {
    return list_.count() == before_;
}

void ListingProgress::stopped(const std::string& what) {
    finish();
    caption_.showBriefly(what + " stopped: " + added() + " added");
}

}  // namespace corvina::app
