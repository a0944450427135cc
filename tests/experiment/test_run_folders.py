"""The run folders inside --out, their lock, and files that are written whole or not at all."""

import json
import os
import threading
import unittest
from unittest import mock

from support import temporary_folder

from experiment.core.files import OutputError, RunLock, write_atomically
from experiment.core.machine import Machine
from experiment.core.run_folder import RunFolder


class RunFolders(unittest.TestCase):
    def setUp(self):
        self.folder = temporary_folder(self)
        self.out = self.folder / "out"

    def test_each_run_takes_the_next_number_and_latest_follows(self):
        (self.out / "run-0007").mkdir(parents=True)
        (self.out / "run-0007" / "results.csv").write_text("kept\n")
        self.assertEqual(RunFolder.new(self.out).path.name, "run-0008")
        self.assertEqual(RunFolder.new(self.out).path.name, "run-0009")
        self.assertEqual(os.readlink(self.out / "latest"), "run-0009")
        self.assertEqual((self.out / "run-0007" / "results.csv").read_text(), "kept\n")

    def test_runs_started_at_once_never_share_a_folder(self):
        folders = []
        start = threading.Barrier(8)

        def make():
            start.wait()
            folders.append(RunFolder.new(self.out).path)

        threads = [threading.Thread(target=make) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(len(set(folders)), 8)
        self.assertIn(os.readlink(self.out / "latest"), {folder.name for folder in folders})

    def test_a_folder_that_cannot_be_made_is_an_output_error(self):
        self.out.parent.mkdir(exist_ok=True)
        self.out.write_text("a regular file\n")
        with self.assertRaisesRegex(OutputError, "cannot make a run folder in .*out: "):
            RunFolder.new(self.out).path

    def test_a_locked_run_cannot_be_locked_again(self):
        folder = RunFolder.new(self.out).path
        lock = RunLock(folder)
        with self.assertRaisesRegex(OutputError, "being written by another experiment"):
            RunLock(folder)
        lock.release()
        RunLock(folder).release()


class RunFiles(unittest.TestCase):
    """What a RunFolder writes and reads of a run."""

    def setUp(self):
        self.folder = RunFolder(temporary_folder(self))

    def test_the_machine_is_written_whole_with_the_fields_it_always_had(self):
        machine = Machine("node7", "Some CPU", 8, 40.0, 90.0, (1.0, 2.0, 3.0), (4.0, 5.0, 6.0),
                          memory_bytes=2**34, system="Linux")
        (self.folder.path / "machine.json").write_text("an older machine\n")
        with mock.patch("os.replace", side_effect=OSError(28, "No space left on device")):
            with self.assertRaises(OutputError):
                self.folder.write_machine(machine)
        self.assertEqual((self.folder.path / "machine.json").read_text(), "an older machine\n")
        self.folder.write_machine(machine)
        self.assertEqual(json.loads((self.folder.path / "machine.json").read_text()), {
            "host": "node7", "cpu_model": "Some CPU", "cores": 8, "timer_wall_ns": 40.0,
            "timer_cpu_ns": 90.0, "load_start": [1.0, 2.0, 3.0], "load_end": [4.0, 5.0, 6.0]})
        self.assertEqual(sorted(os.listdir(self.folder.path)), ["machine.json"])
        self.assertEqual(list(machine.manifest_entry()), ["host", "cpu", "cores", "memory_bytes",
                                                          "system", "load_average"])

    def test_the_settings_come_from_the_manifest_else_the_results(self):
        self.assertEqual(self.folder.recorded_settings(), {})
        (self.folder.path / "results.csv").write_text("items,class,seed\n4,strongly,7\n")
        self.assertEqual(self.folder.recorded_settings(), {"class": "strongly", "seed": 7})
        self.folder.write_manifest({"settings": {"seed": 8}, "machine": {"host": "node7"}})
        self.assertEqual(self.folder.recorded_settings(), {"seed": 8, "host": "node7"})
        self.assertEqual(self.folder.read_manifest()["settings"], {"seed": 8})

    def test_an_output_folder_stands_for_its_latest_run(self):
        run = RunFolder.new(self.folder.path / "out")
        self.assertEqual(RunFolder.named(self.folder.path / "out").path, run.path.resolve())
        self.assertEqual(RunFolder.named(run.path).path, run.path)


class WholeFiles(unittest.TestCase):
    def setUp(self):
        self.folder = temporary_folder(self)
        self.path = self.folder / "results.csv"

    def test_a_write_that_fails_midway_leaves_the_old_file_and_no_temporary(self):
        self.path.write_text("the old results\n")

        def write_then_fail(file):
            file.write("half a ro")
            raise OSError(28, "No space left on device")

        with self.assertRaisesRegex(OutputError, r"cannot write .*results\.csv: No space left"):
            write_atomically(self.path, write_then_fail)
        self.assertEqual(self.path.read_text(), "the old results\n")
        self.assertEqual(os.listdir(self.folder), ["results.csv"])

    def test_a_failed_first_write_leaves_no_file(self):
        with self.assertRaises(OutputError):
            write_atomically(self.path, lambda file: (_ for _ in ()).throw(OSError(5, "EIO")))
        self.assertEqual(os.listdir(self.folder), [])

    def test_a_complete_write_replaces_the_file(self):
        self.path.write_text("old\n")
        write_atomically(self.path, lambda file: file.write("new\n"))
        self.assertEqual(self.path.read_text(), "new\n")
        self.assertEqual(os.listdir(self.folder), ["results.csv"])


if __name__ == "__main__":
    unittest.main()
