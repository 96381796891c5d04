// Checks a name field when its editing ends: line feeds and tabs go, an empty or blank text or
// one with a refused word brings back the last accepted text (a refused one with the field's
// caution), and anything else is cut to five characters and accepted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/MasterEntities.h"
#include "platform/ui/Forward.h"

namespace Lark {

class InputFilter {
 public:
  static constexpr int MaxLength = 5;
  enum class Outcome { Accepted, Restored, Refused };

  // The last accepted text starts as the field's text now. `caution` plays the field's caution
  // for a refused text; `words` are the refused words (null: the master table's).
  InputFilter(plat::ui::InputField& field, std::function<void()> caution,
              const std::vector<NgWordEntity>* words = nullptr);
  InputFilter(const InputFilter&) = delete;
  InputFilter& operator=(const InputFilter&) = delete;

  // What the field shows after the check.
  Outcome Check(const std::string& text);
  const std::string& LastAccepted() const { return last_accepted_; }

  // A word of type Perfect refuses a text equal to it, one of type Partial a text holding it.
  static bool IsRefused(const std::string& text, const std::vector<NgWordEntity>& words);
  // Only spaces (half or full width) or nothing.
  static bool IsBlank(const std::string& text);
  // The first `count` characters (code points).
  static std::string FirstChars(const std::string& text, int count);

 private:
  const std::vector<NgWordEntity>& Words() const;

  plat::ui::InputField& field_;
  std::function<void()> caution_;
  const std::vector<NgWordEntity>* words_;
  std::string last_accepted_;
};

}  // namespace Lark
