// Fuzz target: whole solver runs over a fuzzed instance file, one with each method of the method
// table (a method with a parameter with its default). Every run must end with a complete set of
// reports, or with one failure line of a text that the file and the method explain after the
// complete report lines of the instances before it. Every report line must describe a selection
// of its own instance that fits, the exact methods must agree on its optimum, and the others must
// not beat it.
//
// Size limits, taken from each method's needs, keep every case quick: a method that recurses once
// per item (a search of every subset) runs only when every instance has at most kLargestSearch
// items, and a method with a memory bound has a small memory budget, beyond which it ends with the
// out-of-memory failure.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "methods/MethodTable.h"
#include "model/Instance.h"
#include "model/ModelErrors.h"
#include "running/MethodRunner.h"
#include "solver/Failure.h"
#include "solver/SolverRun.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using fuzz_check::completeLines;
using fuzz_check::require;
using knapsack::Instance;

constexpr size_t kLargestInput = 8192;
constexpr int32_t kLargestSearch = 12;
constexpr uint64_t kMemoryBudget = uint64_t{1} << 20;

// The improved greedy never loses to the ratio greedy that it improves.
constexpr int32_t kRatioGreedy = 2;
constexpr int32_t kImprovedGreedy = 5;

// What the driver will see in the file: the instances of the lines up to the first that is not
// one, and the failure text of that line, if there is one.
struct InstanceFile {
    std::vector<Instance> instances;
    std::string failingLineText;
};

InstanceFile readInstances(std::string_view contents) {
    InstanceFile file;
    while (!contents.empty()) {
        const size_t end = contents.find('\n');
        const size_t length = end == std::string_view::npos ? contents.size() : end + 1;
        try {
            file.instances.emplace_back(contents.substr(0, length));
        } catch (const knapsack::MalformedLine&) {
            file.failingLineText = knapsack::failure_text::kReadError;
            break;
        } catch (const knapsack::NegativeWeightOrCost&) {
            file.failingLineText = knapsack::failure_text::kNegativeValue;
            break;
        }
        contents.remove_prefix(length);
    }
    return file;
}

std::vector<int64_t> numbersOf(const std::string& line) {
    std::vector<int64_t> numbers;
    std::istringstream stream(line);
    for (int64_t number = 0; stream >> number;) {
        numbers.push_back(number);
    }
    return numbers;
}

// Checks the three report lines of one instance; returns the reported cost.
int64_t checkReportLines(const Instance& instance, const std::string& solution,
                         const std::string& cost, const std::string& statistics) {
    const std::string where = "instance " + std::to_string(instance.id()) + ": ";
    const std::vector<int64_t> costNumbers = numbersOf(cost);
    require(costNumbers.size() == 3 && costNumbers[0] == instance.id(), where + "cost line");
    const int64_t bestCost = costNumbers[1];

    std::string expectedHead = std::to_string(instance.id()) + " " +
                               std::to_string(instance.itemCount()) + " " +
                               std::to_string(bestCost) + " ";
    require(solution.compare(0, expectedHead.size(), expectedHead) == 0,
            where + "solution line head");
    const std::string flags = solution.substr(expectedHead.size());
    const size_t itemCount =
        instance.itemCount() > 0 ? static_cast<size_t>(instance.itemCount()) : 0;
    require(flags.size() == 2 * itemCount, where + "number of flags");
    int64_t chosenCost = 0;
    int64_t chosenWeight = 0;
    for (size_t i = 0; i < itemCount; ++i) {
        const char flag = flags[2 * i + 1];
        require(flags[2 * i] == ' ' && (flag == '0' || flag == '1'), where + "flag form");
        if (flag == '1') {
            chosenCost += instance.costOf(static_cast<int32_t>(i));
            chosenWeight += instance.weightOf(static_cast<int32_t>(i));
        }
    }
    require(chosenCost == bestCost, where + "flags and cost disagree");
    // Not even the empty selection fits a negative capacity; nothing is chosen then.
    require(instance.capacity() < 0 ? chosenCost == 0 && chosenWeight == 0
                                    : chosenWeight <= instance.capacity(),
            where + "the selection is overweight");

    const std::vector<int64_t> statisticsNumbers = numbersOf(statistics);
    require(statisticsNumbers.size() == 5 && statisticsNumbers[0] == instance.id() &&
                statisticsNumbers[1] == instance.itemCount() && statisticsNumbers[2] == bestCost &&
                statisticsNumbers[3] >= 0 && statisticsNumbers[4] == costNumbers[2],
            where + "statistics line");
    return bestCost;
}

class SolverRunFuzzer {
  public:
    // Runs every method that the limits allow over the file and checks what each leaves.
    void run(std::string_view contents) {
        testing_support::writeFile(folder.file("instances"), std::string(contents));
        file = readInstances(contents);
        costs.clear();
        for (const knapsack::MethodRow& method : knapsack::MethodTable::rows()) {
            if (fitsLimits(method)) {
                runMethod(method);
            }
        }
        compareMethods();
    }

