// lark-fuzz-seeds: writes each fuzz target's seed corpus from our own content, as the build made
// it: view templates and skeletons, scenario sheets, the built-in bundles (descrambled), the MD5
// manifests, save files written by the store, the master archives and their texts, sealed
// server-time answers, sounds and tagged texts.
//
//   lark-fuzz-seeds --content DIR --generated DIR --package DIR --master DIR --versions DIR
//                   --out DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "data/master/MasterArchive.h"
#include "data/master/ServerTimeData.h"
#include "platform/res/ResourceSource.h"
#include "platform/res/Scramble.h"
#include "platform/savefile/SaveFile.h"
#include "platform/skeleton/SkeletonData.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// An empty extension takes every regular file, otherwise it must match exactly, dot included. A
// missing folder gives an empty list. Directory order is unspecified, so the list is sorted:
// callers that stop after a few files then pick the same ones each time.
std::vector<fs::path> Files(const fs::path& root, const std::string& extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension))
      out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The stable sort leaves files of equal size in the order they came in, so the choice of the
// smallest few does not vary between runs.
std::vector<fs::path> SmallestFirst(std::vector<fs::path> files) {
  std::stable_sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) < fs::file_size(b);
  });
  return files;
}

std::string Text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// One target's seed folder, flat, with a count that lets main notice when nothing was added.
class Corpus {
 public:
  Corpus(fs::path dir) : dir_(std::move(dir)) {
    std::error_code ec;
    // Seeds of an earlier run go first, or files no longer chosen would stay in the corpus.
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
  }
  void Add(const std::string& name, const std::string& bytes) {
    std::string file = name;
    // Names may be relative paths, but the folder has no subfolders: "a/b.json" is written as
    // "a_b.json". Names must still differ after this, as a second file of the same name replaces
    // the first.
    std::replace(file.begin(), file.end(), '/', '_');
    std::ofstream(dir_ / file, std::ios::binary) << bytes;
    ++count_;
  }
  void Add(const std::string& name, const Bytes& bytes) { Add(name, Text(bytes)); }
  int Count() const { return count_; }

 private:
  fs::path dir_;
  int count_ = 0;
};

std::string Relative(const fs::path& p, const fs::path& root) {
  return fs::relative(p, root).string();
}

// Skeletons and templates share the .json extension, so the skeleton parser itself decides which
// one a file is.
bool IsSkeleton(const Bytes& b) {
  return plat::skel::ParseSkeleton(Text(b), "seed").ok();
}

// Both corpora are shared by all roots, so the limits of 6 skeletons and 24 templates hold for the
// whole run and the first root fills them first. A skeleton beyond the sixth is dropped, not
// counted as a template.
void Templates(const std::vector<fs::path>& roots, Corpus& templates, Corpus& skeletons) {
  constexpr size_t kMaxBytes = 32 * 1024;
  for (const auto& root : roots) {
    for (const auto& f : Files(root, ".json")) {
      if (fs::file_size(f) > kMaxBytes) continue;
      auto b = plat::res::ReadFile(f.string());
      if (!b) continue;
      if (IsSkeleton(*b)) {
        if (skeletons.Count() < 6) skeletons.Add(Relative(f, root), *b);
      } else if (templates.Count() < 24) {
        templates.Add(Relative(f, root), *b);
      }
    }
  }
}

void Scenarios(const fs::path& dir, Corpus& out) {
  constexpr size_t kMaxBytes = 8 * 1024;
  // The index, the parameters and the prologue first, then stories.
  auto files = Files(dir, ".tsv");
  // Only eight files are taken, so these three move to the front to get a place before the
  // stories. The partition is stable and keeps the rest in path order.
  std::stable_partition(files.begin(), files.end(), [](const fs::path& f) {
    const std::string n = f.filename().string();
    return n == "index.tsv" || n == "Param.tsv" || n == "prologue.tsv";
  });
  for (const auto& f : files) {
    // The size limit holds for the three leading files too. An oversized file is passed over
    // without using up a place.
    if (fs::file_size(f) > kMaxBytes || out.Count() >= 8) continue;
    if (auto b = plat::res::ReadFile(f.string())) out.Add(f.filename().string(), *b);
  }
}

