"""The catalogues the programs list (solver --list-methods, generator --list-classes) as the tool
reads them: the listings of the fixed format, the refusal of any other text, the largest-weight
expressions, and the command line, help and table that follow whatever the catalogues say."""

import unittest

from support import CLASS_CATALOGUE, FAKE_PROGRAMS, METHOD_CATALOGUE, in_process

from experiment.cli.arguments import Catalogues, build_parser
from experiment.cli.planning import parse_methods
from experiment.cli.validation import UsageError
from experiment.core.classes import ClassCatalogue, GeneratorSettings
from experiment.core.expression import ExpressionError, evaluate
from experiment.core.listing import CatalogueError
from experiment.core.methods import MethodCatalogue
from experiment.writing.output import no_exact_method

METHODS_HEADER = "number\tkey\tname\texact\tparameter\tmeaning\trange\tdefault\tdescription\n"
CLASSES_HEADER = "number\tname\tdistinct weights\tlargest weight\tdescription\n"
# A solver with a method the tool has never heard of, and another parameter and range.
OTHER_SOLVER = (METHODS_HEADER
                + "1\t1\texhaustive\tyes\t\t\t\t\texhaustive search\n"
                + "12\t12:RHO\tsampling\tno\tRHO\tshare\t[0,1]\t0.25\tsampling of a share\n")


class MethodListing(unittest.TestCase):
    def test_the_solvers_listing_gives_every_method_with_its_parameter(self):
        methods = {method.number: method for method in METHOD_CATALOGUE.methods}
        self.assertEqual([method.label for method in METHOD_CATALOGUE.methods], [
            "1 exhaustive", "2 ratio greedy", "3 branch and bound", "4 dynamic programming",
            "5 improved greedy", "6 dynamic programming by cost", "7 approximation scheme",
            "8 meet in the middle", "9 core method"])
        self.assertEqual(METHOD_CATALOGUE.exact_numbers, [1, 3, 4, 6, 8, 9])
        accuracy = methods[7].parameter
        self.assertEqual((accuracy.name, accuracy.meaning, accuracy.default),
                         ("EPSILON", "accuracy", 0.5))
        self.assertEqual([value in accuracy.range for value in (0, 0.001, 0.999, 1)],
                         [False, True, True, False])
        self.assertEqual(methods[7].with_epsilon(0.1).key, "7:0.1")
        self.assertIsNone(methods[4].parameter)

    def test_other_texts_are_refused(self):
        line = "1\t1\texhaustive\tyes\t\t\t\t\texhaustive search\n"
        cases = {
            "": "does not start with the header",
            line: "does not start with the header",
            METHODS_HEADER: "names none",
            METHODS_HEADER + "1\t1\texhaustive\tyes\n": "has 4 fields instead of 9",
            METHODS_HEADER + line.replace("yes", "maybe"): "neither yes nor no",
            METHODS_HEADER + line.replace("1\t1", "x\t1"): "'x' is no number",
            METHODS_HEADER + line.replace("1\t1", "1\t2"): "key '2' of method 1 is not '1'",
            METHODS_HEADER + "7\t7:E\tscheme\tno\tE\taccuracy\t0..1\t0.5\tscheme\n":
                "the range '0..1' is no interval",
            METHODS_HEADER + "7\t7:E\tscheme\tno\tE\taccuracy\t(0,1)\thalf\tscheme\n":
                "default 'half' of 'scheme' is no number",
        }
        for text, message in cases.items():
            with self.subTest(text=text), self.assertRaises(CatalogueError) as raised:
                MethodCatalogue.parse(text)
            self.assertIn(message, str(raised.exception))


class ClassListing(unittest.TestCase):
    def test_each_class_knows_its_distinct_weights_and_largest_weight(self):
        cases = [  # class, --max-weight, --range: distinct items, largest weight
            ("uncorrelated", 1000, None, 1000, 1000),
            ("uncorrelated", 50000, None, 32768, 32768),
            ("inverse-strongly", 1000, None, 1000, 1100),
            ("similar-weights", 1000, 500, None, 100100),
            ("spanner", 1000, 33, None, 70),  # 10 * ceil(66 / 10)
            ("spanner", 1000, 35, None, 70),
            ("circle", 5, 90, 90, 90),
        ]
        for name, weight, reach, distinct, largest in cases:
            with self.subTest(name=name, weight=weight, reach=reach):
                instance_class = CLASS_CATALOGUE.named(name)
                settings = GeneratorSettings(weight, 1000, 0.5, 0, 3.0, instance_class.number,
                                             reach)
                self.assertEqual(instance_class.distinct_items(settings), distinct)
                self.assertEqual(instance_class.largest_item_weight(settings), largest)
        self.assertEqual(CLASS_CATALOGUE.names[:3], ["uncorrelated", "weakly", "strongly"])

    def test_other_texts_are_refused(self):
        cases = {
            CLASSES_HEADER: "names none",
            CLASSES_HEADER + "0\tplain\tsometimes\tR\tplain\n": "neither yes nor no",
            CLASSES_HEADER + "0\tplain\tyes\tR**2\tplain\n": "largest weight of 'plain'",
            "number\tname\n0\tplain\n": "does not start with the header",
        }
        for text, message in cases.items():
            with self.subTest(text=text), self.assertRaises(CatalogueError) as raised:
                ClassCatalogue.parse(text)
            self.assertIn(message, str(raised.exception))


