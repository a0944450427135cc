"""The results in the forms a paper or another program takes as they are: results.json (every row
and setting, with the run's manifest when there is one), results.md (the printed table as
Markdown) and results.tex (the same table as a LaTeX tabular). The tables show the cells of the
printed table, so every export states the same figures."""

import json
from pathlib import Path
from typing import Optional

from ..core.run_folder import RESULTS_JSON, RESULTS_LATEX, RESULTS_MARKDOWN, RunFolder
from ..summing.aggregate import Summary
from ..summing.growth import Growth
from .output import CSV_COLUMNS, TABLE_HEADINGS, row_fields, table_cells, table_headings


# Columns of the table that hold words; the others hold figures and are aligned right.
_WORD_COLUMNS = (1, len(TABLE_HEADINGS) - 1)
_GROWTH_HEADINGS = ("method", "model", "rate", "95 % interval", "counts", "note")


def write_exports(folder: RunFolder, summary: Summary, growth: dict[str, Growth],
                  settings: dict, manifest: Optional[dict] = None) -> list[Path]:
    """Writes the three exports into the run's folder and returns their paths."""
    contents = {
        RESULTS_JSON: json_text(summary, growth, settings, manifest),
        RESULTS_MARKDOWN: markdown_text(summary, growth),
        RESULTS_LATEX: latex_text(summary, growth),
    }
    return [folder.write_text(name, text) for name, text in contents.items()]


def json_text(summary: Summary, growth: dict[str, Growth], settings: dict,
              manifest: Optional[dict] = None) -> str:
    instance_class, seed = settings.get("class"), settings.get("seed")
    document = {
        "settings": settings,
        "columns": list(CSV_COLUMNS),
        "rows": [row_fields(row, instance_class, seed, settings.get("varied"), growth,
                            time_figure=summary.time_figure)
                 for row in summary.rows],
        "growth": {key: _growth_fields(fit) for key, fit in growth.items()},
        "problems": summary.problems,
    }
    if manifest is not None:
        document["manifest"] = manifest
    return json.dumps(document, indent=2, ensure_ascii=False) + "\n"


def markdown_text(summary: Summary, growth: dict[str, Growth]) -> str:
    lines = [_markdown_line(table_headings(summary)),
             _markdown_line(["---" if column in _WORD_COLUMNS else "---:"
                             for column in range(len(TABLE_HEADINGS))])]
    lines += [_markdown_line(table_cells(row)) for row in summary.rows]
    if growth:
        lines += ["", "Growth of the mean steps with the item count:", "",
                  _markdown_line(_GROWTH_HEADINGS),
                  _markdown_line(("---", "---", "---:", "---:", "---:", "---"))]
        lines += [_markdown_line(cells) for cells in _growth_cells(summary, growth)]
    return "\n".join(lines) + "\n"


def latex_text(summary: Summary, growth: dict[str, Growth]) -> str:
    """Tabulars for booktabs (\\usepackage{booktabs}); a little space between item counts."""
    alignment = "".join("l" if column in _WORD_COLUMNS else "r"
                        for column in range(len(TABLE_HEADINGS)))
    lines = ["% Needs \\usepackage{booktabs}.", f"\\begin{{tabular}}{{{alignment}}}",
             "\\toprule", _latex_line(table_headings(summary)), "\\midrule"]
    previous = None
    for row in summary.rows:
        if previous is not None and (row.setting, row.item_count) != previous:
            lines.append("\\addlinespace")
        previous = (row.setting, row.item_count)
        lines.append(_latex_line(table_cells(row)))
    lines += ["\\bottomrule", "\\end{tabular}"]
    if growth:
        lines += ["", "% Growth of the mean steps with the item count.",
                  "\\begin{tabular}{llrrrl}", "\\toprule", _latex_line(_GROWTH_HEADINGS),
                  "\\midrule"]
        lines += [_latex_line(cells) for cells in _growth_cells(summary, growth)]
        lines += ["\\bottomrule", "\\end{tabular}"]
    return "\n".join(lines) + "\n"


def _growth_cells(summary: Summary, growth: dict[str, Growth]) -> list[tuple[str, ...]]:
    labels = {row.method.key: row.method.label for row in summary.rows}
    cells = []
    for key, method_growth in growth.items():
        fit = method_growth.fit
        if fit is None:
            cells.append((labels[key], "", "", "", "", method_growth.note))
        else:
            cells.append((labels[key], "a·bⁿ" if fit.model == "exponential" else "a·nᵏ",
                          f"{fit.rate:.3f}", f"{fit.low:.3f}–{fit.high:.3f}", str(fit.counts),
                          method_growth.note))
    return cells


def _growth_fields(growth: Growth) -> dict:
    fit = growth.fit
    fields = {"note": growth.note or None}
    if fit is not None:
        fields.update(model=fit.model, scale=fit.scale, rate=fit.rate, low=fit.low,
                      high=fit.high, residual=fit.residual, counts=fit.counts)
    return fields


def _markdown_line(cells) -> str:
    return "| " + " | ".join(cell.replace("|", "\\|") for cell in cells) + " |"


_LATEX_SPECIAL = {"\\": "\\textbackslash{}", "&": "\\&", "%": "\\%", "$": "\\$", "#": "\\#",
                  "_": "\\_", "{": "\\{", "}": "\\}", "~": "\\textasciitilde{}",
                  "^": "\\textasciicircum{}", "–": "--", "µ": "$\\mu$", "·": "$\\cdot$",
                  "ⁿ": "$^n$", "ᵏ": "$^k$"}


def latex_escape(text: str) -> str:
    return "".join(_LATEX_SPECIAL.get(character, character) for character in text)


def _latex_line(cells) -> str:
    return " & ".join(latex_escape(cell) for cell in cells) + " \\\\"
