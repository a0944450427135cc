"""The charts: one style per method whatever the run, methods with equal figures both visible,
unfinished methods marked, the spread and the fitted growth on the steps chart, the errors as a
distribution, one item count as a chart of methods, a subtitle that states what the instance
files hold, and files in every format asked for at a paper's column width."""

import json
import shutil
import tempfile
import unittest
from dataclasses import replace
from pathlib import Path

from support import FIXTURES, METHODS

from experiment.summing.aggregate import InstanceRecord, Row, Summary
from experiment.writing.charts import (APPROXIMATION_STYLES, EPSILON_CHART, ERROR_CHART,
                                       METHOD_STYLES, STEPS_CHART, SUBTITLE_SIZE, TIME_CHART,
                                       ChartOptions, RunDescription, charts_of, coinciding,
                                       describe_instances, draw, draw_charts, style_of)
from experiment.summing.growth import fit_growth
from experiment.reading.instances import read_instance_file
from experiment.core.methods import Method
from experiment.campaign.plan import Source
from experiment.campaign.results import origin_of_given_files
from experiment.core.classes import GeneratorSettings

DESCRIPTION = RunDescription(per_count=(20, 20), settings=GeneratorSettings(
    max_weight=1000, max_cost=1000, capacity_ratio=0.5, bias=0, exponent=3.0, instance_class=2),
    class_name="strongly", seed=7, largest_weight=998, largest_cost=1098)


def row(count, method, status="ok", error=0.25, optimal=5):
    exact = METHODS[method].exact
    return Row(count, METHODS[method], 20, 20 if status == "ok" else 3,
               mean_steps=100.0 * count * method, max_steps=200 * count * method,
               min_steps=50 * count * method, timed=3, median_ns=1000.0 * count * method,
               q1_ns=900.0 * count * method, q3_ns=1100.0 * count * method,
               compared=None if exact else 20, mean_error=None if exact else error,
               max_error=None if exact else 2 * error, optimal=None if exact else optimal,
               status=status)


def record(count, method, instance, cost, optimum=100):
    return InstanceRecord(count, Path("f"), instance, METHODS[method], 1, None, 0, cost, optimum,
                          0, "here")


def drawn(rows, name, records=(), growth=None):
    """The axes of one chart of the rows, drawn off screen."""
    from matplotlib.figure import Figure
    [chart] = [chart for chart in charts_of(Summary(rows, list(records))) if chart.name == name]
    axes = Figure().add_subplot()
    draw(axes, chart, DESCRIPTION, growth)
    return axes


def data_lines(axes):
    """The line of each method's points, by the method's number."""
    return {int(container.get_label().split()[0]): container.lines[0]
            for container in axes.containers if not container.get_label().startswith("_")}


