/*
 * Turns one player's input into results: OnStart subscribes to the input manager, and a key,
 * check, skip or option then runs its callback here. An answer is compared with GetCurrentSol,
 * recorded, scored and shown in a bubble, and a coroutine holds the reveal before the sequencer
 * shows the next exercise. The presence of an ExerciseManager instance switches on score and
 * robot; in a race the right answers are counted toward a target instead. nextExerciseIndex has to
 * move before the next exercise is requested, since the race list is read at that index.
 */
#include "gameplay/Player.h"

#include "answers/InputManager.h"
#include "answers/NumberSelection.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "exercises/ActivitySignals.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/ActivityMessagesController.h"
#include "gameplay/ActivityPlayerCounter1vs1.h"
#include "gameplay/ExerciseManager.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/MultiplicationManager.h"
#include "model/ActivitySO.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "platform/system/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "robot/RobotAnimatorController.h"

namespace {
// Every answer of either variant and mode is reported (the fact records listen).
void RecordFact(const Player& p, FactOutcome outcome) {
  if (!p.multiplicacion) return;
  const GameStatus* gs = p.gameStatusSO;
  const int variant = gs && gs->activity_selected ? gs->activity_selected->variant : 0;
  // The signal goes first: the sequencer's Answered looks for this answer as the newest row of the
  // record, so the listeners must have stored it by then.
  ActivitySignals::answered(p.multiplicacion.get(), p.multiplicacion->current_ejercicio, outcome, variant,
                            gs && gs->multiplayerMode ? 2 : 1);
  if (p.multiplicationManager) p.multiplicationManager->Answered(outcome);  // a miss comes back soon
}

// A fact answered quicker than ever: said instead of the points.
bool PraiseRecord(const Player& p) {
  // TakeNewRecord clears the flag even when a later test fails and no bubble is shown.
  if (!p.multiplicationManager || !p.multiplicationManager->TakeNewRecord() || !p.activityMessagesController ||
      !p.multiplicacion || !p.multiplicacion->current_ejercicio)
    return false;
  const auto& e = *p.multiplicacion->current_ejercicio;
  // No-break spaces: the bubble may wrap its words, never the fact.
  p.activityMessagesController->ShowMessageRecord(std::to_string(e.mult1) + "\u00A0×\u00A0" + std::to_string(e.mult2));
  return true;
}
}  // namespace

void Player::OnStart() {
  multiplayerWinner = false;
  currentSkipsLeft = GameSettingsSO::maxSkips;
  if (input_manager) {
    // The handlers hold a Ref and test it, so input that arrives after the player is gone does
    // nothing.
    Ref<Player> self(this);
    input_manager->SubscribeToKeyNumberInput([self](int input) {
      if (self) self->InputCallback(input);
    });
    input_manager->SubscribeToSpecialInput(
        [self] {
          if (self) self->CheckCallback();
        },
        VirtualKeyType::CHECK);
    input_manager->SubscribeToSpecialInput(
        [self] {
          if (self) self->EraseCallback();
        },
        VirtualKeyType::BORRAR);
    input_manager->SubscribeToSpecialInput(
        [self] {
          if (self) self->SkipCallback();
        },
        VirtualKeyType::SKIP);
    input_manager->SubscribeToOption([self](Option* op) {
      if (self) self->OptionCallback(op);
    });
  }
  if (gameStatusSO) gameStatusSO->CleanSolvedExercices();
  comboCounter = 1;
}

void Player::SetMultiplayerWinner(bool value) {
  multiplayerWinner = value;
  if (value) Log::Info("TENEMOS UN GANADOR");
}

void Player::SetEditableNumber(NumberSelection* n) { numberEditable = n; }

int Player::Variant() const {
  return gameStatusSO && gameStatusSO->activity_selected ? gameStatusSO->activity_selected->variant : 0;
}

void Player::StartGame() {
  if (numberEditable) numberEditable->Select();
  if (multiplicationManager) multiplicationManager->ShowNewMultiplication();
}

int Player::GetCurrentSol() const {
  // -1 cannot be mistaken for an answer, and CheckCallback takes a negative value as nothing to
  // check.
  if (!multiplicacion || !multiplicacion->current_ejercicio) return -1;
  const EjercicioMultiplicacion& e = *multiplicacion->current_ejercicio;
  // For 4 x [ ] = 28 the answer is the hidden factor 7, for 4 x 7 = [ ] it is the product 28.
  return e.te == ActivityKind::TABLE_CLEAR_X ? e.mult2 : e.sol;
}

