#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "generator/ItemShape.h"
#include "generator/RandomSource.h"

namespace generator {

// Why instances of this many items cannot be generated with this shape, or nothing when they can.
// With at least one item, weights need W >= 1, uncorrelated costs need C != 0 (checked in class 0
// even with -R, whose costs do not use it; the other classes ignore C), and the items need as many
// distinct first draws as there are items: at most R in the classes of distinct weights, at most
// 10000000 items in the others. The text is the message line without its newline. Throws
// std::invalid_argument when no instance class has the shape's number.
std::optional<std::string> unusableValues(std::int32_t itemCount, const ItemShape& shape);

// Fills weights and costs (the same length: the item count) with one random instance of the
// shape's class (its row of the class table) and returns its total weight. Every class but the
// spanner (7) draws candidates one by one:
//   1. the first draw: from 100000..100100 in class 6, from 1..R in the others (without -R the
//      15-bit sequence draws from 1..W, which is the same draw);
//   2. in the classes of distinct weights, when an item of the instance has the same first draw:
//      nothing more, the next candidate starts;
//   3. the bias test on the first draw's place in its range (one draw unless d = 0), against W
//      without -R and against R with it (100100 in class 6); a candidate it rejects is dropped;
//   4. exactly one draw for the item, whose weight and cost follow from the two draws.
// The spanner class draws its two spanner items first (each a first draw from 1..R and the bias
// test, until one passes), then for every item the spanner (from 0..1) and the multiplier (from
// 1..10). Items are kept in the order they were accepted. Throws std::invalid_argument when the
// arrays differ in length or unusableValues finds a fault, instead of looping forever.
std::int64_t generateInstance(RandomSequence& random, std::span<std::int32_t> weights,
                              std::span<std::int32_t> costs, const ItemShape& shape);

}  // namespace generator
