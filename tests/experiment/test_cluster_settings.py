"""The --cluster address and its TLS options, checked before anything runs: malformed addresses,
the warning for a plain connection to another machine, the certificate files, and the script
that makes them. Nothing here connects anywhere."""

import contextlib
import io
import os
import shutil
import stat
import subprocess
import tempfile
import unittest
from pathlib import Path

from support import FAKE_SOLVER, FIXTURES, REPOSITORY, in_process

from experiment.cli.command import CommandLine
from experiment.cli.validation import UsageError
from experiment.running.cluster import ClusterSettings, TlsFiles, parse_address, refusal_hint

CLUSTER_CERTS = REPOSITORY / "scripts" / "cluster-certs"
ONE_ITEM = FIXTURES / "one-item.txt"
FAKE_TIMING = FIXTURES / "fake-timing"


def plan_with(*arguments):
    """The plan of a run of ONE_ITEM with these arguments, and what it printed on standard
    error."""
    errors = io.StringIO()
    with contextlib.redirect_stderr(errors), tempfile.TemporaryDirectory() as directory:
        plan = CommandLine().prepared([str(argument) for argument in (
            "--instances", ONE_ITEM, "--timing", FAKE_TIMING, "--solver", FAKE_SOLVER, "--out",
            Path(directory) / "out", *arguments)])[0]
    return plan, errors.getvalue()


def make_certificates(folder: Path) -> subprocess.CompletedProcess:
    return subprocess.run([str(CLUSTER_CERTS), str(folder)], capture_output=True, text=True,
                          timeout=120)


class SchedulerAddresses(unittest.TestCase):
    def test_accepted_addresses_are_written_out_in_full(self):
        cases = {
            "tcp://127.0.0.1:8786": "tcp://127.0.0.1:8786",
            "tls://scheduler.example.org:8786": "tls://scheduler.example.org:8786",
            "TLS://node-7:1": "tls://node-7:1",
            "10.0.0.5:65535": "tcp://10.0.0.5:65535",  # no scheme means tcp://, as for Dask
            "tls://[::1]:8786": "tls://[::1]:8786",
        }
        for text, address in cases.items():
            with self.subTest(text):
                self.assertEqual(str(parse_address(text)), address)

    def test_malformed_addresses_are_refused(self):
        cases = {
            "": "is not a scheduler address tcp://HOST:PORT or tls://HOST:PORT",
            "tcp://": "is not a scheduler address",
            "127.0.0.1": "is not a scheduler address",
            "tcp://host:0": "is not a scheduler address",
            "tcp://host:65536": "is not a scheduler address",
            "tcp://host:8786/path": "is not a scheduler address",
            "tcp://host name:8786": "is not a scheduler address",
            "garbage://x": "the scheme garbage:// is neither tcp:// nor tls://",
            "ws://host:8786": "the scheme ws:// is neither tcp:// nor tls://",
        }
        for text, message in cases.items():
            with self.subTest(text):
                with self.assertRaisesRegex(ValueError, message):
                    parse_address(text)

    def test_only_a_plain_connection_that_leaves_this_machine_is_unprotected(self):
        cases = {
            "tcp://192.0.2.7:8786": True,
            "tcp://scheduler.example.org:8786": True,
            "192.0.2.7:8786": True,
            "tcp://[2001:db8::1]:8786": True,
            "tls://192.0.2.7:8786": False,
            "tcp://127.0.0.1:8786": False,
            "tcp://127.3.4.5:8786": False,
            "tcp://localhost:8786": False,
            "tcp://[::1]:8786": False,
        }
        for text, unprotected in cases.items():
            with self.subTest(text):
                self.assertEqual(parse_address(text).unprotected_remote, unprotected)


class RefusalHints(unittest.TestCase):
    def test_a_connection_never_answered_is_explained_by_the_scheme(self):
        tls = TlsFiles(Path("ca.pem"), Path("client.pem"), Path("client-key.pem"))
        handshake = OSError("Timed out during handshake while connecting to x after 5 s")
        refused = OSError("Timed out trying to connect to x after 5 s")
        cases = [
            (ClusterSettings("tls://h:1", tls=tls), handshake,
             " (the scheduler may have refused the certificate client.pem)"),
            (ClusterSettings("tcp://h:1"), handshake,
             " (a tls:// scheduler does not answer tcp://)"),
            (ClusterSettings("tls://h:1", tls=tls), refused, ""),
            (ClusterSettings("tcp://h:1"), refused, ""),
        ]
        for settings, error, hint in cases:
            with self.subTest(address=settings.address, error=str(error)):
                self.assertEqual(refusal_hint(settings, error), hint)


class MalformedAddressesOnTheCommandLine(unittest.TestCase):
    def test_one_line_and_exit_status_2_before_anything_runs(self):
        # A malformed address once went as far as Dask, which left a client behind that
        # stalled the exit for 10 s and printed a traceback.
        malformed = "is not a scheduler address tcp://HOST:PORT or tls://HOST:PORT"
        cases = {"": f"'' {malformed}", "tcp://": f"'tcp://' {malformed}",
                 "127.0.0.1": f"'127.0.0.1' {malformed}",
                 "garbage://x": "'garbage://x': the scheme garbage:// is neither tcp:// nor "
                                "tls://"}
        with tempfile.TemporaryDirectory() as directory:
            out = Path(directory) / "out"
            for address, message in cases.items():
                with self.subTest(address=address):
                    status, _, errors = in_process([
                        "--instances", ONE_ITEM, "--timing", FAKE_TIMING, "--solver",
                        FAKE_SOLVER, "--out", out, "--cluster", address])
                    self.assertEqual(status, 2)
                    told = [line for line in errors.splitlines()
                            if line.startswith("experiment:")]
                    self.assertEqual(told, [f"experiment: error: --cluster: {message}"])
                    self.assertNotIn("Traceback", errors)
                    self.assertFalse(out.exists())


