"""What a cluster task does on a worker: writes the instances it carries to a folder of its own,
runs the solver and the timing program over each piece as a local run would, and returns the
texts they left. Workers need no shared file system and no copy of this tool: the client sends
this code along with the task.

The results are plain tuples, so that the client reads them without this module's classes."""

import tempfile
import time
from pathlib import Path
from typing import Optional

from distributed import Event

from .execution import Cancelled, ProcessWatch, ProgramRun, Programs, Task, run_task
from ..core.listing import CatalogueError
from ..core.machine import this_machine
from .catalogues import listing_of
from ..reading.reports import ReportPaths

# How often a running task asks the scheduler whether the campaign was stopped.
STOP_CHECK_SECONDS = 1.0


def solve_pieces(pieces: list[bytes], method: str, solver: str, timing: Optional[str],
                 repetitions: int, timeout: Optional[float], stop_event: str,
                 timing_options: tuple[str, ...] = (),
                 instance_timeout: Optional[float] = None) -> list[tuple]:
    """Runs `method` over each piece (instance lines) in turn and returns, per piece run, the
    tuple that `piece_result` reads; stops early when the campaign's stop event is set. With
    `instance_timeout`, an instance that takes longer is stopped and the rest of its piece
    solved, as in a local run.

    A solver that cannot be started is this worker's fault, not the method's: the task fails,
    and the scheduler retries it, on another worker when there is one."""
    watch = WorkerWatch(stop_event)
    programs = Programs(Path(solver), None if timing is None else Path(timing), repetitions,
                        timing_options=timing_options, instance_timeout=instance_timeout)
    results = []
    with tempfile.TemporaryDirectory(prefix="experiment-task-") as folder:
        for number, text in enumerate(pieces):
            instance_file = Path(folder) / f"piece-{number}.txt"
            instance_file.write_bytes(text)
            task = Task(instance_file, method, text.count(b"\n"),
                        ReportPaths.with_stem(Path(folder) / f"piece-{number}"))
            try:
                result = run_task(task, programs, timeout, watch)
            except Cancelled:
                break
            if result.solver.status is None and not result.solver.stopped:
                raise RuntimeError(f"on {result.host}: {result.solver.errors}")
            results.append((result.solution, result.cost, result.statistics,
                            _plain(result.solver), result.timings, _plain(result.timing),
                            result.host, result.timed_out))
            if watch.cancelled:
                break
    return results


def listing_of_worker(solver: str) -> Optional[str]:
    """What the worker's solver lists of its methods; None when it cannot be asked (its tasks
    then fail as the solver does)."""
    try:
        return listing_of(Path(solver), "--list-methods", "methods")
    except CatalogueError:
        return None


def machine_of_worker() -> dict:
    """The worker's machine, for the run's manifest."""
    return this_machine().manifest_entry()


def _plain(run: Optional[ProgramRun]) -> Optional[tuple]:
    return None if run is None else (run.status, run.output, run.errors, run.stopped)


class WorkerWatch(ProcessWatch):
    """A watch that also counts as cancelled once the campaign's stop event is set. Like every
    watch, it starts the programs so that they end with the worker thread that waits for them:
    a worker that dies leaves no solver behind."""

    def __init__(self, stop_event: str):
        super().__init__()
        self._stop_event = Event(stop_event)
        self._checked = 0.0

    @property
    def cancelled(self) -> bool:
        if not super().cancelled and time.monotonic() - self._checked >= STOP_CHECK_SECONDS:
            self._checked = time.monotonic()
            if self._stop_event.is_set():
                self.cancel()
        return super().cancelled
