"""Turns the solutions of every method into one row of figures per item count and method, and one
record per instance and method.

The optimum of an instance is the cost on which the exact methods of the run that finished it
agree. The approximate methods are measured against it: their relative error is
(optimum - cost) / optimum, and the approximation scheme's cost must be at least (1 - epsilon)
times it. Instances without an agreed optimum are left out of the error figures,
and every disagreement is reported as a problem instead. A method that failed or was stopped keeps
the figures of the instances it finished; its row says how many those are."""

from collections import defaultdict
from dataclasses import dataclass, field, fields, replace
from pathlib import Path
from statistics import fmean, median, quantiles
from typing import Iterable, Iterator, Optional, Sequence

import numpy

from ..reading.instances import Instance, InstanceTable
from ..core.methods import Method
from .outcomes import FAILED, OK, STOPPED, MethodOutcome, not_run
from ..reading.reports import Timing
from .spread import coefficient_of_variation, median_interval, typical_variation

WALL = "wall"
CPU = "cpu"


@dataclass(frozen=True)
class Batch:
    """One instance file and the outcome of each method run over it, by method key; a method
    without an outcome was never run (the run was interrupted first)."""
    instance_file: Path
    instances: Sequence[Instance]  # as read, an InstanceTable
    outcomes: dict[str, MethodOutcome]
    seed: Optional[int] = None  # the generator's seed for a generated file


@dataclass(frozen=True)
class Row:
    item_count: int
    method: Method
    total: int = 0  # instances of this item count
    instances: int = 0  # of them, those the method solved
    seeds: tuple[int, ...] = ()  # of the generated files of this item count
    mean_steps: Optional[float] = None
    max_steps: Optional[int] = None
    min_steps: Optional[int] = None
    mean_milliseconds: Optional[float] = None  # as the solver's statistics report them
    max_milliseconds: Optional[int] = None
    # The timing program's time of one solve per instance (the median of its batches, of the wall
    # or of the processor time), summarised over the instances timed: the median, its quartiles
    # and the 95 % confidence interval of the median.
    timed: int = 0
    median_ns: Optional[float] = None
    q1_ns: Optional[float] = None
    q3_ns: Optional[float] = None
    ci_low_ns: Optional[float] = None
    ci_high_ns: Optional[float] = None
    # The median over the instances of their batches' coefficient of variation (wall time).
    variation: Optional[float] = None
    # For the approximate methods only: how many instances had an optimum to compare with, the
    # relative errors against it and how many instances were solved optimally.
    compared: Optional[int] = None
    mean_error: Optional[float] = None
    max_error: Optional[float] = None
    optimal: Optional[int] = None
    status: str = OK
    failures: tuple[str, ...] = ()
    setting: Optional[str] = None  # in a sweep of a setting: its value for this row

    @property
    def failed(self) -> bool:
        return self.status != OK


@dataclass(frozen=True, slots=True)
class InstanceRecord:
    """What one method gave for one instance."""
    item_count: int
    instance_file: Path
    instance_id: int
    method: Method
    steps: Optional[int]
    timing: Optional[Timing]
    milliseconds: Optional[int]
    cost: Optional[int]
    optimum: Optional[int]
    weight: Optional[int]
    host: str
    setting: Optional[str] = None  # in a sweep of a setting: its value for this instance
    status: str = "ok"  # or TIMED_OUT, without steps, time and cost


@dataclass
class Summary:
    rows: list[Row]
    records: Iterable[InstanceRecord] = field(default_factory=lambda: Records())
    problems: list[str] = field(default_factory=list)
    has_exact_method: bool = False
    time_host: Optional[str] = None  # the machine the time figures come from; None: any
    time_figure: str = WALL  # which time of a solve the rows give: WALL or CPU
    timed_hosts: set[str] = field(default_factory=set)  # the machines any instance was timed on


_STATUS_ORDER = (OK, STOPPED, FAILED)
FIGURES = tuple(figure.name for figure in fields(Timing))
TIMED_OUT = "timed out"


