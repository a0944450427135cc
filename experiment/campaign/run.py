"""One run of the tool: makes the run's folder, generates the instance files, has every method's
task executed, and writes the table, the CSV files, the charts and the manifest of whatever
finished."""

import signal
import sys
from pathlib import Path
from typing import Optional, Sequence

from ..core.files import OutputError
from ..core.machine import Machine, load_now, this_machine
from ..core.run_folder import INSTANCES_CSV, PARTIAL_INSTANCES_CSV, RunFolder
from ..reading.instances import Instance, InstanceFileError, InstanceTable, read_instance_file
from ..running.cluster import ClusterError, ClusterExecutor
from ..running.executor import Executor
from ..running.generator import GeneratorError, generate
from ..running.local import LocalExecutor
from ..running.progress import Progress
from ..running.resume import earlier_hosts
from ..summing.aggregate import batch_records
from ..writing.manifest import now, start_manifest
from ..writing.output import InstanceJournal
from .plan import Plan, Source, settings_of
from .results import Results, report
from .tasks import TaskRun

INTERRUPTED = 130
CANNOT_START = 2
# The items of the instance files are kept in memory up to this many bytes; the items of the
# files beyond are read again when the reports on them are checked, so that a campaign of
# millions of instances needs no more memory than one of thousands.
ITEMS_HELD = 64 * 2**20

# The run's signals: each asks the run to stop and keep what finished.
STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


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
        folder = RunFolder(resumed) if resumed else RunFolder.new(plan.out)
        lock = folder.lock()
    except OutputError as error:
        executor.close()
        print(f"experiment: error: {error}", file=sys.stderr)
        return 1
    try:
        return _Session(plan.in_folder(folder.path), folder, executor, progress, stop).run()
    except OutputError as error:
        progress.clear()
        print(f"experiment: error: {error}", file=sys.stderr)
        return 1
    finally:
        executor.close()
        lock.release()


def _executor(plan: Plan) -> Executor:
    if plan.cluster is None:
        return LocalExecutor(plan.programs, plan.timeout, plan.jobs)
    return ClusterExecutor.connect(plan.cluster, plan.programs, plan.timeout,
                                   plan.catalogue)


class _Session:
    """The run in its folder, step by step."""

    def __init__(self, plan: Plan, folder: RunFolder, executor: Executor, progress: Progress,
                 stop: StopRequest):
        self.plan, self.folder, self.executor = plan, folder, executor
        self.progress, self.stop = progress, stop
        self.files: dict[Path, InstanceTable] = {}
        self.journal: Optional[InstanceJournal] = None

    def run(self) -> int:
        plan = self.plan
        self.folder.make_folders()
        manifest = self._start_manifest()
        # The times of a cluster run come from its workers; only a local run's machine is this.
        machine = this_machine(plan.programs.timing) if plan.cluster is None else None
        if plan.seed is not None:
            print(f"Seed {plan.seed} (give --seed {plan.seed} to repeat this run)", flush=True)
        tasks = TaskRun(plan, self.folder, self.executor, self.progress, self.stop)
        try:
            self._read_instances()
            self._run_tasks(tasks)
        except (GeneratorError, InstanceFileError) as error:
            self.progress.clear()
            print(f"experiment: error: {error}", file=sys.stderr)
            if self.journal is not None:
                self.journal.discard()
            self._finish_manifest(manifest, 1)
            return 1
        return self._finish(manifest, Results(plan, self.files, tasks.outcomes), machine)

    def _start_manifest(self) -> dict:
        """The manifest as the run starts; a resumed run's lists each continuation."""
        plan, folder = self.plan, self.folder
        session = start_manifest(folder.name, settings_of(plan), plan.recorded_arguments(),
                                 [plan.programs.solver, plan.programs.timing])
        if folder.has_manifest():
            manifest = folder.read_manifest()
            manifest.setdefault("resumes", []).append(
                {key: session[key] for key in ("command", "started", "toolkit", "machine")})
            print(f"Resuming run {folder.path}", flush=True)
        else:
            manifest = session
            print(f"Run {folder.path}", flush=True)
        machines = self.executor.machines()
        if machines is not None:
            manifest["hosts"] = machines
        folder.write_manifest(manifest)
        return manifest

    def _read_instances(self) -> None:
        """Generates and reads the instance files until the run is stopped."""
        held = 0  # bytes of items kept in memory
        for position, source in enumerate(self.plan.sources, start=1):
            if self.stop:
                break
            instances = InstanceTable.of(self._instances_of(source, position))
            held += instances.item_bytes()
            if held > ITEMS_HELD:
                instances = instances.set_aside(source.path)
            self.files[source.path] = instances

    def _instances_of(self, source: Source, position: int) -> Sequence[Instance]:
        """The source's instances; a generated file is generated unless a resumed run has it."""
        plan = self.plan
        if source.item_count is not None and not source.path.exists():
            self.progress.show(f"{source.label} ({position} of {len(plan.sources)}): generating "
                               f"{plan.per_count} instances")
            generate(plan.generator, source.path, source.item_count, plan.per_count,
                     source.settings or plan.generator_settings, source.seed)
        return source.instances or read_instance_file(source.path)

    def _run_tasks(self, tasks: TaskRun) -> None:
        # Where the earlier sessions of a resumed run ran its instances, before the journal of
        # this one starts.
        partial = self.folder.file(PARTIAL_INSTANCES_CSV)
        hosts = earlier_hosts(self.folder.file(INSTANCES_CSV), partial)
        self.journal = InstanceJournal(self.folder.file(INSTANCES_CSV), partial, list(self.files))
        if not self.stop:
            tasks.execute(self.files, self.journal, hosts)

    def _finish(self, manifest: dict, results: Results, machine: Optional[Machine]) -> int:
        interrupted = bool(self.stop)
        self.progress.clear()
        machine = machine and machine.finished()
        plan = self.plan
        journal = self.journal

        def finish_records() -> None:
            journal.finish(lambda path: batch_records(results.batches[path], plan.methods,
                                                      results.setting_of(path)))

        failed = report(plan, self.folder, results, machine, finish_records)
        status = INTERRUPTED if interrupted else 1 if failed else 0
        self._finish_manifest(manifest, status)
        if interrupted:
            print("experiment: interrupted; the results of the finished instances are written",
                  file=sys.stderr)
        return status

    def _finish_manifest(self, manifest: dict, status: int) -> None:
        self.folder.write_manifest({**manifest, "ended": now(), "exit_status": status,
                                    "load_average_end": load_now()})
