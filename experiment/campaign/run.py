"""One run of the tool: makes the run's folder, generates the instance files, has every method's
task executed, and writes the table, the CSV files, the charts and the manifest of whatever
finished."""

import hashlib
import json
import signal
import sys
from dataclasses import asdict, dataclass, replace
from pathlib import Path
from typing import Callable, Optional, Sequence

from ..summing.aggregate import CPU, WALL, Batch, Summary, aggregate, batch_records
from ..writing.charts import (ChartError, ChartOptions, RunDescription, describe_instances,
                              draw_charts)
from ..running.cluster import ClusterError, ClusterExecutor, ClusterSettings
from ..running.execution import LocalExecutor, Programs, Task, TaskResult
from ..core.files import OutputError, RunLock, new_run_folder, write_atomically
from ..reading.instances import Instance, InstanceFileError, InstanceTable, read_instance_file
from ..core.machine import Machine, load_now, this_machine
from ..core.methods import Method
from ..comparing.compare import RunFolderError, recorded_settings
from ..writing.exports import write_exports
from ..summing.growth import growth_by_method
from ..writing.manifest import MANIFEST, now, read_manifest, start_manifest, write_manifest
from ..summing.outcomes import MethodOutcome, outcome_of
from ..writing.output import InstanceJournal, format_table, write_csv
from ..running.generator import GeneratorError, GeneratorSettings, generate
from ..running.progress import Estimate, Progress, Running
from ..running.resume import Kept, earlier_hosts, keep_files, kept_part, merged, rest_task
from ..reading.reports import ReportPaths, count_reported
from ..summing.spread import noisy_rows
from ..summing.sweep import sweep_summary

RESULTS_CSV = "results.csv"
INSTANCES_CSV = "instances.csv"
PARTIAL_INSTANCES_CSV = "instances.partial.csv"  # instances.csv while the run goes
MACHINE_JSON = "machine.json"
INTERRUPTED = 130
# The items of the instance files are kept in memory up to this many bytes; the items of the
# files beyond are read again when the reports on them are checked, so that a campaign of
# millions of instances needs no more memory than one of thousands.
ITEMS_HELD = 64 * 2**20
CANNOT_START = 2


# The run's signals: each asks the run to stop and keep what finished.
STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


@dataclass(frozen=True)
class Source:
    """One instance file of the run; a generated one has its item count and seed. Relative paths
    are inside the run's folder."""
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
    out: Path  # the folder of the runs; each run writes into a folder of its own inside it
    timeout: Optional[float]
    jobs: int
    charts: bool
    cluster: Optional[ClusterSettings] = None  # None: the tasks run on this machine
    time_host: Optional[str] = None  # take the time figures from this machine's runs only
    varied: Optional[str] = None  # the setting a sweep varies at one item count; None: the counts
    arguments: tuple[str, ...] = ()  # the command line's, as the manifest records them
    cpu_time: bool = False  # the time figures are of the processor time, not the wall time
    chart_options: ChartOptions = ChartOptions()
    label: Optional[str] = None  # the run's name in comparisons


class StopRequest:
    """Ctrl-C, SIGTERM or SIGHUP (a closed terminal) asks the run to stop. The handler only sets
    the request; the run looks at it between results, so that no result is lost half taken.
    Once set, further signals change nothing: the results are written whatever comes."""

    def __init__(self):
        # A plain flag: a handler that took a lock could be re-entered by the next signal while
        # holding it.
        self._requested = False

    def __bool__(self) -> bool:
        return self._requested

    def install(self) -> None:
        """Handles the stop signals from now until the process ends; the tool's entry leaves
        with os._exit, as the interpreter's shutdown would restore their default action, which
        kills the tool with its results written but its exit status lost."""
        for number in STOP_SIGNALS:
            signal.signal(number, self._request)

    def _request(self, _signal, _frame) -> None:
        self._requested = True


