"""Runs the tasks of a run on the workers of a Dask distributed scheduler.

The scheduler's address is tcp://HOST:PORT, which neither encrypts nor authenticates, or
tls://HOST:PORT with the certificates of a private authority (scripts/cluster-certs makes them),
with which the client and the scheduler each prove that they belong to the cluster.

The tasks are cut into chunks (see chunks.py); each chunk is one Dask task that carries its
instance lines to a worker and brings the reports back. A task whose worker dies is rescheduled by
the scheduler (up to its `allowed-failures` setting), and a task that fails is retried RETRIES
times; one that still fails is reported for each of its files and its method as a failed
solver run. Stopping the campaign sets an event that the running tasks watch: they stop their
solvers and return what finished. The report files are written here, where the tasks name them.
"""

import ipaddress
import logging
import re
import ssl
import sys
import time
import uuid
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Iterator, Optional

from .chunks import Piece, PieceResult, assemble, chunk_size, instance_lines, plan_chunks
from .execution import ProgramRun, Programs, Task, TaskResult
from ..core.files import write_atomically
from ..core.methods import MethodCatalogue
from .executor import EstimateLine, Executor

# Seconds to wait for the scheduler before giving up.
CONNECT_SECONDS = 5
# Times a failed task is tried again.
RETRIES = 2
# Seconds that running tasks get to stop and return what finished.
STOP_SECONDS = 10
# Seconds between the progress display's questions to the scheduler.
STATUS_SECONDS = 1.0
POLL_SECONDS = 0.2


class ClusterError(Exception):
    """The cluster cannot be used."""


@dataclass(frozen=True)
class TlsFiles:
    """The client's side of a TLS cluster: the certificate of the authority that signed the
    scheduler's and the workers' certificates, and the client's own certificate and key."""
    ca_file: Path
    cert: Path
    key: Path


@dataclass(frozen=True)
class ClusterSettings:
    address: str
    chunk: Optional[int] = None  # instances per task; None: chosen from the cluster's size
    tls: Optional[TlsFiles] = None  # None: a tcp:// address, no encryption


@dataclass(frozen=True)
class SchedulerAddress:
    scheme: str  # "tcp" or "tls"
    host: str  # a name, an IPv4 address or an IPv6 address in brackets
    port: int

    @property
    def on_this_machine(self) -> bool:
        """Whether the address is a loopback one. Names are not looked up: only "localhost" is
        taken for this machine."""
        if self.host == "localhost":
            return True
        try:
            return ipaddress.ip_address(self.host.strip("[]")).is_loopback
        except ValueError:
            return False

    @property
    def unprotected_remote(self) -> bool:
        """Whether this is a plain connection that leaves the machine: anyone on the way can
        read it, and anyone who reaches the scheduler can run code on its workers."""
        return self.scheme == "tcp" and not self.on_this_machine

    def __str__(self) -> str:
        return f"{self.scheme}://{self.host}:{self.port}"


SCHEMES = ("tcp", "tls")
_HOST_AND_PORT = re.compile(r"(?P<host>\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9._-]+):(?P<port>[0-9]{1,5})")


def parse_address(text: str) -> SchedulerAddress:
    """The scheduler's address from tcp://HOST:PORT, tls://HOST:PORT or HOST:PORT (which is
    tcp://, as for Dask); ValueError, with the text to show, for anything else."""
    scheme, separator, rest = text.partition("://")
    if not separator:
        scheme, rest = "tcp", text
    if scheme.lower() not in SCHEMES:
        raise ValueError(f"'{text}': the scheme {scheme}:// is neither tcp:// nor tls://")
    match = _HOST_AND_PORT.fullmatch(rest)
    if match is None or not 1 <= int(match["port"]) <= 65535:
        raise ValueError(f"'{text}' is not a scheduler address tcp://HOST:PORT or "
                         f"tls://HOST:PORT")
    return SchedulerAddress(scheme.lower(), match["host"], int(match["port"]))


