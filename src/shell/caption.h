#pragma once
// The window's caption: the product name, and behind a dash what the window
// has to tell without a message box: how far a long command has got, the
// counts after a run, a note that a scan found nothing. A note stays until
// either list changes, or only for a few seconds. Why a command did nothing
// is told aside, for a few seconds over all of these.

#include <QObject>
#include <QString>
#include <QTimer>

class QAbstractItemModel;
class QWidget;

class Caption : public QObject {
    Q_OBJECT
  public:
    Caption(QWidget& window, const QString& name);

    // Notes are taken down when one of these lists changes.
    void watch(QAbstractItemModel& list);

    // A long command's progress; an empty text: the name alone.
    void showProgress(const QString& status);
    // Until the lists next change.
    void showNote(const QString& status);
    // For a few seconds, or until the lists change.
    void showBriefly(const QString& status);
    // The name alone.
    void clear();
    // For a few seconds over whatever the caption shows (a command's
    // progress included, which goes on beneath it): why a command did
    // nothing.
    void tell(const QString& why);

  private:
    enum class Kind { None, Progress, Note };
    void show(const QString& status, Kind kind);
    void render();
    void listChanged();

    QWidget& window_;
    QString name_;
    QString status_;
    Kind kind_ = Kind::None;
    QTimer brief_;
    QString aside_;
    QTimer asideShown_;
};
