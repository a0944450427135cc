"""How far a run is: one line on standard error that replaces itself on a terminal, or a plain
line at most every so many seconds when standard error is a file or a pipe (a log, `| tee`), or
nothing with --quiet."""

import sys
import time
from dataclasses import dataclass
from typing import Callable, Optional, TextIO

# Seconds between the plain progress lines of a log.
DEFAULT_LOG_SECONDS = 10.0


class Progress:
    """Shows progress lines; `log_seconds` spaces the lines of a log, None shows none at all."""

    def __init__(self, stream: TextIO = sys.stderr, log_seconds: Optional[float] = None,
                 clock: Callable[[], float] = time.monotonic):
        self._stream = stream
        self._terminal = stream.isatty()
        self._log_seconds = log_seconds
        self._clock = clock
        self._logged: Optional[float] = None
        self._shown = False
        self.quiet = False

    def show(self, text: str) -> None:
        if self.quiet:
            return
        if self._terminal:
            # Return to the start of the line and clear it, so each report replaces the last.
            self._stream.write("\r\x1b[K" + text)
            self._stream.flush()
            self._shown = True
        elif self._log_seconds is not None:
            now = self._clock()
            if self._logged is None or now - self._logged >= self._log_seconds:
                self._logged = now
                self._stream.write(f"experiment: progress: {text}\n")
                self._stream.flush()

    def clear(self) -> None:
        if self._shown:
            self._stream.write("\r\x1b[K")
            self._stream.flush()
            self._shown = False


@dataclass(frozen=True)
class Running:
    """A task that runs: its method, item count, instances finished of how many, and phase."""
    method: int
    item_count: int
    finished: int
    total: int
    phase: str  # "solving" or "timing"


class Estimate:
    """Elapsed time, instances done of all, and the time left, estimated from the seconds per
    instance of the finished tasks of the same method and item count (or, before one finished,
    of the same method and the nearest smaller item count)."""

    def __init__(self, total: int, jobs: int, clock: Callable[[], float] = time.monotonic):
        self._total = total
        self._jobs = max(jobs, 1)
        self._clock = clock
        self._started = clock()
        self._done = 0
        self._seconds: dict[tuple[int, int], list[float]] = {}  # seconds, instances

    def finished(self, method: int, item_count: int, instances: int, seconds: float) -> None:
        self._done += instances
        spent = self._seconds.setdefault((method, item_count), [0.0, 0])
        spent[0] += seconds
        spent[1] += instances

    def line(self, running: list[Running], waiting: list[tuple[int, int, int]]) -> str:
        """The progress line; `waiting` holds (method, item count, instances) of the tasks not
        started."""
        done = self._done + sum(task.finished for task in running)
        parts = [f"{_duration(self._clock() - self._started)} elapsed",
                 f"{done} of {self._total} instances"]
        left = self._seconds_left(running, waiting)
        parts.append("ETA unknown" if left is None else f"ETA {_duration(left)}")
        if running:
            parts.append("; ".join(_running_text(task) for task in running))
        return ", ".join(parts)

    def _seconds_left(self, running: list[Running],
                      waiting: list[tuple[int, int, int]]) -> Optional[float]:
        work = [(task.method, task.item_count, task.total - task.finished) for task in running]
        seconds = 0.0
        for method, item_count, instances in work + waiting:
            rate = self._rate(method, item_count)
            if rate is None:
                return None
            seconds += rate * instances
        return seconds / self._jobs

    def _rate(self, method: int, item_count: int) -> Optional[float]:
        known = [count for (number, count), (_, instances) in self._seconds.items()
                 if number == method and count <= item_count and instances]
        if not known:
            return None
        spent, instances = self._seconds[method, max(known)]
        return spent / instances


def _running_text(task: Running) -> str:
    where = f"method {task.method} at {task.item_count} items"
    if task.phase == "timing":
        return f"{where} timing {task.finished} solved instances"
    return f"{where} solving ({task.finished} of {task.total})"


def _duration(seconds: float) -> str:
    seconds = int(seconds)
    hours, rest = divmod(seconds, 3600)
    return f"{hours}:{rest // 60:02d}:{rest % 60:02d}" if hours else \
        f"{rest // 60}:{rest % 60:02d}"
