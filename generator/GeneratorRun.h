#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "generator/Options.h"
#include "generator/RandomSource.h"

namespace generator {

// The capacity for a total weight and a capacity ratio: total × ratio in double precision,
// truncated toward zero, then clamped to the signed 32-bit range. A product that is not a number
// gives 0.
std::int32_t capacityFor(std::int64_t totalWeight, double capacityRatio);

// The id of the instance `offset` places after the first: I + offset, wrapped around as 32-bit
// two's complement past the largest id (2147483647 is followed by -2147483648).
std::int32_t instanceId(std::int32_t firstId, std::int64_t offset);

// The closing line of standard error (without its newline): the average total weight over the
// instances written (0.00 when there were none) and the first id not used: I + N after N >= 1
// instances, I itself when none was written.
std::string summaryLine(std::int64_t totalWeightSum, std::int32_t instanceCount,
                        std::int32_t firstId);

// What `generator --help` prints: every option with its meaning and accepted values.
std::string usageText();

// Writes the instances of a run: one instance line each on out, one total-weight line each on err,
// then the summary on err. Generation stops early once out has failed, since the rest would be
// lost too. Returns whether out took everything (flushed at the end); the summary is written only
// then.
bool writeInstances(const GeneratorOptions& options, RandomSequence& random, std::ostream& out,
                    std::ostream& err);

// The whole program: reads the options, checks that the generation can use them, takes the seed
// from -s or, without it, from seedSource (asked only then), and writes the instances, drawn from
// the 15-bit sequence, or from the wide one when -R is given. The single
// argument --help writes the usage text instead, and the single argument --list-classes the
// table of instance classes (classListing). Every failure is one line on err. Returns the
// exit status: 0 on success, 1 after any failure.
int runGenerator(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
                 const std::function<std::uint32_t()>& seedSource);

// runGenerator with the output written to an open file descriptor (standard output in the
// program) through a buffer that leaves complete lines only: a write that fails, such as one past
// the file-size limit, leaves a regular file cut back to its last complete line. Running out of
// memory at any point, including while the buffer is set up, is "out of memory" and status 1.
int runGeneratorInto(int outputDescriptor, int argc, const char* const argv[], std::ostream& err,
                     const std::function<std::uint32_t()>& seedSource);

}  // namespace generator
