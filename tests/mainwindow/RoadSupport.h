#pragma once
// Files, dialogs and waits for the tests that open, convert and preview
// documents in the main window.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <string>

#include "MainWindowFixture.h"
#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "engine/Module2.h"
#include "engine/th.h"
#include "mainwindow/ScratchPage.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"

namespace road {

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing>");
    return f.readAll();
}

// The text the editing pane holds for these code page 936 bytes.
inline std::u16string Ansi(const char* bytes) { return codepage::decode936(bytes); }
inline std::u16string Ansi(const QByteArray& bytes) {
    return codepage::decode936(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
inline QString QAnsi(const QByteArray& bytes) { return QString::fromStdU16String(Ansi(bytes)); }

inline QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Lets the web pane finish what it was asked to load.
inline void WaitForWebPane(qvzh& w, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (w.WebBrowser1 && w.WebBrowser1->Busy() && t.elapsed() < ms) {
        platform::DoEventsNow();
        QThread::msleep(5);
    }
}

// The main window with a folder of its own for each test and the shared
// state of earlier tests forgotten.
class RoadTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ScratchPage::ResetForTests();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        th::CurrentFolder = folder.toStdU16String();
        th::CurrentFile.clear();
        Mod::OriginalText.clear();
        Mod::TextToConvert.clear();
        Mod::BatchMode = 0;
        Mod::PreviewOwnFile = 0;
        Mod::PreviewUpToDate = 0;
        Module2::InternalCodeError = 0;
    }

    QString Path(const QString& name) const { return folder + name; }
    QString Scratch() const { return folder + QStringLiteral("bak.htm"); }

    // Opens `path` with the open button, the dialog answered with it.
    void Open(const QString& path) {
        platform::ScriptedDialogs dialogs;
        dialogs.Answer(platform::DialogAnswer::File(path));
        w.Command4_Click();
        EXPECT_EQ(dialogs.Remaining(), 0);
    }
    // Clicks `name` in the file list showing this test's folder.
    void Click(const QString& name) {
        w.File1.SetPath(dir.path());
        for (int i = 0; i < w.File1.ListCount(); ++i)
            if (w.File1.List(i) == name) {
                w.File1.SetListIndex(i);
                return;
            }
        ADD_FAILURE() << "not in the file list: " << name.toStdString();
    }
    // Sets the editor text as a document of name `name` would leave it.
    void Edit(const std::u16string& text) { w.RichTextBox1->SetText(text); }

    QTemporaryDir dir;
    QString folder;
};

}  // namespace road
