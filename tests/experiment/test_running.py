"""How solver and timing runs are executed and read: failures, a time limit and a cancellation
that keep what finished, process groups stopped whole, and the progress display. Stand-in
programs misbehave on purpose (tests/data/experiment/fake-solver and fake-timing)."""

import io
import os
import tempfile
import threading
import time
import unittest
from pathlib import Path
from unittest import mock

from support import FIXTURES, temporary_folder

from experiment.running.execution import ProcessWatch, Programs, Task, run_task
from experiment.running.local import LocalExecutor
from experiment.reading.instances import read_instance_file
from experiment.summing.outcomes import FAILED, OK, STOPPED, outcome_of
from experiment.running.progress import Estimate, Progress, Running
from experiment.reading.reports import ReportPaths

FAKE_SOLVER = FIXTURES / "fake-solver"
FAKE_TIMING = FIXTURES / "fake-timing"
ONE_ITEM = FIXTURES / "one-item.txt"  # capacity 5, one item of weight 10
THREE_INSTANCES = FIXTURES / "reports" / "instances.txt"


class FakeRun(unittest.TestCase):
    """Runs one task with the stand-in programs in a temporary folder."""

    def setUp(self):
        self.folder = temporary_folder(self)
        self.reports = ReportPaths.with_stem(self.folder / "reports")

    def task(self, instance_file=ONE_ITEM):
        count = len(read_instance_file(instance_file))
        return Task(instance_file, "1", count, self.reports)

    def outcome(self, mode, instance_file=ONE_ITEM, timeout=30.0, timing_output="",
                timing_mode="", solver=FAKE_SOLVER):
        environment = {"FAKE_SOLVER_MODE": mode, "FAKE_TIMING_MODE": timing_mode,
                       "FAKE_TIMING_OUTPUT": timing_output}
        with mock.patch.dict(os.environ, environment):
            result = run_task(self.task(instance_file), Programs(solver, FAKE_TIMING, 3),
                              timeout, ProcessWatch())
        return outcome_of(result, read_instance_file(instance_file), timeout)


class SolverFailures(FakeRun):
    def test_each_failure_is_reported_with_its_reason(self):
        cases = {
            "exception": "Nedostatek pameti",
            "exception-exit-0": "index out of bounds",
            "crash": "killed by signal 11",
            "silent-failure": "exit status 3: cannot write the reports",
            "unreported": "reported only 0 of 1 instances",
            "overweight": "weigh 10, above the capacity 5",
        }
        for mode, message in cases.items():
            with self.subTest(mode=mode):
                outcome = self.outcome(mode)
                self.assertEqual(outcome.solutions, [])
                self.assertEqual(outcome.status, FAILED)
                self.assertIn(message, outcome.failure)

    def test_the_solver_message_is_given_without_its_frame(self):
        self.assertEqual(self.outcome("exception").failure,
                         "Nedostatek pameti (after 0 of 1 instances)")

    def test_a_solver_that_cannot_be_started(self):
        outcome = self.outcome("", solver=self.folder / "missing")
        self.assertEqual(outcome.status, FAILED)
        self.assertIn("cannot start", outcome.failure)


class StoppedSolver(FakeRun):
    def test_a_solver_that_does_not_finish_is_stopped(self):
        outcome = self.outcome("hang", timeout=0.5)
        self.assertEqual(outcome.status, STOPPED)
        self.assertEqual(outcome.failure,
                         "no answer within 0.5 s; stopped after 0 of 1 instances")

    def test_the_instances_finished_before_the_time_limit_are_kept_and_timed(self):
        outcome = self.outcome("first-then-hang", THREE_INSTANCES, timeout=0.5,
                               timing_output="1 90 13 1500\n")
        self.assertEqual(outcome.status, STOPPED)
        self.assertIn("stopped after 1 of 3 instances", outcome.failure)
        # The second line, cut off in the middle, is not taken for an answer.
        self.assertEqual([(s.instance_id, s.cost, s.steps) for s in outcome.solutions],
                         [(1, 90, 13)])
        self.assertEqual(outcome.nanoseconds, [1500])


