"""One run of the tool: generates the instance files, has every method's task executed, and
writes the table, the CSV files and the charts of whatever finished."""

import signal
import sys
from contextlib import contextmanager
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from .aggregate import Batch, Summary, aggregate
from .charts import CHARTS, ChartError, RunDescription, draw_charts
from .cluster import ClusterError, ClusterExecutor, ClusterSettings
from .execution import LocalExecutor, Programs, Task, TaskResult
from .instances import Instance, InstanceFileError, read_instance_file
from .methods import Method
from .outcomes import MethodOutcome, outcome_of
from .output import format_table, write_csv, write_instance_csv
from .programs import GeneratorError, GeneratorSettings, generate
from .progress import Progress
from .reports import ReportPaths, count_reported
from .sweep import sweep_summary

RESULTS_CSV = "results.csv"
INSTANCES_CSV = "instances.csv"
INTERRUPTED = 130
CANNOT_START = 2


@dataclass(frozen=True)
class Source:
    """One instance file of the run; a generated one has its item count and seed."""
    label: str
    path: Path
    report_stem: Path
    item_count: Optional[int] = None
    seed: Optional[int] = None
    instances: Optional[list[Instance]] = None  # read up front for given files
    # In a sweep of a setting (Plan.varied): the file's generator settings and the value's text.
    settings: Optional[GeneratorSettings] = None
    setting: Optional[str] = None

    def report_paths(self, method: str) -> ReportPaths:
        stem = self.report_stem
        return ReportPaths.with_stem(stem.with_name(f"{stem.name}.method-{method}"))


@dataclass(frozen=True)
class Plan:
    sources: list[Source]
    methods: list[Method]
    per_count: int
    generator_settings: GeneratorSettings
    class_name: Optional[str]  # None for given instance files
    seed: Optional[int]  # the run's seed; None for given instance files
    generator: Path
    programs: Programs
    out: Path
    timeout: Optional[float]
    jobs: int
    charts: bool
    cluster: Optional[ClusterSettings] = None  # None: the tasks run on this machine
    time_host: Optional[str] = None  # take the time figures from this machine's runs only
    varied: Optional[str] = None  # the setting a sweep varies at one item count; None: the counts


class Stop(Exception):
    """Ctrl-C or SIGTERM: stop the running programs and keep what finished."""


def run(plan: Plan, progress: Progress) -> int:
    try:
        executor = _executor(plan)
    except ClusterError as error:
        print(f"experiment: error: {error}", file=sys.stderr)
        return CANNOT_START
    try:
        return _run(plan, executor, progress)
    finally:
        executor.close()


def _executor(plan: Plan):
    if plan.cluster is None:
        return LocalExecutor(plan.programs, plan.timeout, plan.jobs)
    return ClusterExecutor.connect(plan.cluster, plan.programs, plan.timeout)


def _run(plan: Plan, executor, progress: Progress) -> int:
    _prepare_out(plan)
    if plan.seed is not None:
        print(f"Seed {plan.seed} (give --seed {plan.seed} to repeat this run)", flush=True)
    files: dict[Path, list[Instance]] = {}
    outcomes: dict[tuple[Path, str], MethodOutcome] = {}
    interrupted = False
    with _signals_stop():
        try:
            for position, source in enumerate(plan.sources, start=1):
                files[source.path] = _instances_of(plan, source, position, progress)
            _execute(plan, executor, files, outcomes, progress)
        except Stop:
            interrupted = True
        except (GeneratorError, InstanceFileError) as error:
            progress.clear()
            print(f"experiment: error: {error}", file=sys.stderr)
            return 1
    progress.clear()
    batches = [Batch(source.path, files[source.path],
                     {method.key: outcomes[source.path, method.key]
                      for method in plan.methods if (source.path, method.key) in outcomes},
                     source.seed)
               for source in plan.sources if source.path in files]
    failed = _report(plan, _summary(plan, batches))
    if interrupted:
        print("experiment: interrupted; the results of the finished instances are written",
              file=sys.stderr)
        return INTERRUPTED
    return 1 if failed else 0


def _summary(plan: Plan, batches: list[Batch]) -> Summary:
    if plan.varied is None:
        return aggregate(batches, plan.methods, plan.time_host)
    by_path = {batch.instance_file: batch for batch in batches}
    groups = [(source.setting, [by_path[source.path]]) for source in plan.sources
              if source.path in by_path]
    return sweep_summary(groups, plan.methods, plan.time_host)


