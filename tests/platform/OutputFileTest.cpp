/*
 * Tests OutputFile, a file opened for writing that keeps its earlier content until empty is
 * called. openExisting gives nothing for a missing path, and openOrCreate creates the file.
 * removeIfCreated deletes the file only when that same opening created it, reaching through a
 * symbolic link to the file it made. writePosition and cutBackTo drop the bytes written after a
 * saved position, devices report no position, and opening failures name the path.
 */
#include "platform/OutputFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/PlatformErrors.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace knapsack {
namespace {

using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

class OutputFileTest : public testing::Test {
  protected:
    testing_support::TempDir directory;
    // directory is declared first, so it exists when path is initialised from it; path names a
    // file that does not exist yet.
    const std::string path = directory.file("report");
};

TEST_F(OutputFileTest, OpeningKeepsTheContentUntilTheFileIsEmptied) {
    writeFile(path, "earlier\n");
    const std::optional<OutputFile> file = OutputFile::openExisting(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(readFile(path), "earlier\n");
    // Only the call to empty removes the earlier content.
    ASSERT_TRUE(file->empty());
    EXPECT_EQ(readFile(path), "");
    EXPECT_TRUE(file->writeAll("1 2 3\n"));
    EXPECT_EQ(readFile(path), "1 2 3\n");
}

TEST_F(OutputFileTest, OnlyAFileThatOpeningCreatedIsRemovedAgain) {
    EXPECT_FALSE(OutputFile::openExisting(path));
    EXPECT_FALSE(fileExists(path));

    const OutputFile created = OutputFile::openOrCreate(path);
    EXPECT_TRUE(fileExists(path));
    // This opening created the file, so removeIfCreated deletes it.
    created.removeIfCreated();
    EXPECT_FALSE(fileExists(path));

    writeFile(path, "earlier\n");
    // The file existed before both openings, so neither removes it.
    OutputFile::openOrCreate(path).removeIfCreated();
    OutputFile::openExisting(path)->removeIfCreated();
    EXPECT_EQ(readFile(path), "earlier\n");
}

// A symbolic link to a file that does not exist yet makes the file where it points; removing
// it again removes that file and keeps the link.
TEST_F(OutputFileTest, ALinkToAMissingFileCreatesTheFileItPointsTo) {
    const std::string link = directory.file("link");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    const OutputFile created = OutputFile::openOrCreate(link);
    ASSERT_TRUE(created.writeAll("1 2 3\n"));
    EXPECT_EQ(readFile(path), "1 2 3\n");
    created.removeIfCreated();
    EXPECT_FALSE(fileExists(path));
    struct stat status {};
    // lstat examines the link itself, which must survive the removal.
    EXPECT_EQ(lstat(link.c_str(), &status), 0);
}

TEST_F(OutputFileTest, WrittenBytesAreCutBackToAnEarlierPosition) {
    const OutputFile file = OutputFile::openOrCreate(path);
    ASSERT_TRUE(file.writeAll("1 2 3\n"));
    const std::optional<off_t> end = file.writePosition();
    // Six bytes have been written, so the position is 6; cutting back to it drops "4 5".
    ASSERT_EQ(end, 6);
    ASSERT_TRUE(file.writeAll("4 5"));
    file.cutBackTo(*end);
    ASSERT_TRUE(file.writeAll("6\n"));
    EXPECT_EQ(readFile(path), "1 2 3\n6\n");
}

TEST_F(OutputFileTest, DevicesCannotBeCutAndAFullOneTakesNothing) {
    const OutputFile full = OutputFile::openOrCreate("/dev/full");
    // /dev/full reports no position; empty still succeeds, but every write fails.
    EXPECT_FALSE(full.writePosition());
    EXPECT_TRUE(full.empty());
    EXPECT_FALSE(full.writeAll("1 2 3\n"));
    EXPECT_TRUE(OutputFile::openExisting("/dev/null")->writeAll("1 2 3\n"));
}

TEST_F(OutputFileTest, WhatCannotBeOpenedNamesItsPath) {
    // A folder, and a path through a folder that does not exist.
    for (const std::string& name : {directory.path(), directory.file("no/folder")}) {
        try {
            OutputFile::openOrCreate(name);
            ADD_FAILURE() << name << " was opened";
        } catch (const CannotOpenFile& failure) {
            EXPECT_EQ(failure.path(), name);
        }
    }
    EXPECT_THROW(OutputFile::openExisting(directory.path()), CannotOpenFile);
}

}  // namespace
}  // namespace knapsack
