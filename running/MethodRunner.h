#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "methods/MemoryBudget.h"
#include "methods/Method.h"
#include "methods/MethodTable.h"
#include "model/Instance.h"
#include "platform/Clocks.h"

namespace knapsack {

// A solve's answer and the readings of the clock right before and right after it.
struct TimedAnswer {
    Answer answer;
    std::chrono::nanoseconds start{0};
    std::chrono::nanoseconds end{0};

    std::chrono::nanoseconds elapsed() const { return end - start; }
};

// What running a method asks of the machine; tests give their own.
struct MachineAccess {
    using StackRunner = std::function<void(int64_t levels, const std::function<void()>& task)>;

    MemoryBudget::HeadroomProbe headroom;  // the bytes the process may still take
    Clock clock;                           // a steady clock, read around the solves
    StackRunner largeStack;                // runs a task on a stack for that many levels of calls
    // What a memory budget grants whatever the headroom: small solves never read it.
    uint64_t assuredMemory = MemoryBudget::kMachineAssuredBytes;

    // The memory probe of /proc and the control groups, the steady clock and threads with stacks
    // of their own.
    static MachineAccess ofThisProcess();
};

// The one way every program runs a method: it makes the method of a number once, and for each
// solve gives it what the method needs from the machine before the clock starts (a stack as deep
// as the method recurses, a recent enough reading of the free memory), starts the memory budget
// afresh for the solve, and reads the clock right before and right after the solve alone.
//
// The free memory is read only for a method that charges a budget, and only when the instance may
// need more than the budget assures, when the last reading is older than kReadingLifetime, or
// when the instance may come near it: a file of many small instances costs no reads of /proc.
class MethodRunner {
  public:
    using MethodMaker = std::function<std::unique_ptr<Method>(MemoryBudget& budget)>;

    static constexpr std::chrono::nanoseconds kReadingLifetime = std::chrono::milliseconds(100);

    // The runner of the method with the number, or nullptr when no method has it. The parameter
    // is the method's own argument, if one was given.
    static std::unique_ptr<MethodRunner> forMethod(int32_t number,
                                                   std::optional<std::string_view> parameter,
                                                   MachineAccess machine);
    // The same on this machine.
    static std::unique_ptr<MethodRunner> ofThisProcess(
        int32_t number, std::optional<std::string_view> parameter = std::nullopt);

    // A method of the caller's making with the given needs; the budget is the runner's.
    MethodRunner(const MethodMaker& make, MethodNeeds methodNeeds, MachineAccess machineAccess);
    MethodRunner(const MethodRunner&) = delete;
    MethodRunner& operator=(const MethodRunner&) = delete;

    // Solves the instance; what the method throws comes out here.
    TimedAnswer solve(const Instance& instance);

    // One solve of the prepared instance by the method alone, its budget started afresh: no
    // clock, no probe.
    using PreparedSolve = std::function<Answer()>;

    // Gives the instance what the method needs from the machine (the memory reading, the stack)
    // as `solve` does, then runs `solves` on that stack with a solve of the instance, to be
    // called as often as it likes: for a program that reads its clocks around its own batches
    // of solves. What the method throws comes out here.
    void runSolves(const Instance& instance,
                   const std::function<void(const PreparedSolve& solve)>& solves);

  private:
    void readMemoryIfNeeded(const Instance& instance);

    MachineAccess machine;
    MethodNeeds needs;
    MemoryBudget budget;
    std::unique_ptr<Method> method;
    std::chrono::nanoseconds lastReadAt{0};
};

}  // namespace knapsack
