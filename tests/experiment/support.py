"""Shared helpers of the experiment tool's tests: where the tool, its fixtures and the real
programs are, and running the tool."""

import contextlib
import importlib
import io
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[2]
FIXTURES = REPOSITORY / "tests" / "data" / "experiment"
ENTRY_SCRIPT = REPOSITORY / "experiment" / "experiment"
FAKE_SOLVER = FIXTURES / "fake-solver"
FAKE_TIMING = FIXTURES / "fake-timing"
# Programs that are never run: a refused command line stops before any program.
FAKE_PROGRAMS = ["--solver", FAKE_SOLVER, "--generator", FAKE_SOLVER, "--timing", FAKE_TIMING]

if str(REPOSITORY) not in sys.path:
    sys.path.insert(0, str(REPOSITORY))

from experiment.core.classes import ClassCatalogue  # noqa: E402 (the tool is on the path now)
from experiment.core.methods import MethodCatalogue  # noqa: E402


def _listing(option: str) -> str:
    return subprocess.run([FAKE_SOLVER, option], capture_output=True, text=True,
                          check=True).stdout


# The catalogues the stand-in programs list, as the real ones do.
METHOD_CATALOGUE = MethodCatalogue.parse(_listing("--list-methods"))
CLASS_CATALOGUE = ClassCatalogue.parse(_listing("--list-classes"))
METHODS = {method.number: method for method in METHOD_CATALOGUE.methods}


def program(variable: str):
    """The built program named by an environment variable, or None when it is not set."""
    value = os.environ.get(variable)
    return Path(value) if value else None


# ctest's SKIP_RETURN_CODE of the test programs that need a package the tool can do without.
SKIPPED = 77


def skip_program(reason: str) -> None:
    """Ends the test program as skipped, saying which package is missing."""
    print(f"skipped: {reason}; scripts/install-deps installs it", file=sys.stderr)
    sys.exit(SKIPPED)


def dask_module(name: str):
    """A module of Dask's distributed package; without the package the test program ends as
    skipped."""
    try:
        return importlib.import_module(name)
    except ImportError:
        skip_program("Dask's distributed package (Debian package python3-distributed) is not "
                     "installed")


def temporary_folder(test: unittest.TestCase) -> Path:
    """A folder of the test's own, removed after it."""
    directory = tempfile.TemporaryDirectory()
    test.addCleanup(directory.cleanup)
    return Path(directory.name)


def run_tool(*arguments, environment=None):
    return subprocess.run([sys.executable, str(ENTRY_SCRIPT), *map(str, arguments)],
                          capture_output=True, text=True, timeout=120,
                          env={**os.environ, **(environment or {})})


def in_process(arguments) -> tuple[int, str, str]:
    """The exit status, standard output and standard error of the tool's command line run in
    this process: one that is refused, or --help, before anything runs."""
    from experiment.cli.command import main

    output, errors = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(output), contextlib.redirect_stderr(errors):
        try:
            status = main([str(argument) for argument in arguments])
        except SystemExit as exit:
            status = exit.code
    return status, output.getvalue(), errors.getvalue()


def assert_refused(test: unittest.TestCase, cases: list, with_usage: bool = False) -> None:
    """Checks the tool's command line of each case (arguments, message) in this process: each
    must end with status 2 and the message on standard error, and make no output folder;
    `with_usage`: after the usage and with nothing on standard output."""
    with tempfile.TemporaryDirectory() as directory:
        out = Path(directory) / "out"
        for arguments, message in cases:
            with test.subTest(arguments=arguments):
                status, output, errors = in_process([*FAKE_PROGRAMS, "--out", out, *arguments])
                test.assertEqual(status, 2)
                test.assertIn(message, errors)
                if with_usage:
                    test.assertIn("usage: experiment", errors)
                    test.assertEqual(output, "")
                test.assertFalse(out.exists())