def legend_texts(axes):
    return [text.get_text().replace("\n", " ") for text in axes.figure.legends[0].get_texts()]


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

    def test_two_accuracies_of_one_method_are_two_methods_in_every_chart(self):
        """Equal figures of 7 ε=0.1 and 7 ε=0.01 are told apart and named; one count puts
        them in places of their own, each named on the axis."""
        schemes = [METHODS[7].with_epsilon(epsilon) for epsilon in (0.1, 0.01)]
        for counts in ((4, 8, 12), (8,)):
            rows = [replace(row(count, 2), method=scheme)
                    for count in counts for scheme in schemes]
            records = [replace(record(count, 2, 1, 75), method=scheme)
                       for count in counts for scheme in schemes]
            growth = {"7:0.1": fit_growth([(4, 10.0), (8, 100.0), (12, 1000.0)])}
            for name in (STEPS_CHART, TIME_CHART, ERROR_CHART):
                with self.subTest(counts=counts, chart=name):
                    axes = drawn(rows, name, records, growth)
                    texts = legend_texts(axes)
                    self.assertIn("7 approximation scheme ε=0.01", texts)
                    self.assertTrue(any(text.startswith(
                        "7 approximation scheme ε=0.1 (coincides with 7 ε=0.01)")
                        for text in texts), texts)
                    if len(counts) == 1:
                        self.assertEqual([tick.get_text() for tick in axes.get_xticklabels()],
                                         ["7\nε\n0.01", "7\nε\n0.1"])
                    colours = {line.get_color() for line in axes.get_lines()
                               if line.get_label().startswith("7 ")}
                    colours |= {container.lines[0].get_color() for container in axes.containers}
                    if name != ERROR_CHART:
                        self.assertEqual(colours, {style_of(scheme).colour
                                                   for scheme in schemes})

    def test_equal_figures_of_two_methods_stay_visible_and_are_named(self):
        rows = [Row(count, METHODS[number], 20, 20, mean_steps=10.0 * count,
                    max_steps=20 * count, min_steps=5 * count)
                for count in (4, 8, 12) for number in (2, 5)]
        axes = drawn(rows, STEPS_CHART)
        lines = data_lines(axes)
        self.assertEqual(list(lines[2].get_ydata()), list(lines[5].get_ydata()))
        self.assertTrue(all(x2 != x5 for x2, x5 in zip(lines[2].get_xdata(),
                                                       lines[5].get_xdata())))
        # Open markers tell the second method from the first, and the legend says they coincide.
        self.assertEqual(lines[5].get_markerfacecolor(), "none")
        self.assertNotEqual(lines[2].get_markerfacecolor(), "none")
        self.assertIn("5 improved greedy (coincides with 2)", legend_texts(axes))

    def test_coinciding_methods_are_those_equal_at_every_shared_count(self):
        cases = (
            ({2: {4: 100.0, 8: 200.0}, 5: {4: 102.0, 8: 201.0}}, True, {5: 2}),
            ({2: {4: 100.0, 8: 200.0}, 5: {4: 102.0, 8: 260.0}}, True, {}),
            ({2: {4: 100.0}, 5: {4: 110.0}}, True, {}),  # 10 % apart shows on a log scale
            ({2: {4: 2.50}, 5: {4: 2.54}}, False, {5: 2}),
            ({2: {4: 2.50}, 5: {4: 2.60}}, False, {}),
            ({1: {4: 5.0}, 3: {4: 5.0}, 4: {4: 5.0}}, True, {3: 1, 4: 1}),
            ({1: {4: 5.0}, 3: {8: 5.0}}, True, {}),  # no count in common
        )
        for figures, logarithmic, expected in cases:
            with self.subTest(figures=figures):
                self.assertEqual(coinciding(figures, logarithmic), expected)


class StepsChart(unittest.TestCase):
    def test_the_bars_span_the_fewest_to_the_most_steps_and_the_legend_says_so(self):
        axes = drawn([row(4, 1), row(8, 1)], STEPS_CHART)
        [container] = axes.containers
        segments = container.lines[2][0].get_segments()
        self.assertEqual([(segment[0][1], segment[1][1]) for segment in segments],
                         [(200, 800), (400, 1600)])
        self.assertIn("mean; bars: fewest to most steps", legend_texts(axes))

    def test_the_fitted_curve_is_dashed_in_the_methods_colour(self):
        rows = [Row(count, METHODS[1], 5, 5, mean_steps=2.0 ** count - 1, max_steps=2 ** count,
                    min_steps=1) for count in (4, 8, 12, 16)]
        growth = {"1": fit_growth([(row.item_count, row.mean_steps) for row in rows])}
        axes = drawn(rows, STEPS_CHART, growth=growth)
        [curve] = [line for line in axes.get_lines() if line.get_linestyle() == "--"]
        self.assertEqual(curve.get_color(), METHOD_STYLES[1].colour)
        self.assertAlmostEqual(curve.get_ydata()[-1], 2 ** 16, delta=0.05 * 2 ** 16)
        # The points are no longer joined: the dashed curve is the only line.
        self.assertEqual(data_lines(axes)[1].get_linestyle(), "None")
        self.assertRegex(legend_texts(axes)[0], r"^1 exhaustive: ×2\.0[01]\d per item$")
        self.assertIn("dashed: fitted growth", " ".join(legend_texts(axes)))


