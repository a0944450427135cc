"""The figures per item count and method and the records per instance, from report files whose
answers are known (see tests/data/experiment/reports/README.md), and how the table and the CSV
files show them."""

import csv
import tempfile
import unittest
from dataclasses import replace
from pathlib import Path

from support import FIXTURES, METHODS

from experiment.summing.aggregate import CPU, WALL, Batch, aggregate
from experiment.reading.instances import read_instance_file
from experiment.summing.outcomes import FAILED, OK, STOPPED, MethodOutcome
from experiment.writing.output import format_table, write_csv, write_instance_csv
from experiment.running.execution import read_text
from experiment.reading.reports import ReportPaths, Solution, Timing, parse_reports
from experiment.summing.spread import noisy_rows

REPORTS = FIXTURES / "reports"
INSTANCE_FILE = REPORTS / "instances.txt"


def fixture_solutions(number, instances):
    """Method `number`'s fixture reports, read as a resumed run reads the reports it keeps."""
    paths = ReportPaths.with_stem(REPORTS / f"method-{number}")
    return parse_reports(paths, instances, *(read_text(path) for path in paths))


def fixture_batch(numbers, failures=None, seed=None):
    """A batch of the fixture instance file with the fixture reports of the given methods;
    `failures` maps method numbers to the failure to give them instead."""
    failures = failures or {}
    instances = read_instance_file(INSTANCE_FILE)
    outcomes = {}
    for number in numbers:
        if number in failures:
            outcomes[str(number)] = MethodOutcome(failure=failures[number])
        else:
            outcomes[str(number)] = MethodOutcome(solutions=fixture_solutions(number, instances))
    return Batch(INSTANCE_FILE, instances, outcomes, seed)


def summarise(numbers, failures=None):
    methods = [METHODS[number] for number in numbers]
    return aggregate([fixture_batch(numbers, failures)], methods)


def row_of(summary, item_count, method):
    [row] = [row for row in summary.rows
             if row.item_count == item_count and row.method.number == method]
    return row


class AgreeingExactMethods(unittest.TestCase):
    def setUp(self):
        self.summary = summarise([1, 2, 4, 5])

    def test_one_row_per_item_count_and_method_in_order(self):
        self.assertEqual([(row.item_count, row.method.number) for row in self.summary.rows],
                         [(2, 1), (2, 2), (2, 4), (2, 5), (4, 1), (4, 2), (4, 4), (4, 5)])
        self.assertEqual(self.summary.problems, [])

    def test_steps_and_milliseconds(self):
        # (item count, method): instances, mean steps, max steps, mean ms, max ms
        cases = {
            (4, 1): (2, 11.0, 13, 1.0, 2),
            (4, 2): (2, 10.0, 15, 0.5, 1),
            (4, 4): (2, 12.0, 14, 2.0, 3),
            (4, 5): (2, 14.0, 19, 0.0, 0),
            (2, 1): (1, 3.0, 3, 1.0, 1),
            (2, 5): (1, 8.0, 8, 0.0, 0),
        }
        for (count, method), expected in cases.items():
            with self.subTest(items=count, method=method):
                row = row_of(self.summary, count, method)
                self.assertEqual((row.instances, row.mean_steps, row.max_steps,
                                  row.mean_milliseconds, row.max_milliseconds), expected)

    def test_errors_and_optimal_counts_of_the_greedy_methods(self):
        # (item count, method): compared, mean error, max error, optimal
        cases = {
            (4, 2): (2, 0.5, 1.0, 1),
            (4, 5): (2, 0.5, 1.0, 1),
            (2, 2): (1, 13 / 15, 13 / 15, 0),
            (2, 5): (1, 0.0, 0.0, 1),
        }
        for (count, method), (compared, mean, largest, optimal) in cases.items():
            with self.subTest(items=count, method=method):
                row = row_of(self.summary, count, method)
                self.assertEqual(row.compared, compared)
                self.assertAlmostEqual(row.mean_error, mean)
                self.assertAlmostEqual(row.max_error, largest)
                self.assertEqual(row.optimal, optimal)

    def test_exact_methods_have_no_error_figures(self):
        for row in self.summary.rows:
            if row.method.exact:
                self.assertIsNone(row.mean_error)
                self.assertIsNone(row.optimal)

    def test_one_exact_method_is_enough_for_the_errors(self):
        for exact in (1, 4):
            with self.subTest(exact=exact):
                row = row_of(summarise([exact, 2]), 4, 2)
                self.assertEqual((row.compared, row.mean_error, row.optimal), (2, 0.5, 1))


