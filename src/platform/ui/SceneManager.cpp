/*
 * Swaps the world's scene roots for those of a newly built scene, either at once or at the end of
 * the frame. Load stores a name, EndOfFrame takes it, and LoadNow builds the new root before it
 * destroys the old ones, so a failed build leaves the current scene in place.
 */
#include "platform/ui/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"

namespace plat::ui {

namespace {
// Survivors are marked by a component, so the mark travels with the node.
class SurvivesSceneLoad final : public Component {
 public:
  const char* TypeName() const override { return "SurvivesSceneLoad"; }
};
}  // namespace

void SceneManager::DontDestroyOnLoad(Node& root) {
  if (!root.Get<SurvivesSceneLoad>()) root.Add<SurvivesSceneLoad>();
}

bool SceneManager::Has(const std::string& name) const {
  // A factory wins over a template, as in LoadNow. The template is loaded but not parsed, so true
  // does not promise a successful build.
  return factories_.count(name) != 0 ||
         res::Load("Scenes/" + name, res::AssetType::Template).has_value();
}

void SceneManager::Load(const std::string& name) {
  // A second Load in the same frame replaces the first.
  pending_ = name;
}

void SceneManager::EndOfFrame() {
  if (pending_.empty()) return;
  std::string name = std::move(pending_);
  // Cleared before loading, so a Load made while the new scene starts stays pending for the next
  // EndOfFrame.
  pending_.clear();
  LoadNow(name);
}

bool SceneManager::LoadNow(const std::string& name) {
  std::unique_ptr<Node> scene;
  if (auto it = factories_.find(name); it != factories_.end()) {
    scene = it->second();
  } else {
    auto made = Templates::Build("Scenes/" + name);
    if (!made) {
      log::Error("scene '" + name + "' could not be loaded: " + made.error());
      return false;
    }
    scene = std::move(made.value());
  }
  if (!scene) {
    log::Error("scene '" + name + "' could not be built");
    return false;
  }
  // Old scene roots go first, so their behaviours' OnDestroy runs before the new Awake.
  std::vector<Node*> doomed;
  for (const auto& r : world_.Roots()) {
    if (!r->Get<SurvivesSceneLoad>()) doomed.push_back(r.get());
  }
  for (Node* r : doomed) world_.DestroyNow(r);
  scene->SetName(scene->Name().empty() ? name : scene->Name());
  current_ = name;
  world_.AddRoot(std::move(scene));
  loaded_.OnNext(name);
  return true;
}

}  // namespace plat::ui
