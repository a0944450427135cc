"""Draws the charts of a summary with matplotlib, as PNG, SVG or PDF files sized for a paper.

The figures are drawn at a column's width (3.5 in) with fonts that stay readable there, so a
paper takes them at their own size. Every method has one colour, marker and line style in every
chart, whichever methods a run has; the approximation scheme has one per accuracy epsilon. Over
several item counts a method's points are shifted a little sideways, each method by its own
amount, and methods whose figures coincide say so in the legend; a single item count is drawn as a
chart of methods side by side. A method that failed or was stopped at an item count gets a cross
on the bottom edge at that count, and its legend entry says where. With several accuracies of the
approximation scheme, one more chart shows its error over epsilon beside the guarantee."""

import math
import textwrap
from collections import defaultdict
from contextlib import contextmanager
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import numpy

from ..core.classes import GeneratorSettings
from ..core.files import write_atomically
from ..core.methods import Method, sort_key
from ..reading.instances import InstanceTable
from ..summing.aggregate import Row, Summary
from ..summing.growth import EXPONENTIAL, Growth

STEPS_CHART = "steps.png"
TIME_CHART = "time.png"
ERROR_CHART = "error.png"
EPSILON_CHART = "error-over-epsilon.png"
CHARTS = (STEPS_CHART, TIME_CHART, ERROR_CHART, EPSILON_CHART)
CHART_FORMATS = ("png", "svg", "pdf")


@dataclass(frozen=True)
class ChartOptions:
    formats: tuple[str, ...] = ("png",)
    dpi: int = 300  # of PNG files; SVG and PDF are drawn as lines and text
    width: float = 3.5  # inches: one column of a two-column paper
    height: float = 2.2  # of the axes; the figure adds the lines of text around them


def chart_files(formats: tuple[str, ...] = CHART_FORMATS) -> list[str]:
    """The file names of every chart in the formats."""
    return [str(Path(name).with_suffix("." + suffix)) for name in CHARTS for suffix in formats]


# Font sizes in points at the figure's own width.
TITLE_SIZE = 10
SUBTITLE_SIZE = 9
LABEL_SIZE = 9
SMALL_SIZE = 8  # ticks, legend, notes
SUBTITLE_CHARACTERS = 40  # a line of the subtitle at 9 pt across 3.5 in
LEGEND_CHARACTERS = 52  # a line of the legend at 8 pt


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
HOLLOW_METHODS = (5,)  # drawn with open markers, so that a method under them shows through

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
    """What the charts' subtitle says about the instances: what the files really hold, and the
    generator settings and seed where they are known."""
    per_count: tuple[int, int] = (0, 0)  # fewest and most instances of one item count
    settings: Optional[GeneratorSettings] = None  # None when not known (given files)
    class_name: Optional[str] = None
    seed: Optional[int] = None
    given_files: int = 0
    largest_weight: Optional[int] = None  # as read from the instance files
    largest_cost: Optional[int] = None
    varied: Optional[str] = None  # the setting a sweep varies, the x-axis
    timing: str = ""  # for the time chart: the figure, the machine and its load

    def subtitle(self) -> str:
        fewest, most = self.per_count
        per = f"{fewest if fewest == most else f'{fewest}–{most}'} instances per "
        parts = [f"{self.varied} varied, {per}value" if self.varied else f"{per}count"]
        if self.given_files:
            parts[0] += f" from {self.given_files} given file(s)"
        if self.class_name or self.varied == "class":
            parts.append(f"class {self.class_name or 'varied'}")
        parts += self._data()
        if self.settings is not None:
            settings = self.settings
            ratio = _or_varied(f"{settings.capacity_ratio:g}", self.varied, "capacity-ratio")
            parts.append(f"capacity {ratio} × total weight")
            bias = {-1: "light", 0: "none", 1: "heavy"}[settings.bias]
            exponent = _or_varied(f"{settings.exponent:g}", self.varied, "bias-exponent")
            parts.append(f"bias {bias}" + (f" (exponent {exponent})" if settings.bias else ""))
        if self.seed is not None:
            parts.append(f"seed {self.seed}")
        return ", ".join(parts)

    def _data(self) -> list[str]:
        """The weights and costs: the largest the files hold, or which bound the sweep varies."""
        if self.varied == "range":
            return ["range varied"]
        data = []
        if self.settings is not None and self.settings.data_range is not None:
            data.append(f"range {self.settings.data_range}")
        if self.varied in ("max-weight", "max-cost"):
            weight = _or_varied(self.settings.max_weight, self.varied, "max-weight")
            cost = _or_varied(self.settings.max_cost, self.varied, "max-cost")
            data.append(f"weights up to {weight}, costs up to {cost}")
        elif self.largest_weight is not None:
            data.append(f"weights up to {self.largest_weight}, costs up to {self.largest_cost}")
        return data


