#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace knapsack {

// Which file a path or an open descriptor leads to, after following every link: its device and
// inode. Two names of one file (a hard or symbolic link, "./name", /dev/stdin) have one identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool characterDevice = false;
    bool regularFile = false;  // a file that keeps what is written to it, unlike a pipe or device

    // Nothing when the path leads to no file.
    static std::optional<FileIdentity> ofPath(const std::string& path);
    // Nothing when the descriptor is not open.
    static std::optional<FileIdentity> ofDescriptor(int descriptor);

    // Whether the two are one file that a program must not name twice: writing through one name
    // would empty or feed what the other reads or holds. A character device such as /dev/null
    // keeps nothing, so it may be named any number of times.
    bool clashesWith(const FileIdentity& other) const;
};

}  // namespace knapsack
