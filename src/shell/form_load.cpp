// Start-up and end of the window.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <stdexcept>

#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "app/settings_store.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/list_view.h"
#include "platform/settings_store.h"
#include "shell/app_icon.h"
#include "shell/form1.h"
#include "shell/pointer_picture.h"
#include "shell/text_box.h"

using platform::SettingsStore;

namespace {

constexpr char kProductName[] = "Corvina";

// A box takes the stored text only when it differs, as a typed change would:
// setting the same text again is no change and writes nothing.
void restoreText(QPlainTextEdit* box, const QString& stored) {
    if (box->toPlainText() == stored)
        return;
    fitWrapping(box, stored.size());
    box->setPlainText(stored);
}

// What is shown of a stored value in a report: a hand-edited file may hold
// anything, a megabyte included.
QString shown(const QString& value) {
    constexpr int kMost = 40;
    return value.size() <= kMost ? value : value.left(kMost) + QStringLiteral("...");
}

// What a stored check-box text says as a whole number: false when it is no
// number, or one with a fraction ("1.5"). A whole number may be written in
// any decimal form ("1", " 1", "+1", "1.0", "1e0", "0.1e1"); `state` is then
// 0 or 1, or -1 for any other whole number.
bool wholeNumber(const QString& text, int& state) {
    const QString number = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < number.size() && number[i] == QLatin1Char('-');
    if (i < number.size() && (number[i] == QLatin1Char('-') || number[i] == QLatin1Char('+')))
        ++i;
    QString digits;  // the mantissa's digits, the point left out
    qsizetype point = -1;
    for (; i < number.size(); ++i) {
        const QChar c = number[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (c == QLatin1Char('.') && point < 0)
            point = digits.size();
        else
            break;
    }
    if (digits.isEmpty())
        return false;
    if (point < 0)
        point = digits.size();
    if (i < number.size()) {  // only an exponent may follow
        if (number[i] != QLatin1Char('e') && number[i] != QLatin1Char('E'))
            return false;
        ++i;
        const bool down = i < number.size() && number[i] == QLatin1Char('-');
        if (i < number.size() && (number[i] == QLatin1Char('-') || number[i] == QLatin1Char('+')))
            ++i;
        if (i == number.size())
            return false;
        // A shift beyond the digits there are changes nothing more: the
        // exponent is counted only that far.
        const qsizetype most = digits.size() + 1;
        qsizetype shift = 0;
        for (; i < number.size(); ++i) {
            if (number[i] < QLatin1Char('0') || number[i] > QLatin1Char('9'))
                return false;
            shift = qMin(most, shift * 10 + (number[i].unicode() - '0'));
        }
        point += down ? -shift : shift;
    }
    // Whole when no digit after the point is other than 0.
    for (qsizetype d = qMax<qsizetype>(point, 0); d < digits.size(); ++d) {
        if (digits[d] != QLatin1Char('0'))
            return false;
    }
    QString whole = point <= 0 ? QString() : digits.left(point);
    whole += QString(qMax<qsizetype>(point - digits.size(), 0), QLatin1Char('0'));
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    state = whole.isEmpty() ? 0 : whole == QLatin1String("1") && !negative ? 1 : -1;
    return true;
}

// A check box's stored state: "0" clear, "1" ticked. Anything else fails,
// so that the step is reported and the box keeps its designed state.
bool storedCheckState(const char* key, int defaultState) {
    const QString name = QString::fromLatin1(key);
    const QString stored = SettingsStore::read(name, QString::number(defaultState));
    int state = 0;
    if (!wholeNumber(stored, state)) {
        throw std::runtime_error(
            QStringLiteral(
                "Type mismatch: the stored value of \"%1\" is not a whole number: \"%2\"")
                .arg(name, shown(stored))
                .toStdString());
    }
    if (state != 0 && state != 1) {
        throw std::runtime_error(
            QStringLiteral(
                "Invalid property value: the stored value of \"%1\" is neither 0 nor 1: \"%2\"")
                .arg(name, shown(stored))
                .toStdString());
    }
    return state == 1;
}

}  // namespace

void Form1::Form_Load() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.Form_Load ");
    logic_->setLoading(true);
    const auto loaded = qScopeGuard([this] { logic_->setLoading(false); });
    p.at(100, [&] { ApplySkin(); });
    // The hand that the pointer shows over the buttons; without the file the
    // platform's own pointing hand stands in (see setMousePointer).
    if (p.test(102, [&] {
            return platform::FileExists(platform::programFolder() + QStringLiteral("/HAND-M.CUR"));
        })) {
        p.at(104, [&] {
            pointerPicture_ =
                loadPointerPicture(platform::programFolder() + QStringLiteral("/HAND-M.CUR"));
        });
    }
    // The sample files are listed once, at the first start.
    if (p.test(106, [&] { return corvina::app::readSetting("Snapshot").empty(); }))
        p.at(106, [&] { logic_->BuildSampleList(); });
    p.at(122, [&] {
        setWindowTitle(QString::fromLatin1(kProductName));
        setWindowIcon(applicationIcon());
        SetApplicationTitle();
    });
    p.at(124, [&] { ListView1->addColumnHeader(QStringLiteral("File(s)")); });
    p.at(126, [&] { ListView1->setColumnWidthTwips(0, 7000); });
    p.at(128, [&] { ListView2->addColumnHeader(QStringLiteral("Results")); });
    p.at(130, [&] { ListView2->setColumnWidthTwips(0, 7000); });
    // x, y and the options as they were left. The keys cross over (the box
    // Check4 is kept under "Check1"): values stored by earlier runs depend on
    // these names. A restored value that differs from the box's designed
    // state goes through the box's change procedure and is written back.
    p.at(132, [&] { restoreText(Text1, SettingsStore::read(QStringLiteral("Text3"))); });
    p.at(134, [&] { restoreText(Text2, SettingsStore::read(QStringLiteral("Text4"))); });
    p.at(136, [&] { Check3->setChecked(storedCheckState("Check3", 0)); });
    p.at(138, [&] { Check4->setChecked(storedCheckState("Check1", 0)); });
    p.at(140, [&] { Check1->setChecked(storedCheckState("Check21", 1)); });
    p.at(142, [&] { Check2->setChecked(storedCheckState("Check22", 1)); });
    // How files are read, as last chosen ("Read files as").
    p.at(144, [&] { logic_->restoreEncodingChoice(); });
}

void Form1::ApplySkin() {
    const QString skin = platform::programFolder() + QStringLiteral("/x/o.cjs");
    if (!QFileInfo(skin).isFile())
        return;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    auto recolour = [&](QWidget* w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, buttonFace);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    };
    recolour(this);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QGroupBox*>(w))
            recolour(w);
    }
    // There is no skin engine to hand the file to: the colours are the skin.
}

void Form1::SetApplicationTitle() {
    // The title is the product name without its last word, shortened to at
    // most 40 characters at word boundaries. A one-word name stays whole.
    QString title = QString::fromLatin1(kProductName);
    if (title.contains(QLatin1Char(' '))) {
        do {
            title = title.left(title.lastIndexOf(QLatin1Char(' ')));
        } while (title.size() > 40 && title.contains(QLatin1Char(' ')));
    }
    // Only the dialogs and messages take it: as the application's display
    // name it would be added to the title of every dialog ("Save — Corvina"),
    // and each title must stand as given. The window's own caption already
    // names the program in the task list.
    corvina::app::setApplicationTitle(title.toStdString());
}

void Form1::Form_Unload() {
    // Ends the program at once; every setting has been saved as it changed.
    corvina::app::endProgram();
}
