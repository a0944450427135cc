"""Runs the tool against the real generator, solver and timing program and checks its CSV files
against the report files the solver wrote, the seeds, and what a time limit, an interruption and
parallel runs keep. Needs GENERATOR_PROGRAM and SOLVER_PROGRAM (and TIMING_PROGRAM for the times)
set to the built programs."""

import csv
import json
import os
import re
import resource
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from support import ENTRY_SCRIPT, program, temporary_folder

from experiment.writing.output import CSV_COLUMNS, INSTANCE_CSV_COLUMNS
from experiment.core.classes import GeneratorSettings
from experiment.running.generator import GeneratorError, generate

GENERATOR = program("GENERATOR_PROGRAM")
SOLVER = program("SOLVER_PROGRAM")
TIMING = program("TIMING_PROGRAM")
BUILD = program("BUILD_DIR")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Columns that do not depend on the machine's speed or load.
EXACT_COLUMNS = ("items", "method", "instances", "total", "mean_steps", "max_steps", "compared",
                 "mean_error", "max_error", "optimal", "status")
# The per-instance columns that must not depend on how or where the solves ran.
INSTANCE_COLUMNS = ("items", "id", "method", "steps", "cost", "optimum", "weight")


def tool_command(*arguments):
    timing = ["--timing", str(TIMING)] if TIMING else []
    return [sys.executable, str(ENTRY_SCRIPT), "--generator", str(GENERATOR), "--solver",
            str(SOLVER), *timing, *map(str, arguments)]


def run_tool(*arguments):
    return subprocess.run(tool_command(*arguments), capture_output=True, text=True, timeout=300)


def read_csv(path):
    with open(path, newline="") as file:
        reader = csv.DictReader(file)
        return list(reader.fieldnames), list(reader)


def columns(rows, names):
    return [[row[name] for name in names] for row in rows]


def report_columns(path):
    """The lines of a report file as lists of integers."""
    return [[int(field) for field in line.split()] for line in path.read_text().splitlines()]


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class TheLadderOfMethods(unittest.TestCase):
    """Every method, the approximation scheme at two accuracies, over the real programs: the exact
    ones agree, the scheme keeps its guarantee, and the accuracy is part of its key and label."""

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.out = Path(cls.directory.name) / "ladder"
        cls.finished = run_tool("--items", "4:12:8", "--per-count", 5, "--methods",
                                "1,3,4,6,7:0.5,7:0.01,8,9", "--max-weight", 1000,
                                "--max-cost", 1000, "--seed", 23, "--out", cls.out)
        cls.folder = cls.out / "latest"
        _, cls.rows = read_csv(cls.folder / "results.csv")

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def test_the_run_succeeds_with_a_row_per_method_and_accuracy(self):
        self.assertEqual(self.finished.returncode, 0, self.finished.stderr)
        self.assertEqual([row["method"] for row in self.rows if row["items"] == "4"],
                         ["1", "3", "4", "6", "7:0.01", "7:0.5", "8", "9"])
        self.assertIn("7 approximation scheme ε=0.01", self.finished.stdout)
        self.assertTrue((self.folder / "reports" / "items-12.method-7:0.5.cost").exists())

    def test_the_scheme_keeps_its_guarantee(self):
        for row in self.rows:
            if row["method"].startswith("7:"):
                with self.subTest(items=row["items"], method=row["method"]):
                    self.assertEqual(row["compared"], "5")
                    self.assertLessEqual(float(row["max_error"]),
                                         float(row["method"].split(":")[1]))

    def test_the_error_over_epsilon_is_drawn(self):
        self.assertTrue((self.folder / "error-over-epsilon.png").exists())


