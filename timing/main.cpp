#include <cstdio>

#include "platform/Signals.h"
#include "timing/TimingRun.h"

int main(int argc, char* argv[]) {
    // Past the file-size limit a write fails and is reported like a full disk. A closed pipe
    // still ends the program quietly on SIGPIPE.
    knapsack::ignoreFileSizeLimitSignal();
    return knapsack::runTiming(argc, argv, stdout, stderr);
}
