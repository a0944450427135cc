#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "methods/MethodTable.h"

namespace knapsack {

// The usage text for a solver of these methods: the arguments, the methods with their
// parameters, the failure texts and the exit statuses.
std::string usageText(std::span<const MethodRow> rows);

// Writes what `solver --help` prints: the usage text of the program's methods. Returns the exit
// status: 0, or 1 when the text could not be written.
int writeUsage(std::FILE* out);

// Writes what `solver --list-methods` prints: the catalogue of the methods (methodCatalogue() in
// methods/MethodUsage.h). Returns the exit status as writeUsage does.
int writeMethodCatalogue(std::FILE* out);

}  // namespace knapsack
