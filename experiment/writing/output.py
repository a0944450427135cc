"""The results as an aligned table for people and as CSV files for other programs."""

import csv
import os
from dataclasses import fields
from operator import attrgetter
from pathlib import Path
from typing import Callable, Iterable, Optional, Sequence, TextIO

from ..summing.aggregate import CPU, InstanceRecord, Row, Summary
from ..core.files import OutputError
from ..summing.growth import Growth
from ..reading.reports import Timing

CSV_COLUMNS = ("items", "method", "method_name", "exact", "instances", "total", "mean_steps",
               "max_steps", "timed", "median_ns", "q1_ns", "q3_ns", "ci_low_ns", "ci_high_ns",
               "time_figure", "median_cv", "mean_ms", "max_ms", "compared", "mean_error",
               "max_error", "optimal", "class", "seed", "file_seeds", "status", "failure",
               "varied", "value", "run", "min_steps", "growth_model", "growth", "growth_low",
               "growth_high")

# The timing figures follow time_ns in the order of reports.Timing.
INSTANCE_CSV_COLUMNS = ("items", "file", "id", "method", "steps", "time_ns", "time_mean_ns",
                        "time_sd_ns", "time_min_ns", "time_max_ns", "cpu_ns", "repetitions", "ms",
                        "cost", "optimum", "weight", "host", "status")

TABLE_HEADINGS = ("items", "method", "solved", "mean steps", "max steps", "median µs",
                  "quartiles µs", "mean error", "max error", "optimal", "")

_UNTIMED = Timing(None)
_TIMING_FIGURES = tuple(figure.name for figure in fields(Timing))


def no_exact_method(exact_numbers: Sequence[int]) -> str:
    """The note under a table without an exact method, naming the exact methods there are."""
    numbers = [str(number) for number in exact_numbers]
    listed = ", ".join(numbers[:-1]) + " or " + numbers[-1] if len(numbers) > 1 else \
        "".join(numbers)
    return (f"No exact method ({listed}) was run, so the errors of the greedy methods are not "
            f"available (n/a).")


def format_table(summary: Summary, growth: Optional[dict[str, Growth]] = None,
                 exact_numbers: Sequence[int] = ()) -> str:
    """The table: one line per item count and method, a blank line between item counts; then,
    with `growth`, each method's growth rate. `exact_numbers` are the solver's exact methods,
    which the note under a table without any names."""
    lines = [table_headings(summary)]
    previous_count = None
    for row in summary.rows:
        group = (row.setting, row.item_count)
        if previous_count is not None and group != previous_count:
            lines.append(None)
        previous_count = group
        lines.append(table_cells(row))
    widths = [max(len(cells[column]) for cells in lines if cells)
              for column in range(len(TABLE_HEADINGS))]
    text = []
    for cells in lines:
        if cells is None:
            text.append("")
            continue
        # The method's name and the status read best aligned left, the numbers aligned right.
        text.append("  ".join(cell.ljust(width) if column in (1, 10) else cell.rjust(width)
                              for column, (cell, width) in enumerate(zip(cells, widths)))
                    .rstrip())
    if not summary.has_exact_method:
        text += ["", no_exact_method(exact_numbers)]
    if growth:
        text += ["", "Growth of the mean steps with the item count:"]
        labels = {row.method.key: row.method.label for row in summary.rows}
        width = max(len(labels[key]) for key in growth)
        text += [f"  {labels[key].ljust(width)}  {fit.describe()}" for key, fit in growth.items()]
    return "\n".join(text) + "\n"


def table_headings(summary: Summary) -> tuple[str, ...]:
    """The headings of the table; in a sweep of a setting the first column is the value."""
    headings = TABLE_HEADINGS
    if summary.time_figure == CPU:
        headings = tuple(heading.replace(" µs", " cpu µs") for heading in headings)
    swept = any(row.setting is not None for row in summary.rows)
    return ("value (items)",) + headings[1:] if swept else headings


def table_cells(row: Row) -> tuple[str, ...]:
    """The cells of a row of the printed table, as the exports show them too."""
    solved = str(row.instances) if row.instances == row.total else f"{row.instances}/{row.total}"
    status = "" if not row.failed else row.status
    # In a sweep of a setting the first column is the row's value, with its item count.
    first = str(row.item_count) if row.setting is None else f"{row.setting} ({row.item_count})"
    if not row.instances:
        return (first, row.method.label, solved) + ("",) * 7 + (status,)
    if row.method.exact:
        errors = ("", "", "")
    elif not row.compared:
        errors = ("n/a", "n/a", "n/a")
    else:
        errors = (f"{row.mean_error:.2%}", f"{row.max_error:.2%}", f"{row.optimal}/{row.compared}")
    times = ("", "")
    if row.timed:
        times = (_microseconds(row.median_ns),
                 f"{_microseconds(row.q1_ns)}–{_microseconds(row.q3_ns)}")
    return (first, row.method.label, solved, f"{row.mean_steps:.1f}",
            str(row.max_steps)) + times + errors + (status,)


def _microseconds(nanoseconds: float) -> str:
    value = nanoseconds / 1000
    if value < 10:
        return f"{value:.2f}"
    return f"{value:.1f}" if value < 1000 else f"{value:.0f}"


def write_csv(file: TextIO, summary: Summary, instance_class: Optional[str],
              seed: Optional[int], varied: Optional[str] = None, run: str = "",
              growth: Optional[dict[str, Growth]] = None) -> None:
    """One row per item count (or value of the varied setting) and method; the class and seed are
    the run's (empty for given instance files), the class the row's own in a sweep of classes;
    `run` names the run's folder, whose run.json tells the rest; the growth columns give the
    method's fit over all counts."""
    writer = csv.writer(file)
    writer.writerow(CSV_COLUMNS)
    for row in summary.rows:
        cells = row_fields(row, instance_class, seed, varied, growth, run, summary.time_figure)
        writer.writerow(_text(cells[column]) for column in CSV_COLUMNS)


