// Start-up and end of the window.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>

#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/list_view.h"
#include "shell/app_icon.h"
#include "shell/error_report.h"
#include "shell/form1.h"

namespace {
constexpr char kProductName[] = "Corvina";
}

void Form1::Form_Load() {
    Procedure p(this, "in Tessel2021/08/31.Form1.Form_Load ");
    p.at(100, [&] { ApplySkin(); });
    // The sample files are listed once, at the first start.
    if (p.test(106, [&] { return !sampleListStored(); }))
        p.at(106, [&] { BuildSampleList(); });
    p.at(122, [&] {
        setWindowTitle(QString::fromLatin1(kProductName));
        setWindowIcon(applicationIcon());
        SetApplicationTitle();
    });
    p.at(124, [&] { ListView1->addColumnHeader(QStringLiteral("File(s)")); });
    p.at(126, [&] { ListView1->setColumnWidthTwips(0, 7000); });
    p.at(128, [&] { ListView2->addColumnHeader(QStringLiteral("Results")); });
    p.at(130, [&] { ListView2->setColumnWidthTwips(0, 7000); });
    // Until the options are remembered between runs, the window starts as a
    // first start would: x and y empty, x and y kept in the results.
    p.at(140, [&] { Check1->setChecked(true); });
    p.at(142, [&] { Check2->setChecked(true); });
    p.at(144, [&] { restoreEncodingChoice(); });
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
    platform::setApplicationTitle(title);
    QApplication::setApplicationDisplayName(title);
}

void Form1::Form_Unload() {
    // Ends the program at once; every setting has been saved as it changed.
    platform::endProgram();
}
