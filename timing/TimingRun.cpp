#include "timing/TimingRun.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "methods/MethodTable.h"
#include "model/Instance.h"
#include "model/ModelErrors.h"
#include "platform/LargeStackRunner.h"
#include "platform/LineReader.h"
#include "platform/MachineMemory.h"
#include "platform/OpenFile.h"
#include "platform/PlatformErrors.h"

namespace knapsack {

namespace {

constexpr const char* kSynopsis =
    "usage: timing INSTANCES METHOD REPETITIONS [COUNT]\n"
    "       timing [--min-time SECONDS] [--warmup N] [--cpu-time] INSTANCES METHOD REPETITIONS "
    "[COUNT]\n"
    "       timing --timer-cost\n"
    "       timing --help\n";

constexpr const char* kDescription =
    "Times the solves of each of the first COUNT instances of the file INSTANCES (all without\n"
    "COUNT) with METHOD, and writes one line per instance:\n"
    "  id cost steps median mean sd min max cpu solves\n"
    "the answer's cost and steps, then the median, mean, standard deviation, minimum and\n"
    "maximum of the wall time of one solve, the processor time of one solve, all in\n"
    "whole nanoseconds, and how many solves were timed. The processor time is the mean over\n"
    "the batches; with --cpu-time, the median of the batches.\n"
    "\n"
    "An instance is first solved untimed (the warm-up), then in batches: the clock is read\n"
    "before and after a batch only, each batch has as many solves as make it last at least\n"
    "100 times the cost of reading the clock twice (the wall clock's, and with --cpu-time the\n"
    "processor clock's too), and the time of one solve is the batch's\n"
    "time over its solves. Batches go on until they took the minimum time and numbered at\n"
    "least REPETITIONS (once they took 25 ms, the minimum time is enough).\n"
    "  --min-time SECONDS  minimum measured time per instance (default 0.0005)\n"
    "  --warmup N          untimed solves before the batches (default 1, at least 1)\n"
    "  --cpu-time          read the solving thread's processor time around every batch and\n"
    "                      count it towards the minimum instead of the wall time (on a busy\n"
    "                      machine)\n"
    "  --timer-cost        write the nanoseconds of reading the wall clock twice and of\n"
    "                      reading the processor clock twice, and nothing else\n"
    "Exit status 0 when every line was written, 1 after a failure (a line \"timing: ...\"),\n"
    "2 for a bad argument.\n";

constexpr int32_t kLargestRepetitions = 1000000;
constexpr double kLargestMinTime = 3600;  // seconds
// A batch lasts at least this many times the cost of its two clock readings.
constexpr double kBatchOverClockCost = 100;

struct Arguments {
    std::string instanceFile;
    int32_t method = 0;
    int64_t count = std::numeric_limits<int64_t>::max();
    TimingSettings settings;
};

enum class Request { timeInstances, help, timerCost };

// A whole decimal argument within [least, most], or nothing.
template <typename Number>
std::optional<Number> numberArgument(std::string_view text, Number least, Number most) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// Reads the command line into `arguments`; what is wrong with it, or nothing.
class ArgumentReader {
  public:
    ArgumentReader(int argc, const char* const argv[]) : arguments_(argv + 1, argv + argc) {}

    std::variant<Request, std::string> read(Arguments& into, const MethodMaker& methods) const {
        std::vector<std::string_view> positional;
        for (size_t index = 0; index < arguments_.size(); ++index) {
            const std::string_view argument = arguments_[index];
            if (argument == "--help" || argument == "--timer-cost") {
                if (arguments_.size() != 1) {
                    return std::string(argument) + " stands alone";
                }
                return argument == "--help" ? Request::help : Request::timerCost;
            }
            if (argument == "--cpu-time") {
                into.settings.countProcessorTime = true;
            } else if (argument == "--min-time" || argument == "--warmup") {
                if (++index == arguments_.size()) {
                    return std::string(argument) + " needs a value";
                }
                if (auto wrong = readOption(argument, arguments_[index], into.settings)) {
                    return *wrong;
                }
            } else if (argument.size() > 1 && argument[0] == '-' &&
                       !std::isdigit(static_cast<unsigned char>(argument[1]))) {
                return "unknown option '" + std::string(argument) + "'";
            } else {
                positional.push_back(argument);
            }
        }
        if (positional.size() < 3) {
            return std::string("INSTANCES, METHOD and REPETITIONS are needed");
        }
        if (positional.size() > 4) {
            return "unexpected argument '" + std::string(positional[4]) + "'";
        }
        into.instanceFile = positional[0];
        const auto method = numberArgument<int32_t>(positional[1], 1, kLargestRepetitions);
        if (!method || !methods(*method)) {
            return "METHOD '" + std::string(positional[1]) + "' is not a method's number";
        }
        into.method = *method;
        const auto repetitions = numberArgument<int32_t>(positional[2], 1, kLargestRepetitions);
        if (!repetitions) {
            return "REPETITIONS '" + std::string(positional[2]) +
                   "' is not a whole number from 1 to " + std::to_string(kLargestRepetitions);
        }
        into.settings.minBatches = *repetitions;
        if (positional.size() == 4) {
            const auto count = numberArgument<int64_t>(positional[3], 0, into.count);
            if (!count) {
                return "COUNT '" + std::string(positional[3]) +
                       "' is not a whole number of at least 0";
            }
            into.count = *count;
        }
        return Request::timeInstances;
    }

