#pragma once

namespace Lark {

// Where a resource path is looked up first.
enum class AssetLoadType { DL = 0, Builtin = 1, BuiltInEncrypt = 2 };

}  // namespace Lark
