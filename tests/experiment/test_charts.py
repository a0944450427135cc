"""The charts: one style per method whatever the run, methods with equal figures both visible,
unfinished methods marked, a logarithmic time axis and a subtitle that names the instances."""

import tempfile
import unittest
from dataclasses import replace
from pathlib import Path

from support import FIXTURES  # noqa: F401 (puts the tool on the import path)

from experiment.aggregate import Row, Summary
from experiment.charts import (APPROXIMATION_STYLES, EPSILON_CHART, ERROR_CHART, METHOD_STYLES,
                               STEPS_CHART, TIME_CHART, RunDescription, charts_of, draw,
                               draw_charts, style_of)
from experiment.methods import METHODS, Method
from experiment.programs import GeneratorSettings

DESCRIPTION = RunDescription(per_count=20, settings=GeneratorSettings(
    max_weight=1000, max_cost=1000, capacity_ratio=0.5, bias=0, exponent=3.0, instance_class=2),
    class_name="strongly", seed=7)


def row(count, method, status="ok", error=0.25):
    return Row(count, METHODS[method], 20, 20 if status == "ok" else 3, mean_steps=100.0 * count,
               max_steps=200 * count, timed=3, median_ns=1000.0 * count, q1_ns=900.0 * count,
               q3_ns=1100.0 * count, compared=None if METHODS[method].exact else 20,
               mean_error=None if METHODS[method].exact else error,
               max_error=None if METHODS[method].exact else 2 * error, status=status)


def drawn(rows, name):
    """The axes of one chart of the rows, drawn off screen."""
    from matplotlib.figure import Figure
    [chart] = [chart for chart in charts_of(Summary(rows)) if chart.name == name]
    axes = Figure().add_subplot()
    draw(axes, chart, DESCRIPTION)
    return axes


def data_lines(axes):
    """The line of each method's points, by the method's number."""
    return {int(container.get_label().split()[0]): container.lines[0]
            for container in axes.containers if not container.get_label().startswith("_")}


class MethodStyles(unittest.TestCase):
    def test_each_method_keeps_its_style_whichever_methods_are_drawn(self):
        for numbers in ([1, 2, 3, 4, 5], [3], [3, 5], [2, 4], [5, 1]):
            rows = [row(count, number) for count in (4, 8) for number in numbers]
            for name in (STEPS_CHART, TIME_CHART):
                with self.subTest(methods=numbers, chart=name):
                    lines = data_lines(drawn(rows, name))
                    self.assertEqual(sorted(lines), sorted(numbers))
                    for number, line in lines.items():
                        style = METHOD_STYLES[number]
                        self.assertEqual(line.get_color(), style.colour)
                        self.assertEqual(line.get_marker(), style.marker)

    def test_a_method_without_a_style_of_its_own_is_drawn_too(self):
        newcomer = Method(7, "newcomer", False)
        rows = [replace(row(count, 2), method=newcomer) for count in (4, 8)]
        lines = data_lines(drawn(rows + [row(4, 1), row(8, 1)], STEPS_CHART))
        self.assertEqual(sorted(lines), [1, 7])
        self.assertEqual(len(lines[7].get_xdata()), 2)

    def test_the_styles_differ_between_methods(self):
        styles = [*METHOD_STYLES.values(), *APPROXIMATION_STYLES.values()]
        for attribute in ("colour", "marker", "offset"):
            values = [getattr(style, attribute) for style in styles]
            self.assertEqual(len(set(values)), len(styles), attribute)

    def test_the_error_over_epsilon_is_drawn_when_several_accuracies_ran(self):
        from dataclasses import replace
        for epsilons, drawn_too in (((0.1, 0.01), True), ((0.1,), False)):
            rows = [replace(row(count, 2), method=METHODS[7].with_epsilon(epsilon))
                    for count in (4, 8) for epsilon in epsilons]
            with self.subTest(epsilons=epsilons), tempfile.TemporaryDirectory() as directory:
                written = draw_charts(Summary(rows), Path(directory), DESCRIPTION)
                self.assertEqual(Path(directory) / EPSILON_CHART in written, drawn_too)
                self.assertEqual((Path(directory) / EPSILON_CHART).exists(), drawn_too)

    def test_each_accuracy_of_the_approximation_scheme_has_a_fixed_style(self):
        for epsilon in (0.5, 0.1, 0.01):
            self.assertEqual(style_of(METHODS[7].with_epsilon(epsilon)),
                             APPROXIMATION_STYLES[epsilon])
        other = style_of(METHODS[7].with_epsilon(0.25))
        self.assertEqual(other, style_of(METHODS[7].with_epsilon(0.25)))
        self.assertNotIn(other.colour, [style.colour for style in METHOD_STYLES.values()])

    def test_equal_figures_of_two_methods_stay_visible(self):
        rows = [row(count, number) for count in (4, 8, 12) for number in (2, 5)]
        lines = data_lines(drawn(rows, ERROR_CHART))
        self.assertEqual(list(lines[2].get_ydata()), list(lines[5].get_ydata()))
        self.assertTrue(all(x2 != x5 for x2, x5 in zip(lines[2].get_xdata(),
                                                       lines[5].get_xdata())))
        # Open markers and another dash pattern tell the second line from the first.
        self.assertEqual(lines[5].get_markerfacecolor(), "none")
        self.assertNotEqual(lines[2].get_markerfacecolor(), "none")
        self.assertNotEqual(METHOD_STYLES[2].line, METHOD_STYLES[5].line)


