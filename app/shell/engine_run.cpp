#include "shell/engine_run.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

#include "base/read_file.h"
#include "shell/dynamic_library.h"
#include "shell/engine_memory.h"
#include "shell/file_names.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
using TEntry = std::int32_t(__stdcall*)(std::int32_t);
#else
using TEntry = std::int32_t (*)(std::int32_t);
#endif

bool engine_running = false;

const char* const kRunExtensions[] = {".kt4o", ".kt4p", ".kt4r"};

// What a file looked like before the call, to tell whether the engine wrote it.
struct TFileStamp {
  bool exists = false;
  fs::file_time_type time{};
  std::uintmax_t size = 0;
};

TFileStamp StampOf(const std::string& path) {
  TFileStamp s;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return s;
  s.time = fs::last_write_time(path, ec);
  if (ec) return s;
  s.size = fs::file_size(path, ec);
  s.exists = !ec;
  return s;
}

bool WrittenSince(const std::string& path, const TFileStamp& before) {
  const TFileStamp after = StampOf(path);
  if (!after.exists) return false;
  return !before.exists || after.time != before.time || after.size != before.size;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A new, empty folder under the system's temporary folder.
fs::path MakeRunFolder(std::error_code& ec) {
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
  std::random_device seed;
  std::mt19937_64 random(seed() ^
                         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "kestra-run-" << std::hex << random();
    fs::path folder = base / name.str();
    if (fs::create_directory(folder, ec)) return folder;
    if (ec) return {};
  }
  ec = std::make_error_code(std::errc::file_exists);
  return {};
}

// Restores the working directory and removes the run folder on every path out.
class TRunFolder {
 public:
  TRunFolder() = default;
  ~TRunFolder() {
    std::error_code ec;
    if (!previous_.empty()) fs::current_path(previous_, ec);
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }
  TRunFolder(const TRunFolder&) = delete;
  TRunFolder& operator=(const TRunFolder&) = delete;

  // Makes the folder and writes the file list into it; the message on failure.
  std::string Prepare(const std::string& file_list) {
    std::error_code ec;
    folder_ = MakeRunFolder(ec);
    if (folder_.empty()) return "Cannot create a temporary folder for the analysis. " + ec.message();
    const fs::path list = folder_ / "names.dat";
    {
      std::ofstream out(list, std::ios::binary);
      out << file_list;
      out.close();
      if (!out) return "Cannot write the file list \"" + list.string() + "\".";
    }
    return {};
  }
  // Makes the folder the working directory until destruction.
  std::string Enter() {
    std::error_code ec;
    const fs::path previous = fs::current_path(ec);
    if (ec) return "Cannot read the working directory. " + ec.message();
    fs::current_path(folder_, ec);
    if (ec) return "Cannot enter the folder \"" + folder_.string() + "\". " + ec.message();
    previous_ = previous;
    return {};
  }

 private:
  fs::path folder_;
  fs::path previous_;
};

}  // namespace

std::string RefusedMessage() {
  return std::string("Computations can not be performed. Executable files are not consistent.\n") +
         "You may need to reinstall the program.\n" + "If problem persist please contact CORVAN support at\n" +
         kSupportAddress;
}

std::string EngineLibraryFileName() {
#if defined(_WIN32)
  return "Kestra2013_DLL.dll";
#elif defined(__APPLE__)
  return "Kestra2013_DLL.dylib";
#else
  return "Kestra2013_DLL.so";
#endif
}

std::vector<fs::path> EngineLibraryFolders() {
  std::vector<fs::path> folders{fs::path(".")};
#if defined(KESTRA_LIBRARY_FOLDER_FROM_PROGRAM)
  folders.emplace_back(KESTRA_LIBRARY_FOLDER_FROM_PROGRAM);
#endif
  return folders;
}

fs::path FindEngineLibrary(const fs::path& program_folder) {
  const fs::path name = EngineLibraryFileName();
  std::error_code ec;
  for (const fs::path& folder : EngineLibraryFolders()) {
    fs::path candidate = (program_folder / folder / name).lexically_normal();
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return (program_folder / name).lexically_normal();
}

std::string FileListText(const std::string& project_file) {
  std::string text = project_file + "\r\n";
  for (const char* extension : kRunExtensions) text += ChangeExtension(project_file, extension) + "\r\n";
  return text;
}

std::string CheckFileListPaths(const std::string& project_file) {
  std::string longest = project_file;
  for (const char* extension : kRunExtensions) {
    const std::string name = ChangeExtension(project_file, extension);
    if (name.size() > longest.size()) longest = name;
  }
  if (longest.size() <= kFileListFieldWidth) return {};
  return "The path \"" + longest + "\" is longer than the " + std::to_string(kFileListFieldWidth) +
         " characters the analysis can take. Please save the project in a folder with a shorter path.";
}

std::string ReportErrorLine(const std::string& report_text, const std::string& title) {
  const std::string own_title = Trim(title.substr(0, 80));
  std::istringstream in(report_text);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (!own_title.empty() && t == own_title) continue;
    if (t.starts_with("ERROR") || t.starts_with("TOO MUCH DATA") || t.starts_with("EXECUTION HAS BEEN")) return t;
  }
  return {};
}

