"""KESTRA from Python: flexible retaining wall projects, their analyses and
studies of many analyses.

    >>> import kestra
    >>> p = kestra.Project.open("examples/cantilever_sand.kt4d")
    >>> p["FreeHeight"] = 150.0                      # inches: the file's units
    >>> p.layers[0].friction_angle = 30.0
    >>> r = p.run()
    >>> abs(r.problems[0].moment).max()

Every number goes in and comes out in the units of the project's input data
file (``p.units``): inches and pounds in English units (unit weights per
cubic inch), metres and kilonewtons in SI. Values are reached by the
project's field names (``p["IncrementCount"]``) or by path
(``p["layers[0].friction_angle"]``, ``p["stages[1].FreeHeight"]``,
``p["design.section.name"]``). Nothing is written to disk unless ``save`` is
called. Studies (Monte Carlo, Latin hypercube, sweeps) are in
:mod:`kestra.study`.
"""

import copy as _copy
import json as _json
import os as _os

import numpy as _np

from . import _kestra

__all__ = ["Project", "Stage", "Layer", "LayerList", "Results", "Problem", "Table", "Row", "FieldError", "run_many", "run_text",
           "study"]

HAS_DESIGN = bool(_kestra.HAS_DESIGN)
#: The program's version, the same as the program's and the tools'.
__version__ = _kestra.__version__

_STATUS = {
    _kestra.RUN_ANALYSED: "analysed",
    _kestra.RUN_WARNINGS: "warnings",
    _kestra.RUN_BAD_DATA: "bad_data",
    _kestra.RUN_INTERNAL_ERROR: "internal_error",
}

_UNITS = {
    1: {"system": "English", "length": "in", "force": "lbs", "moment": "lbs-in", "pressure": "psi",
        "unit_weight": "lbs/in^3"},
    2: {"system": "SI", "length": "m", "force": "kN", "moment": "kN-m", "pressure": "kPa", "unit_weight": "kN/m^3"},
    3: {"system": "other", "length": "L", "force": "F", "moment": "F-L", "pressure": "F/L^2",
        "unit_weight": "F/L^3"},
}


class FieldError(KeyError, AttributeError):
    """A name the project does not have: a KeyError for ``p[name]`` and an
    AttributeError for ``layer.name``, naming what was asked for."""

    def __str__(self):
        return str(self.args[0]) if self.args else ""


def _plain(value):
    """numpy scalars as the Python values they hold."""
    if isinstance(value, _np.generic):
        return value.item()
    return value


def _texts(report, plot, notes):
    return ((_kestra.TEXT_REPORT if report else 0) | (_kestra.TEXT_PLOT if plot else 0)
            | (_kestra.TEXT_NOTES if notes else 0))


def _message(text):
    # The reader's messages break lines with a carriage return.
    return " ".join(part.strip() for part in str(text).replace("\r\n", "\r").replace("\n", "\r").split("\r")
                    if part.strip())


# --- design file ----------------------------------------------------------------

def _design_path(project_path):
    """NAME.design.json beside NAME.kt4d."""
    root, _ext = _os.path.splitext(_os.fspath(project_path))
    return root + ".design.json"


def _default_design():
    if HAS_DESIGN:
        return _json.loads(_kestra.design_defaults())
    return {"schema_version": 1}


def _read_design(project_path):
    path = _design_path(project_path)
    if not _os.path.isfile(path):
        return _default_design(), False
    with open(path, "rb") as f:
        data = f.read(8 << 20)
    try:
        design = _json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        raise ValueError(f"{path}: not a valid design file: {e}") from None
    if not isinstance(design, dict):
        raise ValueError(f"{path}: a design file holds one JSON object")
    return design, True


def _design_get(design, keys, path):
    node = design
    for k, key in enumerate(keys):
        if not isinstance(node, dict) or key not in node:
            raise FieldError(f"{path}: the design file has no {'.'.join(keys[:k + 1])}")
        node = node[key]
    return node


def _design_set(design, keys, value, path):
    if not keys:
        raise FieldError(f"{path}: name a field of the design file")
    value = _plain(value)
    if keys == ["section"] and isinstance(value, str):
        # A section by its name, keeping the rest of the section's settings.
        section = design.get("section")
        section = dict(section) if isinstance(section, dict) else {}
        section["name"] = value
        design["section"] = section
        return
    node = design
    for key in keys[:-1]:
        child = node.get(key)
        if child is None:
            child = node[key] = {}
        elif not isinstance(child, dict):
            raise ValueError(f"{path}: {key} is not an object of the design file")
        node = child
    node[keys[-1]] = value