def _or_varied(value, varied: Optional[str], name: str) -> str:
    """A setting's value for the subtitle, or "varied" when the sweep varies it."""
    return "varied" if varied == name else str(value)


def describe_instances(files: list[list], given_files: int = 0, varied: Optional[str] = None,
                       **known) -> RunDescription:
    """The description of the instances of files (lists of parsed instance lines), with what is
    known of how they were made (`settings`, `class_name`, `seed`). In a sweep of a setting
    (`varied`) each file holds one value's instances."""
    tables = [InstanceTable.of(instances) for instances in files]
    if varied:
        sizes = [len(table) for table in tables]
    else:
        per_count: dict[int, int] = defaultdict(int)
        for table in tables:
            counts, found = numpy.unique(table.item_counts, return_counts=True)
            for count, size in zip(counts.tolist(), found.tolist()):
                per_count[count] += size
        sizes = list(per_count.values())
    return RunDescription(per_count=(min(sizes, default=0), max(sizes, default=0)),
                          given_files=given_files, largest_weight=_largest(tables, "weights"),
                          largest_cost=_largest(tables, "costs"), varied=varied, **known)


def _largest(tables: list[InstanceTable], figure: str) -> Optional[int]:
    """The largest weight or cost (`figure`) of any item, None without items."""
    return max((value for table in tables if (value := table.largest(figure)) is not None),
               default=None)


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
    bars: str = ""  # what the bars span, for the legend
    # Where set, the chart shows each row's values as a box instead of a point with a bar.
    values: Optional[Callable[[Row], list[float]]] = None
    # The ends of a shaded band around the line (the time's confidence interval), if any.
    band: Optional[tuple[Callable[[Row], Optional[float]], Callable[[Row], Optional[float]]]] = None
    about_timing: bool = False  # the subtitle also tells how the times were taken


def draw_charts(summary: Summary, directory: Path, description: RunDescription,
                options: ChartOptions = ChartOptions(),
                growth: Optional[dict[str, Growth]] = None) -> list[Path]:
    """Writes the charts that the summary has figures for, in every format of the options, and
    returns their paths; a chart without figures (no greedy method compared with an optimum,
    say) is not drawn. `growth` adds each method's fitted curve to the steps chart."""
    written = []
    for chart in charts_of(summary):
        if not any(chart.middle(row) is not None for row in chart.rows):
            continue
        with chart_figure(options) as (figure, axes):
            legend = draw(axes, chart, description,
                          growth if chart.name == STEPS_CHART else None)
            written += save_chart(figure, axes, legend, options, chart.title,
                                  Path(directory) / chart.name)
    approximations = [row for row in summary.rows
                      if row.method.epsilon is not None and row.mean_error is not None]
    if len({row.method.epsilon for row in approximations}) > 1:
        with chart_figure(options) as (figure, axes):
            legend = draw_error_over_epsilon(axes, approximations, description)
            written += save_chart(figure, axes, legend, options, EPSILON_TITLE,
                                  Path(directory) / EPSILON_CHART)
    return written


EPSILON_TITLE = "Approximation scheme: error over ε"


def draw_error_over_epsilon(axes, rows: list[Row], description: RunDescription):
    """The approximation scheme's relative error over its accuracy, a line per item count (mean,
    bar up to the largest), under the guarantee: at most epsilon. Returns the legend."""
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
                      marker="o", linewidth=1.2, markersize=4, capsize=2.5, elinewidth=0.9,
                      label=f"{count} items")
    axes.set_xscale("log")
    axes.set_xticks([100 * epsilon for epsilon in epsilons],
                    [f"{100 * epsilon:g}" for epsilon in epsilons])
    axes.minorticks_off()
    axes.margins(x=0.08)
    # Errors are never negative: the axis starts at 0 (linear up to 0.01 %, logarithmic above).
    axes.set_yscale("symlog", linthresh=0.01)
    axes.set_ylim(bottom=0)
    axes.set_xlabel("ε (%, log scale)")
    axes.set_ylabel("relative error (%)")
    axes.grid(True, which="major", alpha=0.3)
    axes.set_title("\n".join(_subtitle_lines(description)), fontsize=SUBTITLE_SIZE, pad=5)
    from matplotlib.lines import Line2D
    handles, labels = axes.get_legend_handles_labels()
    handles.append(Line2D([], [], linestyle="none"))
    labels.append("mean; bars: up to the largest error")
    return figure_legend(axes.figure, handles, labels)


