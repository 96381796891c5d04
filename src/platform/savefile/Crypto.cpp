#include "platform/savefile/Crypto.h"

#include "platform/core/Encoding.h"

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

}  // namespace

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
  return encoding::Base64Encode(blob);
}

std::optional<std::string> Open(std::string_view sealed, std::string_view password,
                                std::string_view context) {
  auto blob = encoding::Base64Decode(sealed);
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
