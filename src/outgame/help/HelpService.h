// The help table grouped two levels deep: top categories, their sub-categories, and the
// questions of each, all in order of first appearance in the table.
#pragma once

#include <string>
#include <vector>

#include "data/MasterEntities.h"

namespace Lark {

class HelpService {
 public:
  std::vector<std::string> GetHelpTopInfoList() const;
  std::vector<std::string> GetHelpSubInfoList(const std::string& categoryTop) const;
  std::vector<HelpEntity> GetHelpDetailInfoList(const std::string& categoryTop,
                                                const std::string& categorySub) const;
  // "" when the index is not one of a top category.
  std::string GetSelectedHelpTopTitle() const;

  int SelectedHelpTopIndex = -1;
};

}  // namespace Lark
