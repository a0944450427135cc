"""Campaigns on a TLS cluster of this machine: the certificates of scripts/cluster-certs, a
scheduler and two workers that listen on 127.0.0.1 only and accept no one without a certificate
of their authority. A sweep gives the steps, costs and chosen items of a local run; a client with
a certificate of another authority, and a plain tcp:// client, are refused with one line and exit
status 2. Needs GENERATOR_PROGRAM and SOLVER_PROGRAM; exits with status 77 (skipped) when Dask's
distributed package or openssl is missing."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from end_to_end import EXACT_COLUMNS, INSTANCE_COLUMNS, columns, read_csv, tool_command
from support import REPOSITORY, dask_module, skip_program

Client = dask_module("distributed").Client
Security = dask_module("distributed.security").Security
if not shutil.which("openssl"):
    skip_program("openssl is not installed")

STARTUP_SECONDS = 60
SCHEDULER_LINE = re.compile(r"Scheduler at:\s+(tls://127\.0\.0\.1:\d+)")


def make_certificates(folder: Path) -> Path:
    subprocess.run([str(REPOSITORY / "scripts" / "cluster-certs"), str(folder)], check=True,
                   capture_output=True, timeout=120)
    return folder


def tls_options(certs: Path, member: str) -> list[str]:
    """The command-line options of the scheduler, a worker or the tool for their certificates."""
    return ["--tls-ca-file", str(certs / "ca.pem"), "--tls-cert", str(certs / f"{member}.pem"),
            "--tls-key", str(certs / f"{member}-key.pem")]


class TlsCluster:
    """A TLS scheduler and workers on 127.0.0.1, each in a process group of its own that is
    stopped whole, by its id."""

    def __init__(self, folder: Path, certs: Path):
        self.folder = folder
        self.certs = certs
        self.processes: list[subprocess.Popen] = []
        self.client = None
        scheduler = self._start("scheduler", "distributed.cli.dask_scheduler", "--host",
                                "127.0.0.1", "--port", "0", "--protocol", "tls",
                                "--dashboard-address", "127.0.0.1:0",
                                *tls_options(certs, "scheduler"))
        self.address = self._wait_for_address(scheduler, folder / "scheduler.log")
        self.client = Client(self.address, timeout=STARTUP_SECONDS, set_as_default=False,
                             security=Security(tls_ca_file=str(certs / "ca.pem"),
                                               tls_client_cert=str(certs / "client.pem"),
                                               tls_client_key=str(certs / "client-key.pem"),
                                               require_encryption=True))

    def start_workers(self, count: int) -> None:
        # The workers find the solver on their PATH, as on an installed machine.
        path = os.pathsep.join([str(Path(os.environ["SOLVER_PROGRAM"]).parent),
                                os.environ.get("PATH", "")])
        for number in range(1, count + 1):
            name = f"worker-{number}"
            self._start(name, "distributed.cli.dask_worker", self.address, "--name", name,
                        "--host", "127.0.0.1", "--nthreads", "1", "--no-nanny",
                        "--dashboard-address", "127.0.0.1:0", "--death-timeout", "30",
                        "--local-directory", str(self.folder / name),
                        *tls_options(self.certs, "worker"), environment={"PATH": path})
        self.client.wait_for_workers(count, timeout=STARTUP_SECONDS)

    def close(self) -> None:
        if self.client is not None:
            self.client.close()
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait(timeout=30)

    def _wait_for_address(self, scheduler: subprocess.Popen, log: Path) -> str:
        """The address from the scheduler's log line that says where it listens."""
        deadline = time.monotonic() + STARTUP_SECONDS
        while time.monotonic() < deadline and scheduler.poll() is None:
            found = SCHEDULER_LINE.search(log.read_text(errors="replace"))
            if found:
                return found[1]
            time.sleep(0.05)
        raise RuntimeError(f"the scheduler did not start: {log.read_text(errors='replace')}")

    def _start(self, name: str, module: str, *arguments, environment=None) -> subprocess.Popen:
        with open(self.folder / f"{name}.log", "w") as log:
            process = subprocess.Popen([sys.executable, "-m", module, *arguments],
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                       cwd=self.folder, start_new_session=True,
                                       env={**os.environ, **(environment or {})})
        self.processes.append(process)
        return process


