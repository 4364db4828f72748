#pragma once
// One language of the language panel. Pressing it selects its language; its
// mark (a ring around the flag) is shown while its language is the current
// one, following every language change while the button is enabled.

#include <memory>

#include "localization/LanguageSO.h"
#include "platform/core/Component.h"

class LanguagePanelController;

class LanguageButton : public Component {
 public:
  Ref<LanguagePanelController> panelController;
  std::shared_ptr<const LanguageSO> languageSO;
  Ref<SceneObject> selectedMarkGO;

  void B_SelectLang();
  void UpdateMark();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int subscription_ = 0;
};
