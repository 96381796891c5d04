// Static access to the game's services, held by the game manager. Valid only after the start-up;
// before it (or after Clear) every accessor yields null.
#pragma once

namespace Lark {

class StoryProgressService;
class CharaService;
class CommonService;
class PlayerService;
class PushService;
class AdService;
class AnnounceService;
class HelpService;
class TutorialService;
class EventBannerService;

// Non-owning: the game manager owns the services and installs this table after creating them.
struct ServiceTable {
  StoryProgressService* story_progress = nullptr;
  CharaService* chara = nullptr;
  CommonService* common = nullptr;
  PlayerService* player = nullptr;
  PushService* push = nullptr;
  AdService* ad = nullptr;
  AnnounceService* announce = nullptr;
  HelpService* help = nullptr;
  TutorialService* tutorial = nullptr;
  EventBannerService* event_banner = nullptr;
};

class Service {
 public:
  static StoryProgressService* StoryProgress() { return Table().story_progress; }
  static CharaService* Chara() { return Table().chara; }
  static CommonService* Common() { return Table().common; }
  static PlayerService* Player() { return Table().player; }
  static PushService* Push() { return Table().push; }
  static AdService* Ad() { return Table().ad; }
  static AnnounceService* Announce() { return Table().announce; }
  static HelpService* Help() { return Table().help; }
  static TutorialService* Tutorial() { return Table().tutorial; }
  static EventBannerService* EventBanner() { return Table().event_banner; }

  static void Install(const ServiceTable& table);
  static void Clear();

 private:
  static ServiceTable& Table();
};

}  // namespace Lark
