#pragma once
// The main window and the batch window of one run of the program, loaded
// afresh for each test, with files in a temporary folder and every dialog
// answered by script.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "batch/pl.h"
#include "engine/Mod.h"
#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"

class BatchTest : public testing::Test {
protected:
    void SetUp() override {
        platform::SetEndHook([] {});
        if (main.IsLoaded()) main.Unload();
        if (batch.IsLoaded()) batch.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::ResetEnd();
        batch.StopFlag = 0;
        main.Show();
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QLatin1Char('/');
        QDir(root).mkdir(QStringLiteral("src"));
        QDir(root).mkdir(QStringLiteral("out"));
        src = root + QStringLiteral("src/");
        out = root + QStringLiteral("out/");
    }
    void TearDown() override {
        if (batch.IsLoaded()) batch.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::SetEndHook(nullptr);
        platform::ResetEnd();
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing>");
        return f.readAll();
    }
    static QStringList Items(platform::ListBox& list) {
        QStringList items;
        for (int i = 0; i < list.ListCount(); ++i) items << list.List(i);
        return items;
    }
    // The prompts of the message boxes asked so far.
    static QStringList Prompts(const platform::ScriptedDialogs& dialogs) {
        QStringList prompts;
        for (const platform::AskedDialog& a : dialogs.Asked())
            if (a.kind == platform::DialogKind::MsgBox) prompts << a.prompt;
        return prompts;
    }

    // Sets the batch window up for a run.
    void Prepare(const QStringList& entries, const QString& target, const QString& direction, bool contents,
                 bool names) {
        batch.Show();
        batch.List1.Clear();
        for (const QString& e : entries) batch.List1.AddItem(e);
        batch.Check1.SetValue(contents ? 1 : 0);
        batch.Check2.SetValue(names ? 1 : 0);
        batch.Text1.SetText(target);
        batch.Combo2.SetText(direction);
    }

    qvzh& main = platform::FormInstance<qvzh>();
    pl& batch = platform::FormInstance<pl>();
    QTemporaryDir dir;
    QString root, src, out;
};

// Sample texts, as bytes.
inline const QByteArray kGbk = QByteArray::fromHex("bcf2cce5d6d0cec4");   // 简体中文 in GBK
inline const QByteArray kBig5 = QByteArray::fromHex("c2b2c5e9a4a4a4e5");  // 簡體中文 in BIG5
inline const QString kGbkToBig5 = QStringLiteral("GBK简->BIG5");
