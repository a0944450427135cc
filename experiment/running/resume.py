"""Continuing a run: what a task finished before is kept, and only the rest of its instances run.

A task (one method over one instance file) leaves its three reports and, beside them, the timing
program's lines (`STEM.method-M.timing`) and the positions in the file of the instances stopped
at the limit per instance (`STEM.method-M.timed-out`, one per line; absent when there are none).
An instance counts as finished when all three reports hold its complete, agreeing line and, when
times are taken, its timing line too, or when it was stopped at the limit. A resumed task
runs the solver and the timing program over a file of the instances after those (in the run's
`resume/` folder), and their lines are appended to what was kept: each instance is solved on its
own line, so the reports are those a single run would have written."""

import csv
import json
from collections import defaultdict
from dataclasses import dataclass, replace
from pathlib import Path
from typing import Optional, Sequence

from .execution import ProgramRun, Task, TaskResult, beside_reports, read_text
from ..core.files import write_atomically
from ..reading.instances import Instance, InstanceTable
from ..reading.reports import ReportError, complete_lines, first_lines, parse_reports, parse_timings

# The settings a resumed run must share with the run it continues: those that decide its
# instances, steps, costs and times. Where and how many tasks run at once may differ.
SHARED_SETTINGS = ("items", "instance_files", "per_count", "methods", "class", "seed",
                   "generator_settings", "varied", "values", "repetitions", "timeout",
                   "instance_timeout", "timing")


def setting_differences(settings: dict, recorded: dict) -> list[str]:
    """How the settings of a resumed run differ from those the run was made with."""
    normal = json.loads(json.dumps(settings, default=str))
    differences = []
    for key in SHARED_SETTINGS:
        made, given = recorded.get(key), normal.get(key)
        if key == "timing":  # the program may move; with times or without may not
            made, given = made is not None, given is not None
        if made != given:
            differences.append(f"{key} {json.dumps(given)} instead of {json.dumps(made)}")
    return differences


def timing_path(task: Task) -> Path:
    return beside_reports(task, ".timing")


def timed_out_path(task: Task) -> Path:
    return beside_reports(task, ".timed-out")


@dataclass(frozen=True)
class Kept:
    """The lines of the instances a task finished before."""
    count: int  # the leading instances of the file finished: solved or stopped at the limit
    texts: tuple[str, str, str] = ("", "", "")  # solution, cost and statistics lines
    timings: str = ""
    hosts: tuple[str, ...] = ()  # where each kept instance ran, as far as the run recorded it
    timed_out: tuple[int, ...] = ()  # the positions of those stopped at the limit


NOTHING_KEPT = Kept(0)


def earlier_hosts(*instance_csvs: Path) -> dict[tuple[str, str], list[str]]:
    """Where each instance of the run's earlier sessions ran, by instance file and method, in
    the order of the file's instances, from the records files given (instances.csv, then the
    partial one of a session killed before it ended, which holds whole files and is newer);
    empty when no session has written its records."""
    hosts: dict[tuple[str, str], list[str]] = {}
    for path in instance_csvs:
        hosts.update(_hosts_in(path))
    return hosts


def _hosts_in(instances_csv: Path) -> dict[tuple[str, str], list[str]]:
    hosts: dict[tuple[str, str], list[str]] = defaultdict(list)
    names: dict[str, str] = {}  # one string per host, not one per record
    try:
        with open(instances_csv, newline="", encoding="utf-8") as file:
            records = csv.reader(file)
            heading = next(records)
            columns = [heading.index(name) for name in ("file", "method", "host")]
            for record in records:
                file_name, method, host = (record[column] for column in columns)
                hosts[file_name, method].append(names.setdefault(host, host))
    except (OSError, ValueError, IndexError, StopIteration):
        return {}
    return hosts


