/*
 * Turns the saved progress of one table into badge text and lit bar segments. On start, UpdateUI
 * asks the leveling system for the level and the fraction towards the next one, then passes them
 * to LevelText and SetFillUI. The static helpers keep no state, so other screens can draw the same
 * label and bar.
 */
#include "progression/TableLevelViewer.h"

#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/LevelingSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GameSettingsSO& TableLevelViewer::Settings() const { return gameSettings ? *gameSettings : GameSettingsSO::Game(); }

std::string TableLevelViewer::TableLabel(int table) { return std::to_string(table) + "<size=40>X.."; }

// With maxLevel 20, level 7 gives "07", 12 gives "12" and 20 gives "MAX".
std::string TableLevelViewer::LevelText(int level, int maxLevel) {
  if (level < 10) return "0" + std::to_string(level);
  if (level < maxLevel) return std::to_string(level);
  return "MAX";
}

void TableLevelViewer::SetTableNumber(int table) {
  tableNumber = table;
  if (tableNumberText) tableNumberText->SetText(TableLabel(table));
}

void TableLevelViewer::ChooseTableOneForANewPlayer() {
  if (!DataManager::HasSeenSelectorIntro()) DataManager::SetTableSelectedStatus(1, true);
}

void TableLevelViewer::OnStart() {
  if (tableNumber == 1) ChooseTableOneForANewPlayer();
  UpdateUI();
}

void TableLevelViewer::UpdateUI() {
  const LevelingSystem* ls = Settings().levelingSystem.get();
  // Without a leveling system the text and the bar stay as they were.
  if (!ls) return;
  const int level = ls->GetCurrentLevel(tableNumber);
  if (currentLevelText) currentLevelText->SetText(LevelText(level, ls->maxLevel));
  SetFillUI(ls->GetPercentageToNextLevel(tableNumber));
}

void TableLevelViewer::ShowLevelSegments(const Ref<Image> (&fills)[5], float fillAmount) {
  for (const Ref<Image>& f : fills)
    if (f) f->owner()->SetActive(false);
  const float thresholds[4] = {0.0f, 0.3f, 0.6f, 0.9f};
  for (int i = 0; i < 4; ++i) {
    // The first segment needs a strict comparison, or an empty bar would still light it. A fill of
    // 0.65 passes 0, 0.3 and 0.6, so three segments light.
    const bool lit = i == 0 ? fillAmount > 0 : fillAmount >= thresholds[i];
    if (lit && fills[i]) fills[i]->owner()->SetActive(true);
  }
}

void TableLevelViewer::DeactivateFills() { ShowLevelSegments({fill1, fill2, fill3, fill4, fill5}, 0); }

void TableLevelViewer::SetFillUI(float fillAmount) {
  ShowLevelSegments({fill1, fill2, fill3, fill4, fill5}, fillAmount);
}

void TableLevelViewer::OnToggleValueChange(bool newValue) {
  DataManager::SetTableSelectedStatus(tableNumber, newValue);
}
