/*
 * Builds the help pages: a list of topics, then an accordion of questions and answers for the
 * chosen one. A topic cell stores its index in the help service and changes screen; the detail
 * screen reads the topic back from there, makes its rows when about to show and drops them when
 * hidden. A row is switched through HelpAccordion::ToggleItem, which resets the scroll content's
 * height, lets the base class switch the row while OnToggleItem sizes the answer, and then adds
 * the height of an opened answer. Those steps depend on that order.
 */
#include "outgame/help/HelpScreens.h"

#include <algorithm>

#include "common/KTUtil.h"
#include "common/Service.h"
#include "delivery/KTResourceCommon.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/SoundNames.h"
#include "outgame/help/HelpLinks.h"
#include "outgame/help/HelpService.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/LinkText.h"
#include "platform/ui/Node.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {
void PlayButtonSe() {
  if (auto* am = KAM::I()) am->PlaySE(SeName::Button, false);
}

plat::ui::Node* Instantiate(const char* path, plat::ui::Node& parent) {
  auto made = KTResourceCommon::InstantiatePrefab(path, AssetLoadType::Builtin, parent);
  if (!made) {
    plat::log::Error("help: " + made.error());
    return nullptr;
  }
  return made.value();
}

// The height of a vertical stack of the node's active children, as its layout group lays it.
float StackHeight(const plat::ui::Node& n) {
  const auto* g = n.Get<plat::ui::LayoutGroup>();
  float total = g ? g->padding_top + g->padding_bottom : 0;
  int count = 0;
  for (const auto& c : n.Children()) {
    if (!c->ActiveSelf() || c->PendingDestroy()) continue;
    total += c->Transform().size.y;
    ++count;
  }
  // Gaps lie only between children: three rows of 80 with padding 10 and 10 and spacing 5 give 20
  // + 240 + 10 = 270.
  if (g && count > 1) total += g->spacing * static_cast<float>(count - 1);
  return total;
}
}  // namespace

// ---- top ----

void HelpTopCell::Bind(plat::ui::Fields& f) {
  f.Ref("_button", _button);
  f.Ref("_title", _title);
  if (!_button) _button = GetNode().Get<plat::ui::Button>();
}

void HelpTopCell::Init(int index, const std::string& title, std::function<void(int)> onClick) {
  if (_title) _title->text = title;
  if (!_button) return;
  // A second Init replaces the earlier handler instead of adding one that fires as well.
  _button->on_click.RemoveAllListeners();
  _button->on_click.AddListener([index, onClick = std::move(onClick)] {
    if (onClick) onClick(index);
  });
}

void HelpTopScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_backButton", _backButton);
  f.Ref("_contentRoot", _contentRoot);
}

void HelpTopScreen::Awake() {
  ScreenBase::Awake();
  auto back = [] { GoToScreen(OutgameScreenDef::Menu); };
  if (_backButton) _backButton->on_click.AddListener(back);
  OnPressBackKey = back;
  auto* help = Service::Help();
  if (!help || !_contentRoot) return;
  const auto tops = help->GetHelpTopInfoList();
  for (size_t i = 0; i < tops.size(); ++i) {
    plat::ui::Node* cell = Instantiate(kCellPath, *_contentRoot);
    // The cells share one prefab, so a failure here would repeat for the rest.
    if (!cell) return;
    if (auto* c = cell->Get<HelpTopCell>()) {
      c->Init(static_cast<int>(i), tops[i], [](int index) {
        PlayButtonSe();
        // Stored before the screen changes, because the detail screen's SetItems picks its topic
        // by it.
        if (auto* h = Service::Help()) h->SelectedHelpTopIndex = index;
        GoToScreen(OutgameScreenDef::HelpDetail);
      });
    }
  }
}

// ---- detail rows ----

void HelpDetailCategory::Bind(plat::ui::Fields& f) {
  f.Ref("_title", _title);
}

void HelpDetailCategory::SetTitle(const std::string& title) {
  if (_title) _title->text = title;
}

void HelpDetailAccordionToggle::Bind(plat::ui::Fields& f) {
  f.Ref("_onIcon", _onIcon);
  f.Ref("_offIcon", _offIcon);
  f.Ref("_title", _title);
  f.Ref("_btn", _btn);
  if (!_btn) _btn = GetNode().Get<plat::ui::Button>();
}

