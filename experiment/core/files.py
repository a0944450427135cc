"""Writing the tool's files. A run holds a lock (flock) on its folder while it writes there, so
that a resumed run and a run still going never write at once.

Every file the tool writes is written under a temporary name in the same folder and then renamed
over its final name: a reader sees the whole file or none, never a part, even when the disk fills
up or the tool is killed while writing.
"""

import fcntl
import os
from pathlib import Path
from typing import IO, Callable


class OutputError(Exception):
    """A file or folder of the run cannot be written (a full disk, a folder not writable)."""


class RunLock:
    """An exclusive lock on a run folder for as long as this process writes there."""

    def __init__(self, folder: Path):
        try:
            # The folder itself is locked, so that no lock file is left in it.
            self._descriptor = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        except OSError as error:
            raise OutputError(f"cannot lock the run folder {folder}: {reason(error)}") from None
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
        raise OutputError(f"cannot write {path}: {reason(error)}") from None
    except BaseException:
        temporary.unlink(missing_ok=True)
        raise


def reason(error: OSError) -> str:
    return error.strerror or str(error)
