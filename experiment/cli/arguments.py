"""The experiment command's options: the parser, a group of options a function, and the types
of their values. The methods and classes the help names come from the programs' catalogues."""

import argparse
import os
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from ..core.classes import (LARGEST_DATA_RANGE, LARGEST_DRAWN_WEIGHT, ClassCatalogue,
                            GeneratorSettings)
from ..core.methods import MethodCatalogue, default_methods
from ..running.chunks import TASKS_PER_THREAD
from ..running.progress import DEFAULT_LOG_SECONDS
from ..writing.charts import CHART_FORMATS, ChartOptions
from .validation import finite_number
from .vary import SETTING_NAMES

REPOSITORY = Path(__file__).resolve().parents[2]
DEFAULT_ITEMS = "4:24:4"
DEFAULT_PER_COUNT = 20
DEFAULT_GENERATOR_SETTINGS = GeneratorSettings(max_weight=1000, max_cost=1000, capacity_ratio=0.5,
                                               bias=0, exponent=3.0)
DEFAULT_TIMEOUT = 300.0
DEFAULT_OUT = Path("out/experiment")
DEFAULT_REPETITIONS = 5
DEFAULT_MIN_TIME = 0.0005
DEFAULT_WARMUP = 1
DEFAULT_CLASS = "uncorrelated"
ALL_CLASSES = "all"
BIASES = {"light": -1, "none": 0, "heavy": 1}
# Accuracies the help's example gives a method that takes one, where its range has them.
EXAMPLE_VALUES = (0.1, 0.01)


@dataclass(frozen=True)
class Catalogues:
    """What the programs list, as far as they could be asked: None for a catalogue not read, and
    why."""
    methods: Optional[MethodCatalogue] = None
    classes: Optional[ClassCatalogue] = None
    methods_problem: str = ""
    classes_problem: str = ""


def default_program(name: str) -> Path:
    """The program installed beside the experiment command, or else the one of the
    repository's build tree."""
    beside = Path(sys.argv[0]).absolute().parent / name
    if beside.is_file() and os.access(beside, os.X_OK):
        return beside
    return REPOSITORY / "build" / name / name


class _QuietParser(argparse.ArgumentParser):
    """A parser that raises ValueError where another would print the usage and end the tool."""

    def error(self, message: str):
        raise ValueError(message)


def build_parser(catalogues: Catalogues = Catalogues(),
                 quiet: bool = False) -> argparse.ArgumentParser:
    """The parser of the options; a `quiet` one has no --help and raises ValueError at a bad
    argument."""
    parser = (_QuietParser if quiet else argparse.ArgumentParser)(
        prog="experiment", add_help=not quiet,
        description="Compares the solver's methods: generates instances for a sweep of item "
                    "counts with the generator (or takes given instance files), solves them "
                    "with every chosen method, times each solve with the timing program, and "
                    "reports steps, times and the greedy methods' errors as a table, CSV files "
                    "and charts.",
        epilog="'experiment compare RUN RUN [RUN...]' compares finished runs (see 'experiment "
               "compare --help'). Exit status: 0 when every method solved every instance and "
               "the exact methods "
               "agreed, 1 when a method failed or was stopped by --timeout or the results "
               "contradict each other (everything finished is still written), 2 for bad "
               "arguments or a --cluster scheduler that cannot be reached, 130 after Ctrl-C or "
               "SIGTERM (everything finished is written).")
    _add_sweep_options(parser, catalogues.methods)
    _add_generator_options(parser, catalogues.classes)
    _add_program_options(parser)
    _add_timing_options(parser)
    _add_publishing_options(parser)
    _add_cluster_options(parser)
    _add_campaign_options(parser)
    return parser


