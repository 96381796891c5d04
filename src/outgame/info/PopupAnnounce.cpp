/*
 * Fills the announcement popups and records the outcome when they close. Each SetContext calls its
 * base first, which stores the context and title, then adds the toggle state and the text or
 * picture. OnCreate links hiding to the virtual OnAnnounceHidden, which marks the announcement
 * read and, in start-up forms, also stores the toggle. SetContext has to run before the popup
 * hides, because the id to update comes from the stored context.
 */
#include "outgame/info/PopupAnnounce.h"

#include "common/Service.h"
#include "delivery/KTResourceCommon.h"
#include "outgame/info/AnnounceService.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {
void ShowText(plat::ui::Text* content, const AnnounceContext& c) {
  if (!content) return;
  content->text = c.Words;
  // In a scrolled form the list measures the text again only when it has no height.
  plat::ui::Node& n = content->GetNode();
  // Text outside a layout group keeps the height its layout gave it.
  if (n.Parent() && n.Parent()->Get<plat::ui::LayoutGroup>()) n.Transform().size.y = 0;
}

void ShowImage(plat::ui::Image* content, const AnnounceContext& c) {
  if (!content) return;
  content->pixels = nullptr;
  // The path is assigned only after the picture has loaded; on failure the image node is switched
  // off and the popup still opens with its title.
  if (KTResourceCommon::LoadSprite(c.ImagePath, AssetLoadType::DL)) {
    content->sprite = c.ImagePath;
    return;
  }
  plat::log::Warn("announcement " + std::to_string(c.Id) + ": no picture at '" + c.ImagePath + "'");
  content->sprite.clear();
  content->GetNode().SetActive(false);
}
}  // namespace

void PopupAnnounceBase::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
}

void PopupAnnounceBase::OnCreate() {
  // Added at creation, ahead of the listeners callers attach to the returned popup, so the list
  // row and the boot routine find the state already updated.
  OnHidden().AddListener([this](PopupBase&) { OnAnnounceHidden(); });
}

void PopupAnnounceBase::SetContext(const AnnounceContext& context) {
  _context = context;
  if (_title) _title->text = context.Title;
}

void PopupAnnounceBase::OnAnnounceHidden() {
  if (auto* s = Service::Announce()) s->ApplayConfirmationState(_context.Id, true);
}

void PopupAnnounceText::Bind(plat::ui::Fields& f) {
  PopupAnnounceBase::Bind(f);
  f.Ref("_content", _content);
}

void PopupAnnounceText::SetContext(const AnnounceContext& context) {
  PopupAnnounceBase::SetContext(context);
  ShowText(_content, context);
}

void PopupAnnounceImage::Bind(plat::ui::Fields& f) {
  PopupAnnounceBase::Bind(f);
  f.Ref("_content", _content);
}

void PopupAnnounceImage::SetContext(const AnnounceContext& context) {
  PopupAnnounceBase::SetContext(context);
  ShowImage(_content, context);
}

void PopupBootAnnounceBase::Bind(plat::ui::Fields& f) {
  PopupAnnounceBase::Bind(f);
  f.Ref("_isNeverViewToggle", _isNeverViewToggle);
}

void PopupBootAnnounceBase::SetContext(const AnnounceContext& context) {
  PopupAnnounceBase::SetContext(context);
  auto* s = Service::Announce();
  // The toggle shows the opposite of the stored flag: BootView 1 gives off, 0 gives on.
  if (_isNeverViewToggle) _isNeverViewToggle->SetIsOn(s && !s->FetchBootViewState(context.Id));
}

void PopupBootAnnounceBase::OnAnnounceHidden() {
  PopupAnnounceBase::OnAnnounceHidden();
  // Read only at closing, so just the final position counts, however often the toggle was flipped.
  if (auto* s = Service::Announce(); s && _isNeverViewToggle)
    s->ApplayViewState(_context.Id, _isNeverViewToggle->IsOn());
}

void PopupBootAnnounceText::Bind(plat::ui::Fields& f) {
  PopupBootAnnounceBase::Bind(f);
  // Bound here and not in the base, because the text and image forms need different component
  // types under the same field name.
  f.Ref("_content", _content);
}

void PopupBootAnnounceText::SetContext(const AnnounceContext& context) {
  PopupBootAnnounceBase::SetContext(context);
  ShowText(_content, context);
}

void PopupBootAnnounceImage::Bind(plat::ui::Fields& f) {
  PopupBootAnnounceBase::Bind(f);
  f.Ref("_content", _content);
}

void PopupBootAnnounceImage::SetContext(const AnnounceContext& context) {
  PopupBootAnnounceBase::SetContext(context);
  ShowImage(_content, context);
}

}  // namespace Lark
