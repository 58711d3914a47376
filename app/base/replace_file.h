// The one way the program writes a file: the text goes to a scratch file
// beside the target and is renamed over the target only when all of it
// reached the disk, so a failed write never leaves a half-written file behind.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace kestra {

/// Outcome of an operation that writes (or reads and writes) files.
using TFileResult = TResult;

/// Replaces the file `path` by `text` (written byte for byte). The text goes
/// to the scratch file ScratchFileName(path) first and is renamed over `path`
/// only after it was written, flushed and closed without error. On failure
/// the previous file at `path` is untouched, the scratch file is removed and
/// the result carries "Cannot write file "<path>". <the system's reason>".
TFileResult ReplaceFile(const std::string& path, std::string_view text);

/// The scratch file ReplaceFile writes before renaming: `path` followed by
/// ".saving~", in the same folder so that the rename cannot cross devices.
std::string ScratchFileName(const std::string& path);

}  // namespace kestra
