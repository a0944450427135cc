"""Campaigns on a Dask cluster of this machine: a scheduler and two workers, each a process (and
process group) of its own that listens on 127.0.0.1 only. A sweep gives the steps, costs and
chosen items of a local run; a worker killed in the middle of a campaign costs nothing but time;
Ctrl-C keeps what finished and stops the solvers on the workers; an unreachable scheduler is one
line and exit status 2 within seconds. Needs GENERATOR_PROGRAM and SOLVER_PROGRAM; exits with
status 77 (skipped) when Dask's distributed package is not installed."""

import json
import os
import pty
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

from end_to_end import (EXACT_COLUMNS, INSTANCE_COLUMNS, columns, hours_among_quick_ones, read_csv,
                        tool_command)
from support import dask_module

Client = dask_module("distributed").Client

STARTUP_SECONDS = 60


class LocalCluster:
    """A scheduler and workers on 127.0.0.1, each started in a process group of its own so that
    stopping it stops everything it started. The workers' temporary files, and so the instance
    files their solvers read, are kept under `folder`."""

    def __init__(self, folder: Path):
        self.folder = folder
        self.scratch = folder / "worker-tmp"
        self.scratch.mkdir()
        # The workers find the solver on their PATH, as on an installed machine.
        self.path = os.pathsep.join([str(Path(os.environ["SOLVER_PROGRAM"]).parent),
                                     os.environ.get("PATH", "")])
        self.processes: list[subprocess.Popen] = []
        self._started = 0
        self.workers: dict[str, subprocess.Popen] = {}  # by name
        scheduler_file = folder / "scheduler.json"
        self._start("scheduler", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                    "--port", "0", "--dashboard-address", "127.0.0.1:0",
                    "--scheduler-file", scheduler_file)
        deadline = time.monotonic() + STARTUP_SECONDS
        while not scheduler_file.is_file():
            if time.monotonic() > deadline:
                raise RuntimeError("the scheduler did not start")
            time.sleep(0.1)
        time.sleep(0.2)  # the file is written whole at once, but wait for the last byte anyway
        self.address = json.loads(scheduler_file.read_text())["address"]
        self.client = Client(self.address, timeout=STARTUP_SECONDS, set_as_default=False)

    def start_workers(self, count: int) -> None:
        for _ in range(count):
            self._started += 1
            name = f"worker-{self._started}"
            self.workers[name] = self._start(
                name, "distributed.cli.dask_worker", self.address, "--name", name,
                "--host", "127.0.0.1", "--nthreads", "1", "--no-nanny",
                "--dashboard-address", "127.0.0.1:0", "--death-timeout", "30",
                "--local-directory", self.folder / name,
                environment={"TMPDIR": str(self.scratch), "PATH": self.path})
        self.client.wait_for_workers(len(self.workers), timeout=STARTUP_SECONDS)

    def kill_worker_running_a_task(self) -> None:
        """Kills the first worker seen with a task in progress."""
        deadline = time.monotonic() + STARTUP_SECONDS
        while time.monotonic() < deadline:
            workers = self.client.scheduler_info()["workers"]
            for address, keys in self.client.processing().items():
                if keys and address in workers:
                    _stop(self.workers.pop(workers[address]["name"]))
                    return
            time.sleep(0.05)
        raise RuntimeError("no task started")

    def solvers_running(self) -> list[str]:
        """The command lines of the programs that read instance files of the workers."""
        found = []
        for entry in Path("/proc").iterdir():
            try:
                command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode()
            except OSError:
                continue
            if str(self.scratch) in command:
                found.append(command)
        return found

    def close(self) -> None:
        self.client.close()
        for process in reversed(self.processes):
            _stop(process)

    def _start(self, name: str, module: str, *arguments, environment=None) -> subprocess.Popen:
        log = open(self.folder / f"{name}.log", "w")
        process = subprocess.Popen([sys.executable, "-m", module, *map(str, arguments)],
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   cwd=self.folder,
                                   start_new_session=True,
                                   env={**os.environ, **(environment or {})})
        log.close()
        self.processes.append(process)
        return process


def _stop(process: subprocess.Popen) -> None:
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait(timeout=30)


def _complete_lines(path: Path) -> int:
    try:
        return path.read_bytes().count(b"\n")
    except OSError:  # removed in the meantime
        return 0


