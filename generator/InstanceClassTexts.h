#pragma once

#include <span>
#include <string>

#include "generator/InstanceClassTable.h"

namespace generator {

// What `generator --list-classes` prints for the rows: a header line, then one line per row with
// its number, name, distinct weights (yes or no), largest weight expression and description (its
// usage lines joined by a blank), separated by tabs.
std::string classListing(std::span<const InstanceClassRow> rows);

// The usage text's list of the rows, one "NUMBER description" per row (a description's second
// line indented two places further), then the line that names the classes whose weights repeat.
// Every line starts with `indent`.
std::string classUsageLines(std::span<const InstanceClassRow> rows, const std::string& indent);

}  // namespace generator
