/*
 * Checks that reportFailure turns each kind of exception from the model, platform, memory budget
 * and solver layers into the one line the program prints for it. Each case's output is caught in
 * an in-memory stream and compared whole, with the prefix, the text, the trailing blank and the
 * line end.
 */
#include "solver/FailureReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "methods/MemoryBudget.h"
#include "model/ModelErrors.h"
#include "platform/PlatformErrors.h"
#include "solver/Failure.h"

namespace knapsack {
namespace {

std::string failureLineOf(const std::exception_ptr& failure) {
    char* buffer = nullptr;
    size_t length = 0;
    // open_memstream sends writes to a growing heap buffer. Only fclose flushes it and sets buffer
    // and length, so the string is built after the close, and the buffer is then released with
    // free.
    std::FILE* messages = open_memstream(&buffer, &length);
    reportFailure(messages, failure);
    std::fclose(messages);
    std::string line(buffer, length);
    std::free(buffer);
    return line;
}

struct FailureCase {
    std::exception_ptr failure;
    const char* line;
};

TEST(FailureReport, EveryLayersFailureGetsTheProgramsText) {
    const FailureCase cases[] = {
        {std::make_exception_ptr(MalformedLine()), "Exception : Chyba pri cteni souboru \n"},
        {std::make_exception_ptr(ReadError()), "Exception : Chyba pri cteni souboru \n"},
        {std::make_exception_ptr(NegativeWeightOrCost()), "Exception : Zaporna vaha nebo cena \n"},
        {std::make_exception_ptr(IndexOutOfBounds()), "Exception : index out of bounds \n"},
        {std::make_exception_ptr(ItemAddedTwice()), "Exception : Opakovane pridani \n"},
        {std::make_exception_ptr(CannotOpenFile("in/put.txt")),
         "Exception : Nelze otevrit soubor in/put.txt \n"},
        {std::make_exception_ptr(std::bad_alloc()), "Exception : Nedostatek pameti \n"},
        {std::make_exception_ptr(MemoryBudgetExceeded()), "Exception : Nedostatek pameti \n"},
        {std::make_exception_ptr(Failure(failure_text::kBadMethodNumber)),
         "Exception : Spatne cislo algoritmu \n"},
    };
    for (const FailureCase& expected : cases) {
        EXPECT_EQ(failureLineOf(expected.failure), expected.line);
    }
}

}  // namespace
}  // namespace knapsack