class PlainConnectionWarning(unittest.TestCase):
    WARNING = ("experiment: warning: the connection to {} is neither encrypted nor "
               "authenticated, and whoever reaches the scheduler can run code on its workers; "
               "use tls:// (see docs/cluster.md)\n")

    def test_a_plain_address_of_another_machine_is_warned_about_once(self):
        plan, errors = plan_with("--cluster", "tcp://192.0.2.7:8786")
        self.assertEqual(errors, self.WARNING.format("tcp://192.0.2.7:8786"))
        self.assertEqual(plan.cluster.address, "tcp://192.0.2.7:8786")
        self.assertIsNone(plan.cluster.tls)

    def test_no_warning_on_this_machine(self):
        for address in ("tcp://127.0.0.1:8786", "tcp://localhost:8786", "[::1]:8786"):
            with self.subTest(address):
                self.assertEqual(plan_with("--cluster", address)[1], "")


@unittest.skipUnless(shutil.which("openssl"), "openssl is not installed")
class TlsOptions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        directory = tempfile.TemporaryDirectory()
        cls.addClassCleanup(directory.cleanup)
        cls.folder = Path(directory.name)
        for name in ("certs", "stranger"):
            made = make_certificates(cls.folder / name)
            if made.returncode != 0:
                raise RuntimeError(f"scripts/cluster-certs failed: {made.stderr}")
        cls.certs = cls.folder / "certs"

    def client_options(self, certs=None, **replaced):
        certs = certs or self.certs
        files = {"--tls-ca-file": certs / "ca.pem", "--tls-cert": certs / "client.pem",
                 "--tls-key": certs / "client-key.pem", **replaced}
        return [part for option, path in files.items() if path is not None
                for part in (option, path)]

    def test_a_tls_address_takes_the_client_files(self):
        plan, errors = plan_with("--cluster", "tls://192.0.2.7:8786", *self.client_options())
        self.assertEqual(errors, "")
        self.assertEqual(plan.cluster.address, "tls://192.0.2.7:8786")
        self.assertEqual(plan.cluster.tls, TlsFiles(self.certs / "ca.pem",
                                                    self.certs / "client.pem",
                                                    self.certs / "client-key.pem"))

    def test_files_that_cannot_serve_are_refused(self):
        stranger = self.folder / "stranger"
        tls = "tls://127.0.0.1:8786"
        cases = [
            (["--cluster", tls, *self.client_options(**{"--tls-key": None})],
             f"--cluster {tls} needs --tls-key (scripts/cluster-certs makes the files)"),
            (["--cluster", tls], "needs --tls-ca-file, --tls-cert, --tls-key"),
            (self.client_options(), "--tls-ca-file, --tls-cert, --tls-key: only for --cluster "
                                    "with a tls:// address"),
            (["--cluster", "tcp://127.0.0.1:8786", *self.client_options()],
             "only for --cluster with a tls:// address, not tcp://127.0.0.1:8786"),
            (["--cluster", tls, *self.client_options(**{"--tls-cert": self.folder / "none"})],
             f"--tls-cert: cannot read {self.folder / 'none'}: No such file or directory"),
            (["--cluster", tls,
              *self.client_options(**{"--tls-ca-file": self.certs / "client-key.pem"})],
             "holds no PEM certificate"),
            (["--cluster", tls,
              *self.client_options(**{"--tls-key": stranger / "client-key.pem"})],
             "are not a PEM certificate and its key"),
            (["--cluster", tls, *self.client_options(**{"--tls-cert": ONE_ITEM})],
             "are not a PEM certificate and its key"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                with self.assertRaises(UsageError) as raised:
                    plan_with(*arguments)
                self.assertIn(message, str(raised.exception))

    def test_the_script_keeps_the_keys_private_and_signs_every_member(self):
        for name in ("ca", "scheduler", "worker", "client"):
            with self.subTest(name):
                key_mode = stat.S_IMODE((self.certs / f"{name}-key.pem").stat().st_mode)
                self.assertEqual(key_mode, 0o600)
                self.assertEqual(stat.S_IMODE((self.certs / f"{name}.pem").stat().st_mode), 0o644)
        members = [str(self.certs / f"{name}.pem") for name in ("scheduler", "worker", "client")]
        verified = subprocess.run(["openssl", "verify", "-CAfile", str(self.certs / "ca.pem"),
                                   "-purpose", "sslserver", *members],
                                  capture_output=True, text=True)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        # ...and by no other authority.
        stranger = subprocess.run(["openssl", "verify", "-CAfile",
                                   str(self.folder / "stranger" / "ca.pem"), members[0]],
                                  capture_output=True, text=True)
        self.assertNotEqual(stranger.returncode, 0)
        names = ("ca", "scheduler", "worker", "client")
        self.assertEqual(sorted(os.listdir(self.certs)),
                         sorted(f"{name}{suffix}" for name in names
                                for suffix in (".pem", "-key.pem")))

    def test_the_script_does_not_replace_an_authority(self):
        before = (self.certs / "ca-key.pem").read_bytes()
        again = make_certificates(self.certs)
        self.assertEqual(again.returncode, 1)
        self.assertIn("already holds a certificate authority", again.stderr)
        self.assertEqual((self.certs / "ca-key.pem").read_bytes(), before)


if __name__ == "__main__":
    unittest.main()
