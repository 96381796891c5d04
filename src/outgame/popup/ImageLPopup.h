// A large popup showing a picture with a title and a close button; the picture can be tapped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class ImageLPopup final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "ImageLPopup";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  plat::ui::Image* Content = nullptr;
  plat::ui::Button* TouchImage = nullptr;
  plat::ui::Text* Title = nullptr;
  plat::ui::Text* CloseBtnTitle = nullptr;

  void SetTitle(const std::string& title);
  void SetCloseBtnText(const std::string& title);
  // A picture by resource path, or pixels made at run time.
  void SetContent(const std::string& sprite);
  void SetContent(std::shared_ptr<plat::ui::ImageData> pixels);
  void UpdateImage(const std::string& sprite) { SetContent(sprite); }
  // Replaces every listener of the picture.
  void AddTouchEvent(std::function<void()> cb);
};

}  // namespace Lark
