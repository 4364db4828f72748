// The language panel in a running scene: open, choose, close, the flag and
// the mark of the current language, and the stored choice.
#include <gtest/gtest.h>

#include "localization/LanguageButton.h"
#include "localization/LanguageListSO.h"
#include "localization/LanguagePanelController.h"
#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameHarness.h"

namespace {

// Drives the language panel with taps and simulated time in a loaded scene, then compares the
// screen with LocalizationManager, DataManager and the language list. The scene has to be loaded
// before the controller is looked up, since the controller is found among its objects. A tap
// changes the language and the open flag at once, while visibility follows the animation, so the
// tests advance the clock before they check what is shown. The last test needs no scene and reads
// the language list directly.
struct PanelScene {
  GameHarness game;
  LanguagePanelController* panel = nullptr;
  explicit PanelScene(SystemLanguage device = SystemLanguage::English) : game(HarnessOptions{.language = device}) {
    game.LoadScene("DevLanguagesTexts");
    panel = game.Find<LanguagePanelController>();
  }
  // Differs from bLanguagePanelOpen, which is already false while the FadeOut state is still
  // running. activeInHierarchy also needs every parent to be active.
  bool PanelShown() const { return panel->langPanel->activeInHierarchy(); }
  // The leading colons are needed because inside this struct the plain name Text means this
  // method, not the component.
  std::string Text(const std::string& path) const { return game.Get<::Text>(path)->text(); }
};

TEST(LanguagePanelTest, ChoosingALanguageRelocalizesStoresAndCloses) {
  PanelScene s;
  // Stops here if the scene has no controller, as the checks below go through this pointer.
  ASSERT_NE(s.panel, nullptr);
  EXPECT_FALSE(s.PanelShown());
  EXPECT_EQ(s.Text("Button_Play/Label"), "Play");

  ASSERT_TRUE(s.game.Tap("LanguageButton"));
  EXPECT_TRUE(s.panel->bLanguagePanelOpen);
  s.game.Advance(0.5f);
  EXPECT_TRUE(s.PanelShown());
  EXPECT_TRUE(s.panel->langPanelInputBlocker->activeInHierarchy());

  ASSERT_TRUE(s.game.Tap("Lang_de"));
  // At once: the texts, the stored code, the flag; the panel is fading out.
  EXPECT_EQ(LocalizationManager::Language(), "de");
  EXPECT_EQ(DataManager::Idioma(), "de");
  EXPECT_EQ(s.Text("Button_Play/Label"), "Spielen");
  EXPECT_EQ(s.Text("Title"), "Sprache");
  EXPECT_FALSE(s.panel->bLanguagePanelOpen);
  EXPECT_EQ(s.panel->m_animator->currentStateName(), "FadeOut");
  // The expected sprite comes from the list entry for the code, so the check holds whatever
  // picture that entry uses.
  EXPECT_EQ(s.panel->currentFlagImage->sprite, s.panel->languageListSO->GetLanguageSOFromCode("de")->langFlagSprite);
  s.game.Advance(0.5f);
  EXPECT_FALSE(s.PanelShown());
  EXPECT_FALSE(s.panel->langPanelInputBlocker->activeInHierarchy());
}

TEST(LanguagePanelTest, TheCurrentLanguageIsMarkedAndClosingChangesNothing) {
  // A start in Russian, not the default English, makes a flag or mark that is fixed to English
  // fail.
  PanelScene s(SystemLanguage::Russian);
  EXPECT_EQ(LocalizationManager::Language(), "ru");
  EXPECT_EQ(s.Text("Button_Play/Label"), "Играть");
  EXPECT_EQ(s.panel->currentFlagImage->sprite, s.panel->languageListSO->GetLanguageSOFromCode("ru")->langFlagSprite);
  ASSERT_TRUE(s.game.Tap("LanguageButton"));
  s.game.Advance(0.5f);
  // Comparing two booleans covers both sides: the ru button must have its mark on, and each other
  // button must have it off.
  for (LanguageButton* b : World::Get().FindComponents<LanguageButton>()) {
    EXPECT_EQ(b->selectedMarkGO->activeSelf(), b->languageSO->langCode == "ru") << b->languageSO->langCode;
  }
  ASSERT_TRUE(s.game.Tap("Close"));
  EXPECT_FALSE(s.panel->bLanguagePanelOpen);
  s.game.Advance(0.5f);
  EXPECT_FALSE(s.PanelShown());
  EXPECT_EQ(LocalizationManager::Language(), "ru");

  // The blocker closes the panel too.
  ASSERT_TRUE(s.game.Tap("LanguageButton"));
  // Gives the panel time to finish opening again before the tap outside it.
  s.game.Advance(0.5f);
  s.game.TapXY(60, 1020);  // a corner of the screen, outside the panel
  EXPECT_FALSE(s.panel->bLanguagePanelOpen);
}

TEST(LanguagePanelTest, EveryLanguageOfTheListIsOfferedWithItsFlag) {
  auto list = LanguageListSO::Game();
  std::vector<std::string> codes;
  for (const auto& l : list->list) {
    codes.push_back(l->langCode);
    EXPECT_TRUE(LocalizationManager::IsAcceptedLanguage(l->langCode)) << l->langCode;
    ASSERT_TRUE(l->langFlagSprite) << l->langCode;
    EXPECT_FALSE(l->nativeName.empty()) << l->langCode;
  }
  // Vectors compare position by position, so a changed order fails just like a missing or an extra
  // language.
  EXPECT_EQ(codes, (std::vector<std::string>{"en", "es", "fr", "pt", "it", "de", "sv", "ru"}));
  // An unknown code gives null, and case counts: "DE" does not find "de". Callers must check the
  // result before using it.
  EXPECT_EQ(list->GetLanguageSOFromCode("ko"), nullptr);
  EXPECT_EQ(list->GetLanguageSOFromCode("DE"), nullptr);
  EXPECT_EQ(list->GetLanguageSOFromCode("sv")->nativeName, "Svenska");
}

}  // namespace