# --- results ------------------------------------------------------------------------

class Problem:
    """The results of one problem of a run (a stage, or the short- or
    long-term analysis): arrays over the stations 0 .. IncrementCount."""

    __slots__ = ("number", "reached_results", "converged", "iterations", "unit_code", "depth", "deflection",
                 "slope", "moment", "shear", "soil_reaction")

    _COLUMNS = ("depth", "deflection", "slope", "moment", "shear", "soil_reaction")

    def __init__(self, raw):
        self.number = raw["stage"]
        self.reached_results = raw["reached_results"]
        self.converged = raw["converged"]
        self.iterations = raw["iterations"]
        self.unit_code = raw["unit_code"]
        # Rows of one block, in the order of _COLUMNS.
        self.depth, self.deflection, self.slope, self.moment, self.shear, self.soil_reaction = raw["columns"]

    def to_dataframe(self):
        """The stations as a pandas DataFrame (one column per array)."""
        import pandas as pd

        frame = pd.DataFrame({name: getattr(self, name) for name in self._COLUMNS})
        frame.index.name = "station"
        return frame

    def __repr__(self):
        state = "converged" if self.converged else ("not converged" if self.reached_results else "no results")
        return (f"<Problem {self.number}: {state} after {self.iterations} iterations, "
                f"{len(self.depth)} stations>")


class Results:
    """What a run gave.

    ``status`` is "analysed", "warnings" (analysed; see ``warnings``),
    "bad_data" (``error`` says why the run stopped) or "internal_error".
    ``problems`` holds one :class:`Problem` per problem of the input data
    file. ``report_text`` (and ``plot_text``, ``notes_text`` when asked for)
    hold the texts the engine's files would hold, with "\\n" line ends.
    """

    __slots__ = ("status", "problems", "warnings", "error", "report_text", "plot_text", "notes_text", "units")

    def __init__(self, raw, unit_system=None):
        self.status = _STATUS.get(raw["status"], "internal_error")
        self.problems = [Problem(p) for p in raw["problems"]]
        messages = raw["messages"]
        self.warnings = [text for text, is_error in messages if not is_error]
        errors = [text for text, is_error in messages if is_error]
        self.error = errors[-1] if errors else None
        self.report_text = raw["report"]
        self.plot_text = raw["plot"]
        self.notes_text = raw["notes"]
        code = unit_system or next((p.unit_code for p in self.problems if p.unit_code), 3)
        self.units = dict(_UNITS.get(code, _UNITS[3]))

    @property
    def ok(self):
        """The run went to its end (analysed, perhaps with warnings)."""
        return self.status in ("analysed", "warnings")

    @property
    def converged(self):
        """The run went to its end and every problem converged."""
        return self.ok and bool(self.problems) and all(p.converged for p in self.problems)

    def to_dataframe(self):
        """Every problem's stations in one pandas DataFrame, with a
        "problem" column (1-based, as the report numbers them)."""
        import pandas as pd

        frames = []
        for p in self.problems:
            frame = p.to_dataframe().reset_index()
            frame.insert(0, "problem", p.number)
            frames.append(frame)
        if not frames:
            return pd.DataFrame(columns=["problem", "station", *Problem._COLUMNS])
        return pd.concat(frames, ignore_index=True)

    def __repr__(self):
        extra = f", error {self.error!r}" if self.error else ""
        return f"<Results {self.status}: {len(self.problems)} problem(s), {len(self.warnings)} warning(s){extra}>"


# --- layers and stages ------------------------------------------------------------------

