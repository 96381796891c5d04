// The launch scene's controller: prepares the local files, shows the title (after the terms
// popup on the first start), and on a tap runs the whole start-up before handing over to the
// prologue or the outgame scene.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class LanchLoadingScreen;

enum class InitState : int32_t { ReadyToInit = 0, Initializing = 1, Finished = 2 };

class ApplicationStarter final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "ApplicationStarter";
  using Callback = std::function<void()>;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Start() override;

  void ShowTopUI();
  void StartInitialize(Callback onInitialized);
  // The content download of the title; `OnDownloadFinished` continues the boot.
  void StartResourceDownloading(Callback OnDownloadFinished);
  void ShowCacheClearConfirmPopup(Callback OnCacheClearFinished);
  InitState State() const { return _state; }

 private:
  plat::Routine Boot();
  void AttachButtons();
  void HandOver();
  void OnDataMigration();
  void ShowStatus(const std::string& text);

  plat::ui::Node* _initScreen = nullptr;
  plat::ui::Node* _topScreen = nullptr;
  plat::ui::Button* _tapToStart = nullptr;
  plat::ui::Button* _tapToDataMigration = nullptr;
  plat::ui::Button* _tapToInquiry = nullptr;
  plat::ui::Button* _twitterButton = nullptr;
  plat::ui::Button* _lineButton = nullptr;
  plat::ui::Button* _prologueButton = nullptr;
  plat::ui::Text* _appVersion = nullptr;
  plat::ui::Text* _userId = nullptr;
  plat::ui::Node* _topCharaLayer = nullptr;
  plat::ui::Node* _logo = nullptr;
  LanchLoadingScreen* _loading = nullptr;
  plat::ui::Button* _cacheClearButton = nullptr;
  plat::ui::Text* _status = nullptr;
  InitState _state = InitState::ReadyToInit;
  plat::ui::Node* _topChara = nullptr;
};

}  // namespace Lark
