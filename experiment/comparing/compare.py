"""`experiment compare RUN RUN [RUN...]`: sets finished runs side by side.

For each item count and method that the first run (the baseline) and another run both have, the
other run's steps and times are given as ratios to the baseline's with a 95 % bootstrap interval,
the times are tested for a difference (Mann-Whitney U), and the greedy methods' errors are put
side by side. Runs of the same instances (the same settings and seed) are compared instance by
instance: their intervals come from resampling the instances together, so identical runs give the
ratio 1 exactly. Runs of different instance settings are compared only when asked, and the table
says how they differ."""

import csv
import math
from collections import defaultdict
from dataclasses import dataclass, field
from pathlib import Path
from statistics import fmean
from typing import Callable, Optional

from ..core.methods import Method, method_of_key, sort_key
from ..core.run_folder import INSTANCES_CSV, RESULTS_CSV, RunFolder, RunFolderError
from ..summing.growth import scipy_stats

COMPARISON_MARKDOWN = "comparison.md"
DEFAULT_OUT = Path("out/compare")
SIGNIFICANCE = 0.05
RESAMPLES = 4000
# Settings that change the instances; the others (jobs, timeout, label…) do not.
INSTANCE_SETTINGS = ("items", "per_count", "class", "seed", "generator_settings", "varied",
                     "values", "instances_sha256")
USAGE_ERROR = 2


@dataclass
class Run:
    """What compare reads of one run folder."""
    folder: Path
    label: str
    settings: dict
    # Per item count and method: the instances' figures by instance key (file name and id).
    steps: dict[tuple[int, Method], dict[tuple[str, int], int]] = field(default_factory=dict)
    times: dict[tuple[int, Method], dict[tuple[str, int], float]] = field(default_factory=dict)
    errors: dict[tuple[int, Method], dict[tuple[str, int], float]] = field(default_factory=dict)
    given: str = ""  # the folder as the command line names it


def read_run(folder: Path) -> Run:
    """Reads a run folder (or the latest run of an output folder that keeps several)."""
    given = str(folder)
    run_folder = RunFolder.named(folder)
    path = run_folder.file(INSTANCES_CSV)
    if not path.is_file():
        raise RunFolderError(f"{run_folder.path} holds no run: instances.csv is missing")
    settings = run_folder.recorded_settings()
    run = Run(run_folder.path, _label(settings, run_folder.path), settings, given=given)
    try:
        _read_figures(run, path, recorded_methods(run_folder))
    except (KeyError, ValueError) as error:
        raise RunFolderError(f"{path} is not an instances.csv of the experiment: {error}") from None
    return run


def _read_figures(run: Run, path: Path, names: dict[int, tuple[str, bool]]) -> None:
    """The steps, times and errors of every record of the run's instances.csv."""
    steps, times, errors = (defaultdict(dict) for _ in range(3))
    with open(path, newline="", encoding="utf-8") as file:
        for record in csv.DictReader(file):
            if not record["steps"]:
                continue  # stopped at the limit per instance: no figures
            key = (int(record["items"]), method_of_key(record["method"], names))
            instance = (Path(record["file"]).name, int(record["id"]))
            steps[key][instance] = int(record["steps"])
            if record["time_ns"]:
                times[key][instance] = float(record["time_ns"])
            if not key[1].exact and record["optimum"] and int(record["optimum"]) > 0:
                optimum = int(record["optimum"])
                errors[key][instance] = (optimum - int(record["cost"])) / optimum
    run.steps, run.times, run.errors = dict(steps), dict(times), dict(errors)


def recorded_methods(folder: RunFolder) -> dict[int, tuple[str, bool]]:
    """The name and exactness of each method as the run recorded them in its results.csv (its
    solver's catalogue then); none when it has none."""
    try:
        with open(folder.file(RESULTS_CSV), newline="", encoding="utf-8") as file:
            return {int(row["method"].partition(":")[0]):
                    (row["method_name"], row["exact"] == "yes") for row in csv.DictReader(file)}
    except (OSError, KeyError, ValueError):
        return {}


def _label(settings: dict, folder: Path) -> str:
    """The label given at run time, else the class, seed and machine the settings name, else the
    folder's name."""
    if settings.get("label"):
        return settings["label"]
    parts = [f"{name} {settings[key]}" for key, name in (("class", "class"), ("seed", "seed"),
                                                         ("host", "on"))
             if settings.get(key) is not None]
    return ", ".join(parts) or folder.name


