"""kestra-study: a study of a KESTRA project from the command line.

    kestra-study PROJECT STUDY.json [--samples N] [--seed S] [--scheduler ADDRESS]
                 [--workers N] [--json OUT] [--csv OUT]
    kestra-study --help | --version

STUDY.json names the variables, their distributions or values, and the limit
states (docs/study-file.md). Prints a summary; --json writes the figures,
--csv every sample. Exit status: 0 the study ran; 1 it could not run (a
scheduler that cannot be reached, a worker's fault); 2 bad input (the message
names the field).
"""

import argparse
import json
import math
import os
import sys

import kestra
from kestra import study

STUDY_FORMAT = "kestra-study"
STUDY_VERSION = 1

_TOP_KEYS = {"format", "version", "method", "samples", "seed", "variables", "correlation", "limit_states",
             "confidence", "product"}


class BadInput(Exception):
    """A study file or option that cannot be used; the message names it."""


def _number(value, where, integer=False, positive=False):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise BadInput(f"{where}: a number is needed, found {json.dumps(value)}")
    if integer and (not isinstance(value, int) and not float(value).is_integer()):
        raise BadInput(f"{where}: an integer is needed, found {json.dumps(value)}")
    if not math.isfinite(value):
        raise BadInput(f"{where}: a finite number is needed")
    if positive and value <= 0:
        raise BadInput(f"{where}: must be above 0, found {json.dumps(value)}")
    return int(value) if integer else float(value)


def _keys(obj, allowed, required, where):
    if not isinstance(obj, dict):
        raise BadInput(f"{where}: an object is needed, found {json.dumps(obj)}")
    for key in obj:
        if key not in allowed:
            raise BadInput(f"{where}.{key}: unknown field (known: {', '.join(sorted(allowed))})")
    for key in required:
        if key not in obj:
            raise BadInput(f"{where}.{key}: missing")


_DISTRIBUTIONS = {
    "normal": (study.Normal, ("mean", "std")),
    "lognormal": (study.LogNormal, ("mean", "std")),
    "uniform": (study.Uniform, ("low", "high")),
    "truncated_normal": (study.TruncatedNormal, ("mean", "std", "low", "high")),
}


def _variable(spec, where, sweep):
    if isinstance(spec, list):
        if not spec:
            raise BadInput(f"{where}: an empty list of values")
        return spec
    if not isinstance(spec, dict):
        raise BadInput(f"{where}: a distribution object or a list of values")
    if "distribution" in spec:
        name = spec["distribution"]
        if name not in _DISTRIBUTIONS:
            raise BadInput(f"{where}.distribution: one of {', '.join(_DISTRIBUTIONS)}, found {json.dumps(name)}")
        cls, params = _DISTRIBUTIONS[name]
        _keys(spec, {"distribution", *params}, params, where)
        if sweep:
            raise BadInput(f"{where}: a sweep takes values or a grid, not a distribution")
        try:
            return cls(*[_number(spec[p], f"{where}.{p}") for p in params])
        except ValueError as e:
            raise BadInput(f"{where}: {e}") from None
    if "values" in spec:
        _keys(spec, {"values", "weights"}, ("values",), where)
        if not isinstance(spec["values"], list) or not spec["values"]:
            raise BadInput(f"{where}.values: a non-empty list")
        if "weights" in spec:
            if sweep:
                raise BadInput(f"{where}.weights: a sweep takes no weights")
            try:
                return study.Choice(spec["values"], spec["weights"])
            except ValueError as e:
                raise BadInput(f"{where}.weights: {e}") from None
        return spec["values"]
    if "grid" in spec:
        _keys(spec, {"grid"}, ("grid",), where)
        grid = spec["grid"]
        if not isinstance(grid, list) or len(grid) != 3:
            raise BadInput(f"{where}.grid: [start, stop, count]")
        return study.Grid(_number(grid[0], f"{where}.grid[0]"), _number(grid[1], f"{where}.grid[1]"),
                          _number(grid[2], f"{where}.grid[2]", integer=True, positive=True))
    raise BadInput(f"{where}: give distribution, values or grid")


_LIMIT_STATES = {
    "bending": (study.BendingUtilisation, {"limit", "resistance"}),
    "deflection": (study.DeflectionLimit, {"limit"}),
    "convergence": (study.NonConvergence, set()),
    "embedment": (study.EmbedmentRatio, {"limit"}),
}


