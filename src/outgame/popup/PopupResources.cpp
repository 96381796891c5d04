/*
 * Translates a popup class's type name into the path its view is loaded from, by a linear search
 * through a fixed table. PopupController::Create uses the path when the caller gives none.
 */
#include "outgame/popup/PopupResources.h"

#include <array>
#include <utility>

namespace Lark {

namespace {
// The two names often differ, so a class that is renamed needs its left-hand entry changed too;
// the lookup compares text exactly.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kNames = {{
    {"CommonPopup", "CommonPopup"},
    {"CommonSPopup", "PopupS"},
    {"ImageLPopup", "PopupL_Img"},
    {"CommonMPopup", "PopupM"},
    {"ChangeNamePopup", "PopupMChangeName"},
    {"UseChipNormalPopup", "PopupMUseItem1_normal"},
    {"UseChipShortPopup", "PopupMUseItem2_short"},
    {"StoryResultPointPopup", "PopupSStoryResult"},
    {"SettingPopup", "StorySettingPop"},
    {"SelectConfirmPopup", "PopupMSelectConfirm"},
    {"ContinueStoryPopup", "PopupMContinueStory"},
    {"PopupSReview", "PopupSReview"},
    {"PopupSound", "PopupMSettingSound"},
    {"PopupSettingNoti", "PopupMSettingNoti"},
    {"PopupSelectEnding", "PopupLSelectEnding"},
    {"PopupSelectChara", "PopupLSelectChara"},
    {"PopupReadAgain", "PopupMReadAgain"},
    {"PopupTerms", "PopupMTerms"},
}};
}  // namespace

std::string_view PopupResourceName(std::string_view popup_class) {
  for (const auto& [cls, name] : kNames) {
    if (cls == popup_class) return name;
  }
  return {};
}

// "CommonSPopup" gives "Prefabs/UI/Popup/PopupS". A class without an entry gives the bare folder,
// not an empty string.
std::string PopupResourcePath(std::string_view popup_class) {
  return std::string(kPopupFolder) + std::string(PopupResourceName(popup_class));
}

}  // namespace Lark
