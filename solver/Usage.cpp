#include "solver/Usage.h"

#include <string>

#include "methods/MethodUsage.h"

namespace knapsack {

namespace {

// The usage text is these two parts with the list of the methods between them.
constexpr const char* kBeforeMethods =
    "usage: solver INSTANCES SOLUTIONS COSTS STATISTICS METHOD [EPSILON]\n"
    "       solver --help\n"
    "Solves every instance line of INSTANCES with one method and writes one line per instance\n"
    "to each of the three report files, which are created or emptied first:\n"
    "  SOLUTIONS   id, item count, best cost, then 1 (chosen) or 0 for each item\n"
    "  COSTS       id, best cost, steps\n"
    "  STATISTICS  id, item count, best cost, elapsed milliseconds, steps\n"
    "METHOD is the number of the method:\n";

constexpr const char* kAfterMethods =
    "EPSILON, needed by method 7 only, is a decimal number between 0 and 1 such as 0.1.\n"
    "Arguments after the fifth are ignored, except EPSILON for method 7.\n"
    "\n"
    "A failure ends the run with the line \"Exception : TEXT \" on standard output and exit\n"
    "status 1; the reports keep the complete lines of every instance solved before it:\n"
    "  Malo parametru                    fewer than five arguments; no file is touched\n"
    "  Nelze otevrit soubor NAME         NAME cannot be opened; no report loses a byte\n"
    "  Stejny vstupni a vystupni soubor  a report file is the instance file\n"
    "  Stejny vystupni soubor dvakrat    two report files are the same file, or standard\n"
    "                                    output is redirected onto a report file\n"
    "  Chyba pri cteni souboru           a line is not an instance, or INSTANCES cannot be read\n"
    "  Zaporna vaha nebo cena            an instance has a negative weight or cost\n"
    "  Spatne cislo algoritmu            METHOD is no number listed above\n"
    "  Spatna presnost                   METHOD 7 without EPSILON, or EPSILON not a decimal\n"
    "                                    number between 0 and 1; no file is touched\n"
    "  Chyba pri zapisu souboru          a report cannot be written or emptied (full disk,\n"
    "                                    file-size limit)\n"
    "  Nedostatek pameti                 the memory ran out\n"
    "  Opakovane pridani, index out of bounds\n"
    "                                    a method broke the rules of a selection or an array;\n"
    "                                    no correct method does\n"
    "The three reports always hold the same instances, as complete lines, also when the run\n"
    "is ended by Ctrl-C, kill or a hang-up. Exit status 0 after a complete run.\n";

}  // namespace

int writeUsage(std::FILE* out) {
    const std::string usage = kBeforeMethods + methodUsageLines() + kAfterMethods;
    std::fputs(usage.c_str(), out);
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
}

}  // namespace knapsack
