"""The end of a run: the summary of what finished, printed as the table and written as the CSV
files, the exports, machine.json and the charts, with the warnings the figures call for."""

import sys
from pathlib import Path
from typing import Callable, Optional

from ..core.classes import GeneratorSettings
from ..core.machine import Machine
from ..core.methods import Method
from ..core.files import write_atomically
from ..core.run_folder import (INSTANCES, INSTANCES_CSV, MACHINE, MANIFEST, RESULTS_CSV, RunFolder,
                               RunFolderError)
from ..reading.instances import InstanceTable
from ..summing.aggregate import CPU, WALL, Batch, Summary, aggregate
from ..summing.growth import growth_by_method
from ..summing.outcomes import MethodOutcome
from ..summing.spread import noisy_rows
from ..summing.sweep import sweep_summary
from ..writing.charts import ChartError, RunDescription, describe_instances, draw_charts
from ..writing.exports import write_exports
from ..writing.output import format_table, write_csv
from .plan import Plan, Source, settings_of

Outcomes = dict[tuple[Path, str], MethodOutcome]  # by instance file and method key


def batch_of(source: Source, files: dict[Path, InstanceTable], outcomes: Outcomes,
             methods: list[Method]) -> Batch:
    """The source's instances with the outcome of each method that has one."""
    return Batch(source.path, files[source.path],
                 {method.key: outcomes[source.path, method.key]
                  for method in methods if (source.path, method.key) in outcomes},
                 source.seed)


class Results:
    """What the run finished: a batch per instance file read, and their summary."""

    def __init__(self, plan: Plan, files: dict[Path, InstanceTable], outcomes: Outcomes):
        self.plan, self.files = plan, files
        self.batches = {source.path: batch_of(source, files, outcomes, plan.methods)
                        for source in plan.sources if source.path in files}
        self._settings = {source.path: source.setting for source in plan.sources}
        self.summary = self._summary()

    def setting_of(self, path: Path) -> Optional[str]:
        return self._settings[path]

    def _summary(self) -> Summary:
        plan = self.plan
        figure = CPU if plan.cpu_time else WALL
        if plan.varied is None:
            return aggregate(list(self.batches.values()), plan.methods, plan.time_host, figure)
        groups = [(source.setting, [self.batches[source.path]]) for source in plan.sources
                  if source.path in self.batches]
        return sweep_summary(groups, plan.methods, plan.time_host, figure)


def report(plan: Plan, folder: RunFolder, results: Results, machine: Optional[Machine],
           finish_records: Callable[[], None]) -> bool:
    """Prints the table, writes the CSV files (`finish_records` completes instances.csv),
    exports and charts, and tells whether anything failed."""
    summary = results.summary
    # A sweep of a setting has one item count: nothing to fit.
    growth = {} if plan.varied else growth_by_method(summary.rows)
    sys.stdout.write(format_table(summary, growth, plan.catalogue.exact_numbers))
    results_csv = folder.file(RESULTS_CSV)
    write_atomically(results_csv, lambda file: write_csv(file, summary, plan.class_name,
                                                         plan.seed, plan.varied, folder.name,
                                                         growth))
    finish_records()
    exports = write_exports(folder, summary, growth, settings_of(plan), folder.read_manifest())
    written = [results_csv, folder.file(INSTANCES_CSV), *exports, folder.file(MANIFEST)]
    if machine is not None:
        folder.write_machine(machine)
        written.append(folder.file(MACHINE))
    print(f"\nResults: {', '.join(str(path) for path in written)}")
    failed = bool(summary.problems)
    if plan.charts:
        failed = not _draw(plan, folder.path, results, machine, growth) or failed
    sys.stdout.flush()
    _note_time_hosts(plan, summary)
    _warn_of_noise(summary, machine)
    for problem in summary.problems:
        print(f"experiment: {problem}", file=sys.stderr)
    return failed


def _draw(plan: Plan, folder: Path, results: Results, machine: Optional[Machine],
          growth: dict) -> bool:
    """Draws the charts; false when they cannot be drawn here."""
    try:
        charts = draw_charts(results.summary, folder, _description(plan, results, machine),
                             plan.chart_options, growth)
    except ChartError as error:
        print(f"experiment: cannot draw the charts: {error}", file=sys.stderr)
        return False
    if charts:
        print("Charts: " + ", ".join(str(path) for path in charts))
    return True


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


def _description(plan: Plan, results: Results, machine: Optional[Machine]) -> RunDescription:
    summary, files = results.summary, list(results.files.values())
    timing = (f"{'processor' if summary.time_figure == CPU else 'wall'} time of one solve; "
              + (machine.describe() if machine else "times from the cluster's workers"))
    if plan.seed is None:
        return describe_instances(files, given_files=len(plan.sources), timing=timing,
                                  **origin_of_given_files(plan.sources))
    return describe_instances(files, settings=plan.generator_settings,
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
        settings = RunFolder(folder.parent).recorded_settings() \
            if folder.name == INSTANCES else {}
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
