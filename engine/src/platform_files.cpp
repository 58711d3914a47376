#include "platform_files.h"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kestra::platform {

#if defined(_WIN32)

namespace {

std::wstring wide_from_ansi(const std::string& name) {
  if (name.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
  return wide;
}

std::string ansi_from_wide(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string name(static_cast<std::size_t>(n), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), name.data(), n, nullptr, nullptr);
  return name;
}

}  // namespace

std::error_code move_replacing(const std::string& from, const std::string& to) {
  // Write-through: the call returns only when the rename reached the disk.
  if (MoveFileExW(wide_from_ansi(from).c_str(), wide_from_ansi(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

int sync_to_disk(std::FILE* file) { return _commit(_fileno(file)) == 0 ? 0 : (errno != 0 ? errno : EIO); }

std::filesystem::path path_from_native(const std::string& name) { return std::filesystem::path(wide_from_ansi(name)); }

std::string native_from_path(const std::filesystem::path& path) { return ansi_from_wide(path.wstring()); }

#else

std::error_code move_replacing(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

int sync_to_disk(std::FILE* file) { return ::fsync(::fileno(file)) == 0 ? 0 : (errno != 0 ? errno : EIO); }

std::filesystem::path path_from_native(const std::string& name) { return std::filesystem::path(name); }

std::string native_from_path(const std::filesystem::path& path) { return path.string(); }

#endif

}  // namespace kestra::platform
