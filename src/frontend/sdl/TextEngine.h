// Fonts for drawing and measuring text: the Japanese face of Noto Sans CJK, found the way
// fontconfig finds it (or from LARK_FONT), opened once per pixel size.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/ui/World.h"

struct _TTF_Font;

namespace Lark::frontend {

class TextEngine final : public plat::ui::TextMeasurer {
 public:
  static plat::Result<std::unique_ptr<TextEngine>> Open();
  ~TextEngine() override;

  std::vector<std::string> BreakLines(const std::string& text, float font_size,
                                      float max_width) override;
  float LineWidth(const std::string& line, float font_size) override;
  _TTF_Font* Font(int pixel_size);
  // A measurer for the UI world that forwards here; this engine must outlive it.
  std::unique_ptr<plat::ui::TextMeasurer> MakeMeasurer();
  const std::string& File() const { return file_; }

 private:
  TextEngine(std::string file, long index) : file_(std::move(file)), index_(index) {}
  float Advance(char32_t cp, int size);

  std::string file_;
  long index_;
  std::map<int, _TTF_Font*> fonts_;
  std::map<std::pair<int, char32_t>, float> advances_;
};

// Decodes one code point at `i` and moves past it.
char32_t NextCodePoint(const std::string& s, size_t& i);

}  // namespace Lark::frontend
