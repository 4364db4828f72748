#pragma once
// What an activity reports to the features around it (the spoken exercises,
// the fact records): the activity only announces; the boot subscribes the
// listeners (BootGameServices), so the activity names none of them.

#include "model/EjercicioMultiplicacion.h"
#include "platform/ui/CallbackList.h"
#include "profiles/FactRecorder.h"

struct ActivitySignals {
  // An exercise shows on a board (the board's address tells the players apart).
  static inline CallbackList<const void*, EjercicioRef> exerciseShown;
  // A player answered the board's exercise: the outcome, the activity's
  // variant and how many play.
  static inline CallbackList<const void*, EjercicioRef, FactOutcome, int, int> answered;
  // The play area's bubble: right, wrong, or wrong with the right answer shown.
  static inline CallbackList<> bubbleRight;
  static inline CallbackList<> bubbleWrong;
  static inline CallbackList<int> bubbleAnswerShown;
  // Play is over or the screen is left: nothing more is to be said.
  static inline CallbackList<> activityEnded;

  static void Clear() {
    exerciseShown.RemoveAllListeners();
    answered.RemoveAllListeners();
    bubbleRight.RemoveAllListeners();
    bubbleWrong.RemoveAllListeners();
    bubbleAnswerShown.RemoveAllListeners();
    activityEnded.RemoveAllListeners();
  }
};