def check_tls_files(tls: TlsFiles) -> None:
    """Loads the certificates as a connection would; ValueError, with the text to show, when
    they cannot serve."""
    context = ssl.create_default_context(ssl.Purpose.SERVER_AUTH)
    for option, path in (("--tls-ca-file", tls.ca_file), ("--tls-cert", tls.cert),
                         ("--tls-key", tls.key)):
        try:
            path.open("rb").close()
        except OSError as error:
            raise ValueError(f"{option}: cannot read {path}: {error.strerror}") from None
    try:
        context.load_verify_locations(cafile=str(tls.ca_file))
    except ssl.SSLError as error:
        raise ValueError(f"--tls-ca-file: {tls.ca_file} holds no PEM certificate "
                         f"({error.reason or error})") from None
    try:
        context.load_cert_chain(str(tls.cert), str(tls.key))
    except ssl.SSLError as error:
        raise ValueError(f"--tls-cert {tls.cert} and --tls-key {tls.key} are not a PEM "
                         f"certificate and its key ({error.reason or error})") from None


class ClusterExecutor(Executor):
    """The executor of a run on a cluster: `submit` the tasks, then take their results from
    `completed`."""

    def __init__(self, client, settings: ClusterSettings, programs: Programs,
                 timeout: Optional[float]):
        import cloudpickle
        from distributed import Event

        from . import remote
        # The workers get this tool's code with each task instead of importing it. Dask sends a
        # function by value when its own module is registered, and cloudpickle then sends
        # whatever it uses from the package by value too.
        cloudpickle.register_pickle_by_value(sys.modules[__package__.partition(".")[0]])
        cloudpickle.register_pickle_by_value(remote)
        self._client = client
        self._settings = settings
        self._programs = programs
        self._timeout = timeout
        self._campaign = f"experiment-{uuid.uuid4().hex}"
        self._stop = Event(f"{self._campaign}-stop", client=client)
        self._tasks: list[Task] = []
        self._chunks: dict = {}  # future -> its pieces
        self._pieces: dict[Task, list[Piece]] = {}
        self._results: dict[Piece, Optional[PieceResult]] = {}
        self._delivered: set[Task] = set()
        self._taken: set = set()  # the futures whose results are kept
        self._finished_chunks = 0
        self._failed_chunks = 0
        self._running = 0
        self._asked = 0.0

    @classmethod
    def connect(cls, settings: ClusterSettings, programs: Programs, timeout: Optional[float],
                methods: MethodCatalogue) -> "ClusterExecutor":
        """The executor of a cluster whose workers' solvers list the same `methods` as the one
        the run was planned with."""
        try:
            from distributed import Client
        except ImportError:
            raise ClusterError("the Dask distributed package is missing (Debian package "
                               "python3-distributed, installed by scripts/install-deps); run "
                               "the tool with /usr/bin/python3") from None
        # Dask logs a lost connection with tracebacks; the tool reports what it costs instead,
        # for each task it lost.
        for logger in ("distributed", "distributed.client"):
            logging.getLogger(logger).setLevel(logging.CRITICAL)
        try:
            client = Client(settings.address, timeout=CONNECT_SECONDS, set_as_default=False,
                            security=_security(settings.tls))
        except (OSError, ValueError, TypeError) as error:
            raise ClusterError(f"cannot reach the Dask scheduler at {settings.address}: "
                               f"{error}{refusal_hint(settings, error)}") from None
        executor = cls(client, settings, programs, timeout)
        try:
            executor.check_methods(methods)
        except ClusterError:
            executor.close()
            raise
        return executor

    def check_methods(self, methods: MethodCatalogue) -> None:
        """Refuses workers whose solver lists other methods: the same key would name another
        method there."""
        from .remote import listing_of_worker

        solver = str(self._programs.solver)
        listings = self._ask(self._client.run, listing_of_worker, solver, default={})
        for worker, listing in sorted(listings.items()):
            if listing is not None and listing != methods.listing:
                raise ClusterError(f"the solver {solver} of the worker {worker} lists other "
                                   f"methods than this machine's (--list-methods); give the "
                                   f"workers the same solver")

    def submit(self, task: Task) -> None:
        """Takes a task; the tasks are sent to the cluster, cut into chunks, once the results
        are asked for."""
        self._tasks.append(task)

    def completed(self, on_wait: Callable[[], None] = lambda: None,
                  stop=False) -> Iterator[TaskResult]:
        """The result of every task as the last of its pieces comes back, until `stop` turns
        true; `on_wait` is called while none is ready."""
        from distributed import as_completed

        if not self._tasks:  # a resumed run that had everything
            return
        self._send()
        finished = as_completed(list(self._chunks), loop=self._client.loop)
        while not finished.is_empty() and not stop:
            ready = finished.next_batch(block=False)
            if not ready:
                on_wait()
                time.sleep(POLL_SECONDS)
            for future in ready:
                yield from self._take(future)

    def machines(self) -> dict:
        """Each worker's machine (host, CPU, cores, memory, load), by the worker's address."""
        from .remote import machine_of_worker
        try:
            return self._client.run(machine_of_worker)
        except Exception as error:  # a detail of the manifest: the run goes on without it
            return {"unknown": f"the workers could not be asked: {_error_text(error)}"}

    def status(self, estimate: EstimateLine) -> str:
        """The progress of the campaign in tasks done, running and failed: the chunks mix the
        tasks, so `estimate` has nothing to go by."""
        if time.monotonic() - self._asked >= STATUS_SECONDS:
            self._asked = time.monotonic()
            keys = {future.key for future in self._chunks if not future.done()}
            # A worker takes a few tasks ahead; of those, as many run as it has threads.
            threads = self._ask(self._client.nthreads, default={})
            self._running = sum(min(len(keys.intersection(processing)), threads.get(worker, 0))
                                for worker, processing in
                                self._ask(self._client.processing, default={}).items())
        # The count of running tasks is up to a second old; no more can run than are left.
        running = min(self._running, len(self._chunks) - self._finished_chunks)
        return (f"cluster: {self._finished_chunks} of {len(self._chunks)} tasks done, "
                f"{running} running, {self._failed_chunks} failed")

    def cancel(self) -> list[TaskResult]:
        """Stops the campaign: drops the tasks that have not started, has the running ones stop
        their programs, and returns what the unfinished tasks had finished. A task that finished
        on the cluster before its news reached this client is kept like a running one."""
        self._ask(self._stop.set)
        unfinished = [future for future in self._chunks if not future.done()]
        started = self._started(unfinished)
        self._ask(self._client.cancel,
                  [future for future in unfinished if future.key not in started])
        running = [future for future in unfinished if future.key in started]
        deadline = time.monotonic() + STOP_SECONDS  # what has not stopped by then is given up
        while not all(future.done() for future in running) and time.monotonic() < deadline:
            time.sleep(POLL_SECONDS)
        results = []
        for future in self._chunks:  # those that stopped, and any finished but not yet read
            if future.status == "finished" and future not in self._taken:
                results += self._take(future)
        self._ask(self._client.cancel, running)
        return results + [self._deliver(task) for task in self._tasks
                          if task not in self._delivered and
                          any(piece in self._results for piece in self._pieces.get(task, ()))]

    def close(self) -> None:
        unfinished = [future for future in self._chunks if not future.done()]
        if unfinished:
            self._ask(self._stop.set)
            self._ask(self._client.cancel, unfinished)
        self._ask(self._stop.clear)
        self._ask(self._client.close)

    def _started(self, futures: list) -> set:
        """The keys of those of `futures` that a worker runs or holds the result of. The running
        ones are asked for first, so that one finishing between the two questions is held."""
        running = set().union(*self._ask(self._client.processing, default={}).values())
        held = self._ask(self._client.who_has, futures, default={})
        return running | {key for key, workers in held.items() if workers}

    def _ask(self, call: Callable, *arguments, default=None):
        """A call to the scheduler, or `default` when the connection to it is gone."""
        try:
            return call(*arguments)
        except OSError:
            return default

    def _send(self) -> None:
        from .remote import solve_pieces

        methods = {task.method for task in self._tasks}
        threads = sum(self._client.nthreads().values())
        if not threads:
            print(f"experiment: the scheduler at {self._settings.address} has no workers yet; "
                  f"the tasks wait for them", file=sys.stderr, flush=True)
        size = self._settings.chunk or chunk_size(
            sum(task.instance_count for task in self._tasks) // max(len(methods), 1), threads)
        lines = {task.instance_file: instance_lines(task.instance_file) for task in self._tasks}
        for number, chunk in enumerate(plan_chunks(self._tasks, size)):
            texts = [b"".join(lines[piece.task.instance_file][piece.start:piece.stop])
                     for piece in chunk]
            programs = self._programs
            future = self._client.submit(
                solve_pieces, texts, chunk[0].task.method, str(programs.solver),
                None if programs.timing is None else str(programs.timing),
                programs.repetitions, self._timeout, f"{self._campaign}-stop",
                programs.timing_options, programs.instance_timeout,
                key=f"{self._campaign}-{number}", retries=RETRIES, pure=False)
            self._chunks[future] = chunk
            for piece in chunk:
                self._pieces.setdefault(piece.task, []).append(piece)

    def _take(self, future) -> Iterator[TaskResult]:
        """Keeps the results of a chunk that came back and yields the results of the tasks that
        are now complete."""
        chunk = self._chunks[future]
        self._taken.add(future)
        try:
            if future.status == "finished":
                results = [_piece_result(values) for values in future.result()]
            elif future.status == "cancelled":
                results = [_lost("lost: the scheduler cancelled it, or the connection to the "
                                 "scheduler ended")] * len(chunk)
            else:
                results = [_lost(f"failed on the cluster, retries included: "
                                 f"{_error_text(future.exception())}")] * len(chunk)
        except OSError as error:
            results = [_lost(f"lost with the connection to the scheduler: {error}")] * len(chunk)
        failed = any(result.solver.failure() is not None for result in results)
        self._finished_chunks += 1
        self._failed_chunks += failed
        for piece, result in zip(chunk, results):
            self._results[piece] = result
        for task in dict.fromkeys(piece.task for piece in chunk):
            if task not in self._delivered and all(piece in self._results
                                                   for piece in self._pieces[task]):
                yield self._deliver(task)

    def _deliver(self, task: Task) -> TaskResult:
        pieces = self._pieces[task]
        result = assemble(task, pieces, [self._results.get(piece) for piece in pieces])
        self._delivered.add(task)
        for path, text in zip(task.reports, (result.solution, result.cost, result.statistics)):
            data = text.encode("ascii", errors="replace")
            write_atomically(Path(path), lambda file: file.write(data), binary=True)
        return result


def refusal_hint(settings: ClusterSettings, error: Exception) -> str:
    """What a connection that opened but was never answered most likely means: a TLS scheduler
    that refused this client's certificate, or one that a plain client reached."""
    if "handshake" not in str(error):
        return ""
    if settings.tls is None:
        return " (a tls:// scheduler does not answer tcp://)"
    return f" (the scheduler may have refused the certificate {settings.tls.cert})"


def _security(tls: Optional[TlsFiles]):
    """Dask's security settings for the client: TLS with these files, or none."""
    if tls is None:
        return None
    from distributed.security import Security
    return Security(tls_ca_file=str(tls.ca_file), tls_client_cert=str(tls.cert),
                    tls_client_key=str(tls.key), require_encryption=True)


def _piece_result(values: tuple) -> PieceResult:
    solution, cost, statistics, solver, timings, timing, host, timed_out = values
    return PieceResult(solution, cost, statistics, ProgramRun(*solver), timings,
                       None if timing is None else ProgramRun(*timing), host, tuple(timed_out))


def _lost(reason: str) -> PieceResult:
    return PieceResult("", "", "", ProgramRun(None, errors=reason))


def _error_text(error: BaseException) -> str:
    text = str(error).strip().splitlines()
    return f"{type(error).__name__}: {text[0]}" if text else type(error).__name__
