#include <cstdio>

#include "timing/TimingRun.h"

int main(int argc, char* argv[]) {
    return knapsack::runTiming(argc, argv, stdout, stderr, knapsack::methodsOfThisProcess());
}
