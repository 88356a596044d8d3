#include "platform/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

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

class QtDialogs : public Dialogs {
  public:
    Answer showMessage(QWidget* parent, const Message& m) override {
        OrdinaryPointer pointer;
        QMessageBox box(
            m.icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, m.title,
            displayText(m.text),
            m.buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
            parent);
        box.setTextFormat(Qt::PlainText);
        int result = box.exec();
        if (m.buttons == Buttons::Ok)
            return Answer::Ok;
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
        return joinSelection(chosen, r.bufferSize);
    }

    QString showPrompt(QWidget* parent, const PromptRequest& r) override {
        OrdinaryPointer pointer;
        bool ok = false;
        QString answer = QInputDialog::getText(parent, r.title, displayText(r.prompt),
                                               QLineEdit::Normal, r.defaultAnswer, &ok);
        return ok ? answer : QString();
    }

    QString showSave(QWidget* parent, const SaveDialogRequest& r) override {
        OrdinaryPointer pointer;
        return QFileDialog::getSaveFileName(parent, r.title, QString(), r.filters.join(";;"),
                                            r.chosenFilter, QFileDialog::DontConfirmOverwrite);
    }

    QString browseForFolder(QWidget* parent, const FolderRequest& r) override {
        OrdinaryPointer pointer;
        return QFileDialog::getExistingDirectory(parent, r.title, r.startFolder);
    }
};

QtDialogs& realDialogs() {
    static QtDialogs real;
    return real;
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
        // All chosen files share one folder: the folder, then each name.
        result.fileName = QFileInfo(paths.front()).absolutePath();
        for (const QString& p : paths)
            result.fileName += QChar(0) + QFileInfo(p).fileName();
    }
    if (result.fileName.size() + 1 > bufferSize)
        return {QString(), OpenDialogResult::kBufferTooSmall};
    return result;
}

}  // namespace platform
