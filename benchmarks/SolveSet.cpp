// Solves one fixed set of benchmark instances with one method and prints the total steps and the
// process's peak resident memory. The methods run as the programs run them. Under callgrind
// (started with --collect-atstart=no) only the solves are counted: the runner's clock, read right
// before and right after each solve() call, switches collection on and off.
//
//   solve_set METHOD ITEMS [SET_SIZE]

#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "InstanceSets.h"
#include "running/MethodRunner.h"

namespace {

long peakResidentKibibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s METHOD[:PARAMETER] ITEMS [SET_SIZE]\n", argv[0]);
        return 2;
    }
    const auto method = static_cast<int32_t>(std::atoi(argv[1]));
    // The method's own parameter after a colon, such as the accuracy of method 7 (7:0.1).
    const char* colon = std::strchr(argv[1], ':');
    const std::optional<std::string_view> parameter =
        colon != nullptr ? std::optional<std::string_view>(colon + 1) : std::nullopt;
    const auto itemCount = static_cast<int32_t>(std::atoi(argv[2]));
    const auto setSize = static_cast<int32_t>(argc > 3 ? std::atoi(argv[3]) : 1);

    const std::vector<knapsack::Instance> instances =
        knapsack::benchmarks::instanceSet(itemCount, setSize);
    knapsack::MachineAccess machine = knapsack::MachineAccess::ofThisProcess();
    machine.clock = [] {
        CALLGRIND_TOGGLE_COLLECT;
        return std::chrono::nanoseconds(0);
    };
    std::vector<std::unique_ptr<knapsack::MethodRunner>> runners;
    for (size_t i = 0; i < instances.size(); ++i) {
        runners.push_back(knapsack::MethodRunner::forMethod(method, parameter, machine));
        if (!runners.back()) {
            std::fprintf(stderr, "no method %d\n", method);
            return 2;
        }
    }
    const long residentBefore = peakResidentKibibytes();
    int64_t steps = 0;
    for (size_t i = 0; i < instances.size(); ++i) {
        try {
            steps += runners[i]->solve(instances[i]).answer.steps;
        } catch (const std::bad_alloc& failure) {
            // The dynamic programming refuses a table that would not fit in the free memory.
            std::printf("method %d items %d failed: %s\n", method, itemCount, failure.what());
            return 1;
        }
    }
    std::printf(
        "method %d items %d solves %d steps %lld peak_rss_kib_before %ld peak_rss_kib %ld\n",
        method, itemCount, setSize, static_cast<long long>(steps), residentBefore,
        peakResidentKibibytes());
    return 0;
}
