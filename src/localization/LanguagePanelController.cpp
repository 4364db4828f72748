/*
 * Plays the language panel's fades and sounds and applies the language the player picks. Opening
 * and closing only start an animator state and record it in bLanguagePanelOpen. SelectLanguage
 * changes the language, refreshes the opener's flag and then fades the panel out itself, without
 * the hide effect.
 */
#include "localization/LanguagePanelController.h"

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

void LanguagePanelController::OnEnable() { UpdateFlag(); }

void LanguagePanelController::B_OpenLanguagePanel() {
  if (m_animator) m_animator->Play("FadeIn", 0, 0.0f);
  AudioManager::PlayButtonForwardEffect();
  AudioManager::PlayEffect(onShowEffect);
  bLanguagePanelOpen = true;
}

void LanguagePanelController::B_CloseLanguagePanel() {
  if (m_animator) m_animator->Play("FadeOut", 0, 0.0f);
  AudioManager::PlayButtonBackEffect();
  AudioManager::PlayEffect(onHideEffect);
  bLanguagePanelOpen = false;
}

void LanguagePanelController::SelectLanguage(const std::string& lang) {
  AudioManager::PlayButtonForwardEffect();
  // Every enabled localized text refreshes inside this call.
  LocalizationManager::CambiarIdioma(lang);
  // Must come after CambiarIdioma, because the flag is looked up by the language now in force.
  UpdateFlag();
  if (m_animator) m_animator->Play("FadeOut", 0, 0.0f);
  bLanguagePanelOpen = false;
}

void LanguagePanelController::UpdateFlag() {
  // Lets OnEnable run harmlessly before the fields have been filled in.
  if (!currentFlagImage || !languageListSO) return;
  if (const LanguageSO* l = languageListSO->GetLanguageSOFromCode(LocalizationManager::Language()))
    currentFlagImage->sprite = l->langFlagSprite;
}