void Player::InputCallback(int input) {
  if (!numberEditable) return;
  // A rejected number stays visible until the next key, which starts a fresh number instead of
  // adding to it.
  if (numberEditable->markedAsWrong) {
    numberEditable->RemoveNumber();
    numberEditable->Select();
  }
  numberEditable->AddNumber(input);
}

void Player::EraseCallback() {
  if (numberEditable) numberEditable->RemoveNumber();
}

void Player::CheckCallback() {
  if (!numberEditable || GetCurrentSol() < 0) return;  // nothing on screen to check against
  const int pointsPerRight = gameSettingsSO ? gameSettingsSO->pointsPerRight : 0;
  // Before the branch, because recording is also what sets the new-record flag that PraiseRecord
  // reads below.
  RecordFact(*this, numberEditable->value == GetCurrentSol() ? FactOutcome::Right : FactOutcome::Wrong);  // profiles
  if (numberEditable->value == GetCurrentSol()) {
    if (multiplicationManager) multiplicationManager->ChangeNumberColorsToRight();
    if (ExerciseManager* single = ExerciseManager::Instance()) {
      if (gameStatusSO) gameStatusSO->AddSolvedExercised(multiplicacion->current_ejercicio);
      if (single->robotAnimatorController) single->robotAnimatorController->PlayRandomRightAnim();
      // The factor is used before it grows: at 10 points, three right answers in a row bring 10,
      // 20 and 30.
      single->AddScore(comboCounter * pointsPerRight);
      if (activityMessagesController && !PraiseRecord(*this))
        activityMessagesController->ShowMessageRightWithScore(pointsPerRight, comboCounter);
      // Raised after the bubble, so that the bubble names the factor just scored.
      comboCounter += 1;
    } else if (activityMessagesController) {
      activityMessagesController->ShowMessageRight();
    }
    nExercisesSolved += 1;
    nextExerciseIndex += 1;
    if (activityPlayerCounter1vs1) activityPlayerCounter1vs1->UpdateCounterUI(nExercisesSolved, true);
    const bool race = gameStatusSO && gameStatusSO->multiplayerMode;
    const int target = gameSettingsSO ? gameSettingsSO->nEjercicios : 0;
    // Single player goes on without a target here. In a race to 10 the ninth right answer starts
    // another exercise and the tenth ends the race.
    if (!race || nExercisesSolved < target) {
      StartRoutine(StartNewMultiplicationWithAnimation(true, -1));
    } else {
      SetMultiplayerWinner(true);
      if (ExerciseManager1vs1* versus = ExerciseManager1vs1::Instance()) versus->ShowEndOfGamePanel(uppperPlayer);
    }
    return;
  }
  // A wrong typed answer keeps the exercise and its index, so the player can try again, and input
  // is not blocked during the message.
  comboCounter = 1;
  numberEditable->MarkAsWrong();
  if (activityMessagesController) activityMessagesController->ShowMessageWrong(0);
  if (ExerciseManager* single = ExerciseManager::Instance(); single && single->robotAnimatorController)
    single->robotAnimatorController->PlayRandomWrongAnim();
  StartRoutine(C_WrongMessage(1.0f));
}

Routine Player::C_WrongMessage(float seconds) {
  co_await Seconds(seconds);
  if (activityMessagesController) activityMessagesController->HideMessages();
  if (numberEditable) numberEditable->Select();
}

void Player::OptionCallback(Option* op) {
  if (!op || !numberEditable) return;
  // The picked number fills the slot, so the exercise reads complete during the reveal.
  numberEditable->AddNumber(op->sol);
  const int found = option_manager ? option_manager->IndexOf(op) : -1;
  // Right or wrong, a pick ends the exercise, so the index moves here and not in the right branch.
  nextExerciseIndex += 1;
  const int pointsPerRight = gameSettingsSO ? gameSettingsSO->pointsPerRight : 0;
  RecordFact(*this, found >= 0 && op->sol == GetCurrentSol() ? FactOutcome::Right : FactOutcome::Wrong);  // profiles
  if (found >= 0 && op->sol == GetCurrentSol()) {
    if (multiplicationManager) multiplicationManager->ChangeNumberColorsToRight();
    if (ExerciseManager* single = ExerciseManager::Instance()) {
      single->AddScore(pointsPerRight);  // no combo factor when picking
      if (gameStatusSO) gameStatusSO->AddSolvedExercised(multiplicacion->current_ejercicio);
      if (single->robotAnimatorController) single->robotAnimatorController->PlayRandomRightAnim();
    }
    nExercisesSolved += 1;
    StartRoutine(StartNewMultiplicationWithAnimation(true, found));
    if (activityMessagesController && !PraiseRecord(*this))
      activityMessagesController->ShowMessageRightWithScore(pointsPerRight, comboCounter);
    comboCounter += 1;
    return;
  }
  comboCounter = 1;
  numberEditable->MarkAsWrong();
  const int count = option_manager ? int(option_manager->options.size()) : 0;
  // With two options the right one is the one not picked: 0 gives 1 and 1 gives 0. Without
  // options, -1 makes SetOptionsUI do nothing.
  const int rightIndex = count > 0 ? (found + 1) % count : -1;
  StartRoutine(StartNewMultiplicationWithAnimation(false, rightIndex));
  if (ExerciseManager* single = ExerciseManager::Instance(); single && single->robotAnimatorController)
    single->robotAnimatorController->PlayRandomWrongAnim();
  // No second try here: the bubble points at the answer the reveal writes in.
  if (activityMessagesController) activityMessagesController->ShowMessageWrongAnswerShown(GetCurrentSol());
}

