"""The solver's methods as the experiment knows them: number, name, whether it is exact, and for
the approximation scheme its accuracy epsilon.

The one list of the methods on this side: the command line, the runs and the charts read it, so a
new method of the programs is one more entry here.

A method of a run is one of METHODS, the approximation scheme with the epsilon chosen for it. Its
key ("4", or "7:0.1" with the epsilon) tells it apart everywhere: in tasks, report file names,
CSV files and charts; the timing program takes the key as its METHOD, the solver the number and
the epsilon as two arguments."""

from dataclasses import dataclass, replace
from typing import Optional


@dataclass(frozen=True)
class Method:
    number: int
    name: str
    exact: bool
    takes_epsilon: bool = False
    epsilon: Optional[float] = None  # of the approximation scheme; None for the other methods

    @property
    def key(self) -> str:
        return str(self.number) if self.epsilon is None else f"{self.number}:{self.epsilon:g}"

    @property
    def label(self) -> str:
        return f"{self.number} {self.name}" + ("" if self.epsilon is None
                                               else f" ε={self.epsilon:g}")

    def with_epsilon(self, epsilon: float) -> "Method":
        return replace(self, epsilon=epsilon)

    def guarantee_broken(self, cost: int, optimum: int) -> bool:
        """Whether a cost breaks the approximation scheme's guarantee: at least (1 - epsilon)
        times the optimum."""
        return self.epsilon is not None and cost < (1 - self.epsilon) * optimum


def solver_arguments(key: str) -> list[str]:
    """The solver's method arguments for a method key: the number, then the epsilon if any."""
    return str(key).split(":")


def method_of_key(key: str) -> Method:
    """The method of a key as the CSV files write it ("4", "7:0.1"); a number the tool does not
    know is a method of that number. ValueError for a key that is none."""
    number_text, colon, epsilon_text = str(key).partition(":")
    number = int(number_text)
    method = METHODS.get(number) or Method(number, "method", True)
    return method.with_epsilon(float(epsilon_text)) if colon else method


def sort_key(method: Method) -> tuple[int, float]:
    return method.number, -1.0 if method.epsilon is None else method.epsilon


METHODS = {
    method.number: method
    for method in (
        Method(1, "exhaustive", True),
        Method(2, "ratio greedy", False),
        Method(3, "branch and bound", True),
        Method(4, "dynamic programming", True),
        Method(5, "improved greedy", False),
        Method(6, "dynamic programming by cost", True),
        Method(7, "approximation scheme", False, takes_epsilon=True),
        Method(8, "meet in the middle", True),
        Method(9, "core method", True),
    )
}


# The methods of a run that names none: the five the tool has always compared, so that a command
# line without --methods runs what it always ran.
DEFAULT_METHODS = (1, 2, 3, 4, 5)


def default_methods() -> str:
    """The default methods as the command line writes them: "1,2,3,4,5"."""
    return ",".join(str(number) for number in DEFAULT_METHODS)