def _limit_state(spec, where):
    if isinstance(spec, str):
        spec = {"type": spec}
    if not isinstance(spec, dict) or "type" not in spec:
        raise BadInput(f"{where}: a name ({', '.join(_LIMIT_STATES)}) or an object with a type")
    name = spec["type"]
    if name not in _LIMIT_STATES:
        raise BadInput(f"{where}.type: one of {', '.join(_LIMIT_STATES)}, found {json.dumps(name)}")
    cls, params = _LIMIT_STATES[name]
    _keys(spec, {"type", *params}, ("type",), where)
    kwargs = {p: _number(spec[p], f"{where}.{p}", positive=True) for p in params if spec.get(p) is not None}
    return cls(**kwargs)


def read_study(text, source):
    """The study file's settings as keyword arguments of study.monte_carlo
    or study.sweep, and its method. BadInput names the field."""
    try:
        data = json.loads(text)
    except ValueError as e:
        raise BadInput(f"{source}: not valid JSON: {e}") from None
    _keys(data, _TOP_KEYS, ("variables", "limit_states"), source)
    if data.get("format", STUDY_FORMAT) != STUDY_FORMAT:
        raise BadInput(f"{source}.format: {json.dumps(STUDY_FORMAT)} expected")
    if data.get("version", STUDY_VERSION) != STUDY_VERSION:
        raise BadInput(f"{source}.version: version {STUDY_VERSION} expected, found {json.dumps(data['version'])}")
    method = data.get("method", "mc")
    if method not in ("mc", "lhs", "sweep"):
        raise BadInput(f"{source}.method: one of mc, lhs, sweep, found {json.dumps(method)}")
    sweep = method == "sweep"
    if not isinstance(data["variables"], dict) or not data["variables"]:
        raise BadInput(f"{source}.variables: an object from path to distribution or values")
    variables = {path: _variable(spec, f"{source}.variables.{path}", sweep) for path, spec in data["variables"].items()}
    limits = data["limit_states"]
    if not isinstance(limits, list):
        limits = [limits]
    limit_states = [_limit_state(spec, f"{source}.limit_states[{k}]") for k, spec in enumerate(limits)]
    if not limit_states and not sweep:
        raise BadInput(f"{source}.limit_states: a Monte Carlo study needs a limit state")
    kwargs = {"variables": variables, "limit_state": limit_states or None}
    if "confidence" in data:
        kwargs["confidence"] = _number(data["confidence"], f"{source}.confidence")
    if sweep:
        for key in ("samples", "seed", "correlation"):
            if key in data:
                raise BadInput(f"{source}.{key}: a sweep takes none")
        if "product" in data:
            if not isinstance(data["product"], bool):
                raise BadInput(f"{source}.product: true or false")
            kwargs["product"] = data["product"]
        return method, kwargs
    if "product" in data:
        raise BadInput(f"{source}.product: only a sweep takes it")
    kwargs["method"] = method
    if "samples" in data:
        kwargs["samples"] = _number(data["samples"], f"{source}.samples", integer=True, positive=True)
    if "seed" in data:
        kwargs["seed"] = _number(data["seed"], f"{source}.seed", integer=True)
    if "correlation" in data:
        pairs = data["correlation"]
        if not isinstance(pairs, list):
            raise BadInput(f"{source}.correlation: a list of {{\"between\": [a, b], \"rho\": r}}")
        correlation = {}
        for k, pair in enumerate(pairs):
            where = f"{source}.correlation[{k}]"
            _keys(pair, {"between", "rho"}, ("between", "rho"), where)
            between = pair["between"]
            if not isinstance(between, list) or len(between) != 2 or not all(isinstance(x, str) for x in between):
                raise BadInput(f"{where}.between: two variable paths")
            correlation[tuple(between)] = _number(pair["rho"], f"{where}.rho")
        kwargs["correlation"] = correlation
    return method, kwargs


