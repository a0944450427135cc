"""The catalogues asked of the programs: the solver's methods and the generator's classes."""

import subprocess
from pathlib import Path
from typing import Callable, TypeVar

from ..core.classes import ClassCatalogue
from ..core.listing import CatalogueError
from ..core.methods import MethodCatalogue

Catalogue = TypeVar("Catalogue")
# Seconds a program may take to print its listing.
LISTING_SECONDS = 30


def listing_of(program: Path, option: str, what: str) -> str:
    """What `program option` prints; CatalogueError, naming the program, when it gives no
    listing."""
    try:
        finished = subprocess.run([str(program), option], capture_output=True, text=True,
                                  stdin=subprocess.DEVNULL, timeout=LISTING_SECONDS, check=False)
    except (OSError, subprocess.SubprocessError) as error:
        raise CatalogueError(f"cannot ask {program} for its {what}: {error}") from None
    if finished.returncode != 0:
        reason = (finished.stderr.strip().splitlines() or ["no message"])[-1]
        raise CatalogueError(f"{program} {option} failed: {reason}")
    return finished.stdout


def methods_of(solver: Path) -> MethodCatalogue:
    return _catalogue(solver, "--list-methods", "methods", MethodCatalogue.parse)


def classes_of(generator: Path) -> ClassCatalogue:
    return _catalogue(generator, "--list-classes", "classes", ClassCatalogue.parse)


def _catalogue(program: Path, option: str, what: str,
               parse: Callable[[str], Catalogue]) -> Catalogue:
    text = listing_of(program, option, what)
    try:
        return parse(text)
    except CatalogueError as error:
        raise CatalogueError(f"{program} {option}: {error}") from None
