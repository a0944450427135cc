// The timing program's METHOD argument, read as the method table's joined key ("7:0.1"), and its
// usage text, run as a user runs the program. The instance file is empty: a key that is taken
// times nothing and ends the run at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using testing_support::ProgramResult;
using testing_support::runProgram;

class TimingMethodArgument : public testing::Test {
  protected:
    void SetUp() override { testing_support::writeFile(instances, ""); }

    ProgramResult runWithMethod(const std::string& method) {
        return runProgram(TIMING_PROGRAM, {instances, method, "3"});
    }

    testing_support::TempDir directory;
    const std::string instances = directory.file("instances.txt");
};

TEST_F(TimingMethodArgument, TakesTheNumberOfAMethodAndTheParameterOfOneThatTakesIt) {
    for (const char* method : {"1", "9", "01", "7:0.5", "7:1e-3", "7:0.999"}) {
        const ProgramResult result = runWithMethod(method);
        EXPECT_EQ(result.exitStatus, 0) << method << ": " << result.standardError;
        EXPECT_EQ(result.standardOutput, "") << method;
    }
}

TEST_F(TimingMethodArgument, RefusesEveryOtherKeyNamingWhatItMayBe) {
    const std::string noNumber = "is not a method number (1, 2, 3, 4, 5, 6, 7, 8, 9)";
    const std::string noAccuracy =
        "is not method 7 with its accuracy between 0 and 1, such as 7:0.1";
    const struct {
        const char* method;
        std::string what;
    } cases[] = {
        {"+1", noNumber},
        {" 1", noNumber},
        {"1 ", noNumber},
        {":1", noNumber},
        {"", noNumber},
        {"-7", noNumber},
        {"2147483648", noNumber},
        {"0:0.5", noNumber},
        {"7:", noAccuracy},
        {"7:0", noAccuracy},
        {"7:nan", noAccuracy},
        {"7:+0.5", noAccuracy},
        {"7:0.5 ", noAccuracy},
        {"7:0.1:2", noAccuracy},
        {"4:", "is not a method number alone: method 4 takes no parameter"},
        {"9:0.5", "is not a method number alone: method 9 takes no parameter"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = runWithMethod(c.method);
        EXPECT_EQ(result.exitStatus, 2) << c.method;
        EXPECT_EQ(result.standardOutput, "");
        const std::string line = "timing: METHOD '" + std::string(c.method) + "' " + c.what + "\n";
        EXPECT_EQ(result.standardError.substr(0, line.size()), line);
    }
}

// The whole usage, byte for byte as recorded: the METHOD line and the list of the methods come
// from the method table.
TEST(TimingUsage, IsTheRecordedText) {
    const ProgramResult help = runProgram(TIMING_PROGRAM, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.standardOutput,
              testing_support::readFile(KNAPSACK_TEST_DATA "/usage/timing-help.txt"));
    const ProgramResult refused = runProgram(TIMING_PROGRAM, {});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.standardError,
              "timing: expected 3 or 4 arguments, got 0\n" + help.standardOutput);
}

}  // namespace
