#include "support/TextLines.h"

#include <sstream>

namespace testing_support {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string withoutTime(const std::string& statisticsLine) {
    std::istringstream fields(statisticsLine);
    std::string id, count, cost, milliseconds, steps, rest;
    fields >> id >> count >> cost >> milliseconds >> steps;
    return id + " " + count + " " + cost + " _ " + steps + (fields >> rest ? " " + rest : "");
}

}  // namespace testing_support
