"""How a run's tasks are cut into cluster tasks and put together again: the chunks cover every
instance once and in order, and the parts' reports make what one solver run over the whole file
makes, ending where the first part that did not finish ends. Uses the hand-written reports of
tests/data/experiment/reports (three instances)."""

import unittest
from dataclasses import replace
from pathlib import Path

from support import FIXTURES

from experiment.running.chunks import Piece, PieceResult, assemble, chunk_size, plan_chunks
from experiment.running.execution import ProgramRun, Task, TaskResult
from experiment.reading.instances import read_instance_file
from experiment.summing.outcomes import FAILED, OK, STOPPED, outcome_of
from experiment.reading.reports import ReportPaths

REPORTS = FIXTURES / "reports"
INSTANCES = REPORTS / "instances.txt"


def task(name: str, count: int, method: int = 1) -> Task:
    return Task(Path(name), method, count, ReportPaths.with_stem(Path(f"{name}.method-{method}")))


class Chunks(unittest.TestCase):
    def test_files_are_cut_and_joined_into_chunks_of_one_method(self):
        a, b, c = task("a", 6), task("b", 6), task("c", 1)
        a3, b3 = task("a", 6, 3), task("b", 6, 3)
        cases = [
            ("a file larger than a chunk is cut", [a], 4, [[("a", 0, 4)], [("a", 4, 6)]]),
            ("small files share a chunk", [a, b, c], 20, [[("a", 0, 6), ("b", 0, 6),
                                                           ("c", 0, 1)]]),
            ("a file is cut where a chunk is full", [a, b, c], 4,
             [[("a", 0, 4)], [("a", 4, 6), ("b", 0, 2)], [("b", 2, 6)], [("c", 0, 1)]]),
            ("one instance per chunk", [c, a], 1, [[("c", 0, 1)]] +
             [[("a", start, start + 1)] for start in range(6)]),
            ("methods never share a chunk", [a, a3, b, b3], 20,
             [[("a", 0, 6), ("b", 0, 6)], [("a", 0, 6), ("b", 0, 6)]]),
        ]
        for name, tasks, size, expected in cases:
            with self.subTest(name):
                chunks = plan_chunks(tasks, size)
                self.assertEqual([[(str(piece.task.instance_file), piece.start, piece.stop)
                                   for piece in chunk] for chunk in chunks], expected)
                for chunk in chunks:
                    self.assertEqual(len({piece.task.method for piece in chunk}), 1)

    def test_every_instance_of_every_task_is_in_exactly_one_piece_in_order(self):
        tasks = [task(f"f{n}", count, method) for n, count in enumerate((3, 17, 1, 40, 8))
                 for method in (1, 2, 5)]
        for size in (1, 2, 7, 20, 1000):
            with self.subTest(size=size):
                chunks = plan_chunks(tasks, size)
                self.assertTrue(all(sum(piece.instance_count for piece in chunk) <= size
                                    for chunk in chunks))
                covered = {each: [] for each in tasks}
                for chunk in chunks:
                    for piece in chunk:
                        covered[piece.task].extend(range(piece.start, piece.stop))
                self.assertEqual(covered, {each: list(range(each.instance_count))
                                           for each in tasks})

    def test_the_chosen_size_gives_a_few_tasks_per_thread_and_never_zero(self):
        cases = [((120, 2), 15), ((3, 2), 1), ((100_000, 8), 3125), ((10, 0), 3), ((1, 64), 1)]
        for (instances, threads), expected in cases:
            with self.subTest(instances=instances, threads=threads):
                self.assertEqual(chunk_size(instances, threads), expected)


def report_lines(method: int) -> list[list[str]]:
    """The solution, cost and statistics lines of a method's fixture reports."""
    return [(REPORTS / f"method-{method}.{kind}").read_text().splitlines(keepends=True)
            for kind in ("solution", "cost", "statistics")]


def piece_result(start: int, stop: int, solver=ProgramRun(0), host="one", timing_lines=None,
                 timing=None) -> PieceResult:
    """The result of a solver run over the fixture instances [start, stop) of method 1; the
    timing lines default to 1000 times the id nanoseconds for every instance."""
    lines = report_lines(1)
    texts = ["".join(kind[start:stop]) for kind in lines]
    if timing_lines is None:
        timing_lines = range(start, stop)
    costs = [line.split() for line in lines[1]]
    timings = "".join(f"{costs[i][0]} {costs[i][1]} {costs[i][2]} {1000 * (i + 1)}\n"
                      for i in timing_lines)
    return PieceResult(*texts, solver, timings, timing or ProgramRun(0, timings), host)


