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

# White space as the C library's isspace, an optional sign, digits.
_NUMBER = re.compile(rb"[ \t\n\v\f\r]*([+-]?[0-9]+)")
_INT32 = range(-2**31, 2**31)
# Every number after the capacity takes at least two characters, so a pair at least four.
_SHORTEST_PAIR = 4


class InstanceFileError(Exception):
    """An instance file that cannot be read or that the solver would stop at."""


class MalformedLine(ValueError):
    """A line the solver stops at with "Chyba pri cteni souboru"."""


class NegativeWeightOrCost(ValueError):
    """A complete line with a negative weight or cost, which the solver refuses."""


@dataclass(frozen=True)
class Instance:
    id: int
    item_count: int  # as written; a negative count means no items, as in the solver
    capacity: int
    weights: tuple[int, ...]
    costs: tuple[int, ...]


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


def read_instance_file(path: Path) -> list[Instance]:
    try:
        data = Path(path).read_bytes()
    except OSError as error:
        raise InstanceFileError(f"cannot read instance file {path}: {error}") from error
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
    return instances
