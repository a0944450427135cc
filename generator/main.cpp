#include <unistd.h>

#include <ctime>
#include <iostream>

#include "generator/GeneratorRun.h"
#include "platform/Signals.h"

int main(int argc, char* argv[]) {
    // Past the file-size limit a write fails and is reported like a full disk. A closed pipe
    // still ends the program quietly on SIGPIPE, as `generator ... | head` expects.
    knapsack::ignoreFileSizeLimitSignal();
    // The seed is the calendar time in whole seconds, its low 32 bits.
    const auto clockSeed = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
    return generator::runGeneratorInto(STDOUT_FILENO, argc, argv, std::cerr, clockSeed);
}