def _execute(plan: Plan, executor, files: dict[Path, list[Instance]],
             outcomes: dict[tuple[Path, str], MethodOutcome], progress: Progress) -> None:
    tasks = [Task(source.path, method.key, len(files[source.path]),
                  source.report_paths(method.key))
             for source in plan.sources for method in plan.methods]

    def keep(result: TaskResult, interrupted: bool = False) -> None:
        task = result.task
        outcomes[task.instance_file, task.method] = outcome_of(
            result, files[task.instance_file], plan.timeout, interrupted)

    for task in tasks:
        executor.submit(task)
    reading = None  # a finished task's result while it is being read
    try:
        for reading in executor.completed(lambda: _show_progress(progress, executor, tasks,
                                                                 outcomes)):
            keep(reading)
            reading = None
    except Stop:
        progress.clear()
        print("experiment: stopping", file=sys.stderr)
        stopped = executor.cancel()
        if reading is not None:
            keep(reading)
        for result in stopped:
            keep(result, interrupted=True)
        raise


def _show_progress(progress: Progress, executor, tasks: list[Task], outcomes: dict) -> None:
    if isinstance(executor, ClusterExecutor):
        progress.show(executor.status())
        return
    running = ", ".join(f"{task.instance_file.stem} method {task.method} "
                        f"({count_reported(task.reports.statistics)} of {task.instance_count})"
                        for task in executor.running())
    progress.show(f"{len(outcomes)} of {len(tasks)} done; running: {running}")


def _instances_of(plan: Plan, source: Source, position: int, progress: Progress) -> list[Instance]:
    if source.item_count is not None:
        progress.show(f"{source.label} ({position} of {len(plan.sources)}): generating "
                      f"{plan.per_count} instances")
        generate(plan.generator, source.path, source.item_count, plan.per_count,
                 source.settings or plan.generator_settings, source.seed)
    return source.instances or read_instance_file(source.path)


def _report(plan: Plan, summary: Summary) -> bool:
    """Prints the table, writes the CSV files and charts, and tells whether anything failed."""
    sys.stdout.write(format_table(summary))
    results = plan.out / RESULTS_CSV
    write_csv(results, summary, plan.class_name, plan.seed, plan.varied)
    write_instance_csv(plan.out / INSTANCES_CSV, summary.records)
    print(f"\nResults: {results}, {plan.out / INSTANCES_CSV}")
    failed = bool(summary.problems)
    if plan.charts:
        try:
            charts = draw_charts(summary, plan.out, _description(plan))
            if charts:
                print("Charts: " + ", ".join(str(path) for path in charts))
        except ChartError as error:
            print(f"experiment: cannot draw the charts: {error}", file=sys.stderr)
            failed = True
    sys.stdout.flush()
    _note_time_hosts(plan, summary)
    for problem in summary.problems:
        print(f"experiment: {problem}", file=sys.stderr)
    return failed


def _note_time_hosts(plan: Plan, summary: Summary) -> None:
    """Says when the times come from machines that are not comparable, or when the machine
    asked for timed nothing."""
    hosts = sorted({record.host for record in summary.records if record.nanoseconds is not None})
    if plan.time_host is None and len(hosts) > 1:
        print(f"experiment: the times come from {len(hosts)} machines ({', '.join(hosts)}), "
              f"whose times are not comparable; --time-host HOST takes them from one",
              file=sys.stderr)
    elif plan.time_host is not None and plan.time_host not in hosts:
        print(f"experiment: no instance was timed on {plan.time_host}, so there are no time "
              f"figures (timed on: {', '.join(hosts) or 'none'})", file=sys.stderr)


def _description(plan: Plan) -> RunDescription:
    if plan.seed is None:
        return RunDescription(given_files=len(plan.sources))
    return RunDescription(per_count=plan.per_count, settings=plan.generator_settings,
                          class_name=plan.class_name, seed=plan.seed, varied=plan.varied)


def _prepare_out(plan: Plan) -> None:
    """Makes the output folders and removes the files an earlier run left there, so that the
    folder holds this run's files only."""
    instances = plan.out / "instances"
    reports = plan.out / "reports"
    instances.mkdir(parents=True, exist_ok=True)
    reports.mkdir(parents=True, exist_ok=True)
    stale = [*reports.glob("*.method-*.*"), plan.out / RESULTS_CSV,
             plan.out / INSTANCES_CSV, *(plan.out / name for name in CHARTS)]
    if any(source.item_count is not None for source in plan.sources):
        stale += instances.glob("items-*.txt")
    for path in stale:
        path.unlink(missing_ok=True)


@contextmanager
def _signals_stop():
    """Turns Ctrl-C (SIGINT) and SIGTERM into Stop while the run executes, and ignores both
    while the results are being written."""
    def stop(_signal, _frame):
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        raise Stop()

    previous = {number: signal.signal(number, stop) for number in (signal.SIGINT,
                                                                   signal.SIGTERM)}
    try:
        yield
    finally:
        for number, handler in previous.items():
            signal.signal(number, handler)
