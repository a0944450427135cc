"""The command line of the experiment tool: the arguments, a resumed run's taken from its
manifest, are checked into a plan in steps (the programs and their catalogues read, the plan
made, the output folder made), then the run goes."""

import argparse
import os
import sys
from dataclasses import replace
from pathlib import Path
from typing import Optional

from ..campaign.plan import Plan, settings_of
from ..campaign.run import INTERRUPTED, run
from ..core.run_folder import RunFolder
from ..running.cluster import check_tls_files
from ..running.progress import Progress
from ..running.resume import setting_differences
from .arguments import Catalogues, build_parser
from .gathering import gather, read_catalogues
from .planning import Notes, make_plan
from .seeds import fresh_seed
from .validation import UsageError, make_output_folder


class ResumeRefused(Exception):
    """A run that cannot be resumed, or not with these settings."""


def main(argv: Optional[list[str]] = None) -> int:
    arguments = sys.argv[1:] if argv is None else list(argv)
    if arguments[:1] == ["compare"]:
        from .compare_command import main as compare
        return compare(arguments[1:])
    command = CommandLine()
    try:
        plan, resumed, options = command.prepared(arguments)
    except UsageError as error:
        command.parser.error(str(error))
    except ResumeRefused as error:
        print(f"experiment: error: --resume: {error}", file=sys.stderr)
        return 2
    progress = Progress(log_seconds=options.progress_every)
    progress.quiet = options.quiet
    try:
        return run(plan, progress, resumed=resumed)
    except KeyboardInterrupt:
        progress.clear()
        print("experiment: interrupted", file=sys.stderr)
        return INTERRUPTED


class CommandLine:
    """The steps from the arguments to the plan; `parser` is the one that read them, which
    refuses them too."""

    def __init__(self) -> None:
        self.parser = build_parser()

    def prepared(self, arguments: list[str]) -> tuple[Plan, Optional[Path], argparse.Namespace]:
        """The plan of the command line, the folder of the run it resumes (None for a new run)
        and its options; every check is made and the output folder made, nothing has run yet.
        UsageError or ResumeRefused when the arguments make no run."""
        options, catalogues = self._parsed(arguments)
        resumed = None
        if options.resume is not None:
            resumed, arguments = resumed_run(options.resume, arguments)
            options, catalogues = self._parsed(arguments)
        plan = replace(planned(options, catalogues), arguments=tuple(arguments))
        if resumed is not None:
            check_resumable(plan, resumed)
        settle(plan)
        return plan, resumed, options

    def _parsed(self, arguments: list[str]) -> tuple[argparse.Namespace, Catalogues]:
        """The options, read by a parser whose help lists the catalogues of the programs they
        name (the help, and every refusal of argparse, end the tool here)."""
        try:
            named, _ = build_parser(quiet=True).parse_known_args(arguments)
        except ValueError:  # a bad argument: the parser below says which
            named = build_parser(quiet=True).parse_known_args([])[0]
        catalogues = read_catalogues(named)
        self.parser = build_parser(catalogues)
        return self.parser.parse_args(arguments), catalogues


def planned(options: argparse.Namespace, catalogues: Catalogues) -> Plan:
    """The plan of the options: the programs and given files read, then the plan made; the
    notes of both told, before a refusal too."""
    notes = Notes()
    gathered = gather(options, catalogues)
    try:
        return make_plan(options, gathered, notes, fresh_seed())
    finally:
        for note in notes.settings + gathered.notes + notes.warnings:
            print(note, file=sys.stderr)


def settle(plan: Plan) -> None:
    """What the plan needs of this machine before the run: the certificate files readable and
    the output folder made."""
    if plan.cluster is not None and plan.cluster.tls is not None:
        try:
            check_tls_files(plan.cluster.tls)
        except ValueError as error:
            raise UsageError(str(error)) from None
    make_output_folder(plan.out)


def resumed_run(run_folder: str, arguments: list[str]) -> tuple[Path, list[str]]:
    """The run's folder and the arguments it was made with, followed by those given now
    (--resume left out). The work goes on in the folder the run was started from, where its
    relative paths lead."""
    folder = Path(run_folder).resolve()
    try:
        manifest = RunFolder(folder).read_manifest()
        os.chdir(manifest["directory"])
        recorded = list(manifest["arguments"])
        folder = _as_the_run_named_it(folder, manifest)
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise ResumeRefused(f"{run_folder} is not a run of this tool that can be continued "
                            f"({error})") from None
    given = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "--resume":
            skip = True
        elif not argument.startswith("--resume="):
            given.append(argument)
    return folder, recorded + given


def _as_the_run_named_it(folder: Path, manifest: dict) -> Path:
    """The run's folder named as the run named it, inside its --out as given (relative or not),
    so that its files keep their names in the CSV files and its records are found again; the
    folder's own path when it has moved since."""
    out = manifest.get("settings", {}).get("out")
    if out is not None and (Path(out) / folder.name).resolve() == folder:
        return Path(out) / folder.name
    return folder


def check_resumable(plan: Plan, folder: Path) -> None:
    differences = setting_differences(settings_of(plan), RunFolder(folder).read_manifest()[
        "settings"])
    if differences:
        raise ResumeRefused(f"the settings differ from those of {folder}: "
                            + "; ".join(differences))
