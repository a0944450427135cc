/*
 * Gives most classes their first draws from 1..R, with a bias top of R under -R and W without it,
 * and runs the bias test on a draw's place counted from 1.
 */
#include "generator/ClassDraw.h"

namespace generator {

FirstDraws dataRangeFirstDraws(const ItemShape& shape) {
    const std::int32_t range = dataRangeOf(shape);
    return {1, range, shape.dataRange ? range : shape.largestWeight};
}

bool passesBias(RandomSequence& random, std::int32_t drawn, const FirstDraws& first,
                const ItemShape& shape) {
    return acceptWeight(random, drawn - first.low + 1, first.biasTop - first.low + 1,
                        shape.biasExponent, shape.biasDirection);
}

}  // namespace generator
