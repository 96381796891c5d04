// Entry encryption of the save-file store: AES-256-GCM under PBKDF2-SHA256(password, salt).
//
// A derivation costs milliseconds, so each key is derived once per process and kept in memory
// (never written, never logged), by password and salt. Sealing reuses the salt this process
// first met for the password, with a fresh nonce every time, so the entries of one file come to
// share one salt and a start derives each password's key once. Any salt still opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::savefile::crypto {

// Iterations of the key derivation; high enough to slow guessing, low enough for a read per frame.
inline constexpr int kPbkdf2Iterations = 10000;

// salt (16) | nonce (12) | tag (16) | cipher text, as base64. `context` is authenticated too, so
// an encrypted value moved to another entry does not open.
std::optional<std::string> Seal(std::string_view plain, std::string_view password,
                                std::string_view context);
std::optional<std::string> Open(std::string_view sealed, std::string_view password,
                                std::string_view context);

std::string Sha256Hex(std::string_view bytes);

// How many keys this process has derived (tests and benchmarks).
int64_t DerivationCount();
// Forgets the derived keys, as a new process would start (tests).
void ForgetKeys();

}  // namespace plat::savefile::crypto
