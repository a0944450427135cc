"""The manifest of a run, `run.json`: what was run, with which settings, on what, and when.

It is written when the run starts (without an end) and again when it ends, so that a stopped run
has one too; a resumed run reads its settings back from it. The toolkit's version, compiler and
flags come from `build-info.json`, which the build writes with the programs."""

import json
import os
import platform
import socket
import sys
from datetime import datetime, timezone
from importlib import metadata
from pathlib import Path
from typing import Optional

from .files import write_atomically

MANIFEST = "run.json"
BUILD_INFO = "build-info.json"
UNKNOWN = "unknown"


def now() -> str:
    return datetime.now(timezone.utc).isoformat(timespec="seconds")


def machine() -> dict:
    """This machine: its name, CPU model, cores, memory and load averages now."""
    return {"host": socket.gethostname(), "cpu": cpu_model(), "cores": os.cpu_count(),
            "memory_bytes": _memory_bytes(), "system": platform.platform(),
            "load_average": list(os.getloadavg())}


def cpu_model() -> str:
    try:
        with open("/proc/cpuinfo", encoding="utf-8", errors="replace") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or UNKNOWN


def _memory_bytes() -> Optional[int]:
    try:
        return os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    except (ValueError, OSError):
        return None


def toolkit(programs: list[Path]) -> dict:
    """The build the programs come from: its commit, compiler and flags, or "unknown"."""
    here = Path(__file__).resolve().parent.parent
    candidates = [here / BUILD_INFO] + [program.resolve().parent.parent / BUILD_INFO
                                        for program in programs if program is not None]
    for candidate in candidates:
        try:
            return json.loads(candidate.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            continue
    return {"commit": UNKNOWN, "compiler": UNKNOWN, "flags": UNKNOWN, "build_type": UNKNOWN}


def software() -> dict:
    return {"python": platform.python_version(), "matplotlib": _version("matplotlib"),
            "numpy": _version("numpy"), "dask": _version("distributed")}


def _version(distribution: str) -> Optional[str]:
    """The installed version, read without importing the package (None: not installed)."""
    try:
        return metadata.version(distribution)
    except metadata.PackageNotFoundError:
        return None


def write_manifest(folder: Path, manifest: dict) -> None:
    text = json.dumps(manifest, indent=2, default=str) + "\n"  # paths as text
    write_atomically(folder / MANIFEST, lambda file: file.write(text))


def read_manifest(folder: Path) -> dict:
    return json.loads((folder / MANIFEST).read_text(encoding="utf-8"))


def start_manifest(run_name: str, settings: dict, arguments: list[str],
                   programs: list[Path]) -> dict:
    """The manifest of a run as it starts; `arguments` make the run again from `directory`."""
    return {"run": run_name, "command": [sys.executable, *sys.argv], "arguments": arguments,
            "directory": os.getcwd(), "settings": settings,
            "started": now(), "ended": None, "exit_status": None, "toolkit": toolkit(programs),
            "machine": machine(), "load_average_end": None, "software": software(),
            "hosts": {}}
