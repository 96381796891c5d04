/*
 * Turns UTF-8 text into measured, wrapped lines and keeps the open fonts that measuring needs.
 * Open finds the font file and proves it usable before handing out an engine. BreakLines and
 * LineWidth decode text with NextCodePoint and add up widths from Advance, which gets its font
 * from Font. Fonts are cached by pixel size and advances by size and code point, so repeated
 * layout costs map lookups.
 */
#include "frontend/sdl/TextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>

#include "platform/os/SystemFont.h"

namespace Lark::frontend {

namespace {
// Lines may not begin with these (closing brackets and punctuation).
bool NoLineStart(char32_t c) {
  static const std::u32string chars =
      U"、。，．・：；？！ー」』）】〕〉》”’!),.?:;ぁぃぅぇぉっゃゅょァィゥェォッャュョ…";
  return chars.find(c) != std::u32string::npos;
}

}  // namespace

// Needs `i` below s.size(). The lead byte's high bits give the sequence length, then each further
// byte adds six bits: E3 81 82 gives 3, 0xC1, then 0x3042. A sequence cut off by the end of the
// string stops there.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  char32_t cp;
  int extra;
  if (c < 0x80) {
    cp = c;
    extra = 0;
  } else if ((c >> 5) == 6) {
    cp = c & 0x1F;
    extra = 1;
  } else if ((c >> 4) == 14) {
    cp = c & 0x0F;
    extra = 2;
  } else if ((c >> 3) == 30) {
    cp = c & 0x07;
    extra = 3;
  } else {
    // One byte is still consumed, so callers looping on `i` always make progress.
    ++i;
    return U'?';
  }
  ++i;
  for (int k = 0; k < extra && i < s.size(); ++k, ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  return cp;
}

plat::Result<std::unique_ptr<TextEngine>> TextEngine::Open() {
  if (!TTF_WasInit() && TTF_Init() != 0)
    return plat::Fail(std::string("TTF_Init: ") + TTF_GetError());
  auto found = plat::os::FindFont("Noto Sans CJK JP");
  if (!found) return plat::Fail(found.error());
  auto engine = std::unique_ptr<TextEngine>(new TextEngine(found->path, found->index));
  // Opening one size now turns an unusable file into an error here; the font stays cached.
  if (!engine->Font(28)) {
    return plat::Fail("cannot open font " + found->path + ": " + TTF_GetError());
  }
  return engine;
}

TextEngine::~TextEngine() {
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

namespace {
class ForwardingMeasurer final : public plat::ui::TextMeasurer {
 public:
  explicit ForwardingMeasurer(TextEngine& e) : e_(e) {}
  std::vector<std::string> BreakLines(const std::string& s, float size, float w) override {
    return e_.BreakLines(s, size, w);
  }
  float LineWidth(const std::string& l, float size) override { return e_.LineWidth(l, size); }

 private:
  TextEngine& e_;
};
}  // namespace

std::unique_ptr<plat::ui::TextMeasurer> TextEngine::MakeMeasurer() {
  return std::make_unique<ForwardingMeasurer>(*this);
}

TTF_Font* TextEngine::Font(int pixel_size) {
  pixel_size = std::max(4, pixel_size);
  if (auto it = fonts_.find(pixel_size); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file_.c_str(), pixel_size, index_);
  // A failed open is not stored, so a later call tries again.
  if (f) fonts_[pixel_size] = f;
  return f;
}

float TextEngine::Advance(char32_t cp, int size) {
  auto key = std::make_pair(size, cp);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  int adv = 0;
  TTF_Font* f = Font(size);
  if (!f || TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr,
                               &adv) != 0) {
    // Half the size stands in when the font or glyph metrics are unavailable, and is cached like a
    // real advance.
    adv = size / 2;
  }
  advances_[key] = static_cast<float>(adv);
  return static_cast<float>(adv);
}

float TextEngine::LineWidth(const std::string& line, float font_size) {
  int size = static_cast<int>(std::lround(font_size));
  float w = 0;
  for (size_t i = 0; i < line.size();) w += Advance(NextCodePoint(line, i), size);
  return w;
}

// A width of zero or less wraps only at newlines, and empty text yields one empty line. Characters
// refused by NoLineStart stay on the current line even past the width.
std::vector<std::string> TextEngine::BreakLines(const std::string& text, float font_size,
                                                float max_width) {
  int size = static_cast<int>(std::lround(font_size));
  std::vector<std::string> lines;
  std::string line;
  float width = 0;
  size_t last_space = std::string::npos;  // byte offset in `line` after a space
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t cp = NextCodePoint(text, i);
    std::string bytes = text.substr(start, i - start);
    if (cp == U'\n') {
      lines.push_back(line);
      line.clear();
      width = 0;
      last_space = std::string::npos;
      continue;
    }
    float adv = Advance(cp, size);
    if (max_width > 0 && width + adv > max_width && !line.empty() && !NoLineStart(cp)) {
      // With advances of 10 and a width of 40, "ab cd" overflows at "d": "ab " is pushed, "c" is
      // carried over and the line becomes "cd". From U+3000 up, text breaks right before the
      // character.
      if (cp != U' ' && last_space != std::string::npos && cp < 0x3000) {
        // Latin words move to the next line whole.
        std::string rest = line.substr(last_space);
        lines.push_back(line.substr(0, last_space));
        line = rest;
        width = LineWidth(line, font_size);
      } else {
        lines.push_back(line);
        line.clear();
        width = 0;
      }
      last_space = std::string::npos;
      // A space that overflows is dropped, so the next line doesn't begin with it.
      if (cp == U' ') continue;
    }
    line += bytes;
    width += adv;
    if (cp == U' ') last_space = line.size();
  }
  lines.push_back(line);
  return lines;
}

}  // namespace Lark::frontend
