#!/usr/bin/python3
"""Checks that the experiment tool's sub-packages import only from the layers below them, and
that no modules import each other in a circle.

Reads every import of every module of the package (those inside functions too, with the
standard library's parser). Fails with the offending lines when an import goes up a layer or
to a sub-package the layer does not build on, when a module outside the layers imports the
package's modules, or when imports form a circle.

    tests/experiment/check_layers.py [PACKAGE]    (default: the repository's experiment/)
"""

import ast
import pathlib
import sys

# Each sub-package, lowest first, and the sub-packages it may import from (besides itself).
LAYERS = {
    "core": set(),
    "reading": {"core"},
    "running": {"core", "reading"},
    "summing": {"core", "reading", "running"},
    "writing": {"core", "reading", "running", "summing"},
    "comparing": {"core", "reading", "summing", "writing"},
    "campaign": {"core", "reading", "running", "summing", "writing"},
    "cli": {"core", "reading", "running", "summing", "writing", "comparing", "campaign"},
}


def module_name(path: pathlib.Path, package: pathlib.Path) -> str:
    parts = list(path.relative_to(package.parent).with_suffix("").parts)
    if parts[-1] == "__init__":
        parts.pop()
    return ".".join(parts)


def imported_modules(tree: ast.AST, name: str, is_package: bool, top: str):
    """(line, imported module) of every import of the package's own modules."""
    own_package = name if is_package else name.rpartition(".")[0]
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            for alias in node.names:
                if alias.name == top or alias.name.startswith(top + "."):
                    yield node.lineno, alias.name
        elif isinstance(node, ast.ImportFrom):
            if node.level:
                base = own_package.split(".")
                base = base[:len(base) - (node.level - 1)]
                target = ".".join(base + ([node.module] if node.module else []))
            else:
                target = node.module or ""
            if target != top and not target.startswith(top + "."):
                continue
            if node.module is None or node.level and not node.module:
                # "from . import x": each name is a module of that package.
                for alias in node.names:
                    yield node.lineno, f"{target}.{alias.name}"
            else:
                yield node.lineno, target


def layer_of(module: str):
    parts = module.split(".")
    return parts[1] if len(parts) > 1 else None


def find_circle(edges: dict):
    """A list of nodes that import each other in a circle, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for target in sorted(edges.get(node, ())):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                circle = visit(target, path + [target])
                if circle:
                    return circle
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            circle = visit(node, [node])
            if circle:
                return circle
    return None


def problems_of(package: pathlib.Path) -> list[str]:
    package = package.resolve()
    top = package.name
    problems = []
    modules: dict[str, set] = {}
    for path in sorted(package.rglob("*.py")):
        name = module_name(path, package)
        tree = ast.parse(path.read_text(encoding="utf-8"), str(path))
        source_layer = layer_of(name)
        if source_layer is not None and source_layer not in LAYERS:
            problems.append(f"{path}: {source_layer}/ is no layer of the tool")
            continue
        for line, target in imported_modules(tree, name, path.name == "__init__.py", top):
            modules.setdefault(name, set()).add(target)
            target_layer = layer_of(target)
            if target_layer is None or target_layer == source_layer:
                continue
            if source_layer is None or target_layer not in LAYERS[source_layer]:
                problems.append(f"{path}:{line}: {source_layer or top} may not import from "
                                f"{target_layer}: {target}")
    known = {module_name(path, package) for path in package.rglob("*.py")}
    edges = {name: {target for target in targets if target in known}
             for name, targets in modules.items()}
    circle = find_circle(edges)
    if circle:
        problems.append("modules import each other in a circle: " + " -> ".join(circle))
    return problems


def main() -> int:
    default = pathlib.Path(__file__).resolve().parents[2] / "experiment"
    package = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    problems = problems_of(package)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_layers: {len(problems)} wrong import(s)")
        return 1
    print("check_layers: every import of the experiment tool goes down a layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
