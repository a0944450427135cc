"""Reading whole files of integers at once: the instance files and reports of a campaign hold
millions of numbers, too many to take one by one."""

import re
import warnings
from typing import Optional

import numpy

# White space as the C library's isspace; the characters of integers between white space; a number
# that may not fit 64 bits (left to the readers that take numbers one by one).
_WHITE_SPACE = numpy.frombuffer(b" \t\n\v\f\r", dtype=numpy.uint8)
_INTEGER_CHARACTERS = re.compile(rb"[0-9+\- \t\n\v\f\r]*")
_HUGE_NUMBER = re.compile(rb"[0-9]{19}")


def integer_table(data: bytes, rows: int, columns: int) -> Optional[numpy.ndarray]:
    """The numbers of text made of `rows` lines of `columns` integers each, as an array; None
    unless the text is exactly that."""
    if data.count(b"\n") != rows or (rows and not data.endswith(b"\n")):
        return None
    if not rows:
        return numpy.zeros((0, columns), dtype=numpy.int64)
    characters = numpy.frombuffer(data, dtype=numpy.uint8)
    space = numpy.isin(characters, _WHITE_SPACE)
    field_starts = ~space & numpy.concatenate(([True], space[:-1]))
    line_starts = numpy.concatenate(([0], numpy.flatnonzero(characters == ord("\n"))[:-1] + 1))
    if (numpy.add.reduceat(field_starts, line_starts) != columns).any():
        return None
    if not _INTEGER_CHARACTERS.fullmatch(data) or _HUGE_NUMBER.search(data):
        return None
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # a field that is no number ends the reading: see below
        numbers = numpy.fromstring(data, dtype=numpy.int64, sep=" ")
    if numbers.size != rows * columns:
        return None
    return numbers.reshape(rows, columns)
