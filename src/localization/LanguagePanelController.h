#pragma once
// The language panel: a button showing the current language's flag opens a
// panel with one LanguageButton per language; choosing one changes the
// language (every enabled localized text refreshes at once), updates the flag
// and fades the panel out. The panel's animator has the states "FadeIn" and
// "FadeOut", which show and hide the panel and its input blocker.
//
// bLanguagePanelOpen is read by the main menu, which closes the panel with
// B_CloseLanguagePanel on the back key.

#include <memory>
#include <string>

#include "localization/LanguageListSO.h"
#include "platform/core/Component.h"

class Animator;
class Image;
struct AudioEffectSO;

class LanguagePanelController : public Component {
 public:
  Ref<SceneObject> langPanel;              // not touched by the code: the animator shows it
  Ref<SceneObject> langPanelInputBlocker;  // idem
  Ref<Image> currentFlagImage;
  Ref<Animator> m_animator;
  std::shared_ptr<const LanguageListSO> languageListSO;
  bool bLanguagePanelOpen = false;
  const AudioEffectSO* onShowEffect = nullptr;
  const AudioEffectSO* onHideEffect = nullptr;

  void B_OpenLanguagePanel();
  void B_CloseLanguagePanel();
  void SelectLanguage(const std::string& lang);
  // The opener shows the current language's flag (kept when the list has no entry).
  void UpdateFlag();

 protected:
  void OnEnable() override;
};