@contextmanager
def chart_figure(options: ChartOptions):
    """A figure with one axes in the charts' fonts, closed when done."""
    pyplot = _pyplot()
    with pyplot.rc_context(_FONTS):
        figure = pyplot.figure(figsize=(options.width, options.height))
        try:
            yield figure, figure.add_subplot()
        finally:
            pyplot.close(figure)


def save_chart(figure, axes, legend, options: ChartOptions, title: str, path: Path) -> list[Path]:
    """Sizes the drawn figure and writes it in every format of the options (the suffix of
    `path` is replaced by each format's)."""
    _fit_figure(figure, axes, legend, options, title)
    written = []
    for suffix in options.formats:
        written.append(Path(path).with_suffix("." + suffix))
        write_atomically(written[-1], lambda file, suffix=suffix: figure.savefig(
            file, format=suffix, dpi=options.dpi), binary=True)
    return written


# The layout in points: margins around the axes worked out from the lines of text above and below
# them (measuring the drawn text takes longer than the drawing).
_LINE = 11  # one line of 9 pt text
_LEGEND_LINE = 9.8  # one line of the legend, 8 pt
_ABOVE = 16  # the title and the space around it
_BELOW = 32  # tick labels and the axis label
_LEFT, _RIGHT = 46, 10


def _fit_figure(figure, axes, legend, options: ChartOptions, title: str) -> None:
    """Sizes the figure once everything is drawn: the axes get the options' height, the title,
    the subtitle and the legend below the axis label as many lines as they take."""
    subtitle = axes.get_title().count("\n") + 1
    entries = [text.get_text().count("\n") + 1 for text in legend.get_texts()]
    tick_lines = max((label.get_text().count("\n") + 1 for label in axes.get_xticklabels()),
                     default=1)
    above = _ABOVE + _LINE * subtitle + 6
    under_axes = _BELOW + _LEGEND_LINE * (tick_lines - 1)  # tick labels and the axis label
    below = under_axes + _LEGEND_LINE * sum(entries) + 2 * len(entries) + 6
    height = options.height + (above + below) / 72
    figure.set_size_inches(options.width, height)
    points_wide, points_high = 72 * options.width, 72 * height
    figure.subplots_adjust(left=_LEFT / points_wide, right=1 - _RIGHT / points_wide,
                           top=1 - above / points_high, bottom=below / points_high)
    figure.suptitle(title, fontsize=TITLE_SIZE, fontweight="bold",
                    y=1 - 5 / points_high, va="top")
    legend.set_bbox_to_anchor((0.02, (below - under_axes) / points_high),
                              transform=figure.transFigure)


def _subtitle_lines(description: RunDescription) -> list[str]:
    return textwrap.wrap(description.subtitle(), SUBTITLE_CHARACTERS)


_FONTS = {"font.size": SMALL_SIZE, "axes.labelsize": LABEL_SIZE, "xtick.labelsize": SMALL_SIZE,
          "ytick.labelsize": SMALL_SIZE, "legend.fontsize": SMALL_SIZE,
          "svg.fonttype": "none", "pdf.fonttype": 42}  # text stays text in SVG and PDF


def charts_of(summary: Summary) -> list[Chart]:
    errors = _errors_by_row(summary)
    approximate = [row for row in summary.rows if not row.method.exact]
    # The greedy methods were the only inexact ones; with the approximation scheme they are not.
    inexact = ("approximate" if any(row.method.epsilon is not None for row in approximate)
               else "greedy")
    return [
        Chart(STEPS_CHART, "Steps per instance", "steps (log scale)", True,
              summary.rows, lambda row: row.mean_steps, lambda row: row.min_steps,
              lambda row: row.max_steps, "mean; bars: fewest to most steps"),
        Chart(TIME_CHART, "Solve time" + (f" on {summary.time_host}" if summary.time_host else ""),
              "microseconds (log scale)", True, summary.rows,
              lambda row: _micro(row.median_ns), lambda row: _micro(row.q1_ns),
              lambda row: _micro(row.q3_ns),
              "median; bars: middle half of the instances; band: 95% CI of the median",
              band=(lambda row: _micro(row.ci_low_ns), lambda row: _micro(row.ci_high_ns)),
              about_timing=True),
        Chart(ERROR_CHART, f"Relative error of the {inexact} methods", "relative error (%)",
              False, approximate,
              lambda row: _percent(row.mean_error), lambda row: _percent(row.mean_error),
              lambda row: _percent(row.max_error),
              "box: quartiles, whiskers: smallest to largest, marker: mean;\n"
              "figures on top: optimal answers",
              values=lambda row: errors.get((row.setting, row.item_count, row.method.key),
                                            [])),
    ]