class DisagreeingExactMethods(unittest.TestCase):
    def setUp(self):
        # Method 3's file reports 4 for instance 2, whose optimum method 1 gives as 5.
        self.summary = summarise([1, 2, 3])

    def test_the_disagreement_is_reported_with_the_instance_and_both_costs(self):
        [problem] = self.summary.problems
        for fragment in ("disagree", "instance 2", str(INSTANCE_FILE), "method 1 5", "method 3 4"):
            self.assertIn(fragment, problem)

    def test_the_instance_is_left_out_of_the_errors(self):
        row = row_of(self.summary, 4, 2)
        self.assertEqual((row.instances, row.compared, row.mean_error, row.optimal), (2, 1, 0.0, 1))

    def test_instances_they_agree_on_are_still_measured(self):
        row = row_of(self.summary, 2, 2)
        self.assertEqual(row.compared, 1)
        self.assertAlmostEqual(row.mean_error, 13 / 15)


class WithoutAnExactMethod(unittest.TestCase):
    def test_the_errors_are_not_available(self):
        summary = summarise([2, 5])
        self.assertFalse(summary.has_exact_method)
        for row in summary.rows:
            self.assertEqual(row.compared, 0)
            self.assertIsNone(row.mean_error)
            self.assertIsNone(row.optimal)
            self.assertIsNotNone(row.mean_steps)


class FailedMethod(unittest.TestCase):
    def setUp(self):
        self.summary = summarise([1, 2, 4, 5], failures={4: "index out of bounds"})

    def test_its_rows_are_failed_and_name_the_method_file_and_message(self):
        for count in (2, 4):
            row = row_of(self.summary, count, 4)
            self.assertTrue(row.failed)
            self.assertIsNone(row.mean_steps)
            [failure] = row.failures
            for fragment in ("method 4", str(INSTANCE_FILE), "index out of bounds"):
                self.assertIn(fragment, failure)
        self.assertEqual(len(self.summary.problems), 1)

    def test_the_other_exact_method_still_gives_the_optimum(self):
        row = row_of(self.summary, 4, 2)
        self.assertFalse(row.failed)
        self.assertEqual((row.compared, row.mean_error), (2, 0.5))

    def test_without_any_exact_result_the_errors_are_not_available(self):
        summary = summarise([1, 2], failures={1: "killed by signal 9"})
        row = row_of(summary, 4, 2)
        self.assertEqual((row.instances, row.compared, row.mean_error), (2, 0, None))


class CostsThatCannotBeMeasured(unittest.TestCase):
    """A greedy cost above the exact optimum means one of the results is wrong: it is reported
    and left out, never averaged as a negative error."""

    def batch(self, optimum, greedy_cost):
        instances = read_instance_file(INSTANCE_FILE)[:1]
        nothing_chosen = 0  # the weight of no items
        return Batch(INSTANCE_FILE, instances, {
            "1": MethodOutcome(solutions=[Solution(1, optimum, 5, 0, nothing_chosen)]),
            "2": MethodOutcome(solutions=[Solution(1, greedy_cost, 5, 0, nothing_chosen)]),
        })

    def test_cases(self):
        # optimum, greedy cost, problem expected, compared
        cases = [(90, 95, True, 0), (0, 3, True, 0), (0, 0, False, 1), (90, 45, False, 1)]
        for optimum, cost, problem, compared in cases:
            with self.subTest(optimum=optimum, cost=cost):
                summary = aggregate([self.batch(optimum, cost)], [METHODS[1], METHODS[2]])
                self.assertEqual(bool(summary.problems), problem)
                self.assertEqual(row_of(summary, 4, 2).compared, compared)
                if problem:
                    self.assertIn(f"cost {cost}", summary.problems[0])


