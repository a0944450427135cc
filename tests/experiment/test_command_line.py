"""The tool's command line: the item count ranges, bad arguments, --help, and a run in which
every method fails."""

import contextlib
import csv
import io
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from support import ENTRY_SCRIPT, FIXTURES

from experiment.cli import UsageError, main, parse_items, parse_methods

FAKE_SOLVER = FIXTURES / "fake-solver"
FAKE_TIMING = FIXTURES / "fake-timing"
ONE_ITEM = FIXTURES / "one-item.txt"


def run_tool(*arguments, environment=None):
    return subprocess.run([sys.executable, str(ENTRY_SCRIPT), *map(str, arguments)],
                          capture_output=True, text=True, timeout=120,
                          env={**os.environ, **(environment or {})})


class ItemCounts(unittest.TestCase):
    def test_accepted(self):
        cases = {
            "4:24:4": [4, 8, 12, 16, 20, 24],
            "4:22:4": [4, 8, 12, 16, 20],
            "3:5": [3, 4, 5],
            "5, 10,20": [5, 10, 20],
            "8,4,4,2:4:2": [2, 4, 8],
            "7": [7],
        }
        for text, expected in cases.items():
            with self.subTest(text=text):
                self.assertEqual(parse_items(text), expected)

    def test_rejected(self):
        for text in ("", "0", "0:4", "-4", "4:2", "4:8:0", "4:8:-1", "a", "4:b", "1:2:3:4",
                     "4,,8"):
            with self.subTest(text=text):
                with self.assertRaises(UsageError):
                    parse_items(text)


class MethodLists(unittest.TestCase):
    def test_the_approximation_scheme_once_per_accuracy_with_it_in_key_and_label(self):
        methods = parse_methods("9,7:0.01,1,7:0.1,8,7:0.1,6,3,4")
        self.assertEqual([method.key for method in methods],
                         ["1", "3", "4", "6", "7:0.01", "7:0.1", "8", "9"])
        self.assertEqual([method.label for method in methods if method.number == 7],
                         ["7 approximation scheme ε=0.01", "7 approximation scheme ε=0.1"])
        self.assertEqual([method.exact for method in methods],
                         [True, True, True, True, False, False, True, True])


