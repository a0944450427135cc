#include "timing/TimingRun.h"

#include <charconv>
#include <cinttypes>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "methods/MethodTable.h"
#include "model/Instance.h"
#include "model/ModelErrors.h"
#include "platform/LineReader.h"
#include "platform/OpenFile.h"
#include "platform/PlatformErrors.h"
#include "timing/SolveTimer.h"

namespace knapsack {

namespace {

constexpr int32_t kLargestRepetitions = 1000000;

// The methods of the table, one line each, as the usage lists them.
std::string methodLines() {
    std::string lines;
    for (const MethodRow& row : MethodTable::rows()) {
        lines += "  " + std::to_string(row.number) + "  " + row.description + "\n";
    }
    return lines;
}

std::string methodNumbers() {
    std::string numbers;
    for (const MethodRow& row : MethodTable::rows()) {
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(row.number);
    }
    return numbers;
}

void writeUsage(std::FILE* stream) {
    std::fputs(
        "usage: timing INSTANCES METHOD REPETITIONS [COUNT]\n"
        "       timing --help\n"
        "Solves each of the first COUNT instances of the file INSTANCES (all without\n"
        "COUNT) with METHOD, REPETITIONS times (1 to 1000000) or until the solves of the\n"
        "instance took 25 ms together, timing each solve alone, and writes one line per\n"
        "instance: the id, the cost, the steps and the median nanoseconds of one solve.\n"
        "METHOD is the number of the method; 7 with its accuracy 0 < EPSILON < 1 as 7:EPSILON:\n",
        stream);
    std::fputs(methodLines().c_str(), stream);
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

struct Arguments {
    std::string instanceFile;
    int32_t method = 0;
    std::optional<std::string> parameter;  // the method's own, after a colon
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

[[noreturn]] void refuse(const char* name, std::string_view value, const std::string& allowed) {
    throw BadArgument(std::string(name) + " '" + std::string(value) + "' is not " + allowed);
}

Arguments readArguments(int argc, const char* const argv[]) {
    if (argc != 4 && argc != 5) {
        throw BadArgument("expected 3 or 4 arguments, got " + std::to_string(argc - 1));
    }
    Arguments arguments;
    arguments.instanceFile = argv[1];
    const std::string_view methodText = argv[2];
    const size_t colon = methodText.find(':');
    const auto method =
        numberArgument<int32_t>(methodText.substr(0, colon), std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max());
    const MethodRow* row = method ? MethodTable::find(*method) : nullptr;
    if (row == nullptr) {
        refuse("METHOD", argv[2], "a method number (" + methodNumbers() + ")");
    }
    if (colon != std::string_view::npos) {
        arguments.parameter = std::string(methodText.substr(colon + 1));
    }
    if (row->acceptsParameter == nullptr ? arguments.parameter.has_value()
                                         : !row->acceptsParameter(arguments.parameter)) {
        refuse(
            "METHOD", argv[2],
            row->acceptsParameter == nullptr
                ? "a method number alone: method " + std::to_string(*method) + " takes no parameter"
                : "method " + std::to_string(*method) +
                      " with its accuracy between 0 and 1, such as " + std::to_string(*method) +
                      ":0.1");
    }
    const auto repetitions = numberArgument<int32_t>(argv[3], 1, kLargestRepetitions);
    if (!repetitions) {
        refuse("REPETITIONS", argv[3],
               "a whole number from 1 to " + std::to_string(kLargestRepetitions));
    }
    if (argc == 5) {
        const auto count = numberArgument<int64_t>(argv[4], 0, arguments.count);
        if (!count) {
            refuse("COUNT", argv[4], "a whole number from 0 up");
        }
        arguments.count = *count;
    }
    arguments.method = *method;
    arguments.repetitions = *repetitions;
    return arguments;
}

// Times the instances one by one; throws at the first failure.
void timeInstances(const Arguments& arguments, std::FILE* out, const MachineAccess& machine) {
    const SolveTimer timer(arguments.repetitions);
    const std::unique_ptr<MethodRunner> runner =
        MethodRunner::forMethod(arguments.method, arguments.parameter, machine);
    OpenFile file = OpenFile::forReading(arguments.instanceFile);
    LineReader lines(file.stream());
    for (int64_t timed = 0; timed < arguments.count; ++timed) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) {
            break;
        }
        const Instance instance(*line);
        const TimedSolve solve = timer.time(*runner, instance);
        if (std::fprintf(out, "%" PRId32 " %" PRId64 " %" PRId64 " %" PRId64 "\n", instance.id(),
                         solve.cost, solve.steps, solve.medianNanoseconds) < 0 ||
            std::fflush(out) != 0) {
            throw std::runtime_error("cannot write the times");
        }
    }
}

}  // namespace

int runTiming(int argc, const char* const argv[], std::FILE* out, std::FILE* messages,
              const MachineAccess& machine) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        writeUsage(out);
        return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
    }
    try {
        timeInstances(readArguments(argc, argv), out, machine);
        return 0;
    } catch (const BadArgument& bad) {
        std::fprintf(messages, "timing: %s\n", bad.what());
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
    return 1;
}

}  // namespace knapsack