def _errors_by_row(summary: Summary) -> dict[tuple, list[float]]:
    """Each instance's relative error in percent, by setting (in a sweep), item count and
    method."""
    errors: dict[tuple, list[float]] = defaultdict(list)
    for record in summary.records:
        if not record.method.exact and record.optimum:
            errors[record.setting, record.item_count, record.method.key].append(
                100 * (record.optimum - record.cost) / record.optimum)
    return errors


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


ITEMS_LABEL = "items per instance"


def _x_key(row: Row):
    return row.item_count if row.setting is None else row.setting


def x_axis(rows: list[Row], varied: Optional[str]) -> XAxis:
    if varied is None:
        counts = sorted({row.item_count for row in rows})
        return XAxis(ITEMS_LABEL, {count: count for count in counts}, counts)
    values = list(dict.fromkeys(row.setting for row in rows))
    try:
        positions = {value: float(value) for value in values}
        return XAxis(varied, positions, sorted(positions.values()))
    except ValueError:
        return XAxis(varied, {value: index for index, value in enumerate(values)},
                     list(range(len(values))), values)


@dataclass(frozen=True)
class Positions:
    """Where each method's figure goes: over several item counts (or values) at its place on the
    axis, shifted by the method's offset; for one count each method in a place of its own (a
    categorical axis)."""
    axis: XAxis
    methods: list[Method]
    even: bool = False  # the methods evenly spaced around a place (boxes need the room)

    @property
    def categorical(self) -> bool:
        return len(self.axis.ticks) == 1

    @property
    def gap(self) -> float:
        places = sorted(self.axis.ticks)
        return min((b - a for a, b in zip(places, places[1:])), default=1)

    def x(self, place: float, method: Method) -> float:
        if self.categorical:
            return float(self.methods.index(method))
        if self.even:
            middle = (len(self.methods) - 1) / 2
            return place + (self.methods.index(method) - middle) * 0.22 * self.gap
        return place + style_of(method).offset * self.gap

    def of(self, row: Row) -> float:
        return self.x(self.axis.of(row), row.method)


def draw(axes, chart: Chart, description: RunDescription,
         growth: Optional[dict[str, Growth]] = None):
    """Draws one chart on matplotlib axes and returns its legend (the figure's)."""
    methods = sorted({row.method for row in chart.rows}, key=sort_key)
    positions = Positions(x_axis(chart.rows, description.varied), methods,
                          even=chart.values is not None)
    alike = coinciding(_figures(chart, positions.axis, methods), chart.logarithmic)
    for method in methods:
        own = [row for row in chart.rows if row.method == method]
        label = method.label + _incomplete_note([row for row in own if row.failed])
        if method in alike:
            label += f" (coincides with {short_label(alike[method])})"
        fit = (growth or {}).get(method.key)
        if fit is not None and fit.fit is not None and not positions.categorical:
            label += _rate_note(fit)
        if chart.values:
            _draw_boxes(axes, chart, own, positions, label)
        else:
            _draw_points(axes, chart, own, positions, label, fit is not None)
        if fit is not None and fit.fit is not None and not positions.categorical:
            _draw_fit(axes, fit, positions, method)
        _draw_crosses(axes, own, positions)
    _axes_layout(axes, chart, positions, methods)
    _titles(axes, chart, description)
    return _legend(axes, chart, growth)


def _figures(chart: Chart, axis: XAxis, methods: list[Method]) -> dict[Method, dict[float, float]]:
    """Each method's figures by place on the axis, the methods in the order given."""
    figures: dict[Method, dict[float, float]] = {method: {} for method in methods}
    for row in chart.rows:
        value = chart.middle(row)
        if _plottable(value, chart.logarithmic):
            figures[row.method][axis.of(row)] = value
    return figures


