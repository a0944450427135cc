// Solves one fixed set of benchmark instances with one method and prints the total steps and the
// process's peak resident memory. Under callgrind (started with --collect-atstart=no) only the
// solves are counted: collection is switched on around each solve() call and off after it.
//
//   solve_set METHOD[:EPSILON] ITEMS [SET_SIZE]

#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "InstanceSets.h"
#include "methods/Method.h"
#include "solver/SolverRun.h"

namespace {

long peakResidentKibibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s METHOD[:EPSILON] ITEMS [SET_SIZE]\n", argv[0]);
        return 2;
    }
    const auto method = static_cast<int32_t>(std::atoi(argv[1]));
    const char* colon = std::strchr(argv[1], ':');
    const knapsack::MethodParameters parameters{colon != nullptr ? std::atof(colon + 1) : 0.0};
    const auto itemCount = static_cast<int32_t>(std::atoi(argv[2]));
    const auto setSize = static_cast<int32_t>(argc > 3 ? std::atoi(argv[3]) : 1);

    const std::vector<knapsack::Instance> instances =
        knapsack::benchmarks::instanceSet(itemCount, setSize);
    std::vector<std::unique_ptr<knapsack::Method>> methods;
    for (size_t i = 0; i < instances.size(); ++i) {
        methods.push_back(knapsack::createMethodOfThisMachine(method, parameters));
        if (!methods.back()) {
            std::fprintf(stderr, "no method %d\n", method);
            return 2;
        }
    }
    const long residentBefore = peakResidentKibibytes();
    int64_t steps = 0;
    for (size_t i = 0; i < instances.size(); ++i) {
        knapsack::Answer answer;
        CALLGRIND_TOGGLE_COLLECT;
        try {
            answer = methods[i]->solve(instances[i]);
        } catch (const std::bad_alloc& failure) {
            // The dynamic programming refuses a table that would not fit in the free memory.
            std::printf("method %d items %d failed: %s\n", method, itemCount, failure.what());
            return 1;
        }
        CALLGRIND_TOGGLE_COLLECT;
        steps += answer.steps;
    }
    std::printf(
        "method %d items %d solves %d steps %lld peak_rss_kib_before %ld peak_rss_kib %ld\n",
        method, itemCount, setSize, static_cast<long long>(steps), residentBefore,
        peakResidentKibibytes());
    return 0;
}
