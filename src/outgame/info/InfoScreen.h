// The announcements list: every master announcement in id order with its category, date and
// unread mark; a row opens its popup. The social buttons open the official accounts.
#pragma once

#include "outgame/info/AnnounceContext.h"
#include "outgame/screen/ScreenBase.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

// One row of the list.
class AnnounceContent final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "AnnounceContent";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void SetContext(const AnnounceContext& context);
  void RefreshNotify();
  const AnnounceContext& Context() const { return context_; }

  plat::ui::Button* openAnnounce = nullptr;
  plat::ui::Text* Summary = nullptr;
  plat::ui::Text* Date = nullptr;
  plat::ui::Text* Category = nullptr;
  plat::ui::Image* CategoryBG = nullptr;
  plat::ui::CanvasGroup* Notify = nullptr;

 private:
  AnnounceContext context_;
};

class InfoScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "InfoScreen";
  static constexpr const char* kRowPath = "Prefabs/UI/ListInfo";
  const char* TypeName() const override { return kTypeName; }
  InfoScreen() : ScreenBase(OutgameScreenDef::Anounce) {}

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnPrepareHide() override;

 private:
  plat::ui::Button* backButton = nullptr;
  plat::ui::Button* openTwitter = nullptr;
  plat::ui::Button* openLine = nullptr;
  plat::ui::Node* ContentRoot = nullptr;
};

}  // namespace Lark