class ErrorChart(unittest.TestCase):
    RECORDS = [record(4, 2, 1, 100), record(4, 2, 2, 90), record(4, 2, 3, 80),
               record(4, 5, 1, 100), record(4, 5, 2, 100), record(4, 5, 3, 95),
               record(8, 2, 1, 100), record(8, 2, 2, 50), record(8, 5, 1, 100),
               record(8, 5, 2, 100)]

    def test_each_count_and_method_is_a_box_of_the_instances_errors(self):
        rows = [row(count, number) for count in (4, 8) for number in (2, 5)]
        axes = drawn(rows, ERROR_CHART, self.RECORDS)
        # A box's whiskers reach from the smallest to the largest error, in percent.
        whiskers = sorted(tuple(sorted(line.get_ydata())) for line in axes.get_lines()
                          if len(line.get_ydata()) == 2 and line.get_ydata()[0] !=
                          line.get_ydata()[1])
        # Method 2 at 4 items, errors 0, 10 and 20 %: quartiles 5 and 15; at 8 items, 0 and 50 %:
        # quartiles 12.5 and 37.5; method 5 at 4 items, 0, 0 and 5 %: quartiles 0 and 2.5.
        self.assertEqual(whiskers, [(0.0, 5.0), (0.0, 12.5), (2.5, 5.0), (15.0, 20.0),
                                    (37.5, 50.0)])

    def test_the_optimal_answers_are_written_on_top(self):
        rows = [row(4, 2, optimal=1), row(4, 5, optimal=2), row(8, 2, optimal=1),
                row(8, 5, optimal=2)]
        axes = drawn(rows, ERROR_CHART, self.RECORDS)
        figures = sorted((round(text.xy[0]), text.get_text(), text.get_color())
                         for text in axes.texts)
        self.assertEqual(figures, [(4, "1", METHOD_STYLES[2].colour),
                                   (4, "2", METHOD_STYLES[5].colour),
                                   (8, "1", METHOD_STYLES[2].colour),
                                   (8, "2", METHOD_STYLES[5].colour)])
        self.assertIn("figures on top: optimal answers", " ".join(legend_texts(axes)))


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


class OneItemCount(unittest.TestCase):
    def test_one_count_is_a_chart_of_methods_side_by_side(self):
        rows = [row(20, number) for number in (1, 3, 4)]
        for name in (STEPS_CHART, TIME_CHART):
            with self.subTest(chart=name):
                axes = drawn(rows, name)
                self.assertEqual([tick.get_text() for tick in axes.get_xticklabels()],
                                 ["1", "3", "4"])
                self.assertEqual([list(line.get_xdata()) for line in data_lines(axes).values()],
                                 [[0.0], [1.0], [2.0]])
                self.assertEqual(axes.get_xlabel(), "method, at 20 items per instance")

    def test_the_error_boxes_stand_side_by_side_too(self):
        rows = [row(4, 2), row(4, 5)]
        axes = drawn(rows, ERROR_CHART, ErrorChart.RECORDS[:6])
        self.assertEqual([round(text.xy[0]) for text in axes.texts], [0, 1])


