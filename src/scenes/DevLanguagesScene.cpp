/*
 * Lays out sample texts, buttons and short words around the canvas and registers each with
 * Localizator, so a change of language can be judged on all of them at once. The language panel is
 * built last, and OpenPanelOnStart opens it when the scene starts. A second scene name builds the
 * same screen with the panel closed, which leaves the texts uncovered.
 */
#include "scenes/DevLanguagesScene.h"

#include "localization/LanguagePanelController.h"
#include "localization/LanguagePanelPrefab.h"
#include "localization/Localizator.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/core/Component.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Image.h"
#include "scenes/PersistentServices.h"

namespace {
// Opens the panel once the scene runs, so a screenshot shows it.
class OpenPanelOnStart : public Component {
 public:
  // Both fields are set by Build after the component is added and are read once in OnStart.
  Ref<LanguagePanelController> panel;
  bool open = true;

 protected:
  void OnStart() override {
    if (open && panel) panel->B_OpenLanguagePanel();
  }
};

void Build(bool openPanel) {
  SpawnPersistentServices();
  SceneObject* root = SceneKit::CanvasRoot("Canvas");
  // Texts in the sizes the screens use them, in boxes the size of theirs.
  struct Sample {
    const char* text;
    int size;
    float width;
  };
  const Sample left[] = {
      {"Multiplication tables", 76, 860},
      {"Choose an activity", 64, 860},
      {"Choose your tables", 56, 860},
      {"A new piece is waiting for your robot!", 44, 860},
      {"Answer questions from the tables you choose.", 36, 860},
      {"Level up a table to unlock more pieces!", 36, 860},
  };
  float y = -90;
  for (const Sample& s : left) {
    // The position is the centre of the box, so half the width is added to line up the left edges
    // at 60. A box 860 wide is centred at x 490.
    Text* t = SceneKit::Label(root, std::string("Sample_") + s.text, s.text, s.size, {0, 1}, {60 + s.width / 2, y},
                              {s.width, s.size * 1.6f}, Palette::TextDark, TextAlign::Left);
    // A longer translation shrinks to fit its box, but not below size 20.
    t->autoSize = true;
    t->minFontSize = 20;
    Localizator::Add(t);
    // The step follows the height of the box just placed: size 76 gives 76 * 1.6 + 24 = 145.6, so
    // the second sample sits at -235.6.
    y -= s.size * 1.6f + 24;
  }
  const char* buttons[] = {"Play", "Settings", "Show tutorials", "Reduce flicker", "Privacy policy", "Play again"};
  for (int i = 0; i < 6; ++i) {
    // Two columns filled from the right edge inwards: i % 2 picks the column and i / 2, an integer
    // division, the row. Button 5 lands at x -680, y -480. The object name keeps the English text
    // whatever language is shown.
    auto b = SceneKit::BigButton(root, std::string("Button_") + buttons[i], buttons[i], "", {1, 1},
                                 {-60 - 200 - (i % 2) * 420.0f, -140 - (i / 2) * 170.0f}, {400, 140},
                                 i % 2 ? Palette::Blue : Palette::Orange);
    Localizator::Add(b.label);
  }
  const char* small[] = {"Time", "Points", "Skip", "Combo", "Well done!", "Try again!", "New high score", "Winner!"};
  for (int i = 0; i < 8; ++i) {
    // The same columns, but measured from the bottom edge: the rows go down from 330 to 90.
    Text* t = SceneKit::Label(root, std::string("Word_") + small[i], small[i], 44, {1, 0},
                              {-60 - 200 - (i % 2) * 420.0f, 330 - (i / 2) * 80.0f}, {400, 70}, Palette::TextDark);
    t->autoSize = true;
    t->minFontSize = 20;
    Localizator::Add(t);
  }
  auto parts = LanguagePanelPrefab::Build(root, {0, 0}, {150, 110});
  auto* opener = root->AddComponent<OpenPanelOnStart>();
  opener->panel = parts.controller;
  opener->open = openPanel;
}
}  // namespace

void RegisterDevLanguagesScene() {
  Scenes::Register(SceneName::DevLanguages, [] { Build(true); });
  Scenes::Register("DevLanguagesTexts", [] { Build(false); });
}
