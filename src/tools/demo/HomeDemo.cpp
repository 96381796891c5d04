// "DemoHome": the home screen's brothers before the home screen: the panorama, the selector
// (arrows, swipes, taps), the name plate and the story marks, with the sample content's
// reactions, on the demo's resources.
#include <nlohmann/json.hpp>

#include "app/CharaAssets.h"
#include "common/Service.h"
#include "delivery/KTResourceCommon.h"
#include "lark/BuildSettings.h"
#include "outgame/chara/CharaNameView.h"
#include "outgame/chara/CharaStoryStatus.h"
#include "outgame/chara/HomeCharaSelector.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Templates.h"
#include "tools/demo/Demo.h"
#include "tools/master/MasterPacker.h"

namespace Lark::demo {

namespace {

using plat::ui::Node;

// The game's built-in resources are the demo's own folders.
class EngineResources final : public plat::res::ResourceSource {
 public:
  std::optional<plat::res::Bytes> Read(std::string_view path, plat::res::AssetType type) override {
    return plat::res::Load(path, type);
  }
};

// Start prepares what the selector depends on, in this order: the built-in resource source, a
// character service if none is installed, and the reactions. Only then does it initialise the
// selector and let it act.
class DemoHome final : public plat::ui::Behaviour {
 public:
  const char* TypeName() const override { return "DemoHome"; }
  ~DemoHome() override {
    // Runs before chara_ is destroyed, so the service table does not keep a pointer to a dead
    // object. A service installed by someone else differs from chara_ and is left in place.
    if (Service::Chara() == chara_.get()) Service::Clear();
  }
  void Start() override {
    KTResourceCommon::SetBuiltinSource(std::make_shared<EngineResources>());
    if (!Service::Chara()) {
      auto assets = GameCharaAssets();
      // Replaces only this loader of the game's assets: characters are built by Templates from
      // their path. A failed build is logged and returned as null.
      assets.load_builtin_encrypt = [](const std::string& path) -> std::unique_ptr<Node> {
        auto built = plat::ui::Templates::Build(path);
        if (!built) plat::log::Error(built.error());
        return built ? std::move(built.value()) : nullptr;
      };
      chara_ = std::make_unique<CharaService>(std::move(assets));
      ServiceTable t;
      // The table gets a plain pointer; chara_ remains the owner.
      t.chara = chara_.get();
      Service::Install(t);
    }
    std::vector<HomeCharaSelector*> selectors;
    GetNode().GetInChildren(selectors);
    if (selectors.empty()) return;
    auto* selector = selectors.front();
    auto rows = HomeReactionsFromContent(std::string(build::kSourceDir) +
                                         "/content/master/home_character.json");
    if (rows) {
      selector->SetReactions(*rows);
    } else {
      // Not fatal: the selector still starts, only without these reactions.
      plat::log::Error(rows.error());
    }
    auto* name = Find<CharaNameView>();
    auto* status = Find<CharaStoryStatus>();
    // The callback keeps both view pointers, either of which may be null when the scene lacks that
    // view.
    selector->Init(1, [name, status](int i) {
      if (name) name->Apply(i);
      if (status) status->Apply(i, i);  // a different number of chapters read for each
    });
    selector->FadeIn();
    selector->PlayDefaultCharaAction();
  }

 private:
  template <typename T>
  T* Find() {
    std::vector<T*> found;
    GetNode().GetInChildren(found);
    return found.empty() ? nullptr : found.front();
  }
  std::unique_ptr<CharaService> chara_;
};

}  // namespace

// Succeeds only as a whole: the first bad row or cell fails the call and no partial list is
// returned.
plat::Result<std::vector<HomeCharacterEntity>> HomeReactionsFromContent(const std::string& file) {
  auto source = tools::ReadMasterSource(file);
  if (!source) return plat::Fail(source.error());
  std::vector<HomeCharacterEntity> out;
  for (const auto& text : source->rows_json) {
    // With exceptions turned off, broken JSON gives a discarded value. That is not an array, so
    // the next check reports it together with rows of the wrong length.
    auto row = nlohmann::json::parse(text, nullptr, false);
    if (!row.is_array() || row.size() != source->columns.size())
      return plat::Fail(file + ": a row unlike the columns: " + text);
    HomeCharacterEntity e;
    for (size_t i = 0; i < row.size(); ++i) {
      const std::string& c = source->columns[i];
      const auto& v = row[i];
      // The two number columns are handled first because all the others must be text. With the
      // columns id, chara_id, type, the row [7, 2, "tap"] gives Id 7, CharaId 2 and Type "tap".
      if (c == "id" || c == "chara_id") {
        if (!v.is_number_integer()) return plat::Fail(file + ": " + c + " is not a number");
        (c == "id" ? e.Id : e.CharaId) = v.get<int>();
        continue;
      }
      if (!v.is_string()) return plat::Fail(file + ": " + c + " is not text");
      std::string s = v.get<std::string>();
      // A column with none of these names is ignored, though its cell must still be text; a field
      // without a column keeps its default.
      if (c == "type") e.Type = s;
      if (c == "whole") e.Whole = s;
      if (c == "eye") e.Eye = s;
      if (c == "mouth") e.Mouth = s;
      if (c == "pose") e.Pose = s;
      if (c == "sweat") e.Sweat = s;
      if (c == "skin") e.Skin = s;
      if (c == "voice") e.Voice = s;
      if (c == "phrase") e.Phrase = s;
    }
    out.push_back(std::move(e));
  }
  return out;
}

void RegisterHomeDemo() {
  plat::ui::Templates::RegisterBehaviour<DemoHome>("DemoHome");
}

}  // namespace Lark::demo
