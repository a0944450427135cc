/*
 * Holds the out-of-line throw that CheckedArray's index check calls when an index is rejected.
 */
#include "model/CheckedArray.h"

#include "model/ModelErrors.h"

namespace knapsack {

void throwIndexOutOfBounds() {
    throw IndexOutOfBounds();
}

}  // namespace knapsack