  private:
    bool fitsLimits(const knapsack::MethodRow& method) const {
        if (method.needs.recursionDepth == nullptr) {
            return true;
        }
        for (const Instance& instance : file.instances) {
            if (instance.itemCount() > kLargestSearch) {
                return false;
            }
        }
        return true;
    }

    void runMethod(const knapsack::MethodRow& method) {
        const std::string methodNumber = std::to_string(method.number);
        std::vector<std::string> arguments{"solver",
                                           folder.file("instances"),
                                           folder.file("solution"),
                                           folder.file("cost"),
                                           folder.file("statistics"),
                                           methodNumber};
        if (method.parameter != nullptr) {
            arguments.push_back(method.parameter->defaultText());
        }
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        char* messageBuffer = nullptr;
        size_t messageLength = 0;
        std::FILE* messages = open_memstream(&messageBuffer, &messageLength);
        require(messages != nullptr, "cannot open a memory stream");
        const int status = knapsack::runSolver(static_cast<int>(argv.size()), argv.data(), messages,
                                               {.runners = &createRunner});
        std::fclose(messages);
        const std::string message(messageBuffer, messageLength);
        std::free(messageBuffer);

        const std::string where = "method " + methodNumber + ": ";
        const std::vector<std::string> solutions =
            completeLines(testing_support::readFile(folder.file("solution")), "solution file");
        const std::vector<std::string> costLines =
            completeLines(testing_support::readFile(folder.file("cost")), "cost file");
        const std::vector<std::string> statistics =
            completeLines(testing_support::readFile(folder.file("statistics")), "statistics file");
        const size_t reported = solutions.size();
        require(costLines.size() == reported && statistics.size() == reported,
                where + "the report files have different numbers of lines");
        require(reported <= file.instances.size(), where + "more report lines than instances");
        for (size_t i = 0; i < reported; ++i) {
            costs[i][method.number] =
                checkReportLines(file.instances[i], solutions[i], costLines[i], statistics[i]);
        }
        checkEnding(method, status, message, reported);
    }

    // The run ends completely, or with one failure that the instance after the last one reported
    // explains.
    void checkEnding(const knapsack::MethodRow& method, int status, const std::string& message,
                     size_t reported) {
        const std::string where = "method " + std::to_string(method.number) + ": ";
        if (status == 0) {
            require(message.empty(), where + "a complete run printed " + message);
            require(file.failingLineText.empty() && reported == file.instances.size(),
                    where + "a complete run left instances out");
            return;
        }
        require(status == 1, where + "exit status " + std::to_string(status));
        const std::string prefix = "Exception : ";
        const std::string suffix = " \n";
        require(message.size() > prefix.size() + suffix.size() &&
                    message.compare(0, prefix.size(), prefix) == 0 &&
                    message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0,
                where + "failure line " + message);
        const std::string text =
            message.substr(prefix.size(), message.size() - prefix.size() - suffix.size());
        if (text == file.failingLineText) {
            require(reported == file.instances.size(),
                    where + "the failure of a line before the line that is not an instance");
            return;
        }
        // Only a method with a memory bound may run out of its small budget.
        require(method.needs.memoryBound != nullptr && reported < file.instances.size() &&
                    text == knapsack::failure_text::kOutOfMemory,
                where + "unexpected failure " + text);
    }

    void compareMethods() const {
        for (const auto& [index, byMethod] : costs) {
            const std::string where = "instance " + std::to_string(file.instances[index].id());
            std::optional<int64_t> optimum;
            for (const auto& [number, cost] : byMethod) {
                if (knapsack::MethodTable::find(number)->exact) {
                    require(!optimum || *optimum == cost, "the exact methods disagree on " + where);
                    optimum = cost;
                }
            }
            for (const auto& [number, cost] : byMethod) {
                require(!optimum || cost <= *optimum,
                        "method " + std::to_string(number) + " beat the optimum on " + where);
            }
            require(byMethod.at(kImprovedGreedy) >= byMethod.at(kRatioGreedy),
                    "the improved greedy lost to the ratio greedy on " + where);
        }
    }

    // The methods as the solver runs them, with a small memory budget for those that charge one.
    static std::unique_ptr<knapsack::MethodRunner> createRunner(
        int32_t method, std::optional<std::string_view> parameter) {
        knapsack::MachineAccess machine = knapsack::MachineAccess::ofThisProcess();
        machine.headroom = [] { return kMemoryBudget; };
        machine.assuredMemory = 0;
        return knapsack::MethodRunner::forMethod(method, parameter, machine);
    }

    // A memory file system where possible: each input makes twenty files.
    testing_support::TempDir folder{testing_support::TempDir::Place::kMemoryWherePossible};
    InstanceFile file;
    std::map<size_t, std::map<int32_t, int64_t>> costs;  // by instance index, then by method
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SolverRunFuzzer fuzzer;
    if (size > kLargestInput) {
        return 0;
    }
    fuzzer.run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
