"""Where the solver calls of a run are executed.

A task is one method over one instance file: the solver writes its three reports, and the timing
program then measures the solves of the instances the solver finished. `run_task` does that on
whatever machine calls it and returns the report texts, so an executor only decides where and
when tasks run. `LocalExecutor` runs them as child processes of this machine, `jobs` at a time; an
executor for other machines implements the same three operations (`submit`, `completed`,
`cancel`) and leaves the report files of each result where `Task.reports` names them.
"""

import os
import queue
import signal
import socket
import subprocess
import threading
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Iterator, Optional

from .methods import solver_arguments
from .reports import ReportPaths


@dataclass(frozen=True)
class Programs:
    solver: Path
    timing: Optional[Path]  # None: no times are taken
    repetitions: int  # solves timed per instance; the timing program gives their median


@dataclass(frozen=True)
class Task:
    instance_file: Path
    method: str  # the method's key: its number, and its accuracy after a colon (7:0.1)
    instance_count: int
    reports: ReportPaths  # where the solver writes its reports


@dataclass(frozen=True)
class ProgramRun:
    """How one program run ended."""
    status: Optional[int]  # exit status, negative for a signal; None when it could not start
    output: str = ""
    errors: str = ""
    stopped: bool = False  # stopped at the time limit or by a cancellation

    def failure(self) -> Optional[str]:
        """Why the run failed, or None when it ended normally; a run that was stopped is told
        apart by `stopped`, not here."""
        for line in self.output.splitlines():
            if line.startswith(_EXCEPTION):
                return line[len(_EXCEPTION):].strip()
        if self.status is None:
            return self.errors
        if self.status != 0:
            last_error = self.errors.strip().splitlines()
            return describe_status(self.status) + (f": {last_error[-1]}" if last_error else "")
        return None


@dataclass(frozen=True)
class TaskResult:
    task: Task
    solution: str  # the texts of the three report files
    cost: str
    statistics: str
    solver: ProgramRun
    timings: str = ""  # the timing program's lines, one per timed instance
    timing: Optional[ProgramRun] = None  # None when nothing was left to time
    host: str = ""  # the machine that ran the programs; times of different hosts differ
    # The machine of each finished instance, when they differ (parts of a file that ran on
    # different machines); empty when every instance ran on `host`.
    instance_hosts: tuple[str, ...] = ()

    @property
    def stopped(self) -> bool:
        return self.solver.stopped or bool(self.timing and self.timing.stopped)


_EXCEPTION = "Exception : "

# How often a waiting run looks at the clock and at a cancellation.
POLL_SECONDS = 0.05


class Cancelled(Exception):
    """The run was cancelled: the executor stops."""


class ProcessWatch:
    """Lets a task's program runs be stopped from another thread: each run is started in a
    process group of its own, so that stopping it also stops whatever it started."""

    # Runs in each started program's process before the program itself (None: nothing).
    child_setup: Optional[Callable[[], None]] = None

    def __init__(self):
        self._lock = threading.Lock()
        self._processes: set[subprocess.Popen] = set()
        self._cancelled = False

    @property
    def cancelled(self) -> bool:
        return self._cancelled

    def start(self, arguments: list[str]) -> subprocess.Popen:
        with self._lock:
            if self._cancelled:
                raise Cancelled()
            process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       start_new_session=True, preexec_fn=self.child_setup)
            self._processes.add(process)
            return process

    def finished(self, process: subprocess.Popen) -> None:
        with self._lock:
            self._processes.discard(process)

    def cancel(self) -> None:
        with self._lock:
            self._cancelled = True
            for process in self._processes:
                stop_group(process)


