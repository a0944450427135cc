"""The plan of a run from its checked arguments, the programs found for it and their catalogues.
Making it reads and writes nothing and prints nothing: a bad argument is a UsageError that names
it, and what to tell the user is added to the notes."""

import argparse
from dataclasses import dataclass, field
from pathlib import Path
from typing import Optional

from ..campaign.plan import Plan, Source
from ..core.classes import (LARGEST_DATA_RANGE, LARGEST_DRAWN_WEIGHT, ClassCatalogue,
                            GeneratorSettings, InstanceClass)
from ..core.methods import Method, MethodCatalogue, Parameter, sort_key
from ..core.run_folder import INSTANCES, REPORTS
from ..running.cluster import ClusterSettings, SchedulerAddress, TlsFiles, parse_address
from ..running.execution import Programs
from ..writing.charts import CHART_FORMATS, ChartOptions
from .arguments import (ALL_CLASSES, BIASES, DEFAULT_CLASS, DEFAULT_GENERATOR_SETTINGS,
                        DEFAULT_ITEMS, DEFAULT_PER_COUNT)
from .gathering import Gathered
from .seeds import LARGEST_SEED, file_seed
from .validation import INT32_MAX, UsageError, check_count, values_not_drawn
from .vary import SweepError, Vary, parse_vary, settings_for, value_text

LARGEST_MIN_TIME = 3600  # as the timing program takes it
# Item counts in one run at most: each is an instance file, solved by every method.
LARGEST_SWEEP = 10_000
# The option that fixes each setting --vary can sweep, and its attribute of the arguments.
FIXING_OPTIONS = {"capacity-ratio": ("--capacity-ratio", "capacity_ratio"),
                  "max-weight": ("--max-weight", "max_weight"),
                  "max-cost": ("--max-cost", "max_cost"), "range": ("--range", "range"),
                  "bias-exponent": ("--exponent", "exponent"),
                  "class": ("--class", "instance_class")}
# The class whose costs are drawn apart from the weights, up to --max-cost; the others make them
# from the weights.
COSTS_DRAWN = "uncorrelated"
TLS_OPTIONS = {"--tls-ca-file": "tls_ca_file", "--tls-cert": "tls_cert", "--tls-key": "tls_key"}


@dataclass
class Notes:
    """What the plan has to tell: notes about the settings, and warnings told after the notes of
    the programs."""
    settings: list[str] = field(default_factory=list)
    warnings: list[str] = field(default_factory=list)


@dataclass(frozen=True)
class Instances:
    """The instance files of a plan, with what is known of how they are made."""
    sources: list[Source]
    seed: Optional[int] = None
    class_name: Optional[str] = None
    varied: Optional[str] = None


def make_plan(options: argparse.Namespace, gathered: Gathered, notes: Notes,
              seed: Optional[int] = None) -> Plan:
    """Checks the arguments together and turns them into the run's plan; `seed` is the run's
    seed when the arguments give none."""
    methods = parse_methods(options.methods, gathered.catalogues.methods)
    generating = options.instances is None
    settings = generator_settings(options, gathered.catalogues.classes, notes)
    per_count = DEFAULT_PER_COUNT if options.per_count is None else options.per_count
    if generating:
        instances = _generated(options, settings, per_count, gathered.catalogues.classes, seed)
    else:
        instances = Instances(gathered.given)
    cluster = cluster_settings(options, notes)
    if options.timeout < 0:
        raise UsageError("--timeout must not be negative")
    timing = timing_options(options)
    check_count("--jobs", options.jobs)
    charts = chart_options(options)
    programs = Programs(gathered.solver, gathered.timing, options.repetitions,
                        instance_timeout=instance_timeout(options), timing_options=timing)
    if not options.progress_every > 0:
        raise UsageError("--progress-every must be more than 0")
    return Plan(instances.sources, methods, per_count, settings, instances.class_name,
                instances.seed, gathered.generator, programs, options.out,
                options.timeout or None, options.jobs, not options.no_charts, cluster,
                time_host=options.time_host, varied=instances.varied,
                cpu_time=options.cpu_time, chart_options=charts, label=options.label,
                catalogue=gathered.catalogues.methods)


