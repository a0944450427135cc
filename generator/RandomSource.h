#pragma once

#include <cstdint>

namespace generator {

// The largest value uniformInt(1, b) can reach: draws never exceed 32767.
inline constexpr std::int32_t kLargestReachable = 32768;

// What the generation draws its numbers from. Each call is one draw of the sequence.
class RandomSequence {
  public:
    RandomSequence() = default;
    RandomSequence(const RandomSequence&) = default;
    RandomSequence& operator=(const RandomSequence&) = default;
    virtual ~RandomSequence() = default;

    // A number in 0..32767: the draw of the weight-bias test, or one drawn and discarded.
    virtual std::int32_t randomDraw() = 0;
    // A number in low..high.
    virtual std::int32_t uniformDraw(std::int32_t low, std::int32_t high) = 0;
};

// The generator's pseudo-random sequence: a linear congruential generator on a 32-bit state whose
// draws are 15-bit numbers. The exact sequence is part of the generator's behaviour, so that the
// same seed always gives the same instances.
class RandomSource final : public RandomSequence {
  public:
    explicit RandomSource(std::uint32_t seed = 0) : state(seed) {}

    // Advances the state once and returns bits 16 to 30 of it: a number in 0..32767.
    std::int32_t randomDraw() override {
        state = state * 214013U + 2531011U;
        return static_cast<std::int32_t>((state >> 16) & 0x7FFFU);
    }

    // uniformInt(*this, low, high): only the lowest 32768 values of a wider range are reached.
    std::int32_t uniformDraw(std::int32_t low, std::int32_t high) override;

  private:
    std::uint32_t state;
};

// The sequence of the wide data ranges (-R): SplitMix64, whose 64-bit outputs reach every value
// of a range of up to 2^31 numbers. A step adds 0x9E3779B97F4A7C15 to the 64-bit state (the seed
// to begin with) and mixes the new state into the output:
//   z = (s ^ (s >> 30)) * 0xBF58476D1CE4E5B9; z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
//   output = z ^ (z >> 31), all modulo 2^64.
class WideRandomSource final : public RandomSequence {
  public:
    explicit WideRandomSource(std::uint64_t seed) : state(seed) {}

    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t mixed = (state ^ (state >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        mixed = (mixed ^ (mixed >> 27U)) * 0x94D049BB133111EBULL;
        return mixed ^ (mixed >> 31U);
    }

    // The top 15 bits of one output.
    std::int32_t randomDraw() override { return static_cast<std::int32_t>(next() >> 49U); }

    // low + (one output modulo the range's size). The remainder of a 64-bit number favours the
    // lower values of a range of n numbers by less than n / 2^64: far too little to be seen.
    std::int32_t uniformDraw(std::int32_t low, std::int32_t high) override;

  private:
    std::uint64_t state;
};

// a + (draw remainder (b - a + 1)), with one draw. The remainder is truncated toward zero, so a
// negative size b - a + 1 gives values from a up to a + |size| - 1. All arithmetic wraps as 32-bit
// two's complement; a size that wraps to 0 means the range spans all 2^32 values, and the draw is
// then added as it is.
std::int32_t uniformInt(RandomSource& random, std::int32_t a, std::int32_t b);

// The random test that biases weights: light ones (direction -1) or heavy ones (direction 1) are
// favoured by the exponent k. Direction 0 accepts without a draw; otherwise one draw is used.
bool acceptWeight(RandomSequence& random, std::int32_t weight, std::int32_t largestWeight,
                  double exponent, std::int32_t direction);

}  // namespace generator
