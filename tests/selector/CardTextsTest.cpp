// Every text of the selector's cards, in every language, for one and two
// players, with and without larger text, laid out as a 1920x1080 window
// draws it: it fits its box, a sum never breaks onto a second line, the
// cards' titles share one size and so do their sums, and larger text is
// never smaller than without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "access/AccessOptions.h"
#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/media/TextLayout.h"
#include "platform/ui/Text.h"
#include "selector/ActivityInMenu.h"
#include "selector/ActivitySelectorManager.h"
#include "support/GameHarness.h"

namespace {

struct Measured {
  float size = 0;
  int lines = 0;
  bool fits = false;
};

Measured Measure(const TextGraphic& t) {
  const TextLayoutResult r = LayoutTextDraw(t.MakeDraw(), 1);
  return {r.appliedSize, r.lines, r.fits};
}

int HardLines(const std::string& s) { return 1 + int(std::count(s.begin(), s.end(), '\n')); }

TEST(CardTextsTest, EveryCardTextFitsWithoutBreakingASumInEveryLanguage) {
  GameHarness game;
  DataManager::SetHasSeenSelectorIntro(true);
  const char* languages[] = {"en", "es", "fr", "pt", "it", "de", "sv", "ru"};
  // Sizes without larger text, by language, mode and label, for the comparison.
  std::map<std::string, float> plain;
  for (bool larger : {false, true}) {
    AccessOptions::SetLargerText(larger);
    for (const char* lang : languages) {
      LocalizationManager::CambiarIdioma(lang);
      for (bool multiplayer : {false, true}) {
        GameStatus::Get().multiplayerMode = multiplayer;
        ASSERT_TRUE(game.LoadScene("ActivitySelector"));
        game.AdvanceFrames(2);
        const std::string where =
            std::string(lang) + (multiplayer ? " two players" : " one player") + (larger ? ", larger text" : "");
        float titleSize = 0, sampleSize = 0;
        for (const auto& card : ActivitySelectorManager::Instance()->activitiesList) {
          if (!card->owner()->activeInHierarchy()) continue;  // a one-player card among two players
          std::vector<TextGraphic*> texts;
          card->owner()->GetComponentsInChildren(texts);
          for (TextGraphic* t : texts) {
            if (t->text().empty() || !t->owner()->activeInHierarchy()) continue;
            const std::string name = where + ": card " + card->numberText->text() + " " + t->owner()->name;
            const Measured m = Measure(*t);
            EXPECT_TRUE(m.fits) << name << " \"" << t->text() << "\" at " << m.size;
            const std::string key =
                std::string(lang) + (multiplayer ? "2" : "1") + card->numberText->text() + t->owner()->name;
            if (!larger)
              plain[key] = m.size;
            else
              EXPECT_GE(m.size + 0.01f, plain[key]) << name << ": larger text made it smaller";
            if (t->owner()->name == "Sample") {
              EXPECT_EQ(m.lines, HardLines(t->text())) << name << " \"" << t->text() << "\" broke";
              if (sampleSize == 0) sampleSize = m.size;
              EXPECT_NEAR(m.size, sampleSize, 0.01f) << name << ": the sums of a row share one size";
            }
            if (t == card->titleText.get()) {
              if (titleSize == 0) titleSize = m.size;
              EXPECT_NEAR(m.size, titleSize, 0.01f) << name << " \"" << t->text() << "\": one title size a row";
            }
          }
        }
        EXPECT_GT(titleSize, 0) << where;
      }
    }
  }
  AccessOptions::SetLargerText(false);
  GameStatus::Get().multiplayerMode = false;
}

}  // namespace