class Timings(FakeRun):
    def test_cases(self):
        # timing output, timing mode, nanoseconds kept, failure fragment (None: no failure)
        cases = [
            ("1 90 13 1500\n", "", [1500], None),
            ("", "fail", [], "the timing program failed: exit status 1: timing: Nedostatek pameti; "
                             "timed 0 of 1 instances"),
            ("1 90 12 1500\n", "", [], "timed with cost 90 and 12 steps, but the solver "
                                       "reports instance 1 with cost 90 and 13 steps"),
            ("1 90 13\n", "", [], "expected id, cost, steps and nanoseconds"),
            ("1 90 13 1500\n1 90 13 1500\n", "", [], "2 timings for 1 solutions"),
            ("", "hang", [], "no answer within 0.5 s while timing; timed 0 of 1 instances"),
        ]
        for output, mode, kept, failure in cases:
            with self.subTest(output=output, mode=mode):
                outcome = self.outcome("first-then-hang", THREE_INSTANCES, timeout=0.5,
                                       timing_output=output, timing_mode=mode)
                self.assertEqual(outcome.nanoseconds, kept)
                self.assertEqual(len(outcome.solutions), 1)
                if failure:
                    self.assertIn(failure, outcome.failure)

    def test_a_complete_run_is_ok(self):
        with tempfile.TemporaryDirectory() as directory:
            solver = Path(directory) / "solver"
            # Copies the fixture's reports of method 1, as a solver that answers every instance.
            solver.write_text("#!/bin/sh\n" + "".join(
                f"cp {FIXTURES}/reports/method-1.{kind} \"${position}\"\n"
                for position, kind in ((2, "solution"), (3, "cost"), (4, "statistics"))))
            solver.chmod(0o755)
            outcome = self.outcome("", THREE_INSTANCES, solver=solver,
                                   timing_output="1 90 13 10\n2 5 9 20\n3 15 3 30\n")
        self.assertIsNone(outcome.failure)
        self.assertEqual(outcome.status, OK)
        self.assertEqual(outcome.nanoseconds, [10, 20, 30])


class Cancellation(unittest.TestCase):
    def test_cancel_stops_the_whole_process_group_and_returns_what_was_running(self):
        with tempfile.TemporaryDirectory() as directory, \
                mock.patch.dict(os.environ, {"FAKE_SOLVER_MODE": "hang-with-child"}):
            reports = ReportPaths.with_stem(Path(directory) / "reports")
            executor = LocalExecutor(Programs(FAKE_SOLVER, FAKE_TIMING, 1), None, jobs=1)
            executor.submit(Task(ONE_ITEM, "1", 1, reports))
            executor.submit(Task(ONE_ITEM, "2", 1, reports))  # never starts
            child = _wait_for_pid(reports.solution)
            started = time.monotonic()
            stopped = executor.cancel()
            self.assertLess(time.monotonic() - started, 10)
            self.assertEqual([result.task.method for result in stopped], ["1"])
            self.assertTrue(stopped[0].stopped)
            self.assertFalse(_alive(child), "the solver's child process survived")

    def test_results_arrive_as_tasks_complete_whatever_the_jobs(self):
        for jobs in (1, 3):
            with self.subTest(jobs=jobs), tempfile.TemporaryDirectory() as directory, \
                    mock.patch.dict(os.environ, {"FAKE_SOLVER_MODE": "crash"}):
                executor = LocalExecutor(Programs(FAKE_SOLVER, FAKE_TIMING, 1), None, jobs)
                for method in range(1, 6):
                    executor.submit(Task(ONE_ITEM, str(method), 1, ReportPaths.with_stem(
                        Path(directory) / f"reports-{method}")))
                results = list(executor.completed())
                executor.close()
                self.assertEqual(sorted(result.task.method for result in results),
                                 ["1", "2", "3", "4", "5"])
                self.assertTrue(all(result.solver.status == -11 for result in results))


class WorkerFaults(unittest.TestCase):
    def results_within(self, executor, seconds=60):
        """The executor's results; a hang (the fault this guards against) fails the test."""
        results = []
        thread = threading.Thread(target=lambda: results.extend(executor.completed()),
                                  daemon=True)
        thread.start()
        thread.join(seconds)
        self.assertFalse(thread.is_alive(), "completed() waits for a task that died")
        return results

    def test_an_exception_in_a_worker_is_that_task_failing(self):
        unexpected = ValueError("embedded null byte")  # as Popen raises for a bad path
        with tempfile.TemporaryDirectory() as directory, \
                mock.patch("experiment.running.local.run_task", side_effect=unexpected):
            executor = LocalExecutor(Programs(FAKE_SOLVER, None, 1), None, jobs=2)
            for method in (1, 2):
                executor.submit(Task(ONE_ITEM, method, 1, ReportPaths.with_stem(
                    Path(directory) / f"reports-{method}")))
            results = self.results_within(executor)
            executor.close()
        self.assertEqual(sorted(result.task.method for result in results), [1, 2])
        for result in results:
            self.assertIsNone(result.solver.status)
            self.assertRegex(result.solver.failure(), "ValueError: .*null")

    def test_close_drops_the_tasks_not_started(self):
        with tempfile.TemporaryDirectory() as directory, \
                mock.patch.dict(os.environ, {"FAKE_SOLVER_MODE": "hang-with-child"}):
            reports = ReportPaths.with_stem(Path(directory) / "reports")
            executor = LocalExecutor(Programs(FAKE_SOLVER, None, 1), 1.0, jobs=1)
            executor.submit(Task(ONE_ITEM, 1, 1, reports))
            for method in range(2, 6):  # each would hang for the whole time limit
                executor.submit(Task(ONE_ITEM, method, 1, ReportPaths.with_stem(
                    Path(directory) / f"later-{method}")))
            _wait_for_pid(reports.solution)
            executor.close()
            self.assertEqual(sorted(path.name for path in Path(directory).iterdir()),
                             ["reports.solution"])


