#pragma once

#include <stdexcept>

namespace knapsack {

// A failure of a solver run that the program itself raises, with the text it prints before it
// ends the run.
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The texts of every failure the solver reports.
namespace failure_text {
inline constexpr const char* kReadError = "Chyba pri cteni souboru";
inline constexpr const char* kNegativeValue = "Zaporna vaha nebo cena";
inline constexpr const char* kWriteError = "Chyba pri zapisu souboru";
inline constexpr const char* kCannotOpen = "Nelze otevrit soubor";
inline constexpr const char* kAddedTwice = "Opakovane pridani";
inline constexpr const char* kIndexOutOfBounds = "index out of bounds";
inline constexpr const char* kTooFewArguments = "Malo parametru";
inline constexpr const char* kBadMethodNumber = "Spatne cislo algoritmu";
inline constexpr const char* kBadEpsilon = "Spatna presnost";
inline constexpr const char* kOutOfMemory = "Nedostatek pameti";
inline constexpr const char* kSameInputAndOutput = "Stejny vstupni a vystupni soubor";
inline constexpr const char* kSameOutputTwice = "Stejny vystupni soubor dvakrat";
}  // namespace failure_text

}  // namespace knapsack
