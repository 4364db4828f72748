#pragma once
// The level badge of one multiplication table: its number, its level ("00" to
// "09", then the number, "MAX" from the leveling system's maxLevel) and a
// five-segment bar of the way to the next level. It can carry the toggle that
// selects the table for play (OnToggleValueChange stores the choice).
//
// Reads saved data once, when it starts.

#include "platform/core/Component.h"

class CanvasGroup;
class GameSettingsSO;
class Image;
class TextGraphic;

class TableLevelViewer : public Component {
 public:
  GameSettingsSO* gameSettings = nullptr;  // null: the game's settings
  int tableNumber = 1;
  Ref<TextGraphic> tableNumberText;
  Ref<TextGraphic> currentLevelText;
  Ref<CanvasGroup> lightBGCG;  // set by the scene; not driven here
  Ref<Image> fill1, fill2, fill3, fill4, fill5;

  // What the editor does when the table number is set: the number and its
  // "X.." label.
  void SetTableNumber(int table);
  static std::string TableLabel(int table);  // "7<size=40>X.."
  // "00".."09", then decimal below maxLevel, else "MAX".
  static std::string LevelText(int level, int maxLevel);
  // The five-segment bar shared with the experience rows: every segment off,
  // then one lit above 0, 0.3, 0.6 and 0.9; the fifth stays off because the
  // level rolls over before the bar is full.
  static void ShowLevelSegments(const Ref<Image> (&fills)[5], float fillAmount);
  // A new player (the selector's introduction not yet seen) starts with table
  // 1 chosen. Called by the table 1 badge when it starts and by the selector
  // just before it marks its introduction seen, so the first run chooses it
  // whichever screen opens first.
  static void ChooseTableOneForANewPlayer();

  void UpdateUI();
  void SetFillUI(float fillAmount);
  void DeactivateFills();
  void OnToggleValueChange(bool newValue);

 protected:
  void OnStart() override;

 private:
  GameSettingsSO& Settings() const;
};
