/*
 * Turns the exception that ended a run into a single failure line by rethrowing it and matching
 * its type, then flushes the message stream so that the line is written out at once.
 */
#include "solver/FailureReport.h"

#include <new>

#include "model/ModelErrors.h"
#include "platform/PlatformErrors.h"
#include "solver/Failure.h"

namespace knapsack {

namespace {

void printFailureLine(std::FILE* messages, const char* text) {
    std::fprintf(messages, "Exception : %s \n", text);
}

}  // namespace

void reportFailure(std::FILE* messages, const std::exception_ptr& failure) {
    // Rethrowing lets ordinary catch clauses pick the text; the std::exception clause comes last,
    // so it takes only what no clause above it matched.
    try {
        std::rethrow_exception(failure);
    } catch (const MalformedLine&) {
        printFailureLine(messages, failure_text::kReadError);
    } catch (const NegativeWeightOrCost&) {
        printFailureLine(messages, failure_text::kNegativeValue);
    } catch (const ReadError&) {
        printFailureLine(messages, failure_text::kReadError);
    } catch (const IndexOutOfBounds&) {
        printFailureLine(messages, failure_text::kIndexOutOfBounds);
    } catch (const ItemAddedTwice&) {
        printFailureLine(messages, failure_text::kAddedTwice);
    } catch (const CannotOpenFile& cannotOpen) {
        // Only a failure to open adds detail: the file's path follows the text.
        std::fprintf(messages, "Exception : %s %s \n", failure_text::kCannotOpen,
                     cannotOpen.path().c_str());
    } catch (const std::bad_alloc&) {
        printFailureLine(messages, failure_text::kOutOfMemory);
    } catch (const std::exception& other) {
        printFailureLine(messages, other.what());
    }
    std::fflush(messages);
}

}  // namespace knapsack
