#include "platform/savefile/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace plat::savefile::crypto {
namespace {

constexpr size_t kSalt = 16, kNonce = 12, kTag = 16, kKey = 32;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

bool DeriveKey(std::string_view password, const unsigned char* salt,
               std::array<unsigned char, kKey>& key) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSalt,
                           kPbkdf2Iterations, EVP_sha256(), kKey, key.data()) == 1;
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  if (i + 1 == in.size()) {
    uint32_t v = uint8_t(in[i]) << 16;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(in.size() / 4 * 3);
  for (size_t i = 0; i < in.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = in[i + k];
      if (c == '=' && i + 4 == in.size() && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;
      v[k] = B64Value(c);
      if (v[k] < 0) return std::nullopt;
    }
    uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += char((n >> 16) & 0xff);
    if (pad < 2) out += char((n >> 8) & 0xff);
    if (pad < 1) out += char(n & 0xff);
  }
  return out;
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), md);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : md) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::string> Seal(std::string_view plain, std::string_view password,
                                std::string_view context) {
  std::string blob(kSalt + kNonce + kTag + plain.size(), '\0');
  auto* p = reinterpret_cast<unsigned char*>(blob.data());
  if (RAND_bytes(p, kSalt + kNonce) != 1) return std::nullopt;
  std::array<unsigned char, kKey> key{};
  if (!DeriveKey(password, p, key)) return std::nullopt;
  Ctx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), p + kSalt) &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len,
                              reinterpret_cast<const unsigned char*>(context.data()),
                              static_cast<int>(context.size()));
  unsigned char* out = p + kSalt + kNonce + kTag;
  ok = ok &&
       EVP_EncryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                         static_cast<int>(plain.size()));
  int fin = 0;
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), out + len, &fin) &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, p + kSalt + kNonce);
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return std::nullopt;
  return Base64Encode(blob);
}

std::optional<std::string> Open(std::string_view sealed, std::string_view password,
                                std::string_view context) {
  auto blob = Base64Decode(sealed);
  if (!blob || blob->size() < kSalt + kNonce + kTag) return std::nullopt;
  auto* p = reinterpret_cast<unsigned char*>(blob->data());
  std::array<unsigned char, kKey> key{};
  if (!DeriveKey(password, p, key)) return std::nullopt;
  size_t n = blob->size() - kSalt - kNonce - kTag;
  std::string plain(n, '\0');
  Ctx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), p + kSalt) &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len,
                              reinterpret_cast<const unsigned char*>(context.data()),
                              static_cast<int>(context.size()));
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  ok =
      ok && EVP_DecryptUpdate(ctx.get(), out, &len, p + kSalt + kNonce + kTag, static_cast<int>(n));
  int fin = 0;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, p + kSalt + kNonce) &&
       EVP_DecryptFinal_ex(ctx.get(), out + len, &fin) > 0;
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return std::nullopt;
  return plain;
}

}  // namespace plat::savefile::crypto