def kept_part(task: Task, instances: list[Instance], timed: bool,
              hosts: Sequence[str] = ()) -> Kept:
    """The leading instances that the task's reports (and timings) already hold whole; `hosts`
    are where the earlier sessions ran the task's instances."""
    texts = [complete_lines(read_text(path)) for path in task.reports]
    count = min(text.count("\n") for text in texts)
    timed_out = _timed_out_positions(task)
    if not count and not timed_out:
        return NOTHING_KEPT
    texts = [first_lines(text, count) for text in texts]
    try:
        solutions = parse_reports(task.reports,
                                  InstanceTable.of(instances).without(set(timed_out)), *texts)
    except ReportError:
        return NOTHING_KEPT  # reports that do not add up are made again
    timings = ""
    if timed:
        lines = complete_lines(read_text(timing_path(task)))
        for size in range(min(lines.count("\n"), count), -1, -1):
            timings = first_lines(lines, size)
            try:
                parse_timings(timings, solutions, str(timing_path(task)))
                break
            except ReportError:
                continue
        count = timings.count("\n")
        texts = [first_lines(text, count) for text in texts]
    covered = _covered(count, timed_out, task.instance_count)
    return Kept(covered, tuple(texts), timings, tuple(hosts[:covered]),
                tuple(position for position in timed_out if position < covered))


def _timed_out_positions(task: Task) -> list[int]:
    """The positions of the instances the task stopped at the limit; none when its list is
    missing or unreadable (the task is then made again)."""
    try:
        positions = sorted({int(line) for line in read_text(timed_out_path(task)).split()})
    except ValueError:
        return []
    return [position for position in positions if 0 <= position < task.instance_count]


def _covered(solved: int, timed_out: list[int], total: int) -> int:
    """How many leading instances of a file the first `solved` ones not stopped at the limit
    and those stopped between and after them make up."""
    skipped = set(timed_out)
    position = 0
    while position < total and (position in skipped or solved > 0):
        solved -= position not in skipped
        position += 1
    return position


def rest_task(task: Task, kept: Kept, rest: Path) -> Task:
    """The task over the instances after the kept ones, in a file of their own in the folder
    `rest` (made if missing)."""
    rest.mkdir(exist_ok=True)
    stem = task.reports.solution.name[:-len(".solution")]
    instance_file = rest / f"{stem}.txt"
    lines = task.instance_file.read_bytes().split(b"\n")
    text = b"".join(line + b"\n" for line in lines[kept.count:task.instance_count])
    write_atomically(instance_file, lambda file: file.write(text), binary=True)
    return Task(instance_file, task.method, task.instance_count - kept.count,
                type(task.reports).with_stem(rest / stem))


def merged(task: Task, kept: Kept, result: Optional[TaskResult]) -> TaskResult:
    """The whole task's result: the kept lines, then those of the rest (None: the rest never
    ran, as the run stopped first, or nothing was left to run)."""
    if result is None:
        finished = kept.count == task.instance_count
        result = TaskResult(task, "", "", "", ProgramRun(0 if finished else None,
                                                         stopped=not finished))
    texts = [before + after for before, after in
             zip(kept.texts, (result.solution, result.cost, result.statistics))]
    timings = kept.timings + result.timings
    timing = result.timing
    if timing is None and kept.timings:
        timing = ProgramRun(0)
    if timing is not None:
        timing = replace(timing, output=timings)
    hosts = result.instance_hosts
    if hosts or any(kept.hosts):
        known = kept.hosts + ("",) * (kept.count - len(kept.hosts))
        hosts = known + (hosts or (result.host,) * result.task.instance_count)
    timed_out = kept.timed_out + tuple(kept.count + position for position in result.timed_out)
    return TaskResult(task, *texts, result.solver, timings, timing, result.host, hosts,
                      timed_out=timed_out)


def keep_files(result: TaskResult, reports: bool) -> None:
    """Writes the task's timings, and with `reports` its reports, where the run keeps them (a
    solver run over the task's own file has left the reports there already)."""
    task = result.task
    if reports:
        for path, text in zip(task.reports, (result.solution, result.cost, result.statistics)):
            data = text.encode("ascii", errors="replace")
            write_atomically(Path(path), lambda file: file.write(data), binary=True)
    timings = complete_lines(result.timings)
    write_atomically(timing_path(task), lambda file: file.write(timings))
    if result.timed_out:
        positions = "".join(f"{position}\n" for position in result.timed_out)
        write_atomically(timed_out_path(task), lambda file: file.write(positions))
    else:
        timed_out_path(task).unlink(missing_ok=True)
