// The popups of one announcement: a text form (small, medium, large, large scrolled) and an
// image form, each also as a start-up form with the toggle that stops it from showing at
// start-up. Closing any of them marks the announcement read.
#pragma once

#include "outgame/info/AnnounceContext.h"
#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PopupAnnounceBase : public PopupBase {
 public:
  static constexpr const char* kTypeName = "PopupAnnounceBase";
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  virtual void SetContext(const AnnounceContext& context);
  const AnnounceContext& Context() const { return _context; }

 protected:
  // Run when the popup is hidden, before the caller's handlers.
  virtual void OnAnnounceHidden();

  plat::ui::Text* _title = nullptr;
  AnnounceContext _context;
};

class PopupAnnounceText : public PopupAnnounceBase {
 public:
  static constexpr const char* kTypeName = "PopupAnnounceText";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void SetContext(const AnnounceContext& context) override;

 private:
  plat::ui::Text* _content = nullptr;
};

class PopupAnnounceImage : public PopupAnnounceBase {
 public:
  static constexpr const char* kTypeName = "PopupAnnounceImage";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void SetContext(const AnnounceContext& context) override;

 private:
  plat::ui::Image* _content = nullptr;
};

class PopupBootAnnounceBase : public PopupAnnounceBase {
 public:
  void Bind(plat::ui::Fields& f) override;
  void SetContext(const AnnounceContext& context) override;
  plat::ui::Toggle* NeverViewToggle() const { return _isNeverViewToggle; }

 protected:
  void OnAnnounceHidden() override;

  plat::ui::Toggle* _isNeverViewToggle = nullptr;
};

class PopupBootAnnounceText final : public PopupBootAnnounceBase {
 public:
  static constexpr const char* kTypeName = "PopupBootAnnounceText";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void SetContext(const AnnounceContext& context) override;

 private:
  plat::ui::Text* _content = nullptr;
};

class PopupBootAnnounceImage final : public PopupBootAnnounceBase {
 public:
  static constexpr const char* kTypeName = "PopupBootAnnounceImage";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void SetContext(const AnnounceContext& context) override;

 private:
  plat::ui::Image* _content = nullptr;
};

}  // namespace Lark
