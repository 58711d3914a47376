// kestra._kestra: the C++ side of the Python package. The package's Python
// modules (kestra/__init__.py, kestra/study.py) build the public interface on
// these functions; nothing here is meant to be called by users directly.
//
// The interpreter's lock is held while a project is read or written (Python
// may change it at any other moment) and released while the engine runs.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "design_binding.h"
#include "kestra/engine.h"
#include "normal.h"
#include "project.h"
#include "runs.h"
#include "version.h"

namespace py = pybind11;
using namespace kestra::python;

namespace {

// --- Values --------------------------------------------------------------------

// Texts of the project are single bytes as the files hold them; Python sees
// them as Latin-1, which maps every byte to one character and back.
py::str Latin1(const std::string& bytes) {
  PyObject* s = PyUnicode_DecodeLatin1(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), nullptr);
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

py::object ToPython(const TValue& value) {
  if (const auto* d = std::get_if<double>(&value)) return py::float_(*d);
  if (const auto* i = std::get_if<std::int64_t>(&value)) return py::int_(*i);
  if (const auto* b = std::get_if<bool>(&value)) return py::bool_(*b);
  return Latin1(std::get<std::string>(value));
}

TValue FromPython(const py::handle& value, const std::string& name) {
  if (PyBool_Check(value.ptr())) return value.cast<bool>();
  if (PyLong_Check(value.ptr())) {
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0) throw TValueError(name + ": out of range, got " + py::str(value).cast<std::string>());
    return static_cast<std::int64_t>(n);
  }
  if (PyFloat_Check(value.ptr())) return PyFloat_AsDouble(value.ptr());
  if (PyUnicode_Check(value.ptr())) {
    PyObject* bytes = PyUnicode_AsLatin1String(value.ptr());
    if (bytes == nullptr) {
      PyErr_Clear();
      throw TValueError(name + ": a text of single-byte characters (Latin-1) is needed");
    }
    std::string text(PyBytes_AsString(bytes), static_cast<std::size_t>(PyBytes_Size(bytes)));
    Py_DECREF(bytes);
    return text;
  }
  throw TKindError(name + ": expected a number, a flag or a text, got " +
                   py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
}

// The report's single-byte encoding, code page 437: its upper half (the
// lower half is ASCII).
constexpr Py_UCS2 kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

py::str Cp437(const char* text, std::size_t size) {
  std::size_t k = 0;
  while (k < size && static_cast<unsigned char>(text[k]) < 0x80) ++k;
  PyObject* s;
  if (k == size) {
    s = PyUnicode_DecodeASCII(text, static_cast<Py_ssize_t>(size), nullptr);
  } else {
    std::vector<Py_UCS2> wide(size);
    for (std::size_t i = 0; i < size; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      wide[i] = c < 0x80 ? c : kCp437High[c - 0x80];
    }
    s = PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, wide.data(), static_cast<Py_ssize_t>(size));
  }
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// --- Runs -------------------------------------------------------------------------

py::object Text(const KestraRun* run, int which) {
  std::size_t size = 0;
  const char* text = KestraRunText(run, which, &size);
  if (text == nullptr) return py::none();
  return Cp437(text, size);
}

// A run as plain Python data: the package's Results is built on it.
py::dict RunToPython(const KestraRun* run) {
  py::dict out;
  out["status"] = KestraRunStatus(run);
  py::list problems;
  const int n = KestraRunProblemCount(run);
  for (int k = 0; k < n; ++k) {
    KestraProblemResult r{};
    if (KestraRunProblem(run, k, &r) != 0) continue;
    py::dict p;
    p["reached_results"] = r.reached_results != 0;
    p["converged"] = r.converged != 0;
    p["iterations"] = r.iterations;
    p["unit_code"] = r.unit_code;
    p["stage"] = r.stage;
    // One block for the six arrays (depth, deflection, slope, moment, shear,
    // soil reaction), one row each: one allocation instead of six.
    const auto n_rows = static_cast<std::size_t>(r.n_rows > 0 ? r.n_rows : 0);
    py::array_t<double> block({py::ssize_t{6}, static_cast<py::ssize_t>(n_rows)});
    double* out = block.mutable_data();
    for (const double* column : {r.depth, r.deflection, r.slope, r.moment, r.shear, r.soil_reaction}) {
      if (n_rows > 0) std::memcpy(out, column, sizeof(double) * n_rows);
      out += n_rows;
    }
    p["columns"] = std::move(block);
    problems.append(std::move(p));
  }
  out["problems"] = std::move(problems);
  py::list messages;
  const int m = KestraRunMessageCount(run);
  for (int k = 0; k < m; ++k) {
    int32_t is_error = 0;
    const char* text = KestraRunMessage(run, k, &is_error);
    if (text != nullptr) messages.append(py::make_tuple(Cp437(text, std::strlen(text)), is_error != 0));
  }
  out["messages"] = std::move(messages);
  out["report"] = Text(run, KESTRA_TEXT_REPORT);
  out["plot"] = Text(run, KESTRA_TEXT_PLOT);
  out["notes"] = Text(run, KESTRA_TEXT_NOTES);
  return out;
}

py::dict RunProject(TProject& project, int texts) {
  const std::string& text = project.Text();
  TRunHandle run;
  {
    py::gil_scoped_release unlocked;
    run = RunText(text, texts);
  }
  return RunToPython(run.get());
}

py::list RunMany(const std::vector<TProject*>& projects, int texts, int workers) {
  std::vector<std::string> inputs;
  inputs.reserve(projects.size());
  for (TProject* p : projects) {
    if (p == nullptr) throw TKindError("run_many: every item must be a Project");
    inputs.push_back(p->Text());
  }
  std::vector<TRunHandle> runs;
  {
    py::gil_scoped_release unlocked;
    runs = RunTexts(inputs, texts, workers);
  }
  py::list out;
  for (const TRunHandle& r : runs) out.append(RunToPython(r.get()));
  return out;
}

// The in-memory entry's own time per run of `text` (seconds), repeated in
// C++ without Python in the loop: what the package's overhead is measured
// against. Both the elapsed time and the processor time of the process
// (which a shared machine disturbs less).
py::tuple TimeEntry(const py::bytes& text, int texts, int repeats) {
  const std::string input = text;
  const double n = repeats > 0 ? repeats : 1;
  py::gil_scoped_release unlocked;
  const std::clock_t cpu = std::clock();
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < repeats; ++k) (void)RunText(input, texts);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double processor = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  py::gil_scoped_acquire locked;
  return py::make_tuple(elapsed.count() / n, processor / n);
}

