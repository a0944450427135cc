#pragma once

#include <cstdint>
#include <functional>
#include <new>

namespace knapsack {

// A charge that the budget refuses: as with a failed allocation, the memory is not to be had.
class MemoryBudgetExceeded : public std::bad_alloc {
  public:
    const char* what() const noexcept override { return "memory budget exceeded"; }
};

// Keeps count of the memory that a solve is about to take, and refuses with MemoryBudgetExceeded
// a charge that would take more than may be had, before the memory is taken. The limit is either
// a fixed number of bytes or follows readings of a probe of the memory that may still be had.
//
// The probe is asked by whoever runs the solve, before its clock starts (readHeadroom), and only
// in two cases while a solve runs: when its charges have grown by another recheck interval, so
// that memory taken meanwhile by other processes is noticed, and when a charge would pass a limit
// read before the solve began, so that no old reading refuses a solve that fits now. Both happen
// only to a solve that takes far more memory than a read of the probe costs. A probed budget
// assures a first few bytes whatever the probe says, so that a small solve is never refused on a
// machine that is merely busy and never needs a reading at all.
class MemoryBudget {
  public:
    // Returns how many more bytes may be taken at this moment, beyond those already charged.
    using HeadroomProbe = std::function<uint64_t()>;

    static constexpr uint64_t kDefaultRecheckInterval = uint64_t{64} << 20;
    // What a budget of the machine's memory grants in any case.
    static constexpr uint64_t kMachineAssuredBytes = uint64_t{64} << 20;

    explicit MemoryBudget(uint64_t fixedLimit);
    explicit MemoryBudget(HeadroomProbe headroom, uint64_t interval = kDefaultRecheckInterval,
                          uint64_t assuredBytes = 0);

    // Asks the probe now, between solves; the next solve's limit follows this reading.
    void readHeadroom();
    // The bytes granted whatever the probe says; a fixed budget's whole limit.
    uint64_t assuredBytes() const { return assured; }
    // The last reading of the probe, if it was ever asked.
    bool hasReading() const { return readingTaken; }
    uint64_t lastReading() const { return reading; }

    // Starts a solve: nothing is charged, and the limit is the last reading (or the assured bytes).
    void startSolve();
    // Counts the bytes as taken; throws MemoryBudgetExceeded, counting nothing, when they do not
    // fit.
    void charge(uint64_t bytes);
    // Counts bytes charged before as given back.
    void release(uint64_t bytes);

  private:
    uint64_t limitOfReading() const;
    void recheck(uint64_t wanted);

    HeadroomProbe probe;
    uint64_t recheckInterval = 0;
    uint64_t assured = 0;
    uint64_t reading = 0;
    bool readingTaken = false;
    bool freshReading = false;     // read since the last solve started
    bool readInThisSolve = false;  // the limit follows a reading taken for this solve
    uint64_t limit;
    uint64_t used = 0;
    uint64_t nextCheck = 0;  // the charged total at which the probe is asked again
};

}  // namespace knapsack
