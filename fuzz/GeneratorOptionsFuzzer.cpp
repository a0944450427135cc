// Fuzz target: the generator's option reader over fuzzed argument vectors (the input's bytes,
// split at NUL bytes into arguments). The reader must give exactly the values, or the message of
// the first faulty option, that a plain reading with the C library's strtol and strtod finds.
// Where the values are usable and the run is small, the whole generator run must write well-formed
// instances; where they are not, it must end with one message line.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "FuzzCheck.h"
#include "generator/GeneratorRun.h"
#include "generator/InstanceGeneration.h"
#include "generator/Options.h"

namespace {

using fuzz_check::fail;
using fuzz_check::require;
using generator::GeneratorOptions;

// Caps the argument vector, program name included, at 40 entries, so that one input cannot build
// an arbitrarily long option list.
constexpr size_t kLargestArgumentCount = 40;
// Runs of at most this many instances of at most this many items are generated whole.
constexpr int32_t kLargestRunInstances = 4;
constexpr int32_t kLargestRunItems = 8;
// The only value the seed source given to runGenerator returns, so that repeated runs of one input
// write the same output.
constexpr uint32_t kSeed = 12345;

// The reference reading: values by the documented rules, or the message of the first fault.
class ReferenceOptions {
  public:
    // Holds a reference, so the vector must outlive this object; the temporary built in
    // LLVMFuzzerTestOneInput does.
    explicit ReferenceOptions(const std::vector<std::string>& arguments) : arguments(arguments) {}

    // The eight required options are read in a fixed order, and the first that fails ends the
    // reading. The message therefore names the earliest of I, n, N, m, k, W, C, d that is missing
    // or malformed, whatever its place on the command line.
    std::variant<GeneratorOptions, std::string> read() const {
        GeneratorOptions options;
        std::string message;
        if (!integer('I', options.firstId, message) || !integer('n', options.itemCount, message) ||
            !integer('N', options.instanceCount, message) ||
            !number('m', options.capacityRatio, message) ||
            !number('k', options.biasExponent, message) ||
            !integer('W', options.largestWeight, message) ||
            !integer('C', options.largestCost, message) ||
            !integer('d', options.biasDirection, message)) {
            return message;
        }
        // The range of -d is checked only after all eight required options have parsed, so a
        // malformed -C wins over an out-of-range -d.
        if (options.biasDirection < -1 || options.biasDirection > 1) {
            return "-d option value should be -1 .. 1";
        }
        // One scratch value serves all three optional options; each is stored only after it parses
        // and passes its range check.
        int32_t value = 0;
        // An optional option counts as given once its mark appears anywhere, so a mark with no
        // value after it gives the missing message rather than leaving the option unset.
        if (hasMark('s')) {
            if (!integer('s', value, message)) {
                return message;
            }
            options.seed = value;
        }
        if (hasMark('t')) {
            if (!integer('t', value, message)) {
                return message;
            }
            if (value < 0 || value > 10) {
                return "-t option value should be 0 .. 10";
            }
            options.instanceClass = value;
        }
        if (hasMark('R')) {
            if (!integer('R', value, message)) {
                return message;
            }
            if (value < 1 || value > 10000000) {
                return "-R option value should be 1 .. 10000000";
            }
            options.dataRange = value;
        }
        return options;
    }

  private:
    // The argument after the first mark "-<letter>", skipping marks right after it.
    const std::string* valueOf(char letter) const {
        // Scanning starts at 1 to pass over the program name. After the mark, further copies of
        // the same mark are skipped and the first other argument is the value. So "-n -n 5" gives
        // 5 and "-n 3 -n 4" gives 3, but "-n -W 3" gives "-W".
        const std::string mark{'-', letter};
        bool markSeen = false;
        for (size_t i = 1; i < arguments.size(); ++i) {
            if (arguments[i] == mark) {
                markSeen = true;
            } else if (markSeen) {
                return &arguments[i];
            }
        }
        return nullptr;
    }

