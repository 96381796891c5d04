#include "platform/savefile/SaveFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/savefile/Crypto.h"
#include "support/DataFixture.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using Lark::test::TempDir;
using plat::savefile::ParseKey;
using plat::savefile::Store;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct KeyCase {
  const char* key;
  bool ok;
  const char* file;
  const char* entry;
  bool encrypt;
};

TEST(SaveFileKey, ParsesTheKeySyntax) {
  const KeyCase cases[] = {
      {"IsAgreedTerms", true, "", "IsAgreedTerms", false},
      {"tmp?tag=h", true, "tmp", "h", false},
      {"/abs/Data.bytes?tag=DBKey", true, "/abs/Data.bytes", "DBKey", false},
      {"mFUrM?encrypt=true&password=abc12345", true, "", "mFUrM", true},
      {"tmp?tag=h&encrypt=true&password=x", true, "tmp", "h", true},
      {"", false, "", "", false},
      {"?tag=h", false, "", "", false},
      {"tmp?tag=", false, "", "", false},
      {"k?encrypt=true", false, "", "", false},  // no password
      {"k?colour=blue", false, "", "", false},   // unknown option
      {"../up?tag=h", false, "", "", false},     // leaves the folder
      {"k?encrypt=maybe&password=p", false, "", "", false},
  };
  for (const auto& c : cases) {
    auto k = ParseKey(c.key);
    EXPECT_EQ(k.ok(), c.ok) << c.key;
    if (!k.ok() || !c.ok) continue;
    EXPECT_EQ(k->file, c.file) << c.key;
    EXPECT_EQ(k->entry, c.entry) << c.key;
    EXPECT_EQ(k->encrypt, c.encrypt) << c.key;
  }
}

TEST(SaveFile, TypedEntriesRoundTripAndKeepTheirType) {
  TempDir dir;
  Store s(dir.Path());
  ASSERT_TRUE(s.SetBool("b", true).ok());
  ASSERT_TRUE(s.SetInt("i", -5000000000LL).ok());
  ASSERT_TRUE(s.SetFloat("f", 0.25f).ok());
  ASSERT_TRUE(s.SetString("s", "O'Brien \"とじる\"").ok());
  ASSERT_TRUE(s.SetString("tmp?tag=h", "abc").ok());
  Store again(dir.Path());
  EXPECT_EQ(again.GetBool("b"), true);
  EXPECT_EQ(again.GetInt("i"), -5000000000LL);
  EXPECT_EQ(again.GetFloat("f"), 0.25f);
  EXPECT_EQ(again.GetString("s"), "O'Brien \"とじる\"");
  EXPECT_EQ(again.GetString("tmp?tag=h"), "abc");
  EXPECT_FALSE(again.GetString("h").has_value());  // a tag is not a plain key
  EXPECT_FALSE(again.GetInt("s").has_value());     // read with another type: absent
  EXPECT_FALSE(again.GetBool("missing").has_value());
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/tmp"));
  // No temporary files are left beside the stores.
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST(SaveFile, EncryptedEntriesAreSealedPerWriteAndNeedTheirPassword) {
  TempDir dir;
  Store s(dir.Path());
  const std::string key = "uid?encrypt=true&password=Secret12";
  ASSERT_TRUE(s.SetString(key, "hunter2-user-id").ok());
  std::string first = ReadAll(dir.Path() + "/" + Store::kDefaultFile);
  EXPECT_EQ(first.find("hunter2"), std::string::npos);
  EXPECT_EQ(s.GetString(key), "hunter2-user-id");

  ASSERT_TRUE(s.SetString(key, "hunter2-user-id").ok());
  EXPECT_NE(ReadAll(dir.Path() + "/" + Store::kDefaultFile), first);  // a fresh nonce

  int errors = 0;
  auto old = plat::log::SetSink([&](plat::log::Level l, std::string_view) {
    if (l == plat::log::Level::Error) ++errors;
  });
  EXPECT_FALSE(s.GetString("uid?encrypt=true&password=Wrong123").has_value());
  EXPECT_FALSE(s.GetString("uid").has_value());
  plat::log::SetSink(old);
  EXPECT_EQ(errors, 2);
}

// A start reads and writes encrypted entries many times; each password's key is derived once,
// and entries sealed by an earlier process under other salts still open.
TEST(SaveFile, EachKeyIsDerivedOncePerProcess) {
  namespace crypto = plat::savefile::crypto;
  TempDir dir;
  Store s(dir.Path());
  const std::string a = "a?encrypt=true&password=Secret12";
  const std::string b = "b?encrypt=true&password=Secret12";
  const std::string other = "c?encrypt=true&password=Other345";
  crypto::ForgetKeys();
  ASSERT_TRUE(s.SetString(a, "written by an earlier process").ok());
  crypto::ForgetKeys();  // a new process: its writes take another salt
  const int64_t before = crypto::DerivationCount();
  ASSERT_TRUE(s.SetString(b, "one").ok());
  ASSERT_TRUE(s.SetString(other, "two").ok());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.GetString(a), "written by an earlier process");
    EXPECT_EQ(s.GetString(b), "one");
    EXPECT_EQ(s.GetString(other), "two");
    ASSERT_TRUE(s.SetString(b, "one").ok());
  }
  // b's salt and other's at their first writes, a's at its first read; nothing after.
  EXPECT_EQ(crypto::DerivationCount() - before, 3);
  // A cached key answers to its own password only.
  EXPECT_FALSE(s.GetString("b?encrypt=true&password=Secret13").has_value());
  // The next process derives afresh from the file alone.
  crypto::ForgetKeys();
  EXPECT_EQ(s.GetString(b), "one");
}

