/*
 * Turns the flat help table into the browser's two levels of headings by scanning every row on
 * each call, so nothing is cached and a changed table shows at the next query. The names one query
 * returns are the keys for the next: a top category gives its sub-categories, and the pair gives
 * the questions. The only state is the selected index, which is a position in the top list.
 */
#include "outgame/help/HelpService.h"

#include <algorithm>

#include "data/KTDataManager.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {
// A row without a top or sub-category has no place in the browser.
bool Placed(const HelpEntity& h) {
  if (!h.CategoryTop.empty() && !h.CategorySub.empty()) return true;
  plat::log::Warn("help row " + std::to_string(h.Id) + " has no " +
                  (h.CategoryTop.empty() ? "top" : "sub") + " category; not shown");
  return false;
}

// The linear search keeps the order of first appearance: rows A, B, A give A, B.
void AddOnce(std::vector<std::string>& list, const std::string& v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}
}  // namespace

std::vector<std::string> HelpService::GetHelpTopInfoList() const {
  std::vector<std::string> out;
  for (const auto& h : KD::M().HelpList)
    if (Placed(h)) AddOnce(out, h.CategoryTop);
  return out;
}

// Rows without a sub-category are skipped silently here, since building the top list logs them.
std::vector<std::string> HelpService::GetHelpSubInfoList(const std::string& categoryTop) const {
  std::vector<std::string> out;
  for (const auto& h : KD::M().HelpList)
    if (h.CategoryTop == categoryTop && !h.CategorySub.empty()) AddOnce(out, h.CategorySub);
  return out;
}

std::vector<HelpEntity> HelpService::GetHelpDetailInfoList(const std::string& categoryTop,
                                                           const std::string& categorySub) const {
  std::vector<HelpEntity> out;
  for (const auto& h : KD::M().HelpList)
    if (h.CategoryTop == categoryTop && h.CategorySub == categorySub) out.push_back(h);
  return out;
}

std::string HelpService::GetSelectedHelpTopTitle() const {
  const auto tops = GetHelpTopInfoList();
  // The default of -1 ends here too, before the cast to an unsigned index.
  if (SelectedHelpTopIndex < 0 || SelectedHelpTopIndex >= static_cast<int>(tops.size())) return "";
  return tops[static_cast<size_t>(SelectedHelpTopIndex)];
}

}  // namespace Lark