def _summary_text(result, project_path):
    s = result.summary()
    lines = [f"kestra-study: {project_path}",
             f"  method   {s['method']}" + (f", seed {s['seed']}" if s["seed"] is not None else ""),
             f"  samples  {s['samples']} ({s['analysis_failures']} analysis failures, "
             f"{s['non_converged']} not converged)"]
    if s["pf"] is not None:
        low, high = s["pf_interval"]
        lines.append(f"  failures {s['failures']}")
        lines.append(f"  pf       {s['pf']:.6g}   {100 * s['confidence']:g} % interval [{low:.6g}, {high:.6g}]")
        beta = "inf" if s["beta"] is None and s["pf"] == 0 else (f"{s['beta']:.4g}" if s["beta"] is not None else "-inf")
        lines.append(f"  beta     {beta}")
    if s["sensitivities"]:
        lines.append(f"  Spearman rank correlation with {s['response']}:")
        for path, rho in s["sensitivities"].items():
            lines.append(f"    {path:<40} {'' if rho is None else format(rho, '+.3f')}")
    return "\n".join(lines) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="kestra-study",
        description="A study of a KESTRA project: Monte Carlo or Latin hypercube sampling of uncertain "
                    "values with the probability of failure, or a parametric sweep (STUDY.json: "
                    "docs/study-file.md).")
    parser.add_argument("project", nargs="?", help="the project file (.kt4d); its design file NAME.design.json is used")
    parser.add_argument("study", nargs="?", help="the study file (JSON)")
    parser.add_argument("--samples", type=int, help="number of samples (overrides the study file)")
    parser.add_argument("--seed", type=int, help="seed of the samples (overrides the study file)")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="run on the Dask distributed scheduler at ADDRESS (e.g. tcp://host:8786)")
    parser.add_argument("--workers", type=int, help="local threads (default: one per processor)")
    parser.add_argument("--json", metavar="OUT", help="write the figures as JSON to OUT")
    parser.add_argument("--csv", metavar="OUT", help="write every sample as CSV to OUT")
    parser.add_argument("--version", action="version", version=f"kestra-study {kestra.__version__}",
                        help="show the program's version and exit")
    # An option the program does not know is named as every KESTRA program
    # names it, before the missing files are.
    args, extra = parser.parse_known_args(argv)
    unknown = [a for a in extra if a.startswith("-")]
    if unknown:
        parser.exit(2, f"kestra-study: unknown option {unknown[0]}\n")
    if extra:
        parser.error(f"unrecognized arguments: {' '.join(extra)}")
    if args.project is None or args.study is None:
        parser.error("the project and the study file are required")

    try:
        try:
            with open(args.study, "rb") as f:
                text = f.read(16 << 20).decode("utf-8")
        except (OSError, UnicodeDecodeError) as e:
            raise BadInput(f"{args.study}: cannot be read: {getattr(e, 'strerror', None) or e}") from None
        method, kwargs = read_study(text, os.path.basename(args.study))
        if args.samples is not None:
            if method == "sweep":
                raise BadInput("--samples: a sweep takes its points from its values")
            if args.samples < 1:
                raise BadInput(f"--samples: a positive number, found {args.samples}")
            kwargs["samples"] = args.samples
        if args.seed is not None:
            if method == "sweep":
                raise BadInput("--seed: a sweep draws no samples")
            if args.seed < 0:
                raise BadInput(f"--seed: a non-negative integer, found {args.seed}")
            kwargs["seed"] = args.seed
        if args.workers is not None:
            if args.workers < 1:
                raise BadInput(f"--workers: a positive number, found {args.workers}")
            kwargs["workers"] = args.workers
        try:
            project = kestra.Project.open(args.project)
        except (ValueError, KeyError) as e:
            raise BadInput(str(e)) from None
    except BadInput as e:
        print(f"kestra-study: {e}", file=sys.stderr)
        return 2

    client = None
    try:
        if args.scheduler:
            try:
                from distributed import Client
            except ImportError:
                print("kestra-study: --scheduler needs Dask distributed (python3-distributed)", file=sys.stderr)
                return 2
            try:
                client = Client(args.scheduler, timeout="20s")
            except (OSError, TimeoutError) as e:
                print(f"kestra-study: the scheduler {args.scheduler} cannot be reached: {e}", file=sys.stderr)
                return 1
            kwargs["client"] = client
        try:
            if method == "sweep":
                result = study.sweep(project, keep_results=False, **kwargs)
            else:
                result = study.monte_carlo(project, **kwargs)
        except (KeyError, ValueError, TypeError, IndexError) as e:
            message = e.args[0] if isinstance(e, KeyError) and e.args else str(e)
            print(f"kestra-study: {message}", file=sys.stderr)
            return 2
    finally:
        if client is not None:
            client.close()

    sys.stdout.write(_summary_text(result, args.project))
    try:
        if args.json:
            kestra._write_replacing(args.json, (json.dumps(result.summary(), indent=2) + "\n").encode("utf-8"))
        if args.csv:
            kestra._write_replacing(args.csv, result.samples.to_csv(index_label="sample").encode("utf-8"))
    except ValueError as e:
        print(f"kestra-study: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
