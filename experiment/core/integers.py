"""Reading whole files of integers at once: the instance files and reports of a campaign hold
millions of numbers, too many to take one by one."""

import warnings
from typing import Optional

import numpy


# White space as the C library's isspace, and the other characters of integers. A number of 19
# digits or more may not fit 64 bits: left to the readers that take numbers one by one.
_WHITE_SPACE = numpy.zeros(256, dtype=bool)
_WHITE_SPACE[numpy.frombuffer(b" \t\n\v\f\r", dtype=numpy.uint8)] = True
_INTEGER_CHARACTERS = b"0123456789+- \t\n\v\f\r"
_DIGITS_AS_NINES = bytes.maketrans(b"012345678", b"999999999")
_HUGE_NUMBER = b"9" * 19


def integer_table(data: bytes, rows: int, columns: int) -> Optional[numpy.ndarray]:
    """The numbers of text made of `rows` lines of `columns` integers each, as an array; None
    unless the text is exactly that."""
    if data.count(b"\n") != rows or (rows and not data.endswith(b"\n")):
        return None
    if not rows:
        return numpy.zeros((0, columns), dtype=numpy.int64)
    characters = numpy.frombuffer(data, dtype=numpy.uint8)
    space = _WHITE_SPACE[characters]
    field_starts = numpy.flatnonzero(~space & numpy.concatenate(([True], space[:-1])))
    # The fields of each line: those that start before its end and not before the line's.
    before_ends = numpy.searchsorted(field_starts, numpy.flatnonzero(characters == ord("\n")))
    if (numpy.diff(before_ends, prepend=0) != columns).any():
        return None
    if data.translate(None, _INTEGER_CHARACTERS) or \
            _HUGE_NUMBER in data.translate(_DIGITS_AS_NINES):
        return None
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # a field that is no number ends the reading: see below
        numbers = numpy.fromstring(data, dtype=numpy.int64, sep=" ")
    if numbers.size != rows * columns:
        return None
    return numbers.reshape(rows, columns)
