#include "platform/dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>

#include "platform/file_system.h"

namespace platform {

namespace {

// The message box shows a lone carriage return as a line break, as it does
// a CR LF pair.
QString displayText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A dialog shown while a command holds the hourglass takes the ordinary
// pointer: the dialog waits for the user, not the other way round.
class OrdinaryPointer {
  public:
    OrdinaryPointer() : busy_(QGuiApplication::overrideCursor() != nullptr) {
        if (busy_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~OrdinaryPointer() {
        if (busy_)
            QGuiApplication::restoreOverrideCursor();
    }
    OrdinaryPointer(const OrdinaryPointer&) = delete;
    OrdinaryPointer& operator=(const OrdinaryPointer&) = delete;

  private:
    bool busy_;
};

// A message box that tells whether it was closed with Escape or its close
// button rather than with a button of its own.
class MessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    bool escaped() const { return escaped_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel))
            escaped_ = true;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        escaped_ = true;
        QMessageBox::closeEvent(event);
    }

  private:
    bool escaped_ = false;
};

class QtDialogs : public Dialogs {
  public:
    Answer showMessage(QWidget* parent, const Message& m) override {
        OrdinaryPointer pointer;
        MessageBox box(
            m.icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, m.title,
            displayText(m.text),
            m.buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
            parent);
        box.setTextFormat(Qt::PlainText);
        int result = box.exec();
        if (m.buttons == Buttons::Ok)
            return box.escaped() ? Answer::Escape : Answer::Ok;
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }

    OpenDialogResult showOpen(QWidget* parent, const OpenDialogRequest& r) override {
        OrdinaryPointer pointer;
        QStringList chosen;
        if (r.multiSelect) {
            chosen = QFileDialog::getOpenFileNames(parent, r.title, QString(), r.filter);
        } else {
            QString one = QFileDialog::getOpenFileName(parent, r.title, QString(), r.filter);
            if (!one.isEmpty())
                chosen << one;
        }
        // The dialog reads names as UTF-8 text; a name that is not keeps
        // its bytes only once it is found again on disk.
        for (QString& path : chosen)
            path = pathOnDisk(path);
        return joinSelection(chosen, r.bufferSize);
    }

    QString showPrompt(QWidget* parent, const PromptRequest& r) override {
        OrdinaryPointer pointer;
        bool ok = false;
        QString answer = QInputDialog::getText(parent, r.title, displayText(r.prompt),
                                               QLineEdit::Normal, r.defaultAnswer, &ok);
        return ok ? answer : QString();
    }

    SaveDialogChoice showSave(QWidget* parent, const SaveDialogRequest& r) override {
        OrdinaryPointer pointer;
        QString filter = r.filters.value(r.filterIndex);
        const QString path =
            QFileDialog::getSaveFileName(parent, r.title, QString(), r.filters.join(";;"), &filter,
                                         QFileDialog::DontConfirmOverwrite);
        return {path, std::max(0, static_cast<int>(r.filters.indexOf(filter)))};
    }

    QString browseForFolder(QWidget* parent, const FolderRequest& r) override {
        OrdinaryPointer pointer;
        return pathOnDisk(QFileDialog::getExistingDirectory(parent, r.title, r.startFolder));
    }
};

QtDialogs& realDialogs() {
    static QtDialogs real;
    return real;
}

// The longest folder, ending in "/", that holds every one of the paths.
QString commonFolder(const QStringList& paths) {
    QString folder = paths.front().left(paths.front().lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString& p : paths) {
        while (!p.startsWith(folder)) {
            if (folder.size() <= 1)
                return QString();
            folder.truncate(folder.lastIndexOf(QLatin1Char('/'), folder.size() - 2) + 1);
        }
    }
    return folder;
}

Dialogs* current = nullptr;
QString title;

}  // namespace

Dialogs& dialogs() {
    return current != nullptr ? *current : realDialogs();
}
void setDialogs(Dialogs* replacement) {
    current = replacement;
}

QString applicationTitle() {
    return title;
}
void setApplicationTitle(const QString& t) {
    title = t;
}

Answer messageBox(QWidget* parent, const QString& text, Icon icon, Buttons buttons,
                  const QString& ownTitle) {
    return dialogs().showMessage(
        parent, Message{text, ownTitle.isEmpty() ? applicationTitle() : ownTitle, icon, buttons});
}

QString inputBox(QWidget* parent, const QString& prompt, const QString& defaultAnswer) {
    return dialogs().showPrompt(parent, PromptRequest{prompt, applicationTitle(), defaultAnswer});
}

OpenDialogResult joinSelection(const QStringList& paths, int bufferSize) {
    OpenDialogResult result;
    if (paths.size() == 1) {
        result.fileName = paths.front();
    } else if (paths.size() > 1) {
        // The folder, then each name in it. Chosen files need not share a
        // folder (a typed path, a recent file): the folder is then the one
        // they all lie in, down to the root, and each name keeps the rest of
        // its path, so that joining the two gives back the path as chosen.
        const QString folder = commonFolder(paths);
        if (folder.isEmpty())
            result.fileName = QStringLiteral(".");  // names relative to here
        else
            result.fileName = folder.size() > 1 ? folder.chopped(1) : folder;
        for (const QString& p : paths)
            result.fileName += QChar(0) + p.mid(folder.size());
    }
    if (result.fileName.size() + 1 > bufferSize)
        return {QString(), OpenDialogResult::kBufferTooSmall};
    return result;
}

}  // namespace platform
