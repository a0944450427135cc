"""The command line of the experiment tool and the run it drives."""

import argparse
import math
import os
import sys
from pathlib import Path
from typing import Optional

from .chunks import TASKS_PER_THREAD
from .cluster import ClusterSettings
from .execution import Programs
from .instances import InstanceFileError, read_instance_file
from .methods import METHODS, Method, sort_key
from .programs import INSTANCE_CLASSES, GeneratorSettings
from .progress import Progress
from .run import INTERRUPTED, Plan, Source, run
from .seeds import LARGEST_SEED, file_seed, fresh_seed

REPOSITORY = Path(__file__).resolve().parent.parent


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
DEFAULT_CLASS = "uncorrelated"

# Weights within an instance are distinct and the generator draws them from 1..32768 at most.
LARGEST_DRAWN_WEIGHT = 32768
INT32_MAX = 2**31 - 1
BIASES = {"light": -1, "none": 0, "heavy": 1}


class UsageError(Exception):
    """Arguments that do not make a run."""


def build_parser() -> argparse.ArgumentParser:
    generator_defaults = DEFAULT_GENERATOR_SETTINGS
    parser = argparse.ArgumentParser(
        prog="experiment",
        description="Compares the solver's methods: generates instances for a sweep of item "
                    "counts with the generator (or takes given instance files), solves them "
                    "with every chosen method, times each solve with the timing program, and "
                    "reports steps, times and the greedy methods' errors as a table, CSV files "
                    "and charts.",
        epilog="Exit status: 0 when every method solved every instance and the exact methods "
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
    sweep.add_argument("--methods", metavar="LIST", default="1,2,3,4,5",
                       help="methods to run, separated by commas: " +
                            ", ".join(f"{m.label}" for m in METHODS.values()) +
                            "; 7 with its accuracy 0 < EPSILON < 1 as 7:EPSILON, as often as "
                            "wanted, e.g. 1,3,4,6,7:0.1,7:0.01,8,9 (default 1,2,3,4,5)")
    sweep.add_argument("--instances", metavar="FILE", nargs="+", type=Path,
                       help="solve these instance files instead of generating; the results are "
                            "grouped by the item count of each instance")

    settings = parser.add_argument_group("generator settings")
    settings.add_argument("--max-weight", metavar="W", type=_integer_argument,
                          help=f"largest weight (default {generator_defaults.max_weight})")
    settings.add_argument("--max-cost", metavar="C", type=_integer_argument,
                          help=f"largest cost (default {generator_defaults.max_cost})")
    settings.add_argument("--capacity-ratio", metavar="M", type=_float_argument,
                          help="capacity as a fraction of the instance's total weight "
                               f"(default {generator_defaults.capacity_ratio})")
    settings.add_argument("--class", dest="instance_class", choices=list(INSTANCE_CLASSES),
                          help="how costs follow weights: drawn apart (uncorrelated), weight plus "
                               "a small (weakly) or a fixed amount (strongly), the fixed amount "
                               "give or take a little (almost-strongly), or equal to the weight "
                               f"(subset-sum) (default {DEFAULT_CLASS})")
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
    running.add_argument("--out", metavar="DIR", type=Path, default=DEFAULT_OUT,
                         help="folder for the instance files, report files, CSV and charts "
                              f"(default {DEFAULT_OUT})")
    programs = {name: default_program(name) for name in ("generator", "solver", "timing")}
    running.add_argument("--generator", metavar="PATH", type=Path, default=programs["generator"],
                         help=f"the generator program (default {programs['generator']})")
    running.add_argument("--solver", metavar="PATH", type=Path, default=programs["solver"],
                         help=f"the solver program (default {programs['solver']})")
    running.add_argument("--timing", metavar="PATH", type=Path,
                         help="the timing program, which measures each finished instance's solve "
                              f"(default {programs['timing']}; without it the times are left "
                              "out)")
    running.add_argument("--repetitions", metavar="R", type=_integer_argument,
                         default=DEFAULT_REPETITIONS,
                         help="solves timed per instance and method; the time is their median "
                              f"(default {DEFAULT_REPETITIONS})")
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

    cluster = parser.add_argument_group(
        "cluster", "Run the solver calls on the workers of a Dask distributed scheduler instead "
                   "of this machine. The instances travel with the tasks; --solver and --timing "
                   "then name the programs on the workers (a bare name is looked up on their "
                   "PATH).")
    cluster.add_argument("--cluster", metavar="ADDRESS",
                         help="the scheduler's address, e.g. tcp://host:8786")
    cluster.add_argument("--chunk", metavar="N", type=_integer_argument,
                         help="instances per cluster task, from one or more files (default: "
                              f"about {TASKS_PER_THREAD} tasks per method and worker thread)")
    cluster.add_argument("--time-host", metavar="HOST",
                         help="take the time figures of the table, the CSV and the time chart "
                              "only from the instances timed on this machine (instances.csv "
                              "names each instance's machine)")
    return parser


def main(argv: Optional[list[str]] = None) -> int:
    parser = build_parser()
    options = parser.parse_args(argv)
    try:
        plan = make_plan(options)
    except UsageError as error:
        parser.error(str(error))
    progress = Progress()
    try:
        return run(plan, progress)
    except KeyboardInterrupt:
        progress.clear()
        print("experiment: interrupted", file=sys.stderr)
        return INTERRUPTED


def make_plan(options: argparse.Namespace) -> Plan:
    """Checks the arguments together and turns them into the run's plan."""
    methods = parse_methods(options.methods)
    generating = options.instances is None
    settings = _generator_settings(options, generating)
    per_count = DEFAULT_PER_COUNT if options.per_count is None else options.per_count
    out = options.out
    if generating:
        items = parse_items(DEFAULT_ITEMS if options.items is None else options.items)
        if per_count < 1:
            raise UsageError("--per-count must be at least 1")
        reachable = min(settings.max_weight, LARGEST_DRAWN_WEIGHT)
        if items[-1] > reachable:
            raise UsageError(f"instances of {items[-1]} items need as many different weights, "
                             f"but only {reachable} exist with --max-weight "
                             f"{settings.max_weight}")
        if settings.capacity_ratio * items[-1] * reachable > INT32_MAX:
            raise UsageError(f"--capacity-ratio {settings.capacity_ratio:g} can make capacities "
                             f"beyond the 32-bit range with {items[-1]} items of weights up to "
                             f"{reachable}")
        seed = fresh_seed() if options.seed is None else options.seed
        if not 0 <= seed <= LARGEST_SEED:
            raise UsageError(f"--seed must be from 0 to {LARGEST_SEED}")
        width = len(str(items[-1]))
        sources = [Source(f"{count} items", out / "instances" / f"items-{count:0{width}d}.txt",
                          out / "reports" / f"items-{count:0{width}d}", count,
                          file_seed(seed, count))
                   for count in items]
        class_name = options.instance_class or DEFAULT_CLASS
        _require_program(options.generator, "generator", "--generator")
    else:
        sources = _given_sources(options.instances, out)
        seed = class_name = None
    timing = options.timing
    if timing is None:
        timing = default_program("timing")
        if not timing.is_file():
            print(f"experiment: no timing program at {timing}: the times are left out "
                  f"(build it, or name it with --timing)", file=sys.stderr)
            timing = None
    cluster = _cluster_settings(options)
    if cluster is None:  # the programs on the workers cannot be checked from here
        _require_program(options.solver, "solver", "--solver")
        if timing is not None:
            _require_program(timing, "timing", "--timing")
    if options.timeout < 0:
        raise UsageError("--timeout must not be negative")
    if options.repetitions < 1:
        raise UsageError("--repetitions must be at least 1")
    if options.jobs < 1:
        raise UsageError("--jobs must be at least 1")
    solver = options.solver
    if cluster is not None:
        solver, timing = _on_workers(solver), _on_workers(timing)
    return Plan(sources, methods, per_count, settings, class_name, seed, options.generator,
                Programs(solver, timing, options.repetitions), out,
                options.timeout or None, options.jobs, not options.no_charts, cluster,
                options.time_host)


def _on_workers(path: Optional[Path]) -> Optional[Path]:
    """A program's path for the workers: a path with folders means the same place as here, a bare
    name is looked up on each worker's PATH."""
    if path is None or len(path.parts) == 1:
        return path
    return path.absolute()


def _cluster_settings(options: argparse.Namespace) -> Optional[ClusterSettings]:
    if options.cluster is None:
        if options.chunk is not None:
            raise UsageError("--chunk needs --cluster")
        return None
    if options.jobs != 1:
        raise UsageError("--jobs is for runs on this machine; with --cluster the workers' "
                         "threads decide how many solver calls run at once")
    if options.chunk is not None and options.chunk < 1:
        raise UsageError("--chunk must be at least 1")
    return ClusterSettings(options.cluster, options.chunk)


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
        if len(numbers) == 1:
            counts.add(numbers[0])
        elif len(numbers) in (2, 3):
            start, stop, step = numbers if len(numbers) == 3 else numbers + [1]
            if step < 1 or stop < start:
                raise UsageError(f"--items: the range '{piece.strip()}' needs START <= STOP and "
                                 f"a STEP of at least 1")
            counts.update(range(start, stop + 1, step))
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
            raise UsageError(f"--methods: '{piece.strip()}' is not a method number 1 to "
                             f"{max(METHODS)}")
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
             "--seed": options.seed}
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
        instance_class=INSTANCE_CLASSES[options.instance_class or DEFAULT_CLASS])
    if not 1 <= settings.max_weight <= INT32_MAX:
        raise UsageError(f"--max-weight must be from 1 to {INT32_MAX}")
    if not 1 <= settings.max_cost <= INT32_MAX:
        raise UsageError(f"--max-cost must be from 1 to {INT32_MAX}")
    if settings.capacity_ratio < 0:
        raise UsageError("--capacity-ratio must not be negative")
    return settings


def _given_sources(files: list[Path], out: Path) -> list[Source]:
    sources = []
    stems: set[str] = set()
    for file in files:
        try:
            instances = read_instance_file(file)
        except InstanceFileError as error:
            raise UsageError(str(error)) from None
        stem = file.stem
        suffix = 2
        while stem in stems:  # files of the same name from different folders
            stem = f"{file.stem}-{suffix}"
            suffix += 1
        stems.add(stem)
        sources.append(Source(str(file), file, out / "reports" / stem, instances=instances))
    return sources


def _require_program(path: Path, name: str, option: str) -> None:
    if not path.is_file():
        raise UsageError(f"the {name} program {path} does not exist: build it with "
                         f"'scripts/build build', or name it with {option}")
    if not os.access(path, os.X_OK):
        raise UsageError(f"the {name} program {path} is not executable")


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
