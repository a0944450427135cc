#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "methods/Method.h"
#include "model/Instance.h"
#include "platform/FileIdentity.h"
#include "platform/OutputFile.h"

namespace knapsack {

// The solution, cost and statistics files, which get one line each for every solved instance.
// They always hold the same instances: an instance's three lines are written together, and a
// failure or a signal leaves all three or none of them.
class ReportFiles {
  public:
    // The three report paths in the order of the command line.
    using Paths = std::array<std::string, 3>;

    // Opens the three files and empties them. First it makes sure that no report path names the
    // instance file ("Stejny vstupni a vystupni soubor"), another report path or the run's
    // standard output, where its failure line goes ("Stejny vystupni soubor dvakrat"). It then
    // opens all three, creating those that are missing, and empties them only once every one has
    // opened and can be emptied: when one cannot be opened ("Nelze otevrit soubor") or emptied
    // ("Chyba pri zapisu souboru"), the files that existed keep every byte, and those this call
    // created are removed again. A signal that comes while files are created or emptied takes
    // effect after the last one is emptied.
    static ReportFiles open(const std::optional<FileIdentity>& instanceFile,
                            const std::optional<FileIdentity>& standardOutput, const Paths& paths);

    // Writes the three report lines of a solved instance. When one of them cannot be written, the
    // three files are cut back to where they ended before and the write failure is thrown.
    void write(const Instance& instance, const Answer& answer, int64_t milliseconds) const;

    // Closes the three files in order; throws the write failure when a close fails.
    void close();

  private:
    ReportFiles() = default;

    std::vector<OutputFile> files;
};

}  // namespace knapsack
