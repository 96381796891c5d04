/*
 * Turns an announcement's master row into the values its list row and popup show. From copies the
 * id and dates, cuts the title and text with Clamp, and maps the tab type to a label and colour
 * and the popup type to a view path. An unknown tab type is logged and gets no label and a
 * transparent colour; an unknown popup type gives an empty path.
 */
#include "outgame/info/AnnounceContext.h"

#include "delivery/ResourceData.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {
// Cuts at a code point boundary.
std::string Clamp(const std::string& s, size_t max_points, int id, const char* what) {
  size_t points = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts each character once,
    // at its first byte.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    // Compared before counting: with a limit of 3, "abc" comes back whole, while "abcd" stops at
    // index 3 and gives "abc…".
    if (points++ == max_points) {
      plat::log::Warn("announcement " + std::to_string(id) + ": " + what + " cut at " +
                      std::to_string(max_points) + " characters");
      return s.substr(0, i) + "…";
    }
  }
  return s;
}
}  // namespace

std::string AnnouncePopupName(const std::string& popupType, bool startup) {
  std::string name;
  if (popupType == "InfoS")
    name = "PopupInfoS";
  else if (popupType == "InfoM")
    name = "PopupInfoM";
  else if (popupType == "InfoL")
    name = "PopupInfoLText";
  else if (popupType == "InfoLScroll")
    name = "PopupInfoLScrollText";
  else if (popupType == "Image")
    name = "PopupInfoLImg";
  else
    return "";
  // "InfoS" at start-up gives "PopupInfoS_Boot"; unknown types have already returned, so the
  // suffix never stands alone.
  return startup ? name + "_Boot" : name;
}

AnnounceContext AnnounceContext::From(const AnnounceEntity& e) {
  AnnounceContext c;
  c.Id = e.Id;
  c.TabType = e.TabType;
  c.DisplayDate = e.DisplayDate;
  c.StartDate = e.StartDate;
  c.EndDate = e.EndDate;
  c.Title = Clamp(e.Title, kMaxTitle, e.Id, "title");
  c.Words = Clamp(e.Words, kMaxWords, e.Id, "text");
  c.ImagePath = ResourceData::Image::Announce + e.Image;
  if (e.TabType == "Notice") {
    c.Category = "告知";
    c.CategoryColor = KTUtil::GetColorFromCode("#FF6DA4");
  } else if (e.TabType == "New") {
    c.Category = "新着";
    c.CategoryColor = KTUtil::GetColorFromCode("#45CDE2");
  } else if (e.TabType == "Fix") {
    c.Category = "不具合";
    c.CategoryColor = KTUtil::GetColorFromCode("#768b8f");
  } else {
    c.CategoryColor = Color{0, 0, 0, 0};
    plat::log::Error("不正なTabType AnnounceEntity.Id : " + std::to_string(e.Id));
  }
  const std::string name = AnnouncePopupName(e.PopupType, e.IsStartup == 1);
  c.PopupPath = name.empty() ? "" : ResourceData::Prefab::UI::Info + name;
  c.IsBootView = e.IsStartup == 1;
  c.HasImage = e.PopupType == "Image";
  return c;
}

}  // namespace Lark
