"""Runs the tool against the real generator, solver and timing program and checks its CSV files
against the report files the solver wrote, the seeds, and what a time limit, an interruption and
parallel runs keep. Needs GENERATOR_PROGRAM and SOLVER_PROGRAM (and TIMING_PROGRAM for the times)
set to the built programs."""

import csv
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from support import ENTRY_SCRIPT, program

from experiment.output import CSV_COLUMNS, INSTANCE_CSV_COLUMNS
from experiment.programs import GeneratorError, GeneratorSettings, generate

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
        _, cls.rows = read_csv(cls.out / "results.csv")

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def test_the_run_succeeds_with_a_row_per_method_and_accuracy(self):
        self.assertEqual(self.finished.returncode, 0, self.finished.stderr)
        self.assertEqual([row["method"] for row in self.rows if row["items"] == "4"],
                         ["1", "3", "4", "6", "7:0.01", "7:0.5", "8", "9"])
        self.assertIn("7 approximation scheme ε=0.01", self.finished.stdout)
        self.assertTrue((self.out / "reports" / "items-12.method-7:0.5.cost").exists())

    def test_the_scheme_keeps_its_guarantee(self):
        for row in self.rows:
            if row["method"].startswith("7:"):
                with self.subTest(items=row["items"], method=row["method"]):
                    self.assertEqual(row["compared"], "5")
                    self.assertLessEqual(float(row["max_error"]),
                                         float(row["method"].split(":")[1]))

    def test_the_error_over_epsilon_is_drawn(self):
        self.assertTrue((self.out / "error-over-epsilon.png").exists())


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
        cls.columns, cls.rows = read_csv(cls.out / "results.csv")
        cls.instance_columns, cls.instance_rows = read_csv(cls.out / "instances.csv")

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def reports(self, count, method, kind):
        return report_columns(self.out / "reports" / f"items-{count}.method-{method}.{kind}")

    def test_the_run_succeeds_and_prints_the_seed_and_the_table(self):
        self.assertEqual(self.finished.returncode, 0, self.finished.stderr)
        lines = self.finished.stdout.splitlines()
        self.assertEqual(lines[0], "Seed 99 (give --seed 99 to repeat this run)")
        self.assertTrue(lines[1].startswith("items  method"))
        self.assertRegex(self.finished.stdout, r"\n\s+6  2 ratio greedy\s+4\s")

    def test_the_instance_files_are_kept(self):
        for count in self.ITEM_COUNTS:
            lines = (self.out / "instances" / f"items-{count}.txt").read_text().splitlines()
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
            self.assertGreater(int(row["time_ns"]), 0)
        for row in self.rows:
            self.assertEqual(row["timed"], str(self.PER_COUNT))
            self.assertLessEqual(float(row["q1_ns"]), float(row["median_ns"]))
            self.assertLessEqual(float(row["median_ns"]), float(row["q3_ns"]))

    def test_the_charts_are_png_files(self):
        for name in ("steps.png", "time.png", "error.png") if TIMING else ("steps.png",):
            with self.subTest(chart=name):
                self.assertEqual((self.out / name).read_bytes()[:8], PNG_SIGNATURE)

    def test_the_kept_instance_files_reproduce_the_results(self):
        files = [self.out / "instances" / f"items-{count}.txt" for count in self.ITEM_COUNTS]
        again = Path(self.directory.name) / "again"
        finished = run_tool("--instances", *files, "--out", again, "--no-charts")
        self.assertEqual(finished.returncode, 0, finished.stderr)
        _, rows = read_csv(again / "results.csv")
        self.assertEqual(columns(rows, EXACT_COLUMNS), columns(self.rows, EXACT_COLUMNS))
        self.assertEqual([(row["class"], row["seed"]) for row in rows], [("", "")] * len(rows))
        self.assertFalse((again / "steps.png").exists())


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
        return {path.name: path.read_bytes() for path in (out / "instances").iterdir()}

    def test_the_same_seed_gives_the_same_instances_steps_and_costs(self):
        first, second, _ = self.runs
        self.assertEqual(self.instance_files(first), self.instance_files(second))
        seeded = EXACT_COLUMNS + ("seed", "file_seeds")
        self.assertEqual(columns(read_csv(first / "results.csv")[1], seeded),
                         columns(read_csv(second / "results.csv")[1], seeded))
        exact = ("items", "id", "method", "steps", "cost", "optimum", "weight")
        self.assertEqual(columns(read_csv(first / "instances.csv")[1], exact),
                         columns(read_csv(second / "instances.csv")[1], exact))

    def test_another_seed_gives_other_instances(self):
        first, _, other = self.runs
        self.assertNotEqual(self.instance_files(first), self.instance_files(other))

    def test_item_counts_share_no_run_of_items(self):
        """With one sequence for all files every file began with the same items; now no two
        instances of different files share even their first three items."""
        starts = {}
        for path in sorted((self.runs[0] / "instances").iterdir()):
            for line in path.read_text().splitlines():
                start = tuple(line.split()[3:9])
                self.assertNotIn(start, starts, f"{path.name} repeats {starts.get(start)}")
                starts[start] = f"{path.name}: {line}"


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class UnfinishedRuns(unittest.TestCase):
    """A method made slow by a large exhaustive instance keeps the figures of the instances it
    finished, whether a time limit or a signal stops it."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.instances = slow_instance_file(Path(self.directory.name))
        self.out = Path(self.directory.name) / "out"

    def check_kept(self, status, failure):
        _, rows = read_csv(self.out / "results.csv")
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
        _, records = read_csv(self.out / "instances.csv")
        self.assertEqual([(row["id"], row["steps"]) for row in records
                          if row["method"] == "1" and row["file"] == str(self.instances)],
                         [("1", "7"), ("2", "3"), ("3", "13")])
        self.assertTrue(self.out.joinpath("steps.png").exists())

    def test_a_time_limit(self):
        finished = run_tool("--instances", self.instances, "--methods", "1,2", "--timeout", 1,
                            "--out", self.out)
        self.assertEqual(finished.returncode, 1, finished.stderr)
        self.check_kept("stopped", "no answer within 1 s")
        self.assertRegex(finished.stdout, r"\n\s+4  1 exhaustive\s+1\s+13\.0\s+13\s")
        self.assertRegex(finished.stdout, r"\n\s+34  1 exhaustive\s+0/1\s+stopped\n")
        self.assertNotIn("method 2", finished.stderr)

    def test_an_interruption(self):
        quick = Path(self.directory.name) / "quick.txt"
        quick.write_text("6 5 20 1 1 2 2 3 3 4 4 5 5\n")
        for stop in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=stop.name):
                self.out = Path(self.directory.name) / stop.name
                # The tool alone gets the signal, as from `kill`, not its whole process group.
                tool = subprocess.Popen(tool_command("--instances", quick, self.instances,
                                                     "--methods", "1,2", "--out", self.out),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, start_new_session=True)
                statistics = self.out / "reports" / "slow.method-1.statistics"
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
            files = sorted((serial / "instances").iterdir())
            parallel = directory / "parallel"
            finished = run_tool("--instances", *files, "--jobs", 2, "--out", parallel,
                                "--no-charts")
            self.assertEqual(finished.returncode, 0, finished.stderr)
            self.assertEqual(columns(read_csv(serial / "instances.csv")[1], INSTANCE_COLUMNS),
                             columns(read_csv(parallel / "instances.csv")[1], INSTANCE_COLUMNS))
            self.assertEqual(columns(read_csv(serial / "results.csv")[1], EXACT_COLUMNS),
                             columns(read_csv(parallel / "results.csv")[1], EXACT_COLUMNS))


@unittest.skipUnless(GENERATOR and SOLVER, "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class RepeatedRun(unittest.TestCase):
    def test_the_files_of_an_earlier_run_in_the_same_folder_are_replaced(self):
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory)
            for items, charts in (("3,4", []), ("4", ["--no-charts"])):
                finished = run_tool("--items", items, "--per-count", 2, "--methods", "1,2",
                                    "--max-weight", 20, "--out", out, *charts)
                self.assertEqual(finished.returncode, 0, finished.stderr)
            self.assertEqual(sorted(path.name for path in out.iterdir()),
                             ["instances", "instances.csv", "reports", "results.csv"])
            self.assertEqual(sorted(path.name for path in (out / "instances").iterdir()),
                             ["items-4.txt"])
            self.assertEqual(sorted(path.name for path in (out / "reports").iterdir()),
                             [f"items-4.method-{method}.{kind}" for method in (1, 2)
                              for kind in ("cost", "solution", "statistics")])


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
            _, rows = read_csv(directory / "out" / "results.csv")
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
            _, rows = read_csv(Path(directory) / "out" / "results.csv")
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
            _, rows = read_csv(directory / "out" / "results.csv")
            self.assertEqual([(row["status"], row["mean_error"]) for row in rows],
                             [("ok", ""), ("ok", "0"), ("ok", ""), ("ok", ""), ("ok", "0")])
            _, records = read_csv(directory / "out" / "instances.csv")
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
            _, rows = read_csv(out / "results.csv")
            ratios = ["0.1", "0.3", "0.5", "0.7", "0.9"]
            self.assertEqual(columns(rows, ("varied", "value", "items", "method", "class")),
                             [["capacity-ratio", ratio, "20", method, "strongly"]
                              for ratio in ratios for method in ("2", "3")])
            for ratio in ratios:
                lines = (out / "instances" / f"items-20-capacity-ratio-{ratio}.txt") \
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
            _, rows = read_csv(out / "results.csv")
            self.assertEqual([row["class"] for row in rows[::2]],
                             ["uncorrelated", "weakly", "strongly", "almost-strongly",
                              "subset-sum", "inverse-strongly", "similar-weights", "spanner",
                              "multiple-strongly", "profit-ceiling", "circle"])
            self.assertEqual({row["varied"] for row in rows}, {"class"})
            self.assertEqual(len({row["file_seeds"] for row in rows}), 11)
            similar = (out / "instances" / "items-12-class-similar-weights.txt").read_text()
            self.assertTrue(all(100000 <= int(w) <= 100100 for w in similar.split()[3::2]))
