/*
 * Tests the memory readings and the headroom derived from them. memory_report parses kernel text:
 * kibibyteField finds a field by its whole name and gives its value in bytes, and groupValue gives
 * bytes, or nothing for "max". MemoryReadings::ofThisProcess fills the readings from proc and
 * cgroup folders, which the tests take from test data folders. headroomOf keeps an eighth of each
 * known bound and returns the tightest room left, or UINT64_MAX when nothing is known.
 */
#include "platform/MachineMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace knapsack {
namespace {

// What the kernel reports, and the headroom left from it.

TEST(MemoryReport, KibibyteFieldsAreFoundByTheirWholeName) {
    const char* meminfo =
        "MemTotal:       24683668 kB\n"
        "MemFree:        24458392 kB\n"
        "MemAvailable:   24399332 kB\n";
    EXPECT_EQ(memory_report::kibibyteField(meminfo, "MemAvailable"), uint64_t{24399332} * 1024);
    EXPECT_EQ(memory_report::kibibyteField(meminfo, "MemTotal"), uint64_t{24683668} * 1024);
    // "Mem" is only the start of other names, so no field matches it.
    EXPECT_EQ(memory_report::kibibyteField(meminfo, "Mem"), std::nullopt);
    EXPECT_EQ(memory_report::kibibyteField(meminfo, "SwapTotal"), std::nullopt);
    EXPECT_EQ(memory_report::kibibyteField("VmSize:\t    3896 kB", "VmSize"), 3896u * 1024);
    // A field without a number gives nothing.
    EXPECT_EQ(memory_report::kibibyteField("VmSize: kB\n", "VmSize"), std::nullopt);
    EXPECT_EQ(memory_report::kibibyteField("", "VmSize"), std::nullopt);
}

TEST(MemoryReport, GroupValuesAreBytesOrNoLimit) {
    EXPECT_EQ(memory_report::groupValue("4947968\n"), 4947968u);
    // "max" stands for no limit, so it gives no value.
    EXPECT_EQ(memory_report::groupValue("max\n"), std::nullopt);
    EXPECT_EQ(memory_report::groupValue(""), std::nullopt);
}

struct HeadroomCase {
    const char* name;
    MemoryReadings readings;
    uint64_t headroom;
};

class HeadroomCases : public testing::TestWithParam<HeadroomCase> {};

TEST_P(HeadroomCases, KeepsAnEighthOfEveryBoundAndTakesTheTightest) {
    EXPECT_EQ(headroomOf(GetParam().readings), GetParam().headroom);
}

// Sets only the machine's total and available memory, leaving every limit unknown.
MemoryReadings machine(uint64_t total, uint64_t available) {
    MemoryReadings readings;
    readings.machineTotal = total;
    readings.machineAvailable = available;
    return readings;
}

// The readings with one limit and its usage set.
MemoryReadings limited(MemoryReadings readings, std::optional<uint64_t> MemoryReadings::*limit,
                       std::optional<uint64_t> MemoryReadings::*used, uint64_t limitBytes,
                       uint64_t usedBytes) {
    readings.*limit = limitBytes;
    readings.*used = usedBytes;
    return readings;
}

// A group limit on a machine with 8000 total and 5000 available, whose own headroom is 5000 - 8000
// / 8 = 4000.
MemoryReadings withGroup(uint64_t limit, uint64_t used) {
    return limited(machine(8000, 5000), &MemoryReadings::groupLimit, &MemoryReadings::groupUsed,
                   limit, used);
}

INSTANTIATE_TEST_SUITE_P(
    MachineMemory, HeadroomCases,
    testing::Values(HeadroomCase{"NothingKnown", MemoryReadings{}, UINT64_MAX},
                    HeadroomCase{"MachineOnly", machine(8000, 5000), 4000},
                    HeadroomCase{"MachineNearlyFull", machine(8000, 900), 0},
                    HeadroomCase{"GroupTighter", withGroup(1600, 600), 800},
                    HeadroomCase{"GroupUsedUp", withGroup(1600, 1500), 0},
                    HeadroomCase{"AddressSpaceTighter",
                                 limited(machine(8000, 5000), &MemoryReadings::addressSpaceLimit,
                                         &MemoryReadings::addressSpaceUsed, 2400, 1000),
                                 1100},
                    HeadroomCase{"DataTighter",
                                 limited(machine(8000, 5000), &MemoryReadings::dataLimit,
                                         &MemoryReadings::dataUsed, 800, 100),
                                 600},
                    HeadroomCase{"UnusedLimit",
                                 limited(MemoryReadings{}, &MemoryReadings::dataLimit,
                                         &MemoryReadings::dataUsed, 800, 0),
                                 700}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Folders that stand for what the kernel shows (tests/data/memory/<name>/proc and .../cgroup).
struct KernelCase {
    // The values ofThisProcess is expected to read from the named folder; nullopt where the files
    // give nothing.
    const char* name;
    std::optional<uint64_t> machineTotal;
    std::optional<uint64_t> machineAvailable;
    std::optional<uint64_t> groupLimit;
    std::optional<uint64_t> groupUsed;
    std::optional<uint64_t> addressSpaceUsed;
};

class KernelFileCases : public testing::TestWithParam<KernelCase> {};

TEST_P(KernelFileCases, ReadTheMachineAndTheTightestControlGroup) {
    const std::string folder = std::string(KNAPSACK_TEST_DATA) + "/memory/" + GetParam().name;
    const MemoryReadings readings =
        MemoryReadings::ofThisProcess(KernelFiles{folder + "/proc", folder + "/cgroup"});
    EXPECT_EQ(readings.machineTotal, GetParam().machineTotal);
    EXPECT_EQ(readings.machineAvailable, GetParam().machineAvailable);
    EXPECT_EQ(readings.groupLimit, GetParam().groupLimit);
    EXPECT_EQ(readings.groupUsed, GetParam().groupUsed);
    EXPECT_EQ(readings.addressSpaceUsed, GetParam().addressSpaceUsed);
}

// Kernel memory fields are in kB, so the expected byte values multiply by 1024.
constexpr uint64_t kKibibyte = 1024;

INSTANTIATE_TEST_SUITE_P(
    MachineMemory, KernelFileCases,
    testing::Values(
        // Unified hierarchy: the session's group leaves 7,999,000 bytes, its parent 3,000,000,
        // and the root has no limit.
        KernelCase{"version2", 8000000 * kKibibyte, 5000000 * kKibibyte, 4000000, 1000000,
                   300 * kKibibyte},
        // Separate hierarchies: only the memory controller's line counts; the parent's limit of
        // "no limit" leaves more room than the container's own.
        KernelCase{"version1", 16000000 * kKibibyte, 9000000 * kKibibyte, 2000000, 500000,
                   300 * kKibibyte},
        KernelCase{"noGroups", 4000 * kKibibyte, 3000 * kKibibyte, std::nullopt, std::nullopt,
                   std::nullopt},
        KernelCase{"missing", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Reads the running machine's real kernel files, so only relations are checked: available memory
// at most the total, and headroom above zero and below the total.
TEST(MachineMemory, ThisProcessReadsTheMachinesMemory) {
    const MemoryReadings readings = MemoryReadings::ofThisProcess();
    ASSERT_TRUE(readings.machineTotal.has_value());
    ASSERT_TRUE(readings.machineAvailable.has_value());
    EXPECT_LE(*readings.machineAvailable, *readings.machineTotal);
    EXPECT_GT(headroomOf(readings), 0u);
    EXPECT_LT(headroomOf(readings), *readings.machineTotal);
}

}  // namespace
}  // namespace knapsack