class Layer:
    """One soil layer. Attributes: ``type`` (1 soft clay, 2 stiff clay with
    free water, 3 stiff clay without free water, 4 sand, 5 silt, 6 strong
    rock, 7 weak rock), ``soil`` (its name), ``bottom`` (depth of the layer's
    bottom below the top of the wall), and the soil type's properties:
    ``unit_weight``, ``cohesion``, ``friction_angle``, ``e50``, ``k_py``,
    ``compressive_strength``, ``krm``, ``modulus``, ``rqd``. A property is
    held at the top and the bottom of the layer: ``friction_angle_top``,
    ``friction_angle_bottom``; ``friction_angle`` sets both and reads the one
    value they share. Values in the file's units (``Project.units``).
    Changing ``type`` starts the layer's properties from 0, as the program
    does."""

    __slots__ = ("_project", "_path")

    def __init__(self, project, path):
        object.__setattr__(self, "_project", project)
        object.__setattr__(self, "_path", path)

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)
        return self._project[f"{self._path}.{name}"]

    def __setattr__(self, name, value):
        self._project[f"{self._path}.{name}"] = value

    def attributes(self):
        """The attributes of this layer's soil type."""
        return list(_kestra.layer_attributes(self.type))

    def to_dict(self):
        """Every attribute of the layer, the properties at top and bottom."""
        out = {}
        for name in self.attributes():
            if name in ("type", "soil", "bottom"):
                out[name] = getattr(self, name)
            else:
                out[name + "_top"] = getattr(self, name + "_top")
                out[name + "_bottom"] = getattr(self, name + "_bottom")
        return out

    def __dir__(self):
        names = []
        for name in self.attributes():
            names.append(name)
            if name not in ("type", "soil", "bottom"):
                names += [name + "_top", name + "_bottom"]
        return names + ["attributes", "to_dict"]

    def __repr__(self):
        return f"<Layer {self._path}: {self.soil}, bottom {self.bottom:g}>"


class LayerList:
    """The soil layers of a project or a stage, as a sequence of
    :class:`Layer` (``p.layers[0]``, ``len(p.layers)``, ``p.layers.append``,
    ``del p.layers[1]``)."""

    __slots__ = ("_project", "_long_term", "_stage", "_prefix")

    def __init__(self, project, long_term, stage):
        self._project = project
        self._long_term = long_term
        self._stage = stage
        name = "long_layers" if long_term else "layers"
        self._prefix = (f"stages[{stage}]." if stage >= 0 else "") + name

    def __len__(self):
        return self._project._core.layer_count(self._long_term, self._stage)

    def _index(self, index):
        if not isinstance(_plain(index), int) or isinstance(_plain(index), bool):
            raise TypeError(f"{self._prefix}: layer indices are integers, got {type(index).__name__}")
        n = len(self)
        i = _plain(index)
        if i < -n or i >= n:
            raise IndexError(f"{self._prefix}[{i}]: no such layer (the project has {n})")
        return i % n

    def __getitem__(self, index):
        if isinstance(index, slice):
            return [self[i] for i in range(len(self))[index]]
        return Layer(self._project, f"{self._prefix}[{self._index(index)}]")

    def __iter__(self):
        return (self[i] for i in range(len(self)))

    def __delitem__(self, index):
        self._project._call(self._project._core.delete_layer, self._long_term, self._stage, self._index(index))

    def append(self, type, bottom, **properties):
        """Adds a layer of soil ``type`` (1 to 7) down to ``bottom`` with the
        given properties (``friction_angle=32``, ``unit_weight_top=...``);
        the others are 0. Returns the new layer."""
        project = self._project
        project._call(project._core.append_layer, self._long_term, self._stage, int(_plain(type)),
                      float(_plain(bottom)))
        layer = self[-1]
        try:
            for name, value in properties.items():
                setattr(layer, name, value)
        except Exception:
            del self[-1]
            raise
        return layer

    def to_dataframe(self):
        """The layers as a pandas DataFrame, one row per layer."""
        import pandas as pd

        return pd.DataFrame([layer.to_dict() for layer in self])

    def __repr__(self):
        return "[" + ", ".join(repr(layer) for layer in self) + "]"


class Stage:
    """One construction stage of a staged project (the only stage of an
    unstaged one): its values by name and its layers."""

    __slots__ = ("_project", "index")

    def __init__(self, project, index):
        self._project = project
        self.index = index

    def __getitem__(self, path):
        return self._project[f"stages[{self.index}].{path}"]

    def __setitem__(self, path, value):
        self._project[f"stages[{self.index}].{path}"] = value

    @property
    def layers(self):
        return LayerList(self._project, False, self.index)

    @property
    def tables(self):
        return _Tables(self._project, self.index)

    @property
    def long_layers(self):
        return LayerList(self._project, True, self.index)

    def __repr__(self):
        return f"<Stage {self.index}: FreeHeight {self['FreeHeight']:g}>"


class Row:
    """One row of a table: its columns by name (``row["ei"]``)."""

    __slots__ = ("_table", "_index")

    def __init__(self, table, index):
        self._table = table
        self._index = index

    def __getitem__(self, column):
        return self._table._project[f"{self._table._prefix}[{self._index}].{column}"]

    def __setitem__(self, column, value):
        self._table._project[f"{self._table._prefix}[{self._index}].{column}"] = value

    def to_dict(self):
        return {c: self[c] for c in self._table.columns}

    def __repr__(self):
        return f"<Row {self._table._prefix}[{self._index}]: {self.to_dict()}>"


