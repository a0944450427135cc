"""Stopping a campaign on a cluster, against a stand-in for Dask's client whose chunks are in the
states a stop can meet: finished on a worker before the client heard of it, running, or waiting.
(A real cluster stopped by Ctrl-C is in cluster_end_to_end.py.)"""

import importlib.util
import tempfile
import unittest
from pathlib import Path
from types import SimpleNamespace
from unittest import mock

from support import FIXTURES, METHOD_CATALOGUE

from experiment.running.cluster import ClusterError, ClusterExecutor, ClusterSettings
from experiment.running.execution import Programs, Task
from experiment.reading.reports import ReportPaths

REPORTS = FIXTURES / "reports"


class FakeFuture:
    def __init__(self, key: str):
        self.key = key
        self.status = "pending"
        self.value = None

    def done(self) -> bool:
        return self.status != "pending"

    def result(self):
        return self.value


class FakeClient:
    """A client of a scheduler whose chunk `number` is in the state `states[number]`: "held" (a
    worker holds its result, but the client has not heard yet), "running" (it finishes its
    instance as the stop comes) or "waiting". The news of every chunk that is not cancelled
    reaches the client right after the stop has decided what to cancel: too late for a stop that
    asks only the client."""

    def __init__(self, states: list[str], reports: list[tuple]):
        self.states = states
        self.reports = reports  # the lines of solution, cost and statistics of each chunk
        self.futures: list[FakeFuture] = []
        self.cancelled: set[str] = set()
        self.stop_set = False
        self.scheduler = SimpleNamespace(event_set=self._set_stop)
        self.loop = None

    def _set_stop(self, name: str) -> None:
        self.stop_set = True

    def sync(self, call, **arguments):
        return call(**arguments)

    def nthreads(self) -> dict:
        return {"worker": 1}

    def submit(self, function, *arguments, key: str, **options) -> FakeFuture:
        self.futures.append(FakeFuture(key))
        return self.futures[-1]

    def _state(self, future: FakeFuture) -> str:
        return self.states[self.futures.index(future)]

    def processing(self) -> dict:
        return {"worker": [future.key for future in self.futures
                           if self._state(future) == "running"]}

    def who_has(self, futures: list) -> dict:
        return {future.key: ["worker"] if self._state(future) == "held" else []
                for future in futures}

    def cancel(self, futures: list) -> None:
        for future in futures:
            if not future.done():
                future.status = "cancelled"
                self.cancelled.add(future.key)
        for future, report in zip(self.futures, self.reports):
            if not future.done() and self._state(future) != "waiting":
                future.status = "finished"
                future.value = [(*report, (0, "", "", False), "", None, "worker-host", ())]


def fixture_lines(number: int) -> tuple:
    """Line `number` of method 2's fixture reports, solution, cost and statistics."""
    return tuple((REPORTS / f"method-2.{kind}").read_text().splitlines(keepends=True)[number]
                 for kind in ("solution", "cost", "statistics"))


@unittest.skipUnless(importlib.util.find_spec("distributed"), "Dask's distributed is missing")
class StoppingACampaign(unittest.TestCase):
    """Method 2 over the three fixture instances, one chunk per instance."""

    def stop(self, states: list[str]):
        client = FakeClient(states, [fixture_lines(number) for number in range(3)])
        executor = ClusterExecutor(client, ClusterSettings("tcp://127.0.0.1:8786", chunk=1),
                                   Programs(Path("solver"), None, 1), timeout=None)
        with tempfile.TemporaryDirectory() as folder:
            task = Task(REPORTS / "instances.txt", 2, 3,
                        ReportPaths.with_stem(Path(folder) / "instances.method-2"))
            executor.submit(task)
            # The chunks are sent, and the campaign is stopped before any news came back.
            nothing_back = SimpleNamespace(is_empty=lambda: False)
            with mock.patch("distributed.as_completed", lambda futures, loop: nothing_back):
                self.assertEqual(list(executor.completed(stop=True)), [])
            [result] = executor.cancel()
            written = task.reports.solution.read_text()
        self.assertTrue(client.stop_set)
        self.assertEqual(written, result.solution)
        return result, {client.futures.index(future) for future in client.futures
                        if future.key in client.cancelled}

    def test_what_finished_before_the_stop_is_kept_and_what_waits_is_cancelled(self):
        solution = [fixture_lines(number)[0] for number in range(3)]
        cases = [
            ("held, running, waiting", ["held", "running", "waiting"], solution[:2], {2}),
            ("held behind a running one", ["running", "held", "waiting"], solution[:2], {2}),
            ("all held", ["held", "held", "held"], solution, set()),
            ("waiting first", ["waiting", "held", "held"], [], {0}),
        ]
        for name, states, kept, cancelled in cases:
            with self.subTest(name):
                result, cancelled_chunks = self.stop(states)
                self.assertEqual(result.solution, "".join(kept))
                self.assertEqual(cancelled_chunks, cancelled)


@unittest.skipUnless(importlib.util.find_spec("distributed"), "Dask's distributed is missing")
class WorkersMethods(unittest.TestCase):
    """The workers' solvers must list the methods the run was planned with."""

    def check(self, listings: dict):
        client = FakeClient([], [])
        client.run = lambda function, solver: listings
        executor = ClusterExecutor(client, ClusterSettings("tcp://127.0.0.1:8786"),
                                   Programs(Path("solver"), None, 1), timeout=None)
        executor.check_methods(METHOD_CATALOGUE)

    def test_a_worker_whose_solver_lists_other_methods_is_refused_in_one_line(self):
        other = METHOD_CATALOGUE.listing.replace("core method", "kernel method")
        with self.assertRaises(ClusterError) as raised:
            self.check({"tcp://a:1": METHOD_CATALOGUE.listing, "tcp://b:1": other})
        self.assertEqual(str(raised.exception),
                         "the solver solver of the worker tcp://b:1 lists other methods than "
                         "this machine's (--list-methods); give the workers the same solver")

    def test_workers_of_the_same_methods_or_of_no_solver_pass(self):
        # A worker without the solver is not refused here: its tasks fail as the solver does.
        self.check({"tcp://a:1": METHOD_CATALOGUE.listing, "tcp://b:1": None})
        self.check({})


if __name__ == "__main__":
    unittest.main()
