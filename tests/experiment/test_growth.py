"""The growth fit on exact synthetic data: the better model is found, its rate and interval are
right, and too few counts give a note instead of a fit."""

import unittest

from support import METHODS

from experiment.summing.aggregate import Row
from experiment.summing.growth import EXPONENTIAL, POWER, fit_growth, growth_by_method


class Fits(unittest.TestCase):
    def test_the_exhaustive_search_over_items_that_all_fit_doubles(self):
        """2ⁿ − 1 steps: the exponential model wins with b = 2 (the − 1 bends the smallest
        counts a little, so b is 2 to two places and the interval holds 2)."""
        growth = fit_growth([(n, 2.0 ** n - 1) for n in range(4, 21, 4)])
        fit = growth.fit
        self.assertEqual(fit.model, EXPONENTIAL)
        self.assertAlmostEqual(fit.rate, 2.0, delta=0.01)
        self.assertLess(fit.low, 2.0)
        self.assertGreater(fit.high, 2.0)
        self.assertLess(fit.high - fit.low, 0.03)
        self.assertEqual(fit.counts, 5)
        self.assertEqual(growth.note, "")

    def test_exact_curves_give_their_rate_with_no_spread(self):
        cases = (
            ([(n, 3.0 * n ** 2) for n in (4, 8, 12, 16)], POWER, 2.0, 3.0),
            ([(n, 0.5 * n ** 3) for n in (1, 2, 5, 10, 40)], POWER, 3.0, 0.5),
            ([(n, 7 * 2.0 ** n) for n in (2, 3, 4)], EXPONENTIAL, 2.0, 7.0),
            ([(n, 1.5 ** n) for n in range(10, 40, 5)], EXPONENTIAL, 1.5, 1.0),
        )
        for points, model, rate, scale in cases:
            with self.subTest(model=model, rate=rate):
                fit = fit_growth(points).fit
                self.assertEqual(fit.model, model)
                self.assertAlmostEqual(fit.rate, rate, places=9)
                self.assertAlmostEqual(fit.scale, scale, places=6)
                self.assertAlmostEqual(fit.low, rate, places=6)
                self.assertAlmostEqual(fit.high, rate, places=6)
                self.assertAlmostEqual(fit.value(points[-1][0]), points[-1][1],
                                       delta=1e-6 * points[-1][1])

    def test_noisy_data_gives_an_interval_around_the_rate(self):
        points = [(4, 16.0 * 1.1), (8, 256 / 1.1), (12, 4096 * 1.1), (16, 65536 / 1.1)]
        fit = fit_growth(points).fit
        self.assertEqual(fit.model, EXPONENTIAL)
        self.assertLess(fit.low, fit.rate)
        self.assertLess(fit.rate, fit.high)
        self.assertLess(fit.low, 2.0)
        self.assertGreater(fit.high, 2.0)

    def test_too_few_counts_give_a_note(self):
        for points, counts in (([], 0), ([(4, 10.0)], 1), ([(4, 10.0), (8, 100.0)], 2),
                               ([(4, 10.0), (8, 100.0), (12, 0.0)], 2),  # no log of 0 steps
                               ([(4, 10.0), (4, 12.0), (8, 100.0)], 2)):
            with self.subTest(points=points):
                growth = fit_growth(points)
                self.assertIsNone(growth.fit)
                self.assertEqual(growth.note, f"no fit: {counts} item count(s), 3 needed")
                self.assertEqual(growth.describe(), growth.note)

    def test_the_description_names_the_model_and_interval(self):
        self.assertEqual(fit_growth([(n, n ** 2.0) for n in (2, 4, 8)]).describe(),
                         "a·nᵏ, k = 2.000 (95 %: 2.000–2.000)")


class ByMethod(unittest.TestCase):
    def row(self, count, method, mean, solved=5):
        return Row(count, METHODS[method], 5, solved, mean_steps=mean)

    def test_each_method_is_fitted_over_the_counts_it_finished(self):
        rows = [self.row(n, 1, 2.0 ** n) for n in (4, 8, 12, 16)]
        rows += [self.row(n, 4, float(n * n)) for n in (4, 8, 12)]
        rows.append(self.row(16, 4, 10.0, solved=2))  # its slowest instances are missing
        growth = growth_by_method(rows)
        self.assertEqual(list(growth), ["1", "4"])
        self.assertAlmostEqual(growth["1"].fit.rate, 2.0)
        self.assertEqual(growth["4"].fit.model, POWER)
        self.assertAlmostEqual(growth["4"].fit.rate, 2.0)
        self.assertEqual(growth["4"].fit.counts, 3)
        self.assertEqual(growth["4"].note, "16 items left out (not every instance solved)")

    def test_two_accuracies_of_the_approximation_scheme_are_fitted_apart(self):
        rows = [Row(n, METHODS[7].with_epsilon(epsilon), 5, 5, mean_steps=float(n ** power))
                for n in (4, 8, 16) for epsilon, power in ((0.1, 2), (0.01, 3))]
        growth = growth_by_method(rows)
        self.assertEqual(list(growth), ["7:0.01", "7:0.1"])
        self.assertAlmostEqual(growth["7:0.1"].fit.rate, 2.0)
        self.assertAlmostEqual(growth["7:0.01"].fit.rate, 3.0)

    def test_a_method_left_with_too_few_counts_gets_both_notes(self):
        rows = [self.row(4, 1, 16.0), self.row(8, 1, 256.0), self.row(12, 1, 3.0, solved=1)]
        growth = growth_by_method(rows)["1"]
        self.assertIsNone(growth.fit)
        self.assertEqual(growth.note, "no fit: 2 item count(s), 3 needed; 12 items left out "
                                      "(not every instance solved)")


if __name__ == "__main__":
    unittest.main()
