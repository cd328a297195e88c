#pragma once
// The one main window of the run, loaded and shown for each test. Closing it
// would end the program; here the end is only counted.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "mainwindow/qvzh.h"
#include "platform/Form.h"

class MainWindowTest : public testing::Test {
protected:
    // Each test starts from a freshly loaded window, as the program does.
    void SetUp() override {
        platform::SetEndHook([this] { ++ends; });
        if (w.IsLoaded()) w.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing the window ended the program; the next test runs it again.
        platform::ResetEnd();
        ends = 0;
        w.Show();
    }
    void TearDown() override {
        platform::SetEndHook(nullptr);
        platform::ResetEnd();
    }

    // Whether `inner` is `outer` or lies inside it.
    static bool Within(const QWidget* outer, const QWidget* inner) {
        return outer && inner && (outer == inner || outer->isAncestorOf(inner));
    }
    // The widget the window shows at a pixel of its surface.
    QWidget* At(int x, int y) { return w.window()->childAt(x, y); }

    qvzh& w = platform::FormInstance<qvzh>();
    int ends = 0;
};
