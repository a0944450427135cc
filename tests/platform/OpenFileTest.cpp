/*
 * Tests opening files for reading and telling files apart. OpenFile::forReading throws
 * CannotOpenFile naming the path for a missing file or a folder. throwOpeningFailure maps ENOMEM
 * to std::bad_alloc and every other listed errno to CannotOpenFile. A FileIdentity taken from a
 * path, a descriptor or an open file clashes with another only when device and inode both match,
 * so hard links, symbolic links and "./" paths all match the file. The two ends of a pipe clash,
 * while two openings of /dev/null do not.
 */
#include "platform/OpenFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/OpeningFailure.h"
#include "platform/PlatformErrors.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace knapsack {
namespace {

TEST(OpenFile, WhatCannotBeOpenedNamesItsPath) {
    testing_support::TempDir directory;
    // Both the missing file and the folder itself must fail.
    for (const std::string& path : {directory.file("missing"), directory.path()}) {
        try {
            OpenFile::forReading(path);
            // Reached only if forReading returned instead of throwing.
            ADD_FAILURE() << path << " was opened";
        } catch (const CannotOpenFile& failure) {
            EXPECT_EQ(failure.path(), path);
        }
    }
}

// Lack of memory is no fault of the file, so it is not reported as a file that cannot be opened.
TEST(OpeningFailure, LackOfMemoryIsOutOfMemoryAndEveryOtherCauseCannotOpen) {
    EXPECT_THROW(throwOpeningFailure("file", ENOMEM), std::bad_alloc);
    for (const int error : {ENOENT, EACCES, EISDIR, EMFILE, ENFILE, ENAMETOOLONG, ENXIO}) {
        EXPECT_THROW(throwOpeningFailure("file", error), CannotOpenFile) << error;
    }
}

TEST(FileIdentity, EveryNameOfAFileHasItsIdentity) {
    testing_support::TempDir directory;
    const std::string path = directory.file("instances");
    testing_support::writeFile(path, "1 0 0\n");
    const std::string hardLink = directory.file("hard");
    const std::string symbolicLink = directory.file("symbolic");
    ASSERT_EQ(link(path.c_str(), hardLink.c_str()), 0);
    ASSERT_EQ(symlink(path.c_str(), symbolicLink.c_str()), 0);
    testing_support::writeFile(directory.file("other"), "1 0 0\n");

    const auto opened = OpenFile::forReading(path).identity();
    ASSERT_TRUE(opened);
    // "/./" adds a segment that leads back to the same file.
    for (const std::string& name : {directory.path() + "/./instances", hardLink, symbolicLink}) {
        const auto identity = FileIdentity::ofPath(name);
        ASSERT_TRUE(identity) << name;
        EXPECT_TRUE(identity->clashesWith(*opened)) << name;
    }
    EXPECT_FALSE(FileIdentity::ofPath(directory.file("other"))->clashesWith(*opened));
    // A missing path has no identity.
    EXPECT_FALSE(FileIdentity::ofPath(directory.file("missing")));
}

TEST(FileIdentity, TheSameInodeOnAnotherDeviceIsAnotherFile) {
    const FileIdentity file{1, 42, false};
    EXPECT_TRUE(file.clashesWith(FileIdentity{1, 42, false}));
    EXPECT_FALSE(file.clashesWith(FileIdentity{2, 42, false}));
    EXPECT_FALSE(file.clashesWith(FileIdentity{1, 43, false}));
}

TEST(FileIdentity, PipesClashButCharacterDevicesMayRepeat) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const auto reading = FileIdentity::ofDescriptor(ends[0]);
    const auto writing = FileIdentity::ofDescriptor(ends[1]);
    // The identities were taken before closing, so they outlive the descriptors.
    close(ends[0]);
    close(ends[1]);
    ASSERT_TRUE(reading && writing);
    EXPECT_TRUE(reading->clashesWith(*writing));

    const auto null = FileIdentity::ofPath("/dev/null");
    ASSERT_TRUE(null);
    // Both are the same character device, yet they must not clash.
    EXPECT_FALSE(null->clashesWith(*OpenFile::forReading("/dev/null").identity()));
}

}  // namespace
}  // namespace knapsack
