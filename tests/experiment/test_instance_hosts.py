"""The machine of each instance: recorded per instance, and with --time-host the only source of
the time figures, which the time chart then names. (Runs on a real cluster are in
cluster_end_to_end.py.)"""

import unittest

from test_aggregation import INSTANCE_FILE, fixture_solutions

from support import METHODS

from experiment.summing.aggregate import Batch, aggregate
from experiment.writing.charts import TIME_CHART, charts_of
from experiment.reading.instances import read_instance_file
from experiment.summing.outcomes import MethodOutcome
from experiment.reading.reports import Timing


class InstanceHosts(unittest.TestCase):
    """Method 1's fixture reports, its three instances timed at 100, 200 and 600 ns on the
    machines a, b and a."""

    def setUp(self):
        instances = read_instance_file(INSTANCE_FILE)
        solutions = fixture_solutions(1, instances)
        outcome = MethodOutcome(solutions, [Timing(100), Timing(200), Timing(600)], host="a",
                                instance_hosts=("a", "b", "a"))
        self.batch = Batch(INSTANCE_FILE, instances, {"1": outcome})

    def summary(self, time_host=None):
        return aggregate([self.batch], [METHODS[1]], time_host)

    def test_each_record_names_the_machine_of_its_instance(self):
        self.assertEqual([record.host for record in self.summary().records], ["a", "b", "a"])

    def test_the_time_figures_come_from_the_chosen_machine_only(self):
        # (timed, median) of the row of 2 items (instance 3) and of 4 items (instances 1, 2)
        cases = [(None, (1, 600), (2, 150)), ("a", (1, 600), (1, 100)),
                 ("b", (0, None), (1, 200)), ("c", (0, None), (0, None))]
        for time_host, two_items, four_items in cases:
            with self.subTest(time_host=time_host):
                summary = self.summary(time_host)
                self.assertEqual([(row.item_count, row.timed, row.median_ns)
                                  for row in summary.rows],
                                 [(2, *two_items), (4, *four_items)])
                # The steps and every instance's time stay whatever machine is chosen.
                self.assertEqual([row.instances for row in summary.rows], [1, 2])
                self.assertEqual([record.timing.median for record in summary.records],
                                 [100, 200, 600])

    def test_the_time_chart_names_the_machine_its_times_come_from(self):
        for time_host, title in ((None, "Solve time"), ("b", "Solve time on b")):
            with self.subTest(time_host=time_host):
                [chart] = [chart for chart in charts_of(self.summary(time_host))
                           if chart.name == TIME_CHART]
                self.assertEqual(chart.title, title)


if __name__ == "__main__":
    unittest.main()
