#include "generator/InstanceClassTable.h"

#include <array>

namespace generator {

namespace {

std::int32_t dataRange(std::int32_t range) {
    return range;
}

std::int32_t rangeAndATenth(std::int32_t range) {
    return range + range / 10;
}

std::int32_t similarWeightsTop(std::int32_t) {
    return 100100;
}

std::int32_t tenScaledDownRanges(std::int32_t range) {
    return 10 * ((2 * range + 9) / 10);
}

constexpr LargestWeight kUpToR{&dataRange, "R"};

// One row per class, in the order of their numbers; a new class is a new row.
// clang-format off
constexpr std::array kClasses{
    InstanceClassRow{0, "uncorrelated",
                     "uncorrelated: cost drawn from 1..min(|C|, 32768) (1..R with -R)", true, kUpToR},
    InstanceClassRow{1, "weakly",
                     "weakly correlated: weight + a draw from -R/10..R/10, at least 1", true, kUpToR},
    InstanceClassRow{2, "strongly", "strongly correlated: weight + R/10", true, kUpToR},
    InstanceClassRow{3, "almost-strongly",
                     "almost strongly correlated: weight + R/10 + a draw from -R/500..R/500", true,
                     kUpToR},
    InstanceClassRow{4, "subset-sum", "subset sum: the weight itself", true, kUpToR},
    InstanceClassRow{5, "inverse-strongly",
                     "inverse strongly correlated: cost from 1..R, weight = cost + R/10", true,
                     {&rangeAndATenth, "R+R/10"}},
    InstanceClassRow{6, "similar-weights",
                     "similar weights: weight from 100000..100100, cost from 1..1000", false,
                     {&similarWeightsTop, "100100"}},
    InstanceClassRow{7, "spanner",
                     "spanner: each item a multiple 1..10 of one of two strongly\n"
                     "correlated items scaled down to 2/10", false,
                     {&tenScaledDownRanges, "10*((2*R+9)/10)"}},
    InstanceClassRow{8, "multiple-strongly",
                     "multiple strongly correlated: weight + 3R/10 when 6 divides it,\n"
                     "else weight + 2R/10", true, kUpToR},
    InstanceClassRow{9, "profit-ceiling", "profit ceiling: the weight rounded up to a multiple of 3",
                     true, kUpToR},
    InstanceClassRow{10, "circle", "circle: (2/3) sqrt(4R^2 - (weight - 2R)^2)", true, kUpToR},
};
// clang-format on

}  // namespace

std::span<const InstanceClassRow> InstanceClassTable::rows() {
    return kClasses;
}

const InstanceClassRow* InstanceClassTable::find(std::int32_t classNumber) {
    for (const InstanceClassRow& row : kClasses) {
        if (row.number == classNumber) {
            return &row;
        }
    }
    return nullptr;
}

std::int32_t InstanceClassTable::lastNumber() {
    return kClasses.back().number;
}

}  // namespace generator
