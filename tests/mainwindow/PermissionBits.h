#pragma once
// Makes a file's or folder's permission bits hold for the test itself, even
// when the tests run as root: a file a user could not read, or a folder a user
// could not write, is then one the test cannot read or write either.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the calling thread lacks the rights that pass over
// permission bits (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH). Only this thread
// is touched; the web engine's threads keep theirs. Without such rights (an
// ordinary user) it changes nothing.
class KeepToPermissionBits {
public:
    KeepToPermissionBits() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~KeepToPermissionBits() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }
    KeepToPermissionBits(const KeepToPermissionBits&) = delete;
    KeepToPermissionBits& operator=(const KeepToPermissionBits&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};
