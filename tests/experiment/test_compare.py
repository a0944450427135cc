"""experiment compare on the small run folders of tests/data/experiment/runs, whose figures are
worked out by hand in their README: ratios and intervals, identical runs giving exactly 1, the
greedy errors side by side, the refusal of runs of different settings unless asked, the files and
charts written."""

import contextlib
import io
import json
import shutil
import tempfile
import unittest
from pathlib import Path

from support import FIXTURES, METHODS, temporary_folder

from experiment.cli import compare_command
from experiment.comparing.compare import (COMPARISON_MARKDOWN, Run, RunFolderError, compare_runs,
                                          distinct_labels, markdown_report, ratio, read_run,
                                          setting_differences, time_difference)

RUNS = FIXTURES / "runs"


def keys(figures: dict) -> list[tuple[int, str]]:
    """The item counts and method keys of a run's figures, sorted."""
    return sorted((count, method.key) for count, method in figures)


def run_compare(*arguments):
    """compare's exit status, standard output and standard error."""
    output, errors = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(output), contextlib.redirect_stderr(errors):
        try:
            status = compare_command.main([str(argument) for argument in arguments])
        except SystemExit as exit:
            status = exit.code
    return status, output.getvalue(), errors.getvalue()


def table_rows(report: str) -> dict[tuple[str, str, str], list[str]]:
    """The ratio table's rows by item count, method and run."""
    rows = {}
    for line in report.splitlines():
        cells = [cell.strip() for cell in line.strip("|").split(" | ")]
        if len(cells) == 7 and cells[0].isdigit():
            rows[cells[0], cells[1], cells[2]] = cells[3:]
    return rows


class Statistics(unittest.TestCase):
    def test_ratios_of_fixed_samples(self):
        cases = (
            # base, other, paired: value and whether the interval is one point
            ([10, 20, 30], [10, 20, 30], True, 1.0, True),
            ([10, 20, 30], [20, 40, 60], True, 2.0, True),  # every resample doubles
            ([10, 20, 30], [20, 40, 60], False, 2.0, False),
            ([10, 20, 30], [15], False, 0.75, None),  # one time: no interval
        )
        for base, other, paired, value, single in cases:
            with self.subTest(base=base, other=other, paired=paired):
                result = ratio(base, other, paired)
                self.assertAlmostEqual(result.value, value)
                if single is None:
                    self.assertIsNone(result.low)
                    continue
                self.assertEqual(result.low == result.high, single)
                self.assertLessEqual(result.low, result.value)
                self.assertGreaterEqual(result.high, result.value)
        self.assertIsNone(ratio([0, 0], [1, 2], False))
        self.assertIsNone(ratio([], [1, 2], False))

    def test_the_interval_of_unpaired_samples_holds_the_possible_ratios(self):
        result = ratio([10, 20, 30], [20, 40, 60], False)
        # The extreme resamples are all 10s against all 60s and all 30s against all 20s.
        self.assertGreaterEqual(result.low, 20 / 30)
        self.assertLessEqual(result.high, 60 / 10)
        self.assertEqual(result, ratio([10, 20, 30], [20, 40, 60], False))  # reproducible

    def test_the_time_test(self):
        self.assertEqual(time_difference([1, 2, 3], [1, 2, 3]), 1.0)
        self.assertLess(time_difference(list(range(10)), list(range(100, 110))), 0.001)
        self.assertIsNone(time_difference([], [1]))


