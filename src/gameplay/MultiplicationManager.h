#pragma once
// Decides which exercise one player meets next. Single-player: a queue of
// batches (practice: the chosen table x1..x10; random kinds: nEjercicios +
// maxSkips exercises cycling through the chosen tables), refilled when it
// runs dry. Two players: both walk the one shared list of the two-player
// controller, each with its own index. "My tricky facts" plays one round made
// from the child's own fact record, where a missed fact comes back soon. Also owns the two layouts of an
// exercise (normal and missing factor) and the colour of their numbers.

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "model/EjercicioMultiplicacion.h"
#include "platform/core/Component.h"
#include "profiles/FactRecorder.h"

class GameSettingsSO;
class GameStatus;
class Multiplicacion;
class NumberSelection;
class Player;
class Text;
class TrickyRound;

class MultiplicationManager : public Component {
 public:
  GameStatus* gameStatusSO = nullptr;
  GameSettingsSO* gameSettingsSO = nullptr;
  Ref<SceneObject> multNormalContainer;
  Ref<SceneObject> mult2Container;
  Ref<Text> mult1;
  Ref<Text> mult2;
  Ref<NumberSelection> editableNumber;
  Ref<Text> mult1_m2;
  Ref<Text> mult2_m2;
  Ref<NumberSelection> editableNumber_m2;
  int nEjercicios = 0;
  Ref<Multiplicacion> multiplication;
  Ref<Player> player;
  int tablaActivaIndex = -1;
  std::deque<std::shared_ptr<EjercicioMultiplicacion>> ejercicios;
  // Shared by every player's sequencer: the active tables of the current batch.
  static std::vector<int> tablasActivas;

  void SetMultiplicationGUI();
  void SetExercises();
  void ShowNewMultiplication();
  std::shared_ptr<EjercicioMultiplicacion> GenerateRandomExecise();
  void ChangeNumberColorsToRight();
  void ChangeNumberColorsToNormal();

  void UpdateTablasActivas();
  int UpdateAndGetNextTablaActiva();
  void GenerateTablaExercises();
  void GenerateRandomExercises();
  std::shared_ptr<EjercicioMultiplicacion> GetNextEjercicio();
  // The player answered the exercise on screen.
  void Answered(FactOutcome outcome);
  // True once after a right answer quicker than this child's best for the fact.
  bool TakeNewRecord();

 protected:
  void OnCreate() override { SetMultiplicationGUI(); }

 private:
  void SetNumberColors(Color c);
  std::shared_ptr<EjercicioMultiplicacion> NextTricky();
  std::shared_ptr<TrickyRound> trickyRound_;
  std::shared_ptr<EjercicioMultiplicacion> trickyShown_;
  std::optional<double> trickyBest_;  // the shown fact's best before this answer
  bool newRecord_ = false;
};
