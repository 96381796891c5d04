/*
 * Unpacks the first entry of an in-memory zip, applies the exclusive-or to its text, and builds
 * one-entry archives for the opposite direction. FirstEntry and ZipOneEntry use libzip on memory
 * sources, where the main concern is who owns a source after each call succeeds or fails.
 * ScrambleUtf16 decodes UTF-8 strictly, changes the low byte of each UTF-16 unit and encodes again
 * through PutUtf8. Running it twice with one key gives back the same text.
 */
#include "data/master/MasterArchive.h"

#include <zip.h>

#include <cstdio>
#include <memory>

namespace Lark::master {

namespace {

// Discarding closes the archive without writing anything and releases the source it took over.
struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryFile = std::unique_ptr<zip_file_t, FileCloser>;

// Uses up the error: the message is copied first because zip_error_fini may free the text behind
// it.
std::string ZipError(zip_error_t& e) {
  std::string m = zip_error_strerror(&e);
  zip_error_fini(&e);
  return m;
}

// Writes one code point in the shortest UTF-8 form, without checking it; callers pass at most
// 0x10FFFF. For example, U+20AC takes the third branch and becomes E2 82 AC.
void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

plat::Result<std::string> FirstEntry(const std::vector<uint8_t>& zip, size_t max_bytes) {
  if (zip.empty()) return plat::Fail("master archive is empty");
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer. It reads straight from zip, which therefore has to
  // outlive the archive handle.
  zip_source_t* src = zip_source_buffer_create(zip.data(), zip.size(), 0, &err);
  if (!src) return plat::Fail("master archive: " + ZipError(err));
  Archive archive(zip_open_from_source(src, ZIP_RDONLY, &err));
  // A failed open leaves the source with the caller; after a successful one the archive owns it
  // and it must not be freed here.
  if (!archive) {
    zip_source_free(src);
    return plat::Fail("master archive cannot be opened: " + ZipError(err));
  }
  zip_error_fini(&err);
  if (zip_get_num_entries(archive.get(), 0) <= 0) return std::string();

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive.get(), 0, 0, &st) != 0)
    return plat::Fail(std::string("master archive entry: ") + zip_strerror(archive.get()));
  // st.size means something only when its valid bit is set. Testing it before the reserve below
  // keeps a huge declared size from causing a huge allocation.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > max_bytes)
    return plat::Fail("master archive entry of " + std::to_string(st.size) +
                      " bytes is larger than allowed");
  // Declared after archive, so it is destroyed first and the entry is closed before its archive.
  EntryFile file(zip_fopen_index(archive.get(), 0, 0));
  if (!file)
    return plat::Fail(std::string("master archive entry cannot be read: ") +
                      zip_strerror(archive.get()));
  std::string out;
  if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(st.size));
  char buf[1 << 16];
  for (;;) {
    zip_int64_t n = zip_fread(file.get(), buf, sizeof buf);
    if (n < 0)
      return plat::Fail(std::string("master archive entry is damaged: ") +
                        zip_file_strerror(file.get()));
    if (n == 0) break;
    // The header's size can lie; the cap holds for what is actually unpacked.
    if (out.size() + static_cast<size_t>(n) > max_bytes)
      return plat::Fail("master archive entry is larger than allowed");
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

plat::Result<std::string> ScrambleUtf16(std::string_view s, uint8_t key) {
  std::string out;
  // The extra eighth is headroom, since characters can grow when the key is 0x80 or more.
  out.reserve(s.size() + s.size() / 8);
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  const bool ascii_key = key < 0x80;
  size_t i = 0;
  while (i < n) {
    unsigned char b = p[i];
    if (b < 0x80) {
      // Two values below 0x80 combine to another one, so a single byte is enough: 0x41 with key
      // 0x05 gives 0x44. With key 0x85 it gives 0xC4, which needs the two bytes C3 84.
      if (ascii_key) {
        out.push_back(static_cast<char>(b ^ key));
      } else {
        PutUtf8(out, b ^ key);
      }
      ++i;
      continue;
    }
    uint32_t cp;
    size_t len;
    if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else {
      return plat::Fail("master text is not UTF-8 at byte " + std::to_string(i));
    }
    // Must precede the loop, which reads up to len - 1 bytes past the lead byte.
    if (i + len > n) return plat::Fail("master text ends inside a character");
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80)
        return plat::Fail("master text is not UTF-8 at byte " + std::to_string(i + k));
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. It refuses
    // overlong forms such as C0 80, which would decode to 0; lone surrogates are refused too.
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return plat::Fail("master text is not UTF-8 at byte " + std::to_string(i));
    i += len;
    if (cp >= 0x10000) {
      // Both surrogates keep their kind: only the low byte changes.
      uint32_t v = cp - 0x10000;
      // U+1F600 with key 1: the pair D83D DE00 becomes D83C DE01, which is U+1F201.
      uint32_t hi = (0xD800 | (v >> 10)) ^ key;
      uint32_t lo = (0xDC00 | (v & 0x3FF)) ^ key;
      PutUtf8(out, 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00));
    } else {
      // The high byte stays the same, so the result can neither turn into a surrogate nor leave
      // the 16-bit range.
      PutUtf8(out, cp ^ key);
    }
  }
  return out;
}

plat::Result<std::vector<uint8_t>> ZipOneEntry(const std::string& entry_name,
                                               std::string_view content) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!mem) return plat::Fail("zip: " + ZipError(err));
  // The archive takes over one reference and drops it on closing; this second one keeps the
  // written bytes readable afterwards.
  zip_source_keep(mem);
  zip_t* z = zip_open_from_source(mem, ZIP_TRUNCATE, &err);
  if (!z) {
    zip_source_free(mem);
    return plat::Fail("zip: " + ZipError(err));
  }
  zip_error_fini(&err);
  // zip_source_buffer does not copy, so the content must outlive zip_close.
  std::string copy(content);
  zip_source_t* data = zip_source_buffer(z, copy.data(), copy.size(), 0);
  if (!data || zip_file_add(z, entry_name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
    // The message belongs to z, so it is copied before the discard.
    std::string m = zip_strerror(z);
    // zip_file_add takes the source only on success; after a failure it is still ours to free.
    if (data) zip_source_free(data);
    zip_discard(z);
    zip_source_free(mem);
    return plat::Fail("zip: " + m);
  }
  // The archive is actually written into mem here. A failed close leaves z open, hence the
  // discard.
  if (zip_close(z) != 0) {
    std::string m = zip_strerror(z);
    zip_discard(z);
    zip_source_free(mem);
    return plat::Fail("zip: " + m);
  }
  std::vector<uint8_t> out;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(mem, &st) == 0 && zip_source_open(mem) == 0) {
    out.resize(static_cast<size_t>(st.size));
    zip_int64_t got = zip_source_read(mem, out.data(), out.size());
    zip_source_close(mem);
    // A short read is turned into an empty result, which the check below reports; a written zip is
    // never empty.
    if (got < 0 || static_cast<size_t>(got) != out.size()) out.clear();
  }
  zip_source_free(mem);
  if (out.empty()) return plat::Fail("zip: cannot read the written archive");
  return out;
}

}  // namespace Lark::master