class Reading(unittest.TestCase):
    def test_a_run_folder_gives_its_figures_and_label(self):
        run = read_run(RUNS / "base")
        self.assertEqual(run.label, "class strongly, seed 7")
        self.assertEqual(keys(run.steps), [(4, "1"), (4, "2"), (8, "1"), (8, "2")])
        self.assertEqual(run.steps[8, METHODS[1]], {
            ("items-8.txt", 1): 100, ("items-8.txt", 2): 200, ("items-8.txt", 3): 300})
        self.assertEqual(sorted(run.errors[4, METHODS[2]].values()), [0.0, 0.1, 0.1])
        self.assertEqual(keys(run.errors), [(4, "2"), (8, "2")])  # the greedy method's only
        self.assertEqual(read_run(RUNS / "same").label, "again")

    def test_an_output_folder_stands_for_its_latest_run(self):
        with tempfile.TemporaryDirectory() as directory:
            shutil.copytree(RUNS / "base", Path(directory) / "run-1")
            (Path(directory) / "latest").symlink_to("run-1")
            self.assertEqual(read_run(Path(directory)).steps, read_run(RUNS / "base").steps)

    def test_a_manifest_adds_the_machine_to_the_label(self):
        with tempfile.TemporaryDirectory() as directory:
            folder = Path(directory)
            shutil.copy(RUNS / "base" / "instances.csv", folder)
            settings = json.loads((RUNS / "base" / "results.json").read_text())["settings"]
            (folder / "run.json").write_text(json.dumps({"settings": settings,
                                                         "machine": {"host": "node7"}}))
            run = read_run(folder)
            self.assertEqual(run.label, "class strongly, seed 7, on node7")
            self.assertEqual(setting_differences([run, read_run(RUNS / "base")]), [])

    def test_a_folder_without_a_run_is_refused(self):
        with self.assertRaisesRegex(RunFolderError, "holds no run: instances.csv is missing"):
            read_run(RUNS)


class Comparing(unittest.TestCase):
    def runs(self, *names):
        return [read_run(RUNS / name) for name in names]

    def test_runs_of_the_same_settings_and_seed_give_steps_ratios_of_exactly_one(self):
        comparisons = compare_runs(self.runs("base", "same"))
        self.assertEqual(len(comparisons), 4)
        for comparison in comparisons:
            with self.subTest(items=comparison.item_count, method=comparison.method):
                self.assertTrue(comparison.paired)
                self.assertEqual((comparison.steps.value, comparison.steps.low,
                                  comparison.steps.high), (1.0, 1.0, 1.0))
        # Only method 1's times at 8 items differ: twice as long, instance by instance.
        times = {(c.item_count, c.method.number): (c.time.value, c.time.low, c.time.high)
                 for c in comparisons}
        self.assertEqual(times, {(4, 1): (1.0, 1.0, 1.0), (4, 2): (1.0, 1.0, 1.0),
                                 (8, 1): (2.0, 2.0, 2.0), (8, 2): (1.0, 1.0, 1.0)})

    def test_the_table_of_two_runs_of_different_seeds(self):
        runs = self.runs("base", "other")
        differences = setting_differences(runs)
        self.assertEqual(differences, ["seed: 7 / 8"])
        report = markdown_report(runs, compare_runs(runs), differences, 8)
        rows = table_rows(report)
        # Method 2 at 8 items is in the baseline only: no row.
        self.assertEqual(sorted(rows), [("4", "1 exhaustive", "B / A (unpaired)"),
                                        ("4", "2 ratio greedy", "B / A (unpaired)"),
                                        ("8", "1 exhaustive", "B / A (unpaired)")])
        steps, time, differs, errors = rows["4", "1 exhaustive", "B / A (unpaired)"]
        self.assertRegex(steps, r"^2\.000 \([\d.]+–[\d.]+\)$")
        self.assertRegex(time, r"^2\.000 \(")
        self.assertRegex(differs, r"^no \(p = 0\.\d+\)$")  # three against three cannot tell
        self.assertEqual(errors, "")
        self.assertTrue(rows["8", "1 exhaustive", "B / A (unpaired)"][0].startswith("1.500 ("))
        self.assertEqual(rows["4", "2 ratio greedy", "B / A (unpaired)"][0], "1.000 (1.000–1.000)")
        self.assertEqual(rows["4", "2 ratio greedy", "B / A (unpaired)"][3],
                         "6.67% (1/3) vs 6.67% (2/3)")
        self.assertIn("The runs differ in their instance settings: seed: 7 / 8.", report)
        self.assertIn("- A: class strongly, seed 7 (", report)
        self.assertIn("- B: class strongly, seed 8 (", report)

    def test_two_accuracies_of_the_approximation_scheme_stay_apart(self):
        lines = ["items,file,id,method,steps,time_ns,ms,cost,optimum,weight,host"]
        for key, steps, cost in (("4", 50, 100), ("7:0.1", 10, 90), ("7:0.01", 40, 100)):
            lines += [f"4,items-4.txt,{instance},{key},{steps * instance},1000,0,{cost},100,0,here"
                      for instance in (1, 2)]
        with tempfile.TemporaryDirectory() as directory:
            folder = Path(directory)
            (folder / "instances.csv").write_text("\n".join(lines) + "\n")
            # The methods' names are those the run recorded with its results.
            (folder / "results.csv").write_text(
                "items,method,method_name,exact\n4,4,dynamic programming,yes\n"
                "4,7:0.1,approximation scheme,no\n4,7:0.01,approximation scheme,no\n")
            run = read_run(folder)
            self.assertEqual(keys(run.steps), [(4, "4"), (4, "7:0.01"), (4, "7:0.1")])
            self.assertEqual(run.steps[4, METHODS[7].with_epsilon(0.1)],
                             {("items-4.txt", 1): 10, ("items-4.txt", 2): 20})
            self.assertEqual(keys(run.errors), [(4, "7:0.01"), (4, "7:0.1")])
            runs = [run, read_run(folder)]
            rows = table_rows(markdown_report(runs, compare_runs(runs), [], 4))
            self.assertEqual(rows["4", "7 approximation scheme ε=0.1", "B / A"][3],
                             "10.00% (0/2) vs 10.00% (0/2)")
            self.assertEqual(rows["4", "7 approximation scheme ε=0.01", "B / A"][3],
                             "0.00% (2/2) vs 0.00% (2/2)")

    def test_a_group_of_settings_names_only_the_entries_that_differ(self):
        runs = [Run(Path(name), name, {"class": name, "seed": 1,
                                       "generator_settings": {"max_weight": 100, "class": code}})
                for name, code in (("weakly", 1), ("strongly", 2))]
        runs.append(Run(Path("x"), "x", {"class": "strongly", "seed": 1}))
        self.assertEqual(setting_differences(runs[:2]),
                         ["class: weakly / strongly", "generator_settings.class: 1 / 2"])
        self.assertEqual(setting_differences(runs[1:]), [
            "generator_settings: {'max_weight': 100, 'class': 2} / -"])

    def test_the_side_by_side_table(self):
        runs = self.runs("base", "same")
        report = markdown_report(runs, compare_runs(runs), [], 8)
        side = report[report.index("Side by side at 8 items:"):].splitlines()
        self.assertEqual(side[2], "| run | 1 exhaustive, mean steps | 2 ratio greedy, mean steps "
                                  "| 2 ratio greedy, mean error | greedy optimal |")
        self.assertEqual(side[4:], ["| class strongly, seed 7 | 200 | 9 | 16.67% | 2/3 |",
                                    "| again | 200 | 9 | 16.67% | 2/3 |"])

    def test_runs_of_equal_labels_are_told_apart_by_their_folders(self):
        runs = [Run(Path("x/first"), "class strongly", {}), Run(Path("y/second"),
                                                                "class strongly", {})]
        distinct_labels(runs)
        self.assertEqual([run.label for run in runs], ["class strongly (first)",
                                                       "class strongly (second)"])


