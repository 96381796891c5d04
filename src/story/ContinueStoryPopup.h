// The offer at the end of scenes 1 to 4 to read the chapter's next scene without leaving the
// story: free when the scene is open already, for chips otherwise (a video for chips when they
// are short and a video can be shown). The story starter supplies the actions.
#pragma once

#include <functional>

#include "game/StoryDefs.h"
#include "outgame/popup/PopupBase.h"

namespace Lark {

class StarChipCount;

class ContinueStoryPopup final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "ContinueStoryPopup";
  static constexpr const char* Title = "ストーリー";
  static constexpr const char* Question = "次のシーンを読みますか？";
  using Callback = std::function<void()>;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;
  void OnPrepareShow() override { answered_ = false; }

  // `adMovieCallback` empty: no video can be shown, so there is no video button.
  void Init(const ChipConsumption& consumption, bool opened, Callback yesCB, Callback noCB,
            Callback adMovieCallback);

 private:
  // Each button acts on its first tap only.
  void Answer(const Callback& cb);

  plat::ui::Text* _title = nullptr;
  plat::ui::Text* _content = nullptr;
  plat::ui::Node* _yesNoGroup = nullptr;
  plat::ui::Button* _yesButton = nullptr;
  plat::ui::Button* _noButton = nullptr;
  plat::ui::Button* _videoButton = nullptr;
  StarChipCount* _chipCount = nullptr;
  Callback yes_, no_, video_;
  bool answered_ = false;
  bool short_ = false;
};

}  // namespace Lark
