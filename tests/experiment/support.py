"""Shared helpers of the experiment tool's tests: where the tool, its fixtures and the real
programs are, and running the tool."""

import importlib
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


def assert_refused(test: unittest.TestCase, cases: list, with_usage: bool = False) -> None:
    """Runs the tool with the arguments of each case (arguments, message): each must end with
    status 2 and the message on standard error, and make no output folder; `with_usage`: after
    the usage and with nothing on standard output."""
    with tempfile.TemporaryDirectory() as directory:
        out = Path(directory) / "out"
        for arguments, message in cases:
            with test.subTest(arguments=arguments):
                finished = run_tool(*FAKE_PROGRAMS, "--out", out, *arguments)
                test.assertEqual(finished.returncode, 2)
                test.assertIn(message, finished.stderr)
                if with_usage:
                    test.assertIn("usage: experiment", finished.stderr)
                    test.assertEqual(finished.stdout, "")
                test.assertFalse(out.exists())
