"""The tool's command line: the item count ranges, bad arguments, --help, and a run in which
every method fails."""

import contextlib
import csv
import io
import os
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from support import (ENTRY_SCRIPT, FAKE_PROGRAMS, FAKE_SOLVER, FAKE_TIMING, FIXTURES,
                     METHOD_CATALOGUE, assert_refused, in_process, run_tool, temporary_folder)

from experiment.cli.command import CommandLine, main
from experiment.cli.planning import parse_items, parse_methods
from experiment.cli.validation import UsageError


def plan_of(arguments):
    """The plan of a command line, made in this process."""
    return CommandLine().prepared([str(argument) for argument in arguments])[0]


ONE_ITEM = FIXTURES / "one-item.txt"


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
                     "4,,8", "2147483648", "1:99999999999", "99999999999:1", "1:10001",
                     "5,1:10000"):
            with self.subTest(text=text):
                with self.assertRaises(UsageError):
                    parse_items(text)


class MethodLists(unittest.TestCase):
    def test_the_approximation_scheme_once_per_accuracy_with_it_in_key_and_label(self):
        methods = parse_methods("9,7:0.01,1,7:0.1,8,7:0.1,6,3,4", METHOD_CATALOGUE)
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
            (["--repetitions", "2000000"], "--repetitions must be at most 1000000"),
            (["--jobs", "30000"], "--jobs must be at most 256"),
            (["--jobs", "99999999999"], "--jobs must be at most 256"),
            (["--per-count", "99999999999"], "--per-count must be at most 2147483647"),
            (["--out", ""], "argument --out: an empty path names no folder"),
            (["--solver", ""], "argument --solver: an empty name names no program"),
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
            (["--chart-format", "png,gif"], "--chart-format: 'gif' is not one of png, svg, pdf"),
            (["--chart-format", ""], "--chart-format: '' is not one of"),
            (["--dpi", "5"], "--dpi must be from 10 to 2400"),
            (["--dpi", "high"], "'high' is not an integer"),
        ]
        assert_refused(self, cases, with_usage=True)

    def test_a_refusal_of_the_tool_itself_ends_it_with_status_2(self):
        finished = run_tool(*FAKE_PROGRAMS, "--methods", "10")
        self.assertEqual(finished.returncode, 2)
        self.assertEqual(finished.stdout, "")
        self.assertTrue(finished.stderr.startswith("usage: experiment"))
        self.assertTrue(finished.stderr.endswith(
            "experiment: error: --methods: '10' is not a method number 1 to 9\n"))

    def test_an_output_folder_that_cannot_be_made_is_refused(self):
        with tempfile.TemporaryDirectory() as directory:
            file = Path(directory) / "results.csv"
            file.write_text("an earlier run's results\n")
            cases = [
                (file, f"--out: {file} is not a folder"),
                (file / "out", f"--out: cannot make the folder {file / 'out'}: "),
                (Path("/proc/experiment-out"), "--out: cannot make the folder /proc/"),
            ]
            for out, message in cases:
                with self.subTest(out=out):
                    status, output, errors = in_process([*FAKE_PROGRAMS, "--out", out])
                    self.assertEqual(status, 2)
                    self.assertIn(message, errors.splitlines()[-1])
                    self.assertNotIn("Traceback", errors)
                    self.assertEqual(output, "")
            self.assertEqual(file.read_text(), "an earlier run's results\n")
            self.assertEqual(os.listdir(directory), ["results.csv"])

    def test_missing_programs_are_named(self):
        missing = Path("/nonexistent/program")
        cases = [
            (["--solver", missing, "--generator", FAKE_SOLVER], "the solver program"),
            (["--solver", FAKE_SOLVER, "--generator", missing], "the generator program"),
            (["--solver", ONE_ITEM, "--instances", ONE_ITEM], "is not executable"),
            (["--solver", FAKE_SOLVER, "--timing", missing, "--instances", ONE_ITEM],
             "the timing program"),
        ]
        out = temporary_folder(self) / "out"
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                status, _, errors = in_process([*arguments, "--out", out])
                self.assertEqual(status, 2)
                self.assertIn(message, errors)
                self.assertFalse(out.exists())

    def test_help_shows_the_defaults(self):
        status, output, _ = in_process([*FAKE_PROGRAMS, "--help"])
        self.assertEqual(status, 0)
        text = " ".join(output.split())
        for default in ("(default 4:24:4)", "(default 20)", "(default 1,2,3,4,5)",
                        "largest weight, at most 32768 drawn (default 1000)",
                        "largest cost of uncorrelated instances, at most 32768 drawn "
                        "(default 1000)",
                        "(default 0.5)", "(default none)", "(default out/experiment)",
                        "(default uncorrelated)", "(default: a fresh one, printed)",
                        "unless they took 25 ms (default 5)", "not comparable (default 1)",
                        "per instance and method (default 0.0005)", "the batches (default 1)",
                        "build/solver/solver)", "build/generator/generator)",
                        "build/timing/timing;"):
            self.assertIn(default, text)


