"""Turns the solutions of every method into one row of figures per item count and method, and one
record per instance and method.

The optimum of an instance is the cost on which the exact methods of the run that finished it
agree. The approximate methods are measured against it: their relative error is
(optimum - cost) / optimum, and the approximation scheme's cost must be at least (1 - epsilon)
times it. Instances without an agreed optimum are left out of the error figures,
and every disagreement is reported as a problem instead. A method that failed or was stopped keeps
the figures of the instances it finished; its row says how many those are."""

from collections import defaultdict
from dataclasses import dataclass, field, replace
from pathlib import Path
from statistics import fmean, median, quantiles
from typing import Iterable, Iterator, Optional

from .instances import Instance
from .methods import Method
from .outcomes import FAILED, OK, STOPPED, MethodOutcome, not_run
from .reports import Solution, Timing
from .spread import median_interval, typical_variation

WALL = "wall"
CPU = "cpu"


@dataclass(frozen=True)
class Batch:
    """One instance file and the outcome of each method run over it, by method key; a method
    without an outcome was never run (the run was interrupted first)."""
    instance_file: Path
    instances: list[Instance]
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

    @property
    def nanoseconds(self) -> Optional[int]:
        """The median wall time of one solve."""
        return None if self.timing is None else self.timing.median


@dataclass
class Summary:
    rows: list[Row]
    records: Iterable[InstanceRecord] = field(default_factory=lambda: Records())
    problems: list[str] = field(default_factory=list)
    has_exact_method: bool = False
    time_host: Optional[str] = None  # the machine the time figures come from; None: any
    time_figure: str = WALL  # which time of a solve the rows give: WALL or CPU


_STATUS_ORDER = (OK, STOPPED, FAILED)
TIMED_OUT = "timed out"


def aggregate(batches: list[Batch], methods: list[Method],
              time_host: Optional[str] = None, time_figure: str = WALL) -> Summary:
    """The rows and records of the batches; with `time_host`, the time figures of the rows come
    only from the instances timed on that machine; `time_figure` (WALL or CPU) says which time
    of a solve they summarise."""
    problems: list[str] = []
    records = Records()
    columns: dict[tuple[int, str], _Columns] = defaultdict(_Columns)
    errors: dict[tuple[int, str], list[Optional[float]]] = defaultdict(list)
    failures: dict[tuple[int, str], list[str]] = defaultdict(list)
    statuses: dict[tuple[int, str], str] = defaultdict(lambda: OK)
    totals: dict[int, int] = defaultdict(int)
    seeds: dict[int, list[int]] = defaultdict(list)

    for batch in batches:
        counts = {instance.item_count for instance in batch.instances}
        for instance in batch.instances:
            totals[instance.item_count] += 1
        for count in counts:
            if batch.seed is not None:
                seeds[count].append(batch.seed)
        outcomes = {method.key: batch.outcomes.get(method.key) or
                    not_run("interrupted before it ran") for method in methods}
        optima = _optima(batch, methods, outcomes, problems)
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
            timings = outcome.timings
            for index, (instance, solution, optimum) in enumerate(zip(
                    batch.instances, outcome.solutions, optima)):
                if solution is None:  # stopped at the limit per instance
                    continue
                error = None
                if not method.exact and optimum is not None:
                    error = _relative_error(optimum, solution.cost)
                    if error is None:
                        problems.append(
                            f"method {method.label} reports the cost {solution.cost} for "
                            f"instance {instance.id} of {batch.instance_file}, which cannot be "
                            f"measured against the optimum {optimum}")
                    elif method.guarantee_broken(solution.cost, optimum):
                        problems.append(
                            f"method {method.label} reports the cost {solution.cost} for "
                            f"instance {instance.id} of {batch.instance_file}, below "
                            f"(1 - {method.epsilon:g}) × the optimum {optimum}")
                errors[instance.item_count, method.key].append(error)
                columns[instance.item_count, method.key].add(
                    solution, timings[index] if index < len(timings) else None,
                    outcome.host_of(index))

    rows = []
    for count in sorted(totals):
        for method in methods:
            key = (count, method.key)
            rows.append(_row(Row(count, method, totals[count], seeds=tuple(seeds[count]),
                                 status=statuses[key], failures=tuple(failures[key])),
                             columns[key], errors[key], time_host, time_figure))
    return Summary(rows, records, problems, any(method.exact for method in methods), time_host,
                   time_figure)


