#include "story/CharaMotion.h"

namespace Lark {

// The brothers' animation controller joins here: the first SkeletonAnimController under the
// layer and its PlayMotion.
bool PlayCharaMotion(plat::ui::Node&, const std::string&, const std::string&, const std::string&) {
  return false;
}

}  // namespace Lark