class Table:
    """A table of rows of the project (wall stiffness, restraints, loads,
    springs, p-y modification factors, user earth pressure, surcharges),
    its cells by column name in the file's units: ``p.tables["PileSect"][0]["ei"]``,
    or by path ``p["PileSect[0].ei"]``. Like the program, the writer leaves
    out the rows of an option that is off (``ApplySprings``, ...)."""

    __slots__ = ("_project", "_number", "_stage", "_prefix", "name", "columns")

    def __init__(self, project, name, stage):
        names = list(_kestra.table_names())
        self._project = project
        self._number = names.index(name)
        self._stage = stage
        self.name = name
        self.columns = list(_kestra.table_columns(self._number))
        self._prefix = (f"stages[{stage}]." if stage >= 0 else "") + name

    def __len__(self):
        return self._project._core.table_row_count(self._number, self._stage)

    def __getitem__(self, index):
        i = _plain(index)
        n = len(self)
        if not isinstance(i, int) or isinstance(i, bool):
            raise TypeError(f"{self.name}: rows are numbered by integers, got {type(index).__name__}")
        if i < -n or i >= n:
            raise IndexError(f"{self._prefix}[{i}]: no such row (the table has {n})")
        return Row(self, i % n)

    def __iter__(self):
        return (self[i] for i in range(len(self)))

    def resize(self, rows):
        """Gives the table ``rows`` rows (new rows take the defaults)."""
        self._project._core.resize_table(self._number, self._stage, int(_plain(rows)))

    def to_dataframe(self):
        """The rows as a pandas DataFrame."""
        import pandas as pd

        return pd.DataFrame([row.to_dict() for row in self], columns=self.columns)

    def __repr__(self):
        return f"<Table {self._prefix}: {len(self)} rows of {', '.join(self.columns)}>"


class _Tables:
    __slots__ = ("_project", "_stage")

    def __init__(self, project, stage):
        self._project = project
        self._stage = stage

    def keys(self):
        return list(_kestra.table_names())

    def __getitem__(self, name):
        if name not in self.keys():
            raise FieldError(f"tables: no table {name!r} (the project has {', '.join(self.keys())})")
        return Table(self._project, name, self._stage)

    def __iter__(self):
        return iter(self.keys())

    def __len__(self):
        return len(self.keys())

    def __repr__(self):
        return repr({name: len(self[name]) for name in self.keys()})


class _StageList:
    __slots__ = ("_project",)

    def __init__(self, project):
        self._project = project

    def __len__(self):
        return self._project._core.stage_count

    def __getitem__(self, index):
        n = len(self)
        i = _plain(index)
        if not isinstance(i, int) or isinstance(i, bool):
            raise TypeError(f"stages: stage indices are integers, got {type(index).__name__}")
        if i < -n or i >= n:
            raise IndexError(f"stages[{i}]: no such stage (the project has {n})")
        return Stage(self._project, i % n)

    def __iter__(self):
        return (self[i] for i in range(len(self)))

    def __repr__(self):
        return "[" + ", ".join(repr(s) for s in self) + "]"


# --- the project ----------------------------------------------------------------------

