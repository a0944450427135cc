"""A run's folder: the one place that names the files a run keeps, and reads and writes its
manifest, its machine and the settings it recorded.

Every run gets a folder of its own inside `--out`, `run-0001`, `run-0002`, ..., made with one
`mkdir`, which either creates the folder or fails because another run made it first; so two runs
started into the same `--out` at once take different folders and never touch each other's
files. `latest` beside them is a symbolic link to the run that started last."""

import csv
import json
import os
import re
import threading
from dataclasses import dataclass
from pathlib import Path

from .files import OutputError, RunLock, reason, write_atomically
from .machine import Machine

RUN_PREFIX = "run-"
LATEST = "latest"
_RUN_NAME = re.compile(r"run-([0-9]+)")

MANIFEST = "run.json"
MACHINE = "machine.json"
RESULTS_CSV = "results.csv"
INSTANCES_CSV = "instances.csv"
PARTIAL_INSTANCES_CSV = "instances.partial.csv"  # instances.csv while the run goes
RESULTS_JSON = "results.json"
RESULTS_MARKDOWN = "results.md"
RESULTS_LATEX = "results.tex"
INSTANCES = "instances"  # the generated instance files
REPORTS = "reports"  # the solver's reports and the timing program's lines
RESUME = "resume"  # the instances a resumed task has left, in files of their own


class RunFolderError(Exception):
    """A folder that does not hold a finished run."""


@dataclass(frozen=True)
class RunFolder:
    path: Path

    @classmethod
    def new(cls, out: Path) -> "RunFolder":
        """Makes the next free run folder inside `out` (made if missing) and points `latest` at
        it."""
        try:
            out.mkdir(parents=True, exist_ok=True)
            taken = [int(match.group(1)) for match in map(_RUN_NAME.fullmatch, os.listdir(out))
                     if match]
            number = 1 + max(taken, default=0)
            while True:
                folder = out / f"{RUN_PREFIX}{number:04d}"
                try:
                    folder.mkdir()
                    break
                except FileExistsError:
                    number += 1  # another run took it in the meantime
            point_latest(out, folder)
        except OSError as error:
            raise OutputError(f"cannot make a run folder in {out}: {reason(error)}") from None
        return cls(folder)

    @classmethod
    def named(cls, folder: Path) -> "RunFolder":
        """The run in `folder`, or the latest run of an output folder that keeps several."""
        folder = Path(folder)
        if not (folder / INSTANCES_CSV).is_file() and (folder / LATEST).exists():
            folder = (folder / LATEST).resolve()
        return cls(folder)

    @property
    def name(self) -> str:
        return self.path.name

    def file(self, name: str) -> Path:
        """A file of the run by its name (one of the names above)."""
        return self.path / name

    def lock(self) -> RunLock:
        return RunLock(self.path)

    def make_folders(self) -> None:
        for name in (INSTANCES, REPORTS):
            (self.path / name).mkdir(exist_ok=True)

    def has_manifest(self) -> bool:
        return self.file(MANIFEST).exists()

    def read_manifest(self) -> dict:
        return json.loads(self.file(MANIFEST).read_text(encoding="utf-8"))

    def write_manifest(self, manifest: dict) -> None:
        self.write_text(MANIFEST, json.dumps(manifest, indent=2, default=str) + "\n")

    def write_machine(self, machine: Machine) -> None:
        self.write_text(MACHINE, json.dumps(machine.timing_record(), indent=2) + "\n")

    def write_text(self, name: str, text: str) -> Path:
        path = self.file(name)
        write_atomically(path, lambda file: file.write(text))
        return path

    def recorded_settings(self) -> dict:
        """The settings of the run's manifest (with the machine's name as `host`), else of its
        results.json, else the class and seed of its results.csv."""
        for name in (MANIFEST, RESULTS_JSON):
            path = self.file(name)
            if path.is_file():
                try:
                    document = json.loads(path.read_text(encoding="utf-8"))
                except (OSError, ValueError) as error:
                    raise RunFolderError(f"cannot read {path}: {error}") from None
                settings = document.get("settings")
                if isinstance(settings, dict):
                    host = (document.get("machine") or {}).get("host")
                    return {**settings, "host": host} if host else settings
        return self._settings_of_results()

    def _settings_of_results(self) -> dict:
        results = self.file(RESULTS_CSV)
        if not results.is_file():
            return {}
        with open(results, newline="", encoding="utf-8") as file:
            first = next(csv.DictReader(file), None) or {}
        return {"class": first.get("class") or None,
                "seed": int(first["seed"]) if first.get("seed") else None}


def point_latest(out: Path, folder: Path) -> None:
    """Points `out/latest` at `folder`; the link is replaced in one rename, so it always names a
    run. The new link's temporary name is this thread's own, so that runs started at once never
    take each other's."""
    temporary = out / f".{LATEST}-{os.getpid()}-{threading.get_ident()}"
    temporary.unlink(missing_ok=True)
    os.symlink(folder.name, temporary)
    os.replace(temporary, out / LATEST)
