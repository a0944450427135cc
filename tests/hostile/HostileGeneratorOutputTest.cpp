// The built generator writing where its output cannot all go: past a file-size limit and into a
// pipe that closes. Whatever happens, the output file holds complete instance lines only, the
// same lines an unhindered run with the same seed writes first, and what was in the file before
// an appending run stays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

namespace {

using testing_support::linesOf;
using testing_support::ProgramResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

std::vector<std::string> generatorArguments(const std::string& itemCount,
                                            const std::string& instanceCount) {
    return {"-I", "1",  "-n",    itemCount, "-N",  instanceCount, "-m", "0.5", "-k",
            "0",  "-W", "30000", "-C",      "900", "-d",          "0",  "-s",  "2026"};
}

// Runs the generator from the shell with its output going to `output` (appended to, or
// replacing it) under a file-size limit of `blocks` 512-byte blocks. Standard error goes through
// a pipe, which the limit does not touch; the shell's own output is the generator's last message
// line and its exit status.
ProgramResult runLimited(const std::vector<std::string>& arguments, const std::string& output,
                         int blocks, bool append) {
    const std::string redirection = append ? ">>" : ">";
    std::vector<std::string> shellArguments{"-c",
                                            "ulimit -f " + std::to_string(blocks) +
                                                " && { \"$0\" \"$@\" 2>&1 " + redirection + "'" +
                                                output + "'; echo \"status $?\"; } | tail -n 2",
                                            GENERATOR_PROGRAM};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    return runProgram("/bin/sh", shellArguments);
}

bool startsWith(const std::vector<std::string>& lines, const std::vector<std::string>& prefix) {
    return prefix.size() <= lines.size() && std::equal(prefix.begin(), prefix.end(), lines.begin());
}

TEST(HostileGeneratorOutput, AFileSizeLimitIsAWriteErrorWithCompleteLinesOnly) {
    const std::string kEarlier = "earlier content\nkept as it was\n";
    const struct {
        std::string name;
        std::string itemCount;
        std::string instanceCount;
        int blocks;
        bool append;
        std::string ending;  // the last message line and the exit status
    } cases[] = {
        {"short lines, a limit of one block", "3", "400", 1, false, "write error\nstatus 1\n"},
        {"short lines, a limit of twenty blocks", "3", "2000", 20, false,
         "write error\nstatus 1\n"},
        {"lines of many items, several lines fit", "300", "40", 16, false,
         "write error\nstatus 1\n"},
        {"lines longer than the limit: no line fits", "3000", "3", 16, false,
         "write error\nstatus 1\n"},
        {"appending to a file that keeps its content", "40", "300", 24, true,
         "write error\nstatus 1\n"},
        {"a limit above the output", "20", "30", 2000, false, "status 0\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir folder;
        const std::string output = folder.file("instances.txt");
        const std::vector<std::string> arguments =
            generatorArguments(row.itemCount, row.instanceCount);
        const std::string before = row.append ? kEarlier : "";
        writeFile(output, before);

        const ProgramResult unlimited = runProgram(GENERATOR_PROGRAM, arguments);
        ASSERT_EQ(unlimited.exitStatus, 0);
        const ProgramResult limited = runLimited(arguments, output, row.blocks, row.append);
        const std::string written = readFile(output);
        EXPECT_TRUE(limited.standardOutput.ends_with(row.ending)) << limited.standardOutput;

        ASSERT_TRUE(written.starts_with(before));
        const std::string generated = written.substr(before.size());
        EXPECT_LE(written.size(), static_cast<std::size_t>(row.blocks) * 512);
        EXPECT_TRUE(generated.empty() || generated.back() == '\n') << "a partial last line";
        EXPECT_TRUE(startsWith(linesOf(unlimited.standardOutput), linesOf(generated)));
        if (row.ending == "status 0\n") {
            EXPECT_EQ(generated, unlimited.standardOutput);
        }
    }
}

TEST(HostileGeneratorOutput, AClosedPipeEndsTheRunQuietlyOnSigpipe) {
    const std::vector<std::string> arguments = generatorArguments("20", "200000");
    const ProgramResult first = runProgram(GENERATOR_PROGRAM, generatorArguments("20", "1"));
    std::vector<std::string> shellArguments{
        "-c", "{ \"$0\" \"$@\" 2>/dev/null; echo \"status $?\" >&2; } | head -n 1",
        GENERATOR_PROGRAM};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    const ProgramResult result = runProgram("/bin/sh", shellArguments);
    EXPECT_EQ(result.standardOutput, first.standardOutput);
    EXPECT_EQ(result.standardError, "status 141\n");  // 128 + SIGPIPE, and no message
}

}  // namespace