def setting_differences(runs: list[Run]) -> list[str]:
    """The settings that change the instances and in which the runs differ, each as
    `class: uncorrelated / strongly`."""
    differences = []
    for key in INSTANCE_SETTINGS:
        values = [run.settings.get(key) for run in runs]
        if all(isinstance(value, dict) for value in values):
            # Only the entries of a group of settings that differ, as `group.entry`.
            names = sorted({name for value in values for name in value})
            differences += _differing({f"{key}.{name}": [value.get(name) for value in values]
                                       for name in names})
        else:
            differences += _differing({key: values})
    return differences


def _differing(settings: dict[str, list]) -> list[str]:
    return [f"{name}: " + " / ".join(_setting_text(value) for value in values)
            for name, values in settings.items() if any(value != values[0] for value in values)]


def _setting_text(value) -> str:
    if isinstance(value, list):
        return ",".join(map(str, value))
    return "-" if value is None else str(value)


@dataclass(frozen=True)
class Ratio:
    value: float
    low: Optional[float]  # the 95 % interval; None with too few instances
    high: Optional[float]

    def text(self) -> str:
        if self.low is None:
            return f"{self.value:.3f}"
        return f"{self.value:.3f} ({self.low:.3f}–{self.high:.3f})"


def ratio(base: list[float], other: list[float], paired: bool,
          statistic: Callable = None) -> Optional[Ratio]:
    """statistic(other) / statistic(base) (the mean by default) with a 95 % percentile
    bootstrap interval; paired samples are resampled together, instance by instance. None when
    the baseline's statistic is 0."""
    import numpy

    stats = scipy_stats()
    average = statistic or numpy.mean
    if not base or not other or average(numpy.asarray(base, dtype=float)) == 0:
        return None
    value = float(average(numpy.asarray(other, dtype=float))
                  / average(numpy.asarray(base, dtype=float)))
    if min(len(base), len(other)) < 2:
        return Ratio(value, None, None)
    if paired and list(base) == list(other):
        return Ratio(value, value, value)  # every resample gives the same ratio

    def resampled(first, second, axis=-1):
        return average(second, axis=axis) / average(first, axis=axis)

    with numpy.errstate(divide="ignore", invalid="ignore"):
        interval = stats.bootstrap((base, other), resampled, paired=paired, vectorized=True,
                                   n_resamples=RESAMPLES, method="percentile",
                                   random_state=numpy.random.default_rng(0)).confidence_interval
    return Ratio(value, float(interval.low), float(interval.high))


def time_difference(base: list[float], other: list[float]) -> Optional[float]:
    """The two-sided p-value of a Mann-Whitney U test of the two samples of times."""
    if not base or not other:
        return None
    return float(scipy_stats().mannwhitneyu(base, other, alternative="two-sided").pvalue)


@dataclass(frozen=True)
class Comparison:
    """One item count and method of a run against the baseline."""
    item_count: int
    method: Method
    run: int  # the run's position, 1 for the second run
    paired: bool
    steps: Optional[Ratio]
    time: Optional[Ratio]
    time_p: Optional[float]


def compare_runs(runs: list[Run]) -> list[Comparison]:
    """Every run after the first against the first, for the item counts and methods both
    have."""
    base = runs[0]
    same_instances = not setting_differences(runs)
    comparisons = []
    for key in sorted(base.steps, key=lambda key: (key[0], sort_key(key[1]))):
        for position, run in enumerate(runs[1:], start=1):
            if key not in run.steps:
                continue
            paired = same_instances and base.steps[key].keys() == run.steps[key].keys()
            base_steps, other_steps = _samples(base.steps[key], run.steps[key], paired)
            base_times, other_times = _samples(base.times.get(key, {}), run.times.get(key, {}),
                                               paired)
            comparisons.append(Comparison(
                key[0], key[1], position, paired, ratio(base_steps, other_steps, paired),
                ratio(base_times, other_times, paired, _median()),
                time_difference(base_times, other_times)))
    return comparisons


def _median():
    import numpy
    return numpy.median


