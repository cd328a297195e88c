#pragma once
// Two ways to make writes really fail for tests of what a failed save leaves
// behind: a file-size limit (any user), and a small file system filled to the
// last byte (root only).
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// While it lives, no file this process writes may grow beyond `bytes`: a
// write past that fails with EFBIG (SIGXFSZ is ignored meanwhile, so it
// ends nothing). The limit is the whole process's, threads included; tests
// in other processes are not touched. Keep its life to the one action under
// test: output written to a file meanwhile may be lost too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
        if (!active_) std::signal(SIGXFSZ, previous_);
    }
    ~FileSizeLimit() {
        if (!active_) return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool active_ = false;
};

// A file system of 64 KiB of its own (tmpfs), mounted on a temporary folder
// for the life of the object. Fill() then takes every free byte, so that the
// next byte any file needs fails with ENOSPC. Mounting takes root; when it is
// refused, Mounted() is false and Why() says why.
class SmallFileSystem {
public:
    SmallFileSystem() {
        if (!dir_.isValid()) {
            why_ = "no temporary folder";
            return;
        }
        if (geteuid() != 0) {
            why_ = "mounting a small file system takes root";
            return;
        }
        const QByteArray at = QFile::encodeName(dir_.path());
        if (::mount("tmpfs", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    // The mounted folder, ending in "/".
    QString Folder() const { return dir_.path() + QLatin1Char('/'); }

    // Fills what is left with a file of its own; true once a write failed for
    // want of space.
    bool Fill() {
        QFile filler(Folder() + QStringLiteral(".filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray block(4096, 'f');
        for (int i = 0; i < 1024; ++i) {
            if (filler.write(block) != block.size()) break;
        }
        // Down to the last byte a page might still hold.
        while (filler.write("f", 1) == 1) {
        }
        return filler.error() == QFileDevice::ResourceError;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string why_;
};

// A folder in which writes fail for want of room, one of the two ways above:
// under SizeLimit the folder is an ordinary temporary one and the room is
// taken only while WhileFull runs its action (no file may grow past a few
// bytes); under FileSystem it is the small file system, filled by Fill().
class FullFolder {
public:
    enum Way { SizeLimit, FileSystem };
    // The size limit under SizeLimit: below the smallest file a test writes.
    static constexpr rlim_t kLimit = 4;

    explicit FullFolder(Way way) : way_(way) {
        if (way_ == FileSystem) fs_.emplace();
    }

    // Whether the folder can be had here; Why() tells why not.
    bool Ready() const { return way_ == SizeLimit ? plain_.isValid() : fs_->Mounted(); }
    std::string Why() const { return way_ == SizeLimit ? std::string("no temporary folder") : fs_->Why(); }
    // The folder, ending in "/".
    QString Folder() const { return way_ == SizeLimit ? plain_.path() + QLatin1Char('/') : fs_->Folder(); }
    // Takes every byte left on the file system (nothing to do for a limit).
    bool Fill() { return way_ == SizeLimit || fs_->Fill(); }
    // Runs `action` with the room taken.
    template <class Action>
    void WhileFull(Action&& action) {
        std::optional<FileSizeLimit> limit;
        if (way_ == SizeLimit) {
            limit.emplace(kLimit);
            EXPECT_TRUE(limit->Active()) << "the file size limit could not be set";
        }
        action();
    }

private:
    Way way_;
    QTemporaryDir plain_;
    std::optional<SmallFileSystem> fs_;
};

// Names the tests of a suite run once for each way.
inline std::string FullFolderWayName(const testing::TestParamInfo<FullFolder::Way>& info) {
    return info.param == FullFolder::SizeLimit ? "SizeLimit" : "FileSystem";
}
