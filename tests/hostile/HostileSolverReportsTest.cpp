// The built solver's report files under everything that could lose, mix or cut them: one file
// named twice, paths that cannot be opened next to reports of an earlier run, limits on the file
// size and the stack, and signals at random moments. Afterwards the files that must be untouched
// hold every byte they held, and the three reports hold the same instances as complete lines.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

extern char** environ;

namespace {

using testing_support::deepLine;
using testing_support::fileExists;
using testing_support::linesOf;
using testing_support::ProgramResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::withoutTime;
using testing_support::writeFile;

const std::string kSameInputAndOutput = "Stejny vstupni a vystupni soubor";
const std::string kSameOutputTwice = "Stejny vystupni soubor dvakrat";
const std::string kCannotOpen = "Nelze otevrit soubor ";
const std::string kWriteError = "Chyba pri zapisu souboru";
const std::string kEarlier = "an earlier run's line\n";

const char* const kSmallInstances =
    "1 4 10 5 10 4 40 6 30 3 50\n"
    "2 0 5\n"
    "3 3 6 2 3 3 4 4 5\n";

// `count` instances of `itemsEach` random items each, weights and costs up to 100.
std::string instanceFile(int count, int itemsEach, int capacity) {
    std::mt19937 random(2026);
    std::ostringstream text;
    for (int id = 1; id <= count; ++id) {
        text << id << ' ' << itemsEach << ' ' << capacity;
        for (int item = 0; item < itemsEach; ++item) {
            text << ' ' << 1 + random() % 100 << ' ' << 1 + random() % 100;
        }
        text << '\n';
    }
    return text.str();
}

// The lines of the three reports; the statistics lines without their time.
struct Reports {
    std::vector<std::string> solution;
    std::vector<std::string> cost;
    std::vector<std::string> statistics;
};

class HostileSolverReports : public testing::Test {
  protected:
    // Runs the solver from a shell command line; "$@" holds the arguments.
    static ProgramResult solveInShell(const std::string& command,
                                      const std::vector<std::string>& arguments) {
        std::vector<std::string> shellArguments{"-c", command, SOLVER_PROGRAM};
        shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
        return runProgram("/bin/sh", shellArguments);
    }

    ProgramResult solve(const std::string& method = "1") {
        return runProgram(SOLVER_PROGRAM, {instances, solution, cost, statistics, method});
    }

    static void expectEnding(const ProgramResult& result, const std::string& failure) {
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(result.standardOutput, failure.empty() ? "" : "Exception : " + failure + " \n");
        EXPECT_EQ(result.exitStatus, failure.empty() ? 0 : 1);
    }

    // Each report holds complete lines only, all three the same instances, and those are the
    // first instances of a complete run's reports.
    void expectReportsAgree(const Reports& complete) const {
        const auto linesOfReport = [](const std::string& path) {
            const std::string text = readFile(path);
            EXPECT_TRUE(text.empty() || text.back() == '\n') << path << " ends inside a line";
            return linesOf(text);
        };
        const std::vector<std::string> solutions = linesOfReport(solution);
        const std::vector<std::string> costs = linesOfReport(cost);
        std::vector<std::string> statisticsLines;
        for (const std::string& line : linesOfReport(statistics)) {
            statisticsLines.push_back(withoutTime(line));
        }
        ASSERT_EQ(costs.size(), solutions.size());
        ASSERT_EQ(statisticsLines.size(), solutions.size());
        ASSERT_LE(solutions.size(), complete.solution.size());
        const auto first = [&solutions](const std::vector<std::string>& lines) {
            return std::vector<std::string>(lines.begin(),
                                            lines.begin() + static_cast<long>(solutions.size()));
        };
        EXPECT_EQ(solutions, first(complete.solution));
        EXPECT_EQ(costs, first(complete.cost));
        EXPECT_EQ(statisticsLines, first(complete.statistics));
    }