def coinciding(figures: dict, logarithmic: bool) -> dict:
    """The methods whose figures would hide another method's: the same at every item count of
    both, within 3 % on a log scale or 0.05 of the unit on a linear one. Each is mapped to the
    first method (in the order of `figures`) it coincides with."""
    def close(a: float, b: float) -> bool:
        if logarithmic:
            return abs(math.log(a) - math.log(b)) <= math.log(1.03)
        return abs(a - b) <= 0.05

    alike = {}
    methods = list(figures)
    for position, method in enumerate(methods):
        for earlier in methods[:position]:
            shared = figures[method].keys() & figures[earlier].keys()
            if shared and all(close(figures[method][count], figures[earlier][count])
                              for count in shared):
                alike[method] = earlier
                break
    return alike


def short_label(method: Method) -> str:
    """A method as a tick or a note names it: its number, with the accuracy where it has one."""
    return str(method.number) + ("" if method.epsilon is None else f" ε={method.epsilon:g}")


def tick_label(method: Method) -> str:
    """A method under a categorical axis: "ε" and the accuracy each on a line of their own, so
    that the labels of neighbours never run together."""
    return str(method.number) + ("" if method.epsilon is None else f"\nε\n{method.epsilon:g}")


def _draw_points(axes, chart: Chart, rows: list[Row], positions: Positions, label: str,
                 fitted: bool) -> None:
    style = style_of(rows[0].method)
    shown = [row for row in rows if _plottable(chart.middle(row), chart.logarithmic)]
    # A point with unfinished instances is a lower bound (the slow instances are the ones
    # missing): drawn hollow with a caret above, and not joined by the line.
    partial = [row for row in shown if row.instances < row.total]
    complete = [row for row in shown if row.instances >= row.total]
    # A fitted curve takes the place of the line through the points; one count has no line.
    joined = not fitted and not positions.categorical
    if chart.band is not None and not positions.categorical:
        _band(axes, chart.band, [positions.of(row) for row in shown], shown, style.colour)
    hollow = style_is_hollow(rows[0].method)
    _errorbars(axes, chart, complete, positions, style, style.line if joined else "none",
               "none" if hollow else style.colour, label, 6 if hollow else 4.5)
    if partial:
        _errorbars(axes, chart, partial, positions, style, "none", "none",
                   f"_{rows[0].method.label}: lower bounds", 6)  # "_": not in the legend
        axes.plot([positions.of(row) for row in partial], [chart.middle(row) for row in partial],
                  linestyle="none", marker=6, markersize=7, color=style.colour)


def _errorbars(axes, chart: Chart, rows: list[Row], positions: Positions, style: MethodStyle,
               line, face: str, label: str, size: float) -> None:
    middle = [chart.middle(row) for row in rows]
    below = [m - _or(chart.low(row), m) for m, row in zip(middle, rows)]
    above = [_or(chart.high(row), m) - m for m, row in zip(middle, rows)]
    axes.errorbar([positions.of(row) for row in rows], middle, yerr=[below, above],
                  color=style.colour, marker=style.marker, linestyle=line, linewidth=1.2,
                  markersize=size, capsize=2.5, elinewidth=0.9, label=label,
                  markerfacecolor=face)


def style_is_hollow(method: Method) -> bool:
    return method.epsilon is None and method.number in HOLLOW_METHODS


def _draw_boxes(axes, chart: Chart, rows: list[Row], positions: Positions, label: str) -> None:
    """Each row's values as a box over the quartiles with whiskers from the smallest to the
    largest, its mean as the method's marker, and the optimal answers on top."""
    style = style_of(rows[0].method)
    shown = [row for row in rows if chart.values(row)]
    if not shown:
        return
    x = [positions.of(row) for row in shown]
    width = 0.5 if positions.categorical else 0.09 * positions.gap
    axes.boxplot([chart.values(row) for row in shown], positions=x, widths=width,
                 whis=(0, 100), manage_ticks=False, showfliers=False, patch_artist=True,
                 boxprops={"facecolor": style.colour, "alpha": 0.35, "edgecolor": style.colour},
                 medianprops={"color": style.colour, "linewidth": 1.5},
                 whiskerprops={"color": style.colour}, capprops={"color": style.colour})
    hollow = style_is_hollow(rows[0].method)
    axes.plot(x, [chart.middle(row) for row in shown], linestyle="none", marker=style.marker,
              color=style.colour, markersize=5 if hollow else 4, label=label,
              markerfacecolor="none" if hollow else style.colour)
    # One row of figures per method along the top, so that neighbours never run together.
    row_below_top = -2 - 9 * positions.methods.index(rows[0].method)
    for at, row in zip(x, shown):
        if row.optimal is None:
            continue
        axes.annotate(str(row.optimal), (at, 1), xycoords=("data", "axes fraction"),
                      xytext=(0, row_below_top), textcoords="offset points", ha="center",
                      va="top", fontsize=SMALL_SIZE, color=style.colour)


