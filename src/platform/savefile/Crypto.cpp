/*
 * Seals text under a password with AES-256-GCM and opens it again. The sealed form is Base64 of
 * salt, nonce, tag and ciphertext, in that order. Keys come from PBKDF2, which is slow by design,
 * so a process-wide cache keeps them per password and salt, and the writes of one password share a
 * salt to reuse its key. The context is authenticated but not stored: Open must be given the same
 * one as Seal.
 */
#include "platform/savefile/Crypto.h"

#include "platform/core/Encoding.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace plat::savefile::crypto {
namespace {

// Sizes in bytes. Salt, nonce and tag add 44 bytes to the plaintext before Base64.
constexpr size_t kSalt = 16, kNonce = 12, kTag = 16, kKey = 32;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

using KeyBytes = std::array<unsigned char, kKey>;
using SaltBytes = std::array<unsigned char, kSalt>;

bool DeriveKey(std::string_view password, const unsigned char* salt, KeyBytes& key) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSalt,
                           kPbkdf2Iterations, EVP_sha256(), kKey, key.data()) == 1;
}

// The keys of this process. Workers read the key-value store too, hence the lock; a derivation
// runs outside it, so one thread's derivation never holds up another's cached read.
class KeyCache {
 public:
  // The key for `password` and `salt`, derived at the first use of the pair.
  bool Get(std::string_view password, const unsigned char* salt, KeyBytes& key) {
    std::string id = Id(password, salt);
    {
      std::lock_guard lock(mutex_);
      if (auto it = keys_.find(id); it != keys_.end()) {
        key = it->second;
        return true;
      }
    }
    // Two threads that miss together both derive, and both are counted. They arrive at the same
    // key, so it does not matter whose insertion below wins.
    if (!DeriveKey(password, salt, key)) return false;
    ++derivations_;
    std::lock_guard lock(mutex_);
    keys_.emplace(std::move(id), key);
    // The first salt met for a password is the one its writes use from now on.
    SaltBytes s;
    std::copy(salt, salt + kSalt, s.begin());
    // emplace leaves an existing entry alone, so opening text with a different salt later does not
    // change the salt used for writing.
    sealing_.emplace(std::string(password), s);
    return true;
  }

  // The salt and key the writes of `password` use.
  bool ForSealing(std::string_view password, unsigned char* salt, KeyBytes& key) {
    {
      // The inner scope releases the lock before Get, which takes the same non-recursive mutex and
      // would otherwise deadlock.
      std::lock_guard lock(mutex_);
      if (auto it = sealing_.find(std::string(password)); it != sealing_.end()) {
        std::copy(it->second.begin(), it->second.end(), salt);
      } else if (RAND_bytes(salt, kSalt) != 1) {
        return false;
      }
    }
    return Get(password, salt, key);
  }

  void Forget() {
    std::lock_guard lock(mutex_);
    // Clearing the map alone would leave the key bytes in freed memory. After this call the next
    // Seal picks a new salt, unless an Open of the same password has set one first.
    for (auto& entry : keys_) OPENSSL_cleanse(entry.second.data(), entry.second.size());
    keys_.clear();
    sealing_.clear();
  }

  int64_t Derivations() const { return derivations_; }

 private:
  static std::string Id(std::string_view password, const unsigned char* salt) {
    // The salt comes first and has a fixed length, so different pairs cannot run together into the
    // same id.
    std::string id(reinterpret_cast<const char*>(salt), kSalt);
    id += password;
    return id;
  }

  std::mutex mutex_;
  std::map<std::string, KeyBytes> keys_;      // salt | password -> key
  std::map<std::string, SaltBytes> sealing_;  // password -> salt of its writes
  std::atomic<int64_t> derivations_{0};
};

KeyCache& Keys() {
  // Never destroyed: a store may still be read while statics are torn down at exit.
  static KeyCache* const cache = new KeyCache();
  return *cache;
}

}  // namespace

int64_t DerivationCount() {
  return Keys().Derivations();
}

void ForgetKeys() {
  Keys().Forget();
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
  KeyBytes key{};
  // ForSealing writes the salt straight into the front of the blob. The nonce must be fresh for
  // every call: writes share a key, and GCM breaks down when a nonce repeats under one key.
  if (!Keys().ForSealing(password, p, key) || RAND_bytes(p + kSalt, kNonce) != 1)
    return std::nullopt;
  Ctx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  // The order matters: choose the cipher, set the nonce length, then supply key and nonce. The
  // update with a null output feeds in the context as authenticated data and has to precede the
  // plaintext.
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), p + kSalt) &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len,
                              reinterpret_cast<const unsigned char*>(context.data()),
                              static_cast<int>(context.size()));
  unsigned char* out = p + kSalt + kNonce + kTag;
  // GCM ciphertext is as long as the plaintext, so it exactly fills the space reserved in the
  // blob.
  ok = ok &&
       EVP_EncryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                         static_cast<int>(plain.size()));
  int fin = 0;
  // The tag exists only after the final step; it goes into the gap left between nonce and
  // ciphertext.
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), out + len, &fin) &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, p + kSalt + kNonce);
  // Runs before the result is tested, so the local key is wiped on failure of the cipher steps
  // too.
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return std::nullopt;
  return encoding::Base64Encode(blob);
}

std::optional<std::string> Open(std::string_view sealed, std::string_view password,
                                std::string_view context) {
  auto blob = encoding::Base64Decode(sealed);
  // Exactly 44 bytes is valid and opens to an empty string.
  if (!blob || blob->size() < kSalt + kNonce + kTag) return std::nullopt;
  auto* p = reinterpret_cast<unsigned char*>(blob->data());
  KeyBytes key{};
  // The salt is read from the blob itself, so text sealed by an earlier process opens with the
  // password alone.
  if (!Keys().Get(password, p, key)) return std::nullopt;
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
  // The stored tag must be set before the final step, which compares it. A wrong password, another
  // context or a changed byte fails here.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, p + kSalt + kNonce) &&
       EVP_DecryptFinal_ex(ctx.get(), out + len, &fin) > 0;
  OPENSSL_cleanse(key.data(), key.size());
  // Until the tag has matched, `plain` holds unverified bytes, so nothing is returned before this
  // test.
  if (!ok) return std::nullopt;
  return plain;
}

}  // namespace plat::savefile::crypto
