/*
 * Puts a picture on the cut-in only after its sprite has loaded, so a failed load keeps the
 * previous one.
 */
#include "story/StoryCutin.h"

#include "delivery/KTResourceCommon.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void StoryCutin::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_image", _image);
}

bool StoryCutin::SetPicture(const std::string& path) {
  if (!_image || path.empty() || !KTResourceCommon::LoadSprite(path, AssetLoadType::DL)) {
    return false;
  }
  _image->sprite = path;
  return true;
}

const std::string& StoryCutin::Picture() const {
  // Static, because a reference is returned and must outlive the call.
  static const std::string none;
  return _image ? _image->sprite : none;
}

}  // namespace Lark
