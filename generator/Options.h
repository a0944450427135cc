#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace generator {

// A missing or malformed option, or values the generation cannot use. The text is the message
// line the program writes to standard error, without its newline.
class OptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The option readers. Each finds the value that follows the option's mark ('-' and the letter as
// one argument; the first mark wins, repeated marks just before the value are skipped) and
// converts the whole of it, or throws OptionError.
std::int32_t intOption(char letter, int argc, const char* const argv[]);
double floatOption(char letter, int argc, const char* const argv[]);
std::int32_t directionOption(char letter, int argc, const char* const argv[]);
// An option that may be left out: nothing when its mark is absent. A mark without a value after
// it is still "missing", and the value is converted as intOption does.
std::optional<std::int32_t> optionalIntOption(char letter, int argc, const char* const argv[]);
// An optional integer option whose value must lie in low..high.
std::optional<std::int32_t> optionalRangedOption(char letter, std::int32_t low, std::int32_t high,
                                                 int argc, const char* const argv[]);

// The instance classes of -t: how an item's weight and cost are drawn and tied together.
enum class InstanceClass : std::int32_t {
    kUncorrelated = 0,                // cost drawn from 1..C whatever the weight
    kWeaklyCorrelated = 1,            // weight plus a small random offset
    kStronglyCorrelated = 2,          // weight plus a fixed offset
    kAlmostStronglyCorrelated = 3,    // weight plus a fixed and a very small random offset
    kSubsetSum = 4,                   // cost equal to the weight
    kInverseStronglyCorrelated = 5,   // weight equal to the cost plus a fixed offset
    kSimilarWeights = 6,              // weights from a narrow band far from 0
    kSpanner = 7,                     // multiples of two strongly correlated items
    kMultipleStronglyCorrelated = 8,  // weight plus one of two offsets
    kProfitCeiling = 9,               // the weight rounded up to a multiple of 3
    kCircle = 10,                     // costs on an ellipse over the weights
};

// The last class number of -t.
inline constexpr std::int32_t kLastInstanceClass = 10;

// The widest data range -R accepts.
inline constexpr std::int32_t kLargestDataRange = 10'000'000;

// The settings of a run: eight required, the seed, the class and the data range optional.
struct GeneratorOptions {
    std::int32_t firstId = 0;        // -I: id of the first instance
    std::int32_t itemCount = 0;      // -n: items in every instance
    std::int32_t instanceCount = 0;  // -N: instances to write
    double capacityRatio = 0.0;      // -m: capacity as a fraction of the total weight
    double biasExponent = 0.0;       // -k: exponent of the weight bias
    std::int32_t largestWeight = 0;  // -W
    std::int32_t largestCost = 0;    // -C
    std::int32_t biasDirection = 0;  // -d: -1 light, 0 none, 1 heavy
    // -s: the seed of the pseudo-random sequence; nothing means the clock's. A negative seed
    // stands for its two's-complement low 32 bits, so every state 0..2^32-1 can be given.
    std::optional<std::int32_t> seed;
    InstanceClass instanceClass = InstanceClass::kUncorrelated;  // -t
    // -R: the data range, 1..kLargestDataRange; nothing keeps the range min(W, 32768) and the
    // draws of the 15-bit sequence.
    std::optional<std::int32_t> dataRange;
};

// Reads the options in the order -I -n -N -m -k -W -C -d -s -t -R, so that the first faulty one in
// this order is the one reported.
GeneratorOptions readOptions(int argc, const char* const argv[]);

}  // namespace generator