class Command(unittest.TestCase):
    def setUp(self):
        self.folder = temporary_folder(self)
        self.out = self.folder / "compare"

    def test_the_table_goes_to_standard_output_and_a_file_with_the_charts(self):
        status, output, errors = run_compare(RUNS / "base", RUNS / "same", "--out", self.out)
        self.assertEqual(status, 0, errors)
        report = (self.out / COMPARISON_MARKDOWN).read_text()
        self.assertTrue(output.startswith(report))
        for name in ("compare-steps.png", "compare-time.png", "compare-error.png"):
            self.assertTrue((self.out / name).read_bytes().startswith(b"\x89PNG"), name)

    def test_runs_of_different_settings_are_compared_only_when_asked(self):
        status, output, errors = run_compare(RUNS / "base", RUNS / "other", "--out", self.out,
                                             "--no-charts")
        self.assertEqual(status, 2)
        self.assertIn("different instance settings (seed: 7 / 8); give --different-settings",
                      errors)
        self.assertFalse(self.out.exists())
        status, output, errors = run_compare(RUNS / "base", RUNS / "other", "--out", self.out,
                                             "--no-charts", "--different-settings")
        self.assertEqual(status, 0, errors)
        self.assertIn("seed: 7 / 8", output)

    def test_bad_arguments(self):
        for arguments, message in (([RUNS / "base"], "at least two runs"),
                                   ([RUNS / "base", RUNS], "holds no run")):
            with self.subTest(arguments=arguments):
                status, _, errors = run_compare(*arguments, "--out", self.out)
                self.assertEqual(status, 2)
                self.assertIn(message, errors)


if __name__ == "__main__":
    unittest.main()