def _add_sweep_options(parser: argparse.ArgumentParser,
                       methods: Optional[MethodCatalogue]) -> None:
    sweep = parser.add_argument_group("sweep")
    sweep.add_argument("--items", metavar="COUNTS",
                       help="item counts: numbers and inclusive ranges START:STOP[:STEP], "
                            "separated by commas, e.g. 4:24:4 or 5,10,20 "
                            f"(default {DEFAULT_ITEMS})")
    sweep.add_argument("--per-count", metavar="N", type=integer_argument,
                       help=f"instances per item count (default {DEFAULT_PER_COUNT})")
    sweep.add_argument("--methods", metavar="LIST", default=default_methods(),
                       help=f"methods to run, separated by commas: {_methods_text(methods)} "
                            f"(default {default_methods()})")
    sweep.add_argument("--instances", metavar="FILE", nargs="+", type=Path,
                       help="solve these instance files instead of generating; the results are "
                            "grouped by the item count of each instance")


def _methods_text(methods: Optional[MethodCatalogue]) -> str:
    """The solver's methods as the help lists them, each with its parameter, and an example."""
    if methods is None:
        return "the numbers 'solver --list-methods' lists"
    text = ", ".join(method.label for method in methods.methods)
    example = []
    for method in methods.methods:
        parameter = method.parameter
        if parameter is None:
            if method.exact:
                example.append(str(method.number))
            continue
        text += (f"; {method.number} with its {parameter.meaning} "
                 f"{parameter.range.inequality(parameter.name)} as {method.number}:"
                 f"{parameter.name}, as often as wanted")
        example += [f"{method.number}:{value:g}" for value in EXAMPLE_VALUES
                    if value in parameter.range] or [f"{method.number}:{parameter.default:g}"]
    return text + f", e.g. {','.join(example)}"


def _add_generator_options(parser: argparse.ArgumentParser,
                           classes: Optional[ClassCatalogue]) -> None:
    defaults = DEFAULT_GENERATOR_SETTINGS
    settings = parser.add_argument_group("generator settings")
    settings.add_argument("--max-weight", metavar="W", type=integer_argument,
                          help=f"largest weight, at most {LARGEST_DRAWN_WEIGHT} drawn "
                               f"(default {defaults.max_weight})")
    settings.add_argument("--max-cost", metavar="C", type=integer_argument,
                          help=f"largest cost of uncorrelated instances, at most "
                               f"{LARGEST_DRAWN_WEIGHT} drawn (default "
                               f"{defaults.max_cost})")
    settings.add_argument("--capacity-ratio", metavar="M", type=float_argument,
                          help="capacity as a fraction of the instance's total weight "
                               f"(default {defaults.capacity_ratio})")
    settings.add_argument("--class", dest="instance_class",
                          choices=None if classes is None else [*classes.names, ALL_CLASSES],
                          help=f"how weights and costs are drawn: {_classes_text(classes)}; "
                               f"'all' runs every class, as --vary class=all does (see "
                               f"docs/generator.md) (default {DEFAULT_CLASS})")
    settings.add_argument("--range", metavar="R", type=integer_argument,
                          help="data range: weights (and uncorrelated costs) from 1..R, up to "
                               f"{LARGEST_DATA_RANGE}, instead of 1..min(W, 32768)")
    settings.add_argument("--vary", metavar="NAME=VALUES",
                          help="sweep one generator setting at one item count instead of the "
                               "item counts: NAME is " + ", ".join(SETTING_NAMES) + "; VALUES "
                               "are values and inclusive ranges START:STOP:STEP separated by "
                               "commas (class: names or all), e.g. capacity-ratio=0.1:0.9:0.2; "
                               "the setting is the charts' x-axis and a column of results.csv")
    settings.add_argument("--seed", metavar="S", type=integer_argument,
                          help="seed of the run; each generated file's seed is derived from it, "
                               "so the same seed gives the same instances again (default: a "
                               "fresh one, printed)")
    settings.add_argument("--bias", choices=list(BIASES),
                          help="favour light or heavy weights, or neither (default none)")
    settings.add_argument("--exponent", metavar="K", type=float_argument,
                          help="strength of the bias: the higher, the rarer the disfavoured "
                               "weights; no effect with --bias none "
                               f"(default {defaults.exponent:g})")


