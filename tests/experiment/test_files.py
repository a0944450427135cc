"""Reading instance files and the solver's report files, and rejecting what does not fit."""

import re
import tempfile
import unittest
from pathlib import Path

from support import FIXTURES, REPOSITORY
from test_aggregation import fixture_solutions

from experiment.reading.instances import (InstanceFileError, MalformedLine, NegativeWeightOrCost,
                                          parse_instance_line, read_instance_file)
from experiment.reading.reports import ReportError, ReportPaths, Solution, parse_reports
from experiment.cli.seeds import file_seed

REPORTS = FIXTURES / "reports"


class FileSeeds(unittest.TestCase):
    def test_the_first_four_bytes_of_sha256_without_the_top_bit(self):
        # SHA-256 of "0:1" begins with ef134f2a: the top bit is cleared.
        cases = {(2026, 24): 35010957, (0, 1): 0x6F134F2A, (2147483647, 32768): 1287307224}
        for (run_seed, item_count), expected in cases.items():
            with self.subTest(run_seed=run_seed, item_count=item_count):
                self.assertEqual(file_seed(run_seed, item_count), expected)


def line_table():
    """The rows of the table of instance lines that the solver's reader is tested with too:
    (verdict, line as bytes, the numbers an accepted line holds)."""
    rows = []
    for row in (REPOSITORY / "tests" / "data" / "instances" / "lines.tsv").read_text().split("\n"):
        if row and not row.startswith("#"):
            verdict, line, *numbers = row.split("\t")
            rows.append((verdict, unescape(line),
                         [int(number) for number in " ".join(numbers).split()]))
    return rows


def unescape(text: str) -> bytes:
    escapes = {"n": b"\n", "t": b"\t", "r": b"\r", "v": b"\v", "f": b"\f", "0": b"\0",
               "\\": b"\\"}
    return re.sub(rb"\\(x[0-9a-f]{2}|.)",
                  lambda match: (bytes([int(match.group(1)[1:], 16)]) if len(match.group(1)) == 3
                                 else escapes[match.group(1).decode()]),
                  text.encode())


class InstanceLines(unittest.TestCase):
    def test_every_line_of_the_shared_table_is_read_as_the_solver_reads_it(self):
        table = line_table()
        self.assertGreater(len(table), 50)
        errors = {"malformed": MalformedLine, "negative": NegativeWeightOrCost}
        for verdict, line, numbers in table:
            with self.subTest(line=line):
                if verdict in errors:
                    with self.assertRaises(errors[verdict]):
                        parse_instance_line(line)
                    continue
                self.assertEqual(verdict, "accepted")
                instance = parse_instance_line(line)
                pairs = [number for pair in zip(instance.weights, instance.costs)
                         for number in pair]
                self.assertEqual([instance.id, instance.item_count, instance.capacity, *pairs],
                                 numbers)

    def test_the_reason_is_told(self):
        cases = {
            "": "the line ends before the id",
            "1 2": "the line ends before the capacity",
            "1 2 10 3 4 5": "the line is too short for 2 items",
            "1 1 10 3 x": "no cost where the line has 'x'",
            "1 1 3000000000 3 4": "the capacity 3000000000 is outside the solver's 32-bit range",
            "1 1 10 -3 4": "a weight or a cost is negative",
        }
        for line, message in cases.items():
            with self.subTest(line=line):
                with self.assertRaises(ValueError) as raised:
                    parse_instance_line(line)
                self.assertEqual(str(raised.exception), message)