def slow_instance_file(directory: Path) -> Path:
    """Three quick instances, one that the exhaustive search needs minutes for (34 items that
    all fit: 2^35 nodes), and a quick one after it."""
    path = directory / "slow.txt"
    quick = ["1 3 10 5 10 4 40 6 30", "2 2 5 3 4 5 6", "3 4 10 5 10 4 40 6 30 3 50"]
    slow = "4 34 1000000 " + " ".join(f"{w} {w % 7 + 1}" for w in range(1, 35))
    path.write_text("\n".join(quick + [slow, "5 1 4 3 3"]) + "\n")
    return path


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class TinySweep(unittest.TestCase):
    ITEM_COUNTS = (3, 6)
    PER_COUNT = 4

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.out = Path(cls.directory.name) / "sweep"
        cls.finished = run_tool("--items", "3:6:3", "--per-count", cls.PER_COUNT,
                                "--max-weight", 40, "--max-cost", 40, "--seed", 99,
                                "--out", cls.out)
        cls.columns, cls.rows = read_csv(cls.out / "latest" / "results.csv")
        cls.instance_columns, cls.instance_rows = read_csv(cls.out / "latest" / "instances.csv")

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def reports(self, count, method, kind):
        return report_columns(self.out / "latest" / "reports" /
                              f"items-{count}.method-{method}.{kind}")

    def test_the_run_succeeds_and_prints_the_seed_and_the_table(self):
        self.assertEqual(self.finished.returncode, 0, self.finished.stderr)
        lines = self.finished.stdout.splitlines()
        self.assertEqual(lines[0], f"Run {self.out / 'run-0001'}")
        self.assertEqual(lines[1], "Seed 99 (give --seed 99 to repeat this run)")
        self.assertTrue(lines[2].startswith("items  method"))
        self.assertRegex(self.finished.stdout, r"\n\s+6  2 ratio greedy\s+4\s")

    def test_the_instance_files_are_kept(self):
        for count in self.ITEM_COUNTS:
            lines = (self.out / "latest" / "instances" / f"items-{count}.txt").read_text() \
                .splitlines()
            self.assertEqual(len(lines), self.PER_COUNT)
            for line in lines:
                self.assertEqual(len(line.split()), 3 + 2 * count)

    def test_one_csv_row_per_item_count_and_method(self):
        self.assertEqual(tuple(self.columns), CSV_COLUMNS)
        self.assertEqual([(int(row["items"]), int(row["method"])) for row in self.rows],
                         [(count, method) for count in self.ITEM_COUNTS for method in range(1, 6)])
        for row in self.rows:
            self.assertEqual((row["status"], row["instances"], row["total"], row["class"],
                              row["seed"]), ("ok", str(self.PER_COUNT), str(self.PER_COUNT),
                                             "uncorrelated", "99"))

    def test_steps_and_times_match_the_statistics_files(self):
        for row in self.rows:
            with self.subTest(items=row["items"], method=row["method"]):
                lines = self.reports(row["items"], row["method"], "statistics")
                steps = [line[4] for line in lines]
                milliseconds = [line[3] for line in lines]
                self.assertAlmostEqual(float(row["mean_steps"]), sum(steps) / len(steps))
                self.assertEqual(int(row["max_steps"]), max(steps))
                self.assertAlmostEqual(float(row["mean_ms"]), sum(milliseconds) / len(lines))
                self.assertEqual(int(row["max_ms"]), max(milliseconds))

    def test_errors_match_the_cost_files(self):
        for row in self.rows:
            with self.subTest(items=row["items"], method=row["method"]):
                costs = [line[1] for line in self.reports(row["items"], row["method"], "cost")]
                if row["exact"] == "yes":
                    self.assertEqual(row["mean_error"], "")
                    continue
                optima = [line[1] for line in self.reports(row["items"], 1, "cost")]
                errors = [(optimum - cost) / optimum for optimum, cost in zip(optima, costs)]
                self.assertEqual(int(row["compared"]), len(errors))
                self.assertAlmostEqual(float(row["mean_error"]), sum(errors) / len(errors))
                self.assertAlmostEqual(float(row["max_error"]), max(errors))
                self.assertEqual(int(row["optimal"]),
                                 sum(cost == optimum for optimum, cost in zip(optima, costs)))

    def test_the_instance_csv_matches_the_report_files(self):
        self.assertEqual(tuple(self.instance_columns), INSTANCE_CSV_COLUMNS)
        self.assertEqual(len(self.instance_rows), len(self.ITEM_COUNTS) * self.PER_COUNT * 5)
        for row in self.instance_rows:
            with self.subTest(items=row["items"], id=row["id"], method=row["method"]):
                index = int(row["id"]) - 1
                _, cost, steps = self.reports(row["items"], row["method"], "cost")[index]
                optimum = self.reports(row["items"], 4, "cost")[index][1]
                self.assertEqual((int(row["cost"]), int(row["steps"]), int(row["optimum"])),
                                 (cost, steps, optimum))
                self.assertTrue(row["file"].endswith(f"items-{row['items']}.txt"))

    @unittest.skipUnless(TIMING, "TIMING_PROGRAM is not set")
    def test_every_instance_is_timed(self):
        for row in self.instance_rows:
            with self.subTest(items=row["items"], id=row["id"], method=row["method"]):
                self.assertGreater(int(row["time_ns"]), 0)
                self.assertLessEqual(int(row["time_min_ns"]), int(row["time_ns"]))
                self.assertLessEqual(int(row["time_ns"]), int(row["time_max_ns"]))
                self.assertGreaterEqual(int(row["time_sd_ns"]), 0)
                self.assertGreater(int(row["cpu_ns"]), 0)
                # at least one solve in each of the five batches (the default --repetitions)
                self.assertGreaterEqual(int(row["repetitions"]), 5)
        for row in self.rows:
            self.assertEqual(row["timed"], str(self.PER_COUNT))
            self.assertLessEqual(float(row["q1_ns"]), float(row["median_ns"]))
            self.assertLessEqual(float(row["median_ns"]), float(row["q3_ns"]))
            self.assertLessEqual(float(row["ci_low_ns"]), float(row["median_ns"]))
            self.assertLessEqual(float(row["median_ns"]), float(row["ci_high_ns"]))
            self.assertEqual(row["time_figure"], "wall")

    @unittest.skipUnless(TIMING, "TIMING_PROGRAM is not set")
    def test_the_machine_is_recorded(self):
        machine = json.loads((self.out / "latest" / "machine.json").read_text())
        self.assertGreaterEqual(machine["cores"], 1)
        self.assertGreater(machine["timer_wall_ns"], 0)
        self.assertEqual(len(machine["load_start"]), 3)
        self.assertEqual(len(machine["load_end"]), 3)

    def test_the_exports_hold_the_rows_of_results_csv(self):
        run = self.out / "latest"
        document = json.loads((run / "results.json").read_text())
        self.assertEqual([(str(row["items"]), str(row["method"]), str(row["max_steps"]))
                          for row in document["rows"]],
                         [(row["items"], row["method"], row["max_steps"]) for row in self.rows])
        self.assertEqual(document["settings"]["seed"], 99)
        self.assertEqual(document["manifest"]["settings"]["seed"], 99)
        markdown = (run / "results.md").read_text()
        self.assertIn("| 6 | 2 ratio greedy | 4 |", markdown)
        self.assertIn("\\begin{tabular}", (run / "results.tex").read_text())

    def test_the_charts_are_png_files(self):
        for name in ("steps.png", "time.png", "error.png") if TIMING else ("steps.png",):
            with self.subTest(chart=name):
                self.assertEqual((self.out / "latest" / name).read_bytes()[:8], PNG_SIGNATURE)

    def test_the_kept_instance_files_reproduce_the_results(self):
        files = [self.out / "latest" / "instances" / f"items-{count}.txt"
                 for count in self.ITEM_COUNTS]
        again = Path(self.directory.name) / "again"
        finished = run_tool("--instances", *files, "--out", again, "--no-charts")
        self.assertEqual(finished.returncode, 0, finished.stderr)
        _, rows = read_csv(again / "latest" / "results.csv")
        self.assertEqual(columns(rows, EXACT_COLUMNS), columns(self.rows, EXACT_COLUMNS))
        self.assertEqual([(row["class"], row["seed"]) for row in rows], [("", "")] * len(rows))
        self.assertFalse((again / "latest" / "steps.png").exists())


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class Seeds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.runs = []
        for name, seed in (("first", 5), ("second", 5), ("other", 6)):
            out = Path(cls.directory.name) / name
            finished = run_tool("--items", "4:12:4", "--per-count", 5, "--methods", "1,2,3",
                                "--seed", seed, "--out", out, "--no-charts")
            assert finished.returncode == 0, finished.stderr
            cls.runs.append(out)

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def instance_files(self, out):
        return {path.name: path.read_bytes() for path in (out / "latest" / "instances").iterdir()}

    def test_the_same_seed_gives_the_same_instances_steps_and_costs(self):
        first, second, _ = self.runs
        self.assertEqual(self.instance_files(first), self.instance_files(second))
        seeded = EXACT_COLUMNS + ("seed", "file_seeds")
        self.assertEqual(columns(read_csv(first / "latest" / "results.csv")[1], seeded),
                         columns(read_csv(second / "latest" / "results.csv")[1], seeded))
        exact = ("items", "id", "method", "steps", "cost", "optimum", "weight")
        self.assertEqual(columns(read_csv(first / "latest" / "instances.csv")[1], exact),
                         columns(read_csv(second / "latest" / "instances.csv")[1], exact))

    def test_another_seed_gives_other_instances(self):
        first, _, other = self.runs
        self.assertNotEqual(self.instance_files(first), self.instance_files(other))

    def test_item_counts_share_no_run_of_items(self):
        """With one sequence for all files every file began with the same items; now no two
        instances of different files share even their first three items."""
        starts = {}
        for path in sorted((self.runs[0] / "latest" / "instances").iterdir()):
            for line in path.read_text().splitlines():
                start = tuple(line.split()[3:9])
                self.assertNotIn(start, starts, f"{path.name} repeats {starts.get(start)}")
                starts[start] = f"{path.name}: {line}"


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class UnfinishedRuns(unittest.TestCase):
    """A method made slow by a large exhaustive instance keeps the figures of the instances it
    finished, whether a time limit or a signal stops it."""

    def setUp(self):
        self.folder = temporary_folder(self)
        self.instances = slow_instance_file(self.folder)
        self.out = self.folder / "out"

    def check_kept(self, status, failure):
        _, rows = read_csv(self.out / "latest" / "results.csv")
        by_items = {(row["items"], row["method"]): row for row in rows}
        # Instances 1 (3 items), 2 (2 items) and 3 (4 items) finished; 4 (34 items) did not, and
        # 5 (1 item) was never reached.
        for count, solved, total in (("3", 1, 1), ("2", 1, 1), ("4", 1, 1), ("34", 0, 1),
                                     ("1", 0, 1)):
            row = by_items[count, "1"]
            with self.subTest(items=count):
                self.assertEqual((row["status"], int(row["instances"]), int(row["total"])),
                                 (status, solved, total))
                self.assertIn(failure, row["failure"])
                self.assertIn("stopped after 3 of 5 instances", row["failure"])
        self.assertEqual(by_items["4", "1"]["max_steps"], "13")
        _, records = read_csv(self.out / "latest" / "instances.csv")
        self.assertEqual([(row["id"], row["steps"]) for row in records
                          if row["method"] == "1" and row["file"] == str(self.instances)],
                         [("1", "7"), ("2", "3"), ("3", "13")])
        self.assertTrue(self.out.joinpath("latest", "steps.png").exists())

    def test_a_time_limit(self):
        finished = run_tool("--instances", self.instances, "--methods", "1,2", "--timeout", 1,
                            "--out", self.out)
        self.assertEqual(finished.returncode, 1, finished.stderr)
        self.check_kept("stopped", "no answer within 1 s")
        self.assertRegex(finished.stdout, r"\n\s+4  1 exhaustive\s+1\s+13\.0\s+13\s")
        self.assertRegex(finished.stdout, r"\n\s+34  1 exhaustive\s+0/1\s+stopped\n")
        # No problem of method 2 (a warning of noisy times on a busy machine is no problem).
        self.assertNotIn("method 2", "".join(line for line in finished.stderr.splitlines(True)
                                             if "warning:" not in line))

    def test_an_interruption(self):
        quick = self.folder / "quick.txt"
        quick.write_text("6 5 20 1 1 2 2 3 3 4 4 5 5\n")
        for stop in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=stop.name):
                self.out = self.folder / stop.name
                # The tool alone gets the signal, as from `kill`, not its whole process group.
                tool = subprocess.Popen(tool_command("--instances", quick, self.instances,
                                                     "--methods", "1,2", "--out", self.out),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, start_new_session=True)
                _wait_for((self.out / "latest").exists)
                reports = (self.out / "latest").resolve() / "reports"
                statistics = reports / "slow.method-1.statistics"
                _wait_for(lambda: statistics.exists() and
                          statistics.read_text().count("\n") == 3)
                self.assertEqual(len(_processes_naming(statistics)), 1)
                tool.send_signal(stop)
                output, errors = tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, 130, errors)
                self.assertIn("interrupted", errors)
                self.check_kept("stopped", "interrupted")
                # The file solved before the signal is complete; method 2 never reached the
                # slow file.
                for method in ("1 exhaustive", "2 ratio greedy"):
                    self.assertRegex(output, rf"\n\s+5  {method}\s+1\s[^\n]*[0-9]\n")
                self.assertRegex(output, r"\n\s+4  2 ratio greedy\s+0/1\s+stopped\n")
                self.assertIn(f"method 2 ratio greedy stopped on {self.instances}: interrupted "
                              f"before it ran", errors)
                _wait_for(lambda: not _processes_naming(statistics), seconds=10)


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class Resume(unittest.TestCase):
    """A sweep stopped midway and resumed ends as the same sweep run without a stop."""
    SWEEP = ("--items", "20:24:2", "--per-count", 5, "--methods", "1,2,4", "--seed", 8,
             "--no-charts")

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.whole = Path(cls.directory.name) / "whole"
        finished = run_tool(*cls.SWEEP, "--out", cls.whole)
        assert finished.returncode == 0, finished.stderr

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def stopped_run(self, name):
        """The sweep stopped while method 1 is in the middle of the second file."""
        out = Path(self.directory.name) / name
        tool = subprocess.Popen(tool_command(*self.SWEEP, "--out", out), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, start_new_session=True)
        _wait_for((out / "latest").exists)
        statistics = out / "latest" / "reports" / "items-22.method-1.statistics"
        _wait_for(lambda: statistics.exists() and statistics.read_text().count("\n") >= 2)
        tool.send_signal(signal.SIGTERM)
        _, errors = tool.communicate(timeout=60)
        self.assertEqual(tool.returncode, 130, errors)
        return out

    def assert_same_results(self, run):
        whole = self.whole / "latest"
        self.assertEqual(columns(read_csv(run / "results.csv")[1], EXACT_COLUMNS),
                         columns(read_csv(whole / "results.csv")[1], EXACT_COLUMNS))
        # Every column but the times and the machine.
        same = [name for name in INSTANCE_CSV_COLUMNS
                if name not in ("ms", "cpu_ns", "repetitions", "host")
                and not name.startswith("time_")]
        self.assertEqual([[value.replace(str(run), "RUN") for value in row]
                          for row in columns(read_csv(run / "instances.csv")[1], same)],
                         [[value.replace(str(whole.resolve()), "RUN") for value in row]
                          for row in columns(read_csv(whole / "instances.csv")[1], same)])
        for report in sorted((whole / "reports").glob("*.cost")):
            self.assertEqual((run / "reports" / report.name).read_text(), report.read_text())
            solution = report.with_suffix(".solution")
            self.assertEqual((run / "reports" / solution.name).read_text(),
                             solution.read_text())

    def test_a_resumed_run_ends_as_one_without_a_stop(self):
        out = self.stopped_run("stopped")
        run = out / "run-0001"
        _, rows = read_csv(run / "results.csv")
        self.assertIn("stopped", {row["status"] for row in rows})
        # From another folder: the run goes on in the folder it was started from.
        finished = subprocess.run(tool_command("--resume", run.absolute()), cwd="/",
                                  capture_output=True, text=True, timeout=300)
        self.assertEqual(finished.returncode, 0, finished.stderr)
        self.assertIn(f"Resuming run {run}", finished.stdout)
        self.assert_same_results(run)
        # The instances solved before the stop keep the machine they ran on.
        self.assertEqual(columns(read_csv(run / "instances.csv")[1], ["host"]),
                         columns(read_csv(self.whole / "latest" / "instances.csv")[1], ["host"]))
        manifest = json.loads((run / "run.json").read_text())
        self.assertEqual((manifest["exit_status"], len(manifest["resumes"])), (0, 1))
        self.assertEqual(sorted(path.name for path in out.iterdir()), ["latest", "run-0001"])

    def test_a_run_named_by_an_absolute_out_keeps_its_file_names_and_hosts(self):
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory).resolve() / "absolute"
            # Started in the folder that holds --out, which is named by its absolute path.
            subprocess.run(tool_command("--items", 4, "--per-count", 3, "--methods", 2,
                                        "--seed", 5, "--no-charts", "--quiet", "--out", out),
                           cwd=directory, capture_output=True, text=True, timeout=300,
                           check=True)
            before = read_csv(out / "latest" / "instances.csv")[1]
            self.assertTrue(before[0]["file"].startswith(str(out)))
            finished = subprocess.run(tool_command("--resume", out / "latest", "--quiet"),
                                      cwd="/", capture_output=True, text=True, timeout=300)
            self.assertEqual(finished.returncode, 0, finished.stderr)
            after = read_csv(out / "latest" / "instances.csv")[1]
            self.assertEqual(columns(after, ["file", "id", "host"]),
                             columns(before, ["file", "id", "host"]))

    def test_a_resume_with_other_settings_is_refused_in_one_line(self):
        out = self.stopped_run("refused")
        before = (out / "latest" / "results.csv").read_bytes()
        finished = run_tool("--resume", out / "latest", "--seed", 9, "--methods", "1,2,4")
        self.assertEqual(finished.returncode, 2)
        self.assertEqual(finished.stderr.splitlines(), [
            f"experiment: error: --resume: the settings differ from those of "
            f"{out / 'run-0001'}: seed 9 instead of 8"])
        self.assertEqual((out / "latest" / "results.csv").read_bytes(), before)


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class ProgressInALog(unittest.TestCase):
    def test_standard_error_to_a_file_gets_plain_progress_lines(self):
        with tempfile.TemporaryDirectory() as directory:
            log = Path(directory) / "log"
            with open(log, "w") as errors:
                # About a second per instance of 26 items: the run waits for its tasks a while.
                finished = subprocess.run(
                    tool_command("--items", "26", "--per-count", 3, "--methods", "1",
                                 "--seed", 3, "--no-charts", "--progress-every", 0.01,
                                 "--out", Path(directory) / "out"),
                    stdout=subprocess.PIPE, stderr=errors, text=True, timeout=300)
            self.assertEqual(finished.returncode, 0)
            lines = log.read_text().splitlines()
            self.assertNotIn("\r", log.read_text())
            progress = [line for line in lines if "elapsed" in line]
            self.assertTrue(progress, lines)
            for line in progress:
                self.assertRegex(line, r"^experiment: progress: \d+:\d\d elapsed, \d of 3 "
                                       r"instances, ETA (unknown|\d+:\d\d)(, method 1 at 26 "
                                       r"items (solving \(\d of 3\)|timing \d solved "
                                       r"instances))?$")
            quiet = run_tool("--items", "26", "--per-count", 3, "--methods", "1", "--seed", 3,
                             "--no-charts", "--progress-every", 0.01, "--quiet",
                             "--out", Path(directory) / "out")
            self.assertNotIn("progress", quiet.stderr)