void HelpDetailAccordionToggle::Awake() {
  if (_btn) _btn->on_click.AddListener(PlayButtonSe);
  // The closed look, matching the false that SetItems gives each item as its open state.
  if (_onIcon) _onIcon->SetActive(false);
  if (_offIcon) _offIcon->SetActive(true);
}

void HelpDetailAccordionToggle::SetTitle(const std::string& title) {
  if (_title) _title->text = title;
}

// Flips whatever the icons show without knowing the row's state, so it must run once per switch;
// an extra call would leave the icons reversed.
void HelpDetailAccordionToggle::toggleOnOff() {
  if (_onIcon) _onIcon->SetActive(!_onIcon->ActiveSelf());
  if (_offIcon) _offIcon->SetActive(!_offIcon->ActiveSelf());
}

bool HelpDetailAccordionToggle::ShowsOpen() const {
  return _onIcon && _onIcon->ActiveSelf();
}

void HelpDetailAccordionContent::Bind(plat::ui::Fields& f) {
  f.Ref("_content", _content);
  f.Ref("_description", _description);
  if (!_content) _content = &GetNode();
}

void HelpDetailAccordionContent::SetDescription(const std::string& description) {
  if (!_description) return;
  _description->text = description;
  auto* links = _description->GetNode().Get<plat::ui::LinkText>();
  if (!links) return;
  for (const std::string& url : FindHelpLinks(description)) links->MakeLink(url, kLinkColor, url);
  links->on_link.RemoveAllListeners();
  // The address is checked again where it is opened.
  links->on_link.AddListener([](const std::string& url) { KTUtil::OpenExternalUrl(url); });
}

float HelpDetailAccordionContent::GetPrefferredHeight() const {
  if (!_description) return 0;
  const plat::ui::Node& d = _description->GetNode();
  // Its own width is not laid out while the answer is closed: take it from the accordion's.
  float width = d.Transform().size.x;
  for (const plat::ui::Node* p = d.Parent(); p; p = p->Parent()) {
    // The world width is divided by the placed scale to get the node's own units: 300 at scale 0.5
    // is 600. A scale of 0 or less counts as 1, which avoids dividing by zero.
    const float pw = p->WorldRect().w / (p->Placed().scale.x > 0 ? p->Placed().scale.x : 1);
    if (pw > 0 && p->ActiveSelf() && p->WorldRect().w > 0) {
      // The text's size.x is added to the ancestor's width and so acts as an inset when negative:
      // 600 with -40 gives 560.
      width = pw + d.Transform().size.x;
      break;
    }
  }
  plat::ui::World* w = GetNode().GetWorld();
  const float spacing = _description->line_spacing;
  if (w && w->Measurer() && width > 0) {
    const auto fitted = plat::ui::FitText(*w->Measurer(), *_description, width, 0);
    // An empty answer still takes one line. Three lines at font size 20 and spacing 1.5 give 90;
    // the size comes from the fitting, which may differ from the one set on the text.
    return static_cast<float>(std::max<size_t>(1, fitted.lines.size())) * fitted.font_size *
           spacing;
  }
  // Without a measurer or a width the wrapping is unknown, so only the written line breaks count.
  const auto lines = 1 + std::count(_description->text.begin(), _description->text.end(), '\n');
  return static_cast<float>(lines) * _description->font_size * spacing;
}

// ---- the accordion ----

void HelpAccordion::SetHelpDetailView(HelpDetailScreen* screen) {
  _helpDetailScreen = screen;
}

void HelpAccordion::ToggleItem(size_t index) {
  if (index >= items_.size()) return;
  if (!_helpDetailScreen) {
    Accordion::ToggleItem(index);
    return;
  }
  // Back to the base height first, so the height added for an earlier answer does not stay in.
  _helpDetailScreen->InitContentSize();
  // The answer is sized as it opens (OnToggleItem), so its height is read after the switch.
  Accordion::ToggleItem(index);
  const Item& item = items_[index];
  // With a base of 1000 and an answer of 110 the content grows to 1110; a row that was just closed
  // adds nothing and leaves 1000.
  if (item.open && item.content)
    _helpDetailScreen->AdaptContentSize(item.content->Transform().size.y);
}

// ---- detail screen ----

void HelpDetailScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_backButton", _backButton);
  f.Ref("_contentRoot", _contentRoot);
  f.Ref("_screenTitle", _screenTitle);
  f.Ref("_content", _content);
}

void HelpDetailScreen::Awake() {
  ScreenBase::Awake();
  auto back = [] { GoToScreen(OutgameScreenDef::HelpTop); };
  if (_backButton) _backButton->on_click.AddListener(back);
  OnPressBackKey = back;
}

void HelpDetailScreen::OnPrepareShow() {
  SetItems();
}

void HelpDetailScreen::OnHidden() {
  ResetAccordion();
}

void HelpDetailScreen::ResetAccordion() {
  if (_accordion) plat::ui::Node::Destroy(&_accordion->GetNode());
  // Cleared so that a second reset does not destroy the same node again.
  _accordion = nullptr;
}

void HelpDetailScreen::SetItems() {
  ResetAccordion();
  auto* help = Service::Help();
  if (!_contentRoot || !help) return;
  plat::ui::Node* root = Instantiate(kAccordionPath, *_contentRoot);
  _accordion = root ? root->Get<HelpAccordion>() : nullptr;
  if (!_accordion) {
    // A prefab without the accordion component is of no use here, so its node is not left behind.
    if (root) plat::ui::Node::Destroy(root);
    return;
  }
  _accordion->SetHelpDetailView(this);
  _accordion->on_toggle.AddListener([this](const Accordion::Item& item) { OnToggleItem(item); });
  const std::string top = help->GetSelectedHelpTopTitle();
  if (_screenTitle) _screenTitle->text = top;
  std::vector<Accordion::Item> items;
  for (const std::string& sub : help->GetHelpSubInfoList(top)) {
    // Headings stand among the rows and count in the stack's height, but they are not accordion
    // items and do not toggle.
    if (plat::ui::Node* heading = Instantiate(kCategoryPath, *root))
      if (auto* c = heading->Get<HelpDetailCategory>()) c->SetTitle(sub);
    for (const HelpEntity& row : help->GetHelpDetailInfoList(top, sub)) {
      plat::ui::Node* toggle = Instantiate(kTogglePath, *root);
      plat::ui::Node* answer = Instantiate(kContentPath, *root);
      if (!toggle || !answer) continue;
      if (row.CategoryDetail.empty() && row.Detail.empty())
        plat::log::Warn("help row " + std::to_string(row.Id) + " has neither question nor answer");
      if (auto* t = toggle->Get<HelpDetailAccordionToggle>()) t->SetTitle(row.CategoryDetail);
      if (auto* a = answer->Get<HelpDetailAccordionContent>()) a->SetDescription(row.Detail);
      items.push_back({toggle, answer, false});
    }
  }
  _accordion->SetItems(std::move(items));
  // Measured after the items are handed over, since StackHeight leaves out children that are
  // inactive by then.
  _initSize = {0, StackHeight(*root)};
  InitContentSize();
  // Each visit starts at the top, not where the last category was scrolled to.
  if (_content) {
    _content->Transform().position.y = 0;
    // Otherwise leftover scroll speed could carry the list away from the top.
    if (auto* scroll = _content->GetInParent<plat::ui::ScrollRect>()) scroll->StopMovement();
  }
}

void HelpDetailScreen::InitContentSize() {
  if (_content) _content->Transform().size = {0, BaseHeight()};
}

void HelpDetailScreen::AdaptContentSize(float answerHeight) {
  // Adds to the present height, so calls without InitContentSize in between pile up.
  if (_content) _content->Transform().size.y += answerHeight;
}

float HelpDetailScreen::ContentHeight() const {
  return _content ? _content->Transform().size.y : 0;
}

void HelpDetailScreen::OnToggleItem(const Accordion::Item& item) {
  if (item.content) {
    if (auto* a = item.content->Get<HelpDetailAccordionContent>()) {
      const float h = a->GetPrefferredHeight();
      // The text gets the bare height and the content node the margin on top: 90 with a margin of
      // 20 gives 110.
      if (auto* d = a->Description()) d->GetNode().Transform().size.y = h;
      item.content->Transform().size.y = h + _contentMarginY;
    }
  }
  if (item.toggle)
    if (auto* t = item.toggle->Get<HelpDetailAccordionToggle>()) t->toggleOnOff();
}

}  // namespace Lark