  private:
    static std::optional<std::string> readOption(std::string_view option, std::string_view value,
                                                 TimingSettings& settings) {
        if (option == "--warmup") {
            const auto solves = numberArgument<int32_t>(value, 1, kLargestRepetitions);
            if (!solves) {
                return "--warmup '" + std::string(value) + "' is not a whole number from 1 to " +
                       std::to_string(kLargestRepetitions);
            }
            settings.warmupSolves = *solves;
            return std::nullopt;
        }
        double seconds = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error != std::errc() || end != value.data() + value.size() || !(seconds >= 0) ||
            seconds > kLargestMinTime) {
            return "--min-time '" + std::string(value) + "' is not a number of seconds from 0 to " +
                   std::to_string(static_cast<int>(kLargestMinTime));
        }
        settings.minTime = std::chrono::nanoseconds(std::llround(seconds * 1e9));
        return std::nullopt;
    }

    std::vector<std::string_view> arguments_;
};

int64_t whole(double nanoseconds) {
    return std::llround(nanoseconds);
}

void writeLine(std::FILE* out, const Instance& instance, const TimedSolve& solve) {
    const SampleStatistics& wall = solve.wall;
    if (std::fprintf(out,
                     "%" PRId32 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64
                     " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n",
                     instance.id(), solve.cost, solve.steps, whole(wall.median), whole(wall.mean),
                     whole(wall.standardDeviation), whole(wall.minimum), whole(wall.maximum),
                     whole(solve.processorPerSolve), solve.solves) < 0 ||
        std::fflush(out) != 0) {
        throw std::runtime_error("cannot write the times");
    }
}

// Times the instances one by one; throws at the first failure.
void timeInstances(const Arguments& arguments, std::FILE* out, const MethodMaker& methods,
                   const SolveTimer& timer) {
    const std::unique_ptr<Method> method = methods(arguments.method);
    OpenFile file = OpenFile::forReading(arguments.instanceFile);
    LineReader lines(file.stream());
    for (int64_t timed = 0; timed < arguments.count; ++timed) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) {
            break;
        }
        const Instance instance(*line);
        TimedSolve solve;
        // A deep search runs on a stack sized for it; the clocks are read on that thread, so the
        // processor time is the solving thread's.
        LargeStackRunner::run(instance.itemCount(), [&] { solve = timer.time(*method, instance); });
        writeLine(out, instance, solve);
    }
}

}  // namespace

MethodMaker methodsOfThisProcess() {
    const MethodTable table([] { return headroomOf(MemoryReadings::ofThisProcess()); });
    return [table](int32_t methodNumber) { return table.create(methodNumber); };
}

int runTiming(int argc, const char* const argv[], std::FILE* out, std::FILE* messages,
              const MethodMaker& methods, const TimingClock& clock) {
    Arguments arguments;
    const auto request = ArgumentReader(argc, argv).read(arguments, methods);
    if (const std::string* wrong = std::get_if<std::string>(&request)) {
        std::fprintf(messages, "%stiming: %s\n", kSynopsis, wrong->c_str());
        return 2;
    }
    try {
        switch (std::get<Request>(request)) {
            case Request::help:
                std::fputs(kSynopsis, out);
                std::fputs(kDescription, out);
                return std::fflush(out) == 0 ? 0 : 1;
            case Request::timerCost:
                std::fprintf(out, "%.1f %.1f\n", readingPairCost(clock, clock.wall),
                             readingPairCost(clock, clock.processor));
                return std::fflush(out) == 0 ? 0 : 1;
            case Request::timeInstances:
                break;
        }
        double pairCost = readingPairCost(clock, clock.wall);
        if (arguments.settings.countProcessorTime) {
            pairCost += readingPairCost(clock, clock.processor);
        }
        arguments.settings.minBatchTime =
            std::chrono::nanoseconds(std::llround(kBatchOverClockCost * pairCost));
        timeInstances(arguments, out, methods, SolveTimer(arguments.settings, clock));
        return 0;
    } catch (const CannotOpenFile& failure) {
        std::fprintf(messages, "timing: cannot open %s\n", failure.path().c_str());
    } catch (const MalformedLine&) {
        std::fputs("timing: a line is not an instance\n", messages);
    } catch (const std::bad_alloc&) {
        std::fputs("timing: out of memory\n", messages);
    } catch (const std::exception& failure) {
        std::fprintf(messages, "timing: %s\n", failure.what());
    }
    return 1;
}

}  // namespace knapsack