// --- Samples ------------------------------------------------------------------------

py::dict RunSamplesPython(TProject& base, const std::vector<std::string>& path_texts,
                          const py::array_t<double, py::array::c_style | py::array::forcecast>& values, int workers,
                          int texts, bool keep_runs, const py::list& measure_specs) {
  std::vector<TPath> paths;
  for (const std::string& t : path_texts) {
    paths.push_back(ParsePath(t));
    if (paths.back().target == TPath::TTarget::kDesign)
      throw TValueError(t + ": design values are not set on the project file");
    (void)base.Kind(paths.back());
  }
  if (values.ndim() != 2 || static_cast<std::size_t>(values.shape(1)) != paths.size())
    throw TValueError("values: one row per sample and one column per path is needed");
  const auto n = static_cast<std::size_t>(values.shape(0));
  std::vector<double> data(values.data(), values.data() + n * paths.size());
  std::vector<TSampleMeasure> measures;
  for (const py::handle& spec : measure_specs) measures.push_back(MeasureFromSpec(base, spec, n));

  std::vector<TProject> copies = WorkerCopies(base, workers, n);
  TSampleOutput out;
  {
    py::gil_scoped_release unlocked;
    RunSamples(copies, paths, data.data(), n, texts, keep_runs, measures, out);
  }

  py::array_t<std::int32_t> status(static_cast<py::ssize_t>(n));
  py::array_t<bool> converged(static_cast<py::ssize_t>(n));
  py::array_t<std::int32_t> iterations(static_cast<py::ssize_t>(n));
  py::array_t<double> max_moment(static_cast<py::ssize_t>(n)), max_shear(static_cast<py::ssize_t>(n)),
      max_deflection(static_cast<py::ssize_t>(n)), max_soil_reaction(static_cast<py::ssize_t>(n));
  py::list errors;
  for (std::size_t i = 0; i < n; ++i) {
    const TSampleSummary& s = out.summaries[i];
    status.mutable_at(static_cast<py::ssize_t>(i)) = s.status;
    converged.mutable_at(static_cast<py::ssize_t>(i)) = s.converged;
    iterations.mutable_at(static_cast<py::ssize_t>(i)) = s.iterations;
    max_moment.mutable_at(static_cast<py::ssize_t>(i)) = s.max_moment;
    max_shear.mutable_at(static_cast<py::ssize_t>(i)) = s.max_shear;
    max_deflection.mutable_at(static_cast<py::ssize_t>(i)) = s.max_deflection;
    max_soil_reaction.mutable_at(static_cast<py::ssize_t>(i)) = s.max_soil_reaction;
    errors.append(Latin1(s.error));
  }
  py::dict result;
  result["status"] = status;
  result["converged"] = converged;
  result["iterations"] = iterations;
  result["max_moment"] = max_moment;
  result["max_shear"] = max_shear;
  result["max_deflection"] = max_deflection;
  result["max_soil_reaction"] = max_soil_reaction;
  result["error"] = errors;
  py::list measure_values;
  for (const std::vector<double>& m : out.measures) {
    py::array_t<double> a(static_cast<py::ssize_t>(m.size()));
    if (!m.empty()) std::memcpy(a.mutable_data(), m.data(), sizeof(double) * m.size());
    measure_values.append(a);
  }
  result["measures"] = measure_values;
  if (keep_runs) {
    py::list runs;
    for (const TRunHandle& r : out.runs) runs.append(r ? py::object(RunToPython(r.get())) : py::object(py::none()));
    result["runs"] = runs;
  }
  return result;
}

