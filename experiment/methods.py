"""The solver's methods as the experiment knows them: number, name and whether it is exact.

The one list of the methods on this side: the command line, the runs and the charts read it, so a
new method of the programs is one more entry here."""

from dataclasses import dataclass


@dataclass(frozen=True)
class Method:
    number: int
    name: str
    exact: bool

    @property
    def label(self) -> str:
        return f"{self.number} {self.name}"


METHODS = {
    method.number: method
    for method in (
        Method(1, "exhaustive", True),
        Method(2, "ratio greedy", False),
        Method(3, "branch and bound", True),
        Method(4, "dynamic programming", True),
        Method(5, "improved greedy", False),
    )
}


def number_list() -> str:
    """The numbers of all methods as the command line writes them, e.g. "1,2,3,4,5"."""
    return ",".join(str(number) for number in METHODS)
