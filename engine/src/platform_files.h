// The few file operations that differ between Windows and the other systems,
// shared by the engine and the program.
//
// File names travel through both as narrow strings in the system's encoding:
// on Windows the ANSI code page (GetACP(), e.g. 1252 on Western European
// systems), the encoding of the engine's file list, of the names handed to
// KestraRunFiles and of a console program's arguments; elsewhere the bytes
// as they are (UTF-8 in practice). A name with a character outside the ANSI
// code page cannot be given to the engine on Windows.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace kestra::platform {

/// Renames the file `from` to `to`, replacing a file that exists at `to`
/// (on Windows, where a plain rename refuses an existing target, with
/// MoveFileExW). Returns an empty error code on success; otherwise the
/// system's reason, and neither file has changed.
std::error_code move_replacing(const std::string& from, const std::string& to);

/// Forces what was written to the open file `file` (flushed already) to the
/// disk. Returns 0 or the errno of the failure.
int sync_to_disk(std::FILE* file);

/// The path named by `name`, a narrow string in the system's encoding. Use it
/// instead of constructing std::filesystem::path from a std::string, which on
/// Windows does not read the ANSI code page.
std::filesystem::path path_from_native(const std::string& name);

/// `path` as a narrow string in the system's encoding (see path_from_native);
/// on Windows a character outside the ANSI code page becomes '?'.
std::string native_from_path(const std::filesystem::path& path);

}  // namespace kestra::platform
