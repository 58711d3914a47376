// Stand-ins for the engine library in the failure paths of a run: one whose
// entry refuses every call, one without the entry, and one of an older build
// with the file entry alone (no in-memory entry to tell what a run computed)
// whose run stops on an error.
#include <cstdint>
#include <fstream>
#include <string>

#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#define FAKE_CALL __stdcall
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#define FAKE_CALL
#endif

#if defined(FAKE_REFUSING)
FAKE_EXPORT std::int32_t FAKE_CALL _IKESTRA(std::int32_t) { return 1; }
#elif defined(FAKE_REPORTING)
// Writes the report named by the file list in the working directory, and
// nothing else.
FAKE_EXPORT std::int32_t FAKE_CALL _IKESTRA(std::int32_t) {
  std::ifstream list("names.dat");
  std::string input, report;
  std::getline(list, input);
  std::getline(list, report);
  if (!report.empty() && report.back() == '\r') report.pop_back();
  std::ofstream(report, std::ios::binary) << "  RESULTS\r\n\r\n     ERROR -- INCREMENT LENGTH IS ZERO\r\n";
  return 0;
}
#else
FAKE_EXPORT std::int32_t FAKE_CALL SomethingElse(std::int32_t version) { return version; }
#endif
