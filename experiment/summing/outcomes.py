"""What one method's task over one instance file gave: the instances it finished, their solve
times, and why the rest is missing."""

from dataclasses import dataclass, field
from typing import Optional, Sequence

from ..running.execution import ProgramRun, TaskResult
from ..reading.instances import Instance, InstanceTable
from ..reading.reports import (ReportError, Solution, Solutions, Timing, Timings, complete_lines,
                               first_lines, parse_reports, parse_timings)

OK = "ok"
STOPPED = "stopped"
FAILED = "failed"


@dataclass(frozen=True)
class MethodOutcome:
    # The finished instances, in order; None for one stopped at the limit per instance. Given
    # as a list, they are kept as columns.
    solutions: Sequence[Optional[Solution]] = field(default_factory=list)
    # The timing program's figures of the first ones (None for one stopped at the limit).
    timings: Sequence[Optional[Timing]] = field(default_factory=list)
    failure: Optional[str] = None  # why some instances are unsolved or untimed
    stopped: bool = False  # the time limit or an interruption stopped it
    host: str = ""  # where it ran
    instance_hosts: tuple[str, ...] = ()  # where each instance ran, when not all on `host`

    def __post_init__(self) -> None:
        object.__setattr__(self, "solutions", Solutions.of(self.solutions))
        object.__setattr__(self, "timings", Timings.of(self.timings))

    @property
    def nanoseconds(self) -> list[Optional[int]]:
        """The median wall time of one solve of each timed instance."""
        medians = self.timings.column("median").tolist()
        return [median if timed else None
                for median, timed in zip(medians, self.timings.present.tolist())]

    def host_of(self, index: int) -> str:
        return self.instance_hosts[index] if index < len(self.instance_hosts) else self.host

    @property
    def status(self) -> str:
        if self.failure is None:
            return OK
        return STOPPED if self.stopped else FAILED


def not_run(reason: str) -> MethodOutcome:
    return MethodOutcome(failure=reason, stopped=True)


def _solver_failure(failure: Optional[str], stopped: bool, solved: int, total: int,
                    interrupted: bool, timeout: Optional[float]) -> Optional[str]:
    """What went wrong with the solver, with how many of the instances it reported."""
    if stopped:
        return _stop_reason(interrupted, timeout) + f"; stopped after {solved} of {total} instances"
    if solved < total:
        return (f"reported only {solved} of {total} instances" if failure is None
                else failure + f" (after {solved} of {total} instances)")
    return failure


def outcome_of(result: TaskResult, instances: list[Instance], timeout: Optional[float],
               interrupted: bool = False,
               instance_timeout: Optional[float] = None) -> MethodOutcome:
    """Reads a task's reports and timings; the instances a stopped or failed solver finished
    are kept."""
    solver = result.solver
    failure = None if solver.stopped else solver.failure()
    texts = (result.solution, result.cost, result.statistics)
    if solver.stopped or failure is not None:
        texts = tuple(complete_lines(text) for text in texts)
        lengths = {text.count("\n") for text in texts}
        texts = tuple(first_lines(text, min(lengths)) for text in texts)
    skipped = set(result.timed_out)
    solved_instances = InstanceTable.of(instances).without(skipped)
    try:
        solutions = parse_reports(result.task.reports, solved_instances, *texts)
    except ReportError as error:
        return MethodOutcome(failure=f"unusable reports: {error}", host=result.host)

    failure = _solver_failure(failure, solver.stopped, len(solutions), len(solved_instances),
                              interrupted, timeout)
    timings = Timings.of([])
    timing = result.timing
    stopped = solver.stopped
    if timing is not None:
        where = f"timings of {result.task.instance_file} with method {result.task.method}"
        timed = complete_lines(timing.output) if timing.stopped else timing.output
        try:
            timings = parse_timings(timed, solutions, where)
        except ReportError as error:
            failure = _joined(failure, f"unusable timings: {error}")
        else:
            failure = _timing_shortfall(failure, timing, len(timings), len(solutions),
                                        interrupted, timeout)
        stopped = stopped or timing.stopped
    if skipped:
        over = (f"{len(skipped)} of {len(instances)} instances over the limit of "
                f"{instance_timeout:g} s per instance")
        failure = over if failure is None else f"{over}; {failure}"
        stopped = True
        return MethodOutcome(solutions.with_gaps(skipped), timings.with_gaps(skipped),
                             failure, stopped, result.host, result.instance_hosts)
    return MethodOutcome(solutions, timings, failure, stopped, result.host,
                         result.instance_hosts)


def _timing_shortfall(failure: Optional[str], timing: ProgramRun, timed: int, solved: int,
                      interrupted: bool, timeout: Optional[float]) -> Optional[str]:
    """Adds why fewer instances were timed than solved, if they were."""
    if timing.stopped:
        return _joined(failure, f"{_stop_reason(interrupted, timeout)} while timing; "
                                f"timed {timed} of {solved} instances")
    if timed < solved or timing.failure() is not None:
        reason = timing.failure() or "no message"
        return _joined(failure, f"the timing program failed: {reason}; "
                                f"timed {timed} of {solved} instances")
    return failure


def _stop_reason(interrupted: bool, timeout: Optional[float]) -> str:
    return "interrupted" if interrupted or timeout is None else f"no answer within {timeout:g} s"


def _joined(first: Optional[str], second: str) -> str:
    return second if first is None else f"{first}; {second}"