// LocalMap is added first whatever its size, then up to seven of the smallest other files.
// LocalKTMap is left out because it is a manifest and goes to that corpus instead.
void Bundles(const fs::path& dir, Corpus& out) {
  const int32_t key = Lark::fuzz::BundleKey();
  auto add = [&](const fs::path& f) {
    // Scramble with the bundle key turns the packaged file back into plain bytes, which is the
    // form the target expects.
    if (auto b = plat::res::ReadFile(f.string()))
      out.Add(Relative(f, dir), plat::res::Scramble(*b, key));
  };
  add(dir / "LocalMap");
  int n = 0;
  for (const auto& f : SmallestFirst(Files(dir, ""))) {
    const std::string name = f.filename().string();
    if (name == "LocalMap" || name == "LocalKTMap" || n >= 7) continue;
    add(f);
    ++n;
  }
}

void Manifests(const fs::path& package_bundles, const fs::path& versions, Corpus& out) {
  const int32_t key = Lark::fuzz::BundleKey();
  std::vector<fs::path> files = {package_bundles / "LocalKTMap"};
  for (const auto& f : Files(versions, "")) {
    if (f.filename() == "KTMap") files.push_back(f);
  }
  for (const auto& f : files) {
    auto b = plat::res::ReadFile(f.string());
    if (!b) continue;
    // LocalKTMap lies outside the versions folder and keeps its bare name. The others are all
    // called KTMap, so only their relative path keeps them apart: "1/KTMap" becomes "1_KTMap".
    const std::string name = f.filename() == "LocalKTMap" ? "LocalKTMap" : Relative(f, versions);
    out.Add(name, plat::res::Scramble(*b, key));  // as the downloader reads it, descrambled
  }
}

// Takes the packaged data file as it is, then lets the real store write sample values into a
// scratch folder and collects the raw files it leaves there.
void SaveFiles(const fs::path& package, const fs::path& scratch, Corpus& out) {
  if (auto b = plat::res::ReadFile((package / "Data" / "Data.bytes").string()))
    out.Add("Data.bytes", *b);
  std::error_code ec;
  // The store must start from an empty folder, or values of an interrupted run would end up in the
  // seeds.
  fs::remove_all(scratch, ec);
  plat::savefile::Store store(scratch.string());
  const std::string sealed = "mFUrM?encrypt=true&password=" + Lark::fuzz::UserIdPassword();
  // The samples cover strings, integers, a boolean, a float, a group written in one call and an
  // encrypted value. The tag h is written twice, so the file has also been through a replacement.
  // The chain stops at the first write that fails.
  bool ok = store.SetString("tmp?tag=h", "a1B").ok() && store.SetInt("tmp?tag=m", 0).ok() &&
            store.SetStrings({{"tmp?tag=p", "a1B:c2D"}, {"tmp?tag=h", "c2D"}}).ok() &&
            store.SetBool("IsAgreedTerms", true).ok() && store.SetInt("TutorialPhase", 3).ok() &&
            store.SetFloat("BGMVolume", 0.5f).ok() && store.SetString("LastName", "山田").ok() &&
            store.SetString(sealed, "0123456789abcdef").ok();
  if (!ok) {
    std::fprintf(stderr, "lark-fuzz-seeds: cannot write the sample save files\n");
    return;
  }
  for (const char* name : {"tmp", plat::savefile::Store::kDefaultFile}) {
    if (auto b = plat::res::ReadFile((scratch / name).string())) out.Add(name, *b);
  }
  fs::remove_all(scratch, ec);
}

// Each archive can give two seeds: the zip itself and the descrambled text of its first entry. The
// target also parses its input directly as master text, and the second seed reaches that path
// without passing the zip's checks.
void MasterArchives(const fs::path& dir, Corpus& out) {
  for (const auto& f : Files(dir, ".zip")) {
    auto b = plat::res::ReadFile(f.string());
    if (!b) continue;
    out.Add(f.filename().string(), *b);
    auto entry = Lark::master::FirstEntry(*b);
    if (!entry) continue;
    if (auto text = Lark::master::ScrambleUtf16(*entry, Lark::fuzz::MasterScramble()))
      out.Add(f.filename().string() + ".json", *text);
  }
}