class Terminal:
    """A pseudo-terminal for a process's standard error, as a user at a console would have it
    (the tool shows its progress only there). A thread reads it all along, so that the process
    never waits for its reader."""

    def __init__(self):
        self._reading, self.end = pty.openpty()
        self._text = ""
        self._closed = False
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)

    def started(self) -> None:
        """To be called once the process has its end of the terminal."""
        os.close(self.end)
        self._reader.start()

    def wait_for(self, text: str) -> None:
        """Waits until `text` has been shown; fails when the process closes the terminal, or
        nothing shows it within STARTUP_SECONDS."""
        with self._changed:
            self._changed.wait_for(lambda: text in self._text or self._closed, STARTUP_SECONDS)
            if text not in self._text:
                raise AssertionError(f"the tool never showed {text!r}; it showed:\n{self._text}")

    def close(self) -> str:
        """Everything shown, once the process has ended."""
        self._reader.join(timeout=30)
        os.close(self._reading)
        return self._text

    def _read(self) -> None:
        while True:
            try:
                data = os.read(self._reading, 4096)
            except OSError:  # EIO: every process has closed its end
                data = b""
            with self._changed:
                self._text += data.decode(errors="replace")
                self._closed = not data
                self._changed.notify_all()
            if not data:
                return


def closed_port() -> int:
    """A loopback port that nothing listens on."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


@unittest.skipUnless(os.environ.get("GENERATOR_PROGRAM") and os.environ.get("SOLVER_PROGRAM"),
                     "GENERATOR_PROGRAM and SOLVER_PROGRAM are not set")
class OnTheCluster(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.folder = Path(cls.directory.name)
        cls.cluster = LocalCluster(cls.folder)
        cls.addClassCleanup(cls.directory.cleanup)
        cls.addClassCleanup(cls.cluster.close)
        cls.cluster.start_workers(2)

    def setUp(self):
        if len(self.cluster.workers) < 2:  # a test killed one
            self.cluster.start_workers(2 - len(self.cluster.workers))

    def run_tool(self, name, *arguments, cluster=True):
        out = self.folder / name
        where = ["--cluster", self.cluster.address] if cluster else []
        finished = subprocess.run(tool_command("--out", out, "--no-charts", *where, *arguments),
                                  capture_output=True, text=True, timeout=300)
        return finished, out

    def test_a_sweep_gives_the_steps_costs_and_items_of_a_local_run(self):
        sweep = ("--items", "4:16:4", "--per-count", 5, "--seed", 11)
        local, local_out = self.run_tool("local", *sweep, cluster=False)
        self.assertEqual(local.returncode, 0, local.stderr)
        # The solver named by a path relative to this folder (the workers run in another), and
        # by its bare name (found on the workers' PATH).
        relative = os.path.relpath(os.environ["SOLVER_PROGRAM"])
        for name, options in (("chunks-of-3", ["--chunk", 3, "--solver", relative]),
                              ("default-chunks", ["--solver", "solver"])):
            with self.subTest(name):
                finished, out = self.run_tool(name, *sweep, *options)
                self.assertEqual(finished.returncode, 0, finished.stderr)
                # The run ends quietly: nothing but the tool's own lines.
                self.assertEqual([line for line in finished.stderr.splitlines()
                                  if not line.startswith("experiment: ")], [])
                run, local_run = out / "latest", local_out / "latest"
                self.assertEqual(columns(read_csv(run / "results.csv")[1], EXACT_COLUMNS),
                                 columns(read_csv(local_run / "results.csv")[1], EXACT_COLUMNS))
                rows = read_csv(out / "latest" / "instances.csv")[1]
                self.assertEqual(columns(rows, INSTANCE_COLUMNS),
                                 columns(read_csv(local_out / "latest" / "instances.csv")[1],
                                         INSTANCE_COLUMNS))
                self.assertEqual({row["host"] for row in rows}, {socket.gethostname()})
                for kind in ("solution", "cost"):
                    for report in sorted((local_out / "latest" / "reports").glob(f"*.{kind}")):
                        self.assertEqual((out / "latest" / "reports" / report.name).read_bytes(),
                                         report.read_bytes(), report.name)

    def test_an_instance_over_the_limit_is_timed_out_in_its_chunk(self):
        # Chunks of 3 instances: the slow one (index 7) is the second of the third chunk.
        instances = hours_among_quick_ones(self.folder / "hours.txt", 10, 7)
        finished, out = self.run_tool("instance-timeout", "--instances", instances, "--methods",
                                      "1", "--instance-timeout", 1, "--chunk", 3)
        self.assertEqual(finished.returncode, 1, finished.stderr)
        self.assertIn("1 of 10 instances over the limit of 1 s per instance", finished.stderr)
        rows = read_csv(out / "latest" / "instances.csv")[1]
        self.assertEqual([(row["id"], row["status"], row["steps"]) for row in rows],
                         [(str(number), "ok", "40") for number in range(1, 8)] +
                         [("8", "timed out", "")] +
                         [(str(number), "ok", "40") for number in (9, 10)])
        self.assertEqual({row["host"] for row in rows}, {socket.gethostname()})

    def test_a_task_that_keeps_failing_is_reported_by_file_and_method(self):
        # No worker can start this solver: every task fails, is tried again, and fails again.
        finished, out = self.run_tool("no-solver", "--items", "3,5", "--per-count", 2,
                                      "--methods", "2,4", "--solver", "/nonexistent/solver")
        self.assertEqual(finished.returncode, 1)
        for count in ("3", "5"):
            for method in ("2 ratio greedy", "4 dynamic programming"):
                self.assertRegex(finished.stderr, f"method {method} failed on .*items-{count}"
                                                  r"\.txt: failed on the cluster, retries "
                                                  r"included: .*cannot start /nonexistent/solver")
        rows = read_csv(out / "latest" / "results.csv")[1]
        self.assertEqual([(row["items"], row["method"], row["instances"], row["status"])
                          for row in rows],
                         [("3", "2", "0", "failed"), ("3", "4", "0", "failed"),
                          ("5", "2", "0", "failed"), ("5", "4", "0", "failed")])

    def test_a_worker_killed_in_the_middle_costs_only_time(self):
        # Eight exhaustive searches of about a second each, one per task.
        process = subprocess.Popen(
            tool_command("--out", self.folder / "killed", "--no-charts", "--cluster",
                         self.cluster.address, "--items", 26, "--per-count", 8, "--seed", 5,
                         "--methods", "1,4", "--chunk", 1, "--repetitions", 1),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            self.cluster.kill_worker_running_a_task()
            output, errors = process.communicate(timeout=300)
        finally:
            if process.poll() is None:
                process.kill()
        self.assertEqual(process.returncode, 0, errors)
        rows = read_csv(self.folder / "killed" / "latest" / "results.csv")[1]
        self.assertEqual([(row["method"], row["instances"], row["status"]) for row in rows],
                         [("1", "8", "ok"), ("4", "8", "ok")])
        self.assertEqual(self.cluster.solvers_running(), [])

    def interrupted_run(self, name, wait, *arguments):
        """Runs an exhaustive search over generated instances with its standard error on a
        terminal, sends Ctrl-C once `wait(terminal)` returns, and returns the stopped run's row
        of results.csv after checking that the tool exited with 130 and that no solver runs on
        the workers any more."""
        terminal = Terminal()
        process = subprocess.Popen(
            tool_command("--out", self.folder / name, "--no-charts", "--cluster",
                         self.cluster.address, "--methods", 1, "--repetitions", 1, *arguments),
            stdout=subprocess.PIPE, stderr=terminal.end, text=True)
        terminal.started()
        try:
            wait(terminal)
            process.send_signal(signal.SIGINT)
            process.communicate(timeout=60)
        finally:
            if process.poll() is None:
                process.kill()
        errors = terminal.close()
        self.assertEqual(process.returncode, 130, errors)
        deadline = time.monotonic() + 10
        while self.cluster.solvers_running() and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(self.cluster.solvers_running(), [])
        self.assertEqual(sum(map(len, self.cluster.client.processing().values())), 0)
        row, = read_csv(self.folder / name / "latest" / "results.csv")[1]
        self.assertEqual(row["status"], "stopped")
        return row

    def test_ctrl_c_keeps_what_finished_and_drops_what_did_not_start(self):
        # One task per instance: four quick ones, then eight that would take hours. The stop
        # comes once the tool shows the four quick ones done, which are then all it has: the
        # other tasks run or wait, and never finish by themselves.
        instances = self.quick_and_endless_instances("stopped", ["quick"] * 4 + ["endless"] * 8)
        row = self.interrupted_run("stopped",
                                   lambda terminal: terminal.wait_for("4 of 12 tasks done"),
                                   "--instances", instances, "--chunk", 1)
        self.assertEqual(row["instances"], "4")
        self.assertIn("interrupted; stopped after 4 of 12 instances", row["failure"])

    def test_ctrl_c_while_every_chunk_runs_keeps_their_finished_instances(self):
        # Two chunks of two instances, one on each worker, each a quick instance and then one
        # that would take hours: each chunk has solved its first instance and works on its
        # second when Ctrl-C comes, however fast the machine.
        instances = self.quick_and_endless_instances("every-chunk", ["quick", "endless"] * 2)
        row = self.interrupted_run("every-chunk", lambda _: self.wait_for_solved_pieces(2),
                                   "--instances", instances, "--chunk", 2)
        self.assertEqual(row["instances"], "1")
        self.assertIn("interrupted; stopped after 1 of 4 instances", row["failure"])

    def quick_and_endless_instances(self, name, kinds):
        """Writes an instance file of 40-item instances, one per kind: "quick" fits no item
        (40 steps of the exhaustive search), "endless" fits them all (2^40 - 1 steps, hours),
        so which instances finish before a stop does not depend on the machine's speed."""
        items = " ".join(["1 1"] * 40)
        capacity = {"quick": 0, "endless": 100}
        path = self.folder / f"{name}-instances.txt"
        path.write_text("".join(f"{id} 40 {capacity[kind]} {items}\n"
                                for id, kind in enumerate(kinds, start=1)))
        return path

    def wait_for_solved_pieces(self, count):
        """Waits until `count` tasks on the workers have each solved the first instance of
        their first piece (its line is in the piece's cost report)."""
        deadline = time.monotonic() + STARTUP_SECONDS
        while time.monotonic() < deadline:
            reports = self.cluster.scratch.glob("experiment-task-*/piece-0.cost")
            if sum(_complete_lines(report) >= 1 for report in reports) >= count:
                return
            time.sleep(0.02)
        self.fail("the chunks did not get going")

    def wait_for_finished_and_running_tasks(self):
        """Waits until three tasks have finished while others run. The tasks take about the
        same time and start in order, so the first instance is then among the finished ones
        (what is kept of a file ends where its first unfinished instance is)."""
        deadline = time.monotonic() + STARTUP_SECONDS
        while time.monotonic() < deadline:
            finished = [key for key, holders in self.cluster.client.who_has().items()
                        if str(key).startswith("experiment-") and holders]
            if len(finished) >= 3 and any(self.cluster.client.processing().values()):
                return
            time.sleep(0.05)
        self.fail("the campaign did not get going")

    def test_a_stopped_campaign_resumed_on_the_cluster_ends_as_a_local_run(self):
        sweep = ("--items", 26, "--per-count", 6, "--seed", 5, "--methods", "1,2",
                 "--repetitions", 1)
        local, local_out = self.run_tool("resume-local", *sweep, cluster=False)
        self.assertEqual(local.returncode, 0, local.stderr)
        out = self.folder / "resumed"
        process = subprocess.Popen(
            tool_command("--out", out, "--no-charts", "--cluster", self.cluster.address,
                         "--chunk", 1, *sweep),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            self.wait_for_finished_and_running_tasks()
            process.send_signal(signal.SIGINT)
            _, errors = process.communicate(timeout=60)
        finally:
            if process.poll() is None:
                process.kill()
        self.assertEqual(process.returncode, 130, errors)
        finished = subprocess.run(tool_command("--resume", out / "latest", "--cluster",
                                               self.cluster.address),
                                  capture_output=True, text=True, timeout=300)
        self.assertEqual(finished.returncode, 0, finished.stderr)
        self.assertNotIn("Traceback", finished.stderr)
        self.assertNotIn("never retrieved", finished.stderr)
        run, local_run = out / "latest", local_out / "latest"
        self.assertEqual(columns(read_csv(run / "results.csv")[1], EXACT_COLUMNS),
                         columns(read_csv(local_run / "results.csv")[1], EXACT_COLUMNS))
        # The manifest names each worker's machine.
        hosts = json.loads((run / "run.json").read_text())["hosts"]
        self.assertEqual(len(hosts), len(self.cluster.workers))
        self.assertTrue(all(host["host"] == socket.gethostname() and host["cpu"]
                            for host in hosts.values()))
        self.assertEqual(columns(read_csv(run / "instances.csv")[1], INSTANCE_COLUMNS),
                         columns(read_csv(local_run / "instances.csv")[1], INSTANCE_COLUMNS))

    def test_an_unreachable_scheduler_is_one_line_and_exit_status_2(self):
        out = self.folder / "unreachable"
        out.mkdir()
        (out / "run-0001").mkdir()
        (out / "run-0001" / "results.csv").write_text("an earlier run's results\n")
        started = time.monotonic()
        # The solver is the workers' business: a path that does not exist here is no error.
        finished = subprocess.run(tool_command("--out", out, "--cluster",
                                               f"tcp://127.0.0.1:{closed_port()}",
                                               "--solver", "/nonexistent/solver"),
                                  capture_output=True, text=True, timeout=60)
        elapsed = time.monotonic() - started
        self.assertEqual(finished.returncode, 2)
        errors = [line for line in finished.stderr.splitlines()
                  if not line.startswith("experiment: no timing program")]
        self.assertEqual(len(errors), 1, finished.stderr)
        self.assertRegex(errors[0], r"^experiment: error: cannot reach the Dask scheduler at "
                                    r"tcp://127\.0\.0\.1:\d+: .")
        self.assertEqual(finished.stdout, "")
        self.assertLess(elapsed, 30)  # a hang would run into the 60 s of subprocess.run
        self.assertEqual((out / "run-0001" / "results.csv").read_text(),
                         "an earlier run's results\n")
        self.assertEqual(sorted(path.name for path in out.iterdir()), ["run-0001"])


if __name__ == "__main__":
    unittest.main()