def _samples(base: dict, other: dict, paired: bool) -> tuple[list, list]:
    if paired:
        shared = sorted(base.keys() & other.keys())
        return [base[key] for key in shared], [other[key] for key in shared]
    return list(base.values()), list(other.values())


def error_cell(run: Run, key: tuple[int, Method]) -> str:
    """A greedy method's mean relative error and optimal answers in one run."""
    errors = list(run.errors.get(key, {}).values())
    if not errors:
        return "–"
    optimal = sum(1 for error in errors if error == 0)
    return f"{fmean(errors):.2%} ({optimal}/{len(errors)})"


def _letter(position: int) -> str:
    return chr(ord("A") + position) if position < 26 else f"R{position + 1}"


def markdown_report(runs: list[Run], comparisons: list[Comparison],
                    differences: list[str], at: Optional[int]) -> str:
    """The runs, how they differ, the table of ratios and the side-by-side table."""
    lines = ["Runs:", ""]
    lines += [f"- {_letter(position)}: {run.label} ({run.folder})"
              for position, run in enumerate(runs)]
    if differences:
        lines += ["", "The runs differ in their instance settings: "
                  + "; ".join(differences) + "."]
    lines += ["", f"Each run against A: ratios of the mean steps and of the median times with "
                  f"95 % bootstrap intervals; time differs: Mann-Whitney U, p < {SIGNIFICANCE}.",
              ""]
    headings = ("items", "method", "run", "steps ratio (95 %)", "time ratio (95 %)",
                "time differs", "greedy error (optimal)")
    lines += [_row(headings), _row(("---:", "---", "---", "---:", "---:", "---", "---"))]
    for comparison in comparisons:
        key = (comparison.item_count, comparison.method)
        errors = "" if comparison.method.exact else " vs ".join(
            error_cell(runs[position], key) for position in (0, comparison.run))
        lines.append(_row((
            str(comparison.item_count), comparison.method.label,
            f"{_letter(comparison.run)} / A" + ("" if comparison.paired else " (unpaired)"),
            comparison.steps.text() if comparison.steps else "–",
            comparison.time.text() if comparison.time else "–", _p_text(comparison.time_p),
            errors)))
    if at is not None:
        lines += ["", f"Side by side at {at} items:", ""] + _side_by_side(runs, at)
    return "\n".join(lines) + "\n"


def _side_by_side(runs: list[Run], at: int) -> list[str]:
    """One line per run: each method's mean steps, then each greedy method's mean error and the
    optimal answers of the first greedy method."""
    methods = sorted({method for run in runs for count, method in run.steps if count == at},
                     key=sort_key)
    greedy = [method for method in methods if not method.exact]
    headings = (["run"] + [f"{method.label}, mean steps" for method in methods]
                + [f"{method.label}, mean error" for method in greedy]
                + (["greedy optimal"] if greedy else []))
    lines = [_row(headings), _row(["---"] + ["---:"] * (len(headings) - 1))]
    for run in runs:
        cells = [run.label]
        for method in methods:
            steps = run.steps.get((at, method))
            cells.append(f"{fmean(steps.values()):,.0f}" if steps else "–")
        for method in greedy:
            errors = list(run.errors.get((at, method), {}).values())
            cells.append(f"{fmean(errors):.2%}" if errors else "–")
        if greedy:
            errors = list(run.errors.get((at, greedy[0]), {}).values())
            cells.append(f"{sum(1 for error in errors if error == 0)}/{len(errors)}"
                         if errors else "–")
        lines.append(_row(cells))
    return lines


def _p_text(p: Optional[float]) -> str:
    if p is None or math.isnan(p):
        return "–"
    return f"{'yes' if p < SIGNIFICANCE else 'no'} (p = {p:.2g})"


def _row(cells) -> str:
    return "| " + " | ".join(str(cell).replace("|", "\\|") for cell in cells) + " |"


def common_largest_count(runs: list[Run]) -> Optional[int]:
    counts = set.intersection(*({count for count, _ in run.steps} for run in runs))
    return max(counts) if counts else None


def distinct_labels(runs: list[Run]) -> None:
    """Runs of the same label get their folder's name added, so that every run is told apart."""
    seen = defaultdict(list)
    for run in runs:
        seen[run.label].append(run)
    for label, alike in seen.items():
        if len(alike) > 1:
            for run in alike:
                run.label = f"{label} ({run.given or run.folder.name})"
