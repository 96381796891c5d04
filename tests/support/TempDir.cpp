#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace Lark::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lark-test-XXXXXX").string();
  // A test that went on without its directory would write into whatever the empty path means.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace Lark::test