class Project:
    """A KESTRA project: the program's own project model, read and written by
    the program's reader and writer.

    ``Project()`` is a new project with every default (English units);
    :meth:`open` reads a project file of any dialect. A staged project holds
    every stage: a value by name without a stage (``p["FreeHeight"]``) is set
    in every stage and read when the stages agree; ``p.stages[i]`` reaches
    one stage.
    """

    __slots__ = ("_core", "design", "read_message", "_design_from_file")

    def __init__(self, _core=None):
        self._core = _core if _core is not None else _kestra._Project()
        self.design = _default_design()
        self.read_message = None
        self._design_from_file = False

    # -- files --

    @classmethod
    def open(cls, path, dialect=None, partial=False):
        """Reads the project file ``path``. ``dialect``: 1 the current format
        (.kt4d), 2 version 3.0, 3 version 2.0 (.ktd); by default 2 for a
        .ktd file and 1 otherwise. A damaged file raises ValueError with the
        reader's message, unless ``partial`` is true: the project then keeps
        what could be read, and ``read_message`` says why. The design file
        NAME.design.json beside it, when there is one, becomes ``design``."""
        path = _os.fspath(path)
        core, message = cls._dialect_call(_kestra._Project.open, path, dialect)
        if message and not partial:
            raise ValueError(f"{path}: {_message(message)}")
        project = cls(core)
        project.read_message = _message(message) if message else None
        project.design, project._design_from_file = _read_design(path)
        return project

    @classmethod
    def from_text(cls, text, dialect=1, partial=False):
        """A project from the text of an input data file (str or bytes)."""
        if isinstance(text, str):
            text = text.encode("latin-1")
        core, message = cls._dialect_call(_kestra._Project.from_text, bytes(text), dialect)
        if message and not partial:
            raise ValueError(_message(message))
        project = cls(core)
        project.read_message = _message(message) if message else None
        return project

    @staticmethod
    def _dialect_call(function, source, dialect):
        if dialect is None:
            dialect = 0
        dialect = _plain(dialect)
        if not isinstance(dialect, int) or isinstance(dialect, bool) or dialect not in (0, 1, 2, 3):
            raise ValueError(f"dialect: 1 (current), 2 (version 3.0) or 3 (version 2.0), got {dialect!r}")
        return function(source, dialect)

    def save(self, path=None):
        """Writes the project with the program's writer to ``path`` (default:
        the file it was read from), replacing the file only when all of it
        was written. A staged project also writes its stage files beside it,
        as the program does. The design file NAME.design.json is written
        beside it when the project has design settings of its own (read from
        a file, or changed from the defaults). Like a save in the program,
        this drops the rows of options that are off."""
        if path is None:
            path = self.file_name
            if not path:
                raise ValueError("save: the project has no file name yet; give a path")
        path = _os.fspath(path)
        design_text = None
        if self._design_from_file or self.design != _default_design():
            design_text = self.design_file_text()
        self._core.save(path)
        if design_text is not None:
            _write_replacing(_design_path(path), design_text.encode("utf-8"))
            self._design_from_file = True

    def design_file_text(self):
        """The design settings as the design file holds them (validated by the
        design layer when the build has one: ValueError naming the field)."""
        if HAS_DESIGN:
            return _kestra.design_file_text(_json.dumps(self.design))
        return _json.dumps(self.design, indent=2) + "\n"

    def text(self):
        """The input data file as the program's writer writes it (CR LF line
        ends; bytes as Latin-1 characters)."""
        return self._core.text().decode("latin-1")

    def copy(self):
        """A deep copy (every stage, table row and the design settings)."""
        other = Project(self._core.copy())
        other.design = _copy.deepcopy(self.design)
        other.read_message = self.read_message
        other._design_from_file = self._design_from_file
        return other

    def __copy__(self):
        return self.copy()

    def __deepcopy__(self, memo):
        return self.copy()

    def __getstate__(self):
        # What the engine sees: the written file; and the design settings.
        return {"text": self._core.text(), "design": self.design, "file_name": self.file_name,
                "design_from_file": self._design_from_file}

    def __setstate__(self, state):
        core, _message_text = _kestra._Project.from_text(state["text"], 1)
        core.file_name = state["file_name"]  # user section files are found beside it
        self._core = core
        self.design = state["design"]
        self.read_message = None
        self._design_from_file = state["design_from_file"]

    @property
    def file_name(self):
        """The file the project was read from or last saved to ("" for none)."""
        return self._core.file_name

    # -- values --

    def _call(self, function, *args):
        try:
            return function(*args)
        except KeyError as e:
            raise FieldError(str(e.args[0]) if e.args else "") from None

    def __getitem__(self, path):
        if not isinstance(path, str):
            raise TypeError(f"project values are named by text, got {type(path).__name__}")
        keys = _design_keys(path)
        if keys is not None:
            return _design_get(self.design, keys, path)
        return self._call(self._core.get, path)

    def __setitem__(self, path, value):
        if not isinstance(path, str):
            raise TypeError(f"project values are named by text, got {type(path).__name__}")
        keys = _design_keys(path)
        if keys is not None:
            _design_set(self.design, keys, value, path)
            return
        self._call(self._core.set, path, _plain(value))

    def __contains__(self, path):
        try:
            self[path]
        except (KeyError, IndexError, TypeError):
            return False
        except ValueError:
            return True  # there, but the stages (or a layer's top and bottom) differ
        return True

    def keys(self):
        """The names of the project's scalar fields."""
        return list(_kestra.field_names())

    def to_dict(self):
        """Every scalar field by name (staged: those the stages share)."""
        out = {}
        for name in self.keys():
            try:
                out[name] = self[name]
            except ValueError:
                pass
        return out

    @property
    def layers(self):
        """The soil layers (short-term; for a staged project those of every
        stage, which must agree to be read)."""
        return LayerList(self, False, -1)

    @property
    def long_layers(self):
        """The soil layers of the long-term analysis."""
        return LayerList(self, True, -1)

    @property
    def tables(self):
        """The tables of rows by name (``p.tables["PileSect"]``); for a
        staged project those of every stage, set alike."""
        return _Tables(self, -1)

    @property
    def stages(self):
        """The construction stages (one for an unstaged project)."""
        return _StageList(self)

    @property
    def units(self):
        """The units of every value: the input data file's."""
        return dict(_UNITS[self._core.get("stages[0].UnitSystem")])

    # -- runs --

    def run(self, report=True, plot=False, notes=False):
        """Analyses the project in memory (no file is written; the engine runs
        without the interpreter's lock) and returns its :class:`Results`.
        ``report``, ``plot``, ``notes``: which texts to produce besides the
        numbers (the numbers do not depend on them)."""
        raw = self._core.run(_texts(report, plot, notes))
        return Results(raw)

    def design_checks(self, method=None):
        """Designs the wall with the design layer, exactly as
        ``kestra-design PROJECT --json OUT`` does, using ``design`` as the
        design file (``method``: "fixed-earth", "free-earth" or "auto", as
        the tool's --method). Returns the JSON document as a dict. Bad input
        raises ValueError with the message naming the item."""
        if not HAS_DESIGN:
            raise RuntimeError("design_checks: this build of kestra has no design layer")
        text = _kestra.design_checks(self._core, _json.dumps(self.design), self.file_name or "project.kt4d",
                                     self._design_from_file, method)
        return _json.loads(text)

    def __repr__(self):
        stages = self._core.stage_count
        name = self.file_name or "new project"
        extra = f", {stages} stages" if stages > 1 else ""
        return f"<Project {name!r}: {self.units['system']} units{extra}>"


