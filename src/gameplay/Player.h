#pragma once
// One player's answer loop: checks typed answers and chosen options against
// the exercise on screen, scores with a combo factor (single player), spends
// skips, shows the bubbles, makes the robot react and moves on after a 1 s
// reveal. In a two-player race it tells when this player has won.

#include <memory>

#include "platform/core/Component.h"

class ActivityMessagesController;
class ActivityPlayerCounter1vs1;
class CanvasGroup;
class GameSettingsSO;
class GameStatus;
class Image;
class InputManager;
class Multiplicacion;
class MultiplicationManager;
class NumberSelection;
class Option;
class OptionsManager;

class Player : public Component {
 public:
  // The reveal after an answer that ends the exercise; the bubbles' fade-out
  // (anim/gameplay_bubbles "FadeOut") runs in its last part.
  static constexpr float kRevealSeconds = 1.0f;
  static constexpr float kBubbleFadeOutSeconds = 0.25f;

  GameStatus* gameStatusSO = nullptr;
  GameSettingsSO* gameSettingsSO = nullptr;
  Ref<OptionsManager> option_manager;
  Ref<InputManager> input_manager;
  Ref<MultiplicationManager> multiplicationManager;
  Ref<Multiplicacion> multiplicacion;
  Ref<ActivityMessagesController> activityMessagesController;
  Ref<NumberSelection> numberEditable;
  int comboCounter = 1;
  int currentSkipsLeft = 0;
  Ref<CanvasGroup> skipsCG;
  Ref<Image> skipFill1;
  Ref<Image> skipFill2;
  Ref<Image> skipFill3;
  Ref<ActivityPlayerCounter1vs1> activityPlayerCounter1vs1;
  bool uppperPlayer = false;
  int nExercisesSolved = 0;
  int nextExerciseIndex = 0;

  bool MultiplayerWinner() const { return multiplayerWinner; }
  void SetMultiplayerWinner(bool value);

  void StartGame();
  void InputCallback(int input);
  void CheckCallback();
  void EraseCallback();
  void SkipCallback();
  void OptionCallback(Option* op);
  void UpdateSkipsUI();
  void SetEditableNumber(NumberSelection* n);
  void ExerciseIsEnded();

  // The number the player must give for the exercise on screen (-1 without one).
  int GetCurrentSol() const;
  void SetOptionsUI(int correctOptionIndex);
  Routine StartNewMultiplicationWithAnimation(bool correct, int correctOptionIndex);
  Routine C_WrongMessage(float seconds);

 protected:
  void OnStart() override;

 private:
  int Variant() const;
  bool multiplayerWinner = false;
};
