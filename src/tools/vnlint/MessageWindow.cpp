/*
 * Works out how much text the message window holds, from the story view's template or else the
 * built-in sizes. FromFolders fills in the sizes, and Lines turns them into a line count.
 */
#include "tools/vnlint/MessageWindow.h"

#include <cmath>

#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/Templates.h"
#include "platform/vn/StoryView.h"

namespace Lark::pack {

int MessageWindow::Lines() const {
  // With the built-in values a line is 32 * 1.4 = 44.8 high, and 231 / 44.8 gives 5 lines. A line
  // height of zero gives 0 instead of a division by zero.
  const float line = font_size * line_spacing;
  // A hair of slack: a last line that ends a pixel below the box still reads.
  return line > 0 ? static_cast<int>(std::floor((height + 1) / line)) : 0;
}

MessageWindow MessageWindow::FromFolders(const std::vector<std::string>& folders) {
  MessageWindow w;
  for (const auto& folder : folders) {
    plat::res::FolderSource source(folder);
    auto bytes = source.Read(plat::vn::StoryView::kTemplate, plat::res::AssetType::Template);
    if (!bytes) continue;
    plat::vn::StoryView::Register();
    auto built = plat::ui::Templates::BuildFromJson(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
        plat::vn::StoryView::kTemplate);
    // A template that cannot be built ends the search with the built-in layout; later folders are
    // not tried.
    if (!built) return w;
    // Sizes as the layout gives them: the anchors' share of the parent plus the size.
    plat::ui::Vec2 size{plat::ui::kDesignWidth, plat::ui::kDesignHeight};
    const plat::ui::Node* node = built.value().get();
    // The empty name stands for the root itself. Each step needs its parent's size: in a parent
    // 1000 wide, anchors 0 to 1 with a size of -40 give 960.
    for (const char* name : {"", "messageWindow", "message"}) {
      if (*name) node = node->Find(name);
      if (!node) return w;
      const auto& t = node->Transform();
      size = {size.x * (t.anchor_max.x - t.anchor_min.x) + t.size.x,
              size.y * (t.anchor_max.y - t.anchor_min.y) + t.size.y};
    }
    const auto* text = node->Get<plat::ui::Text>();
    if (!text || size.x <= 0 || size.y <= 0) return w;
    // Set only after every test has passed, so the result is never a mix of template and built-in
    // values.
    w.width = size.x;
    w.height = size.y;
    w.font_size = text->font_size;
    w.line_spacing = text->line_spacing;
    w.source = std::string(folder) + "/" + plat::vn::StoryView::kTemplate;
    return w;
  }
  return w;
}

}  // namespace Lark::pack
