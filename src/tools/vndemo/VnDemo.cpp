/*
 * Plays a scenario set in the story view, in a scene of its own, with small commands standing in
 * for the ones the game adds. Register comes first: it stores a builder that makes the node tree
 * from a template and attaches a Director. The Director's Start sets up the scenario engine and
 * its hooks, loads the sheets and jumps to a label, and its Update records the label being read.
 * That label lives in a Desk shared by the builder and the Director, so a scene loaded again picks
 * up from there. CheckSheets gives the verdict on a saved set, and Labels reads a set without any
 * scene.
 */
#include "tools/vndemo/VnDemo.h"

#include <memory>
#include <optional>

#include "outgame/chara/CharaViews.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "outgame/chara/StoryCharacters.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Components.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "platform/vn/Scenario.h"
#include "platform/vn/ScenarioEngine.h"
#include "platform/vn/StoryView.h"
#include "story/CustomCommandManager.h"
#include "story/StorySheetWatch.h"
#include "tools/vnlint/GameCommands.h"
#include "tools/vnlint/Lint.h"
#include "tools/vnlint/Motions.h"

namespace Lark::vndemo {

namespace {

using plat::ui::Node;

constexpr const char* kScene = "VnDemo";
// Findings listed in the window; the rest are counted.
constexpr size_t kListed = 12;

// A failure is only logged, so a motion that cannot play does not stop the story.
void Report(const plat::Result<void>& r) {
  if (!r) plat::log::Error(r.error());
}

// Holds the scenario for some seconds, as the game's title card and popups do.
class HoldFor final : public plat::vn::Command {
 public:
  explicit HoldFor(double seconds) : seconds_(seconds) {}
  void Execute(plat::vn::ScenarioEngine& e) override {
    // The end is kept as an absolute engine time, so Wait needs only a comparison: executed at
    // 10.0 with 3.2 seconds, it holds until 13.2.
    until_ = e.GetEngineTime() + seconds_;
    // Of the lengths StandIn passes, 3.2 and 0.5, only the one for ShowTitle is over 3, so only
    // that row asks for the title card. A new hold longer than 3 seconds would ask for it too.
    if (seconds_ > 3) e.RequestTitleCard();
  }
  bool Wait(plat::vn::ScenarioEngine& e) override { return e.GetEngineTime() < until_; }

 private:
  double seconds_;
  double until_ = 0;
};

// Gives AddPoint a command that does nothing, so StandIn need not return null for a row the game
// knows.
class Nothing final : public plat::vn::Command {
 public:
  void Execute(plat::vn::ScenarioEngine&) override {}
};

// Plays a motion on the animated character the row names, as the game's "CharaMotion" does.
class Motion final : public plat::vn::Command {
 public:
  Motion(std::string key, std::string layer, std::string motion)
      : key_(std::move(key)), layer_(std::move(layer)), motion_(std::move(motion)) {}
  void Execute(plat::vn::ScenarioEngine& e) override {
    auto* view = dynamic_cast<plat::vn::StoryView*>(&e.View());
    // With a view that is not a StoryView there is nowhere to look for characters, so that case
    // ends in the same warning as a character who is not shown.
    SkeletonAnimController* c = view ? StoryCharacters::FindController(*view, key_) : nullptr;
    if (!c) {
      plat::log::Warn(Where().sheet + ":" + std::to_string(Where().line) + ": CharaMotion on '" +
                      key_ + "', who is not shown as an animated character");
      return;
    }
    Report(SkeletonAnimController::PlayMotion(c, layer_, motion_, key_));
  }

 private:
  std::string key_, layer_, motion_;
};

// The cut-in picture over the story, as the game's interface shows it.
class CutinCommand final : public plat::vn::Command {
 public:
  CutinCommand(bool show, std::string picture) : show_(show), picture_(std::move(picture)) {}
  void Execute(plat::vn::ScenarioEngine& e) override {
    auto* view = dynamic_cast<plat::vn::StoryView*>(&e.View());
    if (!view) return;
    Node& root = view->GetNode();
    Node* cutin = root.Find("cutin");
    // The node is made by the first Cutin row and found by name afterwards, so later rows change
    // this one picture instead of stacking new ones.
    if (!cutin) {
      cutin = &root.CreateChild("cutin");
      cutin->Transform().size = {700, 420};
      // The picture covers part of the story, and must not take the clicks meant for what lies
      // under it.
      cutin->Add<plat::ui::Image>().raycast_target = false;
      cutin->Get<plat::ui::Image>()->preserve_aspect = true;
    }
    // Repeated on each row, because children added to the root since the last cut-in would
    // otherwise be drawn over it.
    cutin->SetAsLastSibling();
    cutin->Get<plat::ui::Image>()->sprite = picture_;
    // A row that shows without naming a picture hides the node, rather than leaving an empty image
    // on screen.
    cutin->SetActive(show_ && !picture_.empty());
  }

