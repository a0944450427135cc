/*
 * Assembles the help text from fixed parts and from the rows of a method table. It writes that
 * text, or the method catalogue, to a stream with a flush, and a stream error becomes exit status
 * 1.
 */
#include "solver/Usage.h"

#include <string>

#include "methods/MethodUsage.h"

namespace knapsack {

namespace {

// The usage text is these parts with the lines made from the method table between them.
constexpr const char* kUsageLine = "usage: solver INSTANCES SOLUTIONS COSTS STATISTICS METHOD";

constexpr const char* kBeforeMethods =
    "       solver --help\n"
    "       solver --list-methods\n"
    "Solves every instance line of INSTANCES with one method and writes one line per instance\n"
    "to each of the three report files, which are created or emptied first:\n"
    "  SOLUTIONS   id, item count, best cost, then 1 (chosen) or 0 for each item\n"
    "  COSTS       id, best cost, steps\n"
    "  STATISTICS  id, item count, best cost, elapsed milliseconds, steps\n"
    "METHOD is the number of the method:\n";

// usageText completes this sentence with one exception for each method that takes a parameter,
// then a final period.
constexpr const char* kArgumentsIgnored = "Arguments after the fifth are ignored";

constexpr const char* kAfterMethods =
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

// Writes the text and flushes it: 0, or 1 when it could not be written.
int writeText(std::FILE* out, const std::string& text) {
    std::fputs(text.c_str(), out);
    // fflush pushes the buffered text out, so a failed write shows up here. ferror also catches an
    // error that fputs left on the stream.
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
}

}  // namespace

std::string usageText(std::span<const MethodRow> rows) {
    std::string optionalArguments;
    std::string parameterLines;
    std::string exceptions;
    for (const MethodRow& row : rows) {
        // A row without a parameter adds nothing to the three parameter parts.
        if (row.parameter == nullptr) {
            continue;
        }
        const std::string name = row.parameter->name;
        const std::string number = std::to_string(row.number);
        // A parameter name shared by several methods appears once in the usage line. Two rows
        // taking EPSILON give " [EPSILON]" once, but still two parameter lines and two exceptions.
        if (optionalArguments.find("[" + name + "]") == std::string::npos) {
            optionalArguments += " [" + name + "]";
        }
        parameterLines += name + ", needed by method " + number + " only, is " +
                          row.parameter->description + ".\n";
        // Each exception starts with a comma, so that a row 7 taking EPSILON makes the sentence
        // read "Arguments after the fifth are ignored, except EPSILON for method 7."
        exceptions += ", except " + name + " for method " + number;
    }
    // The order is: the usage line with its optional arguments, the fixed lines, one line per
    // method, the parameter lines, the ignored-arguments sentence, then the failure table.
    return kUsageLine + optionalArguments + "\n" + kBeforeMethods + methodUsageLines(rows) +
           parameterLines + kArgumentsIgnored + exceptions + ".\n" + kAfterMethods;
}

int writeUsage(std::FILE* out) {
    // usageText takes any rows, and here the program's whole method table is passed.
    return writeText(out, usageText(MethodTable::rows()));
}

int writeMethodCatalogue(std::FILE* out) {
    // The catalogue gets the same flush and error check as the help text.
    return writeText(out, methodCatalogue());
}

}  // namespace knapsack
