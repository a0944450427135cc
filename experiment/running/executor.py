"""What every executor of a run's tasks offers, wherever it runs them: the run submits its tasks,
takes their results as they complete, and cancels or closes the executor; it never asks which
executor it has."""

from abc import ABC, abstractmethod
from typing import Callable, Iterator, Optional

from .execution import Task, TaskResult

# What a progress line is made of on this machine: the running tasks, each with its phase, and
# the tasks not started yet.
EstimateLine = Callable[[list[tuple[Task, str]], list[Task]], str]


class Executor(ABC):
    @abstractmethod
    def submit(self, task: Task) -> None:
        """Takes a task to run."""

    @abstractmethod
    def completed(self, on_wait: Callable[[], None] = lambda: None,
                  stop=False) -> Iterator[TaskResult]:
        """The results of the submitted tasks as they complete, until `stop` turns true;
        `on_wait` is called while none is ready."""

    @abstractmethod
    def cancel(self) -> list[TaskResult]:
        """Stops the running tasks and returns what they had finished; tasks not started are
        dropped."""

    @abstractmethod
    def close(self) -> None:
        """Ends the executor once its running tasks end."""

    @abstractmethod
    def machines(self) -> Optional[dict]:
        """The machines that run the tasks, by name, for the run's manifest; None when it is
        this machine, which the manifest names already."""

    @abstractmethod
    def status(self, estimate: EstimateLine) -> str:
        """The progress line; `estimate` makes it from the tasks that run and wait, where the
        executor knows them one by one."""
