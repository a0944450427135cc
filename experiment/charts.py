"""Draws the charts of a summary as PNG files with matplotlib.

Every method has one colour, marker and line style in every chart, whichever methods a run has;
the approximation scheme has one per accuracy epsilon. With several accuracies, one more chart
shows its error over epsilon beside the guarantee.
A method's points are shifted a little sideways, each method by its own amount, so that methods
with equal figures (the two greedy methods often are) stay visible side by side. A method that
failed or was stopped at an item count gets a cross on the bottom edge at that count, and its
legend entry says where."""

import math
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

from .aggregate import Row, Summary
from .methods import Method, sort_key
from .files import write_atomically
from .programs import GeneratorSettings

STEPS_CHART = "steps.png"
TIME_CHART = "time.png"
ERROR_CHART = "error.png"
EPSILON_CHART = "error-over-epsilon.png"
CHARTS = (STEPS_CHART, TIME_CHART, ERROR_CHART, EPSILON_CHART)


@dataclass(frozen=True)
class MethodStyle:
    colour: str
    marker: str
    line: str
    offset: float  # sideways shift, as a fraction of the smallest gap between item counts


METHOD_STYLES = {
    1: MethodStyle("#1f77b4", "o", "-", -0.08),
    2: MethodStyle("#ff7f0e", "s", "--", -0.04),
    3: MethodStyle("#2ca02c", "^", "-.", 0.0),
    4: MethodStyle("#d62728", "D", ":", 0.04),
    5: MethodStyle("#9467bd", "v", (0, (5, 1, 1, 1)), 0.08),
    6: MethodStyle("#8c564b", "P", "-", 0.12),
    8: MethodStyle("#e377c2", "X", "--", -0.12),
    9: MethodStyle("#17becf", "*", "-.", 0.16),
}

# The approximation scheme: a style per accuracy, the usual ones fixed, others from the palette by
# their value.
APPROXIMATION_STYLES = {
    0.5: MethodStyle("#bcbd22", "<", ":", -0.16),
    0.1: MethodStyle("#7f7f7f", ">", ":", -0.2),
    0.01: MethodStyle("#393b79", "h", ":", 0.2),
}
_OTHER_APPROXIMATION_COLOURS = ("#637939", "#8c6d31", "#843c39", "#7b4173", "#3182bd")


def style_of(method: Method) -> MethodStyle:
    """The style of a method and accuracy; a method without one of its own is drawn in a plain
    one."""
    if method.epsilon is None:
        return METHOD_STYLES.get(method.number,
                                 MethodStyle(f"C{method.number % 10}", "x", "-", 0.0))
    if method.epsilon in APPROXIMATION_STYLES:
        return APPROXIMATION_STYLES[method.epsilon]
    index = sum(f"{method.epsilon:g}".encode()) % len(_OTHER_APPROXIMATION_COLOURS)
    return MethodStyle(_OTHER_APPROXIMATION_COLOURS[index], "p", ":", 0.24)


@dataclass(frozen=True)
class RunDescription:
    """What the charts' subtitle says about the instances."""
    per_count: int = 0
    settings: Optional[GeneratorSettings] = None  # None for given instance files
    class_name: Optional[str] = None
    seed: Optional[int] = None
    given_files: int = 0
    varied: Optional[str] = None  # the setting a sweep varies, the x-axis
    timing: str = ""  # for the time chart: the figure, the machine and its load

    def subtitle(self) -> str:
        if self.settings is None:
            return f"instances from {self.given_files} given file(s)"
        settings = self.settings
        bias = {-1: "light", 0: "none", 1: "heavy"}[settings.bias]
        if settings.data_range is not None or self.varied == "range":
            data = ("range varied" if self.varied == "range"
                    else f"range {settings.data_range}")
        else:
            data = (f"weights up to {_or_varied(settings.max_weight, self.varied, 'max-weight')}, "
                    f"costs up to {_or_varied(settings.max_cost, self.varied, 'max-cost')}")
        ratio = _or_varied(f"{settings.capacity_ratio:g}", self.varied, "capacity-ratio")
        exponent = _or_varied(f"{settings.exponent:g}", self.varied, "bias-exponent")
        per = f"{self.varied} varied, {self.per_count} instances per value" if self.varied \
            else f"{self.per_count} instances per count"
        return (f"{per}, class {self.class_name or 'varied'}, {data}, capacity {ratio} × total "
                f"weight, bias {bias}" + (f" (exponent {exponent})" if settings.bias else "")
                + f", seed {self.seed}")


def _or_varied(value, varied: Optional[str], name: str) -> str:
    """A setting's value for the subtitle, or "varied" when the sweep varies it."""
    return "varied" if varied == name else str(value)


class ChartError(Exception):
    """The charts cannot be drawn on this machine."""


@dataclass(frozen=True)
class Chart:
    name: str
    title: str
    label: str
    logarithmic: bool
    rows: list[Row]
    middle: Callable[[Row], Optional[float]]  # the point
    low: Callable[[Row], Optional[float]]  # the ends of its bar
    high: Callable[[Row], Optional[float]]
    # The ends of a shaded band around the line (the time's confidence interval), if any.
    band: Optional[tuple[Callable[[Row], Optional[float]], Callable[[Row], Optional[float]]]] = None
    about_timing: bool = False  # the subtitle also tells how the times were taken


