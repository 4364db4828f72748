#pragma once
// The main menu "Menu": one player or two players to the activity selector
// (behind curtains), and the device back key, which closes whatever is open
// (the grown-ups' gate, the language panel, the credits, the settings, in
// that order) and quits the game when nothing is. The back key does nothing
// while a curtain transition is on screen. Only the first play button tapped
// counts; later taps while leaving are ignored.

#include "platform/core/Component.h"

class AccessSettings;
class GameStatus;
class LanguagePanelController;
class ParentalGate;
class SettingsMenuController;

class MenuController : public Component {
 public:
  GameStatus* gameStatus = nullptr;
  Ref<LanguagePanelController> languagePanelController;
  Ref<SettingsMenuController> settingsMenuController;
  Ref<ParentalGate> parentalGate;
  Ref<AccessSettings> accessSettings;  // settings: the card's access page (the back key leaves it first)

  void B_1Player();
  void B_1vs1Player();
  void LoadActivitySelector();

 private:
  bool bLeaving = false;

 protected:
  bool BeginLeaving();
  void OnStart() override;
  void OnUpdate() override;
};
