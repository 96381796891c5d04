// Resource path roots the game builds its paths from.
#pragma once

#include <string>

namespace Lark::ResourceData {

namespace Image {
// Root stays above the strings joined from it, since these are initialised at start-up in the
// order written.
inline const std::string Root = "Images/";
// Story art has its own root outside "Images/", so StoryBg below comes out as
// "larkStory/Texture/BG/".
inline const std::string LarkStoryRoot = "larkStory/";
inline const std::string LarkStorCutin = LarkStoryRoot + "Texture/Cutin/";
inline const std::string Common = Root + "Common/";
inline const std::string Launch = Root + "Launch/";
inline const std::string Outgame = Root + "Outgame/";
inline const std::string Story = Root + "Story/";
inline const std::string Announce = Root + "Announce/";
inline const std::string Banner = Root + "Banner/";
inline const std::string Introduction = Root + "Introduction/";
inline const std::string Still = LarkStoryRoot + "Texture/Event/";
inline const std::string StoryBg = LarkStoryRoot + "Texture/BG/";
inline const std::string BG = "Texture/";
}  // namespace Image

namespace Prefab {
inline const std::string Root = "Prefabs/";
inline const std::string ManagerPath = Root + "Managers/";
inline const std::string CharacterPath = "larkStory/Texture/Character/";
namespace UI {
// The Prefab:: qualifier is needed: a bare Root here would name the string being defined, not the
// outer "Prefabs/".
inline const std::string Root = Prefab::Root + "UI/";
inline const std::string Popup = Root + "Popup/";
// Popup builds on the inner Root, which makes this "Prefabs/UI/Popup/Info/".
inline const std::string Info = Popup + "Info/";
}  // namespace UI
}  // namespace Prefab

}  // namespace Lark::ResourceData
