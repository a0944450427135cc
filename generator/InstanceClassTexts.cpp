/*
 * Builds the two texts people see of the class table: the tab-separated listing and the usage
 * lines. Both walk the rows in the order given. A description keeps a usage-text line break as a
 * newline, which joinedLines turns into a blank for the listing and into a newline plus deeper
 * indent for the usage text.
 */
#include "generator/InstanceClassTexts.h"

#include <vector>

namespace generator {

namespace {

// The text with every newline replaced by `separator`.
std::string joinedLines(std::string_view text, std::string_view separator) {
    std::string joined;
    for (const char character : text) {
        if (character == '\n') {
            joined += separator;
        } else {
            joined += character;
        }
    }
    return joined;
}

// "a", "a and b", "a, b and c".
std::string spokenList(const std::vector<std::string>& words) {
    std::string list;
    for (std::size_t index = 0; index < words.size(); ++index) {
        if (index > 0) {
            // For three words, index 1 gets ", " and index 2 (the last) gets " and ", giving "a, b
            // and c"; two words get only " and ".
            list += index + 1 == words.size() ? " and " : ", ";
        }
        list += words[index];
    }
    return list;
}

std::string distinctWeightsLine(std::span<const InstanceClassRow> rows) {
    std::vector<std::string> repeating;
    for (const InstanceClassRow& row : rows) {
        if (!row.distinctWeights) {
            repeating.push_back(std::to_string(row.number));
        }
    }
    std::string line = "weights are distinct in every class";
    // With no repeating classes the line ends after "every class"; with classes 3 and 5 repeating
    // it reads "... in every class but 3 and 5".
    if (!repeating.empty()) {
        line += " but " + spokenList(repeating);
    }
    return line;
}

}  // namespace

std::string classListing(std::span<const InstanceClassRow> rows) {
    std::string listing = "number\tname\tdistinct weights\tlargest weight\tdescription\n";
    for (const InstanceClassRow& row : rows) {
        listing += std::to_string(row.number) + '\t' + row.name + '\t' +
                   (row.distinctWeights ? "yes" : "no") + '\t' + row.largestWeight.expression +
                   '\t' + joinedLines(row.description, " ") + '\n';
    }
    return listing;
}

std::string classUsageLines(std::span<const InstanceClassRow> rows, const std::string& indent) {
    std::string lines;
    for (const InstanceClassRow& row : rows) {
        // With indent "  ", a description "x\ny" of class 4 becomes "  4 x\n    y\n".
        lines += indent + std::to_string(row.number) + ' ' +
                 joinedLines(row.description, "\n" + indent + "  ") + '\n';
    }
    return lines + indent + distinctWeightsLine(rows) + '\n';
}

}  // namespace generator