    // The reports of a complete run over the instance file.
    Reports completeReports(const std::string& method) {
        expectEnding(solve(method), "");
        Reports reports{linesOf(readFile(solution)), linesOf(readFile(cost)), {}};
        for (const std::string& line : linesOf(readFile(statistics))) {
            reports.statistics.push_back(withoutTime(line));
        }
        return reports;
    }

    testing_support::TempDir directory;
    const std::string instances = directory.file("instances.txt");
    const std::string solution = directory.file("solution.txt");
    const std::string cost = directory.file("cost.txt");
    const std::string statistics = directory.file("statistics.txt");
};

// One row: files set up in the folder, a shell command line, and how it must end. Every file the
// row sets up must hold the same bytes afterwards, and the files named as absent must not exist.
struct FileCase {
    std::string name;
    std::map<std::string, std::string> files;  // name in the folder -> contents
    std::vector<std::string> links;            // "link=target": a symbolic link in the folder
    std::vector<std::string> hardLinks;        // "link=target": a hard link in the folder
    std::vector<std::string> fifos;            // FIFOs made in the folder
    std::string command;
    std::vector<std::string> arguments;
    std::string failure;
    std::vector<std::string> absent;
};

class NoFileTwice : public HostileSolverReports {
  protected:
    void runTable(const std::vector<FileCase>& cases) {
        for (const FileCase& row : cases) {
            SCOPED_TRACE(row.name);
            testing_support::TempDir folder;
            const auto at = [&folder](const std::string& name) { return folder.file(name); };
            for (const auto& [name, contents] : row.files) {
                writeFile(at(name), contents);
            }
            for (const std::string& link : row.links) {
                const size_t equals = link.find('=');
                ASSERT_EQ(
                    symlink(link.substr(equals + 1).c_str(), at(link.substr(0, equals)).c_str()),
                    0);
            }
            for (const std::string& link : row.hardLinks) {
                const size_t equals = link.find('=');
                ASSERT_EQ(
                    ::link(at(link.substr(equals + 1)).c_str(), at(link.substr(0, equals)).c_str()),
                    0);
            }
            for (const std::string& fifo : row.fifos) {
                ASSERT_EQ(mkfifo(at(fifo).c_str(), 0600), 0);
            }
            expectEnding(solveInShell("cd '" + folder.path() + "' && { " + row.command + "; }",
                                      row.arguments),
                         row.failure);
            for (const auto& [name, contents] : row.files) {
                EXPECT_EQ(readFile(at(name)), contents) << name;
            }
            for (const std::string& name : row.absent) {
                EXPECT_FALSE(fileExists(at(name))) << name;
            }
        }
    }
};

// Every run ends within 10 seconds, also a run that waits for a FIFO's reader for ever.
const std::string kRun = "exec timeout 10 \"$0\" \"$@\"";

TEST_F(NoFileTwice, TwoReportsThatAreOneFileAreRefusedBeforeAnyIsTouched) {
    const std::map<std::string, std::string> instancesOnly{{"in.txt", kSmallInstances}};
    const std::map<std::string, std::string> earlierReports{
        {"in.txt", kSmallInstances}, {"r.txt", kEarlier}, {"t.txt", kEarlier}};
    runTable({
        {"the same new path twice",
         instancesOnly,
         {},
         {},
         {},
         kRun,
         {"in.txt", "r.txt", "r.txt", "t.txt", "1"},
         kSameOutputTwice,
         {"r.txt", "t.txt"}},
        {"an existing report twice",
         earlierReports,
         {},
         {},
         {},
         kRun,
         {"in.txt", "r.txt", "t.txt", "r.txt", "1"},
         kSameOutputTwice,
         {}},
        {"a new file and ./ the same",
         instancesOnly,
         {},
         {},
         {},
         kRun,
         {"in.txt", "s.txt", "r.txt", "./r.txt", "1"},
         kSameOutputTwice,
         {"s.txt", "r.txt"}},
        {"a report and a symbolic link to it",
         earlierReports,
         {"link.txt=r.txt"},
         {},
         {},
         kRun,
         {"in.txt", "link.txt", "s.txt", "r.txt", "1"},
         kSameOutputTwice,
         {"s.txt"}},
        {"a report and a hard link to it",
         earlierReports,
         {},
         {"hard.txt=t.txt"},
         {},
         kRun,
         {"in.txt", "s.txt", "t.txt", "hard.txt", "1"},
         kSameOutputTwice,
         {"s.txt"}},
        {"a symbolic link to a report that does not exist yet",
         instancesOnly,
         {"link.txt=new.txt"},
         {},
         {},
         kRun,
         {"in.txt", "new.txt", "c.txt", "link.txt", "1"},
         kSameOutputTwice,
         {"new.txt", "c.txt"}},
        {"one FIFO as two reports",
         instancesOnly,
         {},
         {},
         {"f"},
         kRun,
         {"in.txt", "f", "f", "t.txt", "1"},
         kSameOutputTwice,
         {"t.txt"}},
        {"the instance file twice and a report twice",
         earlierReports,
         {},
         {},
         {},
         kRun,
         {"in.txt", "r.txt", "r.txt", "in.txt", "1"},
         kSameInputAndOutput,
         {}},
    });
}

// A FIFO or pipe that is both read and written would feed the solver its own reports forever;
// `timeout` ends such a loop with status 124.
TEST_F(NoFileTwice, APipeReadAndWrittenIsRefused) {
    const std::string writeThenRun =
        "printf '1 1 5 1 1\\n' > f & timeout 10 \"$0\" \"$@\"; status=$?; wait; exit $status";
    runTable({
        {"a FIFO as the instance file and a report",
         {},
         {},
         {},
         {"f"},
         writeThenRun,
         {"f", "f", "c.txt", "t.txt", "1"},
         kSameInputAndOutput,
         {"c.txt", "t.txt"}},
        {"standard input twice, from a pipe",
         {},
         {},
         {},
         {},
         "printf '1 1 5 1 1\\n' | timeout 10 \"$0\" \"$@\"",
         {"/dev/stdin", "s.txt", "/dev/stdin", "t.txt", "1"},
         kSameInputAndOutput,
         {"s.txt", "t.txt"}},
        {"character devices may repeat",
         {{"in.txt", kSmallInstances}},
         {},
         {},
         {},
         kRun,
         {"in.txt", "/dev/null", "/dev/null", "/dev/null", "1"},
         "",
         {}},
    });
}

// A path that cannot be opened is found before any report is emptied: reports of an earlier run
// keep every byte, and a report that this run created is removed again.
// Closes what the test runner may have left open beyond standard input, output and error, so that
// a limit on descriptors leaves the solver a known number.
const std::string kOnlyStandardDescriptors = "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- && ";

TEST_F(NoFileTwice, APathThatCannotBeOpenedLeavesEveryReportAsItWas) {
    const std::map<std::string, std::string> earlier{
        {"in.txt", kSmallInstances}, {"s.txt", kEarlier}, {"c.txt", kEarlier}, {"t.txt", kEarlier}};
    std::map<std::string, std::string> solutionMissing = earlier;
    solutionMissing.erase("s.txt");
    std::map<std::string, std::string> folderAsCost = earlier;
    folderAsCost.erase("c.txt");
    runTable({
        {"a cost file in a missing folder",
         earlier,
         {},
         {},
         {},
         kRun,
         {"in.txt", "s.txt", "nodir/c.txt", "t.txt", "1"},
         kCannotOpen + "nodir/c.txt",
         {}},
        {"a folder as the statistics file",
         earlier,
         {},
         {},
         {},
         "mkdir folder && " + kRun,
         {"in.txt", "s.txt", "c.txt", "folder", "1"},
         kCannotOpen + "folder",
         {}},
        {"a new solution file, then a missing folder",
         solutionMissing,
         {},
         {},
         {},
         kRun,
         {"in.txt", "s.txt", "c.txt", "nodir/t.txt", "1"},
         kCannotOpen + "nodir/t.txt",
         {"s.txt"}},
        {"no descriptor left for the last report",
         solutionMissing,
         {},
         {},
         {},
         kOnlyStandardDescriptors + "ulimit -n 6 && " + kRun,
         {"in.txt", "c.txt", "t.txt", "s.txt", "1"},
         kCannotOpen + "s.txt",
         {"s.txt"}},
        {"the instance file missing",
         folderAsCost,
         {},
         {},
         {},
         kRun,
         {"none.txt", "s.txt", "c.txt", "t.txt", "1"},
         kCannotOpen + "none.txt",
         {"c.txt"}},
    });
}

// Standard output redirected onto a report file would mix the failure line into that report and
// leave the other two with instances that it lacks: the run is refused before any report is
// touched. The shell itself empties a report named by ">", not the solver.
TEST_F(HostileSolverReports, StandardOutputOntoAReportIsRefusedBeforeAnyIsTouched) {
    writeFile(instances, "1 1 5 1 1\n2 1 5 1 1\nnot an instance\n");
    const std::string refused = "Exception : " + kSameOutputTwice + " \n";
    const std::vector<std::string> reports{solution, cost, statistics};
    for (size_t redirected = 0; redirected < reports.size(); ++redirected) {
        for (const std::string redirection : {">>", ">"}) {
            SCOPED_TRACE("standard output " + redirection + " report " +
                         std::to_string(redirected + 1));
            for (const std::string& report : reports) {
                writeFile(report, kEarlier);
            }
            const ProgramResult result = solveInShell("exec \"$0\" \"$@\" " + redirection + " \"$" +
                                                          std::to_string(redirected + 2) + "\"",
                                                      {instances, solution, cost, statistics, "2"});
            EXPECT_EQ(result.exitStatus, 1);
            EXPECT_EQ(result.standardOutput, "");
            for (size_t report = 0; report < reports.size(); ++report) {
                const std::string kept = report != redirected  ? kEarlier
                                         : redirection == ">>" ? kEarlier + refused
                                                               : refused;
                EXPECT_EQ(readFile(reports[report]), kept) << reports[report];
            }
        }
    }
}

// A report that opens but cannot be emptied (a memory file sealed against shrinking, inherited by
// the solver) is a write failure found before any report is emptied.
TEST_F(NoFileTwice, AReportThatCannotBeEmptiedLeavesEveryReportAsItWas) {
    const int sealed = memfd_create("sealed-report", MFD_ALLOW_SEALING);
    ASSERT_GE(sealed, 0);
    ASSERT_EQ(write(sealed, kEarlier.data(), kEarlier.size()),
              static_cast<ssize_t>(kEarlier.size()));
    ASSERT_EQ(fcntl(sealed, F_ADD_SEALS, F_SEAL_SHRINK), 0);
    const std::string sealedPath = "/proc/self/fd/" + std::to_string(sealed);
    const std::map<std::string, std::string> earlier{
        {"in.txt", kSmallInstances}, {"s.txt", kEarlier}, {"c.txt", kEarlier}, {"t.txt", kEarlier}};
    runTable({
        {"the sealed file as the solution file",
         earlier,
         {},
         {},
         {},
         kRun,
         {"in.txt", sealedPath, "c.txt", "t.txt", "1"},
         kWriteError,
         {}},
        {"the sealed file as the cost file",
         earlier,
         {},
         {},
         {},
         kRun,
         {"in.txt", "s.txt", sealedPath, "t.txt", "1"},
         kWriteError,
         {}},
        {"the sealed file after a new file",
         {{"in.txt", kSmallInstances}, {"c.txt", kEarlier}},
         {},
         {},
         {},
         kRun,
         {"in.txt", "s.txt", "c.txt", sealedPath, "1"},
         kWriteError,
         {"s.txt"}},
    });
    EXPECT_EQ(readFile(sealedPath), kEarlier);
    close(sealed);
}

TEST_F(HostileSolverReports, AFileSizeLimitIsAWriteFailureWithAgreeingReports) {
    const struct {
        std::string name;
        std::string instances;
        int blocks;
    } cases[] = {
        {"short lines, one block", instanceFile(400, 3, 60), 1},
        {"short lines, eight blocks", instanceFile(2000, 3, 60), 8},
        {"lines longer than the limit", instanceFile(3, 2000, 100), 4},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        writeFile(instances, row.instances);
        const Reports complete = completeReports("2");
        const ProgramResult limited =
            solveInShell("ulimit -f " + std::to_string(row.blocks) + " && exec \"$0\" \"$@\"",
                         {instances, solution, cost, statistics, "2"});
        expectEnding(limited, kWriteError);
        expectReportsAgree(complete);
        EXPECT_LE(readFile(solution).size(), static_cast<size_t>(row.blocks) * 512);
    }
}

// The searches and the dynamic programming recurse once per item: a small stack limit must move
// them to a stack of their own, not crash.
TEST_F(HostileSolverReports, ASmallStackLimitIsNoCrash) {
    writeFile(instances, "1 2 4 3 4 2 3\n" + deepLine(2, 1000) + deepLine(3, 3000));
    for (const char* method : {"1", "3", "4"}) {
        SCOPED_TRACE(std::string("method ") + method);
        const Reports complete = completeReports(method);
        const ProgramResult limited = solveInShell("ulimit -s 192 && exec \"$0\" \"$@\"",
                                                   {instances, solution, cost, statistics, method});
        expectEnding(limited, "");
        EXPECT_EQ(linesOf(readFile(cost)), complete.cost);
    }
}

// The cost report is a pipe whose reader stops after one line. The solver ends quietly on
// SIGPIPE, as command-line programs do, and the two report files agree.
TEST_F(HostileSolverReports, AClosedPipeEndsQuietlyWithAgreeingReports) {
    writeFile(instances, instanceFile(20000, 4, 80));
    const ProgramResult result =
        solveInShell("{ \"$0\" \"$@\"; echo \"status $?\" >&2; } | head -n 1",
                     {instances, solution, "/dev/stdout", statistics, "2"});
    EXPECT_EQ(result.standardError, "status 141\n");  // 128 + SIGPIPE, and no failure line
    EXPECT_EQ(linesOf(result.standardOutput).size(), 1u);
    const std::string solutions = readFile(solution);
    EXPECT_TRUE(solutions.empty() || solutions.back() == '\n');
    EXPECT_EQ(linesOf(solutions).size(), linesOf(readFile(statistics)).size());
    EXPECT_LT(linesOf(solutions).size(), 20000u);
}

// Starts the solver without waiting for it; its output goes nowhere.
pid_t startSolver(const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int descriptor : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null", O_RDWR, 0);
    }
    std::vector<char*> argv{const_cast<char*>(SOLVER_PROGRAM)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failed = posix_spawn(&child, SOLVER_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

int waitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return status;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitized solver is about ten times slower; files a tenth as large keep each try about as
// short.
constexpr int kFileShrink = 10;
#else
constexpr int kFileShrink = 1;
#endif

// An instance file that never ends: a FIFO whose writing end stays open as long as this object
// lives, with the whole text already in the pipe. A solver reading it solves every instance and
// then waits for more, so a signal sent before this object goes always comes during the run.
class EndlessInstanceFile {
  public:
    EndlessInstanceFile(const std::string& path, const std::string& text) {
        std::remove(path.c_str());
        if (mkfifo(path.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make the FIFO " + path);
        }
        // Open for reading too, so that opening does not wait for a reader; the solver reads
        // every byte, since this end never reads.
        descriptor = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (descriptor < 0 || fcntl(descriptor, F_SETPIPE_SZ, static_cast<int>(text.size())) < 0 ||
            write(descriptor, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("the pipe cannot hold the " + std::to_string(text.size()) +
                                     " bytes of the instance file (/proc/sys/fs/pipe-max-size)");
        }
    }
    ~EndlessInstanceFile() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    EndlessInstanceFile(const EndlessInstanceFile&) = delete;
    EndlessInstanceFile& operator=(const EndlessInstanceFile&) = delete;

  private:
    int descriptor = -1;
};

// Waits until the report at `path` no longer holds `earlier` and has `lines` complete lines, or
// the process `child` has ended.
void waitForReportedLines(const std::string& path, const std::string& earlier, size_t lines,
                          pid_t child) {
    const auto running = [child] {
        siginfo_t ended{};
        return waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               ended.si_pid == 0;
    };
    while (running()) {
        const std::string text = fileExists(path) ? readFile(path) : earlier;
        if (text != earlier &&
            static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Signals sent at random moments of a run, over a file of many small instances and over one of
// long lines: at once, or once a random number of instances is reported. The instance file never
// ends, so every signal comes during the run, whatever the machine's speed. Each run ends by the
// signal, and leaves the reports of the run before it untouched or three agreeing reports.
TEST_F(HostileSolverReports, ASignalAtAnyMomentLeavesAgreeingReports) {
    constexpr int kTries = 60;
    const struct {
        std::string name;
        int instances;
        std::string text;
        std::string method;
    } cases[] = {
        {"many small instances", 10000 / kFileShrink, instanceFile(10000 / kFileShrink, 4, 80),
         "2"},
        // A small capacity keeps the greedy to a few passes over the long lines.
        {"long lines", 20 / kFileShrink, instanceFile(20 / kFileShrink, 5000, 100), "2"},
    };
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    const std::string feed = directory.file("feed");
    std::mt19937 random(11);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        writeFile(instances, row.text);
        const Reports complete = completeReports(row.method);
        std::uniform_int_distribution<size_t> moment(0, static_cast<size_t>(row.instances) - 1);
        for (int attempt = 0; attempt < kTries; ++attempt) {
            const int signal = signals[attempt % 3];
            const size_t reported = moment(random);
            SCOPED_TRACE("try " + std::to_string(attempt) + ", signal " + std::to_string(signal) +
                         " after " + std::to_string(reported) + " instances");
            for (const std::string& report : {solution, cost, statistics}) {
                writeFile(report, kEarlier);
            }
            const EndlessInstanceFile endless(feed, row.text);
            const pid_t child = startSolver({feed, solution, cost, statistics, row.method});
            ASSERT_GT(child, 0);
            if (reported > 0) {
                waitForReportedLines(cost, kEarlier, reported, child);
            }
            kill(child, signal);
            const int status = waitFor(child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            if (readFile(solution) == kEarlier) {
                // Ended before it emptied the reports: all three are as the run before left them.
                EXPECT_EQ(readFile(cost), kEarlier);
                EXPECT_EQ(readFile(statistics), kEarlier);
            } else {
                expectReportsAgree(complete);
                EXPECT_GE(linesOf(readFile(cost)).size(), reported);
            }
            if (HasFailure()) {
                return;
            }
        }
    }
}

// A signal during a solve that would take hours ends the run at once, keeping the instances
// reported before it. The run is given half a minute before it counts as not ended.
TEST_F(HostileSolverReports, ASignalDuringALongSolveEndsTheRunAtOnce) {
    std::string everyItemFits = "4 36 100000";
    for (int item = 0; item < 36; ++item) {
        everyItemFits += " 1 1";
    }
    writeFile(instances, kSmallInstances + everyItemFits + "\n5 1 5 1 1\n");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        for (const std::string& report : {solution, cost, statistics}) {
            std::remove(report.c_str());
        }
        const pid_t child = startSolver({instances, solution, cost, statistics, "1"});
        ASSERT_GT(child, 0);
        // The three small instances are reported before the long solve begins.
        while (!fileExists(cost) || linesOf(readFile(cost)).size() < 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(child, signal);
        int status = 0;
        pid_t ended = 0;
        for (int wait = 0; wait < 3000 && ended == 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended = waitpid(child, &status, WNOHANG);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitFor(child);
            FAIL() << "the run went on solving after the signal";
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(linesOf(readFile(cost)), (std::vector<std::string>{"1 90 13", "2 0 0", "3 8 7"}));
        EXPECT_EQ(linesOf(readFile(solution)).size(), 3u);
        EXPECT_EQ(linesOf(readFile(statistics)).size(), 3u);
    }
}

}  // namespace
