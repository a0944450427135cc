"""Reads the solver's three report files for one instance file and checks them against the
instances they answer.

Each instance gets one line in each file:
- solution: `id n cost` and then one 0/1 flag per item;
- cost: `id cost steps`;
- statistics: `id n cost milliseconds steps`.
"""

from dataclasses import astuple, dataclass, fields
from pathlib import Path
from typing import Iterable, Iterator, Optional, Sequence

import numpy

from .instances import Instance, InstanceTable
from ..core.integers import integer_table


class ReportError(Exception):
    """Report files that are malformed or that contradict their instances or each other."""


@dataclass(frozen=True)
class ReportPaths:
    solution: Path
    cost: Path
    statistics: Path

    def __iter__(self):
        return iter((self.solution, self.cost, self.statistics))

    @classmethod
    def with_stem(cls, stem: Path) -> "ReportPaths":
        return cls(*(stem.with_name(f"{stem.name}.{kind}")
                     for kind in ("solution", "cost", "statistics")))


@dataclass(frozen=True, slots=True)
class Solution:
    """What one method reported for one instance."""
    instance_id: int
    cost: int
    steps: int
    milliseconds: int
    weight: int  # of the chosen items


class _ColumnarRecords:
    """Figures per instance as the columns of one integer array, read as a sequence of objects
    (`_made` from a row) made when they are asked for, None where `_present` is false: a
    campaign of a million instances then holds a few arrays instead of a million objects."""
    __slots__ = ("_table", "_present")
    _FIELDS: tuple[str, ...] = ()

    def __init__(self, table: numpy.ndarray, present: Optional[numpy.ndarray] = None) -> None:
        self._table = table.reshape(len(table), len(self._FIELDS)).astype(numpy.int64, copy=False)
        self._present = (numpy.ones(len(table), dtype=bool) if present is None
                         else numpy.asarray(present, dtype=bool))

    def column(self, name: str) -> numpy.ndarray:
        """One figure of every instance (meaningless where `present` is false)."""
        return self._table[:, self._FIELDS.index(name)]

    @property
    def present(self) -> numpy.ndarray:
        return self._present

    def with_gaps(self, gaps: Iterable[int]) -> "_ColumnarRecords":
        """The same figures with an absent one at each position of `gaps`, where the figures
        fill the positions between the gaps in order; the result ends where a position that is
        no gap finds no figure left."""
        placed = self._placed(gaps)
        return self._joined(_spread(self._table, placed), _spread(self._present, placed))

    def _placed(self, gaps: Iterable[int]) -> numpy.ndarray:
        """Where the figures go among the gaps: true at the positions they fill."""
        gaps = set(gaps)
        figures = len(self)
        total = figures + len(gaps)
        is_gap = numpy.zeros(total, dtype=bool)
        is_gap[[gap for gap in gaps if gap < total]] = True
        filled = numpy.flatnonzero(~is_gap)
        length = int(filled[figures]) if len(filled) > figures else total
        return ~is_gap[:length]

    def _joined(self, table: numpy.ndarray, present: numpy.ndarray) -> "_ColumnarRecords":
        return type(self)(table, present)

    def _make(self, index: int):
        return self._made(self._table[index].tolist())

    def __len__(self) -> int:
        return len(self._table)

    def __getitem__(self, index: int):
        if isinstance(index, slice):
            return self._joined(self._table[index], self._present[index])
        return self._make(index) if self._present[index] else None

    def __iter__(self) -> Iterator:
        return iter(self.listed())

    def listed(self) -> list:
        """The objects of all figures at once (None where absent), faster than one by one."""
        return [self._made(row) if present else None
                for row, present in zip(self._table.tolist(), self._present.tolist())]

    def _made(self, row: list[int]):
        raise NotImplementedError

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, (_ColumnarRecords, list, tuple)):
            return NotImplemented
        return list(self) == list(other)

    def __repr__(self) -> str:
        return f"{type(self).__name__}({list(self)!r})"


def _spread(values: numpy.ndarray, placed: numpy.ndarray) -> numpy.ndarray:
    """The values at the positions `placed` marks, zero (or false) at the others."""
    spread = numpy.zeros((len(placed),) + values.shape[1:], dtype=values.dtype)
    spread[placed] = values
    return spread


