// One run of the engine library on a saved project: the file list, the
// binding of the library, the call and what the run left behind. The main
// window saves the project first and shows the outcome's message; the plot
// data are read by the caller when the outcome says the engine wrote them.
//
// The engine reads its file list "names.dat" from the working directory and
// writes its scratch files there. The program's folder may be read-only (an
// installed program) and must not collect those files, so each run gets a
// private temporary folder: the file list is written there, the folder is
// the working directory only for the call, the previous working directory is
// restored afterwards and the folder removed with everything in it. The
// library itself is loaded from the path the caller gives (FindEngineLibrary:
// beside the program file, or in an installation's library folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "design/engine_link.h"
#include "kestra/engine.h"

namespace kestra {

/// The interface version the program passes to the entry.
inline constexpr std::int32_t kEngineInterfaceVersion = KESTRA_INTERFACE_VERSION;
/// Longest path the engine's file list holds on one line.
inline constexpr std::size_t kFileListFieldWidth = KESTRA_FILE_LIST_FIELD_WIDTH;
/// The name of the entry looked up in the library.
inline constexpr const char* kEngineEntryName = "_IKESTRA";

inline constexpr const char* kReinitializeMessage = "Attempt to reinitialize DLL";
inline constexpr const char* kInitializeFailedMessage = "Attempt to initialize DLL failed";
inline constexpr const char* kCompletedMessage =
    "Computations are completed. Please, check output file for results or error messages.";
inline constexpr const char* kSupportAddress = "kestra-support@corvan.example";
/// The four lines shown when the engine refuses the call.
std::string RefusedMessage();

/// The engine library's file name on this platform ("Kestra2013_DLL.dll",
/// ".so", ".dylib").
std::string EngineLibraryFileName();

/// The folders, relative to a program's own folder, where the program and
/// the tools look for the engine library, in this order: the program's
/// folder itself (a build, or an installation on Windows), then the
/// installation's library folder ("../lib/kestra" on Linux).
std::vector<std::filesystem::path> EngineLibraryFolders();

/// The engine library for a program in `program_folder`: the first of
/// EngineLibraryFolders() that holds EngineLibraryFileName(); when none does,
/// the path beside the program (loading it then reports the library missing).
std::filesystem::path FindEngineLibrary(const std::filesystem::path& program_folder);

/// The four lines of the file list for the project file `project_file`:
/// the file, then the same name with ".kt4o", ".kt4p" and ".kt4r", each
/// ending in CR LF.
std::string FileListText(const std::string& project_file);

/// Empty when every line of the file list fits its field; otherwise the
/// message naming the path that is too long.
std::string CheckFileListPaths(const std::string& project_file);

/// The first line of an output report that tells of an error that ended the
/// analysis (trimmed), or empty when there is none. The report repeats the
/// project's title (the input's first line, at most 80 characters), which
/// the user may have written like such a line: lines that are the title are
/// not taken for one.
std::string ReportErrorLine(const std::string& report_text, const std::string& title = {});

/// The status line of a run for the completion message, from what the
/// engine says the run computed (never from the report, whose title the user
/// writes): "The analysis completed: 3 problems, no warnings" ("1 problem",
/// "1 warning", "2 warnings"), followed by ", 1 problem not converged"
/// ("2 problems not converged", as the results summary's "Converged" column
/// says NO) when the deflections of a problem did not close; for a run that
/// stopped, "The analysis stopped: " and the first line of the message that
/// stopped it.
std::string RunStatusLine(const TEngineRun& run);

struct TRunOutcome {
  enum class TKind {
    kPathTooLong,   // refused before anything was written or loaded
    kSetupFailed,   // the temporary folder or the file list could not be made
    kReinitialize,  // a run is under way already
    kLoadFailed,    // the library did not load or lacks the entry; not called
    kRefused,       // the entry returned 1
    kCompleted,     // the entry ran
  };
  TKind kind = TKind::kCompleted;
  /// The information message to show: the completion message adds the
  /// run's status line (RunStatusLine) on a line of its own.
  std::string message;
  /// The engine wrote the plot data file in this run (the caller reads it).
  bool plot_written = false;
  /// The first line of the error that stopped the run, empty when it ran to
  /// its end.
  std::string report_error;
  /// The run's status line, empty when the run did not complete or nothing
  /// of it could be told.
  std::string status_line;
};

class TEngineRunner {
 public:
  /// Path of the engine library file.
  std::string LibraryPath;
  /// Called with true just before the entry is called and with false just
  /// after it returned (the window shows the wait cursor).
  std::function<void(bool busy)> Busy;

  /// Runs the engine on `project_file` (made absolute against the current
  /// working directory). The working directory is the same afterwards and
  /// nothing is left in it or beside the library. When the engine wrote its
  /// report, the same library's in-memory entry tells what the run computed
  /// (it analyses the same input data file, writing nothing), which gives
  /// the status line; a library without that entry leaves the first error
  /// line of the report (ReportErrorLine) as the status of a run that
  /// stopped. Never throws for a failure of the run itself.
  TRunOutcome Run(const std::string& project_file);
};

}  // namespace kestra
