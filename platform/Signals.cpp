#include "platform/Signals.h"

#include <csignal>

namespace knapsack {

void ignoreFileSizeLimitSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace knapsack