class ApproximationGuarantee(unittest.TestCase):
    """The approximation scheme's cost is at least (1 - epsilon) times the optimum wherever an
    exact method gave one; a cost below is reported like any other failed check."""

    def summary(self, optimum, cost, epsilon):
        instances = read_instance_file(INSTANCE_FILE)[:1]
        nothing_chosen = 0  # the weight of no items
        scheme = METHODS[7].with_epsilon(epsilon)
        batch = Batch(INSTANCE_FILE, instances, {
            "4": MethodOutcome(solutions=[Solution(1, optimum, 5, 0, nothing_chosen)]),
            scheme.key: MethodOutcome(solutions=[Solution(1, cost, 5, 0, nothing_chosen)]),
        })
        return aggregate([batch], [METHODS[4], scheme])

    def test_cases(self):
        # optimum, cost, epsilon, problem expected
        cases = [(100, 90, 0.1, False), (100, 89, 0.1, True), (100, 99, 0.01, False),
                 (100, 98, 0.01, True), (100, 50, 0.5, False), (100, 100, 0.01, False)]
        for optimum, cost, epsilon, problem in cases:
            with self.subTest(cost=cost, epsilon=epsilon):
                summary = self.summary(optimum, cost, epsilon)
                self.assertEqual(bool(summary.problems), problem, summary.problems)
                if problem:
                    self.assertIn(f"ε={epsilon:g}", summary.problems[0])
                    self.assertIn(f"below (1 - {epsilon:g}) × the optimum {optimum}",
                                  summary.problems[0])
                row = row_of(summary, 4, 7)
                self.assertEqual(row.mean_error, (optimum - cost) / optimum)

    def test_without_an_exact_method_nothing_is_checked(self):
        instances = read_instance_file(INSTANCE_FILE)[:1]
        scheme = METHODS[7].with_epsilon(0.1)
        batch = Batch(INSTANCE_FILE, instances, {
            scheme.key: MethodOutcome(solutions=[Solution(1, 1, 5, 0, 0)])})
        self.assertEqual(aggregate([batch], [scheme]).problems, [])


class StatusOverFiles(unittest.TestCase):
    def test_the_worst_status_of_the_files_wins_in_any_order(self):
        outcomes = {OK: None, STOPPED: MethodOutcome(failure="interrupted", stopped=True),
                    FAILED: MethodOutcome(failure="Nedostatek pameti")}
        cases = [((FAILED, STOPPED), FAILED), ((STOPPED, FAILED), FAILED),
                 ((FAILED, OK), FAILED), ((OK, STOPPED), STOPPED), ((STOPPED, OK), STOPPED),
                 ((OK, OK), OK)]
        for statuses, worst in cases:
            with self.subTest(statuses=statuses):
                batches = []
                for status in statuses:
                    batch = fixture_batch([1])
                    if outcomes[status] is not None:
                        batch.outcomes["1"] = outcomes[status]
                    batches.append(batch)
                summary = aggregate(batches, [METHODS[1]])
                self.assertEqual([row.status for row in summary.rows], [worst, worst])


class UnfinishedMethods(unittest.TestCase):
    """Method 1 stopped after the first instance, method 4 failed after two, method 5 never ran
    (an interruption came first): what they finished is kept and the rows say how much."""

    def setUp(self):
        batch = fixture_batch([1, 2, 4])
        first, second, _ = batch.outcomes["1"].solutions
        batch.outcomes["1"] = MethodOutcome([first], [Timing(700)], "no answer within 1 s; "
                                            "stopped after 1 of 3 instances", stopped=True)
        batch.outcomes["4"] = MethodOutcome(batch.outcomes["4"].solutions[:2], [],
                                            "Nedostatek pameti (after 2 of 3 instances)")
        self.summary = aggregate([batch], [METHODS[number] for number in (1, 2, 4, 5)])

    def test_the_rows_keep_the_finished_instances(self):
        # (item count, method): status, solved, total, mean steps
        cases = {
            (4, 1): (STOPPED, 1, 2, 13.0),
            (2, 1): (STOPPED, 0, 1, None),
            (4, 4): (FAILED, 2, 2, 12.0),
            (2, 4): (FAILED, 0, 1, None),
            (4, 5): (STOPPED, 0, 2, None),
            (4, 2): ("ok", 2, 2, 10.0),
        }
        for (count, method), expected in cases.items():
            with self.subTest(items=count, method=method):
                row = row_of(self.summary, count, method)
                self.assertEqual((row.status, row.instances, row.total, row.mean_steps),
                                 expected)

    def test_the_problems_name_method_file_and_reason(self):
        self.assertEqual(self.summary.problems, [
            f"method 1 exhaustive stopped on {INSTANCE_FILE}: no answer within 1 s; stopped "
            f"after 1 of 3 instances",
            f"method 4 dynamic programming failed on {INSTANCE_FILE}: Nedostatek pameti "
            f"(after 2 of 3 instances)",
            f"method 5 improved greedy stopped on {INSTANCE_FILE}: interrupted before it ran",
        ])

    def test_an_optimum_comes_from_any_exact_method_that_finished_the_instance(self):
        optima = {(record.instance_id, record.method.number): record.optimum
                  for record in self.summary.records}
        self.assertEqual(optima[2, 2], 5)  # from method 4 alone
        self.assertIsNone(optima[3, 2])  # no exact method finished instance 3
        self.assertEqual(row_of(self.summary, 2, 2).compared, 0)

    def test_the_table_shows_the_solved_share_and_the_status(self):
        table = format_table(self.summary)
        self.assertRegex(table, r"\n    4  1 exhaustive\s+1/2\s+13.0\s+13\s+0.70\s+"
                                r"0.70–0.70\s+stopped\n")
        self.assertRegex(table, r"\n    2  5 improved greedy\s+0/1\s+stopped\n")


