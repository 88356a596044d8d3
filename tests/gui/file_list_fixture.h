#pragma once
// The window with helpers for the file list: its texts, and rows to point at.

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

#include "app/form1.h"
#include "app/work.h"
#include "qt/list_view.h"
#include "window_fixture.h"

class FileListTest : public WindowTest {
  protected:
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < window->FileList().count(); ++i)
            out << window->FileList().text(i);
        return out;
    }
    void fill(const QStringList& paths) {
        window->FileList().clear();
        for (const QString& p : paths)
            window->FileList().append(p);
    }
    QWidget* listArea() const { return window->ListView1->viewport(); }
    // A drop as a file manager makes it, delivered to the list.
    bool drop(QMimeData& data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(listArea(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(listArea(), &dropped);
        QCoreApplication::processEvents();
        return true;
    }
    QPoint rowCentre(int row) const {
        return window->ListView1->visualRect(window->FileList().index(row, 0)).center();
    }
    // A folder under the test files, made with its parents.
    QString folder(const QString& relative) {
        files.mkpath(relative);
        return files.filePath(relative);
    }
};