def aggregate(batches: list[Batch], methods: list[Method],
              time_host: Optional[str] = None, time_figure: str = WALL) -> Summary:
    """The rows and records of the batches; with `time_host`, the time figures of the rows come
    only from the instances timed on that machine; `time_figure` (WALL or CPU) says which time
    of a solve they summarise."""
    problems: list[str] = []
    records = Records()
    columns: dict[tuple[int, str], _RowFigures] = defaultdict(_RowFigures)
    failures: dict[tuple[int, str], list[str]] = defaultdict(list)
    statuses: dict[tuple[int, str], str] = defaultdict(lambda: OK)
    totals: dict[int, int] = defaultdict(int)
    seeds: dict[int, list[int]] = defaultdict(list)
    timed_hosts: set[str] = set()

    for batch in batches:
        table = InstanceTable.of(batch.instances)
        counts, sizes = numpy.unique(table.item_counts, return_counts=True)
        counts = counts.tolist()
        for count, size in zip(counts, sizes.tolist()):
            totals[count] += size
            if batch.seed is not None:
                seeds[count].append(batch.seed)
        outcomes = _outcomes(batch, methods)
        optima = _optima(batch, table, methods, outcomes, problems)
        for method in methods:
            outcome = outcomes[method.key]
            if outcome.failure is not None:
                message = (f"method {method.label} {outcome.status} on {batch.instance_file}: "
                           f"{outcome.failure}")
                problems.append(message)
                for count in counts:
                    failures[count, method.key].append(message)
                    statuses[count, method.key] = max(
                        statuses[count, method.key], outcome.status, key=_STATUS_ORDER.index)
            records.add(_BatchRecords(batch, method, outcome, optima))
            solved = _Solved(table, outcome, time_host)
            timed_hosts |= solved.timed_hosts
            errors = None if method.exact else _errors(batch, table, method, solved, optima,
                                                       problems)
            for count in counts:
                columns[count, method.key].add(solved, solved.item_counts == count, errors)

    rows = [_row(Row(count, method, totals[count], seeds=tuple(seeds[count]),
                     status=statuses[count, method.key],
                     failures=tuple(failures[count, method.key])),
                 columns[count, method.key], time_figure)
            for count in sorted(totals) for method in methods]
    return Summary(rows, records, problems, any(method.exact for method in methods), time_host,
                   time_figure, timed_hosts)


def batch_records(batch: Batch, methods: list[Method], setting: Optional[str] = None) -> "Records":
    """The records of one instance file, as `aggregate` gives them (a disagreement of the exact
    methods is reported by `aggregate`, not here)."""
    table = InstanceTable.of(batch.instances)
    outcomes = _outcomes(batch, methods)
    optima = _optima(batch, table, methods, outcomes, [])
    return Records(_BatchRecords(batch, method, outcomes[method.key], optima, setting)
                   for method in methods)


def _outcomes(batch: Batch, methods: list[Method]) -> dict[str, MethodOutcome]:
    """The outcome of each method over the batch; one that never ran was interrupted first."""
    return {method.key: batch.outcomes.get(method.key) or not_run("interrupted before it ran")
            for method in methods}


class _Solved:
    """The figures of the instances one method solved in one batch, as arrays in the order of
    the instances: where each stands in the file, its item count and what the method gave."""

    def __init__(self, table: InstanceTable, outcome: MethodOutcome,
                 time_host: Optional[str]) -> None:
        solutions, timings = outcome.solutions, outcome.timings
        length = min(len(solutions), len(table))
        self.positions = numpy.flatnonzero(solutions.present[:length])
        self.item_counts = table.item_counts[self.positions]
        self.costs = solutions.column("cost")[self.positions]
        self.steps = solutions.column("steps")[self.positions]
        self.milliseconds = solutions.column("milliseconds")[self.positions]
        # The timings of the instances timed (on the machine the times are taken from).
        timed = numpy.zeros(length, dtype=bool)
        timed[:len(timings)] = timings.present[:length]
        self.timed_hosts = ({outcome.host} if timed.any() else set()) if not \
            outcome.instance_hosts else \
            {outcome.host_of(index) for index in numpy.flatnonzero(timed).tolist()}
        if time_host is not None:
            timed &= numpy.array([outcome.host_of(index) == time_host for index in range(length)],
                                 dtype=bool)
        self.timed = timed[self.positions]
        figures = numpy.zeros((length, len(FIGURES)), dtype=numpy.int64)
        known = numpy.zeros((length, len(FIGURES)), dtype=bool)
        within = min(len(timings), length)
        figures[:within] = timings.figures[:within]
        known[:within] = timings.known[:within]
        self.figures = figures[self.positions]
        self.known = known[self.positions]


