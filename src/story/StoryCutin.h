// The cut-in picture over the story: shown and hidden by the scenario's "Cutin" rows, never by
// the player (its hidden report runs the story interface's closing routine).
#pragma once

#include <string>

#include "outgame/popup/PopupBase.h"

namespace Lark {

class StoryCutin final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "StoryCutin";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override { DisableCancel(); }

  // The picture at this resource path, when it exists; false (and nothing changes) otherwise.
  bool SetPicture(const std::string& path);
  const std::string& Picture() const;

 private:
  plat::ui::Image* _image = nullptr;
};

}  // namespace Lark
