/*
 * Runs the timing program: it reads the arguments into a request and settings, sizes the minimum
 * batch time from the measured cost of the clocks, then reads the instance file line by line,
 * times each instance with a SolveTimer, and writes and flushes one line per instance. Bad
 * arguments throw BadArgument, which runTiming turns into a message, the usage and status 2. Any
 * other failure becomes one message line and status 1, with the lines already written kept.
 */
#include "timing/TimingRun.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "methods/MethodKey.h"
#include "methods/MethodParameter.h"
#include "methods/MethodTable.h"
#include "methods/MethodUsage.h"
#include "model/Instance.h"
#include "model/ModelErrors.h"
#include "platform/LineReader.h"
#include "platform/OpenFile.h"
#include "platform/PlatformErrors.h"
#include "timing/SolveTimer.h"

namespace knapsack {

namespace {

// The upper bound of REPETITIONS and of --warmup alike.
constexpr int32_t kLargestRepetitions = 1000000;
constexpr double kLargestMinTime = 3600;  // seconds
// A batch lasts at least this many times the cost of its two clock readings.
constexpr double kBatchOverClockCost = 100;

// The method numbers in the table's order, comma separated, for the message that refuses a METHOD
// naming no method.
std::string methodNumbers() {
    std::string numbers;
    for (const MethodRow& row : MethodTable::rows()) {
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(row.number);
    }
    return numbers;
}

// How METHOD names a method that takes a parameter: "; 7 with its accuracy 0 < EPSILON < 1 as
// 7:EPSILON" for each.
std::string methodKeyUsage() {
    std::string usage;
    for (const MethodRow& row : MethodTable::rows()) {
        // Only rows with a parameter add a clause; when none has one, the usage is empty and
        // METHOD reads as a number alone.
        if (row.parameter != nullptr) {
            usage += "; " + std::to_string(row.number) + " with its " + row.parameter->meaning +
                     " " + row.parameter->boundsText() + " as " + methodKeyText(row);
        }
    }
    return usage;
}

// Written in three parts: the fixed text, then the method list built from the method table at run
// time, then the exit statuses.
void writeUsage(std::FILE* stream) {
    std::fputs(
        "usage: timing INSTANCES METHOD REPETITIONS [COUNT]\n"
        "       timing [--min-time SECONDS] [--warmup N] [--cpu-time] INSTANCES METHOD\n"
        "              REPETITIONS [COUNT]\n"
        "       timing --timer-cost\n"
        "       timing --help\n"
        "Times the solves of each of the first COUNT instances of the file INSTANCES (all\n"
        "without COUNT) with METHOD, and writes one line per instance:\n"
        "  id cost steps median mean sd min max cpu solves\n"
        "the answer's cost and steps, then the median, mean, standard deviation, minimum and\n"
        "maximum of the wall time of one solve, the processor time of one solve, all in whole\n"
        "nanoseconds, and how many solves were timed. The processor time is the mean over the\n"
        "batches; with --cpu-time, the median of the batches.\n"
        "\n"
        "An instance is first solved untimed (the warm-up), then in batches: the clock is read\n"
        "before and after a batch only, each batch has as many solves as make it last at least\n"
        "100 times the cost of reading the clock twice (the wall clock's, and with --cpu-time\n"
        "the processor clock's too), and the time of one solve is the batch's time over its\n"
        "solves. Batches go on until they took the minimum time and numbered at least\n"
        "REPETITIONS, 1 to 1000000 (once they took 25 ms, the minimum time is enough).\n"
        "  --min-time SECONDS  minimum measured time per instance, 0 to 3600 (default 0.0005)\n"
        "  --warmup N          untimed solves before the batches, 1 to 1000000 (default 1)\n"
        "  --cpu-time          read the solving thread's processor time around every batch and\n"
        "                      count it towards the minimum instead of the wall time (on a\n"
        "                      busy machine)\n"
        "  --timer-cost        write the nanoseconds of reading the wall clock twice and of\n"
        "                      reading the processor clock twice, and nothing else\n",
        stream);
    const std::string methods =
        "METHOD is the number of the method" + methodKeyUsage() + ":\n" + methodUsageLines();
    std::fputs(methods.c_str(), stream);
    std::fputs(
        "Exit status 0 after a complete run, 1 after a failure (one line on standard\n"
        "error, the lines before it kept), 2 for bad arguments.\n",
        stream);
}

// An argument that is not what it may be: the line that says so.
class BadArgument : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Request { timeInstances, help, timerCost };

struct Arguments {
    Request request = Request::timeInstances;
    std::string instanceFile;
    int32_t method = 0;
    std::optional<std::string> parameter;  // the method's own, after a colon
    // Without COUNT this is the largest int64_t, so only the file's end stops the loop in
    // timeInstances; it is also the upper bound that COUNT is checked against.
    int64_t count = std::numeric_limits<int64_t>::max();
    TimingSettings settings;
};

// A whole decimal argument within [least, most], or nothing.
template <typename Number>
std::optional<Number> numberArgument(std::string_view text, Number least, Number most) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refused when the text does not parse, has anything after the number ("12x"), or is out of
    // range; from_chars takes neither a leading '+' nor leading spaces, so " 5" is refused too.
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// Throws the BadArgument line naming the argument, its value and what it may be, for example
// "REPETITIONS '0' is not a whole number from 1 to 1000000".
[[noreturn]] void refuse(std::string_view name, std::string_view value,
                         const std::string& allowed) {
    throw BadArgument(std::string(name) + " '" + std::string(value) + "' is not " + allowed);
}

const std::string kRepetitionRange =
    "a whole number from 1 to " + std::to_string(kLargestRepetitions);

// What METHOD may be, for a key that names no method to run.
std::string whatAMethodKeyIs(const MethodKeyError& refusal) {
    // Answered before refusal.row is read; the other two cases use the row, and the last of them
    // also its parameter.
    if (refusal.reason == MethodKeyError::kNoSuchMethod) {
        return "a method number (" + methodNumbers() + ")";
    }
    const std::string number = std::to_string(refusal.row->number);
    if (refusal.reason == MethodKeyError::kParameterNotTaken) {
        return "a method number alone: method " + number + " takes no parameter";
    }
    const MethodParameter& parameter = *refusal.row->parameter;
    return "method " + number + " with its " + parameter.meaning + " between " +
           decimalText(parameter.lowest) + " and " + decimalText(parameter.highest) + ", such as " +
           number + ":" + parameter.example;
}

std::chrono::nanoseconds minTimeArgument(std::string_view text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // !(seconds >= 0) also refuses NaN, which fails every comparison, while "-0" passes as zero
    // and infinity fails the upper bound.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) ||
        seconds > kLargestMinTime) {
        refuse("--min-time", text, "a number of seconds from 0 to 3600");
    }
    // Rounded to whole nanoseconds: 0.0005 s gives 500000 ns, the default.
    return std::chrono::nanoseconds(std::llround(seconds * 1e9));
}

// Takes the option at `index` (and its value) into the settings; the index of the last argument
// taken.
size_t readOption(const std::vector<std::string_view>& arguments, size_t index,
                  TimingSettings& settings) {
    const std::string_view option = arguments[index];
    if (option == "--cpu-time") {
        settings.countProcessorTime = true;
        return index;
    }
    if (option != "--min-time" && option != "--warmup") {
        throw BadArgument("unknown option '" + std::string(option) + "'");
    }
    // The option is the last argument, for example "--warmup" at the end, with no value to read.
    if (index + 1 == arguments.size()) {
        throw BadArgument(std::string(option) + " needs a value");
    }
    const std::string_view value = arguments[index + 1];
    if (option == "--min-time") {
        settings.minTime = minTimeArgument(value);
    } else {
        const auto solves = numberArgument<int32_t>(value, 1, kLargestRepetitions);
        if (!solves) {
            refuse("--warmup", value, kRepetitionRange);
        }
        settings.warmupSolves = *solves;
    }
    // Returned so that the caller's loop, after its own increment, resumes past the value.
    return index + 1;
}

// A lone "-" and a minus before a digit count as positional, so a negative number such as "-3"
// reaches its range check as REPETITIONS or COUNT instead of being refused as an unknown option.
bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument[0] == '-' &&
           !std::isdigit(static_cast<unsigned char>(argument[1]));
}

