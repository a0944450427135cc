"""The figures of the times: the timing program's lines, the confidence interval of a median, and
the machine the times come from with its warnings."""

import unittest
from unittest import mock

from support import FIXTURES  # noqa: F401 (puts the tool on the import path)

from experiment.core.machine import Machine
from experiment.reading.reports import ReportError, Solution, Timing, parse_timings
from experiment.summing.spread import coefficient_of_variation, median_interval, typical_variation


class TimingLines(unittest.TestCase):
    SOLUTIONS = [Solution(1, 90, 13, 0, 0), Solution(2, 5, 9, 0, 0)]

    def test_every_figure_of_a_line_or_the_median_alone(self):
        timings = parse_timings("1 90 13 150 160 12 140 190 120 4000\n2 5 9 77\n",
                                self.SOLUTIONS, "timings")
        self.assertEqual(timings, [Timing(150, 160, 12, 140, 190, 120, 4000), Timing(77)])

    def test_the_coefficient_of_variation_needs_a_deviation_and_a_mean(self):
        cases = [((12, 160), 0.075), ((None, 77), None), ((5, 0), None), ((0, 9), 0.0)]
        for (sd, mean), expected in cases:
            with self.subTest(sd=sd, mean=mean):
                self.assertEqual(coefficient_of_variation(sd, mean), expected)

    def test_a_line_of_another_length_is_refused(self):
        for line in ("1 90 13\n", "1 90 13 150 160\n", "1 90 13 1 2 3 4 5 6 7 8\n"):
            with self.subTest(line=line):
                with self.assertRaisesRegex(ReportError, "expected id, cost, steps"):
                    parse_timings(line, self.SOLUTIONS, "timings")


class MedianInterval(unittest.TestCase):
    def test_a_fixed_sample(self):
        # 1..20: P(B <= 5) = 0.0207 and P(B <= 6) = 0.0577 for B ~ Binomial(20, 1/2), so the 95 %
        # interval runs from the 6th to the 15th value, whatever their order.
        self.assertEqual(median_interval([float(value) for value in range(20, 0, -1)]),
                         (6.0, 15.0))
        # 1..101 times ten: P(B <= 40) = 0.0230, P(B <= 41) = 0.0364: the 41st to the 61st.
        self.assertEqual(median_interval([10.0 * value for value in range(1, 102)]),
                         (410.0, 610.0))
        # Six values are the fewest with an interval inside them: P(B = 0) = 1/64 < 0.025.
        self.assertEqual(median_interval([1.0, 2.0, 3.0, 4.0, 5.0, 6.0]), (1.0, 6.0))

    def test_degenerate_samples(self):
        self.assertEqual(median_interval([7.0] * 9), (7.0, 7.0))
        self.assertIsNone(median_interval([7.0]))
        self.assertIsNone(median_interval([]))
        self.assertEqual(median_interval([3.0, 1.0]), (1.0, 3.0))

    def test_the_typical_variation_is_the_median_of_the_known_ones(self):
        self.assertAlmostEqual(typical_variation([0.3, None, 0.1, 0.2]), 0.2)
        self.assertIsNone(typical_variation([None]))


class MachineFigures(unittest.TestCase):
    def machine(self, start, end=None):
        return Machine("host", "Some CPU", 2, 40.0, 2000.0, (start, 1.0, 1.0),
                       end and (end, 1.0, 1.0))

    def test_a_load_above_the_cores_is_warned_of(self):
        # load at the start, at the end, warned
        for start, end, warned in ((1.5, 2.0, False), (2.5, 1.0, True), (0.5, 3.1, True)):
            with self.subTest(start=start, end=end):
                warning = self.machine(start, end).busy_warning()
                self.assertEqual(warning is not None, warned, warning)
        self.assertIn("was 0.5 at the start, 3.1 at the end on 2 cores",
                      self.machine(0.5, 3.1).busy_warning())
        self.assertIn("--cpu-time gives", self.machine(3.0).busy_warning())
        self.assertNotIn("--cpu-time", self.machine(3.0).busy_warning(processor_time=True))

    def test_the_description_names_processor_cores_load_and_timer(self):
        self.assertEqual(self.machine(0.5, 0.7).describe(),
                         "host: Some CPU, 2 cores, load 0.5 at the start, 0.7 at the end, clock "
                         "read twice in 40 ns")

    def test_the_end_load_is_read_when_the_run_finishes(self):
        with mock.patch("os.getloadavg", return_value=(9.0, 8.0, 7.0)):
            self.assertEqual(self.machine(1.0).finished().load_end, (9.0, 8.0, 7.0))


if __name__ == "__main__":
    unittest.main()
