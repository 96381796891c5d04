// Animated characters in the story: a "Chara" row whose picture is a character template
// ("larkStory/Texture/Character/1_ren_1") shows that template, skeleton and controller, in the
// story's character layer; the game then finds the controller by the character's name there.
#pragma once

#include <string>
#include <vector>

#include "platform/vn/Presentation.h"

namespace plat::ui {
class Node;
}
namespace plat::vn {
class StoryView;
}

namespace Lark {

class SkeletonAnimController;

struct StoryCharacters {
  // Makes the view draw character templates as animated characters.
  static void Install(plat::vn::StoryView& view);
  // The view's character builder: true when `show` named a template, now under `layer`.
  static bool Build(plat::ui::Node& layer, const plat::vn::CharacterShow& show);
  // The view's character pictures: every part picture of the skeletons the template at `path`
  // draws, each once (nothing for a plain picture or a broken template).
  static std::vector<std::string> Pictures(const std::string& path);
  // The controller of the character shown as `name`, or null (not shown, or a picture).
  static SkeletonAnimController* FindController(const plat::vn::StoryView& view,
                                                const std::string& name);
};

}  // namespace Lark
