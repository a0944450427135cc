"""The layer check of the tool's sub-packages (check_layers.py) on small packages written for
each fault, and on the tool itself."""

import unittest
from pathlib import Path

from support import REPOSITORY, temporary_folder

from check_layers import problems_of


class LayerCheck(unittest.TestCase):
    def package(self, files: dict[str, str]) -> Path:
        """A package `experiment` of the files given by path inside it."""
        root = temporary_folder(self) / "experiment"
        for name, text in {"__init__.py": "", **files}.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return root

    def test_the_tool_imports_only_down_its_layers(self):
        self.assertEqual(problems_of(REPOSITORY / "experiment"), [])

    def test_faults_are_named(self):
        cases = {
            "upward, relative": ({"core/__init__.py": "", "cli/__init__.py": "",
                                  "core/a.py": "from ..cli.b import run\n", "cli/b.py": ""},
                                 "core/a.py:1: core may not import from cli"),
            "upward, absolute, inside a function": (
                {"reading/__init__.py": "", "writing/__init__.py": "", "writing/w.py": "",
                 "reading/r.py": "def f():\n    import experiment.writing.w\n"},
                "reading/r.py:2: reading may not import from writing"),
            "sideways": ({"comparing/__init__.py": "", "campaign/__init__.py": "",
                          "comparing/c.py": "from ..campaign import plan\n",
                          "campaign/plan.py": ""},
                         "comparing may not import from campaign"),
            "a folder that is no layer": ({"extra/x.py": ""},
                                          "extra/ is no layer of the tool"),
            "modules in a circle": ({"summing/__init__.py": "",
                                     "summing/a.py": "from .b import y\n",
                                     "summing/b.py": "from . import a\n"},
                                    "modules import each other in a circle: "
                                    "experiment.summing.a -> experiment.summing.b -> "
                                    "experiment.summing.a"),
        }
        for case, (files, problem) in cases.items():
            with self.subTest(case):
                problems = problems_of(self.package(files))
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(problem, problems[0])

    def test_imports_down_the_layers_and_of_other_packages_pass(self):
        files = {"core/__init__.py": "", "core/a.py": "import os\nfrom pathlib import Path\n",
                 "running/__init__.py": "", "running/r.py": "from ..core.a import Path\n",
                 "cli/__init__.py": "", "cli/c.py": "from ..running import r\nimport numpy\n"}
        self.assertEqual(problems_of(self.package(files)), [])


if __name__ == "__main__":
    unittest.main()
