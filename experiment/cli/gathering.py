"""What a plan is made from besides the arguments, read before it: the programs the run starts,
found on this machine, their catalogues, and the given instance files. Nothing is written."""

import argparse
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from ..campaign.plan import Source
from ..core.listing import CatalogueError
from ..core.run_folder import REPORTS
from ..reading.instances import InstanceFileError, read_instance_file
from ..running.catalogues import classes_of, methods_of
from .arguments import Catalogues, default_program
from .validation import UsageError, local_program

NOT_ASKED = "not asked"


@dataclass(frozen=True)
class Gathered:
    catalogues: Catalogues
    generator: Path
    solver: Path  # on this machine; on a cluster as the workers find it
    timing: Optional[Path]  # None: no times are taken
    given: list[Source]  # the given instance files, read
    notes: list[str]  # what to tell before the run


def read_catalogues(options: argparse.Namespace) -> Catalogues:
    """The catalogues of the programs the options name, as far as they can be read: a bad
    program is told once the arguments are checked, and the help is shown without it."""
    methods = classes = None
    methods_problem = classes_problem = NOT_ASKED
    try:
        methods = methods_of(_local_solver(options))
    except (UsageError, CatalogueError) as problem:
        methods_problem = str(problem)
    try:
        classes = classes_of(local_program(options.generator, "generator", "--generator"))
    except (UsageError, CatalogueError) as problem:
        classes_problem = str(problem)
    return Catalogues(methods, classes, methods_problem, classes_problem)


def _local_solver(options: argparse.Namespace) -> Path:
    """The solver whose methods a run is planned with: the one it runs, or on a cluster, when the
    workers' is not on this machine, this machine's own (the workers' must list the same)."""
    if options.cluster is None:
        return local_program(options.solver, "solver", "--solver")
    try:
        return local_program(options.solver, "solver", "--solver")
    except UsageError:
        return local_program(default_program("solver"), "solver", "--solver")


def gather(options: argparse.Namespace, catalogues: Catalogues) -> Gathered:
    """The programs, catalogues and given files of the options; UsageError, naming the option,
    for a program that cannot serve."""
    notes: list[str] = []
    generator = options.generator
    if options.instances is None:
        generator = local_program(generator, "generator", "--generator")
        if catalogues.classes is None:
            raise UsageError(catalogues.classes_problem)
        given = []
    else:
        given = given_sources(options.instances, notes)
    timing = options.timing
    if timing is None:
        timing = default_program("timing")
        if not timing.is_file():
            notes.append(f"experiment: no timing program at {timing}: the times are left out "
                         f"(build it, or name it with --timing)")
            timing = None
    solver = options.solver
    if options.cluster is None:  # the programs on the workers cannot be checked from here
        solver = local_program(solver, "solver", "--solver")
        if timing is not None:
            timing = local_program(timing, "timing", "--timing")
    if catalogues.methods is None:
        raise UsageError(catalogues.methods_problem)
    return Gathered(catalogues, generator, solver, timing, given, notes)


def given_sources(files: list[Path], notes: list[str]) -> list[Source]:
    """The given instance files, each read once (a file given again is noted), each with a
    report stem of its own."""
    sources = []
    stems: set[str] = set()
    seen: dict[tuple[int, int], Path] = {}  # device and inode of each file taken
    for file in files:
        instances, identity = _read_given(file)
        if identity in seen:
            notes.append(f"experiment: {file} is {seen[identity]} given again; its instances "
                         f"are solved once")
            continue
        seen[identity] = file
        stem = file.stem
        suffix = 2
        while stem in stems:  # files of the same name from different folders
            stem = f"{file.stem}-{suffix}"
            suffix += 1
        stems.add(stem)
        sources.append(Source(str(file), file, Path(REPORTS) / stem, instances=instances))
    return sources


def _read_given(file: Path):
    try:
        instances = read_instance_file(file)
        status = file.stat()
    except InstanceFileError as error:
        raise UsageError(str(error)) from None
    except OSError as error:
        raise UsageError(f"cannot read instance file {file}: {error}") from None
    return instances, (status.st_dev, status.st_ino)