def run(plan: Plan, progress: Progress, stop: Optional[StopRequest] = None,
        resumed: Optional[Path] = None) -> int:
    """Runs the plan in a new run folder inside `plan.out`, or continues the run in the folder
    `resumed`."""
    if stop is None:
        stop = StopRequest()
        stop.install()
    try:
        executor = _executor(plan)
    except ClusterError as error:
        print(f"experiment: error: {error}", file=sys.stderr)
        return CANNOT_START
    try:
        folder = resumed or new_run_folder(plan.out)
        lock = RunLock(folder)
    except OutputError as error:
        executor.close()
        print(f"experiment: error: {error}", file=sys.stderr)
        return 1
    try:
        return _run(_in_folder(plan, folder), folder, executor, progress, stop)
    except OutputError as error:
        progress.clear()
        print(f"experiment: error: {error}", file=sys.stderr)
        return 1
    finally:
        executor.close()
        lock.release()


def _in_folder(plan: Plan, folder: Path) -> Plan:
    """The plan with its generated instance files and all reports in `folder`."""
    return replace(plan, sources=[replace(source, report_stem=folder / source.report_stem,
                                          path=source.path if source.item_count is None
                                          else folder / source.path)
                                  for source in plan.sources])


def _executor(plan: Plan):
    if plan.cluster is None:
        return LocalExecutor(plan.programs, plan.timeout, plan.jobs)
    return ClusterExecutor.connect(plan.cluster, plan.programs, plan.timeout)


def _run(plan: Plan, folder: Path, executor, progress: Progress, stop: StopRequest) -> int:
    for name in ("instances", "reports"):
        (folder / name).mkdir(exist_ok=True)
    session = start_manifest(folder.name, settings_of(plan), _recorded_arguments(plan),
                             [plan.programs.solver, plan.programs.timing])
    if (folder / MANIFEST).exists():  # a resumed run: its manifest lists each continuation
        manifest = read_manifest(folder)
        manifest.setdefault("resumes", []).append(
            {key: session[key] for key in ("command", "started", "toolkit", "machine")})
        print(f"Resuming run {folder}", flush=True)
    else:
        manifest = session
        print(f"Run {folder}", flush=True)
    if isinstance(executor, ClusterExecutor):
        manifest["hosts"] = executor.machines()
    write_manifest(folder, manifest)
    # The times of a cluster run come from its workers; only a local run's machine is this one.
    timing_machine = this_machine(plan.programs.timing) if plan.cluster is None else None
    if plan.seed is not None:
        print(f"Seed {plan.seed} (give --seed {plan.seed} to repeat this run)", flush=True)
    files: dict[Path, InstanceTable] = {}
    outcomes: dict[tuple[Path, str], MethodOutcome] = {}
    journal: Optional[InstanceJournal] = None
    try:
        held = 0  # bytes of items kept in memory
        for position, source in enumerate(plan.sources, start=1):
            if stop:
                break
            instances = InstanceTable.of(_instances_of(plan, source, position, progress))
            held += instances.item_bytes()
            if held > ITEMS_HELD:
                instances = instances.set_aside(source.path)
            files[source.path] = instances
        # Where the earlier sessions of a resumed run ran its instances, before the journal
        # of this one starts.
        hosts = earlier_hosts(folder / INSTANCES_CSV, folder / PARTIAL_INSTANCES_CSV)
        journal = InstanceJournal(folder / INSTANCES_CSV, folder / PARTIAL_INSTANCES_CSV,
                                  list(files))
        if not stop:
            _execute(plan, folder, executor, files, outcomes, progress, stop, journal, hosts)
    except (GeneratorError, InstanceFileError) as error:
        progress.clear()
        print(f"experiment: error: {error}", file=sys.stderr)
        if journal is not None:
            journal.discard()
        _finish_manifest(folder, manifest, 1)
        return 1
    interrupted = bool(stop)
    progress.clear()
    batches = {source.path: _batch(source, files, outcomes, plan.methods)
               for source in plan.sources if source.path in files}
    summary = _summary(plan, list(batches.values()))
    machine_figures = timing_machine and timing_machine.finished()
    setting = {source.path: source.setting for source in plan.sources}
    failed = _report(plan, folder, summary, _description(plan, files, summary, machine_figures),
                     machine_figures,
                     lambda: journal.finish(
                         lambda path: batch_records(batches[path], plan.methods, setting[path])))
    status = INTERRUPTED if interrupted else 1 if failed else 0
    _finish_manifest(folder, manifest, status)
    if interrupted:
        print("experiment: interrupted; the results of the finished instances are written",
              file=sys.stderr)
    return status


