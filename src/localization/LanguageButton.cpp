/*
 * Passes its language code to the panel when pressed, and while enabled listens for language
 * changes to keep its selected mark current.
 */
#include "localization/LanguageButton.h"

#include "localization/LanguagePanelController.h"
#include "localization/LocalizationManager.h"
#include "platform/system/Log.h"

void LanguageButton::B_SelectLang() {
  if (!panelController || !languageSO) {
    Log::Warning("LanguageButton: " + name() + " has no panel or language");
    return;
  }
  panelController->SelectLanguage(languageSO->langCode);
}

void LanguageButton::UpdateMark() {
  if (selectedMarkGO) selectedMarkGO->SetActive(languageSO && languageSO->langCode == LocalizationManager::Language());
}

void LanguageButton::OnEnable() {
  // A zero id means not subscribed, so repeated enabling adds no second listener.
  if (!subscription_)
    subscription_ = LocalizationManager::LocalizeFromLanguageChange.Add([this](const std::string&) { UpdateMark(); });
  // Catches up with changes made while the button was disabled and not listening.
  UpdateMark();
}

void LanguageButton::OnDisable() {
  // The listener captures `this`, so it must not outlive the enabled period.
  if (subscription_) LocalizationManager::LocalizeFromLanguageChange.Remove(subscription_);
  subscription_ = 0;
}