class ProgramNames(unittest.TestCase):
    """A program named with a slash is that file; a bare name is looked up on PATH, on this
    machine by the tool and on the workers by each worker."""

    def setUp(self):
        root = temporary_folder(self)
        self.here, self.on_path = root / "here", root / "bin"
        for folder in (self.here, self.on_path):
            folder.mkdir()
            for name in ("generator", "solver", "timing"):
                os.symlink(FAKE_SOLVER, folder / name)
        self.enterContext(mock.patch.dict(os.environ, {"PATH": str(self.on_path)}))
        previous = os.getcwd()
        os.chdir(self.here)
        self.addCleanup(os.chdir, previous)

    def plan(self, *arguments):
        return plan_of(["--out", self.here / "out", *arguments])

    def test_a_path_with_a_slash_is_that_file(self):
        for where in ([], ["--cluster", "tcp://127.0.0.1:1"]):
            with self.subTest(where=where):
                plan = self.plan("--generator", "./generator", "--solver", "./solver",
                                 "--timing", "./timing", *where)
                self.assertEqual(plan.generator, self.here / "generator")
                self.assertEqual(plan.programs.solver, self.here / "solver")
                self.assertEqual(plan.programs.timing, self.here / "timing")

    def test_a_bare_name_is_looked_up_on_path(self):
        plan = self.plan("--generator", "generator", "--solver", "solver", "--timing", "timing")
        self.assertEqual(plan.generator, self.on_path / "generator")
        self.assertEqual(plan.programs.solver, self.on_path / "solver")
        self.assertEqual(plan.programs.timing, self.on_path / "timing")
        # On a cluster it is each worker's PATH that counts.
        plan = self.plan("--solver", "solver", "--cluster", "tcp://127.0.0.1:1")
        self.assertEqual(plan.programs.solver, Path("solver"))

    def test_a_bare_name_not_on_path_is_refused(self):
        with self.assertRaisesRegex(UsageError, "the solver program 'nosuch' is not on PATH"):
            self.plan("--solver", "nosuch")


class ValuesNotDrawn(unittest.TestCase):
    def test_a_largest_weight_or_cost_beyond_what_is_drawn_is_noted(self):
        weight = ("experiment: --max-weight 40000 is above 32768, the largest value the "
                  "generator draws: the values go up to 32768\n")
        cost = weight.replace("--max-weight 40000", "--max-cost 50000")
        cases = [([], ""), (["--max-weight", "32768", "--max-cost", "32768"], ""),
                 (["--max-weight", "40000"], weight), (["--max-cost", "50000"], cost),
                 (["--max-weight", "40000", "--max-cost", "50000"], weight + cost),
                 (["--max-cost", "50000", "--class", "strongly"], "")]  # costs from weights
        programs = ["--generator", FAKE_SOLVER, "--solver", FAKE_SOLVER, "--timing", FAKE_TIMING]
        for arguments, note in cases:
            with self.subTest(arguments=arguments), tempfile.TemporaryDirectory() as directory:
                errors = io.StringIO()
                with contextlib.redirect_stderr(errors):
                    plan_of([*programs, "--out", directory, *arguments])
                self.assertEqual(errors.getvalue(), note)


class EarlyCtrlC(unittest.TestCase):
    def test_ctrl_c_while_the_tool_starts_is_one_line_and_status_130(self):
        # A module of the standard library that the tool imports is replaced by one that says
        # so and waits: Ctrl-C comes while the tool is importing it.
        for module in ("pathlib", "argparse"):
            with self.subTest(module=module), tempfile.TemporaryDirectory() as directory:
                Path(directory, f"{module}.py").write_text(
                    "import sys, time\nprint('importing', file=sys.stderr, flush=True)\n"
                    "while True:\n    time.sleep(60)\n")
                process = subprocess.Popen(
                    [sys.executable, str(ENTRY_SCRIPT), "--help"], stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE, text=True,
                    env={**os.environ, "PYTHONPATH": directory})
                try:
                    self.assertEqual(process.stderr.readline(), "importing\n")
                    process.send_signal(signal.SIGINT)
                    output, errors = process.communicate(timeout=60)
                finally:
                    if process.poll() is None:
                        process.kill()
                self.assertEqual(errors, "experiment: interrupted\n")
                self.assertEqual(output, "")
                self.assertEqual(process.returncode, 130)


class WithoutTimingProgram(unittest.TestCase):
    def test_the_times_are_left_out_with_a_note(self):
        missing = Path("/nonexistent/timing")
        errors = io.StringIO()
        with tempfile.TemporaryDirectory() as directory, \
                mock.patch("experiment.cli.gathering.default_program", return_value=missing), \
                mock.patch.dict(os.environ, {"FAKE_SOLVER_MODE": "crash"}), \
                contextlib.redirect_stderr(errors), contextlib.redirect_stdout(io.StringIO()):
            status = main(["--solver", str(FAKE_SOLVER), "--instances", str(ONE_ITEM),
                           "--out", directory, "--methods", "1", "--no-charts"])
        self.assertEqual(status, 1)  # the stand-in solver crashes
        self.assertIn(f"no timing program at {missing}: the times are left out",
                      errors.getvalue())


class GivenFiles(unittest.TestCase):
    def test_a_file_given_twice_is_solved_once(self):
        with tempfile.TemporaryDirectory() as directory:
            link = Path(directory) / "same.txt"
            link.symlink_to(ONE_ITEM.resolve())
            errors = io.StringIO()
            with contextlib.redirect_stderr(errors):
                plan = plan_of(["--instances", ONE_ITEM, link, ONE_ITEM, "--solver", FAKE_SOLVER,
                                "--timing", FAKE_TIMING, "--out", Path(directory) / "out"])
        self.assertEqual([source.path for source in plan.sources], [ONE_ITEM])
        self.assertIn(f"{link} is {ONE_ITEM} given again; its instances are solved once",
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
            with open(out / "latest" / "results.csv", newline="") as file:
                rows = list(csv.DictReader(file))
            self.assertEqual([(row["items"], row["method"], row["status"]) for row in rows],
                             [("1", "1", "failed"), ("1", "2", "failed")])
            self.assertIn("killed by signal 11", rows[0]["failure"])
            self.assertFalse((out / "latest" / "steps.png").exists())


if __name__ == "__main__":
    unittest.main()