def _draw_fit(axes, growth: Growth, positions: Positions, method: Method) -> None:
    """The fitted curve, shifted sideways as the method's points are."""
    fit = growth.fit
    first, last = positions.axis.ticks[0], positions.axis.ticks[-1]
    x = [first + (last - first) * step / 50 for step in range(51)]
    aside = positions.x(first, method) - first
    axes.plot([count + aside for count in x], [fit.value(count) for count in x], linestyle="--",
              linewidth=0.9, color=style_of(method).colour)


def _draw_crosses(axes, rows: list[Row], positions: Positions) -> None:
    """A cross on the bottom edge marks each count where the method did not finish."""
    incomplete = [row for row in rows if row.failed]
    axes.plot([positions.of(row) for row in incomplete],
              [0.02] * len(incomplete), linestyle="none", marker="x", markersize=7,
              markeredgewidth=1.5, color=style_of(rows[0].method).colour,
              transform=axes.get_xaxis_transform(), clip_on=False)


def _axes_layout(axes, chart: Chart, positions: Positions, methods) -> None:
    if chart.logarithmic:
        axes.set_yscale("log")
    else:
        # Room for the figures on top, a row per method.
        axes.set_ylim(bottom=0, top=axes.get_ylim()[1] * (1.04 + 0.09 * len(methods)))
    axis = positions.axis
    if positions.categorical:
        axes.set_xticks(range(len(methods)), [tick_label(method) for method in methods])
        axes.set_xlim(-0.6, len(methods) - 0.4)
        only = axis.tick_labels[0] if axis.tick_labels else f"{axis.ticks[0]:g}"
        axes.set_xlabel(f"method, at {only} items per instance" if axis.label ==
                        ITEMS_LABEL else f"method, at {axis.label} {only}")
    else:
        if axis.tick_labels is not None:
            axes.set_xticks(axis.ticks, axis.tick_labels, rotation=30)
        elif len(axis.ticks) <= 12:
            axes.set_xticks(axis.ticks)
        axes.set_xlabel(axis.label)
    axes.set_ylabel(chart.label)
    axes.grid(True, which="major", alpha=0.3)


def _titles(axes, chart: Chart, description: RunDescription) -> None:
    axes.figure.suptitle(chart.title, fontsize=TITLE_SIZE, fontweight="bold")
    lines = _subtitle_lines(description)
    if chart.about_timing and description.timing:
        lines += textwrap.wrap(description.timing, SUBTITLE_CHARACTERS)
    axes.set_title("\n".join(lines), fontsize=SUBTITLE_SIZE, pad=5)


def _legend(axes, chart: Chart, growth: Optional[dict[str, Growth]]):
    """Below the axis label, so that it never hides a figure, with a last line that says what
    the bars span (and that dashed curves are fits)."""
    from matplotlib.lines import Line2D
    handles, labels = axes.get_legend_handles_labels()
    note = chart.bars
    if growth and any(fit.fit for fit in growth.values()):
        note += "; dashed: fitted growth"
    handles.append(Line2D([], [], linestyle="none"))
    labels.append(note)
    return figure_legend(axes.figure, handles, labels)


def figure_legend(figure, handles, labels: list[str]):
    """The legend of a chart, one entry a line (long ones wrapped); `save_chart` puts it below
    the axes."""
    return figure.legend(handles, [textwrap.fill(label, LEGEND_CHARACTERS) for label in labels],
                         loc="upper left", bbox_to_anchor=(0.02, 0), ncol=1, frameon=False,
                         handletextpad=0.4, borderaxespad=0, labelspacing=0.25)


def _rate_note(growth: Growth) -> str:
    fit = growth.fit
    if fit.model == EXPONENTIAL:
        return f": ×{fit.rate:.3f} per item"
    return f": ∝ $n^{{{fit.rate:.3f}}}$"


def _band(axes, band, x: list[float], rows: list[Row], colour: str) -> None:
    """A shaded band between the ends that `band` gives of each row (where it gives both)."""
    low, high = band
    banded = [(at, row) for at, row in zip(x, rows)
              if low(row) is not None and high(row) is not None]
    axes.fill_between([at for at, _ in banded], [low(row) for _, row in banded],
                      [high(row) for _, row in banded], color=colour, alpha=0.15, linewidth=0)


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