class Times(unittest.TestCase):
    def summary(self, nanoseconds):
        batch = fixture_batch([2])
        batch.outcomes["2"] = replace(batch.outcomes["2"],
                                      timings=[Timing(median) for median in nanoseconds])
        return aggregate([batch], [METHODS[2]])

    def test_median_and_quartiles_of_the_instances_timed(self):
        # nanoseconds of instances 1, 2 (4 items) and 3 (2 items): 4-item timed, median, q1, q3
        cases = [
            ([100, 300, 50], (2, 200, 150, 250)),
            ([100], (1, 100, 100, 100)),  # instance 2 untimed
            ([], (0, None, None, None)),
        ]
        for nanoseconds, expected in cases:
            with self.subTest(nanoseconds=nanoseconds):
                row = row_of(self.summary(nanoseconds), 4, 2)
                self.assertEqual((row.timed, row.median_ns, row.q1_ns, row.q3_ns), expected)

    def test_quartiles_interpolate_between_the_sorted_times(self):
        instances = list(read_instance_file(INSTANCE_FILE)[:1]) * 5
        solution = fixture_batch([2]).outcomes["2"].solutions[0]
        batch = Batch(INSTANCE_FILE, instances,
                      {"2": MethodOutcome([solution] * 5,
                                          [Timing(n) for n in (50, 10, 40, 20, 30)])})
        row = row_of(aggregate([batch], [METHODS[2]]), 4, 2)
        self.assertEqual((row.median_ns, row.q1_ns, row.q3_ns), (30, 20, 40))


class ProcessorTime(unittest.TestCase):
    def test_the_rows_can_summarise_the_processor_time(self):
        batch = fixture_batch([2])
        batch.outcomes["2"] = replace(batch.outcomes["2"], timings=[
            Timing(100, cpu=60), Timing(300, cpu=20), Timing(50, cpu=5)])
        for figure, median in ((WALL, 200), (CPU, 40)):
            with self.subTest(figure=figure):
                summary = aggregate([batch], [METHODS[2]], time_figure=figure)
                self.assertEqual(row_of(summary, 4, 2).median_ns, median)
                self.assertEqual(summary.time_figure, figure)

    def test_the_table_says_when_its_times_are_the_processor_time(self):
        batch = fixture_batch([2])
        batch.outcomes["2"] = replace(batch.outcomes["2"], timings=[Timing(100, cpu=60)] * 3)
        table = format_table(aggregate([batch], [METHODS[2]], time_figure=CPU))
        self.assertIn("median cpu µs  quartiles cpu µs", table)
        self.assertRegex(table, r"\n    2  2 ratio greedy\s+1\s+6.0\s+6\s+0.06\s")


class Variation(unittest.TestCase):
    def test_a_row_gives_the_median_of_its_instances_variation(self):
        batch = fixture_batch([2])
        # coefficients of variation 0.05 and 0.25 for the two instances of 4 items
        batch.outcomes["2"] = replace(batch.outcomes["2"], timings=[
            Timing(100, 100, 5), Timing(100, 200, 50), Timing(100)])
        summary = aggregate([batch], [METHODS[2]])
        self.assertAlmostEqual(row_of(summary, 4, 2).variation, 0.15)
        self.assertIsNone(row_of(summary, 2, 2).variation)  # a median alone tells none
        self.assertEqual([(row.item_count, row.method.number) for row in noisy_rows(summary.rows)],
                         [(4, 2)])


