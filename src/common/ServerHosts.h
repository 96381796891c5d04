// Where the game's servers are: one configured base (the build's default, or --backend) under
// which the master CDN, the time server and the content server answer.
#pragma once

#include <string>
#include <string_view>

namespace Lark {

class ServerHosts {
 public:
  static std::string Base();
  static void SetBase(std::string base);
  // The base joined with an absolute path ("/master/prd/..."), with exactly one slash between.
  static std::string Url(std::string_view path);
};

}  // namespace Lark
