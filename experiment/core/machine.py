"""The machine a run's programs run on: its name, processor and cores, memory and system, its load
at the start and the end of the run, and the cost of the timing program's clock readings.

One description, read once, written in two shapes: the manifest's entry (run.json's `machine`,
and each worker's under `hosts`) and machine.json, which the time chart names since times mean
little without the machine they come from."""

import os
import platform
import socket
import subprocess
from dataclasses import dataclass, replace
from pathlib import Path
from typing import Optional

Loads = tuple[float, float, float]  # load averages over 1, 5 and 15 minutes


@dataclass(frozen=True)
class Machine:
    host: str
    cpu_model: str
    cores: int
    # The timing program's cost of reading its clocks twice, in nanoseconds: the wall clock's
    # and the processor clock's; None when it could not be asked.
    timer_wall_ns: Optional[float]
    timer_cpu_ns: Optional[float]
    load_start: Loads
    load_end: Optional[Loads] = None
    memory_bytes: Optional[int] = None
    system: str = ""

    def finished(self) -> "Machine":
        """The machine with its load at the end of the run."""
        return replace(self, load_end=os.getloadavg())

    def manifest_entry(self) -> dict:
        """The machine as the manifest records it (run.json's `machine`)."""
        return {"host": self.host, "cpu": self.cpu_model, "cores": self.cores,
                "memory_bytes": self.memory_bytes, "system": self.system,
                "load_average": list(self.load_start)}

    def timing_record(self) -> dict:
        """The machine as machine.json records it, beside the times it gave."""
        return {"host": self.host, "cpu_model": self.cpu_model, "cores": self.cores,
                "timer_wall_ns": self.timer_wall_ns, "timer_cpu_ns": self.timer_cpu_ns,
                "load_start": self.load_start, "load_end": self.load_end}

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


def this_machine(timing: Optional[Path] = None) -> Machine:
    """This machine now; with a timing program, the cost of its clock readings too."""
    timer = _timer_cost(timing) if timing is not None else None
    return Machine(socket.gethostname(), cpu_model(), os.cpu_count() or 1,
                   *(timer or (None, None)), os.getloadavg(),
                   memory_bytes=_memory_bytes(), system=platform.platform())


def load_now() -> list[float]:
    return list(os.getloadavg())


def cpu_model(cpuinfo: Path = Path("/proc/cpuinfo")) -> str:
    try:
        for line in cpuinfo.read_text(encoding="utf-8", errors="replace").splitlines():
            name, _, value = line.partition(":")
            if name.strip() == "model name":
                return " ".join(value.split())
    except OSError:
        pass
    return platform.processor() or platform.machine() or "unknown processor"


def _memory_bytes() -> Optional[int]:
    try:
        return os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    except (ValueError, OSError):
        return None


def _timer_cost(timing: Path) -> Optional[tuple[float, float]]:
    try:
        finished = subprocess.run([str(timing), "--timer-cost"], capture_output=True, text=True,
                                  stdin=subprocess.DEVNULL, timeout=30, check=False)
        wall, processor = (float(figure) for figure in finished.stdout.split())
    except (OSError, subprocess.SubprocessError, ValueError):
        return None
    return wall, processor
