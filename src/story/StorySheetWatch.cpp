/*
 * Lets a developer edit scenario sheets in a folder while the story runs. Read serves paths under
 * the sheet prefix from that folder. Poll looks for changes, waits until they settle, runs the
 * optional check and returns true when the sheets may be reloaded; the check's report appears in a
 * panel over the story.
 */
#include "story/StorySheetWatch.h"

#include "app/DevSettings.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/vn/SheetWatcher.h"

namespace Lark {

namespace {
constexpr std::string_view kSheets = "Scenario/";
}

std::unique_ptr<StorySheetWatch> StorySheetWatch::ForDevelopers() {
  const auto& dev = DevSettings::Get();
  // No folder set means no watching, and the caller gets null.
  if (dev.scenario_watch_dir.empty()) return nullptr;
  return std::make_unique<StorySheetWatch>(dev.scenario_watch_dir, dev.check_sheets);
}

// Members are initialised in the order they are declared, so watcher_ must come before folder_,
// which moves the string away.
StorySheetWatch::StorySheetWatch(std::string folder, CheckFn check)
    : watcher_(std::make_unique<plat::vn::SheetWatcher>(folder)),
      folder_(std::move(folder)),
      check_(std::move(check)) {}

// Defined here because deleting through the unique_ptr needs the complete SheetWatcher type.
StorySheetWatch::~StorySheetWatch() = default;

bool StorySheetWatch::IsSheet(const std::string& path) {
  return path.rfind(kSheets, 0) == 0;
}

std::optional<plat::res::Bytes> StorySheetWatch::Read(const std::string& path,
                                                      plat::res::AssetType type) {
  if (!IsSheet(path)) return std::nullopt;
  return folder_.Read(path.substr(kSheets.size()), type);
}

bool StorySheetWatch::Poll(double realDelta, plat::ui::Node& root) {
  since_look_ += realDelta;
  if (since_look_ < Interval) return false;
  since_look_ = 0;
  // An editor may save in steps: reload once the folder has stayed still for a look.
  if (watcher_->Changed()) {
    changed_ = true;
    return false;
  }
  // A change at one look and none at the next leads on to the check; a further change starts the
  // wait again.
  if (!changed_) return false;
  changed_ = false;
  return Check(root);
}

bool StorySheetWatch::Check(plat::ui::Node& root) {
  if (!check_) return true;
  DevSettings::SheetCheck found = check_(folder_.Root());
  ShowReport(root, found.report);
  return found.clean;
}

void StorySheetWatch::ShowReport(plat::ui::Node& root, const std::string& text) {
  plat::ui::Node* panel = root.Find(ReportNode);
  if (text.empty()) {
    if (panel) panel->SetActive(false);
    return;
  }
  if (!panel) {
    panel = &root.CreateChild(ReportNode);
    auto& t = panel->Transform();
    t.anchor_min = {0, 0};
    t.anchor_max = {1, 0};
    t.pivot = {0.5f, 0};
    t.position = {0, 110};
    t.size = {-40, 600};
    auto& back = panel->Add<plat::ui::Image>();
    back.color = plat::ui::Color::Rgba(40, 10, 16, 230);
    back.raycast_target = false;  // the story under it still reads on
    plat::ui::Node& body = panel->CreateChild("lintText");
    body.Transform().anchor_min = {0, 0};
    body.Transform().anchor_max = {1, 1};
    body.Transform().size = {-32, -32};
    auto& label = body.Add<plat::ui::Text>();
    label.font_size = 20;
    label.line_spacing = 1.25f;
  }
  panel->SetActive(true);
  panel->SetAsLastSibling();
  // Relies on the child and its text that were made together with the panel above.
  panel->Find("lintText")->Get<plat::ui::Text>()->text = text;
}

}  // namespace Lark
