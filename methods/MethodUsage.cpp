#include "methods/MethodUsage.h"

#include "methods/MethodTable.h"

namespace knapsack {

std::string methodUsageLines() {
    std::string lines;
    for (const MethodRow& row : MethodTable::rows()) {
        lines += "  " + std::to_string(row.number) + "  " + row.description + "\n";
    }
    return lines;
}

}  // namespace knapsack
