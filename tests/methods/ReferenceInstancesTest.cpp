// Published instances with known optima (tests/data/reference): the exact methods must reach the
// optimum exactly and the greedy ones never exceed it.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "WorkedExamples.h"
#include "methods/ApproximationSchemeSolver.h"
#include "methods/MeetInTheMiddleSolver.h"
#include "methods/MemoryBudget.h"
#include "model/Instance.h"

namespace knapsack {
namespace {

// Every reference file is named by appending to this path, which ends in a slash.
const std::string kReferenceData = std::string(KNAPSACK_TEST_DATA) + "/reference/";

// One published instance: the id parsed from its line, the line as read from instances.txt, and
// the optimum that optima.tsv gives for that id.
struct ReferenceInstance {
    int32_t id = 0;
    std::string line;
    int32_t optimum = 0;
};

// The optimum column of optima.tsv, by instance id.
std::map<int32_t, int32_t> readOptima() {
    // If the file cannot be opened, the first getline fails, the loop never runs and the map comes
    // back empty.
    std::ifstream table(kReferenceData + "optima.tsv");
    std::string row;
    std::getline(table, row);  // the header
    std::map<int32_t, int32_t> optima;
    while (std::getline(table, row)) {
        std::istringstream fields(row);
        std::string id, name, itemCount, capacity, statedOptimum, verifiedOptimum;
        std::getline(fields, id, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, itemCount, '\t');
        std::getline(fields, capacity, '\t');
        std::getline(fields, statedOptimum, '\t');
        std::getline(fields, verifiedOptimum, '\t');
        // Only the id and the sixth field, the verified optimum, are kept; the stated optimum is
        // read past and ignored, and a repeated id keeps the last row's value.
        optima[std::stoi(id)] = std::stoi(verifiedOptimum);
    }
    return optima;
}

std::vector<ReferenceInstance> readReferenceInstances() {
    const std::map<int32_t, int32_t> optima = readOptima();
    std::ifstream file(kReferenceData + "instances.txt");
    std::vector<ReferenceInstance> instances;
    for (std::string line; std::getline(file, line);) {
        // The id comes from the line itself, so the two files may list instances in any order;
        // at() throws for an id with no row in optima.tsv, which stops the suite from being built.
        const int32_t id = Instance(line).id();
        instances.push_back({id, line, optima.at(id)});
    }
    return instances;
}

// Exhaustive search cannot finish 50 items or more in any useful time.
constexpr int32_t kExhaustiveItemLimit = 50;
// Meet in the middle takes 1.5 GiB for 50 items: those run only when asked for (below).
constexpr int32_t kMeetInTheMiddleItemLimit = 50;
// Branch and bound takes about a billion steps on instance 13 and far more on instance 14.
bool takesBranchAndBoundTooLong(int32_t id) {
    return id == 13 || id == 14;
}

class ReferenceInstances : public testing::TestWithParam<ReferenceInstance> {};

// Each call solves with a new object of the method and checks that its selection fits before
// handing back the cost to compare.
int64_t costBy(int32_t method, const Instance& instance) {
    const Answer answer = testing_methods::solveWith(method, instance);
    EXPECT_LE(answer.best.weight(), instance.capacity()) << "method " << method;
    return answer.best.cost();
}

TEST_P(ReferenceInstances, ExactMethodsReachTheKnownOptimum) {
    const Instance instance(GetParam().line);
    // The limit is strict: an instance of exactly 50 items skips the exhaustive search.
    if (instance.itemCount() < kExhaustiveItemLimit) {
        EXPECT_EQ(costBy(1, instance), GetParam().optimum);
    }
    if (!takesBranchAndBoundTooLong(GetParam().id)) {
        EXPECT_EQ(costBy(3, instance), GetParam().optimum);
    }
    EXPECT_EQ(costBy(4, instance), GetParam().optimum);
    EXPECT_EQ(costBy(6, instance), GetParam().optimum);
    if (instance.itemCount() < kMeetInTheMiddleItemLimit) {
        EXPECT_EQ(costBy(8, instance), GetParam().optimum);
    }
    EXPECT_EQ(costBy(9, instance), GetParam().optimum);
}

TEST_P(ReferenceInstances, TheApproximationSchemeKeepsItsGuarantee) {
    const Instance instance(GetParam().line);
    // For each epsilon the cost must reach (1 - epsilon) times the optimum, e.g. an optimum of
    // 1000 with epsilon 0.1 needs at least 900; each run gets a budget of its own of 2^30.
    for (const double epsilon : {0.5, 0.1, 0.01}) {
        MemoryBudget budget(uint64_t{1} << 30);
        const Answer answer = ApproximationSchemeSolver(epsilon, budget).solve(instance);
        EXPECT_LE(answer.best.weight(), instance.capacity()) << epsilon;
        EXPECT_GE(static_cast<double>(answer.best.cost()), (1 - epsilon) * GetParam().optimum)
            << epsilon;
    }
}

TEST_P(ReferenceInstances, GreedyMethodsNeverExceedIt) {
    const Instance instance(GetParam().line);
    const int64_t greedy = costBy(2, instance);
    const int64_t improved = costBy(5, instance);
    EXPECT_LE(greedy, GetParam().optimum);
    EXPECT_LE(improved, GetParam().optimum);
    // On these instances the improved greedy must do at least as well as the ratio greedy.
    EXPECT_GE(improved, greedy);
}

// Each case is named Id followed by its instance id, so the ids in instances.txt must differ from
// one another.
INSTANTIATE_TEST_SUITE_P(Published, ReferenceInstances, testing::ValuesIn(readReferenceInstances()),
                         [](const auto& testInfo) {
                             return "Id" + std::to_string(testInfo.param.id);
                         });

TEST(ReferenceInstanceFiles, HoldEveryPublishedInstance) {
    // A fixed count catches a file that lost or gained instances, which the per-instance tests
    // alone would not notice.
    EXPECT_EQ(readReferenceInstances().size(), 29u);
}

// The instances left out above, which take minutes or most of the machine's memory: they run
// only when asked for (see docs/testing.md).

ReferenceInstance referenceInstance(int32_t id) {
    // Both files are read again on every call and searched in order; an id that is not there
    // throws instead of yielding an empty instance.
    for (const ReferenceInstance& reference : readReferenceInstances()) {
        if (reference.id == id) {
            return reference;
        }
    }
    throw std::runtime_error("no reference instance " + std::to_string(id));
}

// The DISABLED_ prefix makes Google Test skip this unless disabled tests are asked for.
TEST(LongReferenceInstances, DISABLED_BranchAndBoundReachesTheOptimumOfInstance13) {
    const ReferenceInstance reference = referenceInstance(13);
    EXPECT_EQ(costBy(3, Instance(reference.line)), reference.optimum);
}

TEST(LongReferenceInstances, DISABLED_MeetInTheMiddleReachesTheOptimaOf50Items) {
    for (const int32_t id : {13, 14}) {
        const ReferenceInstance reference = referenceInstance(id);
        const Instance instance(reference.line);
        // The budget is 4 GiB, above the 1.5 GiB that 50 items take, so it does not refuse the
        // solve.
        MemoryBudget budget(uint64_t{4} << 30);
        const Answer answer = MeetInTheMiddleSolver(budget).solve(instance);
        EXPECT_EQ(answer.best.cost(), reference.optimum) << id;
    }
}

}  // namespace
}  // namespace knapsack
