#include "platform/OpenFile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformErrors.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace knapsack {
namespace {

TEST(OpenFile, WritesWholeLinesAndTellsWhenALineDoesNotFit) {
    testing_support::TempDir directory;
    const std::string path = directory.file("report");
    OpenFile file = OpenFile::forWriting(path);
    EXPECT_TRUE(file.writeWholeLine("1 2 3\n"));
    EXPECT_EQ(testing_support::readFile(path), "1 2 3\n");  // flushed at once
    EXPECT_TRUE(file.close());

    OpenFile full = OpenFile::forWriting("/dev/full");
    EXPECT_FALSE(full.writeWholeLine("1 2 3\n"));
}

TEST(OpenFile, WhatCannotBeOpenedNamesItsPath) {
    testing_support::TempDir directory;
    for (const std::string& path : {directory.file("missing"), directory.path()}) {
        try {
            OpenFile::forReading(path);
            ADD_FAILURE() << path << " was opened";
        } catch (const CannotOpenFile& failure) {
            EXPECT_EQ(failure.path(), path);
        }
    }
    EXPECT_THROW(OpenFile::forWriting(directory.file("no/folder")), CannotOpenFile);
}

TEST(OpenFile, TheSameFileIsRecognisedUnderAnotherName) {
    testing_support::TempDir directory;
    const std::string path = directory.file("instances");
    testing_support::writeFile(path, "1 0 0\n");
    const OpenFile file = OpenFile::forReading(path);
    EXPECT_TRUE(file.isSameRegularFileAs(directory.path() + "/./instances"));
    EXPECT_FALSE(file.isSameRegularFileAs(directory.file("other")));
    EXPECT_FALSE(OpenFile::forReading("/dev/null").isSameRegularFileAs("/dev/null"));
}

}  // namespace
}  // namespace knapsack