def _classes_text(classes: Optional[ClassCatalogue]) -> str:
    """The generator's classes as the help lists them: each name with its description."""
    if classes is None:
        return "one of the classes 'generator --list-classes' lists"
    return "; ".join(f"{instance_class.name} ({instance_class.description})"
                     for instance_class in classes.classes)


def _add_program_options(parser: argparse.ArgumentParser) -> None:
    running = parser.add_argument_group("programs and output")
    running.add_argument("--out", metavar="DIR", type=folder_argument, default=DEFAULT_OUT,
                         help="folder for the instance files, report files, CSV and charts "
                              f"(default {DEFAULT_OUT})")
    programs = {name: default_program(name) for name in ("generator", "solver", "timing")}
    running.add_argument("--generator", metavar="PATH", type=program_argument,
                         default=programs["generator"],
                         help=f"the generator program (default {programs['generator']})")
    running.add_argument("--solver", metavar="PATH", type=program_argument,
                         default=programs["solver"],
                         help=f"the solver program (default {programs['solver']})")
    running.add_argument("--timing", metavar="PATH", type=program_argument,
                         help="the timing program, which measures each finished instance's solve "
                              f"(default {programs['timing']}; without it the times are left "
                              "out)")
    running.add_argument("--jobs", metavar="N", type=integer_argument, default=1,
                         help="run up to N solver and timing programs at once; the steps and "
                              "costs are the same for any N, the times are not comparable "
                              "(default 1)")
    running.add_argument("--timeout", metavar="SECONDS", type=float_argument,
                         default=DEFAULT_TIMEOUT,
                         help="stop a method that has not finished an instance file after this "
                              f"long (the timing program gets as long again) and keep what it "
                              f"finished; 0 waits for ever "
                              f"(default {DEFAULT_TIMEOUT:g})")
    running.add_argument("--no-charts", action="store_true", help="write no charts")


def _add_timing_options(parser: argparse.ArgumentParser) -> None:
    timing = parser.add_argument_group(
        "timing", "How the timing program measures each solve: warm-up solves first, untimed; then "
                  "batches of solves, each long enough that reading the clock costs under 1 % of "
                  "it, until the minimum time and the minimum of batches are reached. An "
                  "instance's time is the median of its batches' time per solve.")
    timing.add_argument("--min-time", metavar="SECONDS", type=float_argument,
                        default=DEFAULT_MIN_TIME,
                        help="minimum measured time per instance and method "
                             f"(default {DEFAULT_MIN_TIME:g})")
    timing.add_argument("--warmup", metavar="N", type=integer_argument, default=DEFAULT_WARMUP,
                        help=f"untimed solves before the batches (default {DEFAULT_WARMUP})")
    timing.add_argument("--repetitions", metavar="R", type=integer_argument,
                        default=DEFAULT_REPETITIONS,
                        help="minimum of batches per instance and method, unless they took 25 ms "
                             f"(default {DEFAULT_REPETITIONS})")
    timing.add_argument("--cpu-time", action="store_true",
                        help="make the solving thread's processor time, not the wall time, the "
                             "figure of the table, results.csv and the time chart, and count it "
                             "towards the minimum time; on a busy machine it leaves out the time "
                             "a solve waits for a processor")


def _add_publishing_options(parser: argparse.ArgumentParser) -> None:
    """The options of the charts' files."""
    charts = parser.add_argument_group(
        "charts and comparisons",
        "The charts are drawn 3.5 in wide (a paper's column) with fonts of 8 to 10 pt, so that a "
        "paper takes them at their own size.")
    charts.add_argument("--chart-format", metavar="LIST", default="png",
                        help="the charts' file formats, separated by commas: "
                             f"{', '.join(CHART_FORMATS)} (default png)")
    charts.add_argument("--label", metavar="TEXT",
                        help="the run's name in the legends and tables of 'experiment compare' "
                             "(default: its class and seed)")
    charts.add_argument("--dpi", metavar="N", type=integer_argument,
                        default=ChartOptions().dpi,
                        help=f"resolution of PNG charts (default {ChartOptions().dpi})")


