/*
 * Splits text into lines, blanks the clock-dependent field of a statistics line and builds
 * instance lines of any length, for comparing program output in tests.
 */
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
    // For example, "1 3 90 12 7" becomes "1 3 90 _ 7", with no trailing space when nothing
    // follows.
    return id + " " + count + " " + cost + " _ " + steps + (fields >> rest ? " " + rest : "");
}

std::string deepLine(int32_t id, int32_t itemCount) {
    std::string line = std::to_string(id) + " " + std::to_string(itemCount) + " 0";
    // Four characters per item plus the line end, so the loop never reallocates.
    line.reserve(line.size() + 4 * static_cast<size_t>(itemCount) + 1);
    for (int32_t i = 0; i < itemCount; ++i) {
        line += " 1 1";
    }
    return line + "\n";
}

}  // namespace testing_support
