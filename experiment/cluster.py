"""Runs the tasks of a run on the workers of a Dask distributed scheduler.

The tasks are cut into chunks (see chunks.py); each chunk is one Dask task that carries its
instance lines to a worker and brings the reports back. A task whose worker dies is rescheduled by
the scheduler (up to its `allowed-failures` setting), and a task that fails is retried RETRIES
times; one that still fails is reported for each of its files and its method as a failed
solver run. Stopping the campaign sets an event that the running tasks watch: they stop their
solvers and return what finished. The report files are written here, where the tasks name them.
"""

import logging
import sys
import time
import uuid
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Iterator, Optional

from .chunks import Piece, PieceResult, assemble, chunk_size, instance_lines, plan_chunks
from .execution import ProgramRun, Programs, Task, TaskResult

# Seconds to wait for the scheduler before giving up.
CONNECT_SECONDS = 5
# Times a failed task is tried again.
RETRIES = 2
# Seconds that running tasks get to stop and return what finished.
STOP_SECONDS = 10
# Seconds between the progress display's questions to the scheduler.
STATUS_SECONDS = 1.0
POLL_SECONDS = 0.2


class ClusterError(Exception):
    """The cluster cannot be used."""


@dataclass(frozen=True)
class ClusterSettings:
    address: str
    chunk: Optional[int] = None  # instances per task; None: chosen from the cluster's size


