/*
 * Keeps the window title as the product name, or the name, a dash and a status text; every change
 * ends in render. A status is either progress, kept until replaced, or a note, which listChanged
 * takes down and the brief timer may also take down. An aside set by tell shows over either for
 * four seconds, while the status beneath goes on changing.
 */
#include "shell/caption.h"

#include <QAbstractItemModel>
#include <QWidget>

namespace {
constexpr int kBriefMs = 4000;
}  // namespace

Caption::Caption(QWidget& window, const QString& name)
    : QObject(&window), window_(window), name_(name) {
    brief_.setSingleShot(true);
    brief_.setInterval(kBriefMs);
    // When the timer fires, a later progress or cleared caption may already stand, so only a note
    // is taken down.
    connect(&brief_, &QTimer::timeout, this, [this] {
        if (kind_ == Kind::Note)
            clear();
    });
    asideShown_.setSingleShot(true);
    asideShown_.setInterval(kBriefMs);
    connect(&asideShown_, &QTimer::timeout, this, [this] {
        aside_.clear();
        render();
    });
}

void Caption::watch(QAbstractItemModel& list) {
    // Ticking a result changes no count; appending, removing and moving
    // entries do (many scattered rows go in one change of the layout).
    connect(&list, &QAbstractItemModel::rowsInserted, this, &Caption::listChanged);
    connect(&list, &QAbstractItemModel::rowsRemoved, this, &Caption::listChanged);
    connect(&list, &QAbstractItemModel::layoutChanged, this, &Caption::listChanged);
    connect(&list, &QAbstractItemModel::modelReset, this, &Caption::listChanged);
    connect(&list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // An empty roles list stands for every role, so it counts as a change; only a
                // change of check state alone is ignored.
                if (!roles.contains(Qt::CheckStateRole))
                    listChanged();
            });
}

void Caption::showProgress(const QString& status) {
    show(status, status.isEmpty() ? Kind::None : Kind::Progress);
}

void Caption::showNote(const QString& status) {
    // A timer still running from showBriefly would otherwise take this lasting note down early.
    brief_.stop();
    show(status, Kind::Note);
}

void Caption::showBriefly(const QString& status) {
    show(status, Kind::Note);
    brief_.start();
}

void Caption::clear() {
    brief_.stop();
    show(QString(), Kind::None);
}

void Caption::tell(const QString& why) {
    aside_ = why;
    asideShown_.start();
    render();
}

void Caption::show(const QString& status, Kind kind) {
    kind_ = kind;
    status_ = status;
    render();
}

void Caption::render() {
    // The aside wins while set: name "Corvina", status "2 found" and no aside give "Corvina — 2
    // found", and an empty text gives "Corvina" alone.
    const QString& shown = aside_.isEmpty() ? status_ : aside_;
    const QString title = shown.isEmpty() ? name_ : name_ + QStringLiteral(" \u2014 ") + shown;
    if (title != window_.windowTitle())
        window_.setWindowTitle(title);
}

void Caption::listChanged() {
    // Progress is the running command's to change.
    if (kind_ == Kind::Note)
        clear();
}