Arguments readArguments(int argc, const char* const argv[]) {
    const std::vector<std::string_view> all(argv + 1, argv + argc);
    Arguments arguments;
    // --help and --timer-cost are taken only as the sole argument; with anything beside them they
    // fall to readOption and are refused as unknown options.
    if (all.size() == 1 && (all[0] == "--help" || all[0] == "--timer-cost")) {
        arguments.request = all[0] == "--help" ? Request::help : Request::timerCost;
        return arguments;
    }
    std::vector<std::string_view> positional;
    // Options may come anywhere among the positional arguments; readOption returns the index of
    // the value it took, and the loop's increment steps past it.
    for (size_t index = 0; index < all.size(); ++index) {
        if (isOption(all[index])) {
            index = readOption(all, index, arguments.settings);
        } else {
            positional.push_back(all[index]);
        }
    }
    if (positional.size() != 3 && positional.size() != 4) {
        throw BadArgument("expected 3 or 4 arguments, got " + std::to_string(positional.size()));
    }
    arguments.instanceFile = positional[0];
    const MethodKeyReading key = readJoinedKey(positional[1]);
    // A refused key ends the parse here; only past this check is the variant known to hold a
    // MethodKey.
    if (const auto* refusal = std::get_if<MethodKeyError>(&key)) {
        refuse("METHOD", positional[1], whatAMethodKeyIs(*refusal));
    }
    const MethodKey& method = std::get<MethodKey>(key);
    arguments.method = method.row->number;
    if (method.parameter) {
        arguments.parameter = std::string(*method.parameter);
    }
    const auto repetitions = numberArgument<int32_t>(positional[2], 1, kLargestRepetitions);
    if (!repetitions) {
        refuse("REPETITIONS", positional[2], kRepetitionRange);
    }
    if (positional.size() == 4) {
        // Bounded by the default, the int64_t maximum; 0 is allowed and times no instance.
        const auto count = numberArgument<int64_t>(positional[3], 0, arguments.count);
        if (!count) {
            refuse("COUNT", positional[3], "a whole number from 0 up");
        }
        arguments.count = *count;
    }
    // REPETITIONS becomes the BatchPlan's minimum of batches.
    arguments.settings.minBatches = *repetitions;
    return arguments;
}

