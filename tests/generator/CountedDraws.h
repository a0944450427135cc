#pragma once

#include "generator/RandomSource.h"

#include <cstdint>

namespace generator {

// The generator's own sequence, counting the draws taken from it: how many draws a step uses is
// part of the generator's behaviour, since every later number depends on it.
class CountedDraws final : public RandomSequence {
  public:
    explicit CountedDraws(std::uint32_t seed) : source(seed) {}

    std::int32_t randomDraw() override {
        ++draws;
        return source.randomDraw();
    }

    std::int32_t uniformDraw(std::int32_t low, std::int32_t high) override {
        ++draws;
        return source.uniformDraw(low, high);
    }

    int drawsTaken() const { return draws; }

  private:
    RandomSource source;
    int draws = 0;
};

}  // namespace generator
