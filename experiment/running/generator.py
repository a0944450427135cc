"""Runs the real `generator` program."""

import os
import subprocess
from pathlib import Path

from ..core.classes import GeneratorSettings
from ..reading.reports import count_reported
from .execution import describe_status


class GeneratorError(Exception):
    """The generator did not write the instances it was asked for."""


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