def _generated(options: argparse.Namespace, settings: GeneratorSettings, per_count: int,
               classes: ClassCatalogue, seed: Optional[int]) -> Instances:
    """The files the generator makes: one per item count, or per value of a swept setting."""
    items = parse_items(DEFAULT_ITEMS if options.items is None else options.items)
    check_count("--per-count", per_count)
    vary = vary_of(options, items, classes)
    points = [(None, settings)] if vary is None else \
        [(value_text(value), settings_for(settings, vary, value, classes))
         for value in vary.values]
    for text, point_settings in points:
        check_generation(point_settings, classes.numbered(point_settings.instance_class),
                         items[-1], "" if vary is None else f" (--vary {vary.name}={text})")
    seed = seed if options.seed is None else options.seed
    if not 0 <= seed <= LARGEST_SEED:
        raise UsageError(f"--seed must be from 0 to {LARGEST_SEED}")
    width = len(str(items[-1]))
    sources = [generated_source(count, width, seed, point_settings,
                                None if vary is None else (vary.name, text))
               for text, point_settings in points for count in items]
    varied = None if vary is None else vary.name
    class_name = None if varied == "class" else (options.instance_class or DEFAULT_CLASS)
    return Instances(sources, seed, class_name, varied)


def timing_options(options: argparse.Namespace) -> tuple[str, ...]:
    """The timing program's options, checked."""
    check_count("--repetitions", options.repetitions)
    check_count("--warmup", options.warmup)
    if not 0 <= options.min_time <= LARGEST_MIN_TIME:
        raise UsageError(f"--min-time must be from 0 to {LARGEST_MIN_TIME} seconds")
    return (("--min-time", repr(options.min_time), "--warmup", str(options.warmup))
            + (("--cpu-time",) if options.cpu_time else ()))


def instance_timeout(options: argparse.Namespace) -> Optional[float]:
    limit = options.instance_timeout
    if limit is None:
        return None
    if not limit > 0:
        raise UsageError("--instance-timeout must be more than 0")
    return limit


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


def vary_of(options: argparse.Namespace, items: list[int],
            classes: ClassCatalogue) -> Optional[Vary]:
    """The setting the run sweeps, from --vary or --class all; None for a sweep of item counts."""
    if options.instance_class == ALL_CLASSES:
        if options.vary is not None:
            raise UsageError("--class all and --vary each sweep a setting: give one of them")
        vary = Vary("class", tuple(classes.names))
    elif options.vary is None:
        return None
    else:
        try:
            vary = parse_vary(options.vary, classes.names)
        except SweepError as error:
            raise UsageError(str(error)) from None
        option, attribute = FIXING_OPTIONS[vary.name]
        if getattr(options, attribute) is not None:
            raise UsageError(f"{option} fixes the setting that --vary {vary.name} sweeps")
    if len(items) != 1:
        raise UsageError(f"a sweep of {vary.name} runs at one item count: give --items one "
                         f"count")
    return vary


def generated_source(count: int, width: int, seed: int, settings: GeneratorSettings,
                     point: Optional[tuple[str, str]]) -> Source:
    """The file of `count` items; in a sweep, of one value (`point`: the setting's name and the
    value), whose seed is derived from the value too."""
    stem = f"items-{count:0{width}d}"
    if point is None:
        return Source(f"{count} items", Path(INSTANCES) / f"{stem}.txt", Path(REPORTS) / stem,
                      count, file_seed(seed, count))
    name, text = point
    stem += f"-{name}-{text}"
    return Source(f"{name} {text}", Path(INSTANCES) / f"{stem}.txt", Path(REPORTS) / stem,
                  count, file_seed(seed, count, f"{name}={text}"), settings=settings,
                  setting=text)