def hours_among_quick_ones(path: Path, count: int, slow: int) -> Path:
    """Instances of 40 items of weight 1: capacity 0 fits none (40 steps of the exhaustive
    search), capacity 100 fits all (2^40 steps, hours); the one at index `slow` is the latter."""
    items = " ".join(["1 1"] * 40)
    path.write_text("".join(f"{number + 1} 40 {100 if number == slow else 0} {items}\n"
                            for number in range(count)))
    return path


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class InstanceTimeout(unittest.TestCase):
    def test_an_instance_over_the_limit_is_timed_out_and_the_others_solved(self):
        with tempfile.TemporaryDirectory() as directory:
            instances = hours_among_quick_ones(Path(directory) / "hours.txt", 20, 7)
            finished = run_tool("--instances", instances, "--methods", "1,2",
                                "--instance-timeout", 1, "--out", Path(directory) / "out")
            self.assertEqual(finished.returncode, 1, finished.stderr)
            self.assertRegex(finished.stdout, r"\n\s+40  1 exhaustive\s+19/20\s")
            self.assertIn("method 1 exhaustive stopped on", finished.stderr)
            self.assertIn("1 of 20 instances over the limit of 1 s per instance",
                          finished.stderr)
            _, records = read_csv(Path(directory) / "out" / "latest" / "instances.csv")
            exhaustive = [row for row in records if row["method"] == "1"]
            self.assertEqual([row["id"] for row in exhaustive if row["status"] == "timed out"],
                             ["8"])
            self.assertEqual(len([row for row in exhaustive if row["status"] == "ok"
                                  and row["steps"] == "40"]), 19)
            if TIMING:
                self.assertTrue(all(row["time_ns"] for row in exhaustive
                                    if row["status"] == "ok"))
            self.assertEqual(len([row for row in records if row["method"] == "2"
                                  and row["status"] == "ok"]), 20)
            reports = Path(directory) / "out" / "latest" / "reports"
            self.assertEqual(len((reports / "hours.method-1.cost").read_text().splitlines()),
                             19)
            self.assertEqual(sorted(path.suffix for path in reports.iterdir()),
                             [".cost"] * 2 + [".solution"] * 2 + [".statistics"] * 2 +
                             [".timed-out"] + [".timing"] * 2)
            self.assertEqual((reports / "hours.method-1.timed-out").read_text(), "7\n")
            # Resumed, the run keeps the instance stopped at the limit as it is: nothing runs.
            resumed = run_tool("--resume", Path(directory) / "out" / "latest")
            self.assertEqual(resumed.returncode, 1, resumed.stderr)
            self.assertIn("1 of 20 instances over the limit of 1 s per instance", resumed.stderr)
            self.assertFalse((Path(directory) / "out" / "latest" / "resume").exists())
            _, again = read_csv(Path(directory) / "out" / "latest" / "instances.csv")
            self.assertEqual(columns(again, INSTANCE_COLUMNS), columns(records, INSTANCE_COLUMNS))


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class ToolSignals(unittest.TestCase):
    """Signals to the tool alone (as from `kill` or a closed terminal) while the exhaustive
    search runs an instance of hours."""

    def setUp(self):
        self.folder = temporary_folder(self)
        self.instances = slow_instance_file(self.folder)

    def start(self, name):
        out = self.folder / name
        tool = subprocess.Popen(tool_command("--instances", self.instances, "--methods", "1",
                                             "--out", out),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                start_new_session=True)
        self.addCleanup(lambda: tool.poll() is None and tool.kill())
        _wait_for((out / "latest").exists)
        statistics = (out / "latest").resolve() / "reports" / "slow.method-1.statistics"
        _wait_for(lambda: statistics.exists() and statistics.read_text().count("\n") == 3)
        solvers = _processes_naming(statistics)
        self.assertEqual(len(solvers), 1)
        return tool, out, statistics

    def test_no_program_outlives_the_tool(self):
        for stop, status in ((signal.SIGHUP, 130), (signal.SIGKILL, -signal.SIGKILL)):
            with self.subTest(signal=stop.name):
                tool, out, statistics = self.start(stop.name)
                tool.send_signal(stop)
                _, errors = tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, status, errors)
                _wait_for(lambda: not _processes_naming(statistics), seconds=10)
                if stop == signal.SIGHUP:
                    _, rows = read_csv(out / "latest" / "results.csv")
                    self.assertEqual([row["instances"] for row in rows], ["0", "1", "1", "1", "0"])
                    self.assertEqual({row["status"] for row in rows}, {"stopped"})

    def test_the_records_of_the_files_finished_are_written_while_the_run_goes(self):
        quick = self.folder / "quick.txt"
        quick.write_text("1 2 10 3 5 4 6\n2 1 5 2 3\n")
        out = self.folder / "journal"
        tool = subprocess.Popen(tool_command("--instances", quick, self.instances, "--methods",
                                             "1", "--out", out),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                start_new_session=True)
        self.addCleanup(lambda: tool.poll() is None and tool.kill())
        _wait_for((out / "latest").exists)
        partial = (out / "latest").resolve() / "instances.partial.csv"
        # The quick file is solved and timed first; the slow one then runs for hours.
        _wait_for(lambda: partial.exists() and partial.read_text().count("\n") == 3)
        _, rows = read_csv(partial)
        self.assertEqual([(Path(row["file"]).name, row["id"], row["cost"], row["status"])
                          for row in rows], [("quick.txt", "1", "11", "ok"),
                                             ("quick.txt", "2", "3", "ok")])
        self.assertEqual({row["host"] for row in rows}, {socket.gethostname()})
        tool.kill()
        tool.communicate(timeout=60)
        # Left for a resumed run, which takes the hosts from it.
        self.assertTrue(partial.exists())
        self.assertFalse((out / "latest" / "instances.csv").exists())

    def test_signals_while_the_results_are_written_change_nothing(self):
        tool, out, _ = self.start("repeated")
        tool.send_signal(signal.SIGTERM)
        # Signals keep coming until the tool has ended, so some come while it writes.
        while tool.poll() is None:
            tool.send_signal(signal.SIGTERM)
            tool.send_signal(signal.SIGINT)
            time.sleep(0.01)
        _, errors = tool.communicate(timeout=60)
        self.assertEqual(tool.returncode, 130, errors)
        self.assertNotIn("Traceback", errors)
        self.assertEqual(json.loads((out / "latest" / "run.json").read_text())["exit_status"],
                         130)
        self.assertEqual(read_csv(out / "latest" / "instances.csv")[0], list(INSTANCE_CSV_COLUMNS))
        self.assertEqual((out / "latest" / "steps.png").read_bytes()[:8], PNG_SIGNATURE)