def _design_keys(path):
    if path == "design" or path.startswith("design."):
        keys = path.split(".")[1:]
        if any(not k for k in keys):
            raise FieldError(f"{path}: an empty key")
        return keys
    return None


def _write_replacing(path, data):
    """Writes ``data`` to a temporary file beside ``path`` and renames it over
    ``path`` only when all of it was written."""
    folder = _os.path.dirname(_os.path.abspath(path))
    temporary = _os.path.join(folder, _os.path.basename(path) + ".saving~")
    try:
        fd = _os.open(temporary, _os.O_WRONLY | _os.O_CREAT | _os.O_TRUNC | getattr(_os, "O_NOFOLLOW", 0), 0o666)
        with _os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            _os.fsync(f.fileno())
        _os.replace(temporary, path)
    except OSError as e:
        try:
            _os.unlink(temporary)
        except OSError:
            pass
        raise ValueError(f"Cannot write file \"{path}\": {e.strerror or e}") from None


def run_many(projects, workers=None, report=True, plot=False, notes=False):
    """Runs every project of ``projects`` on a pool of ``workers`` threads
    (default: one per processor; the engine is re-entrant) and returns their
    :class:`Results` in the same order."""
    projects = list(projects)
    for k, p in enumerate(projects):
        if not isinstance(p, Project):
            raise TypeError(f"run_many: item {k} is a {type(p).__name__}, not a Project")
    workers = _workers(workers)
    raws = _kestra.run_many([p._core for p in projects], _texts(report, plot, notes), workers)
    return [Results(raw) for raw in raws]


def run_text(text, report=True, plot=False, notes=False):
    """Runs the input data file ``text`` (str, bytes or a path-like object
    naming the file) as it stands, through the engine's in-memory entry,
    without the program's reader: what the engine makes of the file itself."""
    if isinstance(text, _os.PathLike):
        with open(text, "rb") as f:
            text = f.read()
    elif isinstance(text, str):
        text = text.encode("latin-1")
    return Results(_kestra.run_text(bytes(text), _texts(report, plot, notes)))


def _workers(workers):
    if workers is None:
        return 0
    workers = _plain(workers)
    if not isinstance(workers, int) or isinstance(workers, bool) or workers < 1:
        raise ValueError(f"workers: a positive number of threads, got {workers!r}")
    return workers


from . import study  # noqa: E402  (study uses the classes above)
