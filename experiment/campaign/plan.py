"""The plan of a run: its instance files, methods, programs and settings, as the command line
made it, and the settings the manifest records of it."""

import hashlib
from dataclasses import asdict, dataclass, replace
from pathlib import Path
from typing import Optional

from ..core.classes import GeneratorSettings
from ..core.methods import Method, MethodCatalogue
from ..reading.instances import Instance
from ..reading.reports import ReportPaths
from ..running.cluster import ClusterSettings
from ..running.execution import Programs
from ..writing.charts import ChartOptions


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
    catalogue: MethodCatalogue = MethodCatalogue(())  # the solver's methods, all of them

    def in_folder(self, folder: Path) -> "Plan":
        """The plan with its generated instance files and all reports in `folder`."""
        return replace(self, sources=[replace(source, report_stem=folder / source.report_stem,
                                              path=source.path if source.item_count is None
                                              else folder / source.path)
                                      for source in self.sources])

    def recorded_arguments(self) -> list[str]:
        """The command line's arguments with the seed drawn, so that they make this run
        again."""
        if self.seed is None:
            return list(self.arguments)
        return [*self.arguments, "--seed", str(self.seed)]


def settings_of(plan: Plan) -> dict:
    """Every setting of the run, as the manifest records it."""
    generated = plan.seed is not None
    return {
        "out": str(plan.out),
        "items": [source.item_count for source in plan.sources if source.item_count is not None],
        "instance_files": [str(source.path) for source in plan.sources
                           if source.item_count is None],
        "per_count": plan.per_count if generated else None,
        "methods": [method.key for method in plan.methods],
        "class": plan.class_name, "seed": plan.seed,
        "file_seeds": [source.seed for source in plan.sources if source.seed is not None],
        "generator_settings": asdict(plan.generator_settings) if generated else None,
        **_programs_and_limits(plan),
        "cluster": None if plan.cluster is None else _paths_as_text(asdict(plan.cluster)),
        "time_host": plan.time_host, "varied": plan.varied,
        "values": [source.setting for source in plan.sources if source.setting is not None],
        "label": plan.label,
        # Given files are told apart by what they hold, generated ones by their settings.
        "instances_sha256": None if generated else _digest(plan.sources),
    }


def _programs_and_limits(plan: Plan) -> dict:
    programs = plan.programs
    return {"generator": str(plan.generator), "solver": str(programs.solver),
            "timing": None if programs.timing is None else str(programs.timing),
            "repetitions": programs.repetitions, "timeout": plan.timeout,
            "instance_timeout": programs.instance_timeout, "jobs": plan.jobs,
            "charts": plan.charts}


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
