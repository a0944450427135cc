#include "timing/TimingRun.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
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

constexpr const char* kUsage =
    "usage: timing INSTANCES METHOD REPETITIONS [COUNT]\n"
    "Solves each of the first COUNT instances of the file INSTANCES (all without COUNT)\n"
    "with METHOD (1 to 9; 7 with its accuracy EPSILON, 0 < EPSILON < 1, as 7:EPSILON),\n"
    "REPETITIONS times or until the solves of the instance took 25 ms together, timing\n"
    "each solve alone, and writes one line per instance: the id, the cost, the steps and\n"
    "the median nanoseconds of one solve.\n";

constexpr int32_t kLargestRepetitions = 1000000;

struct Arguments {
    std::string instanceFile;
    int32_t method = 0;
    MethodParameters parameters;
    int32_t repetitions = 0;
    int64_t count = std::numeric_limits<int64_t>::max();
};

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

// A method of the table: its number, and after a colon the accuracy of a method that takes one.
bool readMethod(std::string_view text, Arguments& arguments) {
    const size_t colon = text.find(':');
    const auto number =
        numberArgument<int32_t>(text.substr(0, colon), 1, std::numeric_limits<int32_t>::max());
    if (!number || MethodTable::takesEpsilon(*number) != (colon != std::string_view::npos)) {
        return false;
    }
    const std::vector<int32_t> numbers = MethodTable::numbers();
    if (std::find(numbers.begin(), numbers.end(), *number) == numbers.end()) {
        return false;
    }
    arguments.method = *number;
    if (colon != std::string_view::npos) {
        const std::string_view epsilonText = text.substr(colon + 1);
        double epsilon = 0;
        const auto [end, error] =
            std::from_chars(epsilonText.data(), epsilonText.data() + epsilonText.size(), epsilon);
        if (error != std::errc() || end != epsilonText.data() + epsilonText.size() ||
            !MethodTable::isValidEpsilon(epsilon)) {
            return false;
        }
        arguments.parameters.epsilon = epsilon;
    }
    return true;
}

std::optional<Arguments> readArguments(int argc, const char* const argv[]) {
    if (argc != 4 && argc != 5) {
        return std::nullopt;
    }
    Arguments arguments;
    arguments.instanceFile = argv[1];
    const bool method = readMethod(argv[2], arguments);
    const auto repetitions = numberArgument<int32_t>(argv[3], 1, kLargestRepetitions);
    const auto count = argc == 5 ? numberArgument<int64_t>(argv[4], 0, arguments.count)
                                 : std::optional<int64_t>(arguments.count);
    if (!method || !repetitions || !count) {
        return std::nullopt;
    }
    arguments.repetitions = *repetitions;
    arguments.count = *count;
    return arguments;
}

// Times the instances one by one; throws at the first failure.
void timeInstances(const Arguments& arguments, std::FILE* out, const MethodMaker& methods,
                   const SolveTimer& timer) {
    const std::unique_ptr<Method> method = methods(arguments.method, arguments.parameters);
    OpenFile file = OpenFile::forReading(arguments.instanceFile);
    LineReader lines(file.stream());
    for (int64_t timed = 0; timed < arguments.count; ++timed) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) {
            break;
        }
        const Instance instance(*line);
        TimedSolve solve;
        // A deep search runs on a stack sized for it; the clock is read on that thread.
        LargeStackRunner::run(instance.itemCount(), [&] { solve = timer.time(*method, instance); });
        if (std::fprintf(out, "%" PRId32 " %" PRId64 " %" PRId64 " %" PRId64 "\n", instance.id(),
                         solve.cost, solve.steps, solve.medianNanoseconds) < 0 ||
            std::fflush(out) != 0) {
            throw std::runtime_error("cannot write the times");
        }
    }
}

}  // namespace

MethodMaker methodsOfThisProcess() {
    const MethodTable table([] { return headroomOf(MemoryReadings::ofThisProcess()); });
    return [table](int32_t methodNumber, const MethodParameters& parameters) {
        return table.create(methodNumber, parameters);
    };
}

int runTiming(int argc, const char* const argv[], std::FILE* out, std::FILE* messages,
              const MethodMaker& methods, const SolveTimer::Clock& clock) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kUsage, out);
        return 0;
    }
    const std::optional<Arguments> arguments = readArguments(argc, argv);
    if (!arguments) {
        std::fputs(kUsage, messages);
        return 2;
    }
    try {
        timeInstances(*arguments, out, methods, SolveTimer(arguments->repetitions, clock));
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
