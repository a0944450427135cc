#pragma once

#include <cstdint>
#include <span>

namespace knapsack {

// The rows of the dynamic programmes' tables keep a bit per cell (whether the row's item is
// taken there), 64 to a word.
inline constexpr int64_t kBitsPerWord = 64;

// How many words hold `bits` bits.
inline int64_t wordsFor(int64_t bits) {
    return (bits + kBitsPerWord - 1) / kBitsPerWord;
}

inline bool bitOf(std::span<const uint64_t> words, int64_t bit) {
    return ((words[static_cast<size_t>(bit / kBitsPerWord)] >> (bit % kBitsPerWord)) & 1U) != 0;
}

}  // namespace knapsack
