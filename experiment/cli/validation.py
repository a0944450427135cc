"""The checks of the command line that argparse cannot make alone: the ranges of the counts, the
programs to run and the output folder. Each bad argument is a UsageError that names it, raised
before the run starts anything."""

import math
import os
import shutil
from pathlib import Path
from typing import Optional


class UsageError(Exception):
    """Arguments that do not make a run."""


INT32_MAX = 2**31 - 1


def finite_number(text: str) -> Optional[float]:
    """The number a text writes, None unless it is a finite one."""
    try:
        value = float(text)
    except ValueError:
        return None
    return value if math.isfinite(value) else None


# The smallest and largest value of each counting option. Instance ids and counts are 32-bit
# numbers in the programs; the timing program repeats a solve at most a million times; more jobs
# than this would be threads that only wait for each other.
LIMITS = {
    "--per-count": (1, INT32_MAX),
    "--repetitions": (1, 1_000_000),
    "--warmup": (1, 1_000_000),
    "--jobs": (1, 256),
}


def check_count(option: str, value: int) -> None:
    smallest, largest = LIMITS[option]
    if value < smallest:
        raise UsageError(f"{option} must be at least {smallest}")
    if value > largest:
        raise UsageError(f"{option} must be at most {largest}")


def values_not_drawn(option: str, value: int, largest_drawn: int) -> list[str]:
    """The note that the generator draws no value above `largest_drawn`, when the option asks for
    more: the run goes on with what is drawn."""
    if value <= largest_drawn:
        return []
    return [f"experiment: {option} {value} is above {largest_drawn}, the largest value the "
            f"generator draws: the values go up to {largest_drawn}"]


def local_program(program: Path, name: str, option: str) -> Path:
    """The program to start on this machine: a bare name found on PATH, or the path itself, once
    it is an executable file."""
    if not program.is_absolute():
        found = shutil.which(program)
        if found is None:
            raise UsageError(f"the {name} program '{program}' is not on PATH: name it by a path, "
                             f"or build it with 'scripts/build build' ({option})")
        return Path(found)
    if not program.is_file():
        raise UsageError(f"the {name} program {program} does not exist: build it with "
                         f"'scripts/build build', or name it with {option}")
    if not os.access(program, os.X_OK):
        raise UsageError(f"the {name} program {program} is not executable")
    return program


def make_output_folder(out: Path) -> None:
    """Makes the --out folder unless it exists; fails when it cannot be made or written."""
    if out.exists() and not out.is_dir():
        raise UsageError(f"--out: {out} is not a folder")
    try:
        out.mkdir(parents=True, exist_ok=True)
    except OSError as error:
        raise UsageError(f"--out: cannot make the folder {out}: {error.strerror}") from None
    if not os.access(out, os.W_OK | os.X_OK):
        raise UsageError(f"--out: cannot write in the folder {out}")
