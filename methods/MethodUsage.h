#pragma once

#include <span>
#include <string>

#include "methods/MethodTable.h"

namespace knapsack {

// The texts that the programs print about their methods, made from the rows of a method table
// (the programs' own by default; tests give a table of their own).

// One line "  NUMBER  description" per method, in the order of the rows: the list of methods in
// the programs' usage texts.
std::string methodUsageLines(std::span<const MethodRow> rows = MethodTable::rows());

// How a method is named in a key: its number, and for a method that takes a parameter a colon and
// the parameter's name ("4", "7:EPSILON").
std::string methodKeyText(const MethodRow& row);

// What `solver --list-methods` prints: a header line, then one line per method in the order of
// the rows, the fields separated by one TAB, a field that does not apply empty:
//   number key name exact parameter meaning range default description
std::string methodCatalogue(std::span<const MethodRow> rows = MethodTable::rows());

}  // namespace knapsack
