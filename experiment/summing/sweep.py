"""The results of a sweep over one generator setting (--vary NAME=VALUES, and --class all) at one
item count: those of all values gathered into one summary whose rows carry their value."""

from dataclasses import replace
from typing import Optional

from ..core.methods import Method
from .aggregate import WALL, Batch, Summary, aggregate


def sweep_summary(groups: list[tuple[str, list[Batch]]], methods: list[Method],
                  time_host: Optional[str] = None, time_figure: str = WALL) -> Summary:
    """The results of every value of a sweep, in sweep order: each value's rows summarised on
    their own, and marked with the value; `time_figure` as for `aggregate`."""
    summary = Summary([], has_exact_method=any(method.exact for method in methods),
                      time_host=time_host, time_figure=time_figure)
    for text, batches in groups:
        part = aggregate(batches, methods, time_host, time_figure)
        summary.rows += [replace(row, setting=text) for row in part.rows]
        summary.records.extend(part.records.with_setting(text))
        summary.problems += part.problems
        summary.timed_hosts |= part.timed_hosts
    return summary