def draw_charts(summary: Summary, directory: Path, description: RunDescription) -> list[Path]:
    """Writes the charts that the summary has figures for and returns their paths; a chart
    without figures (no greedy method compared with an optimum, say) is not drawn."""
    pyplot = _pyplot()
    written = []
    for chart in charts_of(summary):
        if not any(chart.middle(row) is not None for row in chart.rows):
            continue
        figure, axes = pyplot.subplots(figsize=(9, 5.5), dpi=100)
        # Fixed margins: working them out from the labels takes longer than the drawing.
        figure.subplots_adjust(left=0.09, right=0.98, bottom=0.1, top=0.87)
        draw(axes, chart, description)
        path = Path(directory) / chart.name
        write_atomically(path, lambda file: figure.savefig(file, format="png"), binary=True)
        pyplot.close(figure)
        written.append(path)
    approximations = [row for row in summary.rows
                      if row.method.epsilon is not None and row.mean_error is not None]
    if len({row.method.epsilon for row in approximations}) > 1:
        figure, axes = pyplot.subplots(figsize=(9, 5.5), dpi=100)
        figure.subplots_adjust(left=0.09, right=0.98, bottom=0.1, top=0.87)
        draw_error_over_epsilon(axes, approximations, description)
        path = Path(directory) / EPSILON_CHART
        write_atomically(path, lambda file: figure.savefig(file, format="png"), binary=True)
        pyplot.close(figure)
        written.append(path)
    return written


def draw_error_over_epsilon(axes, rows: list[Row], description: RunDescription) -> None:
    """The approximation scheme's relative error over its accuracy, a line per item count (mean,
    bar up to the largest), under the guarantee: at most epsilon."""
    epsilons = sorted({row.method.epsilon for row in rows})
    axes.plot([100 * epsilon for epsilon in epsilons], [100 * epsilon for epsilon in epsilons],
              color="black", linestyle="--", linewidth=1, label="guarantee: error at most ε")
    for count in sorted({row.item_count for row in rows}):
        own = sorted((row for row in rows if row.item_count == count),
                     key=lambda row: row.method.epsilon)
        middle = [_percent(row.mean_error) for row in own]
        axes.errorbar([100 * row.method.epsilon for row in own], middle,
                      yerr=[[0] * len(own), [_percent(row.max_error) - m
                                             for m, row in zip(middle, own)]],
                      marker="o", linewidth=1.5, markersize=5, capsize=3, elinewidth=1,
                      label=f"{count} items")
    axes.set_xscale("log")
    axes.set_yscale("symlog", linthresh=0.01)
    axes.figure.suptitle("Relative error of the approximation scheme over ε: mean, bar up to "
                         "the largest", fontsize=12)
    axes.set_title(description.subtitle(), fontsize=8)
    axes.set_xlabel("ε (%, log scale)")
    axes.set_ylabel("relative error (%)")
    axes.grid(True, which="major", alpha=0.3)
    axes.legend(fontsize="small")


def charts_of(summary: Summary) -> list[Chart]:
    return [
        Chart(STEPS_CHART, "Steps: mean, bar up to the largest", "steps (log scale)", True,
              summary.rows, lambda row: row.mean_steps, lambda row: row.mean_steps,
              lambda row: row.max_steps),
        Chart(TIME_CHART, "Solve time" + (f" on {summary.time_host}" if summary.time_host else "")
              + ": median, bar over the middle half of the instances, band: 95% CI of the "
                "median",
              "microseconds (log scale)", True, summary.rows,
              lambda row: _micro(row.median_ns), lambda row: _micro(row.q1_ns),
              lambda row: _micro(row.q3_ns),
              band=(lambda row: _micro(row.ci_low_ns), lambda row: _micro(row.ci_high_ns)),
              about_timing=True),
        Chart(ERROR_CHART, "Relative error of the greedy methods: mean, bar up to the largest",
              "relative error (%)", False, [row for row in summary.rows if not row.method.exact],
              lambda row: _percent(row.mean_error), lambda row: _percent(row.mean_error),
              lambda row: _percent(row.max_error)),
    ]


def _pyplot():
    try:
        import matplotlib
    except ImportError as error:
        raise ChartError("matplotlib is missing (Debian package python3-matplotlib, installed by "
                         "scripts/install-deps); run the tool with /usr/bin/python3 or give "
                         "--no-charts") from error
    matplotlib.use("Agg")  # files only, no display needed
    from matplotlib import pyplot
    return pyplot


@dataclass(frozen=True)
class XAxis:
    """Where each row stands on the x-axis: its item count, or in a sweep its value (a class, or
    any value that is no number, by its place in the sweep)."""
    label: str
    positions: dict  # row key -> x
    ticks: list[float]
    tick_labels: Optional[list[str]] = None

    def of(self, row: Row) -> float:
        return self.positions[_x_key(row)]


def _x_key(row: Row):
    return row.item_count if row.setting is None else row.setting


