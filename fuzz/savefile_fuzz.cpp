// Save files of the key-value store (the "tmp" file, the default file, the packaged data file):
// each input is read through every typed getter, plain and encrypted, and then written into.
// The body sits behind a SHA-256, so each input is also tried as a body with a right checksum.
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/savefile/Crypto.h"
#include "platform/savefile/SaveFile.h"

namespace {

void ReadAndWrite(const std::string& file_bytes) {
  const std::string& dir = Lark::fuzz::ScratchDir();
  std::error_code ec;
  std::filesystem::remove(dir + "/tmp.damaged", ec);
  {
    std::ofstream out(dir + "/tmp", std::ios::binary | std::ios::trunc);
    out << file_bytes;
  }
  plat::savefile::Store store(dir);
  const std::string sealed = "tmp?tag=mFUrM&encrypt=true&password=" + Lark::fuzz::UserIdPassword();
  for (const char* tag : {"h", "m", "p", "DBKey", "ABCryptKey", "mFUrM"}) {
    const std::string key = std::string("tmp?tag=") + tag;
    (void)store.Exists(key);
    (void)store.GetString(key);
    (void)store.GetInt(key);
    (void)store.GetFloat(key);
    (void)store.GetBool(key);
  }
  (void)store.GetString(sealed);
  // The packaged data file's entries, with the password the game opens them with.
  const std::string packaged = "&encrypt=true&password=" + Lark::fuzz::DataFilePassword();
  (void)store.GetString("tmp?tag=DBKey" + packaged);
  (void)store.GetInt("tmp?tag=ABCryptKey" + packaged);
  (void)store.SetString("tmp?tag=h", "abc");
  (void)store.SetInt("tmp?tag=m", 1);
  (void)store.GetString("tmp?tag=h");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    return true;
  }();
  (void)once;
  const std::string input(Lark::fuzz::Text(data, size));
  ReadAndWrite(input);
  // A body whose checksum is right, as anyone can write one.
  std::string body = input;
  const std::string magic = "LARKSAVE1\n";
  if (body.compare(0, magic.size(), magic) == 0 && body.size() >= magic.size() + 65)
    body = body.substr(magic.size() + 65);
  ReadAndWrite(magic + plat::savefile::crypto::Sha256Hex(body) + "\n" + body);
  return 0;
}
