// A scenario engine on a hand-driven frame loop, with recorders for its views and sound.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/vn/ScenarioEngine.h"
#include "support/VnRecorder.h"

namespace Lark::test {

// Sheets in tests are written with '|' between cells.
inline std::string Tsv(std::string s) {
  for (char& c : s) {
    if (c == '|') c = '\t';
  }
  return s;
}

inline const char* kTestParams =
    "Name|Type|Value\n"
    "player_first_name|String|太郎\n"
    "player_last_name|String|山田\n"
    "affection|Int|0\n"
    "met|Bool|false\n";

class VnFixture : public ::testing::Test {
 protected:
  VnFixture() {
    vn = std::make_unique<plat::vn::ScenarioEngine>(engine, view, sound);
    auto& h = vn->GetHooks();
    h.load = [this](const std::string& path,
                    plat::res::AssetType) -> std::optional<plat::res::Bytes> {
      loaded.push_back(path);
      if (path.rfind("missing", 0) == 0) return std::nullopt;
      return plat::res::Bytes{1, 2, 3};
    };
    h.on_error = [this](const plat::vn::Diagnostic& d) { errors.push_back(d); };
  }

  plat::Result<void> Load(const std::string& sheet, const std::string& params = kTestParams) {
    plat::vn::ScenarioSet set;
    set.scenario_sheets.push_back({"main", Tsv(sheet)});
    set.param_sheets.push_back({"Param", Tsv(params)});
    return vn->LoadSet(set);
  }
  void Frames(int n) { engine.StepFrames(n); }
  // Taps until the line is whole, then once more, and lets a frame pass.
  void Advance() {
    if (!vn->CurrentMessage().complete) vn->Tap();
    vn->Tap();
    Frames(1);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (auto& e : view.events) {
      if (e.rfind("msg ", 0) == 0) out.push_back(e.substr(4));
    }
    return out;
  }

  plat::Engine engine;
  RecordingPresentation view;
  RecordingSound sound;
  std::unique_ptr<plat::vn::ScenarioEngine> vn;
  std::vector<plat::vn::Diagnostic> errors;
  std::vector<std::string> loaded;
};

}  // namespace Lark::test
