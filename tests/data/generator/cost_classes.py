#!/usr/bin/env python3
"""Writes cost_classes.txt: the instance lines the generator must write for fixed seeds in each
cost class, computed here without any of the generator's code.

Each output line is one generator run: its arguments, a tab, then the expected standard output
lines separated by tabs. Run it from anywhere; with --check it compares instead of writing and
exits 1 when the file differs.
"""

import math
import pathlib
import sys

FIXTURE = pathlib.Path(__file__).with_name("cost_classes.txt")

# (seed, class, I, n, N, m, k, W, C, d)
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
]


class Sequence:
    """The generator's linear congruential sequence of 15-bit draws."""

    def __init__(self, seed):
        self.state = seed % 2**32

    def draw(self):
        self.state = (self.state * 214013 + 2531011) % 2**32
        return (self.state >> 16) & 0x7FFF

    def uniform(self, low, high):
        return low + self.draw() % (high - low + 1)


def accepted(sequence, weight, largest, exponent, direction):
    if direction == 0:
        return True
    x = weight if direction == -1 else largest - weight + 1
    threshold = 2147483647.0 / math.pow(float(x), exponent)
    return not sequence.draw() > threshold


def cost_of(sequence, weight, reach, largest_cost, cost_class):
    offset, spread = reach // 10, reach // 500
    if cost_class == 0:
        return sequence.uniform(1, min(abs(largest_cost), 32768))
    if cost_class == 1:
        return max(1, weight + sequence.uniform(-offset, offset))
    if cost_class == 2:
        sequence.draw()
        return weight + offset
    if cost_class == 3:
        return weight + offset + sequence.uniform(-spread, spread)
    sequence.draw()
    return weight


def instance_lines(seed, cost_class, first_id, items, count, ratio, exponent, largest, cost,
                   direction):
    sequence = Sequence(seed)
    reach = min(largest, 32768)
    lines = []
    for index in range(count):
        taken, pairs = set(), []
        while len(pairs) < items:
            weight = sequence.uniform(1, reach)
            if weight in taken:
                continue
            if not accepted(sequence, weight, largest, float(exponent), direction):
                continue
            taken.add(weight)
            pairs.append((weight, cost_of(sequence, weight, reach, cost, cost_class)))
        capacity = int(sum(w for w, _ in pairs) * float(ratio))
        numbers = [first_id + index, items, capacity] + [x for pair in pairs for x in pair]
        lines.append(" ".join(str(x) for x in numbers))
    return lines


def fixture():
    rows = []
    for seed, cost_class, first_id, items, count, ratio, exponent, largest, cost, direction \
            in RUNS:
        arguments = (f"-I {first_id} -n {items} -N {count} -m {ratio} -k {exponent} "
                     f"-W {largest} -C {cost} -d {direction} -s {seed} -t {cost_class}")
        lines = instance_lines(seed, cost_class, first_id, items, count, ratio, exponent,
                               largest, cost, direction)
        rows.append("\t".join([arguments] + lines))
    return "\n".join(rows) + "\n"


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(0 if FIXTURE.read_text() == fixture() else 1)
    FIXTURE.write_text(fixture())
