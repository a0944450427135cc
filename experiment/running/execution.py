"""Where the solver calls of a run are executed.

A task is one method over one instance file: the solver writes its three reports, and the timing
program then measures the solves of the instances the solver finished. `run_task` does that on
whatever machine calls it and returns the report texts, so an executor only decides where and
when tasks run. `local.LocalExecutor` runs them as child processes of this machine, `jobs` at a
time; every executor offers the operations of `executor.Executor` and leaves the report files of
each result where `Task.reports` names them.
"""

import os
import shutil
import signal
import socket
import subprocess
import threading
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

from ..core.methods import solver_arguments
from ..reading.reports import ReportPaths, complete_lines, count_reported, first_lines


@dataclass(frozen=True)
class Programs:
    solver: Path
    timing: Optional[Path]  # None: no times are taken
    repetitions: int  # the least number of batches timed per instance
    instance_timeout: Optional[float] = None  # seconds an instance may take; None: no limit
    timing_options: tuple[str, ...] = ()  # the timing program's options (--min-time and others)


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
    over_instance_limit: bool = False  # stopped as an instance took longer than its limit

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
    seconds: float = 0.0  # how long the task's programs took, 0 when not known
    # The instances (indexes in the task's file) stopped at the limit per instance; the reports
    # and timings hold the lines of the others.
    timed_out: tuple[int, ...] = ()

    @property
    def stopped(self) -> bool:
        return self.solver.stopped or bool(self.timing and self.timing.stopped)


_EXCEPTION = "Exception : "

SOLVING = "solving"
TIMING = "timing"

# How often a waiting run looks at the clock and at a cancellation.
POLL_SECONDS = 0.05


class Cancelled(Exception):
    """The run was cancelled: the executor stops."""


# Starts a program so that the kernel kills it when the thread that started it ends, the tool
# killed by SIGKILL included: a program never outlives the tool. The setting is made by this
# small program between fork and exec, so that nothing runs in the forked child of this
# multi-threaded process (Python's preexec_fn is unsafe with threads).
_DIES_WITH_PARENT = (["setpriv", "--pdeathsig", "KILL", "--"] if shutil.which("setpriv")
                     else [])


class ProcessWatch:
    """Lets a task's program runs be stopped from another thread: each run is started in a
    process group of its own, so that stopping it also stops whatever it started."""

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
            program = shutil.which(arguments[0])
            if program is None:
                # Found here rather than by the wrapper, so that the failure is told as before.
                raise FileNotFoundError(f"no such program or not executable: {arguments[0]}")
            process = subprocess.Popen(_DIES_WITH_PARENT + [program, *arguments[1:]],
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, start_new_session=True)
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


def run_program(arguments: list[str], deadline: Optional[float], watch: ProcessWatch,
                stalled: Callable[[], bool] = lambda: False) -> ProgramRun:
    """Runs a program until it ends, the deadline (a time.monotonic() value) passes, `stalled`
    says an instance takes too long, or the watch is cancelled."""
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
                over = stalled()
                if watch.cancelled or over or (deadline is not None and
                                               time.monotonic() >= deadline):
                    stop_group(process)
                    output, errors = process.communicate()
                    return ProgramRun(process.returncode, output.decode(errors="replace"),
                                      errors.decode(errors="replace"), stopped=True,
                                      over_instance_limit=over and not watch.cancelled)
    finally:
        watch.finished(process)


def run_task(task: Task, programs: Programs, timeout: Optional[float], watch: ProcessWatch,
             on_phase: Callable[[str], None] = lambda phase: None) -> TaskResult:
    """Runs the solver over the task's file and then times the instances it finished; each of
    the two runs may take `timeout` seconds (None: no limit). `on_phase` is told SOLVING and
    TIMING as each starts.

    With a limit per instance, the solver is stopped when an instance takes longer, and started
    again on the instances after it; the reports then hold the lines of the instances solved."""
    started = time.monotonic()
    on_phase(SOLVING)
    try:
        return _run_task(task, programs, timeout, watch, on_phase, started)
    finally:  # the files of the instances left after a stop, or solved, at the limit
        for suffix in (_REST, _SOLVED):
            beside_reports(task, suffix).unlink(missing_ok=True)


