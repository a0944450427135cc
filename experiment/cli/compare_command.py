"""`experiment compare RUN RUN [RUN...]`: the command line of a comparison of finished runs."""

import argparse
import sys
from pathlib import Path

from ..comparing.compare import (COMPARISON_MARKDOWN, DEFAULT_OUT, USAGE_ERROR,
                                 common_largest_count, compare_runs, distinct_labels,
                                 markdown_report, read_run, setting_differences)
from ..comparing.compare_charts import draw_overlays
from ..core.run_folder import RunFolderError
from ..summing.growth import StatisticsMissing
from ..writing.charts import ChartError, ChartOptions


def build_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="experiment compare",
        description="Compares finished runs: for each item count and method that the first run "
                    "and another run have, the ratios of the steps and times to the first run's "
                    "with 95 % intervals, whether the times differ significantly, and the greedy "
                    "methods' errors side by side; a Markdown table to standard output and to "
                    f"{COMPARISON_MARKDOWN}, and overlay charts.",
        epilog="Exit status: 0 after a comparison, 2 for bad arguments, a folder without a run, "
               "or runs of different instance settings without --different-settings.")
    parser.add_argument("runs", metavar="RUN", nargs="+", type=Path,
                        help="run folders (an output folder stands for its latest run); the "
                             "first is the baseline")
    parser.add_argument("--out", metavar="DIR", type=Path, default=DEFAULT_OUT,
                        help=f"folder for {COMPARISON_MARKDOWN} and the charts "
                             f"(default {DEFAULT_OUT})")
    parser.add_argument("--different-settings", action="store_true",
                        help="compare runs whose instances were made with different settings "
                             "(class, seed, item counts, generator settings); the table names "
                             "the differences")
    parser.add_argument("--at", metavar="ITEMS", type=int,
                        help="the item count of the side-by-side table (default: the largest "
                             "that every run has)")
    parser.add_argument("--no-charts", action="store_true", help="write no charts")
    return parser


def main(argv: list[str]) -> int:
    parser = build_parser()
    options = parser.parse_args(argv)
    if len(options.runs) < 2:
        parser.error("give at least two runs to compare")
    try:
        runs = [read_run(folder) for folder in options.runs]
    except RunFolderError as error:
        parser.error(str(error))
    distinct_labels(runs)
    differences = setting_differences(runs)
    if differences and not options.different_settings:
        parser.error("the runs were made with different instance settings ("
                     + "; ".join(differences) + "); give --different-settings to compare "
                     "them anyway")
    at = options.at if options.at is not None else common_largest_count(runs)
    try:
        report = markdown_report(runs, compare_runs(runs), differences, at)
    except StatisticsMissing as error:
        print(f"experiment compare: {error}", file=sys.stderr)
        return USAGE_ERROR
    options.out.mkdir(parents=True, exist_ok=True)
    (options.out / COMPARISON_MARKDOWN).write_text(report, encoding="utf-8")
    sys.stdout.write(report)
    written = [options.out / COMPARISON_MARKDOWN]
    if not options.no_charts:
        try:
            written += draw_overlays(runs, options.out, ChartOptions())
        except ChartError as error:
            print(f"experiment compare: cannot draw the charts: {error}", file=sys.stderr)
            return 1
    print("\nWritten: " + ", ".join(map(str, written)))
    return 0
