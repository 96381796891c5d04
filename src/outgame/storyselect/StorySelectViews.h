// The story select screen's and the story-flow popups' view types, by name for the templates.
#pragma once

namespace Lark {

void RegisterStorySelectViews();

}  // namespace Lark