class Solutions(_ColumnarRecords):
    """What one method reported for the instances of a file, in their order; None for an
    instance stopped at the limit per instance."""
    __slots__ = ()
    _FIELDS = tuple(field.name for field in fields(Solution))

    @classmethod
    def of(cls, solutions: Sequence[Optional[Solution]]) -> "Solutions":
        if isinstance(solutions, Solutions):
            return solutions
        return cls(numpy.array([astuple(solution) if solution else (0,) * len(cls._FIELDS)
                                for solution in solutions], dtype=numpy.int64),
                   [solution is not None for solution in solutions])

    def _made(self, row: list[int]) -> Solution:
        return Solution(*row)


def parse_reports(paths: ReportPaths, instances: Sequence[Instance], solution_text: str,
                  cost_text: str, statistics_text: str) -> Solutions:
    """The solutions in the texts of the three report files named by `paths`."""
    solution_lines = _lines(solution_text, paths.solution)
    cost_lines = _lines(cost_text, paths.cost)
    statistics_lines = _lines(statistics_text, paths.statistics)
    counts = {len(solution_lines), len(cost_lines), len(statistics_lines)}
    if len(counts) > 1:
        raise ReportError(f"the report files have different numbers of lines: "
                          f"{len(solution_lines)} solution, {len(cost_lines)} cost and "
                          f"{len(statistics_lines)} statistics lines")
    if len(solution_lines) > len(instances):
        raise ReportError(f"{len(solution_lines)} report lines for {len(instances)} instances")
    instances = InstanceTable.of(instances).loaded()
    checked = checked_at_once(instances[:len(solution_lines)], solution_text, cost_text,
                              statistics_text)
    if checked is not None:
        return checked
    # Some check failed, or the reports are not regular enough for the checks at once: the
    # lines are checked one by one, which names the first fault.
    return Solutions.of([
        _solution(index, instance, solution, cost, statistics, paths)
        for index, (instance, solution, cost, statistics) in enumerate(
            zip(instances, solution_lines, cost_lines, statistics_lines))
    ])


def checked_at_once(instances: Sequence[Instance], solution_text: str, cost_text: str,
                    statistics_text: str) -> Optional[Solutions]:
    """The solutions when the reports pass every check of `_solution`, made on whole arrays at
    once; None when a check fails or the instances differ in their item counts (a given file),
    so that the lines are checked one by one."""
    table = InstanceTable.of(instances)
    counts = numpy.unique(table.item_counts)
    if len(counts) != 1 or counts[0] < 0:
        return None
    items = int(counts[0])
    rows = len(table)
    item_table = table.item_table()
    if item_table is None or item_table[0].shape[1] != items:
        return None
    solution, cost, statistics = (
        integer_table(text.encode("ascii", errors="replace"), rows, columns)
        for text, columns in ((solution_text, 3 + items), (cost_text, 3), (statistics_text, 5)))
    if solution is None or cost is None or statistics is None:
        return None
    ids, capacities = table.ids, table.capacities
    weights, costs = item_table
    flags = solution[:, 3:]
    chosen_weight = (flags * weights).sum(axis=1)
    agree = (
        (solution[:, 0] == ids) & (cost[:, 0] == ids) & (statistics[:, 0] == ids)
        & (solution[:, 1] == items) & (statistics[:, 1] == items)
        & (cost[:, 1] == solution[:, 2]) & (statistics[:, 2] == solution[:, 2])
        & (cost[:, 2] == statistics[:, 4])
        & ((flags == 0) | (flags == 1)).all(axis=1)
        & (chosen_weight <= capacities) & ((flags * costs).sum(axis=1) == solution[:, 2]))
    if not agree.all():
        return None
    return Solutions(numpy.stack((ids, solution[:, 2], cost[:, 2], statistics[:, 3],
                                  chosen_weight), axis=1))


@dataclass(frozen=True, slots=True)
class Timing:
    """What the timing program measured for one instance: figures of the time of one solve in
    nanoseconds, from its batches of solves. Only the median is known from a timing program that
    writes nothing else."""
    median: int  # wall time
    mean: Optional[int] = None
    sd: Optional[int] = None
    minimum: Optional[int] = None
    maximum: Optional[int] = None
    cpu: Optional[int] = None  # processor time of the solving thread
    solves: Optional[int] = None  # how many were timed