void Player::SetOptionsUI(int correctOptionIndex) {
  if (!option_manager || correctOptionIndex < 0) return;
  const auto& options = option_manager->options;
  if (options.empty()) return;
  const size_t n = options.size();
  if (Option* right = options[size_t(correctOptionIndex) % n].get()) right->Select(true);
  if (Option* other = options[size_t(correctOptionIndex + 1) % n].get()) other->Select(false);
}

Routine Player::StartNewMultiplicationWithAnimation(bool correct, int correctOptionIndex) {
  // Blocked for the whole reveal, or a second press could answer the same exercise again.
  if (input_manager) input_manager->isInputBlocked = true;
  const bool options = Variant() == 1;
  if (options) {
    SetOptionsUI(correctOptionIndex);
    // A wrong pick ends the exercise: the slot shows what it should have been.
    if (!correct && numberEditable) numberEditable->ShowAnswer(GetCurrentSol());
  } else if (!correct && numberEditable) {
    numberEditable->MarkAsWrong();
  }
  // The bubble has faded by the end of the reveal, so the next exercise never
  // appears under the last one's "+10".
  co_await Seconds(kRevealSeconds - kBubbleFadeOutSeconds);
  // Reached at 0.75 s of the 1 s reveal, which leaves the fade its 0.25 s.
  if (activityMessagesController) activityMessagesController->HideMessages();
  co_await Seconds(kBubbleFadeOutSeconds);

  // Normal colours first: a new exercise never shows up looking answered.
  if (multiplicationManager) multiplicationManager->ChangeNumberColorsToNormal();
  // The slot is emptied before the new exercise is set, so old digits do not stand beside new
  // numbers.
  if (numberEditable) numberEditable->Clean();
  if (multiplicationManager) multiplicationManager->ShowNewMultiplication();
  if (option_manager) option_manager->DeselectAllOptions();
  // The new exercise gets a frame on screen before presses count.
  co_await NextFrame();

  // Input closed for good at the end of play stays closed (InputManager).
  if (input_manager) input_manager->isInputBlocked = false;
}

void Player::SkipCallback() {
  Log::Info("Skip pulsado");
  if (currentSkipsLeft <= 0) return;
  currentSkipsLeft -= 1;
  // Has to come before ShowNewMultiplication, since it records the exercise that is current at the
  // time of the call.
  RecordFact(*this, FactOutcome::Skipped);  // profiles
  nextExerciseIndex += 1;
  UpdateSkipsUI();
  if (activityPlayerCounter1vs1) activityPlayerCounter1vs1->UpdateCounterUI(nExercisesSolved, false);
  if (multiplicationManager) multiplicationManager->ShowNewMultiplication();
}

void Player::UpdateSkipsUI() {
  // The bolts all go on first and the switch takes away, so the result depends on the count alone
  // and not on what was shown before; three or more leave them all lit.
  for (Image* fill : {skipFill1.get(), skipFill2.get(), skipFill3.get()})
    if (fill) fill->SetEnabled(true);
  if (skipsCG) {
    skipsCG->alpha = 1;
    skipsCG->interactable = true;
  }
  auto off = [](const Ref<Image>& img) {
    if (img) img->SetEnabled(false);
  };
  switch (currentSkipsLeft) {
    case 2:
      off(skipFill3);
      break;
    case 1:
      off(skipFill3);
      off(skipFill2);
      break;
    case 0:
      off(skipFill3);
      off(skipFill2);
      off(skipFill1);
      if (skipsCG) {
        skipsCG->alpha = 0.1f;
        skipsCG->interactable = false;
      }
      break;
    default:
      break;
  }
}

void Player::ExerciseIsEnded() {
  // Does nothing without an ExerciseManager; a race ends through CheckCallback instead.
  if (ExerciseManager* single = ExerciseManager::Instance()) single->ShowEndOfGamePanel();
}