def check_generation(settings: GeneratorSettings, instance_class: InstanceClass, items: int,
                     where: str) -> None:
    """Refuses settings the generator cannot make instances of `items` items with, and those
    whose capacities could leave the solver's 32-bit range."""
    distinct = instance_class.distinct_items(settings)
    if distinct is not None and items > distinct:
        limit = (f"--max-weight {settings.max_weight}" if settings.data_range is None
                 else f"--range {settings.data_range}")
        raise UsageError(f"instances of {items} items need as many different weights, but only "
                         f"{distinct} exist with {limit}{where}")
    largest = instance_class.largest_item_weight(settings)
    if settings.capacity_ratio * items * largest > INT32_MAX:
        raise UsageError(f"--capacity-ratio {settings.capacity_ratio:g} can make capacities "
                         f"beyond the 32-bit range with {items} items of weights up to "
                         f"{largest}{where}")


def cluster_settings(options: argparse.Namespace, notes: Notes) -> Optional[ClusterSettings]:
    tls_given = [name for name, field_name in TLS_OPTIONS.items()
                 if getattr(options, field_name)]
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
    return ClusterSettings(str(address), options.chunk,
                           _tls_files(options, address, tls_given, notes))


def _tls_files(options: argparse.Namespace, address: SchedulerAddress, given: list[str],
               notes: Notes) -> Optional[TlsFiles]:
    """The client's certificate files for a tls:// address; a warning for a tcp:// one that
    leaves this machine."""
    if address.scheme != "tls":
        if given:
            raise UsageError(f"{', '.join(given)}: only for --cluster with a tls:// address, "
                             f"not {options.cluster}")
        if address.unprotected_remote:
            notes.warnings.append(
                f"experiment: warning: the connection to {options.cluster} is neither "
                f"encrypted nor authenticated, and whoever reaches the scheduler can run code "
                f"on its workers; use tls:// (see docs/cluster.md)")
        return None
    missing = [name for name in TLS_OPTIONS if name not in given]
    if missing:
        raise UsageError(f"--cluster {options.cluster} needs {', '.join(missing)} "
                         f"(scripts/cluster-certs makes the files)")
    return TlsFiles(options.tls_ca_file, options.tls_cert, options.tls_key)


def parse_items(text: str) -> list[int]:
    """Item counts from numbers and inclusive ranges START:STOP[:STEP], sorted, each once."""
    counts: set[int] = set()
    for piece in text.split(","):
        counts.update(_item_counts(piece.strip(), len(counts)))
    if min(counts) < 1:
        raise UsageError("--items: item counts must be at least 1")
    return sorted(counts)


def _item_counts(piece: str, taken: int) -> range:
    """The counts of one piece of --items; `taken` counts are in the sweep already."""
    not_a_range = UsageError(f"--items: '{piece}' is not a number or a range START:STOP[:STEP]")
    try:
        numbers = [int(part) for part in piece.split(":")]
    except ValueError:
        raise not_a_range from None
    if max(numbers[:2]) > INT32_MAX:
        raise UsageError(f"--items: item counts must be at most {INT32_MAX}")
    if len(numbers) > 3:
        raise not_a_range
    if len(numbers) == 1:
        return range(numbers[0], numbers[0] + 1)
    start, stop, step = numbers if len(numbers) == 3 else numbers + [1]
    if step < 1 or stop < start:
        raise UsageError(f"--items: the range '{piece}' needs START <= STOP and a STEP of at "
                         f"least 1")
    spelled = range(start, stop + 1, step)
    if taken + len(spelled) > LARGEST_SWEEP:  # told before it is spelled out
        raise UsageError(f"--items: more than {LARGEST_SWEEP} item counts")
    return spelled


def parse_methods(text: str, catalogue: MethodCatalogue) -> list[Method]:
    """The methods of a list such as 1,3,4,6,7:0.1,7:0.01,8,9: numbers of the solver's
    catalogue, a method that takes a parameter with its value after a colon (as often as there
    are values)."""
    methods = {}
    for piece in (piece.strip() for piece in text.split(",")):
        method = _method_of(piece, catalogue)
        methods[method.key] = method
    return sorted(methods.values(), key=sort_key)


