"""The command line of the experiment tool and the run it drives."""

import argparse
import math
import os
import sys
from dataclasses import replace
from pathlib import Path
from typing import Optional

from ..writing.charts import CHART_FORMATS, ChartOptions
from ..running.chunks import TASKS_PER_THREAD
from ..running.cluster import (ClusterSettings, SchedulerAddress, TlsFiles, check_tls_files,
                               parse_address)
from ..running.execution import Programs
from ..reading.instances import InstanceFileError, read_instance_file
from ..writing.manifest import read_manifest
from ..core.methods import METHODS, Method, default_methods, sort_key
from ..running.generator import INSTANCE_CLASSES, LARGEST_DATA_RANGE, GeneratorSettings
from ..running.progress import DEFAULT_LOG_SECONDS, Progress
from ..running.resume import setting_differences
from ..campaign.run import INTERRUPTED, Plan, Source, run, settings_of
from .seeds import LARGEST_SEED, file_seed, fresh_seed
from ..summing.sweep import SETTINGS, SweepError, Vary, parse_vary, settings_for, value_text
from .validation import (INT32_MAX, UsageError, check_count, folder_argument, local_program,
                         make_output_folder, note_values_not_drawn, program_argument)

REPOSITORY = Path(__file__).resolve().parents[2]


def default_program(name: str) -> Path:
    """The program installed beside the experiment command, or else the one of the
    repository's build tree."""
    beside = Path(sys.argv[0]).absolute().parent / name
    if beside.is_file() and os.access(beside, os.X_OK):
        return beside
    return REPOSITORY / "build" / name / name


DEFAULT_ITEMS = "4:24:4"
DEFAULT_PER_COUNT = 20
DEFAULT_GENERATOR_SETTINGS = GeneratorSettings(max_weight=1000, max_cost=1000, capacity_ratio=0.5,
                                               bias=0, exponent=3.0)
DEFAULT_TIMEOUT = 300.0
DEFAULT_OUT = Path("out/experiment")
DEFAULT_REPETITIONS = 5
DEFAULT_MIN_TIME = 0.0005
LARGEST_MIN_TIME = 3600  # as the timing program takes it
DEFAULT_WARMUP = 1
DEFAULT_CLASS = "uncorrelated"

ALL_CLASSES = "all"
# The option that fixes each setting --vary can sweep, and its attribute of the arguments.
FIXING_OPTIONS = {"capacity-ratio": ("--capacity-ratio", "capacity_ratio"),
                  "max-weight": ("--max-weight", "max_weight"),
                  "max-cost": ("--max-cost", "max_cost"), "range": ("--range", "range"),
                  "bias-exponent": ("--exponent", "exponent"),
                  "class": ("--class", "instance_class")}
# Weights within an instance are distinct and the generator draws them, and the costs of
# uncorrelated instances, from 1..32768 at most.
LARGEST_DRAWN_WEIGHT = 32768
BIASES = {"light": -1, "none": 0, "heavy": 1}


