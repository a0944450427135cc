"""How far the time figures of a row can be trusted: a confidence interval of the median across
the instances, and how much the instances' own measurements varied from batch to batch."""

from statistics import median
from typing import Iterable, Optional

import numpy

CONFIDENCE = 0.95
# Above this coefficient of variation of an instance's batches, its times are called unreliable.
NOISY_VARIATION = 0.10
RESAMPLES = 2000
# The resamples are drawn from a fixed seed, so that the same times give the same interval.
_BOOTSTRAP_SEED = 2026


def median_interval(values: list[float], confidence: float = CONFIDENCE,
                    resamples: int = RESAMPLES) -> Optional[tuple[float, float]]:
    """The percentile bootstrap interval of the median: the values are resampled with
    replacement, and the interval holds the middle `confidence` of the resamples' medians. None
    for fewer than two values."""
    if len(values) < 2:
        return None
    generator = numpy.random.default_rng(_BOOTSTRAP_SEED)
    sample = numpy.asarray(values, dtype=float)
    medians = numpy.median(generator.choice(sample, size=(resamples, len(sample))), axis=1)
    low, high = numpy.quantile(medians, [(1 - confidence) / 2, (1 + confidence) / 2])
    return float(low), float(high)


def typical_variation(variations: list[Optional[float]]) -> Optional[float]:
    """The median of the instances' coefficients of variation, None when none is known."""
    known = [variation for variation in variations if variation is not None]
    return median(known) if known else None


def noisy_rows(rows: Iterable) -> list:
    """The rows (of aggregate.Row) whose instances typically vary by more than NOISY_VARIATION."""
    return [row for row in rows if row.variation is not None and row.variation > NOISY_VARIATION]