namespace {

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the engine computes for the input data file `input`, through the
// in-memory entry of the library `library_path`; nothing when the file
// cannot be read again or the library has no such entry.
std::optional<TEngineRun> AnalyseAgain(const std::string& library_path, const std::string& input) {
  std::string text;
  if (!ReadRegularFile(input, text)) return std::nullopt;
  TDynamicLibrary library;
  TEngineEntryPoints entry;
  if (!BindMemoryEntry(library_path, library, entry)) return std::nullopt;
  try {
    return EngineOf(entry)(text, false);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The first line of the message that stopped `run` (trimmed).
std::string StopLine(const TEngineRun& run) { return Trim(run.error.substr(0, run.error.find('\n'))); }

}  // namespace

std::string RunStatusLine(const TEngineRun& run) {
  if (!run.Completed()) {
    const std::string error = StopLine(run);
    return "The analysis stopped: " + (error.empty() ? std::string("no results") : error);
  }
  std::string line =
      "The analysis completed: " + Counted(run.problems.size(), "problem", "problems") + ", " +
      (run.warnings.empty() ? std::string("no warnings") : Counted(run.warnings.size(), "warning", "warnings"));
  std::size_t open = 0;
  for (const TProblemRun& p : run.problems)
    if (!p.converged) ++open;
  if (open > 0) line += ", " + Counted(open, "problem", "problems") + " not converged";
  return line;
}

TRunOutcome TEngineRunner::Run(const std::string& project_file) {
  using TKind = TRunOutcome::TKind;
  TRunOutcome outcome;
  if (engine_running) {
    outcome.kind = TKind::kReinitialize;
    outcome.message = kReinitializeMessage;
    return outcome;
  }

  std::error_code ec;
  const std::string input = fs::absolute(project_file, ec).string();
  if (ec) {
    outcome.kind = TKind::kSetupFailed;
    outcome.message = "Cannot find the folder of \"" + project_file + "\". " + ec.message();
    return outcome;
  }
  if (std::string why = CheckFileListPaths(input); !why.empty()) {
    outcome.kind = TKind::kPathTooLong;
    outcome.message = why;
    return outcome;
  }

  engine_running = true;
  struct TGuard {
    ~TGuard() { engine_running = false; }
  } guard;

  const std::string report = ChangeExtension(input, ".kt4o");
  const std::string plot = ChangeExtension(input, ".kt4p");
  const TFileStamp report_before = StampOf(report);
  const TFileStamp plot_before = StampOf(plot);

  TRunFolder folder;
  std::string why = folder.Prepare(FileListText(input));
  if (why.empty()) why = folder.Enter();
  if (!why.empty()) {
    outcome.kind = TKind::kSetupFailed;
    outcome.message = why;
    return outcome;
  }

  TDynamicLibrary library;
  TEntry entry = nullptr;
  try {
    library.SetLibraryName(LibraryPath);
    library.Open();
    entry = reinterpret_cast<TEntry>(library.GetProc(kEngineEntryName));
  } catch (const EDLLError&) {
    entry = nullptr;
  }
  if (entry == nullptr) {
    outcome.kind = TKind::kLoadFailed;
    outcome.message = kInitializeFailedMessage;
    return outcome;
  }

  if (Busy) Busy(true);
  const std::int32_t result = entry(kEngineInterfaceVersion);
  if (Busy) Busy(false);
  library.Close();

  if (result == 1) {
    outcome.kind = TKind::kRefused;
    outcome.message = RefusedMessage();
    return outcome;
  }
  outcome.kind = TKind::kCompleted;
  outcome.message = kCompletedMessage;
  if (WrittenSince(report, report_before)) {
    if (const std::optional<TEngineRun> run = AnalyseAgain(LibraryPath, input)) {
      outcome.status_line = RunStatusLine(*run);
      if (!run->Completed()) outcome.report_error = StopLine(*run);
    } else {
      std::ifstream in(report, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      std::ifstream project(input, std::ios::binary);
      std::string title;
      std::getline(project, title);
      outcome.report_error = ReportErrorLine(text.str(), title);
      if (!outcome.report_error.empty()) outcome.status_line = "The analysis stopped: " + outcome.report_error;
    }
    if (!outcome.status_line.empty()) outcome.message += "\n" + outcome.status_line;
  }
  outcome.plot_written = WrittenSince(plot, plot_before);
  return outcome;
}

}  // namespace kestra