def _recorded_arguments(plan: Plan) -> list[str]:
    """The command line's arguments with the seed drawn, so that they make this run again."""
    if plan.seed is None:
        return list(plan.arguments)
    return [*plan.arguments, "--seed", str(plan.seed)]


def _finish_manifest(folder: Path, manifest: dict, status: int) -> None:
    write_manifest(folder, {**manifest, "ended": now(), "exit_status": status,
                            "load_average_end": load_now()})


def settings_of(plan: Plan) -> dict:
    """Every setting of the run, as the manifest records it."""
    return {
        "out": str(plan.out),
        "items": [source.item_count for source in plan.sources if source.item_count is not None],
        "instance_files": [str(source.path) for source in plan.sources
                           if source.item_count is None],
        "per_count": plan.per_count if plan.seed is not None else None,
        "methods": [method.key for method in plan.methods],
        "class": plan.class_name, "seed": plan.seed,
        "file_seeds": [source.seed for source in plan.sources if source.seed is not None],
        "generator_settings": asdict(plan.generator_settings) if plan.seed is not None else None,
        "generator": str(plan.generator), "solver": str(plan.programs.solver),
        "timing": None if plan.programs.timing is None else str(plan.programs.timing),
        "repetitions": plan.programs.repetitions, "timeout": plan.timeout,
        "instance_timeout": plan.programs.instance_timeout, "jobs": plan.jobs,
        "charts": plan.charts,
        "cluster": None if plan.cluster is None else _paths_as_text(asdict(plan.cluster)),
        "time_host": plan.time_host, "varied": plan.varied,
        "values": [source.setting for source in plan.sources if source.setting is not None],
        "label": plan.label,
        # Given files are told apart by what they hold, generated ones by their settings.
        "instances_sha256": None if plan.seed is not None else _digest(plan.sources),
    }


def _summary(plan: Plan, batches: list[Batch]) -> Summary:
    figure = CPU if plan.cpu_time else WALL
    if plan.varied is None:
        return aggregate(batches, plan.methods, plan.time_host, figure)
    by_path = {batch.instance_file: batch for batch in batches}
    groups = [(source.setting, [by_path[source.path]]) for source in plan.sources
              if source.path in by_path]
    return sweep_summary(groups, plan.methods, plan.time_host, figure)


def _batch(source: Source, files: dict[Path, InstanceTable],
           outcomes: dict[tuple[Path, str], MethodOutcome], methods: list[Method]) -> Batch:
    """The source's instances with the outcome of each method that has one."""
    return Batch(source.path, files[source.path],
                 {method.key: outcomes[source.path, method.key]
                  for method in methods if (source.path, method.key) in outcomes},
                 source.seed)


