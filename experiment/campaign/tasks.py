"""The tasks of a run: one per instance file and method, or of a resumed run what each had not
finished, handed to the executor; each result is read into its outcome as it comes, and the
records of an instance file go to the journal as soon as every method has finished it."""

import sys
from pathlib import Path
from typing import Optional

from ..core.run_folder import RESUME, RunFolder
from ..reading.instances import InstanceTable
from ..reading.reports import count_reported
from ..running.execution import Task, TaskResult
from ..running.executor import Executor
from ..running.progress import Estimate, Progress, Running
from ..running.resume import Kept, keep_files, kept_part, merged, rest_task
from ..summing.aggregate import batch_records
from ..summing.outcomes import MethodOutcome, outcome_of
from ..writing.output import InstanceJournal
from .plan import Plan
from .results import batch_of

Hosts = dict[tuple[str, str], list[str]]  # by instance file and method: where each ran


class TaskRun:
    def __init__(self, plan: Plan, folder: RunFolder, executor: Executor, progress: Progress,
                 stop):
        self.plan, self.folder, self.executor = plan, folder, executor
        self._sources = {source.path: source for source in plan.sources}
        self.progress, self.stop = progress, stop
        self.outcomes: dict[tuple[Path, str], MethodOutcome] = {}
        self._continued: dict[Task, tuple[Task, Kept]] = {}  # a rest -> its task, what was kept
        self._files: dict[Path, InstanceTable] = {}
        self._journal: Optional[InstanceJournal] = None

    def execute(self, files: dict[Path, InstanceTable], journal: InstanceJournal,
                hosts: Hosts) -> None:
        """Runs every task, or what a resumed run's tasks had not finished; `hosts` are where
        the earlier sessions ran the instances of each file and method."""
        self._files, self._journal = files, journal
        plan = self.plan
        tasks = [Task(source.path, method.key, len(files[source.path]),
                      source.report_paths(method.key))
                 for source in plan.sources for method in plan.methods]
        for task in tasks:
            self._submit(task, hosts.get((str(task.instance_file), task.method), ()))
        counts = {path: int(InstanceTable.of(instances).item_counts.max())
                  for path, instances in files.items()}
        estimate = Estimate(sum(task.instance_count for task in tasks), plan.jobs)
        for task in tasks:
            if (task.instance_file, task.method) in self.outcomes:  # kept whole by a resume
                estimate.finished(task.method, counts[task.instance_file], task.instance_count,
                                  0.0)
        self._take_results(estimate, counts)
        if self.stop:
            self._cancel()

    def _submit(self, task: Task, hosts) -> None:
        kept = kept_part(task, self._files[task.instance_file],
                         self.plan.programs.timing is not None, hosts)
        if kept.count == task.instance_count:
            self._keep(merged(task, kept, None), task)
        elif kept.count:
            rest = rest_task(task, kept, self.folder.file(RESUME))
            self._continued[rest] = (task, kept)
            self.executor.submit(rest)
        else:
            self.executor.submit(task)

    def _original(self, task: Task) -> Task:
        return self._continued.get(task, (task,))[0]

    def _take_results(self, estimate: Estimate, counts: dict[Path, int]) -> None:
        def show_progress() -> None:
            self.progress.show(self.executor.status(
                lambda running, waiting: self._estimate_line(estimate, counts, running,
                                                             waiting)))

        for result in self.executor.completed(show_progress, stop=self.stop):
            self._keep(result, result.task)
            original = self._original(result.task)
            estimate.finished(original.method, counts[original.instance_file],
                              result.task.instance_count, result.seconds)

    def _estimate_line(self, estimate: Estimate, counts: dict[Path, int],
                       running: list[tuple[Task, str]], waiting: list[Task]) -> str:
        now_running = [Running(task.method, counts[self._original(task).instance_file],
                               count_reported(task.reports.statistics), task.instance_count,
                               phase)
                       for task, phase in running]
        not_started = [(task.method, counts[self._original(task).instance_file],
                        task.instance_count) for task in waiting]
        return estimate.line(now_running, not_started)

    def _cancel(self) -> None:
        self.progress.clear()
        print("experiment: stopping", file=sys.stderr)
        for result in self.executor.cancel():
            self._keep(result, result.task, interrupted=True)
        # A resumed task that did not start again still has what it finished before.
        for rest, (task, _) in self._continued.items():
            if (task.instance_file, task.method) not in self.outcomes:
                self._keep(None, rest, interrupted=True)

    def _keep(self, result: Optional[TaskResult], task: Task, interrupted: bool = False) -> None:
        """Keeps a task's outcome, reports and timings; a resumed task's with what it had
        kept."""
        plan = self.plan
        rest = self._continued.get(task)
        if rest is not None:
            task, kept = rest
            result = merged(task, kept, result)
        keep_files(result, reports=rest is not None)
        self.outcomes[task.instance_file, task.method] = outcome_of(
            result, self._files[task.instance_file], plan.timeout, interrupted,
            plan.programs.instance_timeout)
        source = self._sources[task.instance_file]
        if all((source.path, method.key) in self.outcomes for method in plan.methods):
            self._journal.finished(source.path, batch_records(
                batch_of(source, self._files, self.outcomes, plan.methods), plan.methods,
                source.setting))
