"""The growth rate of a method: its mean steps over the item counts fitted as a·bⁿ (exponential)
and as a·nᵏ (power), both by least squares on a log scale, and the better of the two kept.

On a log scale both models are straight lines, log y = log a + n·log b and
log y = log a + k·log n, so each fit is a linear regression; the one with the smaller sum of
squared residuals of log y wins. The 95 % interval of b or k comes from the regression slope's
standard error and Student's t with (counts − 2) degrees of freedom."""

import math
from dataclasses import dataclass, replace
from typing import Optional

from .aggregate import Row
from ..core.methods import sort_key

EXPONENTIAL = "exponential"
POWER = "power"
SMALLEST_COUNT = 3  # points a fit needs: two make any line, the third tests it
CONFIDENCE = 0.95


class StatisticsMissing(Exception):
    """scipy, which the fits and the comparisons take their statistics from, is not installed."""


@dataclass(frozen=True)
class GrowthFit:
    """a·bⁿ (model exponential, rate b) or a·nᵏ (model power, rate k)."""
    model: str
    scale: float  # a
    rate: float  # b or k
    low: float  # the rate's 95 % interval
    high: float
    residual: float  # sum of squared residuals of log y
    counts: int  # the item counts fitted

    def value(self, item_count: float) -> float:
        if self.model == EXPONENTIAL:
            return self.scale * self.rate ** item_count
        return self.scale * item_count ** self.rate

    def describe(self) -> str:
        """`×2.007 per item (95 %: 1.996–2.018)` or `∝ n^2.000 (95 %: …)`."""
        interval = f"(95 %: {self.low:.3f}–{self.high:.3f})"
        if self.model == EXPONENTIAL:
            return f"a·bⁿ, b = {self.rate:.3f} {interval}"
        return f"a·nᵏ, k = {self.rate:.3f} {interval}"


@dataclass(frozen=True)
class Growth:
    """A method's fit, or the note why there is none."""
    fit: Optional[GrowthFit] = None
    note: str = ""

    def describe(self) -> str:
        if self.fit is None:
            return self.note
        return self.fit.describe() + (f"; {self.note}" if self.note else "")


def scipy_stats():
    try:
        from scipy import stats
    except ImportError as error:
        raise StatisticsMissing("scipy is missing (Debian package python3-scipy, installed by "
                                "scripts/install-deps)") from error
    return stats


def fit_growth(points: list[tuple[int, float]]) -> Growth:
    """The better of the two fits of (item count, mean steps) points. Points that a log scale
    cannot take (zero or fewer steps) are left out; fewer than three left give a note instead."""
    usable = sorted((count, value) for count, value in points if count > 0 and value > 0)
    distinct = len({count for count, _ in usable})
    if distinct < SMALLEST_COUNT:
        return Growth(note=f"no fit: {distinct} item count(s), {SMALLEST_COUNT} needed")
    try:
        stats = scipy_stats()
    except StatisticsMissing as error:
        return Growth(note=f"no fit: {error}")
    counts = [float(count) for count, _ in usable]
    logs = [math.log(value) for _, value in usable]
    exponential = _line_fit(stats, counts, logs, EXPONENTIAL)
    power = _line_fit(stats, [math.log(count) for count in counts], logs, POWER)
    # A tie (both exact) goes to the simpler reading of a straight line on the steps chart.
    return Growth(fit=min((exponential, power), key=lambda fit: fit.residual))


def growth_by_method(rows: list[Row]) -> dict[str, Growth]:
    """Each method's fit, by method key, over the item counts at which it solved every instance:
    the mean of a count it did not finish lacks its slowest instances and would bend the curve
    down."""
    growth = {}
    for method in sorted({row.method for row in rows}, key=sort_key):
        own = [row for row in rows if row.method == method]
        whole = [(row.item_count, row.mean_steps) for row in own
                 if row.instances == row.total and row.mean_steps is not None]
        fit = fit_growth(whole)
        partial = [str(row.item_count) for row in own if 0 < row.instances < row.total]
        if partial:
            note = f"{', '.join(partial)} items left out (not every instance solved)"
            fit = replace(fit, note=f"{fit.note}; {note}" if fit.note else note)
        growth[method.key] = fit
    return growth


def _line_fit(stats, x: list[float], y: list[float], model: str) -> GrowthFit:
    line = stats.linregress(x, y)
    residual = sum((value - line.intercept - line.slope * at) ** 2 for at, value in zip(x, y))
    spread = stats.t.ppf((1 + CONFIDENCE) / 2, len(x) - 2) * line.stderr
    scale = math.exp(line.intercept)
    if model == EXPONENTIAL:
        return GrowthFit(model, scale, math.exp(line.slope), math.exp(line.slope - spread),
                         math.exp(line.slope + spread), residual, len(x))
    return GrowthFit(model, scale, line.slope, line.slope - spread, line.slope + spread,
                     residual, len(x))