def _execute(plan: Plan, folder: Path, executor, files: dict[Path, InstanceTable],
             outcomes: dict[tuple[Path, str], MethodOutcome], progress: Progress,
             stop: StopRequest, journal: InstanceJournal,
             hosts: dict[tuple[str, str], list[str]]) -> None:
    """Runs every task, or of a resumed run what its tasks had not finished, and keeps each
    task's outcome, reports and timings; the records of each instance file go to the journal
    as soon as every method has finished it. `hosts` are where earlier sessions ran the
    instances of each file and method."""
    sources = {source.path: source for source in plan.sources}
    tasks = [Task(source.path, method.key, len(files[source.path]),
                  source.report_paths(method.key))
             for source in plan.sources for method in plan.methods]
    timed = plan.programs.timing is not None
    continued: dict[Task, tuple[Task, Kept]] = {}  # a resumed task's rest -> the task, its kept

    def keep(result: Optional[TaskResult], task: Task, interrupted: bool = False) -> None:
        rest = continued.get(task)
        if rest is not None:
            task, kept = rest
            result = merged(task, kept, result)
        keep_files(result, reports=rest is not None)
        outcomes[task.instance_file, task.method] = outcome_of(
            result, files[task.instance_file], plan.timeout, interrupted,
            plan.programs.instance_timeout)
        source = sources[task.instance_file]
        if all((source.path, method.key) in outcomes for method in plan.methods):
            journal.finished(source.path, batch_records(
                _batch(source, files, outcomes, plan.methods), plan.methods, source.setting))

    for task in tasks:
        kept = kept_part(task, files[task.instance_file], timed,
                         hosts.get((str(task.instance_file), task.method), ()))
        if kept.count == task.instance_count:
            keep(merged(task, kept, None), task)
        elif kept.count:
            rest = rest_task(task, kept, folder)
            continued[rest] = (task, kept)
            executor.submit(rest)
        else:
            executor.submit(task)
    counts = {path: int(InstanceTable.of(instances).item_counts.max())
              for path, instances in files.items()}
    estimate = Estimate(sum(task.instance_count for task in tasks), plan.jobs)
    for task in tasks:
        if (task.instance_file, task.method) in outcomes:  # kept whole by a resumed run
            estimate.finished(task.method, counts[task.instance_file], task.instance_count, 0.0)
    for result in executor.completed(lambda: _show_progress(progress, executor, estimate, counts,
                                                            continued),
                                     stop=stop):
        keep(result, result.task)
        original = continued.get(result.task, (result.task,))[0]
        estimate.finished(original.method, counts[original.instance_file],
                          result.task.instance_count, result.seconds)
    if stop:
        progress.clear()
        print("experiment: stopping", file=sys.stderr)
        for result in executor.cancel():
            keep(result, result.task, interrupted=True)
        # A resumed task that did not start again still has what it finished before.
        for rest, (task, _) in continued.items():
            if (task.instance_file, task.method) not in outcomes:
                keep(None, rest, interrupted=True)


def _show_progress(progress: Progress, executor, estimate: Estimate, counts: dict[Path, int],
                   continued: dict) -> None:
    if isinstance(executor, ClusterExecutor):
        progress.show(executor.status())
        return
    running = []
    for task, phase in executor.running():
        original = continued.get(task, (task,))[0]
        running.append(Running(task.method, counts[original.instance_file],
                               count_reported(task.reports.statistics), task.instance_count,
                               phase))
    waiting = [(task.method, counts[continued.get(task, (task,))[0].instance_file],
                task.instance_count) for task in executor.waiting()]
    progress.show(estimate.line(running, waiting))


def _instances_of(plan: Plan, source: Source, position: int,
                  progress: Progress) -> Sequence[Instance]:
    """The source's instances; a generated file is generated unless a resumed run has it."""
    if source.item_count is not None and not source.path.exists():
        progress.show(f"{source.label} ({position} of {len(plan.sources)}): generating "
                      f"{plan.per_count} instances")
        generate(plan.generator, source.path, source.item_count, plan.per_count,
                 source.settings or plan.generator_settings, source.seed)
    return source.instances or read_instance_file(source.path)


def _report(plan: Plan, folder: Path, summary: Summary, description: RunDescription,
            machine: Optional[Machine], finish_records: Callable[[], None]) -> bool:
    """Prints the table, writes the CSV files (`finish_records` completes instances.csv),
    exports and charts, and tells whether anything failed."""
    # A sweep of a setting has one item count: nothing to fit.
    growth = {} if plan.varied else growth_by_method(summary.rows)
    sys.stdout.write(format_table(summary, growth))
    results = folder / RESULTS_CSV
    write_atomically(results, lambda file: write_csv(file, summary, plan.class_name, plan.seed,
                                                     plan.varied, folder.name, growth))
    finish_records()
    exports = write_exports(folder, summary, growth, settings_of(plan), read_manifest(folder))
    written = [results, folder / INSTANCES_CSV, *exports, folder / MANIFEST]
    if machine is not None:
        text = json.dumps(machine.timing_record(), indent=2) + "\n"
        write_atomically(folder / MACHINE_JSON, lambda file: file.write(text))
        written.append(folder / MACHINE_JSON)
    print(f"\nResults: {', '.join(str(path) for path in written)}")
    failed = bool(summary.problems)
    if plan.charts:
        try:
            charts = draw_charts(summary, folder, description, plan.chart_options, growth)
            if charts:
                print("Charts: " + ", ".join(str(path) for path in charts))
        except ChartError as error:
            print(f"experiment: cannot draw the charts: {error}", file=sys.stderr)
            failed = True
    sys.stdout.flush()
    _note_time_hosts(plan, summary)
    _warn_of_noise(summary, machine)
    for problem in summary.problems:
        print(f"experiment: {problem}", file=sys.stderr)
    return failed


