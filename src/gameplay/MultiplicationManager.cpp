/*
 * Builds exercises and hands them out one at a time. ShowNewMultiplication asks GetNextEjercicio,
 * which reads the shared race list, the tricky round or the sequencer's own queue, and passes the
 * result to multiplication for display. SetExercises fills the queue: it reads the active tables
 * into the static tablasActivas, then generates from them by activity kind. In a tricky round the
 * answer has to come back through Answered, which compares its time with the best one noted when
 * the exercise was handed out.
 */
#include "gameplay/MultiplicationManager.h"

#include <ctime>

#include "answers/NumberSelection.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/Player.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/ui/Text.h"
#include "profiles/TrickyFacts.h"
#include "profiles/TrickyRound.h"

std::vector<int> MultiplicationManager::tablasActivas = [] {
  std::vector<int> v;
  v.reserve(9);
  return v;
}();

namespace {
ActivityKind KindOf(const GameStatus* gs) {
  return gs && gs->activity_selected ? gs->activity_selected->activity_type : ActivityKind::TABLE_PRACTICE;
}
int VariantOf(const GameStatus* gs) { return gs && gs->activity_selected ? gs->activity_selected->variant : 0; }
}  // namespace

void MultiplicationManager::SetMultiplicationGUI() {
  const bool clearX = KindOf(gameStatusSO) == ActivityKind::TABLE_CLEAR_X;
  NumberSelection* slot = clearX ? editableNumber_m2.get() : editableNumber.get();
  if (multiplication) {
    if (clearX)
      multiplication->SetCurrentMultiplicationUI(mult1_m2, mult2_m2, editableNumber_m2);
    else
      multiplication->SetCurrentMultiplicationUI(mult1, mult2, editableNumber);
  }
  // The player types into one slot, so it must be the one of the layout that is made visible
  // below.
  if (player) player->SetEditableNumber(slot);
  if (mult2Container) mult2Container->SetActive(clearX);
  if (multNormalContainer) multNormalContainer->SetActive(!clearX);
}

void MultiplicationManager::UpdateTablasActivas() {
  tablasActivas = std::vector<int>();
  tablasActivas.reserve(9);
  if (KindOf(gameStatusSO) == ActivityKind::TABLE_PRACTICE) {
    tablasActivas.push_back(DataManager::SingleTableSelected());
  } else {
    for (int t = 1; t <= 9; ++t)
      if (DataManager::GetTableSelectedStatus(t)) tablasActivas.push_back(t);
  }
  // The index is raised before use, so from 0 the first random draw takes the second table: with
  // 2, 5 and 7 active the order is 5, 7, 2. It is not reset between random batches, so the next
  // batch goes on where the last one stopped.
  if (tablaActivaIndex < 0) tablaActivaIndex = 0;
}

int MultiplicationManager::UpdateAndGetNextTablaActiva() {
  if (tablasActivas.empty()) {
    Log::Error("There arent any active tables");
    return 0;  // no table: callers make nothing from it
  }
  ++tablaActivaIndex;
  return tablasActivas[size_t(tablaActivaIndex) % tablasActivas.size()];
}

void MultiplicationManager::SetExercises() {
  UpdateTablasActivas();
  nEjercicios = gameSettingsSO ? gameSettingsSO->nEjercicios : 0;
  if (KindOf(gameStatusSO) == ActivityKind::TABLE_PRACTICE)
    GenerateTablaExercises();
  else
    GenerateRandomExercises();
}

void MultiplicationManager::GenerateTablaExercises() {
  // One step before the start, so the first call of UpdateAndGetNextTablaActiva lands on index 0.
  tablaActivaIndex = -1;
  if (tablasActivas.empty()) Log::Info("No hay ninguna tabla activa");
  const int variant = VariantOf(gameStatusSO);
  const size_t count = tablasActivas.size();
  for (size_t i = 0; i < count; ++i) {
    const int t = UpdateAndGetNextTablaActiva();
    for (int factor = 1; factor <= 10; ++factor)
      ejercicios.push_back(multiplication->GenerateMultiplicacionTabla(t, factor, variant));
  }
}

void MultiplicationManager::GenerateRandomExercises() {
  // With no table chosen there is nothing to draw from: the batch stays
  // empty (one error line) instead of making exercises of a table 0.
  if (tablasActivas.empty()) {
    Log::Error("There arent any active tables");
    return;
  }
  // A skip uses up an exercise without counting as solved, so the batch holds enough spare ones to
  // reach the target after the skips are spent.
  const int n = nEjercicios + GameSettingsSO::maxSkips;
  for (int i = 0; i < n; ++i) ejercicios.push_back(GenerateRandomExecise());
}

