/*
 * Sets the picture, the texts and the tap action of a large image popup, passing over any part
 * that is not bound.
 */
#include "outgame/popup/ImageLPopup.h"

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void ImageLPopup::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("Content", Content);
  f.Ref("TouchImage", TouchImage);
  f.Ref("Title", Title);
  f.Ref("CloseBtnTitle", CloseBtnTitle);
}

void ImageLPopup::SetTitle(const std::string& title) {
  if (Title) Title->text = title;
}

void ImageLPopup::SetCloseBtnText(const std::string& title) {
  if (CloseBtnTitle) CloseBtnTitle->text = title;
}

void ImageLPopup::SetContent(const std::string& sprite) {
  if (!Content) return;
  // Drops pixels set by an earlier call, so that the new sprite does not share the image with
  // them.
  Content->pixels = nullptr;
  Content->sprite = sprite;
}

void ImageLPopup::SetContent(std::shared_ptr<plat::ui::ImageData> pixels) {
  if (Content) Content->pixels = std::move(pixels);
}

void ImageLPopup::AddTouchEvent(std::function<void()> cb) {
  if (!TouchImage) return;
  TouchImage->on_click.RemoveAllListeners();
  // An empty callback adds nothing, so passing one just removes the tap action.
  if (cb) TouchImage->on_click.AddListener(std::move(cb));
}

}  // namespace Lark