template <double (*F)(double)>
py::array_t<double> Vectorised(const py::array_t<double, py::array::c_style | py::array::forcecast>& x) {
  py::array_t<double> y(x.request().shape);
  const double* in = x.data();
  double* out = y.mutable_data();
  const auto n = static_cast<std::size_t>(x.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = F(in[i]);
  return y;
}

}  // namespace

PYBIND11_MODULE(_kestra, m) {
  m.doc() = "The C++ side of the kestra package (engine, project model, sample runs).";

  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const TNameError& e) {
      PyErr_SetString(PyExc_KeyError, e.what());
    } catch (const TKindError& e) {
      PyErr_SetString(PyExc_TypeError, e.what());
    } catch (const TValueError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const TIndexError& e) {
      PyErr_SetString(PyExc_IndexError, e.what());
    }
  });

  m.attr("TEXT_REPORT") = KESTRA_TEXT_REPORT;
  m.attr("TEXT_PLOT") = KESTRA_TEXT_PLOT;
  m.attr("TEXT_NOTES") = KESTRA_TEXT_NOTES;
  m.attr("RUN_ANALYSED") = KESTRA_RUN_ANALYSED;
  m.attr("RUN_WARNINGS") = KESTRA_RUN_WARNINGS;
  m.attr("RUN_BAD_DATA") = KESTRA_RUN_BAD_DATA;
  m.attr("RUN_INTERNAL_ERROR") = KESTRA_RUN_INTERNAL_ERROR;
  m.attr("HAS_DESIGN") = HasDesign();
  m.attr("__version__") = kestra::kProgramVersion;

  py::class_<TProject>(m, "_Project")
      .def(py::init<>())
      .def_static(
          "open",
          [](const std::string& path, int dialect) {
            std::string message;
            TProject p = TProject::Open(path, dialect, message);
            return py::make_tuple(std::move(p), Latin1(message));
          },
          py::arg("path"), py::arg("dialect"))
      .def_static(
          "from_text",
          [](const py::bytes& text, int dialect) {
            std::string message;
            TProject p = TProject::FromText(std::string(text), dialect, message);
            return py::make_tuple(std::move(p), Latin1(message));
          },
          py::arg("text"), py::arg("dialect"))
      .def("copy", &TProject::Copy)
      .def("text", [](TProject& p) { return py::bytes(p.Text()); })
      .def("save", &TProject::Save, py::arg("path"))
      .def("get", [](const TProject& p, const std::string& path) { return ToPython(p.Get(ParsePath(path))); })
      .def("set",
           [](TProject& p, const std::string& path, const py::handle& value) {
             const TPath parsed = ParsePath(path);
             p.Set(parsed, FromPython(value, path));
           })
      .def("kind",
           [](const TProject& p, const std::string& path) {
             switch (p.Kind(ParsePath(path))) {
               case TValueKind::kReal:
                 return "real";
               case TValueKind::kInteger:
                 return "integer";
               case TValueKind::kFlag:
                 return "flag";
               default:
                 return "text";
             }
           })
      .def_property_readonly("stage_count", &TProject::StageCount)
      .def_property(
          "file_name", [](const TProject& p) { return Latin1(p.FileName()); },
          [](TProject& p, const py::handle& name) {
            p.SetFileName(std::get<std::string>(FromPython(name, "file_name")));
          })
      .def("layer_count", &TProject::LayerCount, py::arg("long_term"), py::arg("stage"))
      .def("append_layer", &TProject::AppendLayer, py::arg("long_term"), py::arg("stage"), py::arg("type"),
           py::arg("bottom"))
      .def("delete_layer", &TProject::DeleteLayer, py::arg("long_term"), py::arg("stage"), py::arg("index"))
      .def("table_row_count", &TProject::TableRowCount, py::arg("table"), py::arg("stage"))
      .def("resize_table", &TProject::ResizeTable, py::arg("table"), py::arg("stage"), py::arg("rows"))
      .def("run", &RunProject, py::arg("texts"));

  m.def("check_path", [](const std::string& path) {
    const TPath p = ParsePath(path);
    return p.target == TPath::TTarget::kDesign ? std::string("design") : std::string("project");
  });
  m.def("field_names", &ScalarFieldNames);
  m.def("table_names", &TableNames);
  m.def("table_columns", &TableColumnNames, py::arg("table"));
  m.def("layer_attributes", &LayerAttributeNames, py::arg("type"));
  m.def(
      "run_text",
      [](const py::bytes& text, int texts) {
        const std::string input = text;
        TRunHandle run;
        {
          py::gil_scoped_release unlocked;
          run = RunText(input, texts);
        }
        return RunToPython(run.get());
      },
      py::arg("text"), py::arg("texts"));
  m.def("run_many", &RunMany, py::arg("projects"), py::arg("texts"), py::arg("workers"));
  m.def("run_samples", &RunSamplesPython, py::arg("project"), py::arg("paths"), py::arg("values"), py::arg("workers"),
        py::arg("texts"), py::arg("keep_runs"), py::arg("measures"));
  m.def("worker_count", &WorkerCount, py::arg("workers"));
  m.def("time_entry", &TimeEntry, py::arg("text"), py::arg("texts"), py::arg("repeats"));
  m.def("norm_cdf", &Vectorised<NormalCdf>, py::arg("x"));
  m.def("norm_ppf", &Vectorised<NormalQuantile>, py::arg("p"));
  BindDesign(m);
}