class Timings(_ColumnarRecords):
    """The timing program's figures for the instances of a file, in their order; None for an
    instance not timed (stopped at the limit per instance). A figure may be unknown: a timing
    program that writes the median alone gives nothing else."""
    __slots__ = ("_known",)
    _FIELDS = tuple(field.name for field in fields(Timing))

    def __init__(self, table: numpy.ndarray, present: Optional[numpy.ndarray] = None,
                 known: Optional[numpy.ndarray] = None) -> None:
        super().__init__(table, present)
        self._known = (numpy.ones(self._table.shape, dtype=bool) if known is None
                       else numpy.asarray(known, dtype=bool).reshape(self._table.shape))

    @classmethod
    def of(cls, timings: Sequence[Optional[Timing]]) -> "Timings":
        if isinstance(timings, Timings):
            return timings
        figures = [astuple(timing) if timing else (None,) * len(cls._FIELDS) for timing in timings]
        return cls(numpy.array([[figure or 0 for figure in row] for row in figures],
                               dtype=numpy.int64),
                   [timing is not None for timing in timings],
                   [[figure is not None for figure in row] for row in figures])

    @property
    def figures(self) -> numpy.ndarray:
        """The figures of every timing, a row each in the order of Timing's fields."""
        return self._table

    @property
    def known(self) -> numpy.ndarray:
        """Which figures of each timing are known."""
        return self._known

    def with_gaps(self, gaps: Iterable[int]) -> "Timings":
        placed = self._placed(gaps)
        return Timings(_spread(self._table, placed), _spread(self._present, placed),
                       _spread(self._known, placed))

    def __getitem__(self, index: int):
        if isinstance(index, slice):
            return Timings(self._table[index], self._present[index], self._known[index])
        return super().__getitem__(index)

    def _make(self, index: int) -> Timing:
        return _timing(self._table[index].tolist(), self._known[index].tolist())

    def listed(self) -> list[Optional[Timing]]:
        return [_timing(row, known) if present else None for row, known, present in
                zip(self._table.tolist(), self._known.tolist(), self._present.tolist())]


def _timing(figures: list[int], known: list[bool]) -> Timing:
    if all(known):
        return Timing(*figures)
    return Timing(*(figure if given else None for figure, given in zip(figures, known)))


# Fields of a timing line: `id cost steps` and then the figures of Timing, in its order; a line
# of an older timing program ends after the median.
_TIMING_FIELDS = 3 + len(fields(Timing))
_MEDIAN_ONLY_FIELDS = 4


def parse_timings(text: str, solutions: Sequence[Solution], where: str) -> Timings:
    """The timing program's figures for the first solutions, one per line
    `id cost steps median mean sd min max cpu solves`; its cost and steps must be the
    solver's."""
    solutions = Solutions.of(solutions)
    lines = text.count("\n")
    if lines > len(solutions):
        raise ReportError(f"{where}: {lines} timings for {len(solutions)} solutions")
    data = text.encode("ascii", errors="replace")
    for columns in (_TIMING_FIELDS, _MEDIAN_ONLY_FIELDS):
        table = integer_table(data, lines, columns)
        if table is not None and _agree(table, solutions[:lines]):
            figures = numpy.zeros((lines, len(Timings._FIELDS)), dtype=numpy.int64)
            figures[:, :columns - 3] = table[:, 3:]
            known = numpy.zeros(figures.shape, dtype=bool)
            known[:, :columns - 3] = True
            return Timings(figures, known=known)
    # Not regular, or some line disagrees with the solver: line by line, which names the fault.
    return Timings.of(_parsed_timings(text, solutions, where))


def _agree(table: numpy.ndarray, solutions: Solutions) -> bool:
    """Whether the timed lines name the instances, costs and steps the solver reports."""
    return bool(solutions.present.all() and all(
        (table[:, column] == solutions.column(name)).all()
        for column, name in enumerate(("instance_id", "cost", "steps"))))


