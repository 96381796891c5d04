// Six characters on screen, each playing on all five tracks: one frame of animation update,
// and the update plus the triangles handed to the renderer.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/res/ResourceSource.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Node.h"
#include "support/TempDir.h"
#include "tools/art/CharacterArt.h"

namespace {

namespace skel = plat::skel;

// Writes each character's generated art to a temporary folder, reads the skeleton JSON back and
// parses it. The static runs this once, on the first call, so both benchmarks share the same six
// skeletons and the cost falls in setup, before the timed loop.
std::vector<std::shared_ptr<const skel::SkeletonData>> Brothers() {
  static std::vector<std::shared_ptr<const skel::SkeletonData>> data = [] {
    Lark::test::TempDir tmp;
    const std::string& root = tmp.Path();
    std::vector<std::shared_ptr<const skel::SkeletonData>> out;
    for (int i = 0; i < 6; ++i) {
      // Characters() must hold at least six entries, as indices 0 to 5 are read unchecked.
      const auto& c = Lark::art::Characters()[i];
      if (!Lark::art::WriteCharacter(c, root).ok()) std::abort();
      auto bytes = plat::res::ReadFile(root + "/" + Lark::art::SkeletonPath(c.id) + ".json");
      if (!bytes) std::abort();
      auto d = skel::ParseSkeleton(std::string(bytes->begin(), bytes->end()), c.id);
      if (!d) std::abort();
      out.push_back(*d);
    }
    return out;
  }();
  return data;
}

// Puts one animation on each of tracks 1 to 5, named by prefixing id. The && chain stops at the
// first name that fails, and the run then aborts rather than time a character with idle tracks.
void Start(skel::SkeletonAnimation& a, const std::string& id) {
  auto& s = a.State();
  bool ok = s.SetAnimation(1, id + "_all_Breath", skel::Playback::Loop).ok() &&
            s.SetAnimation(2, id + "_eye_1", skel::Playback::Loop).ok() &&
            s.SetAnimation(3, id + "_mouth_5", skel::Playback::Loop).ok() &&
            s.SetAnimation(4, id + "_pose_2", skel::Playback::Loop).ok() &&
            s.SetAnimation(5, id + "_sweat", skel::Playback::Once).ok();
  if (!ok) std::abort();
}

void BM_UpdateSixCharacters(benchmark::State& state) {
  std::vector<std::unique_ptr<skel::SkeletonAnimation>> chars;
  for (const auto& d : Brothers()) {
    chars.push_back(std::make_unique<skel::SkeletonAnimation>(d));
    Start(*chars.back(), d->name);
  }
  for (auto _ : state) {
    // Each iteration advances 1/60 s, so 60 iterations play one second and the poses sampled keep
    // changing.
    for (auto& c : chars) c->Update(1.0f / 60);
    benchmark::DoNotOptimize(chars.back()->CurrentPose().data());
  }
}
BENCHMARK(BM_UpdateSixCharacters)->Unit(benchmark::kMicrosecond);

void BM_UpdateAndMeshSixCharacters(benchmark::State& state) {
  plat::ui::Node root("stage");
  std::vector<skel::SkeletonGraphic*> chars;
  for (const auto& d : Brothers()) {
    auto& g = root.CreateChild(d->name).Add<skel::SkeletonGraphic>();
    // The skeleton goes in first because Start dereferences Animation().
    g.SetSkeleton(d);
    Start(*g.Animation(), d->name);
    chars.push_back(&g);
  }
  std::vector<plat::ui::MeshBatch> mesh;
  for (auto _ : state) {
    // Cleared once a frame, not per character, so all six build into one vector, whose capacity
    // carries over between frames.
    mesh.clear();
    for (auto* g : chars) {
      g->Tick(1.0f / 60);
      g->BuildMesh(mesh, 1);
    }
    benchmark::DoNotOptimize(mesh.data());
  }
}
BENCHMARK(BM_UpdateAndMeshSixCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
