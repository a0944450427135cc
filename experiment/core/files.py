"""The run folders inside `--out` and the files the tool writes into them.

Every run gets a folder of its own, `run-0001`, `run-0002`, ..., made with one `mkdir`, which
either creates the folder or fails because another run made it first; so two runs started into
the same `--out` at once take different folders and never touch each other's files. `latest`
beside them is a symbolic link to the run that started last. A run holds a lock (flock) on its
folder while it writes there, so that a resumed run and a run still going never write at once.

Every file the tool writes is written under a temporary name in the same folder and then renamed
over its final name: a reader sees the whole file or none, never a part, even when the disk fills
up or the tool is killed while writing.
"""

import fcntl
import os
import re
import threading
from pathlib import Path
from typing import IO, Callable

RUN_PREFIX = "run-"
LATEST = "latest"
_RUN_NAME = re.compile(r"run-([0-9]+)")


class OutputError(Exception):
    """A file or folder of the run cannot be written (a full disk, a folder not writable)."""


def new_run_folder(out: Path) -> Path:
    """Makes the next free run folder inside `out` (made if missing) and points `latest` at it."""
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
        raise OutputError(f"cannot make a run folder in {out}: {_reason(error)}") from None
    return folder


def point_latest(out: Path, folder: Path) -> None:
    """Points `out/latest` at `folder`; the link is replaced in one rename, so it always names a
    run. The new link's temporary name is this thread's own, so that runs started at once never
    take each other's."""
    temporary = out / f".{LATEST}-{os.getpid()}-{threading.get_ident()}"
    temporary.unlink(missing_ok=True)
    os.symlink(folder.name, temporary)
    os.replace(temporary, out / LATEST)


class RunLock:
    """An exclusive lock on a run folder for as long as this process writes there."""

    def __init__(self, folder: Path):
        try:
            # The folder itself is locked, so that no lock file is left in it.
            self._descriptor = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        except OSError as error:
            raise OutputError(f"cannot lock the run folder {folder}: {_reason(error)}") from None
        try:
            fcntl.flock(self._descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            os.close(self._descriptor)
            raise OutputError(f"the run {folder} is being written by another experiment "
                              f"right now") from None

    def release(self) -> None:
        os.close(self._descriptor)


def write_atomically(path: Path, write: Callable[[IO], None], binary: bool = False) -> None:
    """Calls `write` with a file open under a temporary name beside `path`, then renames it to
    `path`; on any failure the temporary file is removed and `path` is left as it was."""
    temporary = path.with_name(f".{path.name}.{os.getpid()}.tmp")
    try:
        with open(temporary, "wb" if binary else "w",
                  **({} if binary else {"newline": "", "encoding": "utf-8"})) as file:
            write(file)
        os.replace(temporary, path)
    except OSError as error:
        temporary.unlink(missing_ok=True)
        raise OutputError(f"cannot write {path}: {_reason(error)}") from None
    except BaseException:
        temporary.unlink(missing_ok=True)
        raise


def _reason(error: OSError) -> str:
    return error.strerror or str(error)
