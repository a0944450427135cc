// The generator's output when the file cannot take it all or the memory runs out: the output file
// holds complete lines only, the first lines of an undisturbed run, and every failure is one
// message line with exit status 1 (no abort, whatever allocation is refused).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "generator/GeneratorRun.h"
#include "platform/CompleteLineFileBuffer.h"
#include "support/AllocationWatch.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace faults {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// The part of text up to and including its last line end within its first `bytes` bytes.
std::string completeLinesWithin(const std::string& text, std::size_t bytes) {
    const std::size_t end = text.rfind('\n', bytes == 0 ? std::string::npos : bytes - 1);
    return bytes == 0 || end == std::string::npos ? "" : text.substr(0, end + 1);
}

// Writes text through a buffer of the given capacity to the file, opened for appending or
// emptied; returns whether the stream took all of it.
bool writeThroughBuffer(const std::string& path, bool append, std::size_t capacity,
                        const std::string& text) {
    const int descriptor = open(path.c_str(), O_WRONLY | (append ? O_APPEND : O_TRUNC));
    bool complete = false;
    {
        knapsack::CompleteLineFileBuffer buffer(descriptor, capacity);
        std::ostream out(&buffer);
        complete = static_cast<bool>(out << text << std::flush);
    }
    close(descriptor);
    return complete;
}

// Pieces flushed one by one, then the buffer destroyed: a line left unfinished at the end is cut,
// one finished by a later piece is kept.
TEST(CompleteLineFileBuffer, OnlyTheUnfinishedLineAtTheEndIsCut) {
    const struct {
        std::vector<std::string> pieces;
        std::string kept;
    } cases[] = {
        {{"x\n", "y"}, "x\n"},
        {{"x", "\n"}, "x\n"},
        {{"x", "y\nz"}, "xy\n"},
        {{"x"}, ""},
    };
    TempDir directory;
    const std::string path = directory.file("out.txt");
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.pieces));
        writeFile(path, "");
        const int descriptor = open(path.c_str(), O_WRONLY);
        {
            knapsack::CompleteLineFileBuffer buffer(descriptor, 64);
            std::ostream out(&buffer);
            for (const std::string& piece : row.pieces) {
                out << piece << std::flush;
            }
        }
        close(descriptor);
        EXPECT_EQ(readFile(path), row.kept);
    }
}

// A file updated in place goes on beyond what the buffer wrote: that content is not the buffer's
// to cut, also when the buffer ends inside a line.
TEST(CompleteLineFileBuffer, AFileUpdatedInPlaceKeepsWhatFollowsTheWrite) {
    TempDir directory;
    const std::string path = directory.file("out.txt");
    writeFile(path, "0123456789\nthe rest\n");
    const int descriptor = open(path.c_str(), O_WRONLY);
    {
        knapsack::CompleteLineFileBuffer buffer(descriptor, 64);
        std::ostream out(&buffer);
        out << "ab\ncd" << std::flush;
    }
    close(descriptor);
    EXPECT_EQ(readFile(path), "ab\ncd56789\nthe rest\n");
}

// A file-size limit at every byte, for buffers smaller than a line, between, and larger than all.
TEST(CompleteLineFileBuffer, AWriteStoppedAtAnyByteLeavesOnlyCompleteLines) {
    const std::string text = "1 2 3\na line longer than the smaller buffers are\n\nx\n";
    for (const bool append : {false, true}) {
        const std::string before = append ? "kept\nas it was\n" : "";
        for (const std::size_t capacity : {1, 7, 4096}) {
            for (std::size_t limit = 0; limit <= before.size() + text.size(); ++limit) {
                SCOPED_TRACE("append " + std::to_string(append) + ", capacity " +
                             std::to_string(capacity) + ", limit " + std::to_string(limit));
                TempDir folder;
                const std::string path = folder.file("out.txt");
                writeFile(path, before);
                limitFileSize(limit);
                const bool complete = writeThroughBuffer(path, append, capacity, text);
                liftFileSizeLimit();

                const std::size_t room = limit > before.size() ? limit - before.size() : 0;
                EXPECT_EQ(complete, room >= text.size());
                EXPECT_EQ(readFile(path), before + completeLinesWithin(text, room));
            }
        }
    }
}

// Standard error without allocating: the allocation countdown must only see the generator's own.
class FixedTextBuffer : public std::streambuf {
  public:
    FixedTextBuffer() { setp(storage.data(), storage.data() + storage.size()); }
    std::string text() const { return {pbase(), pptr()}; }

  private:
    std::array<char, 1 << 16> storage{};
};

struct GeneratorRun {
    int exitStatus = -1;
    std::string output;
    std::string messages;
    std::int64_t leakedBlocks = 0;
};

GeneratorRun runInto(const std::string& path, const std::vector<const char*>& argv,
                     std::uint64_t successes, allocation_watch::Failing mode) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    FixedTextBuffer messages;
    std::ostream err(&messages);
    const std::function<std::uint32_t()> clock = [] { return 1U; };
    GeneratorRun run;
    const std::int64_t blocksBefore = allocation_watch::liveBlocks();
    {
        allocation_watch::Armed armed(successes, mode);
        run.exitStatus = generator::runGeneratorInto(descriptor, static_cast<int>(argv.size()),
                                                     argv.data(), err, clock);
    }
    run.leakedBlocks = allocation_watch::liveBlocks() - blocksBefore;
    close(descriptor);
    run.output = readFile(path);
    run.messages = messages.text();
    return run;
}

constexpr std::uint64_t kNeverFails = UINT64_MAX / 2;

TEST(GeneratorAllocationFailure, EveryRefusedAllocationIsOutOfMemoryWithCompleteLines) {
    // Enough instances of many items that the output passes through the buffer several times.
    const std::vector<const char*> argv{"generator", "-I",  "1",  "-n", "2000", "-N",    "30",
                                        "-m",        "0.5", "-k", "0",  "-W",   "30000", "-C",
                                        "1000",      "-d",  "0",  "-s", "7",    "-t",    "1"};
    TempDir folder;
    const std::string path = folder.file("out.txt");
    const GeneratorRun reference =
        runInto(path, argv, kNeverFails, allocation_watch::Failing::kOnlyOne);
    ASSERT_EQ(reference.exitStatus, 0);

    for (const auto mode :
         {allocation_watch::Failing::kEveryOneAfter, allocation_watch::Failing::kOnlyOne}) {
        bool finished = false;
        for (std::uint64_t successes = 0; !finished && successes < 10000; ++successes) {
            SCOPED_TRACE("allocation " + std::to_string(successes) + " refused");
            const GeneratorRun run = runInto(path, argv, successes, mode);
            EXPECT_EQ(run.leakedBlocks, 0);
            finished = !allocation_watch::fired();
            if (finished) {
                EXPECT_EQ(run.exitStatus, 0);
                EXPECT_EQ(run.output, reference.output);
                continue;
            }
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_TRUE(run.messages.ends_with("out of memory\n")) << run.messages;
            EXPECT_EQ(run.messages.find("write error"), std::string::npos);
            EXPECT_TRUE(reference.output.starts_with(run.output));
            EXPECT_TRUE(run.output.empty() || run.output.back() == '\n') << "a partial line";
        }
        EXPECT_TRUE(finished) << "the run never got through";
    }
}

}  // namespace
}  // namespace faults
