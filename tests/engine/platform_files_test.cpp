// Replacing a file, the one operation the engine and the program share for it.
// On Windows (MoveFileExW) it is checked by scripts/test-windows.sh, whose
// second run replaces every CSV table of the first.
#include "platform_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "test_files.h"

namespace kestra::platform {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

TEST(MoveReplacing, ReplacesAnExistingFileAndLeavesBothAloneOnFailure) {
  TempDir dir;
  const std::string scratch = dir.file("report.kt4o.saving~");
  const std::string target = dir.file("report.kt4o");
  write_file(target, "old\n");
  write_file(scratch, "new\n");
  EXPECT_FALSE(move_replacing(scratch, target));
  EXPECT_EQ(read_file(target), "new\n");
  EXPECT_FALSE(std::filesystem::exists(scratch));

  // Into a folder that does not exist: the system's reason, nothing moved.
  write_file(scratch, "newer\n");
  const std::error_code ec = move_replacing(scratch, dir.file("missing/report.kt4o"));
  EXPECT_TRUE(ec);
  EXPECT_FALSE(ec.message().empty());
  EXPECT_EQ(read_file(scratch), "newer\n");
  EXPECT_EQ(read_file(target), "new\n");
}

}  // namespace
}  // namespace kestra::platform