def _method_of(piece: str, catalogue: MethodCatalogue) -> Method:
    number_text, colon, value_text_ = piece.partition(":")
    try:
        method = catalogue.get(int(number_text))
    except ValueError:
        method = None
    if method is None:
        raise UsageError(f"--methods: '{piece}' is not a method number "
                         f"{min(catalogue.numbers)} to {max(catalogue.numbers)}")
    parameter = method.parameter
    if (parameter is not None) != bool(colon):
        meanings = " or ".join(dict.fromkeys(other.meaning for other in catalogue.parameters))
        raise UsageError(f"--methods: '{piece}': " + (
            f"method {method.number} needs its {parameter.meaning}, as {method.number}:"
            f"{_example_value(parameter):g}" if parameter is not None
            else f"method {method.number} takes no {meanings or 'parameter'}"))
    if not colon:
        return method
    try:
        value = float(value_text_)
    except ValueError:
        value = None
    if value is None or value not in parameter.range:
        raise UsageError(f"--methods: '{piece}': the {parameter.meaning} must be a number "
                         f"between {parameter.range.low:g} and {parameter.range.high:g}")
    return method.with_epsilon(value)


def _example_value(parameter: Parameter) -> float:
    return 0.1 if 0.1 in parameter.range else parameter.default


def generator_settings(options: argparse.Namespace, classes: Optional[ClassCatalogue],
                       notes: Notes) -> GeneratorSettings:
    """The generator settings of the options, checked; with given instance files, none of
    them may be given."""
    if options.instances is not None:
        _refuse_generator_options(options)
        return DEFAULT_GENERATOR_SETTINGS
    defaults = DEFAULT_GENERATOR_SETTINGS
    instance_class = classes.named(options.instance_class) if options.instance_class not in (
        None, ALL_CLASSES) else classes.named(DEFAULT_CLASS)
    settings = GeneratorSettings(
        max_weight=_or_default(options.max_weight, defaults.max_weight),
        max_cost=_or_default(options.max_cost, defaults.max_cost),
        capacity_ratio=_or_default(options.capacity_ratio, defaults.capacity_ratio),
        bias=defaults.bias if options.bias is None else BIASES[options.bias],
        exponent=_or_default(options.exponent, defaults.exponent),
        instance_class=instance_class.number, data_range=options.range)
    _check_ranges(settings)
    if settings.data_range is None:  # with --range, -W and -C bound no draw
        notes.settings += values_not_drawn("--max-weight", settings.max_weight,
                                           LARGEST_DRAWN_WEIGHT)
        if instance_class.name == COSTS_DRAWN:
            notes.settings += values_not_drawn("--max-cost", settings.max_cost,
                                               LARGEST_DRAWN_WEIGHT)
    return settings


def _refuse_generator_options(options: argparse.Namespace) -> None:
    given = {"--items": options.items, "--per-count": options.per_count,
             "--max-weight": options.max_weight, "--max-cost": options.max_cost,
             "--capacity-ratio": options.capacity_ratio, "--bias": options.bias,
             "--exponent": options.exponent, "--class": options.instance_class,
             "--range": options.range, "--vary": options.vary, "--seed": options.seed}
    named = [name for name, value in given.items() if value is not None]
    if named:
        raise UsageError(f"{', '.join(named)} set up generated instances and cannot be used "
                         f"with --instances")


def _check_ranges(settings: GeneratorSettings) -> None:
    if not 1 <= settings.max_weight <= INT32_MAX:
        raise UsageError(f"--max-weight must be from 1 to {INT32_MAX}")
    if not 1 <= settings.max_cost <= INT32_MAX:
        raise UsageError(f"--max-cost must be from 1 to {INT32_MAX}")
    if settings.capacity_ratio < 0:
        raise UsageError("--capacity-ratio must not be negative")
    if settings.data_range is not None and not 1 <= settings.data_range <= LARGEST_DATA_RANGE:
        raise UsageError(f"--range must be from 1 to {LARGEST_DATA_RANGE}")


def _or_default(value, default):
    return default if value is None else value
