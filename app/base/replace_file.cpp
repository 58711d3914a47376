#include "base/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform_files.h"

namespace kestra {
namespace {

std::string SystemReason(int error) {
  return std::generic_category().message(error != 0 ? error : static_cast<int>(std::errc::io_error));
}

TFileResult WriteError(const std::string& path, const std::string& reason) {
  return TFileResult::Error("Cannot write file \"" + path + "\". " + reason);
}

// Writes `text` to `path` (created or truncated) and forces it to the disk.
// Returns 0 or the errno of the first failure.
int WriteWhole(const std::string& path, std::string_view text) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return errno != 0 ? errno : EIO;
  int error = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) error = errno != 0 ? errno : EIO;
  if (error == 0 && std::fflush(f) != 0) error = errno != 0 ? errno : EIO;
  // The rename that follows must not reach the disk before the data does,
  // or a crash could leave an empty file in place of the old one.
  if (error == 0) error = platform::sync_to_disk(f);
  if (std::fclose(f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

}  // namespace

std::string ScratchFileName(const std::string& path) { return path + ".saving~"; }

TFileResult ReplaceFile(const std::string& path, std::string_view text) {
  // Every call names the files by the same narrow strings, so that all of
  // them read the names in the same encoding (on Windows the ANSI code page).
  const std::string scratch = ScratchFileName(path);
  if (const int error = WriteWhole(scratch, text); error != 0) {
    std::remove(scratch.c_str());
    return WriteError(path, SystemReason(error));
  }
  if (const std::error_code ec = platform::move_replacing(scratch, path)) {
    std::remove(scratch.c_str());
    return WriteError(path, ec.message());
  }
  return TFileResult::Ok();
}

}  // namespace kestra
