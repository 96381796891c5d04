// Engine scenes: loading one by name replaces the current scene at the end of the frame.
// Roots marked to survive scene loads stay. A scene is built by a registered factory, or from
// the view template "Scenes/<name>" when none is registered.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Subject.h"
#include "platform/ui/Forward.h"

namespace plat::ui {

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Node>()>;

  explicit SceneManager(World& world) : world_(world) {}

  void Register(const std::string& name, Factory f) { factories_[name] = std::move(f); }
  // Replaces the current scene at the end of this frame.
  void Load(const std::string& name);
  // Replaces it now (start-up and tests).
  bool LoadNow(const std::string& name);
  // Whether a scene of that name can be built (a factory, or its view template exists).
  bool Has(const std::string& name) const;
  const std::string& Current() const { return current_; }
  bool Pending() const { return !pending_.empty(); }
  // Keeps a root across scene loads.
  static void DontDestroyOnLoad(Node& root);
  Subject<std::string>& OnLoaded() { return loaded_; }

  void EndOfFrame();

 private:
  World& world_;
  std::map<std::string, Factory> factories_;
  std::string current_;
  std::string pending_;
  Subject<std::string> loaded_;
};

}  // namespace plat::ui
