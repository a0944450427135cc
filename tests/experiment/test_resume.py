"""What a resumed run keeps of a task: the leading instances whose reports are whole, those
stopped at the limit per instance among and after them included, placed where they stand."""

import shutil
import unittest

from support import FIXTURES, temporary_folder

from experiment.running.execution import Task
from experiment.reading.instances import read_instance_file
from experiment.summing.outcomes import outcome_of
from experiment.reading.reports import ReportPaths
from experiment.running.resume import NOTHING_KEPT, kept_part, merged, timed_out_path

REPORTS = FIXTURES / "reports"  # method 1 over three instances: ids 1, 2 and 3


class KeptPart(unittest.TestCase):
    def setUp(self):
        folder = temporary_folder(self)
        shutil.copy(REPORTS / "instances.txt", folder / "instances.txt")
        self.task = Task(folder / "instances.txt", "1", 3,
                         ReportPaths.with_stem(folder / "instances.method-1"))
        self.instances = read_instance_file(folder / "instances.txt")

    def leave(self, lines: list[int], timed_out: str = None) -> None:
        """Reports holding the fixture's lines of the instances at `lines`, and the list of
        those stopped at the limit."""
        for path, kind in zip(self.task.reports, ("solution", "cost", "statistics")):
            fixture = (REPORTS / f"method-1.{kind}").read_text().splitlines(keepends=True)
            path.write_text("".join(fixture[line] for line in lines))
        if timed_out is not None:
            timed_out_path(self.task).write_text(timed_out)

    def test_cases(self):
        # reports' lines, the list of those stopped, instances kept, of them stopped
        cases = [
            ([0, 2], "1\n", 3, (1,)),  # all done, the middle one stopped
            ([0], "1\n", 2, (1,)),  # the stopped one after the last line counts
            ([], "0\n", 1, (0,)),  # nothing solved yet, the first one stopped
            ([0, 1], None, 2, ()),  # a run stopped before the third
            ([0, 2], None, 0, ()),  # lines that skip one without its list: made again
            ([0, 2], "x\n", 0, ()),  # an unreadable list likewise
        ]
        for lines, timed_out, count, stopped in cases:
            with self.subTest(lines=lines, timed_out=timed_out):
                timed_out_path(self.task).unlink(missing_ok=True)
                self.leave(lines, timed_out)
                kept = kept_part(self.task, self.instances, timed=False)
                self.assertEqual((kept.count, kept.timed_out), (count, stopped))

    def test_a_task_kept_whole_keeps_its_stopped_instance_in_place(self):
        self.leave([0, 2], "1\n")
        kept = kept_part(self.task, self.instances, timed=False)
        outcome = outcome_of(merged(self.task, kept, None), self.instances, None,
                             instance_timeout=1.0)
        self.assertEqual([solution and solution.instance_id for solution in outcome.solutions],
                         [1, None, 3])
        self.assertIn("1 of 3 instances over the limit", outcome.failure)

    def test_nothing_is_kept_without_reports(self):
        self.assertIs(kept_part(self.task, self.instances, timed=False), NOTHING_KEPT)


if __name__ == "__main__":
    unittest.main()
