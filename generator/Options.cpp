/*
 * Reads the generator's command-line options. Each reader finds the value after the option's mark
 * with findValueIfMarked and converts the whole text with strtol or strtod. Some readers then
 * check a range. Every failure becomes an OptionError whose text optionMessage builds as "-X
 * option ...". readOptions calls one reader per option, so argv is scanned again for each letter
 * and the options may come in any order.
 */
#include "generator/Options.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "generator/InstanceClassTable.h"

namespace generator {

namespace {

std::string optionMessage(char letter, const char* problem) {
    return std::string("-") + letter + " option " + problem;
}

bool isMark(const char* argument, char letter) {
    // && stops at the first mismatch, so argument[2] is read only after two matching characters;
    // "-" alone stops at its terminator.
    return argument[0] == '-' && argument[1] == letter && argument[2] == '\0';
}

// The argument that follows the option's first mark, skipping further marks of the same option;
// nullptr when no argument is the mark. A mark with nothing after it is a missing option.
const char* findValueIfMarked(char letter, int argc, const char* const argv[]) {
    bool markSeen = false;
    for (int index = 1; index < argc; ++index) {
        // In "-n -n 5" both marks are skipped and 5 is the value; in "-n 5 -n 7" the first value
        // wins. In "-n -W 5", "-W" becomes -n's value and then fails as not integer.
        if (isMark(argv[index], letter)) {
            markSeen = true;
        } else if (markSeen) {
            return argv[index];
        }
    }
    // Reached with a mark seen only when the marks are the last arguments, as in "... -s".
    if (markSeen) {
        throw OptionError(optionMessage(letter, "missing"));
    }
    return nullptr;
}

const char* findValue(char letter, int argc, const char* const argv[]) {
    const char* value = findValueIfMarked(letter, argc, argv);
    if (value == nullptr) {
        throw OptionError(optionMessage(letter, "missing"));
    }
    return value;
}

// Base-10 conversion of the whole text, clamped to the signed 32-bit range. An empty text is 0.
std::int32_t convertInteger(char letter, const char* text) {
    char* end = nullptr;
    // strtol skips leading blanks and takes a sign. "12x" stops at 'x' and is refused; an empty
    // text leaves end at its terminator and gives 0.
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0') {
        throw OptionError(optionMessage(letter, "not integer"));
    }
    // With a 64-bit long, 3000000000 becomes 2147483647; strtol's own LONG_MAX on overflow is
    // clamped the same way.
    const long clamped = std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(clamped);
}

std::int32_t requireRange(char letter, std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value < low || value > high) {
        // For -d 2 the message reads "-d option value should be -1 .. 1".
        const std::string range =
            "value should be " + std::to_string(low) + " .. " + std::to_string(high);
        throw OptionError(optionMessage(letter, range.c_str()));
    }
    return value;
}

}  // namespace

std::int32_t intOption(char letter, int argc, const char* const argv[]) {
    return convertInteger(letter, findValue(letter, argc, argv));
}

double floatOption(char letter, int argc, const char* const argv[]) {
    const char* text = findValue(letter, argc, argv);
    char* end = nullptr;
    // strtod also takes forms such as "inf", "nan" and hexadecimal, and these pass the whole-text
    // check.
    const double value = std::strtod(text, &end);
    if (*end != '\0') {
        throw OptionError(optionMessage(letter, "not in float format"));
    }
    return value;
}

std::int32_t directionOption(char letter, int argc, const char* const argv[]) {
    return requireRange(letter, intOption(letter, argc, argv), -1, 1);
}

std::optional<std::int32_t> optionalIntOption(char letter, int argc, const char* const argv[]) {
    // nullptr here means no mark at all: a mark with no value after it has already thrown.
    const char* text = findValueIfMarked(letter, argc, argv);
    if (text == nullptr) {
        return std::nullopt;
    }
    return convertInteger(letter, text);
}

std::optional<std::int32_t> optionalRangedOption(char letter, std::int32_t low, std::int32_t high,
                                                 int argc, const char* const argv[]) {
    const std::optional<std::int32_t> value = optionalIntOption(letter, argc, argv);
    if (value) {
        // Only the throw matters here; the value returned is the unchanged one.
        requireRange(letter, *value, low, high);
    }
    return value;
}

GeneratorOptions readOptions(int argc, const char* const argv[]) {
    GeneratorOptions options;
    options.firstId = intOption('I', argc, argv);
    options.itemCount = intOption('n', argc, argv);
    options.instanceCount = intOption('N', argc, argv);
    options.capacityRatio = floatOption('m', argc, argv);
    options.biasExponent = floatOption('k', argc, argv);
    options.largestWeight = intOption('W', argc, argv);
    options.largestCost = intOption('C', argc, argv);
    options.biasDirection = directionOption('d', argc, argv);
    options.seed = optionalIntOption('s', argc, argv);
    options.instanceClass =
        optionalRangedOption('t', 0, InstanceClassTable::lastNumber(), argc, argv).value_or(0);
    options.dataRange = optionalRangedOption('R', 1, kLargestDataRange, argc, argv);
    return options;
}

}  // namespace generator