def _wait_for(condition, seconds=60):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("waited in vain")
        time.sleep(0.05)


def _processes_naming(path: Path) -> list[int]:
    """The processes whose command line names the path (the solver writing that report)."""
    found = []
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                arguments = entry.joinpath("cmdline").read_bytes().split(b"\0")
                status = entry.joinpath("stat").read_text().split(") ")[-1].split()[0]
            except OSError:
                continue
            if str(path).encode() in arguments and status != "Z":
                found.append(int(entry.name))
    return found


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class ParallelRuns(unittest.TestCase):
    def test_jobs_change_neither_steps_nor_costs(self):
        with tempfile.TemporaryDirectory() as directory:
            directory = Path(directory)
            serial = directory / "serial"
            finished = run_tool("--items", "4:14:2", "--per-count", 6, "--out", serial,
                                "--no-charts")
            self.assertEqual(finished.returncode, 0, finished.stderr)
            files = sorted((serial / "latest" / "instances").iterdir())
            parallel = directory / "parallel"
            finished = run_tool("--instances", *files, "--jobs", 2, "--out", parallel,
                                "--no-charts")
            self.assertEqual(finished.returncode, 0, finished.stderr)
            serial, parallel = serial / "latest", parallel / "latest"
            self.assertEqual(columns(read_csv(serial / "instances.csv")[1], INSTANCE_COLUMNS),
                             columns(read_csv(parallel / "instances.csv")[1], INSTANCE_COLUMNS))
            self.assertEqual(columns(read_csv(serial / "results.csv")[1], EXACT_COLUMNS),
                             columns(read_csv(parallel / "results.csv")[1], EXACT_COLUMNS))


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class FullDisk(unittest.TestCase):
    """A file size limit stands in for a full disk: writes beyond it fail as they would on one
    (instances.csv, the largest file of this run, meets it)."""
    LIMIT = 20000

    def test_a_file_that_does_not_fit_is_one_line_exit_1_and_absent(self):
        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (self.LIMIT, self.LIMIT))

        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory)
            finished = subprocess.run(
                tool_command("--items", 3, "--per-count", 200, "--methods", "1,2", "--seed", 3,
                             "--no-charts", "--quiet", "--out", out),
                capture_output=True, text=True, timeout=300, preexec_fn=limit_file_size)
            self.assertEqual(finished.returncode, 1, finished.stderr)
            self.assertNotIn("Traceback", finished.stderr)
            errors = [line for line in finished.stderr.splitlines()
                      if not line.startswith("experiment: no timing program")]
            self.assertEqual(len(errors), 1, finished.stderr)
            self.assertRegex(errors[0], r"^experiment: error: cannot write .*instances\.csv: ")
            run = out / "latest"
            self.assertEqual(sorted(path.name for path in run.iterdir()),
                             ["instances", "reports", "results.csv", "run.json"])
            _, rows = read_csv(run / "results.csv")
            self.assertEqual(len(rows), 2)


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class RepeatedRun(unittest.TestCase):
    RUN_FILES = ["instances", "instances.csv", "machine.json", "reports", "results.csv",
                 "results.json", "results.md", "results.tex", "run.json"]

    def test_a_second_run_keeps_the_first_and_latest_names_it(self):
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory)
            for items, charts in (("3,4", []), ("4", ["--no-charts"])):
                finished = run_tool("--items", items, "--per-count", 2, "--methods", "1,2",
                                    "--max-weight", 20, "--out", out, *charts)
                self.assertEqual(finished.returncode, 0, finished.stderr)
            self.assertEqual(sorted(path.name for path in out.iterdir()),
                             ["latest", "run-0001", "run-0002"])
            self.assertEqual(os.readlink(out / "latest"), "run-0002")
            self.assertEqual(sorted(path.name for path in (out / "run-0001").iterdir()),
                             sorted(self.RUN_FILES + ["error.png", "steps.png", "time.png"]
                                    if TIMING else self.RUN_FILES + ["steps.png"]))
            self.assertEqual(sorted(path.name for path in (out / "run-0001" / "instances")
                                    .iterdir()), ["items-3.txt", "items-4.txt"])
            kinds = ("cost", "solution", "statistics", "timing")
            self.assertEqual(sorted(path.name for path in (out / "latest" / "reports").iterdir()),
                             [f"items-4.method-{method}.{kind}" for method in (1, 2)
                              for kind in kinds])

    def test_two_runs_at_once_into_one_folder_keep_apart(self):
        """Both runs start before either has made its folder; each must end with the files of
        its own seed."""
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory)
            runs = [subprocess.Popen(tool_command("--items", "20:30:5", "--per-count", 30,
                                                  "--methods", "2,4,5", "--seed", seed,
                                                  "--no-charts", "--out", out),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                    for seed in (1, 2)]
            results = [run.communicate(timeout=300) for run in runs]
            for run, (output, errors) in zip(runs, results):
                self.assertEqual(run.returncode, 0, errors)
            folders = [re.search(r"^Run (.+)$", output, re.M).group(1) for output, _ in results]
            self.assertEqual(len(set(folders)), 2)
            for seed, folder in zip((1, 2), folders):
                _, rows = read_csv(Path(folder) / "results.csv")
                self.assertEqual({row["seed"] for row in rows}, {str(seed)})
                manifest = json.loads((Path(folder) / "run.json").read_text())
                self.assertEqual((manifest["settings"]["seed"], manifest["exit_status"]),
                                 (seed, 0))


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class FailingMethod(unittest.TestCase):
    """Items of weights 1, 2, 4, ... 2^22 make the dynamic programming reach every capacity
    below 2^24, and the 100,000 items below them, each heavier than the capacity, would each need
    a row of a bit per capacity: hundreds of gigabytes, which do not fit in memory. So method 4
    fails on that file while the other methods solve it (the heavy items, first in the order of
    the searches, end their branches at once)."""

    def test_the_failure_is_reported_and_the_other_methods_written(self):
        with tempfile.TemporaryDirectory() as directory:
            directory = Path(directory)
            instances = directory / "huge-capacity.txt"
            heavy = " 16777215 1" * 100000
            powers = "".join(f" {1 << bit} {1 << bit}" for bit in range(23))
            instances.write_text(f"1 3 10 5 10 4 40 6 30\n2 100023 16777214{heavy}{powers}\n")
            direct = subprocess.run([str(SOLVER), str(instances), *(str(directory / name)
                                     for name in ("s", "c", "t")), "4"],
                                    capture_output=True, text=True, timeout=120)
            self.assertEqual(direct.returncode, 1, "the solver was expected to fail")
            message = direct.stdout.removeprefix("Exception : ").strip()

            finished = run_tool("--instances", instances, "--out", directory / "out")
            self.assertEqual(finished.returncode, 1)
            self.assertIn(f"method 4 dynamic programming failed on {instances}: {message}",
                          finished.stderr)
            _, rows = read_csv(directory / "out" / "latest" / "results.csv")
            by_method = {(row["items"], row["method"]): row for row in rows}
            for count in ("100023", "3"):
                self.assertEqual(by_method[count, "4"]["status"], "failed")
                self.assertIn(message, by_method[count, "4"]["failure"])
                for method in ("1", "2", "3", "5"):
                    self.assertEqual(by_method[count, method]["status"], "ok")
            # The first instance, finished before the failure, keeps its figures.
            self.assertEqual(by_method["3", "4"]["instances"], "1")
            # Methods 1 and 3 still give the optima: 90 for the first instance, where the ratio
            # greedy also finds 90.
            self.assertEqual(by_method["3", "2"]["mean_error"], "0")
            self.assertEqual(by_method["3", "2"]["optimal"], "1")


@unittest.skipUnless(BUILD and TIMING, "BUILD_DIR and TIMING_PROGRAM are not set")
class Installed(unittest.TestCase):
    def test_the_installed_tool_runs_the_programs_beside_it(self):
        with tempfile.TemporaryDirectory() as directory:
            prefix = Path(directory) / "toolkit"
            subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)],
                           check=True, capture_output=True, timeout=120)
            bin = prefix / "bin"
            self.assertEqual(sorted(path.name for path in bin.iterdir()),
                             ["experiment", "generator", "solver", "timing"])
            help = subprocess.run([str(bin / "experiment"), "--help"], capture_output=True,
                                  text=True, timeout=60)
            for name in ("generator", "solver", "timing"):
                self.assertIn(f"(default {bin / name}", " ".join(help.stdout.split()))
            finished = subprocess.run(
                [str(bin / "experiment"), "--items", "3,5", "--per-count", "2", "--methods",
                 "1,4", "--seed", "1", "--out", "out", "--no-charts"],
                capture_output=True, text=True, timeout=120, cwd=directory)
            self.assertEqual(finished.returncode, 0, finished.stderr)
            _, rows = read_csv(Path(directory) / "out" / "latest" / "results.csv")
            self.assertEqual([(row["instances"], row["timed"]) for row in rows],
                             [("2", "2")] * 4)


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class TotalsBeyond32Bits(unittest.TestCase):
    def test_a_correct_run_is_not_called_failed(self):
        """Both items together cost 2147483649, one more than a 32-bit number holds."""
        with tempfile.TemporaryDirectory() as directory:
            directory = Path(directory)
            instances = directory / "costly.txt"
            instances.write_text("1 2 10 1 2147483647 1 2\n")
            finished = run_tool("--instances", instances, "--out", directory / "out")
            self.assertEqual(finished.returncode, 0, finished.stderr)
            _, rows = read_csv(directory / "out" / "latest" / "results.csv")
            self.assertEqual([(row["status"], row["mean_error"]) for row in rows],
                             [("ok", ""), ("ok", "0"), ("ok", ""), ("ok", ""), ("ok", "0")])
            _, records = read_csv(directory / "out" / "latest" / "instances.csv")
            self.assertEqual({(row["cost"], row["optimum"], row["weight"]) for row in records},
                             {("2147483649", "2147483649", "2")})


