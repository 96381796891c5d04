// What an announcement shows, built from its master row: the category and its colour from the
// tab type, the popup view from the popup type (a start-up form for start-up announcements).
#pragma once

#include <string>

#include "common/KTUtil.h"
#include "data/MasterEntities.h"

namespace Lark {

struct AnnounceContext {
  // Titles and texts longer than these are cut, with a warning: a runaway master row must not
  // make a popup lay out thousands of lines.
  static constexpr size_t kMaxTitle = 80;
  static constexpr size_t kMaxWords = 4000;

  int Id = 0;
  std::string TabType;
  std::string DisplayDate;
  std::string StartDate;
  std::string EndDate;
  std::string Title;
  std::string Words;
  std::string ImagePath;
  std::string Category;
  Color CategoryColor;
  // Empty for a popup type the game does not know.
  std::string PopupPath;
  bool IsBootView = false;
  bool HasImage = false;

  static AnnounceContext From(const AnnounceEntity& entity);
};

// The popup view's name for a popup type, "" for one the game does not know.
std::string AnnouncePopupName(const std::string& popupType, bool startup);

}  // namespace Lark
