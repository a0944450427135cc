"""The manifest of a run, `run.json` (its RunFolder writes and reads it): what was run, with which
settings, on what, and when.

It is written when the run starts (without an end) and again when it ends, so that a stopped run
has one too; a resumed run reads its settings back from it. The toolkit's version, compiler and
flags come from `build-info.json`, which the build writes with the programs."""

import json
import os
import platform
import sys
from datetime import datetime, timezone
from importlib import metadata
from pathlib import Path
from typing import Optional

from ..core.machine import this_machine

BUILD_INFO = "build-info.json"
UNKNOWN = "unknown"


def now() -> str:
    return datetime.now(timezone.utc).isoformat(timespec="seconds")


def toolkit(programs: list[Path]) -> dict:
    """The build the programs come from: its commit, compiler and flags, or "unknown"."""
    here = Path(__file__).resolve().parents[2]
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


def start_manifest(run_name: str, settings: dict, arguments: list[str],
                   programs: list[Path]) -> dict:
    """The manifest of a run as it starts; `arguments` make the run again from `directory`."""
    return {"run": run_name, "command": [sys.executable, *sys.argv], "arguments": arguments,
            "directory": os.getcwd(), "settings": settings,
            "started": now(), "ended": None, "exit_status": None, "toolkit": toolkit(programs),
            "machine": this_machine().manifest_entry(), "load_average_end": None,
            "software": software(), "hosts": {}}