@unittest.skipUnless(GENERATOR, "GENERATOR_PROGRAM is not set")
class GeneratorFailure(unittest.TestCase):
    def test_its_message_is_passed_on(self):
        direct = subprocess.run([str(GENERATOR), "-I", "1", "-n", "4", "-N", "2", "-m", "0.5",
                                 "-k", "1.0", "-W", "0", "-C", "10", "-d", "0"],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(direct.returncode, 1, "the generator was expected to reject W = 0")
        with tempfile.TemporaryDirectory() as directory:
            with self.assertRaises(GeneratorError) as raised:
                generate(GENERATOR, Path(directory) / "instances.txt", 4, 2,
                         GeneratorSettings(max_weight=0, max_cost=10, capacity_ratio=0.5,
                                           bias=0, exponent=1.0), seed=1)
        self.assertEqual(str(raised.exception), "the generator failed for 4 items "
                         f"(exit status 1): {direct.stderr.strip().splitlines()[-1]}")


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class Comparison(unittest.TestCase):
    """Two real runs of the same seed and settings, compared: the steps are the same instance by
    instance, so every steps ratio is exactly 1."""

    def test_two_runs_of_one_seed_give_steps_ratios_of_exactly_one(self):
        with tempfile.TemporaryDirectory() as directory:
            runs = [Path(directory) / name for name in ("first", "second")]
            for out in runs:
                finished = run_tool("--items", "3:6:3", "--per-count", 4, "--max-weight", 40,
                                    "--seed", 5, "--out", out, "--no-charts")
                self.assertEqual(finished.returncode, 0, finished.stderr)
            compared = subprocess.run(
                [sys.executable, str(ENTRY_SCRIPT), "compare", *map(str, runs), "--out",
                 str(Path(directory) / "compare"), "--no-charts"],
                capture_output=True, text=True, timeout=300)
            self.assertEqual(compared.returncode, 0, compared.stderr)
            ratios = [line.split(" | ")[3] for line in compared.stdout.splitlines()
                      if line.startswith(("| 3 |", "| 6 |"))]
            self.assertEqual(ratios, ["1.000 (1.000–1.000)"] * 10)
            self.assertEqual(compared.stdout,
                             (Path(directory) / "compare" / "comparison.md").read_text()
                             + f"\nWritten: {Path(directory) / 'compare' / 'comparison.md'}\n")


if __name__ == "__main__":
    unittest.main()


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class SettingSweeps(unittest.TestCase):
    def test_a_capacity_sweep_gives_one_row_per_ratio_and_method(self):
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory)
            finished = run_tool("--items", "20", "--vary", "capacity-ratio=0.1:0.9:0.2",
                                "--class", "strongly", "--per-count", "2", "--methods", "2,3",
                                "--seed", "11", "--out", out, "--no-charts")
            self.assertEqual(finished.returncode, 0, finished.stderr)
            _, rows = read_csv(out / "latest" / "results.csv")
            ratios = ["0.1", "0.3", "0.5", "0.7", "0.9"]
            self.assertEqual(columns(rows, ("varied", "value", "items", "method", "class")),
                             [["capacity-ratio", ratio, "20", method, "strongly"]
                              for ratio in ratios for method in ("2", "3")])
            for ratio in ratios:
                lines = (out / "latest" / "instances" / f"items-20-capacity-ratio-{ratio}.txt") \
                    .read_text().splitlines()
                for line in lines:
                    numbers = [int(field) for field in line.split()]
                    weights = numbers[3::2]
                    self.assertEqual(numbers[2], int(sum(weights) * float(ratio)))
                    self.assertEqual(numbers[4::2], [w + 100 for w in weights])  # R/10 = 100

    def test_class_all_runs_every_class_in_one_command(self):
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory)
            finished = run_tool("--items", "12", "--class", "all", "--per-count", "1",
                                "--methods", "3,5", "--seed", "5", "--out", out, "--no-charts")
            self.assertEqual(finished.returncode, 0, finished.stderr)
            _, rows = read_csv(out / "latest" / "results.csv")
            self.assertEqual([row["class"] for row in rows[::2]],
                             ["uncorrelated", "weakly", "strongly", "almost-strongly",
                              "subset-sum", "inverse-strongly", "similar-weights", "spanner",
                              "multiple-strongly", "profit-ceiling", "circle"])
            self.assertEqual({row["varied"] for row in rows}, {"class"})
            self.assertEqual(len({row["file_seeds"] for row in rows}), 11)
            similar = (out / "latest" / "instances" /
                       "items-12-class-similar-weights.txt").read_text()
            self.assertTrue(all(100000 <= int(w) <= 100100 for w in similar.split()[3::2]))
