"""Runs the real `generator` program."""

import os
import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from .execution import describe_status
from ..reading.reports import count_reported


# The generator's instance classes (-t): how each item's weight and cost are drawn and tied.
INSTANCE_CLASSES = {"uncorrelated": 0, "weakly": 1, "strongly": 2, "almost-strongly": 3,
                    "subset-sum": 4, "inverse-strongly": 5, "similar-weights": 6, "spanner": 7,
                    "multiple-strongly": 8, "profit-ceiling": 9, "circle": 10}
# The classes whose weights repeat within an instance, and the generator's largest data range.
REPEATING_WEIGHTS = {INSTANCE_CLASSES["similar-weights"], INSTANCE_CLASSES["spanner"]}
LARGEST_DATA_RANGE = 10_000_000
# Weights within an instance are distinct, and without -R the generator draws them from
# 1..32768 at most.
LARGEST_DRAWN_WEIGHT = 32768


class GeneratorError(Exception):
    """The generator did not write the instances it was asked for."""


@dataclass(frozen=True)
class GeneratorSettings:
    max_weight: int
    max_cost: int
    capacity_ratio: float
    bias: int  # -1 favours light weights, 0 none, 1 heavy weights
    exponent: float
    instance_class: int = 0  # how weights and costs are drawn, the generator's -t
    data_range: Optional[int] = None  # the generator's -R; None: min(max_weight, 32768)

    @property
    def reach(self) -> int:
        """The data range R of the instance classes."""
        if self.data_range is not None:
            return self.data_range
        return min(self.max_weight, LARGEST_DRAWN_WEIGHT)

    @property
    def distinct_items(self) -> Optional[int]:
        """How many items an instance can hold at most: the distinct weights there are; None
        in the classes whose weights repeat."""
        return None if self.instance_class in REPEATING_WEIGHTS else self.reach

    @property
    def largest_item_weight(self) -> int:
        """The largest weight an item of the class can have."""
        reach = self.reach
        if self.instance_class == INSTANCE_CLASSES["similar-weights"]:
            return 100100
        if self.instance_class == INSTANCE_CLASSES["spanner"]:
            return 10 * -(-2 * reach // 10)
        if self.instance_class == INSTANCE_CLASSES["inverse-strongly"]:
            return reach + reach // 10
        return reach


def generate(generator: Path, destination: Path, item_count: int, instance_count: int,
             settings: GeneratorSettings, seed: int) -> None:
    """Writes `instance_count` random instances of `item_count` items to `destination`, drawn
    from the pseudo-random sequence that `seed` starts."""
    arguments = [str(generator),
                 "-I", "1", "-n", str(item_count), "-N", str(instance_count),
                 "-m", repr(settings.capacity_ratio), "-k", repr(settings.exponent),
                 "-W", str(settings.max_weight), "-C", str(settings.max_cost),
                 "-d", str(settings.bias), "-s", str(seed)]
    if settings.instance_class:
        arguments += ["-t", str(settings.instance_class)]
    if settings.data_range is not None:
        arguments += ["-R", str(settings.data_range)]
    # Written under a temporary name and renamed once complete, so that the file is whole or
    # absent.
    temporary = destination.with_name(f".{destination.name}.tmp")
    try:
        _run_generator(arguments, generator, temporary, item_count, instance_count)
        os.replace(temporary, destination)
    finally:
        temporary.unlink(missing_ok=True)


def _run_generator(arguments: list[str], generator: Path, destination: Path, item_count: int,
                   instance_count: int) -> None:
    try:
        with open(destination, "wb") as output:
            finished = subprocess.run(arguments, stdout=output, stderr=subprocess.PIPE,
                                      stdin=subprocess.DEVNULL, check=False)
    except OSError as error:
        raise GeneratorError(f"cannot start the generator {generator}: {error}") from error
    if finished.returncode != 0:
        message = finished.stderr.decode(errors="replace").strip().splitlines()
        raise GeneratorError(f"the generator failed for {item_count} items "
                             f"({describe_status(finished.returncode)}): "
                             f"{message[-1] if message else 'no message'}")
    written = count_reported(destination)
    if written != instance_count:
        raise GeneratorError(f"the generator wrote {written} instances instead of "
                             f"{instance_count} for {item_count} items")
