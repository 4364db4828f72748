#pragma once
// One player's play area built in-process on the test harness, with its own
// game state and settings, for the input, exercise and player tests.

#include <memory>
#include <string>

#include "answers/InputManager.h"
#include "answers/NumberSelection.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/ExerciseManager.h"
#include "gameplay/MultiplicationManager.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerPrefab.h"
#include "model/ActivitySO.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "support/GameHarness.h"

struct GameplayRig {
  GameHarness game;
  GameStatus status;
  GameSettingsSO settings = GameSettingsSO::Game();
  PlayerPrefab::Parts parts;
  ExerciseManager* single = nullptr;

  // Builds the area for a kind and variant; `singlePlayerController` adds an
  // ExerciseManager (as in "Actividad") so right answers score.
  void Build(ActivityKind kind, int variant, bool singlePlayerController = true, bool multiplayer = false) {
    auto act = std::make_shared<ActivitySO>();
    act->activity_type = kind;
    act->variant = variant;
    status.activity_selected = act;
    status.multiplayerMode = multiplayer;
    {
      ConstructionScope scope;
      SceneObject* canvas = SceneObject::CreateUI("Canvas");
      canvas->AddComponent<Canvas>();
      parts = PlayerPrefab::Build(canvas, "Player", PlayerPrefab::Layout{}, &status, &settings, true);
      if (singlePlayerController) {
        single = canvas->AddComponent<ExerciseManager>();
        single->gameStatusSO = &status;
        single->gameSettingsSO = &settings;
        single->players.push_back(parts.player);
      }
    }
    game.AdvanceFrames(1);
  }

  Player& player() { return *parts.player; }
  InputManager& input() { return *parts.input; }
  NumberSelection& slot() { return *parts.player->numberEditable; }
  EjercicioMultiplicacion& current() { return *parts.multiplicacion->current_ejercicio; }

  // Types a number digit by digit on the on-screen keys' path.
  void Type(int n) {
    const std::string s = std::to_string(n);
    for (char c : s) input().HandleInput(static_cast<VirtualKeyType>(c - '0'));
  }
  void Check() { input().HandleInput(VirtualKeyType::CHECK); }
  void AnswerRight() {
    Type(current().Answer());
    Check();
  }
  void AnswerWrong() {
    Type(current().Answer() + 1);
    Check();
  }
};