    bool hasMark(char letter) const {
        const std::string mark{'-', letter};
        return std::find(arguments.begin() + 1, arguments.end(), mark) != arguments.end();
    }

    // For example, letter n with "missing" gives "-n option missing".
    static std::string messageOf(char letter, const char* problem) {
        return std::string("-") + letter + " option " + problem;
    }

    // Accepts any text that strtoll consumes whole: leading white space and a sign pass, and an
    // empty argument reads as 0 because end stays on its terminator. Values beyond 32 bits are
    // clamped, so 5000000000 gives 2147483647.
    bool integer(char letter, int32_t& value, std::string& message) const {
        const std::string* text = valueOf(letter);
        if (text == nullptr) {
            message = messageOf(letter, "missing");
            return false;
        }
        char* end = nullptr;
        const long long converted = std::strtoll(text->c_str(), &end, 10);
        if (*end != '\0') {
            message = messageOf(letter, "not integer");
            return false;
        }
        value = converted < INT32_MIN   ? INT32_MIN
                : converted > INT32_MAX ? INT32_MAX
                                        : static_cast<int32_t>(converted);
        return true;
    }

    // Applies the same whole-text rule with strtod, so an empty argument reads as 0.0, and forms
    // strtod takes such as "inf", "nan" or hexadecimal floats are values too.
    bool number(char letter, double& value, std::string& message) const {
        const std::string* text = valueOf(letter);
        if (text == nullptr) {
            message = messageOf(letter, "missing");
            return false;
        }
        char* end = nullptr;
        value = std::strtod(text->c_str(), &end);
        if (*end != '\0') {
            message = messageOf(letter, "not in float format");
            return false;
        }
        return true;
    }

