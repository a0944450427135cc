/*
 * Estimates how many more bytes this process can take, from the kernel's memory reports and the
 * process's resource limits. ofThisProcess reads the machine's total and available memory, the
 * memory control group with the least room among this process's groups and their ancestors, and
 * the address-space and data limits with their matching usages; every path is built from the roots
 * in KernelFiles. headroomOf then takes the smallest room among the readings that exist, keeping
 * back an eighth of each total or limit. A file, field or limit that cannot be read leaves its
 * reading unset, and it drops out of the minimum.
 */
#include "platform/MachineMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace knapsack {

namespace {

constexpr uint64_t kKibibyte = 1024;

// Skips leading spaces and tabs, then reads the leading decimal digits; anything after them, such
// as " kB" or a line end, is ignored. Blank text, a non-digit start such as "max" or a minus sign,
// or a value beyond 64 bits gives nothing.
std::optional<uint64_t> parseNumber(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(first);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

// A file that cannot be opened yields an empty string, and every parser here reads that as no
// value.
std::string readWholeFile(const std::string& path) {
    std::ifstream stream(path);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// An unlimited or unreadable limit counts as none, so it takes no part in the headroom.
std::optional<uint64_t> resourceLimit(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(limit.rlim_cur);
}

// The limit and the usage files of a control group directory, for either version of the
// control group file system.
struct GroupFiles {
    std::string limit;
    std::string usage;
};

// The memory control groups of this process, innermost first, then each enclosing one up to the
// root, from the lines "<id>:<controllers>:<path>" of /proc/self/cgroup.
std::vector<GroupFiles> memoryGroupsOfThisProcess(const KernelFiles& files) {
    std::vector<GroupFiles> groups;
    std::ifstream stream(files.proc + "/self/cgroup");
    std::string line;
    while (std::getline(stream, line)) {
        const size_t firstColon = line.find(':');
        // The path is everything after the second colon, taken whole, so a colon inside it does no
        // harm.
        const size_t secondColon = line.find(':', firstColon + 1);
        if (firstColon == std::string::npos || secondColon == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(firstColon + 1, secondColon - firstColon - 1);
        std::string path = line.substr(secondColon + 1);
        std::string root;
        std::string limitName;
        std::string usageName;
        if (controllers.empty()) {  // the unified hierarchy of version 2
            root = files.controlGroups;
            limitName = "/memory.max";
            usageName = "/memory.current";
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            root = files.controlGroups + "/memory";
            limitName = "/memory.limit_in_bytes";
            usageName = "/memory.usage_in_bytes";
        } else {
            continue;
        }
        // Walks from the group up to the root. For path "/a/b" it yields root/a/b, root/a and then
        // root itself, because "/" maps to the bare root; an empty path yields the root alone.
        while (true) {
            const std::string directory = root + (path == "/" ? "" : path);
            groups.push_back({directory + limitName, directory + usageName});
            if (path.empty() || path == "/") {
                break;
            }
            // The max keeps the leading slash when the last slash is at position 0, so "/a"
            // becomes "/" rather than empty, and the next pass ends the walk.
            path.erase(std::max<size_t>(path.rfind('/'), 1));
        }
    }
    return groups;
}

// Keeps the group with the least room, its limit less its usage. A group whose limit is "max" or
// whose files cannot be read is skipped; among equal rooms the first group found is kept.
void readTightestGroup(MemoryReadings& readings, const KernelFiles& files) {
    for (const GroupFiles& group : memoryGroupsOfThisProcess(files)) {
        const auto limit = memory_report::groupValue(readWholeFile(group.limit));
        const auto used = memory_report::groupValue(readWholeFile(group.usage));
        if (!limit || !used) {
            continue;
        }
        // A usage above the limit counts as no room at all.
        const uint64_t room = *limit > *used ? *limit - *used : 0;
        if (!readings.groupLimit || room < *readings.groupLimit - *readings.groupUsed) {
            readings.groupLimit = limit;
            // The usage is clamped to the limit so that the stored difference used in the
            // comparison above cannot wrap: a limit of 100 with usage 120 is stored as 100 and
            // 100, room 0.
            readings.groupUsed = std::min(*used, *limit);
        }
    }
}

// What is left of a limit once an eighth of it is kept back and the usage is taken off.
uint64_t roomWithin(uint64_t limit, uint64_t used) {
    // Example: a limit of 800 with usage 500 leaves 700 usable and 200 of room; usage 750 leaves
    // 0.
    const uint64_t usable = limit - limit / 8;
    return usable > used ? usable - used : 0;
}

}  // namespace

namespace memory_report {

// Finds the first line that starts with the name directly followed by a colon and turns its
// kibibyte count into bytes, so "MemTotal:  16 kB" gives 16384. A matching line with no number, or
// with a count whose bytes would pass 64 bits, gives nothing.
std::optional<uint64_t> kibibyteField(std::string_view text, std::string_view name) {
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':') {
            const auto kibibytes = parseNumber(line.substr(name.size() + 1));
            if (!kibibytes || *kibibytes > UINT64_MAX / kKibibyte) {
                return std::nullopt;
            }
            return *kibibytes * kKibibyte;
        }
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

// Control group files hold a bare number, or the word "max" for no limit in version 2, which this
// rejects.
std::optional<uint64_t> groupValue(std::string_view text) {
    return parseNumber(text);
}

}  // namespace memory_report

MemoryReadings MemoryReadings::ofThisProcess(const KernelFiles& files) {
    MemoryReadings readings;
    const std::string meminfo = readWholeFile(files.proc + "/meminfo");
    readings.machineTotal = memory_report::kibibyteField(meminfo, "MemTotal");
    readings.machineAvailable = memory_report::kibibyteField(meminfo, "MemAvailable");
    readTightestGroup(readings, files);
    const std::string status = readWholeFile(files.proc + "/self/status");
    readings.addressSpaceLimit = resourceLimit(RLIMIT_AS);
    readings.addressSpaceUsed = memory_report::kibibyteField(status, "VmSize");
    readings.dataLimit = resourceLimit(RLIMIT_DATA);
    readings.dataUsed = memory_report::kibibyteField(status, "VmData");
    return readings;
}

// Starts from UINT64_MAX, which is returned when nothing is known, and lowers it to each known
// room. Example: 16 GiB total and 4 GiB available keep back 2 GiB, leaving 2 GiB.
uint64_t headroomOf(const MemoryReadings& readings) {
    uint64_t headroom = UINT64_MAX;
    if (readings.machineAvailable) {
        // Without a known total, nothing is kept back from the available memory.
        const uint64_t keptBack = readings.machineTotal.value_or(0) / 8;
        const uint64_t available = *readings.machineAvailable;
        headroom = std::min(headroom, available > keptBack ? available - keptBack : 0);
    }
    const auto limitBy = [&headroom](const std::optional<uint64_t>& limit,
                                     const std::optional<uint64_t>& used) {
        if (limit) {
            // A limit whose usage is unknown is taken as having none of it used.
            headroom = std::min(headroom, roomWithin(*limit, used.value_or(0)));
        }
    };
    limitBy(readings.groupLimit, readings.groupUsed);
    limitBy(readings.addressSpaceLimit, readings.addressSpaceUsed);
    limitBy(readings.dataLimit, readings.dataUsed);
    return headroom;
}

}  // namespace knapsack
