"""The machine that a run's times come from: its processor and cores, its load at the start and
the end of the run, and the cost of the timing program's clock readings. Recorded with the run
(machine.json) and named in the time chart, since times mean little without them."""

import json
import os
import platform
import subprocess
from dataclasses import asdict, dataclass, replace
from pathlib import Path
from typing import Optional


@dataclass(frozen=True)
class Machine:
    host: str
    cpu_model: str
    cores: int
    # The timing program's cost of reading its clocks twice, in nanoseconds: the wall clock's
    # and the processor clock's; None when it could not be asked.
    timer_wall_ns: Optional[float]
    timer_cpu_ns: Optional[float]
    load_start: tuple[float, float, float]  # load averages over 1, 5 and 15 minutes
    load_end: Optional[tuple[float, float, float]] = None

    def finished(self) -> "Machine":
        """The machine with its load at the end of the run."""
        return replace(self, load_end=os.getloadavg())

    def busy_warning(self, processor_time: bool = False) -> Optional[str]:
        """A warning when the load exceeded the cores at the start or at the end; the advice
        depends on whether the figures are of the processor time already."""
        loads = [self.load_start[0]] + ([self.load_end[0]] if self.load_end else [])
        if max(loads) <= self.cores:
            return None
        advice = ("the processor times are less affected, but not free of it" if processor_time
                  else "--cpu-time gives the processor time instead")
        return (f"warning: the load average was {self._loads()} on {self.cores} cores: the "
                f"solves waited for a processor, so the wall times are high and noisy "
                f"({advice})")

    def describe(self) -> str:
        """One line for a chart: the processor, the cores, the load and the timer's cost."""
        timer = ("" if self.timer_wall_ns is None
                 else f", clock read twice in {self.timer_wall_ns:.0f} ns")
        return f"{self.host}: {self.cpu_model}, {self.cores} cores, load {self._loads()}{timer}"

    def _loads(self) -> str:
        start = f"{self.load_start[0]:.1f}"
        if self.load_end is None:
            return start
        return f"{start} at the start, {self.load_end[0]:.1f} at the end"


def observe_machine(timing: Optional[Path]) -> Machine:
    """The machine now, with the timer's cost from the timing program when there is one here."""
    timer = _timer_cost(timing) if timing is not None else None
    return Machine(platform.node(), _cpu_model(), os.cpu_count() or 1,
                   *(timer or (None, None)), os.getloadavg())


def write_machine(path: Path, machine: Machine) -> None:
    Path(path).write_text(json.dumps(asdict(machine), indent=2) + "\n", encoding="utf-8")


def _cpu_model(cpuinfo: Path = Path("/proc/cpuinfo")) -> str:
    try:
        for line in cpuinfo.read_text(encoding="utf-8", errors="replace").splitlines():
            name, _, value = line.partition(":")
            if name.strip() == "model name":
                return " ".join(value.split())
    except OSError:
        pass
    return platform.processor() or platform.machine() or "unknown processor"


def _timer_cost(timing: Path) -> Optional[tuple[float, float]]:
    try:
        finished = subprocess.run([str(timing), "--timer-cost"], capture_output=True, text=True,
                                  stdin=subprocess.DEVNULL, timeout=30, check=False)
        wall, processor = (float(figure) for figure in finished.stdout.split())
    except (OSError, subprocess.SubprocessError, ValueError):
        return None
    return wall, processor
