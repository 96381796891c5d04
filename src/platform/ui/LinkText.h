// Words of a Text that can be tapped: each link draws in its colour and reports its key when a
// tap lands on it. Where the words are comes from the text measurer, laid out as the renderer
// lays out the text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

namespace plat::ui {

class Text;
class TextMeasurer;

class LinkText : public Component {
 public:
  static constexpr const char* kTypeName = "LinkText";
  const char* TypeName() const override { return kTypeName; }

  // Turns the first `word` of the node's Text into a link drawn in `color`; false when the
  // text does not hold it.
  bool MakeLink(const std::string& word, Color color, std::string key);
  // Raised with the link's key.
  Event<const std::string&> on_link;

  // The link at a point of design space, for the pointer and for tests.
  std::optional<std::string> LinkAt(Vec2 pos) const;

  int PointerMask() const override { return kPointerClick; }
  void OnPointerClick(const PointerData& p) override;

 private:
  struct Link {
    std::string word, key;
  };
  Text* TextOf() const;
  std::vector<Link> links_;
};

}  // namespace plat::ui