class TableAndCsv(unittest.TestCase):
    def setUp(self):
        batch = fixture_batch([1, 2, 4, 5], seed=12345)
        # Instance 1 with every figure of a timing line, the others with a median alone.
        batch.outcomes["2"] = replace(batch.outcomes["2"], timings=[
            Timing(1234, 1300, 150, 1200, 1700, 1100, 40000), Timing(56789), Timing(800)])
        self.summary = aggregate([batch], [METHODS[number] for number in (1, 2, 4, 5)])

    def test_the_table_exactly(self):
        self.assertEqual(format_table(self.summary).splitlines(), [
            "items  method                 solved  mean steps  max steps  median µs  "
            "quartiles µs  mean error  max error  optimal",
            "    2  1 exhaustive                1         3.0          3",
            "    2  2 ratio greedy              1         6.0          6       0.80     "
            "0.80–0.80      86.67%     86.67%      0/1",
            "    2  4 dynamic programming       1         2.0          2",
            "    2  5 improved greedy           1         8.0          8                "
            "                0.00%      0.00%      1/1",
            "",
            "    4  1 exhaustive                2        11.0         13",
            "    4  2 ratio greedy              2        10.0         15       29.0     "
            "15.1–42.9      50.00%    100.00%      1/2",
            "    4  4 dynamic programming       2        12.0         14",
            "    4  5 improved greedy           2        14.0         19                "
            "               50.00%    100.00%      1/2",
        ])

    def read_csv(self, write, *arguments):
        with tempfile.TemporaryDirectory() as directory:
            path = Path(directory) / "out.csv"
            with open(path, "w", newline="") as file:
                write(file, *arguments)
            with open(path, newline="") as file:
                return list(csv.DictReader(file))

    def test_the_summary_csv_gives_class_seeds_times_and_status(self):
        rows = self.read_csv(write_csv, self.summary, "strongly", 77)
        row = {(row["items"], row["method"]): row for row in rows}["4", "2"]
        self.assertEqual(
            {key: row[key] for key in ("instances", "total", "timed", "median_ns", "q1_ns",
                                       "q3_ns", "time_figure", "median_cv", "mean_error",
                                       "class", "seed", "file_seeds", "status", "failure")},
            {"instances": "2", "total": "2", "timed": "2", "median_ns": "29011.5",
             "q1_ns": "15122.75", "q3_ns": "42900.25", "time_figure": "wall",
             "median_cv": "0.1153846154", "mean_error": "0.5", "class": "strongly", "seed": "77",
             "file_seeds": "12345", "status": "ok", "failure": ""})
        # The median of two times lies between them, and so does its interval.
        self.assertLessEqual(1234, float(row["ci_low_ns"]))
        self.assertLessEqual(float(row["ci_low_ns"]), float(row["ci_high_ns"]))
        self.assertLessEqual(float(row["ci_high_ns"]), 56789)

    def test_the_instance_csv_has_one_row_per_instance_and_method(self):
        rows = self.read_csv(write_instance_csv, self.summary.records)
        self.assertEqual(len(rows), 3 * 4)
        by_key = {(row["id"], row["method"]): row for row in rows}
        self.assertEqual(by_key["1", "2"], {
            "items": "4", "file": str(INSTANCE_FILE), "id": "1", "method": "2", "steps": "15",
            "time_ns": "1234", "time_mean_ns": "1300", "time_sd_ns": "150",
            "time_min_ns": "1200", "time_max_ns": "1700", "cpu_ns": "1100",
            "repetitions": "40000", "ms": "0", "cost": "90", "optimum": "90", "weight": "7",
            "host": "", "status": "ok"})
        self.assertEqual(by_key["2", "2"]["time_ns"], "56789")
        self.assertEqual(by_key["2", "2"]["time_sd_ns"], "")
        self.assertEqual(by_key["2", "5"]["time_ns"], "")
        self.assertEqual((by_key["3", "2"]["cost"], by_key["3", "2"]["optimum"]), ("2", "15"))


if __name__ == "__main__":
    unittest.main()