def _run_task(task: Task, programs: Programs, timeout: Optional[float], watch: ProcessWatch,
              on_phase: Callable[[str], None], started: float) -> TaskResult:
    solver, texts, timed_out = _solve(task, programs, _deadline(timeout), watch)
    finished = min(text.count("\n") for text in texts)
    timing = None
    # Even when the solver failed or was stopped, the instances it finished are timed.
    if finished and programs.timing is not None and not watch.cancelled:
        on_phase(TIMING)
        timed_file = task.instance_file
        if timed_out:
            timed_file = _instances_without(task, timed_out, _SOLVED)
        timing = run_program([str(programs.timing), *programs.timing_options, str(timed_file),
                              str(task.method),
                              str(programs.repetitions), str(finished)],
                             _deadline(timeout), watch)
    return TaskResult(task, *texts, solver, timing.output if timing else "", timing,
                      socket.gethostname(), seconds=time.monotonic() - started,
                      timed_out=tuple(timed_out))


def _solve(task: Task, programs: Programs, deadline: Optional[float],
           watch: ProcessWatch) -> tuple[ProgramRun, list[str], list[int]]:
    """The solver's run over the task's file (the last one, with a limit per instance), the
    texts of the three reports, and the instances stopped at the limit."""
    reports = task.reports
    instance_file = task.instance_file
    texts = ["", "", ""]
    timed_out: list[int] = []
    offset = 0  # of the instance file's first instance in the task's file
    while True:
        clock = _InstanceClock(reports.statistics, programs.instance_timeout)
        solver = run_program([str(programs.solver), str(instance_file), str(reports.solution),
                              str(reports.cost), str(reports.statistics),
                              *solver_arguments(task.method)],
                             deadline, watch, clock.stalled)
        written = [read_text(path) for path in reports]
        if not solver.over_instance_limit:
            if not timed_out:
                return solver, written, timed_out
            texts = [whole + part for whole, part in zip(texts, written)]
            break
        solved = min(complete_lines(text).count("\n") for text in written)
        texts = [whole + first_lines(text, solved) for whole, text in zip(texts, written)]
        timed_out.append(offset + solved)
        offset += solved + 1
        if offset >= task.instance_count:
            solver = ProgramRun(0)
            break
        instance_file = _instances_without(task, list(range(offset)), _REST)
    for path, text in zip(reports, texts):  # the reports of every instance solved
        Path(path).write_bytes(text.encode("ascii", errors="replace"))
    return solver, texts, timed_out


class _InstanceClock:
    """Tells when the solver has been on one instance longer than the limit: no new line came
    to its statistics report for that long."""

    def __init__(self, statistics: Path, limit: Optional[float]):
        self._statistics = statistics
        self._limit = limit
        self._lines = 0
        self._since = time.monotonic()

    def stalled(self) -> bool:
        if self._limit is None:
            return False
        lines = count_reported(self._statistics)
        if lines != self._lines:
            self._lines, self._since = lines, time.monotonic()
        return time.monotonic() - self._since > self._limit


def _instances_without(task: Task, left_out: list[int], suffix: str) -> Path:
    """A file of the task's instances but those left out, beside the task's reports."""
    lines = task.instance_file.read_bytes().split(b"\n")[:task.instance_count]
    skipped = set(left_out)
    path = beside_reports(task, suffix)
    path.write_bytes(b"".join(line + b"\n" for index, line in enumerate(lines)
                              if index not in skipped))
    return path


_REST = ".rest.txt"
_SOLVED = ".solved.txt"


def beside_reports(task: Task, suffix: str) -> Path:
    """A file of the task beside its reports: STEM.method-M and the suffix."""
    solution = task.reports.solution
    return solution.with_name(solution.name[:-len(".solution")] + suffix)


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
