/*
 * Runs the program: a lone --help or --list-classes writes its text, and anything else reads and
 * checks the options, seeds one of two random sequences and writes the instances with their ids
 * and capacities. Totals and a summary go to err. generate throws on bad options or memory, and
 * reportingFailures turns each such failure into one err line and status 1. runGeneratorInto
 * builds its line buffer inside the same guarded work, so a failure while setting it up is
 * reported the same way.
 */
#include "generator/GeneratorRun.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <vector>

#include "generator/InstanceClassTable.h"
#include "generator/InstanceClassTexts.h"
#include "generator/InstanceGeneration.h"
#include "platform/CompleteLineFileBuffer.h"

namespace generator {

namespace {

// The braces follow ItemShape's member order. generate's check and writeInstances both build the
// shape here, so they judge and draw with the same values.
ItemShape itemShapeOf(const GeneratorOptions& options) {
    return {options.largestWeight, options.largestCost,   options.biasExponent,
            options.biasDirection, options.instanceClass, options.dataRange};
}

// Whether the word is the only argument: --help and --list-classes are asked for only so.
bool isLoneWord(int argc, const char* const argv[], const char* word) {
    return argc == 2 && std::strcmp(argv[1], word) == 0;
}

// itemCount is written as given, while the pairs follow the vector's size. With -n -3 the vectors
// are empty and the line is "id -3 capacity" with no pairs.
void writeInstanceLine(std::ostream& out, std::int32_t id, std::int32_t capacity,
                       const std::vector<std::int32_t>& weights,
                       const std::vector<std::int32_t>& costs, std::int32_t itemCount) {
    out << id << ' ' << itemCount << ' ' << capacity;
    for (std::size_t item = 0; item < weights.size(); ++item) {
        out << ' ' << weights[item] << ' ' << costs[item];
    }
    out << '\n';
}

// Writes a text that answers a request (the usage, the list of classes); the exit status.
int writeText(const std::string& text, std::ostream& out, std::ostream& err) {
    out << text;
    // The flush makes a failed write of the text show up here, so it is reported as status 1.
    if (!out.flush()) {
        err << "write error\n";
        return 1;
    }
    return 0;
}

// The program's work; throws OptionError and std::bad_alloc. Returns the exit status.
int generate(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
             const std::function<std::uint32_t()>& seedSource) {
    // Tested before readOptions, so these words are never read as options.
    if (isLoneWord(argc, argv, "--help")) {
        return writeText(usageText(), out, err);
    }
    if (isLoneWord(argc, argv, "--list-classes")) {
        return writeText(classListing(InstanceClassTable::rows()), out, err);
    }
    const GeneratorOptions options = readOptions(argc, argv);
    // A fault message becomes an OptionError, which reportingFailures prints as the run's one
    // error line.
    if (const auto fault = unusableValues(options.itemCount, itemShapeOf(options))) {
        throw OptionError(*fault);
    }
    // A negative seed stands for its low 32 bits.
    const std::uint32_t seed =
        options.seed ? static_cast<std::uint32_t>(*options.seed) : seedSource();
    // Both sequences are seeded alike but only one is drawn from: the wide one when -R is given.
    // The reference stays valid through writeInstances because both objects live until generate
    // returns.
    RandomSource narrow(seed);
    WideRandomSource wide(seed);
    RandomSequence& random = options.dataRange ? static_cast<RandomSequence&>(wide) : narrow;
    if (!writeInstances(options, random, out, err)) {
        err << "write error\n";
        return 1;
    }
    return 0;
}

// Runs the program's work and turns its failures into their message line and exit status 1.
template <typename Work>
int reportingFailures(std::ostream& err, const Work& work) {
    // Only OptionError and std::bad_alloc are caught; any other exception passes through.
    try {
        return work();
    } catch (const OptionError& error) {
        err << error.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "out of memory\n";
        return 1;
    }
}

}  // namespace

std::int32_t capacityFor(std::int64_t totalWeight, double capacityRatio) {
    const double product = static_cast<double>(totalWeight) * capacityRatio;
    // NaN comes from a NaN ratio, or from 0 × infinity. An infinite product falls into the clamps
    // below.
    if (std::isnan(product)) {
        return 0;
    }
    constexpr auto kLargest = std::numeric_limits<std::int32_t>::max();
    constexpr auto kSmallest = std::numeric_limits<std::int32_t>::min();
    // The clamps come before the cast because converting an out-of-range double to int32 is
    // undefined. For example, 1000 × 0.3333 = 333.3 gives 333, and 3 × -1.5 = -4.5 gives -4.
    if (product >= kLargest) {
        return kLargest;
    }
    if (product <= kSmallest) {
        return kSmallest;
    }
    return static_cast<std::int32_t>(product);  // truncates toward zero
}

// offset is 64-bit, so the sum is formed in 64 bits without overflow before narrowing. 2147483647
// + 1 gives -2147483648.
std::int32_t instanceId(std::int32_t firstId, std::int64_t offset) {
    // Converting to a narrower signed type keeps the low 32 bits (two's complement).
    return static_cast<std::int32_t>(firstId + offset);
}

std::string summaryLine(std::int64_t totalWeightSum, std::int32_t instanceCount,
                        std::int32_t firstId) {
    // With a sum of 3000 over 4 instances from id 10, the line shows 750.00 and 14. A count of 0
    // or less shows 0.00 and 10.
    const bool anyWritten = instanceCount > 0;
    const double average = anyWritten ? static_cast<double>(totalWeightSum) / instanceCount : 0.0;
    const std::int32_t firstUnused = anyWritten ? instanceId(firstId, instanceCount) : firstId;
    char line[128];
    // snprintf never writes past the 128 bytes and always ends the text.
    std::snprintf(line, sizeof line, "average total weight %.2f; first unused instance id %d",
                  average, firstUnused);
    return line;
}

std::string usageText() {
    // The usage text around -t's list of classes, which comes from the class table.
    static constexpr const char* kBeforeClasses =
        "usage: generator -I ID -n ITEMS -N INSTANCES -m RATIO -k EXPONENT -W WEIGHT -C COST\n"
        "                 -d DIRECTION [-s SEED] [-t CLASS] [-R RANGE]\n"
        "       generator --help\n"
        "       generator --list-classes\n"
        "Writes N random 0/1 knapsack instances to standard output, one per line:\n"
        "id, item count, capacity, then the weight and cost of each item.\n"
        "\n"
        "  -I ID         id of the first instance; the others follow it (integer)\n"
        "  -n ITEMS      items in every instance (integer; 0 or less: no items)\n"
        "  -N INSTANCES  instances to write (integer; 0 or less: none)\n"
        "  -m RATIO      capacity as a fraction of the instance's total weight (number)\n"
        "  -k EXPONENT   strength of the weight bias (number; 0 or less: no bias)\n"
        "  -W WEIGHT     largest weight: weights are distinct, from 1..min(W, 32768) (integer)\n"
        "  -C COST       largest cost of class 0: costs from 1..min(|C|, 32768) (integer)\n"
        "  -d DIRECTION  weight bias: -1 light weights, 0 none, 1 heavy weights\n"
        "  -s SEED       seed of the random sequence (integer; default: the clock in seconds);\n"
        "                the same seed and options write the same instances\n"
        "  -t CLASS      how weights and costs are drawn, with R the data range (default 0):\n";
    static constexpr const char* kAfterClasses =
        "  -R RANGE      data range R, 1..10000000: weights from 1..R (and class 0's costs),\n"
        "                drawn from a wider random sequence; default R = min(W, 32768)\n"
        "Integers are decimal; numbers may have a fraction and an exponent (0.5, 1e-3).\n"
        "Standard error gets each instance's total weight and a closing summary.\n"
        "--list-classes writes the table of classes, one tab-separated line each.\n"
        "Exit status 0 when everything was written, 1 after a failure.\n";
    // The class lines are indented 16 spaces, so they line up with the option descriptions, which
    // start at that column.
    return kBeforeClasses + classUsageLines(InstanceClassTable::rows(), std::string(16, ' ')) +
           kAfterClasses;
}

bool writeInstances(const GeneratorOptions& options, RandomSequence& random, std::ostream& out,
                    std::ostream& err) {
    // With items the count was checked before; without items the arrays stay empty.
    const std::size_t arraySize =
        options.itemCount > 0 ? static_cast<std::size_t>(options.itemCount) : 0;
    std::vector<std::int32_t> weights(arraySize);
    std::vector<std::int32_t> costs(arraySize);
    const ItemShape shape = itemShapeOf(options);

    std::int64_t totalWeightSum = 0;
    // `&& out` stops the generation once a write to out has failed.
    for (std::int32_t instance = 0; instance < options.instanceCount && out; ++instance) {
        const std::int64_t total = generateInstance(random, weights, costs, shape);
        // Summed in 64 bits, as each total already is.
        totalWeightSum += total;
        writeInstanceLine(out, instanceId(options.firstId, instance),
                          capacityFor(total, options.capacityRatio), weights, costs,
                          options.itemCount);
        err << "total weight " << total << '\n';
    }
    // Only this final flush reveals whether buffered output reached its target. The summary is
    // skipped when it fails.
    if (!out.flush()) {
        return false;
    }
    err << summaryLine(totalWeightSum, options.instanceCount, options.firstId) << '\n';
    return true;
}

int runGenerator(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
                 const std::function<std::uint32_t()>& seedSource) {
    // The lambda captures by reference and is called once, inside the try.
    return reportingFailures(err, [&] { return generate(argc, argv, out, err, seedSource); });
}

int runGeneratorInto(int outputDescriptor, int argc, const char* const argv[], std::ostream& err,
                     const std::function<std::uint32_t()>& seedSource) {
    return reportingFailures(err, [&] {
        // out is declared after buffer, so it is destroyed first, while the buffer it writes into
        // still exists.
        knapsack::CompleteLineFileBuffer buffer(outputDescriptor);
        std::ostream out(&buffer);
        return generate(argc, argv, out, err, seedSource);
    });
}

}  // namespace generator
