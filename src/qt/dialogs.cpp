#include "qt/dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <memory>

#include "qt/file_system.h"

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

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

QStringList fromUtf8(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& t : texts)
        out << fromUtf8(t);
    return out;
}

// A path the dialog gave, as the bytes the system names the file by.
std::string pathBytes(const QString& fromDialog) {
    return nativePath(pathOnDisk(fromDialog)).toStdString();
}

class QtDialogs : public corvina::app::Dialogs {
  public:
    explicit QtDialogs(QWidget* window) : window_(window) {}

    Answer showMessage(const corvina::app::Message& m) override {
        OrdinaryPointer pointer;
        MessageBox box(
            m.icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, fromUtf8(m.title),
            displayText(fromUtf8(m.text)),
            m.buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
            window_);
        box.setTextFormat(Qt::PlainText);
        int result = box.exec();
        if (m.buttons == Buttons::Ok)
            return box.escaped() ? Answer::Escape : Answer::Ok;
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }

    corvina::app::OpenDialogResult showOpen(const corvina::app::OpenDialogRequest& r) override {
        OrdinaryPointer pointer;
        QStringList chosen;
        if (r.multiSelect) {
            chosen = QFileDialog::getOpenFileNames(window_, fromUtf8(r.title), QString(),
                                                   fromUtf8(r.filter));
        } else {
            QString one = QFileDialog::getOpenFileName(window_, fromUtf8(r.title), QString(),
                                                       fromUtf8(r.filter));
            if (!one.isEmpty())
                chosen << one;
        }
        // The dialog reads names as UTF-8 text; a name that is not keeps
        // its bytes only once it is found again on disk.
        std::vector<std::string> paths;
        for (const QString& path : chosen)
            paths.push_back(pathBytes(path));
        return corvina::app::joinSelection(paths, r.bufferSize);
    }

    std::string showPrompt(const corvina::app::PromptRequest& r) override {
        OrdinaryPointer pointer;
        bool ok = false;
        QString answer =
            QInputDialog::getText(window_, fromUtf8(r.title), displayText(fromUtf8(r.prompt)),
                                  QLineEdit::Normal, fromUtf8(r.defaultAnswer), &ok);
        return ok ? answer.toStdString() : std::string();
    }

    corvina::app::SaveDialogChoice showSave(const corvina::app::SaveDialogRequest& r) override {
        OrdinaryPointer pointer;
        const QStringList filters = fromUtf8(r.filters);
        QString filter = filters.value(r.filterIndex);
        const QString path =
            QFileDialog::getSaveFileName(window_, fromUtf8(r.title), QString(), filters.join(";;"),
                                         &filter, QFileDialog::DontConfirmOverwrite);
        return {path.isEmpty() ? std::string() : pathBytes(path),
                std::max(0, static_cast<int>(filters.indexOf(filter)))};
    }

    std::string browseForFolder(const corvina::app::FolderRequest& r) override {
        OrdinaryPointer pointer;
        const QString folder = QFileDialog::getExistingDirectory(window_, fromUtf8(r.title),
                                                                 pathFromNative(r.startFolder));
        return folder.isEmpty() ? std::string() : pathBytes(folder);
    }

  private:
    QWidget* window_;
};

}  // namespace

void installQtDialogs(QWidget* window) {
    static std::unique_ptr<QtDialogs> installed;
    installed = std::make_unique<QtDialogs>(window);
    corvina::app::setWindowDialogs(installed.get());
}

QString applicationTitle() {
    return fromUtf8(corvina::app::applicationTitle());
}

Answer messageBox(const QString& text, Icon icon, Buttons buttons, const QString& title) {
    return corvina::app::messageBox(text.toStdString(), icon, buttons, title.toStdString());
}

QString inputBox(const QString& prompt, const QString& defaultAnswer) {
    return fromUtf8(corvina::app::inputBox(prompt.toStdString(), defaultAnswer.toStdString()));
}

}  // namespace platform