def _warn_of_noise(summary: Summary, machine: Optional[Machine]) -> None:
    """Warns when the machine was busier than its cores, and of every item count and method whose
    instances' times varied by more than 10 % from batch to batch."""
    busy = machine and machine.busy_warning(summary.time_figure == CPU)
    if busy:
        print(f"experiment: {busy}", file=sys.stderr)
    for row in noisy_rows(summary.rows):
        print(f"experiment: warning: {row.item_count} items, method {row.method.label}: the "
              f"wall times of an instance's batches vary by {row.variation:.0%} (median "
              f"coefficient of variation over the instances), so its times are unreliable",
              file=sys.stderr)


def _note_time_hosts(plan: Plan, summary: Summary) -> None:
    """Says when the times come from machines that are not comparable, or when the machine
    asked for timed nothing."""
    hosts = sorted(summary.timed_hosts)
    if plan.time_host is None and len(hosts) > 1:
        print(f"experiment: the times come from {len(hosts)} machines ({', '.join(hosts)}), "
              f"whose times are not comparable; --time-host HOST takes them from one",
              file=sys.stderr)
    elif plan.time_host is not None and plan.time_host not in hosts:
        print(f"experiment: no instance was timed on {plan.time_host}, so there are no time "
              f"figures (timed on: {', '.join(hosts) or 'none'})", file=sys.stderr)


def _description(plan: Plan, files: dict[Path, InstanceTable], summary: Summary,
                 machine: Optional[Machine]) -> RunDescription:
    timing = (f"{'processor' if summary.time_figure == CPU else 'wall'} time of one solve; "
              + (machine.describe() if machine else "times from the cluster's workers"))
    if plan.seed is None:
        return describe_instances(list(files.values()), given_files=len(plan.sources),
                                  timing=timing, **origin_of_given_files(plan.sources))
    return describe_instances(list(files.values()), settings=plan.generator_settings,
                              class_name=plan.class_name, seed=plan.seed, varied=plan.varied,
                              timing=timing)


def origin_of_given_files(sources: list[Source]) -> dict:
    """How given files were made, when they are the generated files of one earlier run (its
    instances/ folder beside the settings it recorded): its class, seed and generator settings."""
    folders = {source.path.resolve().parent for source in sources}
    if len(folders) != 1:
        return {}
    folder = folders.pop()
    try:
        settings = recorded_settings(folder.parent) if folder.name == "instances" else {}
    except RunFolderError:
        return {}
    generator = settings.get("generator_settings")
    if settings.get("seed") is None or not isinstance(generator, dict):
        return {}
    try:
        made = GeneratorSettings(**generator)
    except TypeError:
        return {}
    return {"settings": made, "class_name": settings.get("class"), "seed": settings["seed"]}


def _paths_as_text(settings: dict) -> dict:
    """The settings with their paths (the TLS files') as text, as JSON holds them."""
    return {key: _paths_as_text(value) if isinstance(value, dict)
            else str(value) if isinstance(value, Path) else value
            for key, value in settings.items()}


def _digest(sources: list[Source]) -> str:
    digest = hashlib.sha256()
    for source in sources:
        digest.update(source.path.read_bytes())
    return digest.hexdigest()