    // Element 0 is the program name.
    const std::vector<std::string>& arguments;
};

// Compares bit patterns, so 0.0 and -0.0 differ while any two NaNs match whatever their payloads;
// == would do the opposite in both cases.
bool sameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSameOptions(const GeneratorOptions& read, const GeneratorOptions& expected) {
    require(read.firstId == expected.firstId && read.itemCount == expected.itemCount &&
                read.instanceCount == expected.instanceCount &&
                sameNumber(read.capacityRatio, expected.capacityRatio) &&
                sameNumber(read.biasExponent, expected.biasExponent) &&
                read.largestWeight == expected.largestWeight &&
                read.largestCost == expected.largestCost &&
                read.biasDirection == expected.biasDirection && read.seed == expected.seed &&
                read.instanceClass == expected.instanceClass &&
                read.dataRange == expected.dataRange,
            "the option values differ from the reference reading");
}

// Widened before negating, so INT32_MIN gives 2147483648 instead of overflowing.
int64_t magnitude(int32_t value) {
    return value < 0 ? -int64_t{value} : int64_t{value};
}

// The data range R: -R, or min(W, 32768).
int64_t reachOf(const GeneratorOptions& options) {
    // For example, with no -R and W of 50000, the reach is 32768.
    return options.dataRange.value_or(std::min(options.largestWeight, 32768));
}

// Whether an item obeys the rule of the run's instance class.
bool itemFollowsClass(int64_t weight, int64_t cost, const GeneratorOptions& options) {
    const int64_t reach = reachOf(options);
    // The rule shared by most classes: a weight from 1 to the reach.
    const bool drawnWeight = weight >= 1 && weight <= reach;
    // With reach 1000, a strongly correlated item needs a cost of exactly weight + 100, and an
    // almost-strongly one a cost within 2 of that.
    switch (options.instanceClass) {
        case 0:  // uncorrelated
            // Costs are bounded by the reach when -R is given, and otherwise by the magnitude of C
            // capped at 32768.
            return drawnWeight && cost >= 1 &&
                   cost <= (options.dataRange
                                ? reach
                                : std::min<int64_t>(magnitude(options.largestCost), 32768));
        case 1:  // weakly
            return drawnWeight && cost >= 1 && std::abs(cost - weight) <= reach / 10;
        case 2:  // strongly
            return drawnWeight && cost - weight == reach / 10;
        case 3:  // almost-strongly
            return drawnWeight && std::abs(cost - weight - reach / 10) <= reach / 500;
        case 4:  // subset-sum
            return drawnWeight && cost == weight;
        case 5:  // inverse-strongly
            return cost >= 1 && cost <= reach && weight == cost + reach / 10;
        case 6:  // similar-weights
            return weight >= 100000 && weight <= 100100 && cost >= 1 && cost <= 1000;
        case 7:  // spanner
            // Weights may pass the reach here: up to twice the reach, rounded up to a multiple of
            // ten, so reach 1001 allows weights up to 2010.
            return weight >= 1 && cost >= weight && weight <= 10 * ((2 * reach + 9) / 10);
        case 8:  // multiple-strongly
            // With reach 1000, weight 12 (a multiple of 6) needs cost 312 and weight 13 needs cost
            // 213.
            return drawnWeight && cost == weight + (weight % 6 == 0 ? 3 * reach : 2 * reach) / 10;
        case 9:  // profit-ceiling
            // Costs are weights rounded up to a multiple of 3: weight 4 gives 6, and weight 6
            // stays 6.
            return drawnWeight && cost == (weight + 2) / 3 * 3;
        case 10: {  // circle
            // The cost is checked as the floor of two thirds of the root of square, without roots.
            // With reach 10 and weight 20, square is 400 and the cost must be 13, since 9·169 =
            // 1521 ≤ 1600 < 9·196 = 1764.
            const int64_t square = 4 * reach * reach - (weight - 2 * reach) * (weight - 2 * reach);
            return drawnWeight && 9 * cost * cost <= 4 * square &&
                   4 * square < 9 * (cost + 1) * (cost + 1);
        }
    }
    // A class outside 0 to 10 fails every item.
    return false;
}

// Checks one instance line against the options; returns its total weight.
int64_t checkInstanceLine(const std::string& line, const GeneratorOptions& options, int32_t index) {
    std::istringstream fields(line);
    int64_t id = 0;
    int64_t itemCount = 0;
    int64_t capacity = 0;
    fields >> id >> itemCount >> capacity;
    require(static_cast<bool>(fields), "instance line head: " + line);
    // The expected id wraps in 32 bits: first id 2147483647 at index 1 gives -2147483648, computed
    // through unsigned arithmetic.
    require(id == static_cast<int32_t>(static_cast<uint32_t>(options.firstId) +
                                       static_cast<uint32_t>(index)),
            "instance id");
    require(itemCount == options.itemCount, "item count");
    // Repeated weights within one instance are allowed only in these two classes.
    const bool distinct =
        options.instanceClass != 6 && options.instanceClass != 7;  // not similar-weights, spanner
    std::set<int64_t> weights;
    int64_t total = 0;
    // Rebuilding the line from the parsed numbers and requiring equality rejects extra blanks,
    // leading zeros, plus signs and trailing text.
    std::string rebuilt =
        std::to_string(id) + " " + std::to_string(itemCount) + " " + std::to_string(capacity);
    for (int64_t i = 0; i < itemCount; ++i) {
        int64_t weight = 0;
        int64_t cost = 0;
        // Checking the stream after both reads makes a line that stops partway through an item
        // fail here.
        require(static_cast<bool>(fields >> weight >> cost), "missing item: " + line);
        require(itemFollowsClass(weight, cost, options), "item out of its class: " + line);
        require(weights.insert(weight).second || !distinct, "repeated weight: " + line);
        total += weight;
        rebuilt += " " + std::to_string(weight) + " " + std::to_string(cost);
    }
    // Single blanks between the numbers and nothing else on the line.
    require(line == rebuilt, "line form: " + line);
    // Follows the generator's own capacityFor rather than restating its rounding.
    require(capacity == generator::capacityFor(total, options.capacityRatio), "capacity: " + line);
    return total;
}

void checkRun(const std::vector<const char*>& argv, const GeneratorOptions& options) {
    // The whole generator runs only for small runs or for values that unusableValues refuses. A
    // count of zero or less counts as small and must give no instance lines and only the summary
    // line.
    const bool small =
        options.instanceCount <= 0 ||
        (options.instanceCount <= kLargestRunInstances && options.itemCount <= kLargestRunItems);
    const std::optional<std::string> fault = generator::unusableValues(
        options.itemCount, {options.largestWeight, options.largestCost, options.biasExponent,
                            options.biasDirection, options.instanceClass, options.dataRange});
    if (!small && !fault) {
        return;
    }
    std::ostringstream out;
    std::ostringstream err;
    // The generator gets the same argv that the reader was checked on.
    const int status = generator::runGenerator(static_cast<int>(argv.size()), argv.data(), out, err,
                                               [] { return kSeed; });
    if (fault) {
        // A refusal must exit with status 1, write nothing to standard output, and print exactly
        // the fault text plus a line end.
        require(status == 1 && out.str().empty() && err.str() == *fault + "\n",
                "unusable values were not refused with their message");
        return;
    }
    require(status == 0, "a usable run failed: " + err.str());
    const std::vector<std::string> lines = fuzz_check::completeLines(out.str(), "output");
    const std::vector<std::string> messages =
        fuzz_check::completeLines(err.str(), "standard error");
    // A negative count means no instances.
    const size_t instanceCount =
        options.instanceCount > 0 ? static_cast<size_t>(options.instanceCount) : 0;
    // Standard error holds one total-weight line per instance, then one summary line.
    require(lines.size() == instanceCount && messages.size() == instanceCount + 1,
            "number of lines");
    int64_t totalSum = 0;
    for (size_t i = 0; i < instanceCount; ++i) {
        const int64_t total = checkInstanceLine(lines[i], options, static_cast<int32_t>(i));
        // The i-th message must give the total of the i-th instance line, in order.
        require(messages[i] == "total weight " + std::to_string(total), "total weight line");
        totalSum += total;
    }
    require(
        messages.back() == generator::summaryLine(totalSum, options.instanceCount, options.firstId),
        "summary line");
}

}  // namespace