def write_instance_csv(file: TextIO, records: Iterable[InstanceRecord]) -> None:
    writer = csv.writer(file)
    writer.writerow(INSTANCE_CSV_COLUMNS)
    _write_records(writer, records)


def _write_records(writer, records: Iterable[InstanceRecord]) -> None:
    """One row per record. Its figures are whole numbers or None, which the CSV writer writes
    as they are and as an empty cell."""
    figures = attrgetter(*_TIMING_FIGURES)
    writer.writerows(
        (record.item_count, record.instance_file, record.instance_id, record.method.key,
         record.steps, *figures(record.timing or _UNTIMED), record.milliseconds, record.cost,
         record.optimum, record.weight, record.host, record.status)
        for record in records)


class InstanceJournal:
    """instances.csv written while a run goes: the records of each instance file as soon as
    every method has finished it and the files before it are written, so that the finished part
    of a campaign can be read while it runs, in the order of the whole file. It is written as
    `partial` (instances.partial.csv) and renamed to `path` when the run ends; a run killed
    before leaves the partial file, from which a resumed run takes where its instances ran.

    A failure to write is told when the journal is finished, as an OutputError."""

    def __init__(self, path: Path, partial: Path, order: list[Path]) -> None:
        self._path, self._partial, self._order = path, partial, order
        self._ready: dict[Path, Iterable[InstanceRecord]] = {}
        self._next = 0  # the position in `order` of the first file not written
        self._error: Optional[OSError] = None
        try:
            self._file: Optional[TextIO] = open(partial, "w", newline="", encoding="utf-8")
            self._writer = csv.writer(self._file)
            self._writer.writerow(INSTANCE_CSV_COLUMNS)
        except OSError as error:
            self._file, self._error = None, error

    def finished(self, instance_file: Path, records: Iterable[InstanceRecord]) -> None:
        """Takes the records of a file that every method has finished; they are written once
        the files before it are."""
        self._ready[instance_file] = records
        while self._next < len(self._order) and self._order[self._next] in self._ready:
            self._write(self._ready.pop(self._order[self._next]))
            self._next += 1
        self._flush()

    def finish(self, records_of: Callable[[Path], Iterable[InstanceRecord]]) -> None:
        """Writes the records of the files not written yet, in order (`records_of` gives those
        of a file that not every method finished), and makes the journal instances.csv."""
        for instance_file in self._order[self._next:]:
            self._write(self._ready.pop(instance_file, None) or records_of(instance_file))
        self._next = len(self._order)
        closing = self._close()
        self._error = self._error or closing
        if self._error is not None:
            self._partial.unlink(missing_ok=True)
            raise OutputError(f"cannot write {self._path}: "
                              f"{self._error.strerror or self._error}")
        os.replace(self._partial, self._path)

    def discard(self) -> None:
        """Ends the journal of a run that writes no results."""
        self._close()
        self._partial.unlink(missing_ok=True)

    def _close(self) -> Optional[OSError]:
        """Closes the partial file; the failure to, if any."""
        file, self._file = self._file, None
        if file is None:
            return None
        try:
            file.close()
        except OSError as error:
            return error
        return None

    def _write(self, records: Iterable[InstanceRecord]) -> None:
        if self._file is None or self._error is not None:
            return
        try:
            _write_records(self._writer, records)
        except OSError as error:
            self._error = error

    def _flush(self) -> None:
        if self._file is not None and self._error is None:
            try:
                self._file.flush()
            except OSError as error:
                self._error = error


def row_fields(row: Row, instance_class: Optional[str], seed: Optional[int],
               varied: Optional[str] = None, growth: Optional[dict[str, Growth]] = None,
               run: str = "", time_figure: str = "") -> dict[str, object]:
    """The figures of a row by CSV column, as numbers (None where one does not apply); in a sweep
    of classes the class is the row's own. `time_figure` says which time the row's are (wall or
    processor)."""
    fit = (growth or {}).get(row.method.key, Growth()).fit
    if varied == "class":
        instance_class = row.setting
    return {
        "items": row.item_count, "method": row.method.key, "method_name": row.method.name,
        "exact": "yes" if row.method.exact else "no", "instances": row.instances,
        "total": row.total, "mean_steps": row.mean_steps, "max_steps": row.max_steps,
        "timed": row.timed, "median_ns": row.median_ns, "q1_ns": row.q1_ns, "q3_ns": row.q3_ns,
        "ci_low_ns": row.ci_low_ns, "ci_high_ns": row.ci_high_ns,
        "time_figure": time_figure if row.timed else None, "median_cv": row.variation,
        "mean_ms": row.mean_milliseconds, "max_ms": row.max_milliseconds,
        "compared": row.compared, "mean_error": row.mean_error, "max_error": row.max_error,
        "optimal": row.optimal, "class": instance_class, "seed": seed,
        "file_seeds": " ".join(str(seed) for seed in row.seeds), "status": row.status,
        "failure": "; ".join(row.failures), "varied": varied, "value": row.setting, "run": run,
        "min_steps": row.min_steps,
        "growth_model": fit.model if fit else None, "growth": fit.rate if fit else None,
        "growth_low": fit.low if fit else None, "growth_high": fit.high if fit else None,
    }


def _text(value: object) -> str:
    return value if isinstance(value, str) else _number(value)


def _number(value) -> str:
    if value is None:
        return ""
    return str(value) if isinstance(value, int) else f"{value:.10g}"
