// The program's one way of writing a file: whole or not at all.
#include "platform/SafeWrite.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/FullDisk.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Replacing a file keeps its permission bits, as saving in place would: a
// private file stays private.
TEST(SafeWrite, ReplacesAFileWholeAndKeepsItsPermissions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("private.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a longer old content");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    for (const QByteArray& bytes : {QByteArray("new"), QByteArray(), QByteArray(300000, 'n')}) {
        QString why = "untouched";
        ASSERT_TRUE(platform::SafeWrite(path, bytes, &why));
        EXPECT_EQ(why, "untouched");
        EXPECT_EQ(ReadAll(path), bytes);
        EXPECT_EQ(ModeOf(path), 0640u);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"private.txt"});
    }
}

// A failure says why, for a write that fails at once and for one that fails
// only when the last bytes reach the disk.
class SafeWriteFullDisk : public testing::TestWithParam<FullFolder::Way> {};

TEST_P(SafeWriteFullDisk, AFailureSaysWhy) {
    for (const qsizetype size : {qsizetype(17), qsizetype(200000)}) {
        FullFolder full(GetParam());
        if (!full.Ready()) GTEST_SKIP() << full.Why();
        ASSERT_TRUE(full.Fill());
        QString why;
        bool written = true;
        full.WhileFull([&] { written = platform::SafeWrite(full.Folder() + "x.txt", QByteArray(size, 'x'), &why); });
        EXPECT_FALSE(written) << size;
        EXPECT_FALSE(why.isEmpty()) << size;
        EXPECT_FALSE(QFileInfo::exists(full.Folder() + "x.txt")) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SafeWriteFullDisk, testing::Values(FullFolder::SizeLimit, FullFolder::FileSystem),
                         FullFolderWayName);

}  // namespace