class ClusterExecutor:
    """The executor of a run on a cluster: `submit` the tasks, then take their results from
    `completed`."""

    def __init__(self, client, settings: ClusterSettings, programs: Programs,
                 timeout: Optional[float]):
        import cloudpickle
        from distributed import Event

        from . import remote
        # The workers get this tool's code with each task instead of importing it. Dask sends a
        # function by value when its own module is registered, and cloudpickle then sends
        # whatever it uses from the package by value too.
        cloudpickle.register_pickle_by_value(sys.modules[__package__])
        cloudpickle.register_pickle_by_value(remote)
        self._client = client
        self._settings = settings
        self._programs = programs
        self._timeout = timeout
        self._campaign = f"experiment-{uuid.uuid4().hex}"
        self._stop = Event(f"{self._campaign}-stop", client=client)
        self._tasks: list[Task] = []
        self._chunks: dict = {}  # future -> its pieces
        self._pieces: dict[Task, list[Piece]] = {}
        self._results: dict[Piece, Optional[PieceResult]] = {}
        self._delivered: set[Task] = set()
        self._taken: set = set()  # the futures whose results are kept
        self._finished_chunks = 0
        self._failed_chunks = 0
        self._running = 0
        self._asked = 0.0

    @classmethod
    def connect(cls, settings: ClusterSettings, programs: Programs,
                timeout: Optional[float]) -> "ClusterExecutor":
        try:
            from distributed import Client
        except ImportError:
            raise ClusterError("the Dask distributed package is missing (Debian package "
                               "python3-distributed, installed by scripts/install-deps); run "
                               "the tool with /usr/bin/python3") from None
        # Dask logs a lost connection with tracebacks; the tool reports what it costs instead,
        # for each task it lost.
        for logger in ("distributed", "distributed.client"):
            logging.getLogger(logger).setLevel(logging.CRITICAL)
        try:
            client = Client(settings.address, timeout=CONNECT_SECONDS, set_as_default=False)
        except (OSError, ValueError, TypeError) as error:
            raise ClusterError(f"cannot reach the Dask scheduler at {settings.address}: "
                               f"{error}") from None
        return cls(client, settings, programs, timeout)

    def submit(self, task: Task) -> None:
        """Takes a task; the tasks are sent to the cluster, cut into chunks, once the results
        are asked for."""
        self._tasks.append(task)

    def completed(self, on_wait: Callable[[], None] = lambda: None) -> Iterator[TaskResult]:
        """The result of every task as the last of its pieces comes back; `on_wait` is called
        while none is ready."""
        from distributed import as_completed

        self._send()
        finished = as_completed(list(self._chunks), loop=self._client.loop)
        while not finished.is_empty():
            ready = finished.next_batch(block=False)
            if not ready:
                on_wait()
                time.sleep(POLL_SECONDS)
            for future in ready:
                yield from self._take(future)

    def status(self) -> str:
        """The progress of the campaign in tasks done, running and failed."""
        if time.monotonic() - self._asked >= STATUS_SECONDS:
            self._asked = time.monotonic()
            keys = {future.key for future in self._chunks if not future.done()}
            # A worker takes a few tasks ahead; of those, as many run as it has threads.
            threads = self._ask(self._client.nthreads, default={})
            self._running = sum(min(len(keys.intersection(processing)), threads.get(worker, 0))
                                for worker, processing in
                                self._ask(self._client.processing, default={}).items())
        # The count of running tasks is up to a second old; no more can run than are left.
        running = min(self._running, len(self._chunks) - self._finished_chunks)
        return (f"cluster: {self._finished_chunks} of {len(self._chunks)} tasks done, "
                f"{running} running, {self._failed_chunks} failed")

    def cancel(self) -> list[TaskResult]:
        """Stops the campaign: drops the tasks that have not started, has the running ones stop
        their programs, and returns what the unfinished tasks had finished."""
        self._ask(self._stop.set)
        unfinished = [future for future in self._chunks if not future.done()]
        processing = set().union(*self._ask(self._client.processing, default={}).values())
        self._ask(self._client.cancel,
                  [future for future in unfinished if future.key not in processing])
        running = [future for future in unfinished if future.key in processing]
        deadline = time.monotonic() + STOP_SECONDS  # what has not stopped by then is given up
        while not all(future.done() for future in running) and time.monotonic() < deadline:
            time.sleep(POLL_SECONDS)
        results = []
        for future in self._chunks:  # those that stopped, and any finished but not yet read
            if future.status == "finished" and future not in self._taken:
                results += self._take(future)
        self._ask(self._client.cancel, running)
        return results + [self._deliver(task) for task in self._tasks
                          if task not in self._delivered and
                          any(piece in self._results for piece in self._pieces.get(task, ()))]

    def close(self) -> None:
        unfinished = [future for future in self._chunks if not future.done()]
        if unfinished:
            self._ask(self._stop.set)
            self._ask(self._client.cancel, unfinished)
        self._ask(self._stop.clear)
        self._ask(self._client.close)

    def _ask(self, call: Callable, *arguments, default=None):
        """A call to the scheduler, or `default` when the connection to it is gone."""
        try:
            return call(*arguments)
        except OSError:
            return default

    def _send(self) -> None:
        from .remote import solve_pieces

        methods = {task.method for task in self._tasks}
        threads = sum(self._client.nthreads().values())
        if not threads:
            print(f"experiment: the scheduler at {self._settings.address} has no workers yet; "
                  f"the tasks wait for them", file=sys.stderr, flush=True)
        size = self._settings.chunk or chunk_size(
            sum(task.instance_count for task in self._tasks) // max(len(methods), 1), threads)
        lines = {task.instance_file: instance_lines(task.instance_file) for task in self._tasks}
        for number, chunk in enumerate(plan_chunks(self._tasks, size)):
            texts = [b"".join(lines[piece.task.instance_file][piece.start:piece.stop])
                     for piece in chunk]
            programs = self._programs
            future = self._client.submit(
                solve_pieces, texts, chunk[0].task.method, str(programs.solver),
                None if programs.timing is None else str(programs.timing),
                programs.repetitions, self._timeout, f"{self._campaign}-stop",
                programs.timing_options, key=f"{self._campaign}-{number}", retries=RETRIES,
                pure=False)
            self._chunks[future] = chunk
            for piece in chunk:
                self._pieces.setdefault(piece.task, []).append(piece)

    def _take(self, future) -> Iterator[TaskResult]:
        """Keeps the results of a chunk that came back and yields the results of the tasks that
        are now complete."""
        chunk = self._chunks[future]
        self._taken.add(future)
        try:
            if future.status == "finished":
                results = [_piece_result(values) for values in future.result()]
            elif future.status == "cancelled":
                results = [_lost("lost: the scheduler cancelled it, or the connection to the "
                                 "scheduler ended")] * len(chunk)
            else:
                results = [_lost(f"failed on the cluster, retries included: "
                                 f"{_error_text(future.exception())}")] * len(chunk)
        except OSError as error:
            results = [_lost(f"lost with the connection to the scheduler: {error}")] * len(chunk)
        failed = any(result.solver.failure() is not None for result in results)
        self._finished_chunks += 1
        self._failed_chunks += failed
        for piece, result in zip(chunk, results):
            self._results[piece] = result
        for task in dict.fromkeys(piece.task for piece in chunk):
            if task not in self._delivered and all(piece in self._results
                                                   for piece in self._pieces[task]):
                yield self._deliver(task)

    def _deliver(self, task: Task) -> TaskResult:
        pieces = self._pieces[task]
        result = assemble(task, pieces, [self._results.get(piece) for piece in pieces])
        self._delivered.add(task)
        for path, text in zip(task.reports, (result.solution, result.cost, result.statistics)):
            Path(path).write_text(text, encoding="ascii", errors="replace")
        return result


def _piece_result(values: tuple) -> PieceResult:
    solution, cost, statistics, solver, timings, timing, host = values
    return PieceResult(solution, cost, statistics, ProgramRun(*solver), timings,
                       None if timing is None else ProgramRun(*timing), host)


def _lost(reason: str) -> PieceResult:
    return PieceResult("", "", "", ProgramRun(None, errors=reason))


def _error_text(error: BaseException) -> str:
    text = str(error).strip().splitlines()
    return f"{type(error).__name__}: {text[0]}" if text else type(error).__name__
