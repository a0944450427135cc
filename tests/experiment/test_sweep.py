"""Sweeps of one generator setting: reading --vary, the settings and seeds of each value, and the
arguments that do not make a sweep."""

import unittest

from support import CLASS_CATALOGUE, FIXTURES, METHODS, assert_refused

from experiment.summing.aggregate import Row
from experiment.writing.charts import RunDescription, x_axis
from experiment.cli.arguments import DEFAULT_GENERATOR_SETTINGS
from experiment.cli.seeds import file_seed
from experiment.cli.vary import SweepError, Vary, parse_vary, settings_for


def vary(text: str) -> Vary:
    return parse_vary(text, CLASS_CATALOGUE.names)


class ReadingVary(unittest.TestCase):
    def test_accepted(self):
        cases = {
            "capacity-ratio=0.1:0.9:0.2": ("capacity-ratio", (0.1, 0.3, 0.5, 0.7, 0.9)),
            "capacity-ratio=0.5, 0.05,0.5": ("capacity-ratio", (0.5, 0.05)),
            "max-weight=100:400:100,1000": ("max-weight", (100, 200, 300, 400, 1000)),
            "max-cost=7": ("max-cost", (7,)),
            "range=1000,10000000": ("range", (1000, 10000000)),
            "bias-exponent=-1:1:0.5": ("bias-exponent", (-1.0, -0.5, 0.0, 0.5, 1.0)),
            "class=spanner,strongly": ("class", ("spanner", "strongly")),
            "class=all": ("class", tuple(CLASS_CATALOGUE.names)),
        }
        for text, (name, values) in cases.items():
            with self.subTest(text=text):
                self.assertEqual(parse_vary(text, CLASS_CATALOGUE.names), Vary(name, values))

    def test_rejected(self):
        cases = {
            "capacity-ratio": "is not NAME=VALUES",
            "items=4:8:2": "is not NAME=VALUES",
            "capacity-ratio=-0.1": "must not be below 0",
            "capacity-ratio=0.9:0.1:0.2": "needs START <= STOP",
            "capacity-ratio=0.1:0.9:0": "needs START <= STOP and a STEP above 0",
            "capacity-ratio=0.1:0.9": "is not START:STOP:STEP",
            "capacity-ratio=nan": "is not a finite number",
            "max-weight=0": "0 is not from 1 to 2147483647",
            "max-weight=1.5": "'1.5' is not an integer",
            "range=10000001": "10000001 is not from 1 to 10000000",
            "class=hard": "'hard' is not a class",
            "class=": "'' is not a class",
        }
        for text, message in cases.items():
            with self.subTest(text=text):
                with self.assertRaises(SweepError) as raised:
                    parse_vary(text, CLASS_CATALOGUE.names)
                self.assertIn(message, str(raised.exception))

    def test_each_value_changes_only_its_own_setting(self):
        base = DEFAULT_GENERATOR_SETTINGS
        spanner = settings_for(base, vary("class=spanner"), "spanner", CLASS_CATALOGUE)
        self.assertEqual(spanner.instance_class, 7)
        changed = settings_for(base, vary("range=5000"), 5000, CLASS_CATALOGUE)
        self.assertEqual((changed.data_range, changed.max_weight), (5000, base.max_weight))
        ratio = settings_for(base, vary("capacity-ratio=0.3"), 0.3, CLASS_CATALOGUE)
        self.assertEqual(ratio.capacity_ratio, 0.3)
        self.assertEqual(ratio.instance_class, base.instance_class)

    def test_every_value_and_item_count_has_a_seed_of_its_own(self):
        seeds = {file_seed(7, 20, f"capacity-ratio={value}") for value in ("0.1", "0.3", "0.5")}
        seeds |= {file_seed(7, 20), file_seed(7, 21, "capacity-ratio=0.1")}
        self.assertEqual(len(seeds), 5)
        self.assertEqual(file_seed(7, 20, "class=spanner"), file_seed(7, 20, "class=spanner"))


class ChartAxis(unittest.TestCase):
    def test_numbers_stand_at_their_value_and_classes_in_sweep_order(self):
        method = METHODS[1]
        numeric = [Row(20, method, setting=value) for value in ("0.1", "0.5", "0.3")]
        axis = x_axis(numeric, "capacity-ratio")
        self.assertEqual([axis.of(row) for row in numeric], [0.1, 0.5, 0.3])
        self.assertEqual(axis.label, "capacity-ratio")
        names = [Row(12, method, setting=value) for value in ("spanner", "circle")]
        axis = x_axis(names, "class")
        self.assertEqual([axis.of(row) for row in names], [0, 1])
        self.assertEqual(axis.tick_labels, ["spanner", "circle"])
        counts = [Row(count, method) for count in (8, 4)]
        self.assertEqual(x_axis(counts, None).ticks, [4, 8])


class ChartSubtitle(unittest.TestCase):
    def test_the_varied_setting_shows_no_fixed_value(self):
        settings = DEFAULT_GENERATOR_SETTINGS
        cases = {
            "capacity-ratio": ("capacity varied × total weight", "capacity 0.5"),
            "max-weight": ("weights up to varied, costs up to 1000", "weights up to 1000"),
            "class": ("class varied", "class strongly"),
        }
        for varied, (shown, hidden) in cases.items():
            with self.subTest(varied=varied):
                subtitle = RunDescription((20, 20), settings,
                                          None if varied == "class" else "strongly",
                                          7, varied=varied).subtitle()
                self.assertIn(f"{varied} varied, 20 instances per value", subtitle)
                self.assertIn(shown, subtitle)
                self.assertNotIn(hidden, subtitle)


class BadSweepArguments(unittest.TestCase):
    def test_cases(self):
        cases = [
            (["--vary", "capacity-ratio=0.1,0.2"], "runs at one item count: give --items one"),
            (["--items", "10", "--vary", "class=all", "--class", "strongly"],
             "--class fixes the setting that --vary class sweeps"),
            (["--items", "10", "--vary", "range=100", "--class", "all"],
             "--class all and --vary each sweep a setting"),
            (["--items", "10", "--vary", "bias-exponent=1", "--exponent", "2"],
             "--exponent fixes the setting"),
            (["--items", "10", "--vary", "speed=1"], "is not NAME=VALUES"),
            (["--items", "50", "--vary", "range=40,100"],
             "instances of 50 items need as many different weights, but only 40 exist with "
             "--range 40 (--vary range=40)"),
            (["--items", "50", "--vary", "capacity-ratio=0.5,5", "--range", "10000000",
              "--class", "spanner", "--max-weight", "5"],
             "--capacity-ratio 5 can make capacities beyond the 32-bit range with 50 items of "
             "weights up to 20000000 (--vary capacity-ratio=5)"),
            (["--range", "0"], "--range must be from 1 to 10000000"),
            (["--class", "inverse-hard"], "invalid choice: 'inverse-hard'"),
            (["--instances", FIXTURES / "one-item.txt", "--vary", "class=all"],
             "--vary set up generated instances"),
            (["--instances", FIXTURES / "one-item.txt", "--range", "100"],
             "--range set up generated instances"),
        ]
        assert_refused(self, cases)


if __name__ == "__main__":
    unittest.main()