def build_parser() -> argparse.ArgumentParser:
    generator_defaults = DEFAULT_GENERATOR_SETTINGS
    parser = argparse.ArgumentParser(
        prog="experiment",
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
    sweep = parser.add_argument_group("sweep")
    sweep.add_argument("--items", metavar="COUNTS",
                       help="item counts: numbers and inclusive ranges START:STOP[:STEP], "
                            "separated by commas, e.g. 4:24:4 or 5,10,20 "
                            f"(default {DEFAULT_ITEMS})")
    sweep.add_argument("--per-count", metavar="N", type=_integer_argument,
                       help=f"instances per item count (default {DEFAULT_PER_COUNT})")
    sweep.add_argument("--methods", metavar="LIST", default=default_methods(),
                       help="methods to run, separated by commas: " +
                            ", ".join(f"{m.label}" for m in METHODS.values()) +
                            "; 7 with its accuracy 0 < EPSILON < 1 as 7:EPSILON, as often as "
                            f"wanted, e.g. 1,3,4,6,7:0.1,7:0.01,8,9 (default {default_methods()})")
    sweep.add_argument("--instances", metavar="FILE", nargs="+", type=Path,
                       help="solve these instance files instead of generating; the results are "
                            "grouped by the item count of each instance")

    settings = parser.add_argument_group("generator settings")
    settings.add_argument("--max-weight", metavar="W", type=_integer_argument,
                          help=f"largest weight, at most {LARGEST_DRAWN_WEIGHT} drawn "
                               f"(default {generator_defaults.max_weight})")
    settings.add_argument("--max-cost", metavar="C", type=_integer_argument,
                          help=f"largest cost of uncorrelated instances, at most "
                               f"{LARGEST_DRAWN_WEIGHT} drawn (default "
                               f"{generator_defaults.max_cost})")
    settings.add_argument("--capacity-ratio", metavar="M", type=_float_argument,
                          help="capacity as a fraction of the instance's total weight "
                               f"(default {generator_defaults.capacity_ratio})")
    settings.add_argument("--class", dest="instance_class",
                          choices=[*INSTANCE_CLASSES, ALL_CLASSES],
                          help="how weights and costs are drawn: cost drawn apart "
                               "(uncorrelated), weight plus a small (weakly) or a fixed amount "
                               "(strongly), the fixed amount give or take a little "
                               "(almost-strongly), equal to the weight (subset-sum), weight = "
                               "cost plus a fixed amount (inverse-strongly), weights of "
                               "100000..100100 (similar-weights), multiples of two items "
                               "(spanner), weight plus one of two amounts (multiple-strongly), "
                               "weight rounded up to a multiple of 3 (profit-ceiling), costs on "
                               "an ellipse over the weights (circle); 'all' runs every class, "
                               "as --vary class=all does (see docs/generator.md) "
                               f"(default {DEFAULT_CLASS})")
    settings.add_argument("--range", metavar="R", type=_integer_argument,
                          help="data range: weights (and uncorrelated costs) from 1..R, up to "
                               f"{LARGEST_DATA_RANGE}, instead of 1..min(W, 32768)")
    settings.add_argument("--vary", metavar="NAME=VALUES",
                          help="sweep one generator setting at one item count instead of the "
                               "item counts: NAME is " + ", ".join(SETTINGS) + "; VALUES are "
                               "values and inclusive ranges START:STOP:STEP separated by commas "
                               "(class: names or all), e.g. capacity-ratio=0.1:0.9:0.2; the "
                               "setting is the charts' x-axis and a column of results.csv")
    settings.add_argument("--seed", metavar="S", type=_integer_argument,
                          help="seed of the run; each generated file's seed is derived from it, "
                               "so the same seed gives the same instances again (default: a "
                               "fresh one, printed)")
    settings.add_argument("--bias", choices=list(BIASES),
                          help="favour light or heavy weights, or neither (default none)")
    settings.add_argument("--exponent", metavar="K", type=_float_argument,
                          help="strength of the bias: the higher, the rarer the disfavoured "
                               "weights; no effect with --bias none "
                               f"(default {generator_defaults.exponent:g})")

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
    running.add_argument("--jobs", metavar="N", type=_integer_argument, default=1,
                         help="run up to N solver and timing programs at once; the steps and "
                              "costs are the same for any N, the times are not comparable "
                              "(default 1)")
    running.add_argument("--timeout", metavar="SECONDS", type=_float_argument,
                         default=DEFAULT_TIMEOUT,
                         help="stop a method that has not finished an instance file after this "
                              f"long (the timing program gets as long again) and keep what it "
                              f"finished; 0 waits for ever "
                              f"(default {DEFAULT_TIMEOUT:g})")
    running.add_argument("--no-charts", action="store_true", help="write no charts")

    timing = parser.add_argument_group(
        "timing", "How the timing program measures each solve: warm-up solves first, untimed; then "
                  "batches of solves, each long enough that reading the clock costs under 1 % of "
                  "it, until the minimum time and the minimum of batches are reached. An "
                  "instance's time is the median of its batches' time per solve.")
    timing.add_argument("--min-time", metavar="SECONDS", type=_float_argument,
                        default=DEFAULT_MIN_TIME,
                        help="minimum measured time per instance and method "
                             f"(default {DEFAULT_MIN_TIME:g})")
    timing.add_argument("--warmup", metavar="N", type=_integer_argument, default=DEFAULT_WARMUP,
                        help=f"untimed solves before the batches (default {DEFAULT_WARMUP})")
    timing.add_argument("--repetitions", metavar="R", type=_integer_argument,
                        default=DEFAULT_REPETITIONS,
                        help="minimum of batches per instance and method, unless they took 25 ms "
                             f"(default {DEFAULT_REPETITIONS})")
    timing.add_argument("--cpu-time", action="store_true",
                        help="make the solving thread's processor time, not the wall time, the "
                             "figure of the table, results.csv and the time chart, and count it "
                             "towards the minimum time; on a busy machine it leaves out the time "
                             "a solve waits for a processor")
    _add_publishing_options(parser)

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
    cluster.add_argument("--chunk", metavar="N", type=_integer_argument,
                         help="instances per cluster task, from one or more files (default: "
                              f"about {TASKS_PER_THREAD} tasks per method and worker thread)")
    cluster.add_argument("--time-host", metavar="HOST",
                         help="take the time figures of the table, the CSV and the time chart "
                              "only from the instances timed on this machine (instances.csv "
                              "names each instance's machine)")
    _add_campaign_options(parser)
    return parser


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
    charts.add_argument("--dpi", metavar="N", type=_integer_argument,
                        default=ChartOptions().dpi,
                        help=f"resolution of PNG charts (default {ChartOptions().dpi})")


def chart_options(options: argparse.Namespace) -> ChartOptions:
    formats = []
    for piece in options.chart_format.split(","):
        name = piece.strip().lower()
        if name not in CHART_FORMATS:
            raise UsageError(f"--chart-format: '{piece.strip()}' is not one of "
                             f"{', '.join(CHART_FORMATS)}")
        if name not in formats:
            formats.append(name)
    if not 10 <= options.dpi <= 2400:
        raise UsageError("--dpi must be from 10 to 2400")
    return ChartOptions(formats=tuple(formats), dpi=options.dpi)


def main(argv: Optional[list[str]] = None) -> int:
    argv = sys.argv[1:] if argv is None else argv
    if argv[:1] == ["compare"]:
        from .compare_command import main as compare
        return compare(argv[1:])
    parser = build_parser()
    arguments = sys.argv[1:] if argv is None else list(argv)
    options = parser.parse_args(arguments)
    resumed = None
    try:
        if options.resume is not None:
            resumed, arguments = _resumed_run(options.resume, arguments)
            options = parser.parse_args(arguments)
        plan = make_plan(options)
        plan = replace(plan, arguments=tuple(arguments),
                       programs=replace(plan.programs,
                                        instance_timeout=_instance_timeout(options)))
        if not options.progress_every > 0:
            raise UsageError("--progress-every must be more than 0")
        if resumed is not None:
            _check_resumable(plan, resumed)
    except UsageError as error:
        parser.error(str(error))
    except ResumeRefused as error:
        print(f"experiment: error: --resume: {error}", file=sys.stderr)
        return 2
    progress = Progress(log_seconds=options.progress_every)
    progress.quiet = options.quiet
    try:
        return run(plan, progress, resumed=resumed)
    except KeyboardInterrupt:
        progress.clear()
        print("experiment: interrupted", file=sys.stderr)
        return INTERRUPTED


# --- Campaigns: resuming a run -------------------------------------------------------------------

class ResumeRefused(Exception):
    """A run that cannot be resumed, or not with these settings."""


def _add_campaign_options(parser: argparse.ArgumentParser) -> None:
    campaign = parser.add_argument_group("campaigns")
    campaign.add_argument("--resume", metavar="RUN",
                          help="continue the stopped, failed or timed-out run in the folder RUN "
                               "(e.g. out/experiment/latest): what it finished is kept, the rest "
                               "is run; its settings are taken from its run.json, and options "
                               "given here may change only how the tasks run (--jobs, "
                               "--cluster, ...)")
    campaign.add_argument("--progress-every", metavar="SECONDS", type=_float_argument,
                          default=DEFAULT_LOG_SECONDS,
                          help="when standard error is not a terminal (a log file, | tee), write "
                               "a progress line at most this often "
                               f"(default {DEFAULT_LOG_SECONDS:g}); on a terminal one line "
                               "updates itself")
    campaign.add_argument("--quiet", action="store_true", help="show no progress")
    campaign.add_argument("--instance-timeout", metavar="SECONDS", type=_float_argument,
                          help="stop an instance that takes longer than this, record it as "
                               "timed out, and go on with the file's other instances (default: "
                               "no limit per instance; --timeout still limits a whole file)")


def _instance_timeout(options: argparse.Namespace) -> Optional[float]:
    limit = options.instance_timeout
    if limit is None:
        return None
    if not limit > 0:
        raise UsageError("--instance-timeout must be more than 0")
    return limit


def _resumed_run(run_folder: str, arguments: list[str]) -> tuple[Path, list[str]]:
    """The run's folder and the arguments it was made with, followed by those given now
    (--resume left out). The work goes on in the folder the run was started from, where its
    relative paths lead."""
    folder = Path(run_folder).resolve()
    try:
        manifest = read_manifest(folder)
        os.chdir(manifest["directory"])
        recorded = list(manifest["arguments"])
        folder = _as_the_run_named_it(folder, manifest)
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise ResumeRefused(f"{run_folder} is not a run of this tool that can be continued "
                            f"({error})") from None
    given = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "--resume":
            skip = True
        elif not argument.startswith("--resume="):
            given.append(argument)
    return folder, recorded + given


def _as_the_run_named_it(folder: Path, manifest: dict) -> Path:
    """The run's folder named as the run named it, inside its --out as given (relative or not),
    so that its files keep their names in the CSV files and its records are found again; the
    folder's own path when it has moved since."""
    out = manifest.get("settings", {}).get("out")
    if out is not None and (Path(out) / folder.name).resolve() == folder:
        return Path(out) / folder.name
    return folder


def _check_resumable(plan: Plan, folder: Path) -> None:
    differences = setting_differences(settings_of(plan), read_manifest(folder)["settings"])
    if differences:
        raise ResumeRefused(f"the settings differ from those of {folder}: "
                            + "; ".join(differences))


def make_plan(options: argparse.Namespace) -> Plan:
    """Checks the arguments together and turns them into the run's plan."""
    methods = parse_methods(options.methods)
    generating = options.instances is None
    settings = _generator_settings(options, generating)
    per_count = DEFAULT_PER_COUNT if options.per_count is None else options.per_count
    out = options.out
    generator = options.generator
    if generating:
        items = parse_items(DEFAULT_ITEMS if options.items is None else options.items)
        check_count("--per-count", per_count)
        vary = _vary_of(options, items)
        points = [(None, settings)] if vary is None else \
            [(value_text(value), settings_for(settings, vary, value)) for value in vary.values]
        for text, point_settings in points:
            _check_generation(point_settings, items[-1],
                              "" if vary is None else f" (--vary {vary.name}={text})")
        seed = fresh_seed() if options.seed is None else options.seed
        if not 0 <= seed <= LARGEST_SEED:
            raise UsageError(f"--seed must be from 0 to {LARGEST_SEED}")
        width = len(str(items[-1]))
        sources = [_generated_source(count, width, seed, point_settings,
                                     None if vary is None else (vary.name, text))
                   for text, point_settings in points for count in items]
        varied = None if vary is None else vary.name
        class_name = None if varied == "class" else (options.instance_class or DEFAULT_CLASS)
        generator = local_program(generator, "generator", "--generator")
    else:
        sources = _given_sources(options.instances)
        seed = class_name = varied = None
    timing = options.timing
    if timing is None:
        timing = default_program("timing")
        if not timing.is_file():
            print(f"experiment: no timing program at {timing}: the times are left out "
                  f"(build it, or name it with --timing)", file=sys.stderr)
            timing = None
    cluster = _cluster_settings(options)
    solver = options.solver
    if cluster is None:  # the programs on the workers cannot be checked from here
        solver = local_program(solver, "solver", "--solver")
        if timing is not None:
            timing = local_program(timing, "timing", "--timing")
    if options.timeout < 0:
        raise UsageError("--timeout must not be negative")
    timing_options = _timing_options(options)
    check_count("--jobs", options.jobs)
    charts = chart_options(options)
    make_output_folder(out)
    return Plan(sources, methods, per_count, settings, class_name, seed, generator,
                Programs(solver, timing, options.repetitions, timing_options=timing_options), out,
                options.timeout or None, options.jobs, not options.no_charts, cluster,
                time_host=options.time_host, varied=varied, cpu_time=options.cpu_time,
                chart_options=charts, label=options.label)


def _timing_options(options: argparse.Namespace) -> tuple[str, ...]:
    """The timing program's options, checked."""
    check_count("--repetitions", options.repetitions)
    check_count("--warmup", options.warmup)
    if not 0 <= options.min_time <= LARGEST_MIN_TIME:
        raise UsageError(f"--min-time must be from 0 to {LARGEST_MIN_TIME} seconds")
    return (("--min-time", repr(options.min_time), "--warmup", str(options.warmup))
            + (("--cpu-time",) if options.cpu_time else ()))


def _vary_of(options: argparse.Namespace, items: list[int]) -> Optional[Vary]:
    """The setting the run sweeps, from --vary or --class all; None for a sweep of item counts."""
    if options.instance_class == ALL_CLASSES:
        if options.vary is not None:
            raise UsageError("--class all and --vary each sweep a setting: give one of them")
        vary = Vary("class", tuple(INSTANCE_CLASSES))
    elif options.vary is None:
        return None
    else:
        try:
            vary = parse_vary(options.vary)
        except SweepError as error:
            raise UsageError(str(error)) from None
        option, attribute = FIXING_OPTIONS[vary.name]
        if getattr(options, attribute) is not None:
            raise UsageError(f"{option} fixes the setting that --vary {vary.name} sweeps")
    if len(items) != 1:
        raise UsageError(f"a sweep of {vary.name} runs at one item count: give --items one "
                         f"count")
    return vary


def _generated_source(count: int, width: int, seed: int, settings: GeneratorSettings,
                      point: Optional[tuple[str, str]]) -> Source:
    """The file of `count` items; in a sweep, of one value (`point`: the setting's name and the
    value), whose seed is derived from the value too."""
    stem = f"items-{count:0{width}d}"
    if point is None:
        return Source(f"{count} items", Path("instances") / f"{stem}.txt", Path("reports") / stem,
                      count, file_seed(seed, count))
    name, text = point
    stem += f"-{name}-{text}"
    return Source(f"{name} {text}", Path("instances") / f"{stem}.txt", Path("reports") / stem,
                  count, file_seed(seed, count, f"{name}={text}"), settings=settings,
                  setting=text)


def _check_generation(settings: GeneratorSettings, items: int, where: str) -> None:
    """Refuses settings the generator cannot make instances of `items` items with, and those
    whose capacities could leave the solver's 32-bit range."""
    distinct = settings.distinct_items
    if distinct is not None and items > distinct:
        limit = (f"--max-weight {settings.max_weight}" if settings.data_range is None
                 else f"--range {settings.data_range}")
        raise UsageError(f"instances of {items} items need as many different weights, but only "
                         f"{distinct} exist with {limit}{where}")
    largest = settings.largest_item_weight
    if settings.capacity_ratio * items * largest > INT32_MAX:
        raise UsageError(f"--capacity-ratio {settings.capacity_ratio:g} can make capacities "
                         f"beyond the 32-bit range with {items} items of weights up to "
                         f"{largest}{where}")


TLS_OPTIONS = {"--tls-ca-file": "tls_ca_file", "--tls-cert": "tls_cert", "--tls-key": "tls_key"}


def _cluster_settings(options: argparse.Namespace) -> Optional[ClusterSettings]:
    tls_given = [name for name, field in TLS_OPTIONS.items() if getattr(options, field)]
    if options.cluster is None:
        if options.chunk is not None:
            raise UsageError("--chunk needs --cluster")
        if tls_given:
            raise UsageError(f"{', '.join(tls_given)}: only for --cluster with a tls:// address")
        return None
    try:
        address = parse_address(options.cluster)
    except ValueError as error:
        raise UsageError(f"--cluster: {error}") from None
    if options.jobs != 1:
        raise UsageError("--jobs is for runs on this machine; with --cluster the workers' "
                         "threads decide how many solver calls run at once")
    if options.chunk is not None and options.chunk < 1:
        raise UsageError("--chunk must be at least 1")
    return ClusterSettings(str(address), options.chunk, _tls_files(options, address, tls_given))


def _tls_files(options: argparse.Namespace, address: SchedulerAddress,
               given: list[str]) -> Optional[TlsFiles]:
    """The client's certificate files for a tls:// address; a warning for a tcp:// one that
    leaves this machine."""
    if address.scheme != "tls":
        if given:
            raise UsageError(f"{', '.join(given)}: only for --cluster with a tls:// address, "
                             f"not {options.cluster}")
        if address.unprotected_remote:
            print(f"experiment: warning: the connection to {options.cluster} is neither "
                  f"encrypted nor authenticated, and whoever reaches the scheduler can run code "
                  f"on its workers; use tls:// (see docs/cluster.md)", file=sys.stderr)
        return None
    missing = [name for name in TLS_OPTIONS if name not in given]
    if missing:
        raise UsageError(f"--cluster {options.cluster} needs {', '.join(missing)} "
                         f"(scripts/cluster-certs makes the files)")
    tls = TlsFiles(options.tls_ca_file, options.tls_cert, options.tls_key)
    try:
        check_tls_files(tls)
    except ValueError as error:
        raise UsageError(str(error)) from None
    return tls


# Item counts in one run at most: each is an instance file, solved by every method.
LARGEST_SWEEP = 10_000


def parse_items(text: str) -> list[int]:
    """Item counts from numbers and inclusive ranges START:STOP[:STEP], sorted, each once."""
    counts: set[int] = set()
    for piece in text.split(","):
        parts = piece.strip().split(":")
        try:
            numbers = [int(part) for part in parts]
        except ValueError:
            raise UsageError(f"--items: '{piece.strip()}' is not a number or a range "
                             f"START:STOP[:STEP]") from None
        if max(numbers[:2]) > INT32_MAX:
            raise UsageError(f"--items: item counts must be at most {INT32_MAX}")
        if len(numbers) == 1:
            counts.add(numbers[0])
        elif len(numbers) in (2, 3):
            start, stop, step = numbers if len(numbers) == 3 else numbers + [1]
            if step < 1 or stop < start:
                raise UsageError(f"--items: the range '{piece.strip()}' needs START <= STOP and "
                                 f"a STEP of at least 1")
            spelled = range(start, stop + 1, step)
            if len(counts) + len(spelled) > LARGEST_SWEEP:  # told before it is spelled out
                raise UsageError(f"--items: more than {LARGEST_SWEEP} item counts")
            counts.update(spelled)
        else:
            raise UsageError(f"--items: '{piece.strip()}' is not a number or a range "
                             f"START:STOP[:STEP]")
    if min(counts) < 1:
        raise UsageError("--items: item counts must be at least 1")
    return sorted(counts)


def parse_methods(text: str) -> list[Method]:
    """The methods of a list such as 1,3,4,6,7:0.1,7:0.01,8,9: numbers, the approximation scheme
    with its accuracy 0 < EPSILON < 1 after a colon (as often as there are accuracies)."""
    methods = {}
    for piece in text.split(","):
        number_text, colon, epsilon_text = piece.strip().partition(":")
        try:
            number = int(number_text)
        except ValueError:
            number = None
        if number not in METHODS:
            raise UsageError(f"--methods: '{piece.strip()}' is not a method number "
                             f"{min(METHODS)} to {max(METHODS)}")
        method = METHODS[number]
        if method.takes_epsilon != bool(colon):
            raise UsageError(f"--methods: '{piece.strip()}': " +
                             (f"method {number} needs its accuracy, as {number}:0.1"
                              if method.takes_epsilon else f"method {number} takes no accuracy"))
        if colon:
            try:
                epsilon = float(epsilon_text)
            except ValueError:
                epsilon = None
            if epsilon is None or not 0 < epsilon < 1:
                raise UsageError(f"--methods: '{piece.strip()}': the accuracy must be a number "
                                 f"between 0 and 1")
            method = method.with_epsilon(epsilon)
        methods[method.key] = method
    return sorted(methods.values(), key=sort_key)


def _generator_settings(options: argparse.Namespace, generating: bool) -> GeneratorSettings:
    given = {"--items": options.items, "--per-count": options.per_count,
             "--max-weight": options.max_weight, "--max-cost": options.max_cost,
             "--capacity-ratio": options.capacity_ratio, "--bias": options.bias,
             "--exponent": options.exponent, "--class": options.instance_class,
             "--range": options.range, "--vary": options.vary, "--seed": options.seed}
    if not generating:
        named = [name for name, value in given.items() if value is not None]
        if named:
            raise UsageError(f"{', '.join(named)} set up generated instances and cannot be used "
                             f"with --instances")
        return DEFAULT_GENERATOR_SETTINGS
    defaults = DEFAULT_GENERATOR_SETTINGS
    settings = GeneratorSettings(
        max_weight=_or_default(options.max_weight, defaults.max_weight),
        max_cost=_or_default(options.max_cost, defaults.max_cost),
        capacity_ratio=_or_default(options.capacity_ratio, defaults.capacity_ratio),
        bias=defaults.bias if options.bias is None else BIASES[options.bias],
        exponent=_or_default(options.exponent, defaults.exponent),
        instance_class=INSTANCE_CLASSES.get(options.instance_class or DEFAULT_CLASS, 0),
        data_range=options.range)
    if not 1 <= settings.max_weight <= INT32_MAX:
        raise UsageError(f"--max-weight must be from 1 to {INT32_MAX}")
    if not 1 <= settings.max_cost <= INT32_MAX:
        raise UsageError(f"--max-cost must be from 1 to {INT32_MAX}")
    if settings.capacity_ratio < 0:
        raise UsageError("--capacity-ratio must not be negative")
    if settings.data_range is not None and not 1 <= settings.data_range <= LARGEST_DATA_RANGE:
        raise UsageError(f"--range must be from 1 to {LARGEST_DATA_RANGE}")
    if settings.data_range is None:  # with --range, -W and -C bound no draw
        note_values_not_drawn("--max-weight", settings.max_weight, LARGEST_DRAWN_WEIGHT)
        if settings.instance_class == INSTANCE_CLASSES["uncorrelated"]:  # the others ignore it
            note_values_not_drawn("--max-cost", settings.max_cost, LARGEST_DRAWN_WEIGHT)
    return settings


def _given_sources(files: list[Path]) -> list[Source]:
    sources = []
    stems: set[str] = set()
    seen: dict[tuple[int, int], Path] = {}  # device and inode of each file taken
    for file in files:
        try:
            instances = read_instance_file(file)
            status = file.stat()
        except InstanceFileError as error:
            raise UsageError(str(error)) from None
        except OSError as error:
            raise UsageError(f"cannot read instance file {file}: {error}") from None
        identity = (status.st_dev, status.st_ino)
        if identity in seen:
            print(f"experiment: {file} is {seen[identity]} given again; its instances are "
                  f"solved once", file=sys.stderr)
            continue
        seen[identity] = file
        stem = file.stem
        suffix = 2
        while stem in stems:  # files of the same name from different folders
            stem = f"{file.stem}-{suffix}"
            suffix += 1
        stems.add(stem)
        sources.append(Source(str(file), file, Path("reports") / stem, instances=instances))
    return sources


def _or_default(value, default):
    return default if value is None else value


def _integer_argument(text: str) -> int:
    try:
        return int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"'{text}' is not an integer") from None


def _float_argument(text: str) -> float:
    try:
        value = float(text)
    except ValueError:
        value = math.nan
    if not math.isfinite(value):
        raise argparse.ArgumentTypeError(f"'{text}' is not a finite number")
    return value