class InstanceFiles(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as directory:
            path = Path(directory) / "instances.txt"
            path.write_text(text)
            return read_instance_file(path)

    def test_the_last_line_may_lack_its_line_end(self):
        self.assertEqual([i.id for i in self.read("1 0 5\n2 0 5")], [1, 2])

    def test_errors_name_the_line(self):
        cases = {
            "1 0 5\n\n2 0 5\n": "line 2",  # the solver stops at an empty line
            "1 0 5\n2 0 5\n\n": "line 3",
            "1 0 5\n2 1 5 4\n": "line 2",
            "": "holds no instance",
        }
        for text, message in cases.items():
            with self.subTest(text=text):
                with self.assertRaises(InstanceFileError) as raised:
                    self.read(text)
                self.assertIn(message, str(raised.exception))

    def test_a_missing_file(self):
        with self.assertRaises(InstanceFileError) as raised:
            read_instance_file(FIXTURES / "no-such-file.txt")
        self.assertIn("cannot read instance file", str(raised.exception))


class InstancesSetAside(unittest.TestCase):
    """A file's items can be set aside and read again when needed; generated files (one item
    count) and given ones (any counts) alike."""

    def test_the_items_read_again_are_those_set_aside(self):
        for text in ("1 2 10 3 5 4 6\n2 2 9 1 1 3 2\n", "1 2 10 3 5 4 6\n2 1 5 2 3\n"):
            with self.subTest(text=text), tempfile.TemporaryDirectory() as directory:
                path = Path(directory) / "instances.txt"
                path.write_text(text)
                table = read_instance_file(path)
                aside = table.set_aside(path)
                self.assertEqual(aside.item_bytes(), 0)
                self.assertEqual((aside.largest("weights"), aside.largest("costs")), (4, 6))
                self.assertEqual([(i.id, i.capacity, list(i.weights), list(i.costs))
                                  for i in aside.loaded()],
                                 [(i.id, i.capacity, list(i.weights), list(i.costs))
                                  for i in table])
                path.write_text(text.replace("1 2 10", "1 2 11"))
                with self.assertRaisesRegex(InstanceFileError, "changed during the run"):
                    aside.loaded()


class ReportFiles(unittest.TestCase):
    """Report lines for the fixture's instance 1: capacity 10, items (weight, cost) (5, 10),
    (4, 40), (6, 30), (3, 50)."""

    SOLUTION = "1 4 90  0 1 0 1\n"
    COST = "1 90 13\n"
    STATISTICS = "1 4 90 0 13\n"

    def setUp(self):
        self.instances = read_instance_file(REPORTS / "instances.txt")

    def read(self, solution=SOLUTION, cost=COST, statistics=STATISTICS, instances=None):
        return parse_reports(ReportPaths.with_stem(Path("reports")), instances or self.instances,
                             solution, cost, statistics)

    def test_the_fixture_reports(self):
        solutions = fixture_solutions(2, self.instances)
        self.assertEqual(solutions, [
            Solution(1, 90, 15, 0, 7),
            Solution(2, 0, 5, 1, 0),
            Solution(3, 2, 6, 0, 1),
        ])

    def test_a_run_cut_short_gives_the_lines_written_so_far(self):
        self.assertEqual(self.read(), [Solution(1, 90, 13, 0, 7)])
        self.assertEqual(self.read("", "", ""), [])

    def test_faulty_reports(self):
        cases = [
            ("another instance", {"cost": "7 90 13\n"}, "instances 1, 7 and 1"),
            ("another item count", {"statistics": "1 3 90 0 13\n"}, "4 and 3 items"),
            ("costs differ", {"cost": "1 80 13\n"}, "the costs 90, 80 and 90"),
            ("steps differ", {"statistics": "1 4 90 0 12\n"}, "13 and 12 steps"),
            ("a flag missing", {"solution": "1 4 90  0 1 0\n"}, "expected 4 flags"),
            ("a flag not 0 or 1", {"solution": "1 4 90  0 2 0 1\n"}, "flags of 0 or 1"),
            ("overweight", {"solution": "1 4 100  1 1 0 1\n", "cost": "1 100 13\n",
                            "statistics": "1 4 100 0 13\n"},
             "weigh 12, above the capacity 10"),
            ("wrong cost", {"solution": "1 4 95  0 1 0 1\n", "cost": "1 95 13\n",
                            "statistics": "1 4 95 0 13\n"},
             "the reported cost is 95, but the chosen items cost 90"),
            ("not numbers", {"cost": "1 90 many\n"}, "not a line of integers"),
            ("short cost line", {"cost": "1 90\n"}, "expected id, cost and steps"),
            ("short statistics line", {"statistics": "1 4 90 13\n"}, "milliseconds and steps"),
            ("short solution line", {"solution": "1 4\n"}, "expected id, item count, cost"),
            ("unfinished line", {"cost": "1 90 13"}, "the last line is unfinished"),
            ("a line missing", {"solution": ""}, "different numbers of lines"),
        ]
        for name, files, message in cases:
            with self.subTest(name):
                with self.assertRaises(ReportError) as raised:
                    self.read(**files)
                self.assertIn(message, str(raised.exception))

    def test_totals_are_the_true_numbers_beyond_32_bits(self):
        costly = [parse_instance_line("1 2 10 1 2147483647 1 2")]
        heavy = [parse_instance_line("2 3 2147483647 1073741824 5 1073741824 5 1073741824 5")]
        true_cost = ("1 2 2147483649  1 1\n", "1 2147483649 3\n", "1 2 2147483649 0 3\n")
        self.assertEqual(self.read(*true_cost, instances=costly),
                         [Solution(1, 2147483649, 3, 0, 2)])
        cases = [
            (costly, ("1 2 -2147483647  1 1\n", "1 -2147483647 3\n", "1 2 -2147483647 0 3\n"),
             "the reported cost is -2147483647, but the chosen items cost 2147483649"),
            (heavy, ("2 3 15  1 1 1\n", "2 15 7\n", "2 3 15 0 7\n"),
             "weigh 3221225472, above the capacity 2147483647"),
        ]
        for instances, files, message in cases:
            with self.subTest(message):
                with self.assertRaises(ReportError) as raised:
                    self.read(*files, instances=instances)
                self.assertIn(message, str(raised.exception))

    def test_more_lines_than_instances(self):
        with self.assertRaises(ReportError) as raised:
            self.read(self.SOLUTION * 2, self.COST * 2, self.STATISTICS * 2,
                      instances=self.instances[:1])
        self.assertIn("2 report lines for 1 instances", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