 private:
  bool show_;
  std::string picture_;
};

// Used by the Director's engine and by Labels alike, so a command added here is known to both.
// Null means that this factory has no command for the row.
std::unique_ptr<plat::vn::Command> StandIn(plat::vn::RowReader& row) {
  const std::string& id = row.Id();
  if (id == "ShowTitle") return std::make_unique<HoldFor>(3.2);
  if (id == "ChangeName" || id == "SelectChara") return std::make_unique<HoldFor>(0.5);
  if (id == "CharaMotion") {
    return std::make_unique<Motion>(row.Text(1), row.Text(2), row.Text(3));
  }
  if (id == "Cutin") {
    return std::make_unique<CutinCommand>(row.Bool(1), CustomCommandManager::CutinPicture(row.Asset(
                                                           2, plat::res::AssetType::Image, false)));
  }
  if (id == "AddPoint") return std::make_unique<Nothing>();
  return nullptr;
}

// What survives the scene being rebuilt on a reload.
struct Desk {
  Options options;
  std::string replay;  // the label to play when the scene is built
  // Made by the first Start that runs with watch set, and kept here so that later Directors go on
  // with the same one.
  std::unique_ptr<StorySheetWatch> watcher;
};

// Owns the scenario engine for as long as the scene lives.
class Director final : public plat::ui::Behaviour {
 public:
  explicit Director(std::shared_ptr<Desk> desk) : desk_(std::move(desk)) {}
  const char* TypeName() const override { return "VnDemoDirector"; }
  // The engine was handed sound_, so it has to go first. Declaring engine_ after sound_ gives the
  // same order; keep it that way.
  ~Director() override { engine_.reset(); }

  void Start() override {
    auto* view = GetNode().Get<plat::vn::StoryView>();
    auto* engine = GetEngine();
    // Leaving here keeps engine_ null, which is what Update tests before it does anything.
    if (!view || !engine) return;
    engine_ = std::make_unique<plat::vn::ScenarioEngine>(*engine, *view, sound_);
    view->Attach(*engine_);
    StoryCharacters::Install(*view);
    // Shared, because the load hook keeps using the folder long after Start has returned.
    auto scenarios = std::make_shared<plat::res::FolderSource>(desk_->options.scenario_dir);
    auto& h = engine_->GetHooks();
    h.load = [scenarios](const std::string& path, plat::res::AssetType type) {
      if (path.rfind("scenario/", 0) == 0) return scenarios->Read(path.substr(9), type);
      // A character may be a picture or a character template.
      auto found = plat::res::Load(
          path, type == plat::res::AssetType::Image ? plat::res::AssetType::Any : type);
      if (found) return found;
      // A missing one is only a grey placeholder here, but said, so holes in the content show.
      plat::log::Warn("asset '" + path + "' could not be loaded; playing on without it");
      return std::optional<plat::res::Bytes>(plat::res::Bytes{});
    };
    h.on_error = [](const plat::vn::Diagnostic& d) { plat::log::Error(d.ToString()); };
    // Must come before Load, which needs the factory to make commands of the game's own rows.
    engine_->AddCustomCommandFactory(&StandIn);
    engine_->SetMessageSpeed(0.5f);
    if (desk_->options.watch) {
      if (!desk_->watcher) {
        Options& o = desk_->options;
        plat::ui::TextMeasurer* measurer = GetNode().GetWorld()->Measurer();
        // The callback copies the resource folders and holds no pointer to this Director, since
        // the watcher outlives it.
        desk_->watcher = std::make_unique<StorySheetWatch>(
            o.scenario_dir, [dirs = o.resource_dirs, measurer](const std::string& folder) {
              return CheckSheets(folder, dirs, measurer);
            });
      }
      // When the check refuses the set, nothing is loaded, but engine_ exists, so Update keeps
      // polling and a later save can still bring the scene up.
      if (!desk_->watcher->Check(GetNode())) return;
    }
    if (engine_->Load("scenario/index.tsv")) {
      // The label being read when the writer saved, unless the save removed it.
      (void)engine_->JumpToLabel(engine_->HasLabel(desk_->replay) ? desk_->replay
                                                                  : desk_->options.label);
    }
  }

