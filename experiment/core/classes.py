"""The generator's instance classes as the generator lists them (`generator --list-classes`):
number, name, whether an instance's weights are distinct, the largest weight an item can have,
and the description; and the generator settings of a run. The tool keeps no list of the classes:
a new class of the generator is a new line of that listing."""

from dataclasses import dataclass
from typing import Optional

from .expression import ExpressionError, evaluate
from .listing import CatalogueError, listing_rows, whole_number, yes_or_no

CLASS_COLUMNS = ("number", "name", "distinct weights", "largest weight", "description")
# The generator's largest data range, and the largest value it draws without one.
LARGEST_DATA_RANGE = 10_000_000
LARGEST_DRAWN_WEIGHT = 32768


@dataclass(frozen=True)
class GeneratorSettings:
    max_weight: int
    max_cost: int
    capacity_ratio: float
    bias: int  # -1 favours light weights, 0 none, 1 heavy weights
    exponent: float
    instance_class: int = 0  # how weights and costs are drawn, the generator's -t
    data_range: Optional[int] = None  # the generator's -R; None: min(max_weight, 32768)

    @property
    def reach(self) -> int:
        """The data range R of the instance classes."""
        if self.data_range is not None:
            return self.data_range
        return min(self.max_weight, LARGEST_DRAWN_WEIGHT)


@dataclass(frozen=True)
class InstanceClass:
    number: int
    name: str
    distinct_weights: bool
    largest_weight: str  # an expression in R
    description: str

    def distinct_items(self, settings: GeneratorSettings) -> Optional[int]:
        """How many items an instance can hold at most: the distinct weights there are; None
        when the weights repeat."""
        return settings.reach if self.distinct_weights else None

    def largest_item_weight(self, settings: GeneratorSettings) -> int:
        return evaluate(self.largest_weight, settings.reach)


@dataclass(frozen=True)
class ClassCatalogue:
    classes: tuple[InstanceClass, ...]

    @classmethod
    def parse(cls, text: str) -> "ClassCatalogue":
        """The catalogue of a `generator --list-classes` listing; CatalogueError for any other
        text."""
        return cls(tuple(_instance_class(row)
                         for row in listing_rows(text, CLASS_COLUMNS, "classes")))

    @property
    def names(self) -> list[str]:
        return [instance_class.name for instance_class in self.classes]

    def named(self, name: str) -> InstanceClass:
        """KeyError for a name of no class."""
        return {instance_class.name: instance_class for instance_class in self.classes}[name]

    def numbered(self, number: int) -> InstanceClass:
        """KeyError for a number of no class."""
        return {instance_class.number: instance_class for instance_class in self.classes}[number]


def _instance_class(row: dict[str, str]) -> InstanceClass:
    instance_class = InstanceClass(whole_number(row, "number", "classes"), row["name"],
                                   yes_or_no(row, "distinct weights", "classes"),
                                   row["largest weight"], row["description"])
    try:
        evaluate(instance_class.largest_weight, 1)
    except ExpressionError as error:
        raise CatalogueError(f"the classes listing's largest weight of '{row['name']}': "
                             f"{error}") from None
    return instance_class
