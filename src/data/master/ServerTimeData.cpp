/*
 * Decodes a server's time answer: a JSON object whose "st" is Base64 text of an AES-256-CBC cipher
 * over a decimal number, with an optional "mn" flag. ParseServerTimeData runs the whole path, from
 * hex key and IV through Base64 and decryption to the number and its range check. Each step
 * returns a Result, and the first failure ends the parse with a message. The encrypting and
 * encoding functions go the opposite way and are not used by the parse.
 */
#include "data/master/ServerTimeData.h"

#include "platform/core/Encoding.h"

#include <openssl/evp.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

namespace Lark {

namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// OpenSSL takes key and IV as bare pointers and reads 32 and 16 bytes for this cipher, so shorter
// vectors would be read past their end.
bool KeySizesOk(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv) {
  return key.size() == 32 && iv.size() == 16;
}

}  // namespace

// Accepts either letter case. Empty text gives an empty vector and no error; the size check in the
// AES functions refuses it later.
plat::Result<std::vector<uint8_t>> HexBytes(std::string_view hex) {
  if (hex.size() % 2) return plat::Fail("hex text has an odd length");
  std::vector<uint8_t> out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return plat::Fail("hex text holds a non-hex digit");
    // "1f" gives 1 and 15, so 1 << 4 | 15 = 31.
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return out;
}

plat::Result<std::vector<uint8_t>> Base64Decode(std::string_view s) {
  // Only trailing blanks and line ends are dropped; anything else is left for the decoder to
  // judge.
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
    s.remove_suffix(1);
  auto bytes = plat::encoding::Base64Decode(s);
  if (!bytes) return plat::Fail("server time is not Base64 text");
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

std::string Base64Encode(const std::vector<uint8_t>& b) {
  return plat::encoding::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

plat::Result<std::vector<uint8_t>> AesCbcEncrypt(std::string_view plain,
                                                 const std::vector<uint8_t>& key,
                                                 const std::vector<uint8_t>& iv) {
  if (!KeySizesOk(key, iv)) return plat::Fail("AES key or IV has the wrong size");
  Ctx ctx(EVP_CIPHER_CTX_new());
  // Padding adds 1 to 16 bytes, so 16 bytes of text become 32 of cipher; 32 spare bytes cover that
  // in every case.
  std::vector<uint8_t> out(plain.size() + 32);
  int n = 0, m = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data(), &n,
                        reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + n, &m) != 1)
    return plat::Fail("AES encryption failed");
  // Update wrote n bytes and Final another m right behind them; their sum is the real length.
  out.resize(static_cast<size_t>(n + m));
  return out;
}

plat::Result<std::string> AesCbcDecrypt(const std::vector<uint8_t>& cipher,
                                        const std::vector<uint8_t>& key,
                                        const std::vector<uint8_t>& iv) {
  if (!KeySizesOk(key, iv)) return plat::Fail("AES key or IV has the wrong size");
  // Padding is always present, so even empty text encrypts to one full block and a valid cipher is
  // never empty.
  if (cipher.empty() || cipher.size() % 16) return plat::Fail("cipher text is not whole blocks");
  Ctx ctx(EVP_CIPHER_CTX_new());
  // OpenSSL may ask for one block of room beyond the input while decrypting; the surplus is cut
  // off below.
  std::string out(cipher.size() + 16, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int n = 0, m = 0;
  // The calls depend on each other and run left to right, stopping at the first failure. Final
  // checks the padding, which is where a wrong key usually shows.
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), o, &n, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), o + n, &m) != 1)
    return plat::Fail("cipher text does not decrypt with the server-time key");
  out.resize(static_cast<size_t>(n + m));
  return out;
}

plat::Result<ServerTime> ParseServerTimeData(std::string_view body, std::string_view key_hex,
                                             std::string_view iv_hex) {
  // The false turns exceptions off, so bad JSON comes back as a discarded value.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return plat::Fail("server time answer is not JSON");
  auto st = j.find("st");
  if (st == j.end() || !st->is_string()) return plat::Fail("server time answer lacks \"st\"");
  auto key = HexBytes(key_hex);
  auto iv = HexBytes(iv_hex);
  if (!key || !iv) return plat::Fail("server-time key or IV is not hex");
  auto cipher = Base64Decode(st->get_ref<const std::string&>());
  if (!cipher) return plat::Fail("server time \"st\": " + cipher.error());
  auto plain = AesCbcDecrypt(*cipher, *key, *iv);
  if (!plain) return plat::Fail("server time \"st\": " + plain.error());

  const std::string& p = *plain;
  size_t used = 0;
  double seconds = 0;
  try {
    // stod throws when there is no number or it is out of range; used then returns to 0. Otherwise
    // used is the count of characters consumed.
    seconds = std::stod(p, &used);
  } catch (...) {
    used = 0;
  }
  while (used < p.size() && (p[used] == ' ' || p[used] == '\n' || p[used] == '\r')) ++used;
  // The number must fill the text apart from trailing blanks: "12abc" stops at 2 of 5 and is
  // refused. stod also reads "inf" and "nan", hence isfinite.
  if (used == 0 || used != p.size() || !std::isfinite(seconds))
    return plat::Fail("server time \"st\" is not a number");
  // The upper bound lies just below the int64_t maximum of about 9.223e18, since converting a
  // larger double would be undefined.
  if (seconds < 1 || seconds > 9.2e18) return plat::Fail("server time is not a positive time");

  ServerTime out;
  // Drops the fraction: 1700000000.9 becomes 1700000000.
  out.seconds = static_cast<int64_t>(seconds);
  auto mn = j.find("mn");
  // A missing or null "mn" leaves the default of ServerTime in place.
  if (mn != j.end() && !mn->is_null()) {
    if (mn->is_boolean()) {
      out.maintenance = mn->get<bool>();
    } else if (mn->is_number()) {
      out.maintenance = mn->get<double>() != 0;
    } else if (mn->is_string()) {
      std::string s = mn->get<std::string>();
      // Lower-casing lets "True" and "TRUE" match below; the unsigned char cast is needed because
      // tolower is undefined for negative values.
      for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (s == "true" || s == "1")
        out.maintenance = true;
      else if (s == "false" || s == "0" || s.empty())
        out.maintenance = false;
      else
        return plat::Fail("server time \"mn\" is not a flag");
    } else {
      return plat::Fail("server time \"mn\" is not a flag");
    }
  }
  return out;
}

}  // namespace Lark
