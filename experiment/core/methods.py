"""The solver's methods as the solver lists them (`solver --list-methods`): number, key, name,
whether it is exact, and the parameter of a method that takes one (the approximation scheme's
accuracy EPSILON). The tool keeps no list of its own: a new method of the solver is a new line
of that listing.

A method of a run is a method of the catalogue, with the value chosen for its parameter. Its key
("4", or "7:0.1" with the value) tells it apart everywhere: in tasks, report file names, CSV files
and charts; the timing program takes the key as its METHOD, the solver the number and the value as
two arguments."""

import re
from dataclasses import dataclass, field, replace
from typing import Optional

from .listing import CatalogueError, listing_rows, whole_number, yes_or_no

METHOD_COLUMNS = ("number", "key", "name", "exact", "parameter", "meaning", "range", "default",
                  "description")
_INTERVAL = re.compile(r"([(\[])([^,]+),([^)\]]+)([)\]])")


@dataclass(frozen=True)
class Interval:
    """The values a parameter takes: `(0,1)`, `[0,1)`, ..."""
    low: float
    high: float
    low_closed: bool
    high_closed: bool

    @classmethod
    def parse(cls, text: str) -> "Interval":
        match = _INTERVAL.fullmatch(text)
        try:
            low, high = float(match[2]), float(match[3])
        except (TypeError, ValueError):
            raise CatalogueError(f"the range '{text}' is no interval such as (0,1)") from None
        return cls(low, high, match[1] == "[", match[4] == "]")

    def __contains__(self, value: float) -> bool:
        above = value >= self.low if self.low_closed else value > self.low
        below = value <= self.high if self.high_closed else value < self.high
        return above and below

    def inequality(self, name: str) -> str:
        """`0 < EPSILON < 1`."""
        return (f"{self.low:g} {'<=' if self.low_closed else '<'} {name} "
                f"{'<=' if self.high_closed else '<'} {self.high:g}")


@dataclass(frozen=True)
class Parameter:
    name: str  # as the usage texts write it: EPSILON
    meaning: str  # a word for messages: accuracy
    range: Interval
    default: float  # the value a method is made with when none is given


@dataclass(frozen=True)
class Method:
    number: int
    name: str
    exact: bool
    # What a method that takes a parameter is told apart by; not part of its identity.
    parameter: Optional[Parameter] = field(default=None, compare=False)
    epsilon: Optional[float] = None  # the value of the parameter; None without one
    description: str = field(default="", compare=False)

    @property
    def takes_epsilon(self) -> bool:
        return self.parameter is not None

    @property
    def key(self) -> str:
        return str(self.number) if self.epsilon is None else f"{self.number}:{self.epsilon:g}"

    @property
    def label(self) -> str:
        return f"{self.number} {self.name}" + ("" if self.epsilon is None
                                               else f" ε={self.epsilon:g}")

    def with_epsilon(self, epsilon: float) -> "Method":
        return replace(self, epsilon=epsilon)

    def guarantee_broken(self, cost: int, optimum: int) -> bool:
        """Whether a cost breaks the approximation scheme's guarantee: at least (1 - epsilon)
        times the optimum."""
        return self.epsilon is not None and cost < (1 - self.epsilon) * optimum


@dataclass(frozen=True)
class MethodCatalogue:
    methods: tuple[Method, ...]
    listing: str = ""  # as the solver printed it

    @classmethod
    def parse(cls, text: str) -> "MethodCatalogue":
        """The catalogue of a `solver --list-methods` listing; CatalogueError for any other
        text."""
        return cls(tuple(_method(row) for row in listing_rows(text, METHOD_COLUMNS, "methods")),
                   text)

    def get(self, number: Optional[int]) -> Optional[Method]:
        return next((method for method in self.methods if method.number == number), None)

    @property
    def numbers(self) -> list[int]:
        return [method.number for method in self.methods]

    @property
    def exact_numbers(self) -> list[int]:
        return [method.number for method in self.methods if method.exact]

    @property
    def parameters(self) -> list[Parameter]:
        return [method.parameter for method in self.methods if method.parameter is not None]


def _method(row: dict[str, str]) -> Method:
    number = whole_number(row, "number", "methods")
    parameter = None
    if row["parameter"]:
        try:
            default = float(row["default"])
        except ValueError:
            raise CatalogueError(f"the methods listing's default '{row['default']}' of "
                                 f"'{row['name']}' is no number") from None
        parameter = Parameter(row["parameter"], row["meaning"], Interval.parse(row["range"]),
                              default)
    expected_key = str(number) + (f":{row['parameter']}" if parameter else "")
    if row["key"] != expected_key:
        raise CatalogueError(f"the methods listing's key '{row['key']}' of method {number} is "
                             f"not '{expected_key}'")
    return Method(number, row["name"], yes_or_no(row, "exact", "methods"), parameter,
                  description=row["description"])


def solver_arguments(key: str) -> list[str]:
    """The solver's method arguments for a method key: the number, then the value if any."""
    return str(key).split(":")


def sort_key(method: Method) -> tuple[int, float]:
    return method.number, -1.0 if method.epsilon is None else method.epsilon


def method_of_key(key: str, names: dict[int, tuple[str, bool]]) -> Method:
    """The method of a key as the CSV files write it ("4", "7:0.1"), named by `names` (number ->
    name and exactness, as a run recorded them); a number without a name is a method of that
    number. ValueError for a key that is none."""
    number_text, colon, epsilon_text = str(key).partition(":")
    number = int(number_text)
    name, exact = names.get(number, ("method", True))
    method = Method(number, name, exact)
    return method.with_epsilon(float(epsilon_text)) if colon else method


# The methods of a run that names none: the five the tool has always compared, so that a command
# line without --methods runs what it always ran.
DEFAULT_METHODS = (1, 2, 3, 4, 5)


def default_methods() -> str:
    """The default methods as the command line writes them: "1,2,3,4,5"."""
    return ",".join(str(number) for number in DEFAULT_METHODS)
