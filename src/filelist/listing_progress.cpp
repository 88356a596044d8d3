/*
 * Puts a running count of added files in a command's caption. The count is the file list's length
 * now minus its length when the object was built. The caption text is rebuilt from `doing`, that
 * count and `done` each time progress_ calls its lambda.
 */
#include "filelist/listing_progress.h"

#include "app/caption.h"
#include "app/count_text.h"
#include "lists/file_list_model.h"
#include "shell/form1.h"

// window_ and before_ are declared ahead of progress_, so both are set before progress_ is built
// with a lambda that reads them through `this`.
ListingProgress::ListingProgress(Form1& window, const QString& doing, const QString& done)
    : window_(window),
      before_(window.FileList().count()),
      progress_(window.caption(),
                [this, doing, done] { return (doing + added() + done).toStdString(); }) {}

QString ListingProgress::added() const {
    return QString::fromStdString(
        corvina::app::countOf(window_.FileList().count() - before_, "file", "files"));
}

bool ListingProgress::addedNone() const {
    return window_.FileList().count() == before_;
}

void ListingProgress::stopped(const QString& what) {
    progress_.finish();
    window_.caption().showBriefly(
        (what + QStringLiteral(" stopped: ") + added() + " added").toStdString());
}
