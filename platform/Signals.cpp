#include "platform/Signals.h"

#include <pthread.h>

#include <initializer_list>

namespace knapsack {

namespace {

// Every signal but those that a fault of the running code raises, which cannot wait.
sigset_t signalsFromOutside() {
    sigset_t signals;
    sigfillset(&signals);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
        sigdelset(&signals, fault);
    }
    return signals;
}

}  // namespace

void ignoreFileSizeLimitSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

SignalsHeldBack::SignalsHeldBack() {
    const sigset_t held = signalsFromOutside();
    pthread_sigmask(SIG_BLOCK, &held, &previous);
}

SignalsHeldBack::~SignalsHeldBack() {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace knapsack