TEST(SaveFile, DamagedFileReadsAbsentAndIsKeptUntilWrittenAgain) {
  const char* damage[] = {"", "not a save file at all", "LARKSAVE1\n"};
  for (const char* bytes : damage) {
    TempDir dir;
    Store s(dir.Path());
    ASSERT_TRUE(s.SetString("tmp?tag=h", "token").ok());
    std::string path = dir.Path() + "/tmp";
    std::string good = ReadAll(path);
    std::string bad = *bytes ? std::string(bytes) : good.substr(0, good.size() - 3);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;

    int errors = 0;
    auto old = plat::log::SetSink([&](plat::log::Level l, std::string_view) {
      if (l == plat::log::Level::Error) ++errors;
    });
    EXPECT_FALSE(s.GetString("tmp?tag=h").has_value());
    plat::log::SetSink(old);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ReadAll(path), bad);  // reading never rewrites

    ASSERT_TRUE(s.SetString("tmp?tag=m", "x").ok());
    EXPECT_EQ(ReadAll(path + ".damaged"), bad);
    EXPECT_EQ(s.GetString("tmp?tag=m"), "x");
  }
}

// A file whose checksum is right but whose entries we did not write: anyone can make one, since
// the checksum has no key. Each bad entry reads as absent (an error naming the file when it is not
// an entry of ours at all); the rest of the file and the next write work as before.
TEST(SaveFile, WellFormedFilesWithEntriesOfTheWrongShapeReadThoseAbsent) {
  struct Case {
    const char* entry;  // JSON of the entry "h"
    const char* read;   // the type it is read as
  };
  const Case cases[] = {
      {R"({"t": 5, "v": "x"})", "string"},
      {R"({"t": ["string"], "v": "x"})", "string"},
      {R"({"t": null})", "string"},
      {R"("just text")", "string"},
      {R"([1, 2])", "string"},
      {R"({"t": "string"})", "string"},
      {R"({"t": "string", "e": 5})", "string"},
      {R"({"t": "string", "v": {"a": 1}})", "string"},
      {R"({"t": "int", "v": 1.5})", "int"},
      {R"({"t": "int", "v": 18446744073709551615})", "int"},
      {R"({"t": "float", "v": 1e300})", "float"},
      {R"({"t": "bool", "v": "yes"})", "bool"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    TempDir dir;
    const std::string body = std::string(R"({"h": )") + c.entry + R"(, "m": {"t": "int", "v": 1}})";
    std::ofstream(dir.Path() + "/tmp", std::ios::binary)
        << "LARKSAVE1\n"
        << plat::savefile::crypto::Sha256Hex(body) << "\n"
        << body;
    Store s(dir.Path());
    std::vector<std::string> errors;
    auto old = plat::log::SetSink([&](plat::log::Level l, std::string_view m) {
      if (l == plat::log::Level::Error) errors.emplace_back(m);
    });
    const std::string t = c.read;
    bool present = t == "string"  ? s.GetString("tmp?tag=h").has_value()
                   : t == "int"   ? s.GetInt("tmp?tag=h").has_value()
                   : t == "float" ? s.GetFloat("tmp?tag=h").has_value()
                                  : s.GetBool("tmp?tag=h").has_value();
    plat::log::SetSink(old);
    EXPECT_FALSE(present);
    for (const auto& e : errors) EXPECT_NE(e.find(dir.Path() + "/tmp"), std::string::npos) << e;
    EXPECT_EQ(s.GetInt("tmp?tag=m"), 1);
    ASSERT_TRUE(s.SetString("tmp?tag=h", "token").ok());
    EXPECT_EQ(s.GetString("tmp?tag=h"), "token");
    EXPECT_EQ(s.GetInt("tmp?tag=m"), 1);
  }
}

TEST(SaveFile, SeveralStringsGoInOneWriteOfOneFile) {
  TempDir dir;
  Store s(dir.Path());
  ASSERT_TRUE(s.SetStrings({{"tmp?tag=p", "a:b"}, {"tmp?tag=h", "b"}}).ok());
  EXPECT_EQ(s.GetString("tmp?tag=p"), "a:b");
  EXPECT_EQ(s.GetString("tmp?tag=h"), "b");
  EXPECT_FALSE(s.SetStrings({{"tmp?tag=p", "x"}, {"other?tag=h", "y"}}).ok());
  EXPECT_EQ(s.GetString("tmp?tag=p"), "a:b");
}

}  // namespace
}  // namespace Lark::test
