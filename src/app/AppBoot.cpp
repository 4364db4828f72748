#include "app/AppBoot.h"

#include <filesystem>

#include "access/AccessOptions.h"
#include "access/Speech.h"
#include "audio/AudioEffects.h"
#include "audio/AudioManager.h"
#include "exercises/ActivitySignals.h"
#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/FontLibrary.h"
#include "platform/media/Screen.h"
#include "platform/media/SpeechSynth.h"
#include "platform/system/Analytics.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "platform/system/Random.h"
#include "platform/ui/EngineLinks.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Text.h"
#include "profiles/FactRecorder.h"
#include "profiles/ProfileStore.h"
#include "scenes/RegisterScenes.h"
#include "services/DynamicSettings.h"
#include "shell/CurtainsManager.h"
#include "shell/StartUpGate.h"

namespace {
std::string& DataDir() {
  static std::string d;
  return d;
}
}  // namespace

const std::string& GameDataDir() { return DataDir(); }

// What the activities report, to the features that follow them; once per
// boot (a second boot in the same process starts from no listeners).
static void ListenToActivities() {
  ActivitySignals::Clear();
  ActivitySignals::exerciseShown.AddListener([](const void* board, EjercicioRef e) {
    FactRecorder::Shown(board, e);     // answer times start here
    if (e) Speech::ExerciseShown(*e);  // read aloud as it shows
  });
  ActivitySignals::answered.AddListener(
      [](const void* board, EjercicioRef e, FactOutcome outcome, int variant, int players) {
        FactRecorder::Answered(board, e, outcome, variant, players);
      });
  ActivitySignals::bubbleRight.AddListener([] { Speech::AnswerRight(); });
  ActivitySignals::bubbleWrong.AddListener([] { Speech::AnswerWrong(); });
  ActivitySignals::bubbleAnswerShown.AddListener([](int answer) { Speech::AnswerShown(answer); });
  ActivitySignals::activityEnded.AddListener([] { Speech::Stop(); });
}

void BootGameServices(const BootOptions& o) {
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  DataDir() = o.dataDir;
  Log::OpenFile(o.dataDir + "/game.log");
  if (o.seed)
    Random::Seed(*o.seed);
  else
    Random::SeedFromEntropy();
  ProfileStore::Boot(o.dataDir);  // profiles: opens the active child's store (DataManager)
  Analytics::Start(o.dataDir);
  DynamicSettings::Configure(o.dataDir, o.settingsURL);
  // Headless frames take no wall time: let a settings request in flight keep
  // pace with the game clock (a few ms per frame, only while it waits).
  if (o.headless) DynamicSettings::httpOptions.pollWaitMs = 5;
  StartUpGate::AllowLoadMenu = false;  // each run asks again
  FontLibrary::WarmUp();               // fontconfig reads its files while the window opens
  // The null device until a window opens the sound device (App); headless
  // runs and machines without a sound card stay on it and play silently.
  AudioMixer::Install();
  World::Get().Reset();
  Scenes::ResetState();
  // A run starts with one player until the menu says otherwise (a second
  // boot in the same process, as the tests make, must not inherit a race).
  GameStatus::Get().multiplayerMode = false;
  Screen::Reset();
  Device::ClearQuitRequest();
  // Headless runs never start programs: links are only recorded.
  Device::SetRecordURLs(o.headless);
  // speech: headless runs record what would be said instead of synthesising it.
  SpeechSynth::Shutdown();
  SpeechSynth::SetRecording(o.headless);
  SpeechSynth::ClearRecorded();
  EventSystem::Install();
  EventSystem::Reset();
  LinkEngineLayers();  // the device, the keys and the renderer reach the world, screen and canvases
  Input::Reset();
  FocusNavigator::Install();  // focus: after the pointer and the keys of each frame
  FocusNavigator::Reset();
  FocusNavigator::onMoved = [] { AudioManager::PlayEffect(AudioEffects::Get("focusMove")); };
  FocusNavigator::holdWhile = [] { return CurtainsManager::AreCurtainsCurrentlyActive(); };
  RegisterGameScenes();
  ListenToActivities();
  // The language from saved data (after the store is open), before any scene.
  LocalizationManager::ResetState();
  LocalizationManager::OnRuntimeMethodLoad();
  AccessOptions::ApplyLargerText();  // access: text size from saved data
  if (!o.lang.empty()) {
    // --lang is for this run only: the saved choice stays as it was.
    if (LocalizationManager::IsAcceptedLanguage(o.lang))
      LocalizationManager::SetLanguage(o.lang);
    else
      Log::Warning("Unknown language for --lang, keeping " + LocalizationManager::Language() + ": " + o.lang);
  }
}

void ShutdownGameServices() {
  ActivitySignals::Clear();
  TextGraphic::sizeScale = 1;  // access: the next boot reads the option again
  World::Get().Reset();
  LocalizationManager::ResetState();
  Scenes::ResetState();
  EventSystem::Reset();
  Input::Reset();
  FocusNavigator::Reset();   // focus
  ProfileStore::Shutdown();  // profiles: closes DataManager and the fact records
  // Writes still waiting for a store another program kept busy: the window is
  // gone, so this bounded wait holds up no frame.
  Prefs::WaitForPendingWrites(3.0);
  FactRecorder::WriteLeftovers(3.0);
  Analytics::Stop();
  SpeechSynth::Shutdown();  // speech: the worker ends before the mixer goes
  AudioMixer::Shutdown();
  FontLibrary::FinishWarmUp();
  Log::CloseFile();
  DataDir().clear();
}
