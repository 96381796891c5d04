/*
 * Turns a request into its signature through functions that pass strings along and keep no state.
 * CanonicalRequest writes the request in one fixed form, StringToSign hashes that together with
 * the date and scope, and Signature signs the result for AuthorizationHeader. The date, region and
 * service given to Scope must match those given to Signature, and CanonicalRequest and
 * SignedHeaders must see the same header list, or the peer computes a different signature.
 */
#include "platform/cloud/SigV4.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <ctime>

#include "platform/core/Encoding.h"

namespace plat::cloud::sigv4 {

namespace {

// Returns the raw 32 bytes rather than hex, because Signature feeds each result back in as the
// next key.
std::string Hmac(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &n);
  // The length is passed explicitly since a MAC may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(out), n);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Trims the value and folds runs of spaces into one, as the canonical form wants.
std::string CanonicalValue(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  std::string out;
  bool space = false;
  for (char c : v) {
    if (c == ' ' || c == '\t') {
      space = true;
      continue;
    }
    // A gap is written only once another character follows it, so "a", space, tab, "b" becomes "a
    // b".
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Lower-cased names with their canonical values, sorted by name; repeated names keep their
// order and are joined with commas.
std::vector<std::pair<std::string, std::string>> CanonicalHeaders(const HeaderList& headers) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [k, v] : headers) {
    std::string name = Lower(k);
    // Repeats are merged before sorting: "X-A: 1", "Host: h", "x-a: 2" gives host with "h", then
    // x-a with "1,2".
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == name; });
    if (it == out.end())
      out.emplace_back(std::move(name), CanonicalValue(v));
    else
      it->second += "," + CanonicalValue(v);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

}  // namespace

// The flag is inverted on the way down: PercentEncode asks whether to keep the slash.
std::string UriEncode(std::string_view text, bool encode_slash) {
  return encoding::PercentEncode(text, !encode_slash);
}

std::string Sha256Hex(std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), out, &n, EVP_sha256(), nullptr);
  return encoding::Hex(out, n);
}

std::string SignedHeaders(const HeaderList& headers) {
  std::string out;
  for (const auto& [name, value] : CanonicalHeaders(headers)) {
    if (!out.empty()) out += ';';
    out += name;
  }
  return out;
}

std::string CanonicalRequest(const SigningInput& in) {
  std::vector<std::pair<std::string, std::string>> query;
  // Pairs are sorted after encoding because the order must follow the encoded bytes; b=2 and a="x
  // y" become "a=x%20y&b=2".
  for (const auto& [k, v] : in.query) query.emplace_back(UriEncode(k, true), UriEncode(v, true));
  std::sort(query.begin(), query.end());
  std::string q;
  for (const auto& [k, v] : query) {
    if (!q.empty()) q += '&';
    q += k + "=" + v;
  }
  std::string headers;
  for (const auto& [name, value] : CanonicalHeaders(in.headers))
    headers += name + ":" + value + "\n";
  // Each header line already ends in a newline, so the extra one leaves the blank line that the
  // format requires before the signed names. An empty path counts as "/".
  return in.method + "\n" + (in.path.empty() ? "/" : in.path) + "\n" + q + "\n" + headers + "\n" +
         SignedHeaders(in.headers) + "\n" + in.payload_hash;
}

std::string Scope(std::string_view date, std::string_view region, std::string_view service) {
  return std::string(date) + "/" + std::string(region) + "/" + std::string(service) +
         "/aws4_request";
}

std::string StringToSign(std::string_view amz_date, std::string_view scope,
                         std::string_view canonical_request) {
  return std::string(kAlgorithm) + "\n" + std::string(amz_date) + "\n" + std::string(scope) + "\n" +
         Sha256Hex(canonical_request);
}

std::string Signature(std::string_view secret, std::string_view date, std::string_view region,
                      std::string_view service, std::string_view string_to_sign) {
  // Each step keys the next, which ties the final key to one date, region and service; changing
  // the order gives a different key.
  std::string key = Hmac("AWS4" + std::string(secret), date);
  key = Hmac(key, region);
  key = Hmac(key, service);
  key = Hmac(key, "aws4_request");
  std::string mac = Hmac(key, string_to_sign);
  return encoding::Hex(reinterpret_cast<const uint8_t*>(mac.data()), mac.size());
}

std::string AuthorizationHeader(std::string_view access_key, std::string_view scope,
                                std::string_view signed_headers, std::string_view signature) {
  return std::string(kAlgorithm) + " Credential=" + std::string(access_key) + "/" +
         std::string(scope) + ",SignedHeaders=" + std::string(signed_headers) +
         ",Signature=" + std::string(signature);
}

std::string AmzDate(int64_t utc_seconds) {
  std::time_t t = static_cast<std::time_t>(utc_seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // A four-digit year takes 16 characters plus the terminator.
  char buf[20];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace plat::cloud::sigv4