// Splits the input into arguments, reads them with both readOptions and the reference, and
// requires equal values or the identical refusal message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"generator"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // An empty input stands for no arguments at all; otherwise k NUL bytes make k + 1 arguments.
    size_t start = bytes.empty() ? 1 : 0;
    // For example, bytes "-n" NUL give the arguments "-n" and "": a trailing NUL makes a final
    // empty argument. An empty input starts past its end and adds nothing.
    while (start <= bytes.size() && arguments.size() < kLargestArgumentCount) {
        // Past the last NUL, find returns npos, which is clamped so that the last piece runs to
        // the end of the input.
        const size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // argv points into arguments, which is not changed afterwards, so the pointers stay valid for
    // the whole call.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }

    const auto expected = ReferenceOptions(arguments).read();
    try {
        const GeneratorOptions options =
            generator::readOptions(static_cast<int>(argv.size()), argv.data());
        // Because readOptions returned, the reference must have accepted too, with equal values;
        // only then is a generator run checked.
        if (const auto* message = std::get_if<std::string>(&expected)) {
            fail("accepted options that the reference refuses with " + *message);
        }
        expectSameOptions(options, std::get<GeneratorOptions>(expected));
        checkRun(argv, options);
    } catch (const generator::OptionError& error) {
        // Because readOptions threw, the reference must also refuse, with the same message text.
        const auto* message = std::get_if<std::string>(&expected);
        if (message == nullptr) {
            fail(std::string("refused options that the reference accepts: ") + error.what());
        }
        require(error.what() == *message,
                std::string("message ") + error.what() + " instead of " + *message);
    }
    return 0;
}
