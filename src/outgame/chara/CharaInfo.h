// The brother's name, colour and introduction beside him on the loading screens; while he
// talks, his phrase in place of the introduction.
#pragma once

#include <string>

#include "outgame/chara/BrotherSelectableView.h"
#include "platform/ui/Forward.h"

namespace Lark {

class CharaInfo final : public BrotherSelectableView {
 public:
  static constexpr const char* kTypeName = "CharaInfo";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Init(int index, std::function<void(int)> = {}) override { SetInfo(index); }
  void Select(int index) override { SetInfo(index); }
  void SetInfo(int index);
  void SetPhrase(int index, const std::string& phrase);

 private:
  void SetName(int index);
  plat::ui::Text* Name = nullptr;
  plat::ui::Text* Summary = nullptr;
  plat::ui::Image* NameBg = nullptr;
};

}  // namespace Lark
