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
    std::int32_t instanceClass = 0;  // -t: the number of a row of the class table
    // -R: the data range, 1..kLargestDataRange; nothing keeps the range min(W, 32768) and the
    // draws of the 15-bit sequence.
    std::optional<std::int32_t> dataRange;
};

// Reads the options in the order -I -n -N -m -k -W -C -d -s -t -R, so that the first faulty one in
// this order is the one reported.
GeneratorOptions readOptions(int argc, const char* const argv[]);

}  // namespace generator