  void Update() override {
    if (!engine_) return;
    // An empty label is not stored, so a Director that has not begun playing keeps the place saved
    // by the one before it.
    if (!engine_->CurrentLabel().empty()) desk_->replay = engine_->CurrentLabel();
    if (Node* end = GetNode().Find("storyEnd")) end->SetActive(engine_->IsEndScenario());
    if (desk_->watcher && desk_->watcher->Poll(GetEngine()->UnscaledDeltaTime(), GetNode())) {
      // Builds a new tree with a new Director, whose Start reads desk_->replay; that is why the
      // label is stored earlier in this method.
      GetNode().GetWorld()->Scenes().Load(kScene);
    }
  }

 private:
  std::shared_ptr<Desk> desk_;
  plat::vn::SilentSound sound_;
  std::unique_ptr<plat::vn::ScenarioEngine> engine_;
};

}  // namespace

void Register(plat::ui::World& world, Options options) {
  plat::vn::StoryView::Register();
  Lark::RegisterCharaViews();
  auto desk = std::make_shared<Desk>();
  // Copied before options is moved from on the next line. The first play therefore starts at the
  // label asked for.
  desk->replay = options.label;
  desk->options = std::move(options);
  // The builder shares ownership of the desk, so every load of the scene gets the same one, with
  // its watcher and replay label.
  world.Scenes().Register(kScene, [desk] {
    auto built = plat::ui::Templates::Build(plat::vn::StoryView::kTemplate);
    if (!built) {
      plat::log::Error(built.error());
      return std::unique_ptr<Node>();
    }
    std::unique_ptr<Node> root = std::move(built.value());
    root->SetName(kScene);
    Node& end = root->CreateChild("storyEnd");
    end.Transform().size = {400, 80};
    end.Transform().position = {0, -200};
    end.Add<plat::ui::Image>().color = plat::ui::Color::Rgba(30, 26, 40, 220);
    auto& label = end.CreateChild("label").Add<plat::ui::Text>();
    // Anchors from 0 to 1 on both axes tie the label to the edges of the caption box, so the text
    // is centred in it.
    label.GetNode().Transform().anchor_min = {0, 0};
    label.GetNode().Transform().anchor_max = {1, 1};
    label.text = "おわり";
    label.font_size = 32;
    label.align = plat::ui::TextAlign::MiddleCenter;
    end.SetActive(false);
    root->AddComponent(std::make_unique<Director>(desk));
    return root;
  });
}

DevSettings::SheetCheck CheckSheets(const std::string& scenario_dir,
                                    const std::vector<std::string>& resource_dirs,
                                    plat::ui::TextMeasurer* measurer) {
  pack::LintOptions o;
  o.scenario_dir = scenario_dir;
  o.resource_dirs = resource_dirs;
  o.measurer = measurer;
  pack::LintReport report = pack::LintScenarioSet(o);
  DevSettings::SheetCheck out;
  // Warnings alone leave the set clean: it is reloaded, and they are still listed.
  out.clean = report.problems.empty();
  if (report.problems.empty() && report.warnings.empty()) return out;
  out.report = out.clean
                   ? "Reloaded with " + std::to_string(report.warnings.size()) + " warnings:\n"
                   : "Not reloaded: " + std::to_string(report.problems.size()) +
                         " problems (save the sheet again once they are fixed)\n";
  size_t listed = 0;
  // Problems go first, so that warnings cannot push them out of the limited list.
  for (const auto* list : {&report.problems, &report.warnings}) {
    for (const auto& d : *list) {
      // The count goes on past the limit, as the closing line needs the total: 15 findings list 12
      // and end with "and 3 more".
      if (listed++ < kListed) out.report += "\n" + d.ToString();
    }
  }
  if (listed > kListed) out.report += "\n… and " + std::to_string(listed - kListed) + " more";
  return out;
}

plat::Result<std::vector<std::string>> Labels(const std::string& scenario_dir) {
  plat::res::FolderSource folder(scenario_dir);
  std::vector<plat::vn::Diagnostic> problems;
  auto set = plat::vn::ReadScenarioSet(
      "index.tsv",
      [&folder](const std::string& path) -> std::optional<std::string> {
        auto bytes = folder.Read(path, plat::res::AssetType::Text);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
      },
      problems);
  auto loaded = plat::vn::LoadScenario(set, {&StandIn});
  // Reading the files and building the scenario each give problems; one from either is enough to
  // fail the call, and only the first is quoted.
  problems.insert(problems.end(), loaded.problems.begin(), loaded.problems.end());
  if (!problems.empty() || !loaded.scenario) {
    return plat::Fail("the scenario set in " + scenario_dir + " does not load: " +
                      (problems.empty() ? std::string("no sheets") : problems.front().ToString()));
  }
  return loaded.scenario->label_names;
}

}  // namespace Lark::vndemo
