"""Reads instance files: one instance per line, `id n capacity` and then a weight and a cost for
each item.

A line is read exactly as the solver reads it: each number is white space, an optional sign and
digits, and ends before the first character that cannot continue it (so `4x` is 4 and `4-5` is 4
and then -5); a number outside the signed 32-bit range is no number; whatever follows the last
pair is ignored; a negative weight or cost is refused, but only in a line that is complete. Lines
are bytes, split at "\\n" only, as the solver splits them."""

import re
from dataclasses import dataclass
from pathlib import Path
from typing import Iterator, Optional, Sequence, Union

import numpy

from ..core.integers import integer_table

# White space as the C library's isspace, an optional sign, digits.
_NUMBER = re.compile(rb"[ \t\n\v\f\r]*([+-]?[0-9]+)")
_INT32 = range(-2**31, 2**31)
# Every number after the capacity takes at least two characters, so a pair at least four.
_SHORTEST_PAIR = 4
# A line of nothing but white space, signs and digits: the common case, read by splitting at the
# white space (bytes.split splits at exactly the C library's white space).
_PLAIN = re.compile(rb"[0-9+\- \t\n\v\f\r]*")


class InstanceFileError(Exception):
    """An instance file that cannot be read or that the solver would stop at."""


class MalformedLine(ValueError):
    """A line the solver stops at with "Chyba pri cteni souboru"."""


class NegativeWeightOrCost(ValueError):
    """A complete line with a negative weight or cost, which the solver refuses."""


@dataclass(frozen=True, eq=False, slots=True)
class Instance:
    id: int
    item_count: int  # as written; a negative count means no items, as in the solver
    capacity: int
    # A tuple, or for the instances of a regular file a row of one array of the whole file:
    # a million instances then take a few arrays rather than a billion integer objects.
    weights: Sequence[int]
    costs: Sequence[int]


class InstanceTable:
    """The instances of a file as columns, read as a sequence of Instance made when asked for:
    ids, item counts and capacities as arrays, the items as one array of the whole file when
    every instance has the same number of items (a generated file), else a tuple per instance.
    A campaign of a million instances then holds a few arrays rather than millions of objects.
    The items of a file can also be set aside (`set_aside`) and read again from the file when they
    are needed (`loaded`)."""
    __slots__ = ("ids", "item_counts", "capacities", "_weights", "_costs", "_source",
                 "_largest")

    def __init__(self, ids, item_counts, capacities,
                 weights: Union[numpy.ndarray, list, None],
                 costs: Union[numpy.ndarray, list, None]) -> None:
        self.ids = numpy.asarray(ids, dtype=numpy.int64)
        self.item_counts = numpy.asarray(item_counts, dtype=numpy.int64)
        self.capacities = numpy.asarray(capacities, dtype=numpy.int64)
        self._weights, self._costs = weights, costs
        self._source: Optional[Path] = None  # where the items set aside are read again from
        self._largest: dict[str, Optional[int]] = {}

    @classmethod
    def of(cls, instances: Sequence[Instance]) -> "InstanceTable":
        if isinstance(instances, InstanceTable):
            return instances
        heads = [(instance.id, instance.item_count, instance.capacity) for instance in instances]
        weights = [tuple(instance.weights) for instance in instances]
        costs = [tuple(instance.costs) for instance in instances]
        if len({len(items) for items in weights}) == 1:
            weights = numpy.array(weights, dtype=numpy.int64).reshape(len(heads), -1)
            costs = numpy.array(costs, dtype=numpy.int64).reshape(len(heads), -1)
        table = numpy.array(heads, dtype=numpy.int64).reshape(len(heads), 3)
        return cls(table[:, 0], table[:, 1], table[:, 2], weights, costs)

    def set_aside(self, source: Path) -> "InstanceTable":
        """The same instances without their items in memory; they are read again from the
        instance file `source` (which they were read from) when they are needed."""
        table = InstanceTable(self.ids, self.item_counts, self.capacities, None, None)
        table._source = source
        table._largest = {figure: self.largest(figure) for figure in ("weights", "costs")}
        return table

    def loaded(self) -> "InstanceTable":
        """The instances with their items: these, or when set aside, read again."""
        if self._weights is not None:
            return self
        again = read_instance_file(self._source)
        if not all(numpy.array_equal(mine, theirs) for mine, theirs in (
                (self.ids, again.ids), (self.item_counts, again.item_counts),
                (self.capacities, again.capacities))):
            raise InstanceFileError(f"instance file {self._source} changed during the run")
        return again

    def item_bytes(self) -> int:
        """About how much memory the items take."""
        if isinstance(self._weights, numpy.ndarray):
            return self._weights.nbytes + self._costs.nbytes
        return 0 if self._weights is None else 64 * int(numpy.maximum(self.item_counts, 0).sum())

    def item_table(self) -> Optional[tuple[numpy.ndarray, numpy.ndarray]]:
        """The weights and the costs as two arrays of a row per instance, when the instances
        have the same number of items; else None."""
        loaded = self.loaded()
        if isinstance(loaded._weights, numpy.ndarray):
            return loaded._weights, loaded._costs
        return None

    def largest(self, figure: str) -> Optional[int]:
        """The largest weight or cost (`figure`: "weights" or "costs") of any item; None
        without items."""
        if self._weights is None:
            return self._largest[figure]
        items = self._weights if figure == "weights" else self._costs
        if isinstance(items, numpy.ndarray):
            return int(items.max()) if items.size else None
        return max((max(values) for values in items if values), default=None)

    def without(self, left_out: set[int]) -> "InstanceTable":
        """The instances but those at the positions `left_out`."""
        if not left_out:
            return self
        if self._weights is None:
            return self.loaded().without(left_out)
        kept = numpy.ones(len(self), dtype=bool)
        kept[[position for position in left_out if position < len(self)]] = False
        if isinstance(self._weights, numpy.ndarray):
            weights, costs = self._weights[kept], self._costs[kept]
        else:
            weights, costs = (
                [items for items, keep in zip(column, kept.tolist()) if keep]
                for column in (self._weights, self._costs))
        return InstanceTable(self.ids[kept], self.item_counts[kept], self.capacities[kept],
                             weights, costs)

    def __len__(self) -> int:
        return len(self.ids)

    def __getitem__(self, index):
        if self._weights is None:
            return self.loaded()[index]
        if isinstance(index, slice):
            return InstanceTable(self.ids[index], self.item_counts[index],
                                 self.capacities[index], self._weights[index],
                                 self._costs[index])
        return Instance(int(self.ids[index]), int(self.item_counts[index]),
                        int(self.capacities[index]), self._weights[index], self._costs[index])

    def __iter__(self) -> Iterator[Instance]:
        loaded = self.loaded()
        for index in range(len(self)):
            yield loaded[index]