class BadArguments(unittest.TestCase):
    """Each bad argument stops the tool before it runs anything, with exit status 2 and a
    message that names the problem."""

    def test_cases(self):
        programs = ["--solver", FAKE_SOLVER, "--generator", FAKE_SOLVER, "--timing", FAKE_TIMING]
        cases = [
            (["--methods", "10"], "'10' is not a method number 1 to 9"),
            (["--methods", "1,x"], "'x' is not a method number"),
            (["--methods", "7"], "method 7 needs its accuracy, as 7:0.1"),
            (["--methods", "7:1"], "the accuracy must be a number between 0 and 1"),
            (["--methods", "7:0"], "the accuracy must be a number between 0 and 1"),
            (["--methods", "7:x"], "the accuracy must be a number between 0 and 1"),
            (["--methods", "4:0.1"], "method 4 takes no accuracy"),
            (["--per-count", "0"], "--per-count must be at least 1"),
            (["--per-count", "many"], "'many' is not an integer"),
            (["--items", "4:2"], "START <= STOP"),
            (["--items", "40", "--max-weight", "30"],
             "instances of 40 items need as many different weights, but only 30 exist"),
            (["--max-weight", "0"], "--max-weight must be from 1"),
            (["--max-cost", "-5"], "--max-cost must be from 1"),
            (["--capacity-ratio", "-0.5"], "--capacity-ratio must not be negative"),
            (["--capacity-ratio", "nan"], "'nan' is not a finite number"),
            (["--capacity-ratio", "1e9"], "beyond the 32-bit range"),
            (["--exponent", "inf"], "'inf' is not a finite number"),
            (["--bias", "sideways"], "invalid choice: 'sideways'"),
            (["--timeout", "-1"], "--timeout must not be negative"),
            (["--seed", "-1"], "--seed must be from 0 to 2147483647"),
            (["--seed", "2147483648"], "--seed must be from 0 to 2147483647"),
            (["--seed", "x"], "'x' is not an integer"),
            (["--class", "hard"], "invalid choice: 'hard'"),
            (["--jobs", "0"], "--jobs must be at least 1"),
            (["--repetitions", "0"], "--repetitions must be at least 1"),
            (["--instances", ONE_ITEM, "--seed", "5"],
             "--seed set up generated instances and cannot be used with --instances"),
            (["--instances", ONE_ITEM, "--class", "strongly"],
             "--class set up generated instances and cannot be used with --instances"),
            (["--instances", ONE_ITEM, "--max-weight", "5"],
             "--max-weight set up generated instances and cannot be used with --instances"),
            (["--instances", FIXTURES / "missing.txt"], "cannot read instance file"),
            (["--instances", FIXTURES / "reports" / "method-1.cost"], "method-1.cost, line 1"),
            (["--unknown"], "unrecognized arguments: --unknown"),
            (["--cluster", "tcp://127.0.0.1:1", "--jobs", "2"],
             "--jobs is for runs on this machine"),
            (["--chunk", "3"], "--chunk needs --cluster"),
            (["--cluster", "tcp://127.0.0.1:1", "--chunk", "0"], "--chunk must be at least 1"),
        ]
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory) / "out"
            for arguments, message in cases:
                with self.subTest(arguments=arguments):
                    finished = run_tool(*programs, "--out", out, *arguments)
                    self.assertEqual(finished.returncode, 2)
                    self.assertIn(message, finished.stderr)
                    self.assertIn("usage: experiment", finished.stderr)
                    self.assertEqual(finished.stdout, "")
                    self.assertFalse(out.exists())

    def test_missing_programs_are_named(self):
        missing = Path("/nonexistent/program")
        cases = [
            (["--solver", missing, "--generator", FAKE_SOLVER], "the solver program"),
            (["--solver", FAKE_SOLVER, "--generator", missing], "the generator program"),
            (["--solver", ONE_ITEM, "--instances", ONE_ITEM], "is not executable"),
            (["--solver", FAKE_SOLVER, "--timing", missing, "--instances", ONE_ITEM],
             "the timing program"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                finished = run_tool(*arguments)
                self.assertEqual(finished.returncode, 2)
                self.assertIn(message, finished.stderr)

    def test_help_shows_the_defaults(self):
        finished = run_tool("--help")
        self.assertEqual(finished.returncode, 0)
        text = " ".join(finished.stdout.split())
        for default in ("(default 4:24:4)", "(default 20)", "(default 1,2,3,4,5)",
                        "largest weight (default 1000)", "largest cost (default 1000)",
                        "(default 0.5)", "(default none)", "(default out/experiment)",
                        "(default uncorrelated)", "(default: a fresh one, printed)",
                        "median (default 5)", "not comparable (default 1)",
                        "build/solver/solver)", "build/generator/generator)",
                        "build/timing/timing;"):
            self.assertIn(default, text)


class WithoutTimingProgram(unittest.TestCase):
    def test_the_times_are_left_out_with_a_note(self):
        missing = Path("/nonexistent/timing")
        errors = io.StringIO()
        with tempfile.TemporaryDirectory() as directory, \
                mock.patch("experiment.cli.default_program", return_value=missing), \
                mock.patch.dict(os.environ, {"FAKE_SOLVER_MODE": "crash"}), \
                contextlib.redirect_stderr(errors), contextlib.redirect_stdout(io.StringIO()):
            status = main(["--solver", str(FAKE_SOLVER), "--instances", str(ONE_ITEM),
                           "--out", directory, "--methods", "1", "--no-charts"])
        self.assertEqual(status, 1)  # the stand-in solver crashes
        self.assertIn(f"no timing program at {missing}: the times are left out",
                      errors.getvalue())


class EveryMethodFails(unittest.TestCase):
    def test_the_failures_are_reported_and_the_results_still_written(self):
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory)
            finished = run_tool("--solver", FAKE_SOLVER, "--timing", FAKE_TIMING,
                                "--instances", ONE_ITEM, "--out", out,
                                "--methods", "1,2", environment={"FAKE_SOLVER_MODE": "crash"})
            self.assertEqual(finished.returncode, 1)
            for method in ("method 1 exhaustive", "method 2 ratio greedy"):
                self.assertIn(f"{method} failed on {ONE_ITEM}: killed by signal 11",
                              finished.stderr)
            self.assertRegex(finished.stdout, r"\n    1  1 exhaustive\s+0/1\s+failed\n")
            with open(out / "results.csv", newline="") as file:
                rows = list(csv.DictReader(file))
            self.assertEqual([(row["items"], row["method"], row["status"]) for row in rows],
                             [("1", "1", "failed"), ("1", "2", "failed")])
            self.assertIn("killed by signal 11", rows[0]["failure"])
            self.assertFalse((out / "steps.png").exists())


if __name__ == "__main__":
    unittest.main()
