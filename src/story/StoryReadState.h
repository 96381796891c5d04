// Which lines of the stories the player has read, kept in the player's database (one record per
// scenario label, a bit per line), so the engine's skip of read text works across visits and
// travels with a data transfer. Marks are made in memory and written at the save points: a
// scene's end, the next scene, a pause, the story scene's end.
#pragma once

#include <cstddef>
#include <string>

#include "platform/vn/Presentation.h"

namespace Lark {

class StoryReadState final : public plat::vn::ReadStore {
 public:
  bool IsRead(const std::string& key) const override;
  void MarkRead(const std::string& key) override;
  // Writes the marks made since the last save; nothing when there are none.
  void Save();
  bool Unsaved() const { return unsaved_; }

  // A key names a line as "label/index"; false for any other shape.
  static bool SplitKey(const std::string& key, std::string& label, size_t& line);
  // The lines as hex digits, four lines a digit, line 0 in the lowest bit of the first.
  static bool IsSet(const std::string& bits, size_t line);
  static void Set(std::string& bits, size_t line);

 private:
  bool unsaved_ = false;
};

}  // namespace Lark