void ServerTimes(Corpus& out) {
  auto key = Lark::HexBytes(Lark::fuzz::ServerTimeKey());
  auto iv = Lark::HexBytes(Lark::fuzz::ServerTimeIv());
  // Without a usable key and vector no answer can be sealed. The corpus then stays empty and main
  // reports it.
  if (!key || !iv) return;
  // Encrypts, then encodes as Base64, so that the result can stand inside a JSON string.
  auto seal = [&](const std::string& plain) {
    auto c = Lark::AesCbcEncrypt(plain, *key, *iv);
    return c ? Lark::Base64Encode(*c) : std::string();
  };
  const std::string st = seal("1766534400");
  // The four answers give "mn" as a number, a boolean and a string, and the last one seals a time
  // with a fraction.
  out.Add("answer", "{\"st\":\"" + st + "\",\"mn\":0}");
  out.Add("maintenance", "{\"st\":\"" + st + "\",\"mn\":true}");
  out.Add("maintenance_text", "{\"st\":\"" + st + "\",\"mn\":\"1\"}");
  out.Add("fraction", "{\"st\":\"" + seal("1766534400.75") + "\",\"mn\":false}");
}

// The texts the game tags itself (the advert offer, a release date), with the master's words
// between the tags, and the nesting and the open ends the parser allows.
void RichTexts(Corpus& out) {
  out.Add("offer", "動画広告視聴で\n<color=#ff0029>スターチップ3個</color>ゲット!\n視聴しますか？");
  out.Add("release", "第8章\n\n<color=#ff0029>~4月1日配信予定~</color>");
  // The inner colour has eight digits and the outer six; "d" follows the inner closing tag but is
  // still inside the outer one.
  out.Add("nested", "a<color=#112233>b<color=#44556677>c</color>d</color>e");
  out.Add("open", "<color=#ffffff>まだ閉じていない\n二行目");
  out.Add("not_a_tag", "<b>1 < 2</color><color=red>x</color>");
}

void Sounds(const fs::path& dir, Corpus& out) {
  int n = 0;
  for (const auto& f : SmallestFirst(Files(dir, ".wav"))) {
    // Counts the files tried, so an unreadable one also uses up one of the four places.
    if (n++ >= 4) break;
    if (auto b = plat::res::ReadFile(f.string())) out.Add(f.filename().string(), *b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, fs::path> arg;
  // Arguments are read as pairs of option and value. A last word without a partner is ignored, and
  // a repeated option keeps its last value.
  for (int i = 1; i + 1 < argc; i += 2) arg[argv[i]] = argv[i + 1];
  for (const char* need :
       {"--content", "--generated", "--package", "--master", "--versions", "--out"}) {
    if (!arg.count(need)) {
      std::fprintf(stderr,
                   "usage: lark-fuzz-seeds --content DIR --generated DIR --package DIR "
                   "--master DIR --versions DIR --out DIR\n");
      return 2;
    }
  }
  Lark::fuzz::Quiet();
  const fs::path out = arg["--out"];
  const fs::path content = arg["--content"], generated = arg["--generated"];
  const fs::path bundles = fs::path(arg["--package"]) / "AssetBundles" / "Android";

  // Constructing a Corpus empties its folder, so this must come after the arguments are checked.
  Corpus templates(out / "template"), skeletons(out / "skeleton");
  Templates({content / "resources", generated}, templates, skeletons);
  Corpus scenarios(out / "scenario");
  Scenarios(content / "scenario", scenarios);
  Corpus bundle(out / "bundle");
  Bundles(bundles, bundle);
  Corpus manifests(out / "md5_manifest");
  Manifests(bundles, arg["--versions"], manifests);
  Corpus saves(out / "savefile");
  SaveFiles(arg["--package"], out / "scratch", saves);
  Corpus master(out / "master_archive");
  MasterArchives(arg["--master"], master);
  Corpus times(out / "server_time");
  ServerTimes(times);
  Corpus sounds(out / "wav");
  Sounds(generated, sounds);
  Corpus rich(out / "rich_text");
  RichTexts(rich);

  // An empty corpus would leave its target with nothing to start from, so one is enough to fail
  // the run.
  for (const Corpus* c : {&templates, &skeletons, &scenarios, &bundle, &manifests, &saves, &master,
                          &times, &sounds, &rich}) {
    if (c->Count() == 0) {
      std::fprintf(stderr, "lark-fuzz-seeds: a corpus came out empty; is the content built?\n");
      return 1;
    }
  }
  // Written last, so a run that stops early does not write it.
  std::ofstream(out / "stamp") << "seeds\n";
  return 0;
}
