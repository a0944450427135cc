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

    // The bytes charged now, those charged ahead included.
    uint64_t chargedBytes() const { return used; }

    // Starts a solve: nothing is charged, and the limit is the last reading (or the assured bytes).
    // Whoever runs the solves calls it before each one; a method never does.
    void startSolve();
    // Counts the bytes as taken, drawing first on what was charged ahead; throws
    // MemoryBudgetExceeded, counting nothing, when they do not fit.
    void charge(uint64_t bytes);
    // Counts bytes charged before as given back.
    void release(uint64_t bytes);

  private:
    friend class MemoryAdvance;

    uint64_t limitOfReading() const;
    void recheck(uint64_t wanted);
    // Counts the bytes as charged, whether ahead of their memory or not.
    void book(uint64_t bytes);

    HeadroomProbe probe;
    uint64_t recheckInterval = 0;
    uint64_t assured = 0;
    uint64_t reading = 0;
    bool readingTaken = false;
    bool freshReading = false;     // read since the last solve started
    bool readInThisSolve = false;  // the limit follows a reading taken for this solve
    uint64_t limit;
    uint64_t used = 0;
    uint64_t ahead = 0;      // of the bytes used, those charged ahead and not drawn on yet
    uint64_t nextCheck = 0;  // the charged total at which the probe is asked again
};

// Bytes charged to a budget ahead of the memory they stand for, so that a solve whose memory
// cannot be had is refused before it takes any and before its long work: the budget's charges
// draw on them first, and what was not drawn on is given back when the advance ends. One advance
// at a time per budget.
class MemoryAdvance {
  public:
    explicit MemoryAdvance(MemoryBudget& budgetToCharge) : budget(budgetToCharge) {}
    ~MemoryAdvance();
    MemoryAdvance(const MemoryAdvance&) = delete;
    MemoryAdvance& operator=(const MemoryAdvance&) = delete;

    // Makes sure that at least this many bytes are charged ahead and not drawn on yet; throws
    // MemoryBudgetExceeded, charging nothing more, when they do not fit.
    void atLeast(uint64_t bytes);

  private:
    MemoryBudget& budget;
};

}  // namespace knapsack
