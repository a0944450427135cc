/*
 * Builds each report line by joining numbers with single blanks through std::to_string and adding
 * the line end. The solution line also adds one flag per item.
 */
#include "solver/ReportLines.h"

#include <initializer_list>

namespace knapsack {

namespace {

std::string numbers(std::initializer_list<int64_t> values) {
    std::string text;
    for (int64_t value : values) {
        // A blank goes between two numbers, never before the first one.
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(value);
    }
    return text;
}

}  // namespace

std::string solutionLine(const Instance& instance, const Answer& answer) {
    // The blank added here plus each flag's own leading blank gives two blanks before the first
    // flag: id 1, 2 items, cost 7 and flags 1, 0 give "1 2 7  1 0\n".
    std::string line = numbers({instance.id(), instance.itemCount(), answer.best.cost()}) + ' ';
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        line += ' ';
        line += answer.best.contains(i) != 0 ? '1' : '0';
    }
    line += '\n';
    return line;
}

std::string costLine(const Instance& instance, const Answer& answer) {
    return numbers({instance.id(), answer.best.cost(), answer.steps}) + '\n';
}

std::string statisticsLine(const Instance& instance, const Answer& answer, int64_t milliseconds) {
    return numbers({instance.id(), instance.itemCount(), answer.best.cost(), milliseconds,
                    answer.steps}) +
           '\n';
}

}  // namespace knapsack
