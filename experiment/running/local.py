"""Runs a run's tasks on this machine, up to `jobs` at once."""

import queue
import socket
import threading
from typing import Callable, Iterator, Optional

from .execution import Cancelled, ProcessWatch, ProgramRun, Programs, Task, TaskResult, run_task
from .executor import EstimateLine, Executor


class LocalExecutor(Executor):
    """Runs tasks on this machine, up to `jobs` at once, each on a thread of its own that waits
    for the programs' processes."""

    def __init__(self, programs: Programs, timeout: Optional[float], jobs: int = 1):
        self._programs = programs
        self._timeout = timeout
        self._watch = ProcessWatch()
        self._pending: "queue.Queue[Optional[Task]]" = queue.Queue()
        self._results: "queue.Queue[TaskResult]" = queue.Queue()
        self._running: dict[int, tuple[Task, str]] = {}  # each with its phase
        self._submitted = 0
        self._delivered = 0
        self._lock = threading.Lock()
        self._threads = [threading.Thread(target=self._work, daemon=True) for _ in range(jobs)]
        for thread in self._threads:
            thread.start()

    def submit(self, task: Task) -> None:
        self._submitted += 1
        self._pending.put(task)

    def machines(self) -> Optional[dict]:
        return None

    def status(self, estimate: EstimateLine) -> str:
        return estimate(self.running(), self.waiting())

    def running(self) -> list[tuple[Task, str]]:
        """The tasks that run, each with its phase (SOLVING or TIMING)."""
        with self._lock:
            return list(self._running.values())

    def waiting(self) -> list[Task]:
        """The tasks not started yet."""
        with self._pending.mutex:
            return [task for task in self._pending.queue if task is not None]

    def completed(self, on_wait: Callable[[], None] = lambda: None,
                  stop=False) -> Iterator[TaskResult]:
        """The results of every submitted task as they complete, until `stop` turns true;
        `on_wait` is called while none is ready."""
        while self._delivered < self._submitted and not stop:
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
        self._drop_pending()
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
        """Ends the worker threads once the running tasks end; tasks not started are dropped."""
        self._drop_pending()
        for _ in self._threads:
            self._pending.put(None)
        for thread in self._threads:
            thread.join()

    def _drop_pending(self) -> None:
        while True:
            try:
                self._pending.get_nowait()
            except queue.Empty:
                return

    def _work(self) -> None:
        while (task := self._pending.get()) is not None:
            def phase(name: str, task: Task = task) -> None:
                with self._lock:
                    self._running[id(task)] = (task, name)

            try:
                result = run_task(task, self._programs, self._timeout, self._watch, phase)
            except Cancelled:
                result = None
            except Exception as error:  # noqa: B902 - any fault of a task is that task's failure
                result = TaskResult(task, "", "", "", ProgramRun(
                    None, errors=f"the task failed in the tool: {type(error).__name__}: {error}"),
                    host=socket.gethostname())
            with self._lock:
                self._running.pop(id(task), None)
            if result is not None:
                self._results.put(result)
