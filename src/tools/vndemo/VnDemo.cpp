#include "tools/vndemo/VnDemo.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "platform/vn/Scenario.h"
#include "platform/vn/ScenarioEngine.h"
#include "platform/vn/StoryView.h"

namespace Lark::vndemo {

namespace {

// Holds the scenario for some seconds, as the game's title card and popups do.
class HoldFor final : public plat::vn::Command {
 public:
  explicit HoldFor(double seconds) : seconds_(seconds) {}
  void Execute(plat::vn::ScenarioEngine& e) override {
    until_ = e.GetEngineTime() + seconds_;
    if (seconds_ > 3) e.RequestTitleCard();
  }
  bool Wait(plat::vn::ScenarioEngine& e) override { return e.GetEngineTime() < until_; }

 private:
  double seconds_;
  double until_ = 0;
};

std::unique_ptr<plat::vn::Command> StandIn(plat::vn::RowReader& row) {
  const std::string& id = row.Id();
  if (id == "ShowTitle") return std::make_unique<HoldFor>(3.2);
  if (id == "ChangeName" || id == "SelectChara") return std::make_unique<HoldFor>(0.5);
  if (id == "AddPoint" || id == "CharaMotion" || id == "Cutin") {
    return std::make_unique<HoldFor>(0);
  }
  return nullptr;
}

// Owns the scenario engine for as long as the scene lives.
class Director final : public plat::ui::Behaviour {
 public:
  Director(std::string dir, std::string label) : dir_(std::move(dir)), label_(std::move(label)) {}
  const char* TypeName() const override { return "VnDemoDirector"; }
  ~Director() override { engine_.reset(); }

  void Start() override {
    auto* view = GetNode().Get<plat::vn::StoryView>();
    auto* engine = GetEngine();
    if (!view || !engine) return;
    engine_ = std::make_unique<plat::vn::ScenarioEngine>(*engine, *view, sound_);
    view->Attach(*engine_);
    auto scenarios = std::make_shared<plat::res::FolderSource>(dir_);
    auto& h = engine_->GetHooks();
    h.load = [scenarios](const std::string& path, plat::res::AssetType type) {
      if (path.rfind("scenario/", 0) == 0) return scenarios->Read(path.substr(9), type);
      // Pictures and sounds come from the resources when they exist; a missing one is only a
      // grey placeholder here, but said, so holes in the content show.
      auto found = plat::res::Load(path, type);
      if (found) return found;
      plat::log::Warn("asset '" + path + "' could not be loaded; playing on without it");
      return std::optional<plat::res::Bytes>(plat::res::Bytes{});
    };
    h.on_error = [](const plat::vn::Diagnostic& d) { plat::log::Error(d.ToString()); };
    engine_->AddCustomCommandFactory(&StandIn);
    engine_->SetMessageSpeed(0.5f);
    if (engine_->Load("scenario/index.tsv")) (void)engine_->JumpToLabel(label_);
  }

 private:
  std::string dir_, label_;
  plat::vn::SilentSound sound_;
  std::unique_ptr<plat::vn::ScenarioEngine> engine_;
};

}  // namespace

void Register(plat::ui::World& world, std::string scenario_dir, std::string label) {
  plat::vn::StoryView::Register();
  world.Scenes().Register("VnDemo", [dir = std::move(scenario_dir), label = std::move(label)] {
    auto built = plat::ui::Templates::Build(plat::vn::StoryView::kTemplate);
    if (!built) {
      plat::log::Error(built.error());
      return std::unique_ptr<plat::ui::Node>();
    }
    std::unique_ptr<plat::ui::Node> root = std::move(built.value());
    root->SetName("VnDemo");
    root->AddComponent(std::make_unique<Director>(dir, label));
    return root;
  });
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
  problems.insert(problems.end(), loaded.problems.begin(), loaded.problems.end());
  if (!problems.empty() || !loaded.scenario) {
    return plat::Fail("the scenario set in " + scenario_dir + " does not load: " +
                      (problems.empty() ? std::string("no sheets") : problems.front().ToString()));
  }
  return loaded.scenario->label_names;
}

}  // namespace Lark::vndemo