def stop_group(process: subprocess.Popen) -> None:
    """Kills the process and its whole process group."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass  # it has ended already


def run_program(arguments: list[str], deadline: Optional[float],
                watch: ProcessWatch) -> ProgramRun:
    """Runs a program until it ends, the deadline (a time.monotonic() value) passes, or the watch
    is cancelled."""
    try:
        process = watch.start(arguments)
    except OSError as error:
        return ProgramRun(None, errors=f"cannot start {arguments[0]}: {error}")
    try:
        while True:
            wait = POLL_SECONDS if deadline is None else min(POLL_SECONDS,
                                                             deadline - time.monotonic())
            try:
                output, errors = process.communicate(timeout=max(wait, 0))
                return ProgramRun(process.returncode, output.decode(errors="replace"),
                                  errors.decode(errors="replace"), watch.cancelled)
            except subprocess.TimeoutExpired:
                if watch.cancelled or (deadline is not None and time.monotonic() >= deadline):
                    stop_group(process)
                    output, errors = process.communicate()
                    return ProgramRun(process.returncode, output.decode(errors="replace"),
                                      errors.decode(errors="replace"), stopped=True)
    finally:
        watch.finished(process)


def run_task(task: Task, programs: Programs, timeout: Optional[float],
             watch: ProcessWatch) -> TaskResult:
    """Runs the solver over the task's file and then times the instances it finished; each of
    the two runs may take `timeout` seconds (None: no limit)."""
    reports = task.reports
    solver = run_program([str(programs.solver), str(task.instance_file), str(reports.solution),
                          str(reports.cost), str(reports.statistics),
                          *solver_arguments(task.method)],
                         _deadline(timeout), watch)
    texts = [read_text(path) for path in (reports.solution, reports.cost, reports.statistics)]
    finished = min(text.count("\n") for text in texts)
    timing = None
    # Even when the solver failed or was stopped, the instances it finished are timed.
    if finished and programs.timing is not None and not watch.cancelled:
        timing = run_program([str(programs.timing), str(task.instance_file), task.method,
                              str(programs.repetitions), str(finished)],
                             _deadline(timeout), watch)
    return TaskResult(task, *texts, solver, timing.output if timing else "", timing,
                      socket.gethostname())


def _deadline(timeout: Optional[float]) -> Optional[float]:
    return None if timeout is None else time.monotonic() + timeout


def read_text(path: Path) -> str:
    """A report file's text as the solver left it, "" when it does not exist."""
    try:
        return Path(path).read_bytes().decode("ascii", errors="replace")
    except OSError:
        return ""


def describe_status(status: int) -> str:
    return f"killed by signal {-status}" if status < 0 else f"exit status {status}"


class LocalExecutor:
    """Runs tasks on this machine, up to `jobs` at once, each on a thread of its own that waits
    for the programs' processes."""

    def __init__(self, programs: Programs, timeout: Optional[float], jobs: int = 1):
        self._programs = programs
        self._timeout = timeout
        self._watch = ProcessWatch()
        self._pending: "queue.Queue[Optional[Task]]" = queue.Queue()
        self._results: "queue.Queue[TaskResult]" = queue.Queue()
        self._running: dict[int, Task] = {}
        self._submitted = 0
        self._delivered = 0
        self._lock = threading.Lock()
        self._threads = [threading.Thread(target=self._work, daemon=True) for _ in range(jobs)]
        for thread in self._threads:
            thread.start()

    def submit(self, task: Task) -> None:
        self._submitted += 1
        self._pending.put(task)

    def running(self) -> list[Task]:
        with self._lock:
            return list(self._running.values())

    def completed(self, on_wait: Callable[[], None] = lambda: None) -> Iterator[TaskResult]:
        """The results of every submitted task as they complete; `on_wait` is called while none
        is ready."""
        while self._delivered < self._submitted:
            try:
                result = self._results.get(timeout=0.2)
            except queue.Empty:
                on_wait()
                continue
            self._delivered += 1
            yield result

    def cancel(self) -> list[TaskResult]:
        """Stops every running program and returns what the tasks that were running had
        finished; tasks not yet started are dropped."""
        self._watch.cancel()
        while True:
            try:
                self._pending.get_nowait()
            except queue.Empty:
                break
        for _ in self._threads:
            self._pending.put(None)
        for thread in self._threads:
            thread.join()
        stopped = []
        while True:
            try:
                stopped.append(self._results.get_nowait())
            except queue.Empty:
                return stopped

    def close(self) -> None:
        for _ in self._threads:
            self._pending.put(None)
        for thread in self._threads:
            thread.join()

    def _work(self) -> None:
        while (task := self._pending.get()) is not None:
            with self._lock:
                self._running[id(task)] = task
            try:
                result = run_task(task, self._programs, self._timeout, self._watch)
            except Cancelled:
                result = None
            with self._lock:
                del self._running[id(task)]
            if result is not None:
                self._results.put(result)
