"""The exports state the figures of the printed table and of results.csv: results.md and
results.tex cell by cell against the printed table, results.json row by row against the CSV."""

import csv
import json
import re
import tempfile
import unittest
from pathlib import Path

from support import METHODS

from experiment.summing.aggregate import Row, Summary
from experiment.core.run_folder import RESULTS_JSON, RESULTS_LATEX, RESULTS_MARKDOWN, RunFolder
from experiment.writing.exports import (json_text, latex_escape, latex_text, markdown_text,
                                        write_exports)
from experiment.summing.growth import growth_by_method
from experiment.writing.output import CSV_COLUMNS, format_table, write_csv

ROWS = [
    Row(4, METHODS[1], 3, 3, (11,), 15.0, 15, 15, 0.0, 0, 3, 1500.0, 1400.0, 1650.5),
    Row(4, METHODS[2], 3, 3, (11,), 7.5, 9, 6, 0.0, 0, 3, 310.0, 300.0, 330.0, compared=3,
        mean_error=0.0125, max_error=0.0375, optimal=2),
    Row(8, METHODS[1], 3, 3, (12,), 255.0, 255, 255, 0.0, 0, 3, 25000.0, 24000.0, 26000.0),
    Row(8, METHODS[2], 3, 3, (12,), 20.5, 25, 17, 0.0, 0, 0, compared=0),
    Row(12, METHODS[1], 3, 2, (13,), 4095.0, 4095, 4095, 1.5, 3, 2, 2.5e6, 2.4e6, 2.6e6,
        status="stopped", failures=("no answer within 1 s; stopped after 2 of 3 instances",)),
    Row(12, METHODS[2], 3, 0, (13,), status="failed", failures=("Exception : 100% wrong",)),
    Row(16, METHODS[1], 3, 3, (14,), 65535.0, 65535, 65535, 20.0, 21, 3, 4e7, 3.9e7, 4.1e7),
]
SUMMARY = Summary(ROWS, has_exact_method=True)
GROWTH = growth_by_method(ROWS)
SETTINGS = {"class": "strongly", "seed": 7, "items": [4, 8, 12, 16], "per_count": 3}


def printed_rows(table: str) -> list[list[str]]:
    """The cells of the printed table's lines (the table's cells hold single blanks only)."""
    rows = []
    for line in table.splitlines()[1:]:
        if not line:
            continue
        if line.startswith("Growth"):
            break
        rows.append(re.split(r" {2,}", line.strip()))
    return rows


def unescape_latex(text: str) -> str:
    for plain, escaped in (("%", "\\%"), ("–", "--"), ("µ", "$\\mu$")):
        text = text.replace(escaped, plain)
    return text


class Tables(unittest.TestCase):
    def test_the_markdown_table_shows_the_printed_cells(self):
        markdown = markdown_text(SUMMARY, GROWTH).splitlines()
        self.assertTrue(markdown[0].startswith("| items | method | solved | mean steps |"))
        body = [[cell.strip() for cell in line.strip("|").split(" | ")]
                for line in markdown[2:2 + len(ROWS)]]
        self.assertEqual([[cell for cell in cells if cell] for cells in body],
                         printed_rows(format_table(SUMMARY, GROWTH)))
        # Hand-checked: the greedy row at 4 items, and the stopped row.
        self.assertEqual(body[1], ["4", "2 ratio greedy", "3", "7.5", "9", "0.31", "0.30–0.33",
                                   "1.25%", "3.75%", "2/3", ""])
        self.assertEqual(body[4][:3] + body[4][-1:], ["12", "1 exhaustive", "2/3", "stopped"])

    def test_the_latex_table_shows_the_printed_cells(self):
        latex = latex_text(SUMMARY, GROWTH).splitlines()
        start = latex.index("\\midrule") + 1
        body = [line for line in latex[start:latex.index("\\bottomrule")]
                if line != "\\addlinespace"]
        cells = [[unescape_latex(cell.strip()) for cell in line.removesuffix(" \\\\").split("&")]
                 for line in body]
        self.assertEqual([[cell for cell in row if cell] for row in cells],
                         printed_rows(format_table(SUMMARY, GROWTH)))
        self.assertIn("1.25\\% & 3.75\\% & 2/3", latex[start + 1])
        self.assertEqual(latex_escape("50% of a_b & c–d"), "50\\% of a\\_b \\& c--d")
        # A little space between item counts: 4 counts, 3 gaps.
        self.assertEqual(latex.count("\\addlinespace"), 3)

    def test_the_growth_rates_are_those_of_the_printed_table(self):
        table = format_table(SUMMARY, GROWTH)
        # Method 1 over 4, 8 and 16 items (12 did not finish): 2ⁿ − 1 steps.
        self.assertRegex(table, r"\n  1 exhaustive    a·bⁿ, b = 2\.0\d\d \(95 %: [\d.]+–[\d.]+\); "
                                r"12 items left out \(not every instance solved\)\n")
        self.assertIn("2 ratio greedy  no fit: 2 item count(s), 3 needed", table)
        fit = GROWTH["1"].fit
        rate = f"{fit.rate:.3f}"
        self.assertIn(f"| 1 exhaustive | a·bⁿ | {rate} | {fit.low:.3f}–{fit.high:.3f} | 3 |",
                      markdown_text(SUMMARY, GROWTH))
        self.assertIn(f"1 exhaustive & a$\\cdot$b$^n$ & {rate} &", latex_text(SUMMARY, GROWTH))


class Json(unittest.TestCase):
    def test_every_row_holds_the_figures_of_results_csv(self):
        document = json.loads(json_text(SUMMARY, GROWTH, SETTINGS))
        with tempfile.TemporaryDirectory() as directory:
            path = Path(directory) / "results.csv"
            with open(path, "w", newline="") as file:
                write_csv(file, SUMMARY, "strongly", 7, growth=GROWTH)
            with open(path, newline="") as file:
                expected = list(csv.DictReader(file))
        self.assertEqual(document["columns"], list(CSV_COLUMNS))
        self.assertEqual(len(document["rows"]), len(expected))
        for row, csv_row in zip(document["rows"], expected):
            for column in CSV_COLUMNS:
                value = row[column]
                text = "" if value is None else value if isinstance(value, str) else (
                    str(value) if isinstance(value, int) else f"{value:.10g}")
                self.assertEqual(text, csv_row[column], column)
        self.assertEqual(document["rows"][1]["mean_error"], 0.0125)
        self.assertEqual(document["rows"][0]["growth_model"], "exponential")
        self.assertEqual(document["settings"], SETTINGS)
        self.assertEqual(document["growth"]["1"]["rate"], GROWTH["1"].fit.rate)
        self.assertEqual(document["growth"]["2"], {"note": "no fit: 2 item count(s), 3 needed"})
        self.assertNotIn("manifest", document)

    def test_the_manifest_is_kept_when_there_is_one(self):
        manifest = {"command": ["experiment", "--seed", "7"], "version": "1"}
        document = json.loads(json_text(SUMMARY, GROWTH, SETTINGS, manifest))
        self.assertEqual(document["manifest"], manifest)

    def test_the_three_files_are_written(self):
        with tempfile.TemporaryDirectory() as directory:
            written = write_exports(RunFolder(Path(directory)), SUMMARY, GROWTH, SETTINGS)
            self.assertEqual([path.name for path in written],
                             [RESULTS_JSON, RESULTS_MARKDOWN, RESULTS_LATEX])
            self.assertEqual(written[1].read_text(), markdown_text(SUMMARY, GROWTH))


if __name__ == "__main__":
    unittest.main()