// Nearest whole nanosecond, with halves rounded away from zero: 2.5 gives 3.
int64_t whole(double nanoseconds) {
    return std::llround(nanoseconds);
}

void writeLine(std::FILE* out, const Instance& instance, const TimedSolve& solve) {
    const SampleStatistics& wall = solve.wall;
    // The processor time of a solve: the median of the batches with --cpu-time, else the mean.
    const double processor = solve.processorMedian.value_or(solve.processorMean);
    // Each line is flushed at once; a failed print or flush throws, which runTiming reports with
    // status 1.
    if (std::fprintf(out,
                     "%" PRId32 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64
                     " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n",
                     instance.id(), solve.cost, solve.steps, whole(wall.median), whole(wall.mean),
                     whole(wall.standardDeviation), whole(wall.minimum), whole(wall.maximum),
                     whole(processor), solve.solves) < 0 ||
        std::fflush(out) != 0) {
        throw std::runtime_error("cannot write the times");
    }
}

// Times the instances one by one; throws at the first failure.
void timeInstances(const Arguments& arguments, std::FILE* out, const MachineAccess& machine,
                   const SolveTimer& timer) {
    // The runner is made once and serves every instance; it is made before the file is opened.
    const std::unique_ptr<MethodRunner> runner =
        MethodRunner::forMethod(arguments.method, arguments.parameter, machine);
    OpenFile file = OpenFile::forReading(arguments.instanceFile);
    LineReader lines(file.stream());
    // timed counts the lines read, so COUNT bounds the instances, and a file shorter than COUNT
    // ends the loop at its last line.
    for (int64_t timed = 0; timed < arguments.count; ++timed) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) {
            break;
        }
        const Instance instance(*line);
        writeLine(out, instance, timer.time(*runner, instance));
    }
}

// The settings with batches sized by the cost of the clocks they read.
TimingSettings sizedByTheClock(TimingSettings settings, const TimingClocks& clocks) {
    // The wall clock is read twice around every batch; its cost is measured with itself.
    FractionalNanoseconds pairCost = readingPairCost(clocks.wall, clocks.wall);
    if (settings.countProcessorTime) {
        // With --cpu-time the processor clock is read around every batch as well, so its cost adds
        // to the floor.
        pairCost += readingPairCost(clocks.wall, clocks.processor);
    }
    // For example, pairs costing 40 ns and 1000 ns give 1040 ns, and times 100 a batch must last
    // 104000 ns to be recorded.
    settings.minBatchTime =
        std::chrono::nanoseconds(std::llround(kBatchOverClockCost * pairCost.count()));
    return settings;
}

int run(const Arguments& arguments, std::FILE* out, const MachineAccess& machine,
        const TimingClocks& clocks) {
    // Help and timer cost fall through to the final flush check; timing returns 0 directly,
    // because writeLine has already flushed and checked each line.
    switch (arguments.request) {
        case Request::help:
            writeUsage(out);
            break;
        case Request::timerCost:
            std::fprintf(out, "%.1f %.1f\n", readingPairCost(clocks.wall, clocks.wall).count(),
                         readingPairCost(clocks.wall, clocks.processor).count());
            break;
        case Request::timeInstances:
            timeInstances(arguments, out, machine,
                          SolveTimer(sizedByTheClock(arguments.settings, clocks), clocks));
            return 0;
    }
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
}

}  // namespace

int runTiming(int argc, const char* const argv[], std::FILE* out, std::FILE* messages,
              const MachineAccess& machine, const TimingClocks& clocks) {
    // BadArgument must come before std::exception, from which it derives through runtime_error;
    // the last handler also takes UnequalSolves and the write failures.
    try {
        return run(readArguments(argc, argv), out, machine, clocks);
    } catch (const BadArgument& bad) {
        std::fprintf(messages, "timing: %s\n", bad.what());
        // The usage follows the refusal, on messages and not on out.
        writeUsage(messages);
        return 2;
    } catch (const CannotOpenFile& failure) {
        std::fprintf(messages, "timing: cannot open %s\n", failure.path().c_str());
    } catch (const MalformedLine&) {
        std::fputs("timing: a line is not an instance\n", messages);
    } catch (const std::bad_alloc&) {
        std::fputs("timing: out of memory\n", messages);
    } catch (const std::exception& failure) {
        std::fprintf(messages, "timing: %s\n", failure.what());
    }
    // Every handler but BadArgument falls through to status 1.
    return 1;
}

}  // namespace knapsack
