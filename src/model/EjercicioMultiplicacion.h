#pragma once
// One multiplication exercise, shared by reference between the exercise
// engine, the players and the experience award (the same record that was
// shown is the one counted).

#include <cstdint>
#include <memory>

#include "model/ActivityKind.h"

class EjercicioMultiplicacion {
 public:
  ActivityKind te;    // the kind it was made for; decides which number is the answer
  int32_t tabla = 0;  // the table it belongs to (equal to mult1)
  int32_t mult1 = 0;
  int32_t mult2 = 0;
  int32_t sol = 0;           // mult1 x mult2
  int32_t possibleSolA = 0;  // offered answers, two-options variant only
  int32_t possibleSolB = 0;

  explicit EjercicioMultiplicacion(ActivityKind kind) : te(kind) {}

  // What the player must give: mult2 for TABLE_CLEAR_X, sol otherwise.
  int32_t Answer() const { return te == ActivityKind::TABLE_CLEAR_X ? mult2 : sol; }
};

using EjercicioRef = std::shared_ptr<EjercicioMultiplicacion>;
