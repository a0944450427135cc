#pragma once

namespace knapsack {

// Makes exceeding the file-size limit (SIGXFSZ) a failed write (EFBIG) instead of the end of the
// process, so that it can be reported and the output cut back to complete lines.
void ignoreFileSizeLimitSignal();

}  // namespace knapsack