@unittest.skipUnless(os.environ.get("GENERATOR_PROGRAM") and os.environ.get("SOLVER_PROGRAM"),
                     "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class OnATlsCluster(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        directory = tempfile.TemporaryDirectory()
        cls.addClassCleanup(directory.cleanup)
        cls.folder = Path(directory.name)
        cls.certs = make_certificates(cls.folder / "certs")
        cls.stranger = make_certificates(cls.folder / "stranger")
        cls.cluster = TlsCluster(cls.folder, cls.certs)
        cls.addClassCleanup(cls.cluster.close)
        cls.cluster.start_workers(2)

    def tool(self, name, *arguments):
        return tool_command("--out", self.folder / name, "--no-charts", *arguments)

    def test_a_sweep_over_tls_gives_the_steps_costs_and_items_of_a_local_run(self):
        sweep = ("--items", "4:12:4", "--per-count", 3, "--seed", 23, "--repetitions", 1)
        local = subprocess.run(self.tool("local", *sweep), capture_output=True, text=True,
                               timeout=300)
        self.assertEqual(local.returncode, 0, local.stderr)
        remote = subprocess.run(self.tool("tls", *sweep, "--chunk", 6, "--solver", "solver",
                                          "--cluster", self.cluster.address,
                                          *tls_options(self.certs, "client")),
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(remote.returncode, 0, remote.stderr)
        self.assertNotIn("neither encrypted nor authenticated", remote.stderr)
        local_out, out = self.folder / "local" / "latest", self.folder / "tls" / "latest"
        self.assertEqual(columns(read_csv(out / "results.csv")[1], EXACT_COLUMNS),
                         columns(read_csv(local_out / "results.csv")[1], EXACT_COLUMNS))
        self.assertEqual(columns(read_csv(out / "instances.csv")[1], INSTANCE_COLUMNS),
                         columns(read_csv(local_out / "instances.csv")[1], INSTANCE_COLUMNS))
        for kind in ("solution", "cost"):
            for report in sorted((local_out / "reports").glob(f"*.{kind}")):
                self.assertEqual((out / "reports" / report.name).read_bytes(),
                                 report.read_bytes(), report.name)

    def test_strangers_are_refused_with_one_line_and_exit_status_2(self):
        port = self.cluster.address.rpartition(":")[2]
        cases = {
            # The scheduler refuses a client certificate of another authority...
            "client of another authority": (self.cluster.address, [
                "--tls-ca-file", self.certs / "ca.pem",
                "--tls-cert", self.stranger / "client.pem",
                "--tls-key", self.stranger / "client-key.pem"]),
            # ...and a client of another authority refuses the scheduler.
            "another authority altogether": (self.cluster.address,
                                             tls_options(self.stranger, "client")),
            "plain tcp://": (f"tcp://127.0.0.1:{port}", []),
        }
        # The refusals take a few seconds each; they run side by side.
        runs = {name: subprocess.Popen(self.tool(f"refused-{number}", "--items", 4,
                                                 "--per-count", 1, "--cluster", address,
                                                 *options),
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                for number, (name, (address, options)) in enumerate(cases.items())}
        for name, process in runs.items():
            with self.subTest(name):
                output, errors = process.communicate(timeout=120)
                self.assertEqual(process.returncode, 2, errors)
                lines = [line for line in errors.splitlines()
                         if not line.startswith("experiment: no timing program")]
                address = re.escape(cases[name][0])
                self.assertEqual(len(lines), 1, errors)
                self.assertRegex(lines[0], f"^experiment: error: cannot reach the Dask "
                                           f"scheduler at {address}: .")
                self.assertEqual(output, "")


if __name__ == "__main__":
    unittest.main()
