"""How the tasks of a run are cut into cluster tasks, and how the parts' results are put together
again into one result per task.

A cluster task runs one method over a chunk of instances: pieces of consecutive instances, each a
whole instance file or a part of one, and each solved by a solver run of its own. Small files so
share a task, and a large file of slow instances is spread over several machines. The instance
lines are copied unchanged, so every instance gets the steps, cost and chosen items it gets in a
solver run over the whole file."""

import math
from dataclasses import dataclass, replace
from pathlib import Path
from typing import Optional

from .execution import ProgramRun, Task, TaskResult

# The chunk size chosen for a cluster makes about this many tasks per method and worker thread:
# enough for the work to even out over the workers, few enough that no task is tiny.
TASKS_PER_THREAD = 4


@dataclass(frozen=True)
class Piece:
    """The instances [start, stop) of a task's file."""
    task: Task
    start: int
    stop: int

    @property
    def instance_count(self) -> int:
        return self.stop - self.start


@dataclass(frozen=True)
class PieceResult:
    """What the runs over one piece left: the texts of the three reports and of the timings."""
    solution: str
    cost: str
    statistics: str
    solver: ProgramRun
    timings: str = ""
    timing: Optional[ProgramRun] = None  # None when nothing was timed
    host: str = ""
    timed_out: tuple[int, ...] = ()  # the piece's instances stopped at the limit per instance

    @property
    def finished(self) -> int:
        """The instances with a complete line in each report."""
        return min(text.count("\n") for text in (self.solution, self.cost, self.statistics))

    @property
    def done(self) -> int:
        """The instances solved or stopped at the limit per instance."""
        return self.finished + len(self.timed_out)


def chunk_size(instances_per_method: int, threads: int) -> int:
    """Instances per cluster task so that each method makes about TASKS_PER_THREAD tasks for
    every worker thread."""
    return max(1, math.ceil(instances_per_method / (TASKS_PER_THREAD * max(threads, 1))))


def plan_chunks(tasks: list[Task], size: int) -> list[list[Piece]]:
    """The chunks of at most `size` instances each, every chunk of one method: the instances of
    a method's files, in order, cut into consecutive runs of `size`."""
    chunks: list[list[Piece]] = []
    for method in dict.fromkeys(task.method for task in tasks):
        chunk: list[Piece] = []
        room = size
        for task in (task for task in tasks if task.method == method):
            start = 0
            while start < task.instance_count:
                stop = min(task.instance_count, start + room)
                chunk.append(Piece(task, start, stop))
                room -= stop - start
                start = stop
                if room == 0:
                    chunks.append(chunk)
                    chunk, room = [], size
        if chunk:
            chunks.append(chunk)
    return chunks


def instance_lines(path: Path) -> list[bytes]:
    """The lines of an instance file, each with its line end, as the pieces carry them."""
    lines = Path(path).read_bytes().split(b"\n")
    if lines[-1] == b"":
        lines.pop()  # the line end of the last line
    return [line + b"\n" for line in lines]


def assemble(task: Task, pieces: list[Piece],
             results: list[Optional[PieceResult]]) -> TaskResult:
    """The task's result from those of its pieces in order, None for a piece that never ran.

    The pieces are taken up to the first one that did not finish cleanly, which stands for the
    whole run, as a solver run over the whole file would have ended there. The timings are taken
    as long as every instance before was timed, so that they stay in step with the solutions."""
    texts = ["", "", ""]
    timings = ""
    hosts: list[str] = []
    timed_out: list[int] = []  # in the task's file
    solver = ProgramRun(0)
    timing: Optional[ProgramRun] = None
    timing_complete = True
    for piece, result in zip(pieces, results):
        if result is None:
            solver = ProgramRun(None, stopped=True)
            break
        texts = [whole + part for whole, part in
                 zip(texts, (result.solution, result.cost, result.statistics))]
        hosts += [result.host] * result.done
        timed_out += [piece.start + index for index in result.timed_out]
        solver = result.solver
        if timing_complete and result.timing is not None:
            timings += result.timings
            timing = result.timing
            timing_complete = (not timing.stopped and timing.failure() is None
                               and result.timings.count("\n") == result.finished)
        if solver.stopped or solver.failure() is not None or \
                result.done != piece.instance_count:
            break
    if timing is not None:  # the timings are read from the timing run's output
        timing = replace(timing, output=timings)
    first_host = next((result.host for result in results if result is not None), "")
    instance_hosts = tuple(hosts) if set(hosts) - {first_host} else ()
    return TaskResult(task, *texts, solver, timings, timing, first_host, instance_hosts,
                      timed_out=tuple(timed_out))