class _RowFigures:
    """The figures of the solved instances of one item count and method, as the arrays of each
    batch: no object is made per instance."""
    __slots__ = ("steps", "milliseconds", "figures", "known", "errors")

    def __init__(self) -> None:
        self.steps: list[numpy.ndarray] = []
        self.milliseconds: list[numpy.ndarray] = []
        # The timing figures (in the order of Timing) and which of them are known, of the
        # instances timed on the machine the times come from.
        self.figures: list[numpy.ndarray] = []
        self.known: list[numpy.ndarray] = []
        # The relative errors (NaN without one) of an approximate method.
        self.errors: list[numpy.ndarray] = []

    def add(self, solved: _Solved, chosen: numpy.ndarray,
            errors: Optional[numpy.ndarray]) -> None:
        """Adds the solved instances that `chosen` marks."""
        self.steps.append(solved.steps[chosen])
        self.milliseconds.append(solved.milliseconds[chosen])
        timed = chosen & solved.timed
        self.figures.append(solved.figures[timed])
        self.known.append(solved.known[timed])
        if errors is not None:
            self.errors.append(errors[chosen])

    def joined(self, figure: str) -> numpy.ndarray:
        parts = getattr(self, figure)
        if parts:
            return numpy.concatenate(parts)
        # The timing figures are rows of figures.
        return numpy.zeros((0, len(FIGURES)) if figure in ("figures", "known") else 0)


class _BatchRecords:
    """The records of one method over one instance file, made when they are read from the
    outcome they come from."""
    __slots__ = ("batch", "method", "outcome", "optima", "setting")

    def __init__(self, batch: Batch, method: Method, outcome: MethodOutcome,
                 optima: "_Optima", setting: Optional[str] = None) -> None:
        self.batch, self.method, self.outcome = batch, method, outcome
        self.optima, self.setting = optima, setting

    def with_setting(self, setting: Optional[str]) -> "_BatchRecords":
        return _BatchRecords(self.batch, self.method, self.outcome, self.optima, setting)

    def __len__(self) -> int:
        return min(len(self.outcome.solutions), len(self.batch.instances))

    def __iter__(self) -> Iterator[InstanceRecord]:
        outcome, file = self.outcome, self.batch.instance_file
        timings = outcome.timings.listed()
        table = InstanceTable.of(self.batch.instances)
        ids, counts = table.ids.tolist(), table.item_counts.tolist()
        optima = self.optima.listed()
        for index, solution in enumerate(outcome.solutions.listed()[:len(self)]):
            if solution is None:
                yield InstanceRecord(counts[index], file, ids[index], self.method, None, None,
                                     None, None, optima[index], None, outcome.host_of(index),
                                     self.setting, TIMED_OUT)
                continue
            yield InstanceRecord(
                counts[index], file, ids[index], self.method, solution.steps,
                timings[index] if index < len(timings) else None, solution.milliseconds,
                solution.cost, optima[index], solution.weight, outcome.host_of(index),
                self.setting)


class Records:
    """The records per instance and method of a summary, in the order of the instance files, the
    methods and the instances. They are made one at a time while they are read, from the outcomes
    the summary keeps anyway, so that a campaign of a million instances holds no object per
    record and its instances.csv is written as a stream."""

    def __init__(self, parts: Iterable[_BatchRecords] = ()) -> None:
        self._parts = list(parts)

    def add(self, part: _BatchRecords) -> None:
        self._parts.append(part)

    def with_setting(self, setting: Optional[str]) -> "Records":
        """The same records marked with the value of a sweep's setting."""
        return Records(part.with_setting(setting) for part in self._parts)

    def extend(self, records: Iterable[InstanceRecord]) -> None:
        if not isinstance(records, Records):
            raise TypeError("records are added as the Records of another summary")
        self._parts += records._parts

    def __iter__(self) -> Iterator[InstanceRecord]:
        for part in self._parts:
            yield from part

    def __len__(self) -> int:
        return sum(len(part) for part in self._parts)


class _Optima:
    """The optimum of each instance of a batch: the cost on which the exact methods that
    finished it agree, unknown where none did or they disagree."""
    __slots__ = ("values", "known")

    def __init__(self, values: numpy.ndarray, known: numpy.ndarray) -> None:
        self.values, self.known = values, known

    def listed(self) -> list[Optional[int]]:
        return [value if known else None
                for value, known in zip(self.values.tolist(), self.known.tolist())]