class _Scanner:
    def __init__(self, line: bytes):
        self.line = line
        self.position = 0

    def next(self, what: str) -> int:
        match = _NUMBER.match(self.line, self.position)
        if match is None:
            rest = self.line[self.position:].strip()[:20]
            shown = rest.decode(errors="replace")
            raise MalformedLine(f"no {what} where the line has {shown!r}" if rest
                                else f"the line ends before the {what}")
        self.position = match.end()
        value = int(match.group(1))
        if value not in _INT32:
            raise MalformedLine(f"the {what} {match.group(1).decode()} is outside the "
                                f"solver's 32-bit range")
        return value


def parse_instance_line(line) -> Instance:
    """Parses one instance line (bytes, or text of ASCII); raises ValueError with the reason
    when the solver would not take it."""
    if isinstance(line, str):
        line = line.encode("latin-1")
    plain = _plain_instance(line)
    if plain is not None:
        return plain
    scanner = _Scanner(line)
    instance_id = scanner.next("id")
    item_count = scanner.next("item count")
    capacity = scanner.next("capacity")
    if item_count > (len(line) - scanner.position) // _SHORTEST_PAIR:
        raise MalformedLine(f"the line is too short for {item_count} items")
    numbers = [scanner.next("weight" if index % 2 == 0 else "cost")
               for index in range(2 * max(item_count, 0))]
    if any(number < 0 for number in numbers):
        raise NegativeWeightOrCost("a weight or a cost is negative")
    return Instance(instance_id, item_count, capacity, tuple(numbers[0::2]), tuple(numbers[1::2]))


def _regular_instances(data: bytes) -> Optional[InstanceTable]:
    """The instances of a file whose lines are plain and all of one item count (a generated
    file), read as one array; None for any other file, which is read line by line."""
    lines = data.count(b"\n")
    first = data[:data.find(b"\n") + 1]
    head = first.split()[:2]
    if not lines or not data.endswith(b"\n") or len(head) < 2 or not head[1].isdigit():
        return None
    table = integer_table(data, lines, 3 + 2 * int(head[1]))
    if table is None:
        return None
    head_values, items = table[:, :3], table[:, 3:]
    if (table[:, 1] != int(head[1])).any() or (head_values < -2**31).any() or \
            (head_values >= 2**31).any() or (items < 0).any() or (items >= 2**31).any():
        return None
    # Kept as 32-bit numbers, which they are (checked above): half the memory; each in an array
    # of its own, so that the file's text and its array of 64-bit numbers are let go.
    items = items.astype(numpy.int32)
    return InstanceTable(head_values[:, 0].copy(), head_values[:, 1].copy(),
                         head_values[:, 2].copy(), numpy.ascontiguousarray(items[:, 0::2]),
                         numpy.ascontiguousarray(items[:, 1::2]))


def _plain_instance(line: bytes):
    """The instance of a line of whole numbers apart, as the scanner would read it, or None
    when the line needs the scanner: other characters, a sign inside a field, too few numbers,
    a number out of range or negative, all of which the scanner words precisely."""
    if not _PLAIN.fullmatch(line):
        return None
    try:
        numbers = [int(field) for field in line.split()]
    except ValueError:  # "4-5", "+", "--1": the scanner reads these
        return None
    if len(numbers) < 3:
        return None
    instance_id, item_count, capacity = numbers[:3]
    items = numbers[3:3 + 2 * max(item_count, 0)]
    if len(items) < 2 * item_count or any(value not in _INT32 for value in numbers[:3]) or \
            any(value < 0 or value >= 2**31 for value in items):
        return None
    return Instance(instance_id, item_count, capacity, tuple(items[0::2]), tuple(items[1::2]))


def read_instance_file(path: Path) -> InstanceTable:
    try:
        data = Path(path).read_bytes()
    except OSError as error:
        raise InstanceFileError(f"cannot read instance file {path}: {error}") from error
    regular = _regular_instances(data)
    if regular is not None:
        return regular
    instances = []
    lines = data.split(b"\n")
    last = lines.pop()  # "" after a line end, else a last line that lacks one
    lines = [line + b"\n" for line in lines] + ([last] if last else [])
    for number, line in enumerate(lines, start=1):
        try:
            instances.append(parse_instance_line(line))
        except ValueError as error:
            raise InstanceFileError(f"{path}, line {number}: {error}") from error
    if not instances:
        raise InstanceFileError(f"instance file {path} holds no instance")
    return InstanceTable.of(instances)