class Assembly(unittest.TestCase):
    def setUp(self):
        self.instances = read_instance_file(INSTANCES)
        self.task = Task(INSTANCES, 1, 3, ReportPaths.with_stem(Path("unused")))
        self.pieces = [Piece(self.task, 0, 2), Piece(self.task, 2, 3)]

    def outcome(self, results, interrupted=False):
        result = assemble(self.task, self.pieces, results)
        return result, outcome_of(result, self.instances, 30.0, interrupted)

    def test_clean_pieces_make_the_reports_of_one_run(self):
        result, outcome = self.outcome([piece_result(0, 2, host="one"),
                                        piece_result(2, 3, host="two")])
        whole = ["".join(kind) for kind in report_lines(1)]
        self.assertEqual([result.solution, result.cost, result.statistics], whole)
        self.assertEqual(outcome.status, OK)
        self.assertEqual([solution.steps for solution in outcome.solutions], [13, 9, 3])
        self.assertEqual(outcome.nanoseconds, [1000, 2000, 3000])
        self.assertEqual([outcome.host_of(i) for i in range(3)], ["one", "one", "two"])

    def test_an_instance_stopped_at_the_limit_keeps_its_place_in_the_file(self):
        # The second instance (the first of piece 0, 1) was stopped at the limit per instance.
        first = replace(piece_result(0, 1, host="one", timing_lines=[0]), timed_out=(1,))
        result = assemble(self.task, self.pieces, [first, piece_result(2, 3, host="two")])
        outcome = outcome_of(result, self.instances, 30.0, instance_timeout=1.0)
        self.assertEqual(result.timed_out, (1,))
        self.assertIn("1 of 3 instances over the limit of 1 s per instance", outcome.failure)
        self.assertEqual([solution and solution.instance_id for solution in outcome.solutions],
                         [1, None, 3])
        self.assertEqual(outcome.nanoseconds, [1000, None, 3000])
        self.assertEqual([outcome.host_of(i) for i in range(3)], ["one", "one", "two"])

    def test_pieces_of_one_host_name_it_once(self):
        result, outcome = self.outcome([piece_result(0, 2), piece_result(2, 3)])
        self.assertEqual((result.host, result.instance_hosts), ("one", ()))
        self.assertEqual(outcome.host_of(2), "one")

    def test_the_first_piece_that_did_not_finish_ends_the_run(self):
        crashed = ProgramRun(-11, errors="")
        cases = [
            ("a crash after one instance", [piece_result(0, 1, solver=crashed),
                                            piece_result(2, 3)],
             FAILED, 1, "killed by signal 11 (after 1 of 3 instances)"),
            ("a task lost on the cluster",
             [PieceResult("", "", "", ProgramRun(None, errors="failed on the cluster: X")),
              piece_result(2, 3)],
             FAILED, 0, "failed on the cluster: X (after 0 of 3 instances)"),
            ("a piece that reported too few", [piece_result(0, 1), piece_result(2, 3)],
             FAILED, 1, "reported only 1 of 3 instances"),
            ("a piece stopped at the time limit",
             [piece_result(0, 2), piece_result(2, 2, solver=ProgramRun(-9, stopped=True))],
             STOPPED, 2, "no answer within 30 s; stopped after 2 of 3 instances"),
        ]
        for name, results, status, solved, failure in cases:
            with self.subTest(name):
                _, outcome = self.outcome(results)
                self.assertEqual(outcome.status, status)
                self.assertEqual(len(outcome.solutions), solved)
                self.assertEqual(outcome.failure, failure)

    def test_a_piece_that_never_ran_counts_as_interrupted(self):
        _, outcome = self.outcome([piece_result(0, 2), None], interrupted=True)
        self.assertEqual(outcome.status, STOPPED)
        self.assertEqual(len(outcome.solutions), 2)
        self.assertEqual(outcome.failure, "interrupted; stopped after 2 of 3 instances")

    def test_timings_stop_where_a_piece_timed_too_few_so_they_stay_in_step(self):
        _, outcome = self.outcome([piece_result(0, 2, timing_lines=[0]), piece_result(2, 3)])
        self.assertEqual(len(outcome.solutions), 3)
        self.assertEqual(outcome.nanoseconds, [1000])
        self.assertIn("timed 1 of 3 instances", outcome.failure)

    def test_a_piece_whose_reports_disagree_in_length_counts_by_the_shortest(self):
        solution, cost, statistics = ["".join(kind[0:2]) for kind in report_lines(1)]
        cut = PieceResult(solution, cost.splitlines(keepends=True)[0], statistics,
                          ProgramRun(-9, stopped=True), host="one")
        self.assertEqual(cut.finished, 1)
        _, outcome = self.outcome([cut, piece_result(2, 3)])
        self.assertEqual(len(outcome.solutions), 1)
        self.assertEqual(outcome.status, STOPPED)

    def test_a_stopped_solvers_agreeing_lines_are_kept(self):
        # Killed while writing the second instance's lines: two solution lines, one and a half
        # cost lines, one statistics line.
        solution, cost, statistics = ["".join(kind) for kind in report_lines(1)]
        result = TaskResult(self.task, solution, cost[:cost.index("\n") + 4],
                            statistics.splitlines(keepends=True)[0],
                            ProgramRun(-9, stopped=True))
        outcome = outcome_of(result, self.instances, 30.0)
        self.assertEqual([solution.instance_id for solution in outcome.solutions], [1])
        self.assertEqual((outcome.status, outcome.failure),
                         (STOPPED, "no answer within 30 s; stopped after 1 of 3 instances"))

    def test_a_stopped_timing_run_keeps_its_complete_lines_and_stops_the_method(self):
        whole = piece_result(0, 3)
        timed = whole.timings[:whole.timings.index("\n", whole.timings.index("\n") + 1) + 3]
        result = TaskResult(self.task, whole.solution, whole.cost, whole.statistics,
                            ProgramRun(0), timed, ProgramRun(-9, timed, stopped=True))
        outcome = outcome_of(result, self.instances, 30.0)
        self.assertEqual(len(outcome.solutions), 3)
        self.assertEqual(outcome.nanoseconds, [1000, 2000])
        self.assertEqual(outcome.status, STOPPED)
        self.assertEqual(outcome.failure,
                         "no answer within 30 s while timing; timed 2 of 3 instances")

    def test_without_a_timing_program_nothing_is_timed(self):
        untimed = [PieceResult(*["".join(kind[a:b]) for kind in report_lines(1)], ProgramRun(0))
                   for a, b in ((0, 2), (2, 3))]
        result, outcome = self.outcome(untimed)
        self.assertIsNone(result.timing)
        self.assertEqual((outcome.status, outcome.nanoseconds), (OK, []))


if __name__ == "__main__":
    unittest.main()
