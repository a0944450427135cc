"""The overlay charts of `experiment compare`: every run's figures in one chart, each method in
its colour and marker as in a run's charts, each run in a line style and marker fill of its own;
the legend names the methods and, apart, the runs by their labels."""

from dataclasses import dataclass
from pathlib import Path
from statistics import fmean, median
from typing import Callable

from ..writing.charts import (ITEMS_LABEL, ChartOptions, Positions, XAxis, chart_figure,
                              figure_legend, save_chart, style_of, tick_label)
from .compare import Run
from ..core.methods import Method, sort_key

# Line style and marker fill of the first, second, … run.
RUN_STYLES = (("-", "full"), ("--", "none"), (":", "left"), ("-.", "bottom"),
              ((0, (5, 1, 1, 1, 1, 1)), "right"), ((0, (1, 3)), "top"))
RUNS_SPREAD = 0.3  # the runs' figures of one count spread over this much of the gap between counts


@dataclass(frozen=True)
class Overlay:
    name: str
    title: str
    label: str
    logarithmic: bool
    figures: Callable[[Run], dict]  # by (item count, method): the instances' figures
    statistic: Callable[[list[float]], float]


OVERLAYS = (
    Overlay("compare-steps.png", "Steps: mean, by run", "steps (log scale)", True,
            lambda run: run.steps, fmean),
    Overlay("compare-time.png", "Solve time: median, by run", "microseconds (log scale)", True,
            lambda run: {key: {instance: value / 1000 for instance, value in times.items()}
                         for key, times in run.times.items()}, median),
    Overlay("compare-error.png", "Greedy error: mean, by run",
            "relative error (%)", False,
            lambda run: {key: {instance: 100 * value for instance, value in errors.items()}
                         for key, errors in run.errors.items()}, fmean),
)


def run_style(position: int) -> tuple[str, str]:
    return RUN_STYLES[position % len(RUN_STYLES)]


def overlay_points(runs: list[Run], overlay: Overlay) -> dict[tuple[int, Method], list]:
    """By run position and method: the (item count, figure) points of the chart."""
    points: dict[tuple[int, Method], list] = {}
    for position, run in enumerate(runs):
        for (count, method), values in sorted(overlay.figures(run).items(),
                                              key=lambda item: (item[0][0],
                                                                sort_key(item[0][1]))):
            if values:
                value = overlay.statistic(list(values.values()))
                if value > 0 or not overlay.logarithmic:
                    points.setdefault((position, method), []).append((count, value))
    return points


def draw_overlays(runs: list[Run], directory: Path, options: ChartOptions) -> list[Path]:
    """Writes the overlay charts that the runs have figures for and returns their paths."""
    written = []
    for overlay in OVERLAYS:
        points = overlay_points(runs, overlay)
        if not points:
            continue
        with chart_figure(options) as (figure, axes):
            legend = draw_overlay(axes, runs, overlay, points)
            written += save_chart(figure, axes, legend, options, overlay.title,
                                  Path(directory) / overlay.name)
    return written


def draw_overlay(axes, runs: list[Run], overlay: Overlay, points: dict):
    from matplotlib.lines import Line2D
    counts = sorted({count for series in points.values() for count, _ in series})
    methods = sorted({method for _, method in points}, key=sort_key)
    positions = Positions(XAxis(ITEMS_LABEL, {count: count for count in counts}, counts), methods)
    middle = (len(runs) - 1) / 2
    step = RUNS_SPREAD / max(len(runs) - 1, 1) * (1 if positions.categorical else positions.gap)
    for (position, method), series in points.items():
        style = style_of(method)
        line, fill = run_style(position)
        # Each run a little aside, so that equal figures of two runs both show.
        aside = (position - middle) * step
        axes.plot([positions.x(count, method) + aside for count, _ in series],
                  [value for _, value in series], color=style.colour, marker=style.marker,
                  linestyle="none" if positions.categorical else line, fillstyle=fill,
                  markersize=5, linewidth=1.1)
    if overlay.logarithmic:
        axes.set_yscale("log")
    else:
        axes.set_ylim(bottom=0)
    if positions.categorical:
        axes.set_xticks(range(len(methods)), [tick_label(method) for method in methods])
        axes.set_xlim(-0.6, len(methods) - 0.4)
        axes.set_xlabel(f"method, at {counts[0]} items per instance")
    else:
        axes.set_xticks(counts if len(counts) <= 12 else axes.get_xticks())
        axes.set_xlabel("items per instance")
    axes.set_ylabel(overlay.label)
    axes.grid(True, which="major", alpha=0.3)
    axes.set_title(_run_count(runs), fontsize=9, pad=5)
    handles = [Line2D([], [], color=style_of(method).colour,
                      marker=style_of(method).marker, linestyle="none")
               for method in methods]
    labels = [method.label for method in methods]
    for position, run in enumerate(runs):
        line, fill = run_style(position)
        handles.append(Line2D([], [], color="black", marker="o", fillstyle=fill,
                              linestyle=line))
        labels.append(f"{chr(ord('A') + position)}: {run.label}")
    return figure_legend(axes.figure, handles, labels)


def _run_count(runs: list[Run]) -> str:
    return f"{len(runs)} runs; colour: method; line, fill: run"