def _optima(batch: Batch, table: InstanceTable, methods: list[Method],
            outcomes: dict[str, MethodOutcome], problems: list[str]) -> _Optima:
    """The optimum of each instance of the batch; each disagreement of the exact methods is
    reported as a problem."""
    exact = [method for method in methods if method.exact]
    size = len(table)
    costs = numpy.zeros((len(exact), size), dtype=numpy.int64)
    finished = numpy.zeros((len(exact), size), dtype=bool)
    for row, method in enumerate(exact):
        solutions = outcomes[method.key].solutions
        length = min(len(solutions), size)
        costs[row, :length] = solutions.column("cost")[:length]
        finished[row, :length] = solutions.present[:length]
    known = finished.any(axis=0)
    first = costs[finished.argmax(axis=0), numpy.arange(size)] if exact else \
        numpy.zeros(size, dtype=numpy.int64)
    disagree = (finished & (costs != first)).any(axis=0)
    for index in numpy.flatnonzero(disagree).tolist():
        listed = ", ".join(f"method {method.key} {costs[row, index]}"
                           for row, method in enumerate(exact) if finished[row, index])
        problems.append(f"the exact methods disagree on the optimum of instance "
                        f"{table.ids[index]} of {batch.instance_file}: {listed}")
    return _Optima(first, known & ~disagree)


def _errors(batch: Batch, table: InstanceTable, method: Method, solved: _Solved,
            optima: _Optima, problems: list[str]) -> numpy.ndarray:
    """The relative error (optimum - cost) / optimum of each instance an approximate method
    solved, NaN where there is no optimum to compare with or the cost cannot come from a correct
    run (one above the optimum, or one below an optimum that is not positive); each such cost,
    and each that breaks the approximation scheme's guarantee, is reported as a problem."""
    optimum = optima.values[solved.positions]
    compared = optima.known[solved.positions]
    cost = solved.costs
    equal = compared & (cost == optimum)
    measurable = compared & ~equal & (cost < optimum) & (optimum > 0)
    errors = numpy.full(len(cost), numpy.nan)
    errors[equal] = 0.0
    errors[measurable] = (optimum[measurable] - cost[measurable]) / optimum[measurable]
    unmeasurable = compared & ~equal & ~measurable
    suspect = unmeasurable.copy()
    if method.epsilon is not None:
        suspect |= (equal | measurable) & (cost < (1 - method.epsilon) * optimum)
    for index in numpy.flatnonzero(suspect).tolist():
        instance = table.ids[solved.positions[index]]
        value, best = int(cost[index]), int(optimum[index])
        if unmeasurable[index]:
            problems.append(
                f"method {method.label} reports the cost {value} for instance {instance} of "
                f"{batch.instance_file}, which cannot be measured against the optimum {best}")
        elif method.guarantee_broken(value, best):
            problems.append(
                f"method {method.label} reports the cost {value} for instance {instance} of "
                f"{batch.instance_file}, below (1 - {method.epsilon:g}) × the optimum {best}")
    return errors


def _row(row: Row, columns: _RowFigures, time_figure: str) -> Row:
    steps, milliseconds = columns.joined("steps").tolist(), columns.joined("milliseconds").tolist()
    if not steps:
        return row
    row = replace(row, instances=len(steps), mean_steps=fmean(steps), max_steps=max(steps),
                  min_steps=min(steps),
                  mean_milliseconds=fmean(milliseconds), max_milliseconds=max(milliseconds))
    figures, known = columns.joined("figures"), columns.joined("known").astype(bool)
    figure = FIGURES.index("cpu" if time_figure == CPU else "median")
    # A timing program that writes the median alone gives no processor time.
    if len(figures) and known[:, figure].all():
        times = figures[:, figure].astype(numpy.int64).tolist()
        q1, q3 = _quartiles(times)
        interval = median_interval(times) or (None, None)
        mean, sd = (figures[:, FIGURES.index(name)].astype(numpy.int64).tolist()
                    for name in ("mean", "sd"))
        both = (known[:, FIGURES.index("mean")] & known[:, FIGURES.index("sd")]).tolist()
        variations = [coefficient_of_variation(sd if given else None, mean)
                      for sd, mean, given in zip(sd, mean, both)]
        row = replace(row, timed=len(times), median_ns=median(times), q1_ns=q1, q3_ns=q3,
                      ci_low_ns=interval[0], ci_high_ns=interval[1],
                      variation=typical_variation(variations))
    if row.method.exact:
        return row
    compared = [error for error in columns.joined("errors").tolist() if error == error]  # no NaN
    if not compared:
        return replace(row, compared=0)
    return replace(row, compared=len(compared), mean_error=fmean(compared),
                   max_error=max(compared), optimal=sum(1 for error in compared if error == 0.0))


def _quartiles(values: list[int]) -> tuple[float, float]:
    """The first and third quartiles, by linear interpolation between the sorted values."""
    if len(values) == 1:
        return float(values[0]), float(values[0])
    q1, _, q3 = quantiles(values, n=4, method="inclusive")
    return q1, q3