def _add_cluster_options(parser: argparse.ArgumentParser) -> None:
    cluster = parser.add_argument_group(
        "cluster", "Run the solver calls on the workers of a Dask distributed scheduler instead "
                   "of this machine. The instances travel with the tasks; --solver and --timing "
                   "then name the programs on the workers (a bare name is looked up on their "
                   "PATH).")
    cluster.add_argument("--cluster", metavar="ADDRESS",
                         help="the scheduler's address: tls://HOST:PORT with the three --tls "
                              "options, or tcp://HOST:PORT, neither encrypted nor "
                              "authenticated, for a scheduler on this machine")
    cluster.add_argument("--tls-ca-file", metavar="FILE", type=Path,
                         help="with a tls:// address: the certificate of the authority that "
                              "signed the scheduler's and the workers' certificates (ca.pem of "
                              "scripts/cluster-certs)")
    cluster.add_argument("--tls-cert", metavar="FILE", type=Path,
                         help="with a tls:// address: this client's certificate (client.pem)")
    cluster.add_argument("--tls-key", metavar="FILE", type=Path,
                         help="with a tls:// address: this client's private key "
                              "(client-key.pem)")
    cluster.add_argument("--chunk", metavar="N", type=integer_argument,
                         help="instances per cluster task, from one or more files (default: "
                              f"about {TASKS_PER_THREAD} tasks per method and worker thread)")
    cluster.add_argument("--time-host", metavar="HOST",
                         help="take the time figures of the table, the CSV and the time chart "
                              "only from the instances timed on this machine (instances.csv "
                              "names each instance's machine)")


def _add_campaign_options(parser: argparse.ArgumentParser) -> None:
    campaign = parser.add_argument_group("campaigns")
    campaign.add_argument("--resume", metavar="RUN",
                          help="continue the stopped, failed or timed-out run in the folder RUN "
                               "(e.g. out/experiment/latest): what it finished is kept, the rest "
                               "is run; its settings are taken from its run.json, and options "
                               "given here may change only how the tasks run (--jobs, "
                               "--cluster, ...)")
    campaign.add_argument("--progress-every", metavar="SECONDS", type=float_argument,
                          default=DEFAULT_LOG_SECONDS,
                          help="when standard error is not a terminal (a log file, | tee), write "
                               "a progress line at most this often "
                               f"(default {DEFAULT_LOG_SECONDS:g}); on a terminal one line "
                               "updates itself")
    campaign.add_argument("--quiet", action="store_true", help="show no progress")
    campaign.add_argument("--instance-timeout", metavar="SECONDS", type=float_argument,
                          help="stop an instance that takes longer than this, record it as "
                               "timed out, and go on with the file's other instances (default: "
                               "no limit per instance; --timeout still limits a whole file)")


def integer_argument(text: str) -> int:
    try:
        return int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"'{text}' is not an integer") from None


def float_argument(text: str) -> float:
    value = finite_number(text)
    if value is None:
        raise argparse.ArgumentTypeError(f"'{text}' is not a finite number")
    return value


def program_argument(text: str) -> Path:
    """A program named on the command line, as a shell takes it: a name with a slash is a path
    (made absolute, so that it means the same file wherever it is started from), a bare name is
    looked up on PATH where the program runs."""
    if not text:
        raise argparse.ArgumentTypeError("an empty name names no program")
    return Path(text).absolute() if "/" in text else Path(text)


def folder_argument(text: str) -> Path:
    if not text:
        raise argparse.ArgumentTypeError("an empty path names no folder")
    return Path(text)