class Subtitle(unittest.TestCase):
    def test_the_subtitle_states_the_largest_weight_and_cost_of_the_files(self):
        """Strongly correlated instances drawn with -W 1000 -C 1000: every cost is its weight
        plus 100, so the largest cost passes the -C the generator was given."""
        instances = read_instance_file(FIXTURES / "strongly.txt")
        description = describe_instances(
            [instances], settings=DESCRIPTION.settings, class_name="strongly", seed=11)
        subtitle = description.subtitle()
        for fragment in ("4 instances per count", "class strongly", "weights up to 979",
                         "costs up to 1079", "capacity 0.5 × total weight", "bias none",
                         "seed 11"):
            self.assertIn(fragment, subtitle)
        self.assertNotIn("1000", subtitle)

    def test_given_files_are_described_by_what_they_hold(self):
        instances = read_instance_file(FIXTURES / "strongly.txt")
        subtitle = describe_instances([instances[:1], instances[1:3]], given_files=2).subtitle()
        self.assertEqual(subtitle, "3 instances per count from 2 given file(s), weights up to "
                                   "979, costs up to 1079")

    def test_the_generated_files_of_an_earlier_run_bring_its_class_and_seed(self):
        settings = {"class": "strongly", "seed": 11, "generator_settings": {
            "max_weight": 1000, "max_cost": 1000, "capacity_ratio": 0.5, "bias": 0,
            "exponent": 3.0, "instance_class": 2}}
        with tempfile.TemporaryDirectory() as directory:
            run = Path(directory) / "run"
            (run / "instances").mkdir(parents=True)
            shutil.copy(FIXTURES / "strongly.txt", run / "instances" / "items-6.txt")
            sources = [Source("f", run / "instances" / "items-6.txt", run / "reports" / "x")]
            self.assertEqual(origin_of_given_files(sources), {})  # nothing recorded
            (run / "results.json").write_text(json.dumps({"settings": settings}))
            origin = origin_of_given_files(sources)
            elsewhere = Path(directory) / "elsewhere.txt"
            shutil.copy(FIXTURES / "strongly.txt", elsewhere)
            self.assertEqual(origin_of_given_files(sources + [Source("g", elsewhere, run)]), {})
        self.assertEqual(origin, {"settings": DESCRIPTION.settings, "class_name": "strongly",
                                  "seed": 11})
        subtitle = describe_instances([read_instance_file(FIXTURES / "strongly.txt")],
                                      given_files=1, **origin).subtitle()
        self.assertEqual(subtitle, "4 instances per count from 1 given file(s), class strongly, "
                                   "weights up to 979, costs up to 1079, capacity 0.5 × total "
                                   "weight, bias none, seed 11")

    def test_counts_of_different_sizes_say_the_range(self):
        instances = read_instance_file(FIXTURES / "reports" / "instances.txt")
        self.assertTrue(describe_instances([instances], given_files=1).subtitle()
                        .startswith("1–2 instances per count"))


class Files(unittest.TestCase):
    SIGNATURES = {"png": b"\x89PNG", "svg": b"<?xml", "pdf": b"%PDF"}

    def test_only_charts_with_figures_are_written_in_every_format(self):
        with tempfile.TemporaryDirectory() as directory:
            written = draw_charts(Summary([row(4, 1), row(8, 1)]), Path(directory), DESCRIPTION,
                                  ChartOptions(formats=("png", "svg", "pdf")))
            self.assertEqual([path.name for path in written],
                             ["steps.png", "steps.svg", "steps.pdf", "time.png", "time.svg",
                              "time.pdf"])
            for path in written:
                self.assertTrue(path.read_bytes().startswith(self.SIGNATURES[path.suffix[1:]]))

    def test_a_png_is_a_column_wide_at_the_dpi_asked_for(self):
        from matplotlib.image import imread
        with tempfile.TemporaryDirectory() as directory:
            for dpi in (100, 300):
                [path, _] = draw_charts(Summary([row(4, 1), row(8, 1)]), Path(directory),
                                        DESCRIPTION, ChartOptions(dpi=dpi))
                self.assertEqual(imread(path).shape[1], round(3.5 * dpi))

    def test_the_subtitle_is_readable_at_a_column_width(self):
        self.assertGreaterEqual(SUBTITLE_SIZE * 3.5 / ChartOptions().width, 9)
        self.assertEqual(drawn([row(4, 1)], STEPS_CHART).title.get_fontsize(), SUBTITLE_SIZE)


class Axes(unittest.TestCase):
    def test_steps_and_time_are_logarithmic_and_the_error_linear(self):
        rows = [row(count, number) for count in (4, 8) for number in (1, 2)]
        for name, scale in ((STEPS_CHART, "log"), (TIME_CHART, "log"), (ERROR_CHART, "linear")):
            with self.subTest(chart=name):
                self.assertEqual(drawn(rows, name).get_yscale(), scale)


if __name__ == "__main__":
    unittest.main()
