#include "solver/Usage.h"

namespace knapsack {

namespace {

constexpr const char* kUsage =
    "usage: solver INSTANCES SOLUTIONS COSTS STATISTICS METHOD [EPSILON]\n"
    "       solver --help\n"
    "Solves every instance line of INSTANCES with one method and writes one line per instance\n"
    "to each of the three report files, which are created or emptied first:\n"
    "  SOLUTIONS   id, item count, best cost, then 1 (chosen) or 0 for each item\n"
    "  COSTS       id, best cost, steps\n"
    "  STATISTICS  id, item count, best cost, elapsed milliseconds, steps\n"
    "METHOD is the number of the method:\n"
    "  1  exhaustive search\n"
    "  2  greedy by cost/weight ratio\n"
    "  3  branch and bound\n"
    "  4  dynamic programming over the capacity\n"
    "  5  ratio greedy improved by the best single item\n"
    "  6  dynamic programming over the costs\n"
    "  7  approximation scheme: a cost of at least (1 - EPSILON) times the optimum; needs\n"
    "     EPSILON, a decimal number between 0 and 1 such as 0.1\n"
    "  8  meet in the middle\n"
    "  9  core method: dynamic programming over a core around the break item\n"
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
    "  Spatne cislo algoritmu            METHOD is not 1 to 9\n"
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
    std::fputs(kUsage, out);
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
}

}  // namespace knapsack
