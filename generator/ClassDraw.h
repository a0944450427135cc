#pragma once

#include <cstdint>
#include <span>

#include "generator/ItemShape.h"
#include "generator/RandomSource.h"

namespace generator {

struct Item {
    std::int32_t weight;
    std::int32_t cost;
};

// Where the first draws of a class's candidates come from, and the top their bias test measures
// them against.
struct FirstDraws {
    std::int32_t low;
    std::int32_t high;
    std::int32_t biasTop;
};

// The first draws of most classes: from 1..R, the bias measured against R with -R and against W
// without it, as it always has been.
FirstDraws dataRangeFirstDraws(const ItemShape& shape);

// The bias test on a first draw's place in its range, 1 at its bottom: one draw unless d = 0.
bool passesBias(RandomSequence& random, std::int32_t drawn, const FirstDraws& first,
                const ItemShape& shape);

// How a class draws the items of an instance. Most classes draw candidates (generateInstance
// tells how): each candidate's first draw comes from `firstDraws`, and a kept candidate becomes
// the `item` of its first draw, which takes exactly one more draw. A class whose items are not
// candidates fills each instance with `wholeInstance` instead and returns its total weight.
struct ClassDraw {
    Item (*item)(RandomSequence& random, std::int32_t firstDraw, const ItemShape& shape) = nullptr;
    FirstDraws (*firstDraws)(const ItemShape& shape) = &dataRangeFirstDraws;
    std::int64_t (*wholeInstance)(RandomSequence& random, std::span<std::int32_t> weights,
                                  std::span<std::int32_t> costs, const ItemShape& shape) = nullptr;
    // Whether the costs are drawn from 1..|C| (without -R), so that C must not be 0; checked with
    // -R too, whose costs do not use it.
    bool costsUpToC = false;
};

}  // namespace generator
