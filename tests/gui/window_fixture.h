#pragma once
// The real window, offscreen, with scripted dialogs, a private program folder
// and a private folder for test files.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/event_loop.h"
#include "qt/file_list_model.h"
#include "qt/file_system.h"
#include "qt/form1.h"
#include "qt/result_list.h"
#include "scripted_dialogs.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every test starts as a first start: nothing stored yet.
        QFile::remove(settingsFile());
        platform::setProgramFolder(programDir.path());
        corvina::app::resetProgramEnding();
        corvina::app::setYieldInterval(0);
        corvina::app::setYieldHook(nullptr);
        openWindow();
    }
    void TearDown() override {
        corvina::app::setYieldHook(nullptr);
        window.reset();
        corvina::app::resetProgramEnding();
    }

    void openWindow() {
        window = std::make_unique<Form1>();
        window->show();
    }

    // The settings store the window writes to (a private folder, set up by
    // the test program's main).
    static QString settingsFile() {
        return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Varnhold.ini");
    }

    QString file(const QString& name, const QByteArray& content) {
        QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    void setMarkers(const QString& x, const QString& y) {
        window->Text1->setPlainText(x);
        window->Text2->setPlainText(y);
    }
    // Include x, include y, keep duplicates, put the file name in front.
    void setOptions(bool includeX, bool includeY, bool keep, bool withName) {
        window->Check1->setChecked(includeX);
        window->Check2->setChecked(includeY);
        window->Check3->setChecked(keep);
        window->Check4->setChecked(withName);
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void start() { click(window->PushButton4); }

    QStringList results() const {
        QStringList out;
        for (int i = 0; i < window->Results().count(); ++i)
            out << window->Results().text(i);
        return out;
    }

    QTemporaryDir programDir;
    QTemporaryDir filesDir;
    QDir files{filesDir.path()};
    ScriptedDialogs dialogs;
    std::unique_ptr<Form1> window;
};