class LargestWeightExpressions(unittest.TestCase):
    def test_values(self):
        cases = [("R", 7, 7), ("100100", 7, 100100), ("R+R/10", 95, 104),
                 ("10*((2*R+9)/10)", 33, 70), ("10*((2*R+9)/10)", 35, 70), ("2*R-1", 4, 7),
                 ("(R)", 3, 3), ("R/3*3", 10, 9), ("7-2-1", 0, 4)]
        for text, reach, value in cases:
            with self.subTest(text=text, reach=reach):
                self.assertEqual(evaluate(text, reach), value)

    def test_anything_else_is_refused_without_running_it(self):
        for text in ("", "R+", "(R", "R)", "R R", "R**2", "-R", "R/0", "__import__('os')",
                     "r", "1.5", "R % 2"):
            with self.subTest(text=text), self.assertRaises(ExpressionError):
                evaluate(text, 10)


class WhatFollowsTheCatalogues(unittest.TestCase):
    other = MethodCatalogue.parse(OTHER_SOLVER)

    def test_the_methods_are_those_the_solver_lists(self):
        methods = parse_methods("12:0.5,1,12:1", self.other)
        self.assertEqual([method.key for method in methods], ["1", "12:0.5", "12:1"])
        self.assertEqual(methods[1].label, "12 sampling ε=0.5")
        for text, message in (("2", "'2' is not a method number 1 to 12"),
                              ("12", "method 12 needs its share, as 12:0.1"),
                              ("1:0.5", "method 1 takes no share"),
                              ("12:1.5", "the share must be a number between 0 and 1")):
            with self.subTest(text=text), self.assertRaisesRegex(UsageError, message):
                parse_methods(text, self.other)

    def test_the_help_lists_the_catalogues(self):
        help_text = " ".join(build_parser(Catalogues(self.other, CLASS_CATALOGUE)).format_help()
                             .split())
        self.assertIn("methods to run, separated by commas: 1 exhaustive, 12 sampling; 12 with "
                      "its share 0 <= RHO <= 1 as 12:RHO, as often as wanted, e.g. "
                      "1,12:0.1,12:0.01 (default 1,2,3,4,5)", help_text)
        self.assertIn("spanner (spanner: each item a multiple 1..10", help_text)
        status, output, _ = in_process([*FAKE_PROGRAMS, "--help"])
        self.assertEqual(status, 0)
        self.assertIn("methods to run, separated by commas: 1 exhaustive, 2 ratio greedy, 3 "
                      "branch and bound, 4 dynamic programming, 5 improved greedy, 6 dynamic "
                      "programming by cost, 7 approximation scheme, 8 meet in the middle, 9 "
                      "core method; 7 with its accuracy 0 < EPSILON < 1 as 7:EPSILON, as often "
                      "as wanted, e.g. 1,3,4,6,7:0.1,7:0.01,8,9 (default 1,2,3,4,5)",
                      " ".join(output.split()))

    def test_the_note_of_a_table_without_an_exact_method_names_the_exact_ones(self):
        self.assertEqual(no_exact_method(METHOD_CATALOGUE.exact_numbers),
                         "No exact method (1, 3, 4, 6, 8 or 9) was run, so the errors of the "
                         "greedy methods are not available (n/a).")
        self.assertIn("No exact method (1) was run", no_exact_method(self.other.exact_numbers))

    def test_a_solver_that_lists_nothing_is_named_when_the_run_needs_it(self):
        status, _, errors = in_process(["--solver", "/bin/false", "--generator",
                                        FAKE_PROGRAMS[1], "--help"])
        self.assertEqual(status, 0)  # the help needs no catalogue
        status, _, errors = in_process(["--solver", "/bin/false", "--generator",
                                        FAKE_PROGRAMS[1], "--out", "/nonexistent/out"])
        self.assertEqual(status, 2)
        self.assertIn("experiment: error: /bin/false --list-methods failed", errors)


if __name__ == "__main__":
    unittest.main()