def _wait_for_pid(path: Path) -> int:
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        text = path.read_text() if path.exists() else ""
        if text.endswith("\n"):
            return int(text)
        time.sleep(0.02)
    raise AssertionError("the stand-in solver did not start its child")


def _alive(pid: int) -> bool:
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:  # the killed child may take a moment to go
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return False
        time.sleep(0.02)
    return True


class ProgressDisplay(unittest.TestCase):
    class Terminal(io.StringIO):
        def isatty(self):
            return True

    def test_shown_on_a_terminal_one_line_replacing_the_last(self):
        terminal = self.Terminal()
        progress = Progress(terminal)
        progress.show("4 items (1 of 6)")
        progress.show("4 items (1 of 6), method 1 exhaustive (1 of 5)")
        progress.clear()
        self.assertEqual(terminal.getvalue(),
                         "\r\x1b[K4 items (1 of 6)"
                         "\r\x1b[K4 items (1 of 6), method 1 exhaustive (1 of 5)\r\x1b[K")

    def test_silent_when_standard_error_is_not_a_terminal(self):
        stream = io.StringIO()
        progress = Progress(stream)
        progress.show("4 items (1 of 6)")
        progress.clear()
        self.assertEqual(stream.getvalue(), "")

    def test_a_log_gets_plain_lines_spaced_by_the_interval(self):
        stream = io.StringIO()
        now = [100.0]
        progress = Progress(stream, log_seconds=10, clock=lambda: now[0])
        for moment, text in ((100, "a"), (105, "b"), (110, "c"), (119.9, "d"), (120, "e")):
            now[0] = moment
            progress.show(text)
        progress.clear()
        self.assertEqual(stream.getvalue(), "experiment: progress: a\nexperiment: progress: c\n"
                                            "experiment: progress: e\n")

    def test_quiet_shows_nothing_anywhere(self):
        for stream in (self.Terminal(), io.StringIO()):
            progress = Progress(stream, log_seconds=0)
            progress.quiet = True
            progress.show("a")
            progress.clear()
            self.assertEqual(stream.getvalue(), "")

    def test_the_line_tells_elapsed_done_eta_and_what_runs(self):
        now = [0.0]
        estimate = Estimate(total=40, jobs=2, clock=lambda: now[0])
        self.assertIn("ETA unknown", estimate.line([], [(1, 10, 10)]))
        estimate.finished(1, 10, 10, 20.0)  # 2 s per instance of 10 items
        estimate.finished(1, 20, 5, 50.0)  # 10 s per instance of 20 items
        now[0] = 75
        running = [Running(1, 20, 2, 10, "solving"), Running(1, 10, 5, 5, "timing")]
        # Left: 8 instances of 20 items (80 s), 10 of 12 items (taken as 10 items: 20 s); two
        # at once: 50 s.
        self.assertEqual(estimate.line(running, [(1, 12, 10)]),
                         "1:15 elapsed, 22 of 40 instances, ETA 0:50, "
                         "method 1 at 20 items solving (2 of 10); "
                         "method 1 at 10 items timing 5 solved instances")

    def test_the_waiting_loop_is_told_while_a_task_runs(self):
        calls = []
        with tempfile.TemporaryDirectory() as directory, \
                mock.patch.dict(os.environ, {"FAKE_SOLVER_MODE": "hang"}):
            executor = LocalExecutor(Programs(FAKE_SOLVER, FAKE_TIMING, 1), 0.6, jobs=1)
            executor.submit(Task(ONE_ITEM, "1", 1, ReportPaths.with_stem(
                Path(directory) / "reports")))
            [result] = executor.completed(lambda: calls.append(len(executor.running())))
            executor.close()
        self.assertTrue(result.stopped)
        self.assertIn(1, calls)


if __name__ == "__main__":
    unittest.main()
