#include "platform/res/ResourceSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace Lark::test {
namespace {

// A folder where a file is expected (a manifest's place taken by a directory) is no file: it
// reads as nothing instead of a size no buffer can take.
TEST(ReadFileTest, AFolderOrAMissingFileReadsAsNothing) {
  TempDir dir;
  std::filesystem::create_directories(dir / "folder/inside");
  std::ofstream(dir / "empty");
  std::ofstream(dir / "three") << "abc";
  EXPECT_FALSE(plat::res::ReadFile(dir / "folder"));
  EXPECT_FALSE(plat::res::ReadFile(dir / "missing"));
  EXPECT_EQ(plat::res::ReadFile(dir / "empty"), plat::res::Bytes{});
  EXPECT_EQ(plat::res::ReadFile(dir / "three"), (plat::res::Bytes{'a', 'b', 'c'}));
}

}  // namespace
}  // namespace Lark::test
