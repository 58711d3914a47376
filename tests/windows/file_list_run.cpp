// Runs the engine the way the desktop program does on Windows: loads
// Kestra2013_DLL.dll from the folder given as the argument, calls _IKESTRA(10)
// and so lets the engine read NAMES.dat from the current directory.
// scripts/test-windows.sh builds it and checks the files the run writes.
// Exit status: 0 when the entry returned 0; 2 when the library or the entry
// cannot be found; otherwise the entry's result.
#include <windows.h>

#include <cstdio>
#include <string>

#include "kestra/engine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: file_list_run FOLDER-OF-Kestra2013_DLL.dll\n");
    return 2;
  }
  const std::string library = std::string(argv[1]) + "\\Kestra2013_DLL.dll";
  HMODULE module = LoadLibraryA(library.c_str());
  if (module == nullptr) {
    std::fprintf(stderr, "file_list_run: %s cannot be loaded (error %lu)\n", library.c_str(), GetLastError());
    return 2;
  }
  const auto entry = reinterpret_cast<KestraEntryFn>(reinterpret_cast<void*>(GetProcAddress(module, "_IKESTRA")));
  if (entry == nullptr) {
    std::fprintf(stderr, "file_list_run: no entry _IKESTRA\n");
    return 2;
  }
  const int result = entry(KESTRA_INTERFACE_VERSION);
  FreeLibrary(module);
  return result;
}
