#pragma once
// The window with a few results listed, for the result commands.

#include <QFileInfo>

#include "window_fixture.h"

class ResultTest : public WindowTest {
  protected:
    void addResults(const QStringList& texts) {
        for (const QString& t : texts)
            window->Results().offer(t.toStdString(), "", corvina::AddingRule{true, false});
        window->Results().showNewRows();
    }
    void addFiles(const QStringList& paths) {
        for (const QString& p : paths)
            window->FileList().append(p);
    }
    QStringList fileList() const {
        QStringList out;
        for (int i = 0; i < window->FileList().count(); ++i)
            out << window->FileList().text(i);
        return out;
    }
    void untick(int row) {
        auto& list = window->Results();
        list.setData(list.index(row), Qt::Unchecked, Qt::CheckStateRole);
    }
    static QByteArray contentOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    // Runs `action` once, inside the first yield to the event loop: what a
    // user does while a command lets the window breathe.
    void duringFirstYield(std::function<void()> action) {
        corvina::app::setYieldHook([this, action, done = false]() mutable {
            if (done)
                return;
            done = true;
            action();
        });
    }
    // The error reports shown, in order.
    std::vector<scripted::Message> reports() const {
        std::vector<scripted::Message> out;
        for (const auto& m : dialogs.shown) {
            if (m.title == QStringLiteral("Application Error"))
                out.push_back(m);
        }
        return out;
    }
};
