#!/usr/bin/env python3
"""Writes cost_classes.txt: the instance lines the generator must write for fixed seeds in each
instance class, with and without the data range -R, computed here without any of the
generator's code.

Each output line is one generator run: its arguments, a tab, then the expected standard output
lines separated by tabs. Run it from anywhere; with --check it compares instead of writing and
exits 1 when the file differs.
"""

import math
import pathlib
import sys

FIXTURE = pathlib.Path(__file__).with_name("cost_classes.txt")

# (seed, class, I, n, N, m, k, W, C, d[, R])
RUNS = [
    (2026, 0, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 1, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 2, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 3, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 4, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    # Weights near the bottom of a small range: weakly correlated costs raised to 1.
    (7, 1, 10, 20, 2, "0.3", "0", 60, 5, 0),
    # A light bias, a negative seed (its low 32 bits), and costs that ignore -C 0.
    (-5, 3, 100, 10, 2, "0.75", "2", 5000, 0, -1),
    # A heavy bias with R capped at 32768 (W above it): offset 3276, spread 65.
    (123456789, 2, -1, 6, 2, "1.5", "1", 100000, 1, 1),
    (123456789, 4, -1, 6, 2, "2", "0", 100000, -3, 0),
    # The classes 5 to 10 on the 15-bit sequence, R = min(W, 32768).
    (2026, 5, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 6, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 7, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 8, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 9, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    (2026, 10, 1, 8, 2, "0.5", "0", 1000, 100, 0),
    # Biased, with R capped at 32768, and a spanner class whose spanner items are biased too.
    (-5, 5, 100, 10, 2, "0.75", "2", 5000, 0, -1),
    (123456789, 6, -1, 6, 2, "1.5", "1", 100000, 1, 1),
    (99, 7, 3, 12, 2, "0.4", "3", 40000, 7, 1),
    (7, 8, 10, 20, 2, "0.3", "0", 60, 5, 0),
    (7, 9, 10, 20, 2, "0.3", "1.5", 60, 5, -1),
    (123456789, 10, -1, 6, 2, "1.5", "1", 100000, 1, 1),
    # Every class with -R: the wide sequence, weights from 1..R, the bias measured against R.
    (2026, 0, 1, 8, 2, "0.5", "0", 1000, 100, 0, 1000),
    (2026, 1, 1, 8, 2, "0.5", "0", 1000, 100, 0, 100000),
    (2026, 2, 1, 8, 2, "0.5", "0", 1000, 100, 0, 10000000),
    (2026, 3, 1, 8, 2, "0.5", "0", 50, 100, 0, 5000),
    (2026, 4, 1, 8, 2, "0.5", "0", 1, 100, 0, 777),
    (2026, 5, 1, 8, 2, "0.5", "0", 1000, 100, 0, 100000),
    (2026, 6, 1, 8, 2, "0.5", "0", 1000, 100, 0, 100000),
    (2026, 7, 1, 8, 2, "0.5", "0", 1000, 100, 0, 100000),
    (2026, 8, 1, 8, 2, "0.5", "0", 1000, 100, 0, 100000),
    (2026, 9, 1, 8, 2, "0.5", "0", 1000, 100, 0, 100000),
    (2026, 10, 1, 8, 2, "0.5", "0", 1000, 100, 0, 100000),
    # Every value of a small range once; a light and a heavy bias; a large range whose total
    # weight leaves the 32-bit range while the capacity stays within it.
    (1, 0, 5, 10, 2, "1", "0", 3, 9, 0, 10),
    (-5, 3, 100, 10, 2, "0.75", "2", 5000, 0, -1, 3000000),
    (31, 7, 0, 10, 2, "0.2", "1.5", 10, 10, 1, 2000000),
    (8, 0, 1, 600, 1, "0.01", "0", 1, 1, 0, 10000000),
]


class Sequence:
    """The generator's linear congruential sequence of 15-bit draws (without -R)."""

    def __init__(self, seed):
        self.state = seed % 2**32

    def draw(self):
        self.state = (self.state * 214013 + 2531011) % 2**32
        return (self.state >> 16) & 0x7FFF

    def uniform(self, low, high):
        return low + self.draw() % (high - low + 1)


class WideSequence:
    """SplitMix64, the sequence of -R: draws of 15 bits are the top bits of an output, draws
    from a range the remainder of a whole output."""

    MASK = 2**64 - 1

    def __init__(self, seed):
        self.state = seed % 2**32

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & self.MASK
        z = ((self.state ^ (self.state >> 30)) * 0xBF58476D1CE4E5B9) & self.MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & self.MASK
        return z ^ (z >> 31)

    def draw(self):
        return self.next() >> 49

    def uniform(self, low, high):
        return low + self.next() % (high - low + 1)


def accepted(sequence, place, top, exponent, direction):
    """The bias test of a value at `place` (from 1) in a range of `top` values."""
    if direction == 0:
        return True
    x = place if direction == -1 else top - place + 1
    threshold = 2147483647.0 / math.pow(float(x), exponent)
    return not sequence.draw() > threshold


def ceiling_div(a, b):
    return -(-a // b)


def item_of(sequence, drawn, reach, largest_cost, cost_class, wide):
    """(weight, cost) of a candidate whose first draw was `drawn`; one more draw in every class."""
    offset, spread = reach // 10, reach // 500
    if cost_class == 0:
        return drawn, sequence.uniform(1, reach if wide else min(abs(largest_cost), 32768))
    if cost_class == 1:
        return drawn, max(1, drawn + sequence.uniform(-offset, offset))
    if cost_class == 3:
        return drawn, drawn + offset + sequence.uniform(-spread, spread)
    if cost_class == 6:
        return drawn, sequence.uniform(1, 1000)
    sequence.draw()  # the classes whose cost follows from the first draw alone
    if cost_class == 2:
        return drawn, drawn + offset
    if cost_class == 4:
        return drawn, drawn
    if cost_class == 5:
        return drawn + offset, drawn
    if cost_class == 8:
        return drawn, drawn + (3 * reach // 10 if drawn % 6 == 0 else 2 * reach // 10)
    if cost_class == 9:
        return drawn, 3 * ceiling_div(drawn, 3)
    radius = 2 * reach  # class 10: floor(sqrt(4q) / 3) = floor(floor(sqrt(4q)) / 3)
    return drawn, math.isqrt(4 * (radius * radius - (drawn - radius) ** 2)) // 3


def candidate_items(sequence, items, cost_class, reach, bias_top, exponent, direction, cost,
                    wide):
    low, high = (100000, 100100) if cost_class == 6 else (1, reach)
    top = 100100 if cost_class == 6 else bias_top
    distinct = cost_class != 6
    taken, pairs = set(), []
    while len(pairs) < items:
        drawn = sequence.uniform(low, high)
        if distinct and drawn in taken:
            continue
        if not accepted(sequence, drawn - low + 1, top - low + 1, exponent, direction):
            continue
        taken.add(drawn)
        pairs.append(item_of(sequence, drawn, reach, cost, cost_class, wide))
    return pairs


def spanner_items(sequence, items, reach, bias_top, exponent, direction):
    spanners = []
    for _ in range(2):
        while True:
            weight = sequence.uniform(1, reach)
            if accepted(sequence, weight, bias_top, exponent, direction):
                break
        spanners.append((ceiling_div(2 * weight, 10), ceiling_div(2 * (weight + reach // 10), 10)))
    pairs = []
    for _ in range(items):
        weight, cost = spanners[sequence.uniform(0, 1)]
        multiplier = sequence.uniform(1, 10)
        pairs.append((multiplier * weight, multiplier * cost))
    return pairs


def instance_lines(seed, cost_class, first_id, items, count, ratio, exponent, largest, cost,
                   direction, data_range=None):
    wide = data_range is not None
    sequence = WideSequence(seed) if wide else Sequence(seed)
    reach = data_range if wide else min(largest, 32768)
    bias_top = data_range if wide else largest
    lines = []
    for index in range(count):
        if cost_class == 7:
            pairs = spanner_items(sequence, items, reach, bias_top, float(exponent), direction)
        else:
            pairs = candidate_items(sequence, items, cost_class, reach, bias_top,
                                    float(exponent), direction, cost, wide)
        total = sum(w for w, _ in pairs)
        capacity = max(-2**31, min(2**31 - 1, int(total * float(ratio))))
        numbers = [first_id + index, items, capacity] + [x for pair in pairs for x in pair]
        lines.append(" ".join(str(x) for x in numbers))
    return lines


def fixture():
    rows = []
    for run in RUNS:
        seed, cost_class, first_id, items, count, ratio, exponent, largest, cost, direction = \
            run[:10]
        data_range = run[10] if len(run) > 10 else None
        arguments = (f"-I {first_id} -n {items} -N {count} -m {ratio} -k {exponent} "
                     f"-W {largest} -C {cost} -d {direction} -s {seed} -t {cost_class}")
        if data_range is not None:
            arguments += f" -R {data_range}"
        lines = instance_lines(seed, cost_class, first_id, items, count, ratio, exponent,
                               largest, cost, direction, data_range)
        rows.append("\t".join([arguments] + lines))
    return "\n".join(rows) + "\n"


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(0 if FIXTURE.read_text() == fixture() else 1)
    FIXTURE.write_text(fixture())
