/*
 * Tests LineReader::next, which returns each line of a FILE stream with its line end kept. A last
 * line without a line end is still returned, and an empty file gives no line. Lines of any length
 * and lines holding NUL bytes come back whole. A failing read throws ReadError instead of ending
 * the lines.
 */
#include "platform/LineReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/PlatformErrors.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace knapsack {
namespace {

using namespace std::string_literals;

// The lines that a LineReader gives for a file of these contents.
std::vector<std::string> linesReadBy(const std::string& contents) {
    testing_support::TempDir directory;
    const std::string path = directory.file("lines");
    testing_support::writeFile(path, contents);
    std::FILE* stream = std::fopen(path.c_str(), "r");
    std::vector<std::string> lines;
    {
        LineReader reader(stream);
        while (const std::optional<std::string_view> line = reader.next()) {
            // Each view is copied into a string before the next call.
            lines.emplace_back(*line);
        }
    }
    std::fclose(stream);
    return lines;
}

TEST(LineReader, GivesEveryLineWithItsLineEnd) {
    EXPECT_EQ(linesReadBy("a b\n\nc\r\n"), (std::vector<std::string>{"a b\n", "\n", "c\r\n"}));
}

TEST(LineReader, ALastLineWithoutLineEndIsStillALine) {
    EXPECT_EQ(linesReadBy("1 2\n3 4"), (std::vector<std::string>{"1 2\n", "3 4"}));
    EXPECT_EQ(linesReadBy(""), std::vector<std::string>{});
}

TEST(LineReader, ReadsLinesOfAnyLengthWhole) {
    // 1023 characters plus the line end make 1024 bytes; the 300,000-character line is far longer.
    const std::string exact(1023, 'x');
    const std::string longLine(300000, 'y');
    EXPECT_EQ(linesReadBy(exact + "\n" + longLine + "\nz\n"),
              (std::vector<std::string>{exact + "\n", longLine + "\n", "z\n"}));
}

TEST(LineReader, KeepsNulBytesInsideTheLine) {
    EXPECT_EQ(linesReadBy("1\0002\n3\n"s), (std::vector<std::string>{"1\0002\n"s, "3\n"}));
}

TEST(LineReader, AReadErrorIsAnErrorNotTheEnd) {
    // Reading a process's own memory from address 0 fails with an I/O error.
    std::FILE* stream = std::fopen("/proc/self/mem", "r");
    ASSERT_NE(stream, nullptr);
    LineReader reader(stream);
    // The failure must throw, not look like the end of the file.
    EXPECT_THROW(reader.next(), ReadError);
    std::fclose(stream);
}

}  // namespace
}  // namespace knapsack
