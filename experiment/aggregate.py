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
from typing import Optional

from .instances import Instance
from .methods import Method
from .outcomes import FAILED, OK, STOPPED, MethodOutcome, not_run
from .reports import Timing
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
    records: list[InstanceRecord] = field(default_factory=list)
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
    records: list[InstanceRecord] = []
    by_row: dict[tuple[int, str], list[InstanceRecord]] = defaultdict(list)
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
            times = outcome.timings + [None] * (len(outcome.solutions) - len(outcome.timings))
            for index, (instance, solution, optimum, timing) in enumerate(zip(
                    batch.instances, outcome.solutions, optima, times)):
                if solution is None:  # stopped at the limit per instance
                    records.append(InstanceRecord(
                        instance.item_count, batch.instance_file, instance.id, method, None,
                        None, None, None, optimum, None, outcome.host_of(index),
                        status=TIMED_OUT))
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
                record = InstanceRecord(
                    instance.item_count, batch.instance_file, instance.id, method,
                    solution.steps, timing, solution.milliseconds, solution.cost, optimum,
                    solution.weight,
                    outcome.host_of(index))
                records.append(record)
                by_row[instance.item_count, method.key].append(record)

    rows = []
    for count in sorted(totals):
        for method in methods:
            key = (count, method.key)
            rows.append(_row(Row(count, method, totals[count], seeds=tuple(seeds[count]),
                                 status=statuses[key], failures=tuple(failures[key])),
                             by_row[key], errors[key], time_host, time_figure))
    return Summary(rows, records, problems, any(method.exact for method in methods), time_host,
                   time_figure)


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


def _row(row: Row, records: list[InstanceRecord], errors: list[Optional[float]],
         time_host: Optional[str], time_figure: str) -> Row:
    if not records:
        return row
    steps = [record.steps for record in records]
    milliseconds = [record.milliseconds for record in records]
    row = replace(row, instances=len(records), mean_steps=fmean(steps), max_steps=max(steps),
                  min_steps=min(steps),
                  mean_milliseconds=fmean(milliseconds), max_milliseconds=max(milliseconds))
    timings = [record.timing for record in records if record.timing is not None
               and time_host in (None, record.host)]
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
