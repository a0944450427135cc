"""Sweeps over one generator setting (--vary NAME=VALUES, and --class all) at one item count: the
values, and the generator settings of each."""

import math
from dataclasses import dataclass, replace
from typing import Callable, Sequence

from ..core.classes import LARGEST_DATA_RANGE, ClassCatalogue, GeneratorSettings
from .validation import INT32_MAX, finite_number


class SweepError(Exception):
    """A --vary argument that does not make a sweep."""


@dataclass(frozen=True)
class Setting:
    """A generator setting that can be varied: its settings field and how a value is read."""
    field: str
    parse: Callable[[str], object]
    numeric: bool = True


def _integer_in(low: int, high: int, name: str) -> Callable[[str], int]:
    def parse(text: str) -> int:
        try:
            value = int(text)
        except ValueError:
            raise SweepError(f"--vary {name}: '{text}' is not an integer") from None
        if not low <= value <= high:
            raise SweepError(f"--vary {name}: {value} is not from {low} to {high}")
        return value
    return parse


def _number(name: str, smallest: float = -math.inf) -> Callable[[str], float]:
    def parse(text: str) -> float:
        value = finite_number(text)
        if value is None:
            raise SweepError(f"--vary {name}: '{text}' is not a finite number")
        if value < smallest:
            raise SweepError(f"--vary {name}: {text} must not be below {smallest:g}")
        return value
    return parse


def _class_name(names: Sequence[str]) -> Callable[[str], str]:
    def parse(text: str) -> str:
        if text not in names:
            raise SweepError(f"--vary class: '{text}' is not a class ({', '.join(names)})")
        return text
    return parse


def settings_to_vary(class_names: Sequence[str]) -> dict[str, Setting]:
    """The settings --vary can sweep, by name; the classes are those of the generator."""
    return {
        "capacity-ratio": Setting("capacity_ratio", _number("capacity-ratio", 0.0)),
        "max-weight": Setting("max_weight", _integer_in(1, INT32_MAX, "max-weight")),
        "max-cost": Setting("max_cost", _integer_in(1, INT32_MAX, "max-cost")),
        "range": Setting("data_range", _integer_in(1, LARGEST_DATA_RANGE, "range")),
        "bias-exponent": Setting("exponent", _number("bias-exponent")),
        "class": Setting("instance_class", _class_name(class_names), numeric=False),
    }


# The names of the settings --vary can sweep, in the order the help lists them.
SETTING_NAMES = tuple(settings_to_vary(()))


@dataclass(frozen=True)
class Vary:
    name: str  # one of SETTINGS
    values: tuple  # in sweep order

    def texts(self) -> list[str]:
        return [value_text(value) for value in self.values]


def value_text(value) -> str:
    """A value as the results and file names show it: 0.3, not 0.30000000000000004."""
    return f"{value:.10g}" if isinstance(value, float) else str(value)


def parse_vary(text: str, class_names: Sequence[str]) -> Vary:
    """NAME=VALUES: values separated by commas, each a value or (for numbers) an inclusive range
    START:STOP:STEP; for the class, names or `all`. The values are kept in the order given, each
    once."""
    name, equals, values_text = text.partition("=")
    name = name.strip()
    settings = settings_to_vary(class_names)
    if not equals or name not in settings:
        raise SweepError(f"--vary: '{text}' is not NAME=VALUES with NAME one of "
                         f"{', '.join(settings)}")
    setting = settings[name]
    values: list = []
    for piece in (part.strip() for part in values_text.split(",")):
        if not setting.numeric and piece == "all":
            found = list(class_names)
        elif setting.numeric and ":" in piece:
            found = _range_values(name, piece, setting.parse)
        else:
            found = [setting.parse(piece)]
        values += [value for value in found if value not in values]
    return Vary(name, tuple(values))


def _range_values(name: str, piece: str, parse: Callable[[str], object]) -> list:
    parts = piece.split(":")
    if len(parts) != 3:
        raise SweepError(f"--vary {name}: the range '{piece}' is not START:STOP:STEP")
    start, stop, step = (parse(part) for part in parts)
    if not step > 0 or stop < start:
        raise SweepError(f"--vary {name}: the range '{piece}' needs START <= STOP and a STEP "
                         f"above 0")
    # The count is rounded so that 0.1:0.9:0.2 ends at 0.9 despite the binary fractions.
    count = math.floor((stop - start) / step + 1e-9) + 1
    if isinstance(step, int):
        return [start + index * step for index in range(count)]
    return [float(value_text(start + index * step)) for index in range(count)]


def settings_for(base: GeneratorSettings, vary: Vary, value,
                 classes: ClassCatalogue) -> GeneratorSettings:
    """The generator settings of one value of the sweep."""
    field = settings_to_vary(classes.names)[vary.name].field
    if field == "instance_class":
        value = classes.named(value).number
    return replace(base, **{field: value})
