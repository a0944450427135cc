"""instances.csv written while a run goes: each file's records once the files before it are
written, failures told at the end, and the hosts a killed session leaves for a resumed one."""

import csv
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from support import METHODS, temporary_folder

from experiment.summing.aggregate import InstanceRecord
from experiment.core.files import OutputError
from experiment.writing.output import INSTANCE_CSV_COLUMNS, InstanceJournal
from experiment.reading.reports import Timing
from experiment.running.resume import earlier_hosts


def records(instance_file: str, count: int, host: str = "here") -> list[InstanceRecord]:
    return [InstanceRecord(4, Path(instance_file), index + 1, METHODS[2], 10 + index,
                           Timing(100), 0, 7, 9, 3, host)
            for index in range(count)]


def ids_by_file(path: Path) -> list[tuple[str, str]]:
    with open(path, newline="", encoding="utf-8") as file:
        rows = list(csv.reader(file))
    assert tuple(rows[0]) == INSTANCE_CSV_COLUMNS
    return [(row[1], row[2]) for row in rows[1:]]


class Journal(unittest.TestCase):
    def setUp(self):
        self.folder = temporary_folder(self)
        self.path, self.partial = self.folder / "instances.csv", self.folder / "partial.csv"

    def journal(self) -> InstanceJournal:
        return InstanceJournal(self.path, self.partial, [Path("a"), Path("b"), Path("c")])

    def test_files_are_written_in_their_order_as_soon_as_those_before_are(self):
        journal = self.journal()
        journal.finished(Path("b"), records("b", 2))
        self.assertEqual(ids_by_file(self.partial), [])  # b waits for a
        journal.finished(Path("a"), records("a", 1))
        self.assertEqual(ids_by_file(self.partial), [("a", "1"), ("b", "1"), ("b", "2")])
        self.assertFalse(self.path.exists())
        # c never finished: its records come from the run's summary at the end.
        journal.finish(lambda instance_file: records(str(instance_file), 1))
        self.assertEqual(ids_by_file(self.path),
                         [("a", "1"), ("b", "1"), ("b", "2"), ("c", "1")])
        self.assertFalse(self.partial.exists())

    def test_a_failure_to_write_is_told_at_the_end_and_leaves_the_earlier_file(self):
        self.path.write_text("an earlier session's records\n")
        journal = self.journal()
        with mock.patch("experiment.writing.output._write_records",
                        side_effect=OSError(28, "No space left on device")):
            journal.finished(Path("a"), records("a", 1))
        journal.finished(Path("b"), records("b", 1))
        with self.assertRaisesRegex(OutputError,
                                    r"cannot write .*instances\.csv: No space left on device"):
            journal.finish(lambda instance_file: [])
        self.assertEqual(self.path.read_text(), "an earlier session's records\n")
        self.assertFalse(self.partial.exists())

    def test_a_discarded_journal_leaves_nothing(self):
        journal = self.journal()
        journal.finished(Path("a"), records("a", 1))
        journal.discard()
        self.assertEqual(list(self.folder.iterdir()), [])


class HostsOfEarlierSessions(unittest.TestCase):
    def test_a_killed_sessions_partial_records_are_newer_than_instances_csv(self):
        with tempfile.TemporaryDirectory() as directory:
            folder = Path(directory)
            ended = InstanceJournal(folder / "instances.csv", folder / "partial.csv",
                                    [Path("f"), Path("g")])
            ended.finished(Path("f"), records("f", 2, "first"))
            ended.finished(Path("g"), records("g", 1, "first"))
            ended.finish(lambda instance_file: [])
            killed = InstanceJournal(folder / "later.csv", folder / "partial.csv",
                                     [Path("f"), Path("g")])
            killed.finished(Path("f"), records("f", 2, "second"))  # and then SIGKILL
            hosts = earlier_hosts(folder / "instances.csv", folder / "partial.csv",
                                  folder / "missing.csv")
            self.assertEqual(hosts, {("f", "2"): ["second", "second"], ("g", "2"): ["first"]})


if __name__ == "__main__":
    unittest.main()