class _Columns:
    """The figures of the solved instances of one item count and method, a list per figure: no
    object is made per instance."""
    __slots__ = ("steps", "milliseconds", "timings", "hosts")

    def __init__(self) -> None:
        self.steps: list[int] = []
        self.milliseconds: list[int] = []
        self.timings: list[Optional[Timing]] = []
        self.hosts: list[str] = []

    def add(self, solution: Solution, timing: Optional[Timing], host: str) -> None:
        self.steps.append(solution.steps)
        self.milliseconds.append(solution.milliseconds)
        self.timings.append(timing)
        self.hosts.append(host)


class _BatchRecords:
    """The records of one method over one instance file, made when they are read from the
    outcome they come from."""
    __slots__ = ("batch", "method", "outcome", "optima", "setting")

    def __init__(self, batch: Batch, method: Method, outcome: MethodOutcome,
                 optima: list[Optional[int]], setting: Optional[str] = None) -> None:
        self.batch, self.method, self.outcome = batch, method, outcome
        self.optima, self.setting = optima, setting

    def with_setting(self, setting: Optional[str]) -> "_BatchRecords":
        return _BatchRecords(self.batch, self.method, self.outcome, self.optima, setting)

    def __len__(self) -> int:
        return min(len(self.outcome.solutions), len(self.batch.instances))

    def __iter__(self) -> Iterator[InstanceRecord]:
        outcome, timings, file = self.outcome, self.outcome.timings, self.batch.instance_file
        for index, (instance, solution, optimum) in enumerate(zip(
                self.batch.instances, outcome.solutions, self.optima)):
            if solution is None:
                yield InstanceRecord(instance.item_count, file, instance.id, self.method, None,
                                     None, None, None, optimum, None, outcome.host_of(index),
                                     self.setting, TIMED_OUT)
                continue
            yield InstanceRecord(
                instance.item_count, file, instance.id, self.method, solution.steps,
                timings[index] if index < len(timings) else None, solution.milliseconds,
                solution.cost, optimum, solution.weight, outcome.host_of(index), self.setting)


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


def _optima(batch: Batch, methods: list[Method], outcomes: dict[str, MethodOutcome],
            problems: list[str]) -> list[Optional[int]]:
    """The optimum of each instance of the batch, None where no exact method that finished the
    instance gives one."""
    optima: list[Optional[int]] = []
    for index, instance in enumerate(batch.instances):
        costs = {method.key: outcomes[method.key].solutions[index].cost
                 for method in methods
                 if method.exact and index < len(outcomes[method.key].solutions)
                 and outcomes[method.key].solutions[index] is not None}
        if len(set(costs.values())) > 1:
            listed = ", ".join(f"method {number} {cost}" for number, cost in costs.items())
            problems.append(f"the exact methods disagree on the optimum of instance "
                            f"{instance.id} of {batch.instance_file}: {listed}")
            optima.append(None)
        else:
            optima.append(next(iter(costs.values()), None))
    return optima


def _relative_error(optimum: int, cost: int) -> Optional[float]:
    """(optimum - cost) / optimum, or None for a cost that cannot come from a correct run: one
    above the optimum, or one below an optimum that is not positive."""
    if cost == optimum:
        return 0.0
    if cost > optimum or optimum <= 0:
        return None
    return (optimum - cost) / optimum


def _row(row: Row, columns: _Columns, errors: list[Optional[float]],
         time_host: Optional[str], time_figure: str) -> Row:
    if not columns.steps:
        return row
    steps, milliseconds = columns.steps, columns.milliseconds
    row = replace(row, instances=len(steps), mean_steps=fmean(steps), max_steps=max(steps),
                  min_steps=min(steps),
                  mean_milliseconds=fmean(milliseconds), max_milliseconds=max(milliseconds))
    timings = [timing for timing, host in zip(columns.timings, columns.hosts)
               if timing is not None and time_host in (None, host)]
    times = [timing.cpu if time_figure == CPU else timing.median for timing in timings]
    if times and None not in times:
        q1, q3 = _quartiles(times)
        interval = median_interval(times) or (None, None)
        row = replace(row, timed=len(times), median_ns=median(times), q1_ns=q1, q3_ns=q3,
                      ci_low_ns=interval[0], ci_high_ns=interval[1],
                      variation=typical_variation([timing.variation for timing in timings]))
    if row.method.exact:
        return row
    compared = [error for error in errors if error is not None]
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