def _parsed_timings(text: str, solutions: Solutions, where: str) -> list[Timing]:
    times = []
    lines = _lines(text, where)
    for index, (line, solution) in enumerate(zip(lines, solutions)):
        numbers = _numbers(line, where, index)
        if len(numbers) not in (_TIMING_FIELDS, _MEDIAN_ONLY_FIELDS):
            raise ReportError(f"{where}, line {index + 1}: expected id, cost, steps and "
                              f"nanoseconds (median, mean, sd, min, max, cpu) and solves: "
                              f"{line!r}")
        instance_id, cost, steps, *figures = numbers
        solved = (solution.instance_id, solution.cost, solution.steps)
        if (instance_id, cost, steps) != solved:
            raise ReportError(f"{where}, line {index + 1}: instance {instance_id} timed with "
                              f"cost {cost} and {steps} steps, but the solver reports instance "
                              f"{solved[0]} with cost {solved[1]} and {solved[2]} steps")
        times.append(Timing(*figures))
    return times


def complete_lines(text: str) -> str:
    """The complete lines of a report that a stopped run may have left with a partial last
    line."""
    return text[:text.rfind("\n") + 1]


def first_lines(text: str, count: int) -> str:
    """The first `count` lines of a report's text."""
    return "".join(text.splitlines(keepends=True)[:count])


def count_reported(path: Path) -> int:
    """How many complete lines a report file holds so far (0 while it does not exist)."""
    try:
        return Path(path).read_bytes().count(b"\n")
    except OSError:
        return 0


def _lines(text: str, path) -> list[str]:
    lines = text.split("\n")
    if lines.pop() != "":
        raise ReportError(f"{path}: the last line is unfinished")
    return lines


def _numbers(text: str, path: Path, index: int) -> list[int]:
    try:
        return [int(field) for field in text.split()]
    except ValueError:
        raise ReportError(f"{path}, line {index + 1}: not a line of integers: {text!r}") from None


def _solution(index: int, instance: Instance, solution_text: str, cost_text: str,
              statistics_text: str, paths: ReportPaths) -> Solution:
    where = f"line {index + 1} (instance {instance.id})"

    solution = _numbers(solution_text, paths.solution, index)
    cost = _numbers(cost_text, paths.cost, index)
    statistics = _numbers(statistics_text, paths.statistics, index)
    if len(solution) < 3:
        raise ReportError(f"{paths.solution}, {where}: expected id, item count, cost and flags")
    if len(cost) != 3:
        raise ReportError(f"{paths.cost}, {where}: expected id, cost and steps")
    if len(statistics) != 5:
        raise ReportError(f"{paths.statistics}, {where}: expected id, item count, cost, "
                          f"milliseconds and steps")

    solution_id, solution_items, solution_cost, *flags = solution
    cost_id, cost_cost, cost_steps = cost
    statistics_id, statistics_items, statistics_cost, milliseconds, statistics_steps = statistics

    if {solution_id, cost_id, statistics_id} != {instance.id}:
        raise ReportError(f"{where}: the reports name instances {solution_id}, {cost_id} and "
                          f"{statistics_id}")
    if {solution_items, statistics_items} != {instance.item_count}:
        raise ReportError(f"{where}: the reports give {solution_items} and {statistics_items} "
                          f"items, the instance has {instance.item_count}")
    if len({solution_cost, cost_cost, statistics_cost}) > 1:
        raise ReportError(f"{where}: the reports give the costs {solution_cost}, {cost_cost} "
                          f"and {statistics_cost}")
    if cost_steps != statistics_steps:
        raise ReportError(f"{where}: the reports give {cost_steps} and {statistics_steps} steps")
    if len(flags) != len(instance.weights) or not set(flags) <= {0, 1}:
        raise ReportError(f"{paths.solution}, {where}: expected {len(instance.weights)} flags "
                          f"of 0 or 1")

    weight = sum(w for w, flag in zip(instance.weights, flags) if flag)
    chosen_cost = sum(c for c, flag in zip(instance.costs, flags) if flag)
    if weight > instance.capacity:
        raise ReportError(f"{where}: the chosen items weigh {weight}, above the capacity "
                          f"{instance.capacity}")
    if chosen_cost != solution_cost:
        raise ReportError(f"{where}: the reported cost is {solution_cost}, but the chosen items "
                          f"cost {chosen_cost}")
    return Solution(instance.id, solution_cost, cost_steps, milliseconds, weight)
