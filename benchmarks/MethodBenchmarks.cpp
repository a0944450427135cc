// Time per step of every method on fixed sets of random instances, run as the programs run them.
// Only solve() is timed, in the thread's processor time: the runner reads that clock right around
// the solve; the runners are made outside it. One more solve of the
// set's first instance, outside the timing, counts what that solve allocates.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "InstanceSets.h"
#include "platform/Clocks.h"
#include "running/MethodRunner.h"
#include "support/AllocationWatch.h"

namespace knapsack::benchmarks {
namespace {

// What one benchmark solves: every instance of the set, rounds times over, per repetition.
struct Workload {
    int32_t method;
    int32_t itemCount;
    int32_t setSize;
    int32_t rounds;
};

// This machine, with the thread's processor time for the clock: on a machine shared with other
// work it leaves out the time that the thread spends waiting for a processor, which a wall clock
// would count.
MachineAccess machineOnProcessorTime() {
    MachineAccess machine = MachineAccess::ofThisProcess();
    machine.clock = clockOf<ThreadProcessorClock>();
    return machine;
}

void reportAllocations(benchmark::State& state, const Workload& workload,
                       const Instance& instance) {
    const std::unique_ptr<MethodRunner> runner = MethodRunner::ofThisProcess(workload.method);
    allocation_watch::startTally();
    const Answer answer = runner->solve(instance).answer;
    const allocation_watch::Tally allocations = allocation_watch::stopTally();
    const auto steps = static_cast<double>(answer.steps);
    state.counters["allocs_per_solve"] = static_cast<double>(allocations.allocations);
    if (workload.method == 4) {
        state.counters["peak_bytes_per_cell"] = static_cast<double>(allocations.peakBytes) / steps;
        state.counters["allocated_bytes_per_cell"] =
            static_cast<double>(allocations.allocatedBytes) / steps;
    }
}

void solveSet(benchmark::State& state, const Workload& workload) {
    const std::vector<Instance> instances = instanceSet(workload.itemCount, workload.setSize);
    try {
        reportAllocations(state, workload, instances.front());
    } catch (const std::bad_alloc& failure) {
        // The dynamic programming refuses an instance whose table would not fit in memory.
        state.SkipWithError(failure.what());
        return;
    }
    double nanoseconds = 0;
    double steps = 0;
    size_t next = 0;
    for (auto _ : state) {
        // The allocator keeps the memory of the last solve for later use. Given back, every solve
        // starts as in a fresh process, taking its memory from the system, and the memory budget
        // of the dynamic programming sees the memory as free again.
        malloc_trim(0);
        const std::unique_ptr<MethodRunner> runner =
            MethodRunner::forMethod(workload.method, std::nullopt, machineOnProcessorTime());
        const Instance& instance = instances[next++ % instances.size()];
        TimedAnswer solve;
        try {
            solve = runner->solve(instance);
        } catch (const std::bad_alloc& failure) {
            // Another instance of the set may need more memory than the first.
            state.SkipWithError(failure.what());
            break;
        }
        const auto elapsed = static_cast<double>(solve.elapsed().count());
        const Answer& answer = solve.answer;
        state.SetIterationTime(elapsed * 1e-9);
        nanoseconds += elapsed;
        steps += static_cast<double>(answer.steps);
    }
    state.counters["ns_per_step"] = nanoseconds / steps;
    state.counters["steps_per_solve"] = steps / static_cast<double>(state.iterations());
}

benchmark::internal::Benchmark* registerWorkload(const char* name, const Workload& workload) {
    return benchmark::RegisterBenchmark(name, solveSet, workload)
        ->Arg(workload.itemCount)
        ->Iterations(int64_t{workload.setSize} * workload.rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void registerAll() {
    for (int32_t itemCount : {22, 24, 26}) {
        // At 22 items a solve takes a few milliseconds: more rounds make a repetition long enough
        // not to hang on a single interruption.
        registerWorkload("exhaustive", {1, itemCount, 3, itemCount == 22 ? 4 : 1});
    }
    for (int32_t itemCount : {22, 24, 26}) {
        // Branch and bound cuts most of the tree: many more solves make a measurable time.
        registerWorkload("branch_and_bound", {3, itemCount, 8, 10});
    }
    registerWorkload("ratio_greedy", {2, 100, 8, 200});
    registerWorkload("ratio_greedy", {2, 1000, 4, 4});
    registerWorkload("improved_greedy", {5, 100, 8, 200});
    registerWorkload("improved_greedy", {5, 1000, 4, 4});
    for (int32_t itemCount : {30, 60, 100, 200}) {
        // Solves of a millisecond or less at 30 to 100 items: more rounds for a measurable time.
        registerWorkload("dynamic_programming", {4, itemCount, 2, itemCount == 200 ? 2 : 20});
    }
}

}  // namespace
}  // namespace knapsack::benchmarks

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    knapsack::benchmarks::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
