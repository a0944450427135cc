/*
 * Builds the texts the programs print about their methods: a usage line per row, and a catalogue
 * in which each row's key comes from methodKeyText and its range and default from its parameter. A
 * row without a parameter leaves those columns empty.
 */
#include "methods/MethodUsage.h"

#include <initializer_list>

namespace knapsack {

namespace {

// Joins the fields with a TAB between each two, and ends the line with a newline.
std::string tabSeparated(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        line += (line.empty() ? "" : "\t") + field;
    }
    return line + "\n";
}

}  // namespace

std::string methodUsageLines(std::span<const MethodRow> rows) {
    std::string lines;
    for (const MethodRow& row : rows) {
        lines += "  " + std::to_string(row.number) + "  " + row.description + "\n";
    }
    return lines;
}

std::string methodKeyText(const MethodRow& row) {
    std::string key = std::to_string(row.number);
    if (row.parameter != nullptr) {
        key += std::string(":") + row.parameter->name;
    }
    return key;
}

std::string methodCatalogue(std::span<const MethodRow> rows) {
    std::string catalogue = tabSeparated({"number", "key", "name", "exact", "parameter", "meaning",
                                          "range", "default", "description"});
    for (const MethodRow& row : rows) {
        const MethodParameter* parameter = row.parameter;
        // The fields go in the header's order, nine of them.
        catalogue += tabSeparated({std::to_string(row.number), methodKeyText(row), row.name,
                                   row.exact ? "yes" : "no", parameter ? parameter->name : "",
                                   parameter ? parameter->meaning : "",
                                   parameter ? parameter->rangeText() : "",
                                   parameter ? parameter->defaultText() : "", row.description});
    }
    return catalogue;
}

}  // namespace knapsack
