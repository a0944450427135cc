/*
 * Counts what a run leaves open or allocated: the counts taken before it start each Leftovers
 * field negative, the counts taken after are added, so each field ends as the net change over the
 * run.
 */
#include "Leftovers.h"

#include <filesystem>

#include "support/AllocationWatch.h"

namespace faults {

size_t openDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

testing_support::AroundRun countingLeftovers(Leftovers& leftovers,
                                             const testing_support::AroundRun& inner) {
    // inner is captured by copy, so the returned AroundRun stays usable after a temporary inner,
    // such as the default argument, is gone; inner's steps run inside the counted window, so
    // anything its before step opens and its after step leaves open counts as a leftover.
    return {[&leftovers, inner] {
                leftovers.descriptors = -static_cast<int64_t>(openDescriptors());
                leftovers.blocks = -allocation_watch::liveBlocks();
                inner.before();
            },
            [&leftovers, inner] {
                inner.after();
                leftovers.blocks += allocation_watch::liveBlocks();
                leftovers.descriptors += static_cast<int64_t>(openDescriptors());
            }};
}

}  // namespace faults
