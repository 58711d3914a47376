// Stand-ins for the engine library in the failure paths of a run: one whose
// entry refuses every call, one without the entry.
#include <cstdint>

#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#define FAKE_CALL __stdcall
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#define FAKE_CALL
#endif

#if defined(FAKE_REFUSING)
FAKE_EXPORT std::int32_t FAKE_CALL _IKESTRA(std::int32_t) { return 1; }
#else
FAKE_EXPORT std::int32_t FAKE_CALL SomethingElse(std::int32_t version) { return version; }
#endif
