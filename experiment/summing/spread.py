"""How far the time figures of a row can be trusted: a confidence interval of the median across
the instances, and how much the instances' own measurements varied from batch to batch."""

from statistics import median
from typing import Iterable, Optional

import numpy

CONFIDENCE = 0.95
# Above this coefficient of variation of an instance's batches, its times are called unreliable.
NOISY_VARIATION = 0.10


def median_interval(values: list[float],
                    confidence: float = CONFIDENCE) -> Optional[tuple[float, float]]:
    """The distribution-free interval of the median from the order statistics: from the l-th
    smallest to the l-th largest value, l the largest rank for which a Binomial(n, 1/2) count
    falls below l with a chance of at most (1 - confidence) / 2, so that the interval holds the
    median of the population the values come from with at least that confidence, whatever their
    distribution. Exact for any n, and a sort is all it costs. With too few values for that
    confidence (under 6 at 95 %) it is the smallest to the largest value; None for fewer than
    two values."""
    if len(values) < 2:
        return None
    from scipy.stats import binom  # loaded only where there are times to summarise
    ordered = numpy.sort(numpy.asarray(values, dtype=float))
    count = len(ordered)
    tail = (1 - confidence) / 2
    rank = int(binom.ppf(tail, count, 0.5))  # the least k with P(B <= k) >= tail
    if binom.cdf(rank, count, 0.5) <= tail:
        rank += 1
    rank = max(rank, 1)
    return float(ordered[rank - 1]), float(ordered[count - rank])


def coefficient_of_variation(sd: Optional[int], mean: Optional[int]) -> Optional[float]:
    """The standard deviation over the mean, None when either is unknown or the mean is 0."""
    return None if sd is None or not mean else sd / mean


def typical_variation(variations: list[Optional[float]]) -> Optional[float]:
    """The median of the instances' coefficients of variation, None when none is known."""
    known = [variation for variation in variations if variation is not None]
    return median(known) if known else None


def noisy_rows(rows: Iterable) -> list:
    """The rows (of aggregate.Row) whose instances typically vary by more than NOISY_VARIATION."""
    return [row for row in rows if row.variation is not None and row.variation > NOISY_VARIATION]
