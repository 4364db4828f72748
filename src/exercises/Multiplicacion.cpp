/*
 * Builds multiplication exercises and shows them on one player's board. A Generate method fills in
 * an exercise and, when gamemode is 1, its two offered answers; SetEjercicioMultiplicacionToUI
 * then writes it into the fields that SetCurrentMultiplicationUI chose. That choice has to come
 * first, since fields that are not set are skipped without a word.
 */
#include "exercises/Multiplicacion.h"

#include <string>

#include "answers/NumberSelection.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "exercises/ActivitySignals.h"
#include "model/DataManager.h"
#include "model/Difficulty.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/system/Random.h"
#include "platform/ui/Text.h"

// The table's stored experience picks the difficulty band, and the band draws the second factor.
// Without a band the factor comes from a plain random draw.
std::shared_ptr<EjercicioMultiplicacion> Multiplicacion::GenerateRandomExercise(ActivityKind te, int gamemode,
                                                                                int tabla) {
  auto em = std::make_shared<EjercicioMultiplicacion>(te);
  Difficulty* band = game_settings->levelingSystem->GetDificultad(DataManager::GetTableXP(tabla));
  em->mult1 = tabla;
  em->mult2 = band ? band->GetWeightRandomOperand(tabla) : Random::Range(1, 11);
  em->tabla = tabla;
  em->sol = em->mult1 * em->mult2;
  if (gamemode == 1) {
    // In TABLE_CLEAR_X the player looks for the missing factor: for 7 and 8 the board shows 7 and
    // 56, and the offered right answer is 8, while sol still holds 56.
    const int answer = te == ActivityKind::TABLE_CLEAR_X ? em->mult2 : em->sol;
    const auto offered = GeneratePossibleSolutions(answer);
    em->possibleSolA = offered[0];
    em->possibleSolB = offered[1];
  }
  return em;
}

std::shared_ptr<EjercicioMultiplicacion> Multiplicacion::GenerateMultiplicacionTabla(int mult1, int mult2,
                                                                                     int gamemode) {
  auto em = std::make_shared<EjercicioMultiplicacion>(ActivityKind::TABLE_PRACTICE);
  em->mult1 = mult1;
  em->mult2 = mult2;
  em->sol = mult1 * mult2;
  em->tabla = mult1;
  if (gamemode == 1) {
    const auto offered = GeneratePossibleSolutions(em->sol);
    em->possibleSolA = offered[0];
    em->possibleSolB = offered[1];
  }
  return em;
}

// The two answers come back in random order. For sol 2, a distance of 1 may give 1 or 3, but a
// distance of 2 can only give 4, because going down would reach 0.
std::array<int, 2> Multiplicacion::GeneratePossibleSolutions(int sol) {
  // The float for going down is drawn only when going down keeps the wrong
  // answer at 1 or more, so the number of draws varies.
  int d = Random::Range(1, 4);
  if (sol - d >= 1) {
    if (Random::Value() > 0.5f) d = -d;
  }
  const int wrong = sol + d;
  if (Random::Value() > 0.5f) return {wrong, sol};
  return {sol, wrong};
}

// A null exercise leaves the board as it was.
void Multiplicacion::SetEjercicioMultiplicacionToUI(const std::shared_ptr<EjercicioMultiplicacion>& em,
                                                    ActivityKind te) {
  if (!em) return;
  if (current_mult1) current_mult1->SetText(std::to_string(em->mult1));
  if (current_mult2)
    current_mult2->SetText(std::to_string(te == ActivityKind::TABLE_CLEAR_X ? em->mult1 * em->mult2 : em->mult2));
  if (current_editableNumber) {
    current_editableNumber->RemoveNumber();
    current_editableNumber->Select();
  }
  // Stored before the announcement, so a listener that reads the board's current exercise finds
  // the new one.
  current_ejercicio = em;
  ActivitySignals::exerciseShown(this, em);
  // Variant 1 is the two-answer game; its answers exist only if the exercise was generated with
  // gamemode 1.
  if (game_status && game_status->activity_selected && game_status->activity_selected->variant == 1 && option_manager &&
      option_manager->options.size() >= 2) {
    if (option_manager->options[0]) option_manager->options[0]->SetOption(em->possibleSolA);
    if (option_manager->options[1]) option_manager->options[1]->SetOption(em->possibleSolB);
  }
}

// Nothing is redrawn here: the new fields stay as they are until the next exercise is shown.
void Multiplicacion::SetCurrentMultiplicationUI(Text* mult1, Text* mult2, NumberSelection* editableNumber) {
  current_mult1 = mult1;
  current_mult2 = mult2;
  current_editableNumber = editableNumber;
}