class UnfinishedMethods(unittest.TestCase):
    def test_a_stopped_or_failed_method_is_marked_not_dropped(self):
        rows = [row(4, 1), row(4, 3), row(8, 1, status="stopped"), row(8, 3),
                row(12, 1, status="failed"), row(12, 3)]
        axes = drawn(rows, STEPS_CHART)
        labels = [container.get_label() for container in axes.containers]
        self.assertEqual(labels, ["1 exhaustive (failed or stopped at 8, 12 items: ×)",
                                  "_1 exhaustive: lower bounds", "3 branch and bound"])
        crosses = [line for line in axes.get_lines() if line.get_marker() == "x"]
        marked = [line for line in crosses if len(line.get_xdata())]
        self.assertEqual(len(marked), 1)
        self.assertEqual(marked[0].get_color(), METHOD_STYLES[1].colour)
        self.assertEqual([round(x) for x in marked[0].get_xdata()], [8, 12])
        # The instances it finished are still drawn, but as lower bounds: hollow, with a caret
        # above, and not joined to the line of the complete points.
        self.assertEqual(list(data_lines(axes)[1].get_xdata()), [4 + METHOD_STYLES[1].offset * 4])
        bounds = axes.containers[1].lines[0]
        self.assertEqual(len(bounds.get_xdata()), 2)
        self.assertEqual((bounds.get_markerfacecolor(), bounds.get_linestyle()), ("none", "None"))
        carets = [line for line in axes.get_lines() if line.get_marker() == 6]
        self.assertEqual([len(line.get_xdata()) for line in carets], [2])


class Axes(unittest.TestCase):
    def test_steps_and_time_are_logarithmic_and_the_error_linear(self):
        rows = [row(count, number) for count in (4, 8) for number in (1, 2)]
        for name, scale in ((STEPS_CHART, "log"), (TIME_CHART, "log"), (ERROR_CHART, "linear")):
            with self.subTest(chart=name):
                self.assertEqual(drawn(rows, name).get_yscale(), scale)

    def test_the_subtitle_names_the_instances(self):
        title = drawn([row(4, 1)], STEPS_CHART).get_title()
        for fragment in ("20 instances per count", "class strongly", "weights up to 1000",
                         "costs up to 1000", "capacity 0.5", "bias none", "seed 7"):
            self.assertIn(fragment, title)
        self.assertEqual(RunDescription(given_files=2).subtitle(),
                         "instances from 2 given file(s)")

    def test_only_charts_with_figures_are_written(self):
        with tempfile.TemporaryDirectory() as directory:
            written = draw_charts(Summary([row(4, 1), row(8, 1)]), Path(directory), DESCRIPTION)
            self.assertEqual([path.name for path in written], [STEPS_CHART, TIME_CHART])
            self.assertTrue(all(path.read_bytes().startswith(b"\x89PNG") for path in written))


if __name__ == "__main__":
    unittest.main()
