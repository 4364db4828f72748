#pragma once
// Makes one player's exercises and puts the current one on screen: table
// exercises (factors given), random ones (second factor drawn by the
// difficulty band of the table's level), and for the two-option variant the
// right answer with a nearby wrong one.

#include <array>
#include <memory>

#include "model/ActivitySO.h"
#include "model/EjercicioMultiplicacion.h"
#include "platform/core/Component.h"

class GameSettingsSO;
class GameStatus;
class NumberSelection;
class OptionsManager;
class Player;
class Text;

class Multiplicacion : public Component {
 public:
  GameSettingsSO* game_settings = nullptr;
  GameStatus* game_status = nullptr;
  Ref<OptionsManager> option_manager;
  Ref<Text> current_mult1;
  Ref<Text> current_mult2;
  Ref<NumberSelection> current_editableNumber;
  Ref<Player> player;
  std::shared_ptr<EjercicioMultiplicacion> current_ejercicio;

  std::shared_ptr<EjercicioMultiplicacion> GenerateRandomExercise(ActivityKind te, int gamemode, int tabla);
  std::shared_ptr<EjercicioMultiplicacion> GenerateMultiplicacionTabla(int mult1, int mult2, int gamemode);
  static std::array<int, 2> GeneratePossibleSolutions(int sol);
  void SetEjercicioMultiplicacionToUI(const std::shared_ptr<EjercicioMultiplicacion>& em, ActivityKind te);
  void SetCurrentMultiplicationUI(Text* mult1, Text* mult2, NumberSelection* editableNumber);
};
