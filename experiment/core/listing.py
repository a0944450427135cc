"""The listings the programs print of their catalogues (`solver --list-methods`, `generator
--list-classes`): a header line, then one line per entry, fields separated by one TAB, an empty
field where one does not apply."""


class CatalogueError(Exception):
    """A listing that is not the catalogue the tool expects, or a program that gives none."""


def listing_rows(text: str, columns: tuple[str, ...], what: str) -> list[dict[str, str]]:
    """The entries of a listing by column name; CatalogueError unless the header names exactly
    `columns` and every line has as many fields."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or tuple(lines[0].split("\t")) != columns:
        raise CatalogueError(f"the {what} listing does not start with the header "
                             f"'{' '.join(columns)}'")
    rows = []
    for number, line in enumerate(lines[1:], start=2):
        fields = line.split("\t")
        if len(fields) != len(columns):
            raise CatalogueError(f"line {number} of the {what} listing has {len(fields)} fields "
                                 f"instead of {len(columns)}")
        rows.append(dict(zip(columns, fields)))
    if not rows:
        raise CatalogueError(f"the {what} listing names none")
    return rows


def yes_or_no(row: dict[str, str], column: str, what: str) -> bool:
    if row[column] not in ("yes", "no"):
        raise CatalogueError(f"the {what} listing's {column} of '{row['name']}' is "
                             f"'{row[column]}', neither yes nor no")
    return row[column] == "yes"


def whole_number(row: dict[str, str], column: str, what: str) -> int:
    try:
        return int(row[column])
    except ValueError:
        raise CatalogueError(f"the {what} listing's {column} '{row[column]}' is no "
                             f"number") from None
