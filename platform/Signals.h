#pragma once

#include <csignal>

namespace knapsack {

// Makes exceeding the file-size limit (SIGXFSZ) a failed write (EFBIG) instead of the end of the
// process, so that it can be reported and the output cut back to complete lines.
void ignoreFileSizeLimitSignal();

// Holds back, on the calling thread and for the object's lifetime, every signal by which the
// process is ended or stopped from outside: Ctrl-C, kill, a hang-up, a closed pipe and the like.
// One that arrives meanwhile takes effect with its usual outcome when the object is destroyed, so
// that a few writes that belong together are done whole or not begun. The signals of faults in
// the program itself (a bad address, a bad instruction) are never held back.
class SignalsHeldBack {
  public:
    SignalsHeldBack();
    ~SignalsHeldBack();
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

  private:
    sigset_t previous{};
};

}  // namespace knapsack