def x_axis(rows: list[Row], varied: Optional[str]) -> XAxis:
    if varied is None:
        counts = sorted({row.item_count for row in rows})
        return XAxis("items per instance", {count: count for count in counts}, counts)
    values = list(dict.fromkeys(row.setting for row in rows))
    try:
        positions = {value: float(value) for value in values}
        return XAxis(varied, positions, sorted(positions.values()))
    except ValueError:
        return XAxis(varied, {value: index for index, value in enumerate(values)},
                     list(range(len(values))), values)


def draw(axes, chart: Chart, description: RunDescription) -> None:
    """Draws one chart on matplotlib axes."""
    axis = x_axis(chart.rows, description.varied)
    counts = axis.ticks
    gap = min((b - a for a, b in zip(counts, counts[1:])), default=1)
    methods = sorted({row.method for row in chart.rows}, key=sort_key)
    for method in methods:
        style = style_of(method)
        own = [row for row in chart.rows if row.method == method]
        shown = [row for row in own if _plottable(chart.middle(row), chart.logarithmic)]
        if chart.band is not None:
            _band(axes, chart.band, [axis.of(row) + style.offset * gap for row in shown], shown,
                  style.colour)
        # A point with unfinished instances is a lower bound (the slow instances are the ones
        # missing): drawn hollow with a caret above, and not joined by the line.
        partial = [row for row in shown if row.instances < row.total]
        complete = [row for row in shown if row.instances >= row.total]
        incomplete = [row for row in own if row.failed]
        _points(axes, chart, axis, complete, gap, style, style.line,
                "none" if method.number == 5 else style.colour,
                label=method.label + _incomplete_note(incomplete))
        if partial:
            _points(axes, chart, axis, partial, gap, style, "none", "none",
                    label=f"_{method.label}: lower bounds")  # "_": not in the legend
            axes.plot([axis.of(row) + style.offset * gap for row in partial],
                      [chart.middle(row) for row in partial], linestyle="none", marker=6,
                      markersize=9, color=style.colour)
        # A cross on the bottom edge marks each count where the method did not finish.
        axes.plot([axis.of(row) + style.offset * gap for row in incomplete],
                  [0.02] * len(incomplete), linestyle="none", marker="x", markersize=9,
                  markeredgewidth=2, color=style.colour, transform=axes.get_xaxis_transform(),
                  clip_on=False)
    if chart.logarithmic:
        axes.set_yscale("log")
    else:
        axes.set_ylim(bottom=0)
    axes.figure.suptitle(chart.title, fontsize=12)
    subtitle = description.subtitle()
    if chart.about_timing and description.timing:
        subtitle += "\n" + description.timing
    axes.set_title(subtitle, fontsize=8)
    axes.set_xlabel(axis.label)
    axes.set_ylabel(chart.label)
    if axis.tick_labels is not None:
        axes.set_xticks(counts, axis.tick_labels, rotation=30, fontsize="small")
    elif len(counts) <= 12:
        axes.set_xticks(counts)
    axes.grid(True, which="major", alpha=0.3)
    axes.legend(fontsize="small")


def _band(axes, band, x: list[float], rows: list[Row], colour: str) -> None:
    """A shaded band between the ends that `band` gives of each row (where it gives both)."""
    low, high = band
    banded = [(at, row) for at, row in zip(x, rows)
              if low(row) is not None and high(row) is not None]
    axes.fill_between([at for at, _ in banded], [low(row) for _, row in banded],
                      [high(row) for _, row in banded], color=colour, alpha=0.15, linewidth=0)


def _points(axes, chart: Chart, axis, rows: list[Row], gap: float, style, line: str, face: str,
            label: Optional[str] = None) -> None:
    x = [axis.of(row) + style.offset * gap for row in rows]
    middle = [chart.middle(row) for row in rows]
    below = [m - _or(chart.low(row), m) for m, row in zip(middle, rows)]
    above = [_or(chart.high(row), m) - m for m, row in zip(middle, rows)]
    axes.errorbar(x, middle, yerr=[below, above], color=style.colour, marker=style.marker,
                  linestyle=line, linewidth=1.5, markersize=6, capsize=3, elinewidth=1,
                  label=label, markerfacecolor=face)


def _incomplete_note(rows: list[Row]) -> str:
    if not rows:
        return ""
    statuses = sorted({row.status for row in rows})
    if rows[0].setting is not None:
        return f" ({' or '.join(statuses)} at {', '.join(row.setting for row in rows)}: ×)"
    counts = ", ".join(str(row.item_count) for row in rows)
    return f" ({' or '.join(statuses)} at {counts} items: ×)"


def _plottable(value: Optional[float], logarithmic: bool) -> bool:
    """Values that the scale cannot show (zero or less on a log scale) are left out."""
    return value is not None and not math.isnan(value) and not (logarithmic and value <= 0)


def _or(value: Optional[float], default: float) -> float:
    return default if value is None else value


def _micro(nanoseconds: Optional[float]) -> Optional[float]:
    return None if nanoseconds is None else nanoseconds / 1000


def _percent(fraction: Optional[float]) -> Optional[float]:
    return None if fraction is None else 100 * fraction