std::shared_ptr<EjercicioMultiplicacion> MultiplicationManager::GenerateRandomExecise() {
  const int table = UpdateAndGetNextTablaActiva();
  if (table <= 0) return nullptr;
  return multiplication->GenerateRandomExercise(KindOf(gameStatusSO), VariantOf(gameStatusSO), table);
}

std::shared_ptr<EjercicioMultiplicacion> MultiplicationManager::GetNextEjercicio() {
  if (gameStatusSO && gameStatusSO->multiplayerMode) {
    ExerciseManager1vs1* versus = ExerciseManager1vs1::Instance();
    if (!versus || versus->exercisesMultiplayer.empty()) return nullptr;
    const auto& list = versus->exercisesMultiplayer;
    // A player's index counts the exercises left behind, so the two can stand at different places
    // in the same list; past the end it wraps to the start.
    const int index = player ? player->nextExerciseIndex : 0;
    return list[size_t(index) % list.size()];
  }
  if (KindOf(gameStatusSO) == ActivityKind::TABLE_TRICKY) return NextTricky();
  // A second empty check follows, because with no table chosen the refill stays empty too.
  if (ejercicios.empty()) SetExercises();
  if (ejercicios.empty()) return nullptr;
  auto next = ejercicios.front();
  ejercicios.pop_front();
  return next;
}

std::shared_ptr<EjercicioMultiplicacion> MultiplicationManager::NextTricky() {
  if (!multiplication) return nullptr;
  // The round is made at the first request and kept, so later changes of the chosen tables do not
  // reach it.
  if (!trickyRound_) {
    UpdateTablasActivas();
    const int64_t now = FactRecorder::clock ? FactRecorder::clock() : int64_t(std::time(nullptr));
    // The round is drawn through the game's own random numbers, so a scripted
    // run plays the same round every time.
    const TrickyFacts facts = TrickyFacts::FromRecord(FactRecorder::DayOf(now));
    trickyRound_ = std::make_shared<TrickyRound>(
        facts.Batch(tablasActivas, TrickyFacts::kBatch, uint32_t(Random::Range(0, 1 << 30))));
    Log::Info("Tricky facts: " + std::to_string(facts.Answered()) + " facts answered, " +
              std::to_string(facts.DueToday().size()) + " due, " + std::to_string(facts.Mastered()) + " mastered");
  }
  const FactPair fact = trickyRound_->Next();
  auto e = multiplication->GenerateMultiplicacionTabla(fact.first, fact.second, VariantOf(gameStatusSO));
  e->te = ActivityKind::TABLE_TRICKY;
  trickyShown_ = e;
  // Read now, before the answer is recorded; afterwards the best could already include the answer
  // it is compared with.
  trickyBest_ = FactRecorder::BestRightSeconds(fact.first, fact.second);
  return e;
}

// Must run after the answer has gone to the record, as Player does it, because the newest row is
// read back here.
void MultiplicationManager::Answered(FactOutcome outcome) {
  if (!trickyRound_ || !trickyShown_) return;
  const int a = trickyShown_->mult1, b = trickyShown_->mult2;
  trickyRound_->Answered({a, b}, outcome == FactOutcome::Right);
  if (outcome != FactOutcome::Right) return;
  // The answer is the record's newest row of the fact (none while the store is busy).
  const auto latest = FactRecorder::Latest(a, b, 1);
  // A first right answer has no best to beat and is no record. With a best of 3.2 s, 2.8 s is a
  // record and 3.2 s is not.
  const bool quicker = trickyBest_ && !latest.empty() && latest.front().outcome == FactOutcome::Right &&
                       latest.front().seconds > 0 && latest.front().seconds < *trickyBest_;
  if (quicker) trickyBest_ = latest.front().seconds;
  newRecord_ = quicker;
}

bool MultiplicationManager::TakeNewRecord() {
  // Reading clears the flag, so one record is praised once.
  const bool r = newRecord_;
  newRecord_ = false;
  return r;
}

void MultiplicationManager::ShowNewMultiplication() {
  auto next = GetNextEjercicio();
  if (!next || !multiplication) return;  // nothing to show: the screen stays as it is
  multiplication->SetEjercicioMultiplicacionToUI(next, KindOf(gameStatusSO));
}

void MultiplicationManager::SetNumberColors(Color c) {
  for (Text* t : {mult1.get(), mult2.get(), mult1_m2.get(), mult2_m2.get()})
    if (t) t->color = c;
  for (NumberSelection* n : {editableNumber.get(), editableNumber_m2.get()})
    if (n && n->number) n->number->color = c;
}

void MultiplicationManager::ChangeNumberColorsToRight() { SetNumberColors(Color(0, 1, 0, 1)); }
void MultiplicationManager::ChangeNumberColorsToNormal() { SetNumberColors(Color(1, 1, 1, 1)); }
