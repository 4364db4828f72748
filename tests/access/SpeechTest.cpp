// Spoken exercises: what the activity asks the synthesiser to say (recorded,
// as in every headless run) for table practice and the missing factor, with
// right, wrong and skipped answers, in two languages; nothing without the
// option, in the race or after the time is over; the settings row and its
// absence where the device has no voice for the language; and, with
// the real synthesiser, a new sentence cutting off the one being said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "access/AccessOptions.h"
#include "access/Speech.h"
#include "answers/InputManager.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "audio/AudioManager.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/Player.h"
#include "localization/LocalizationManager.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/media/AudioSource.h"
#include "platform/media/SpeechSynth.h"
#include "platform/media/SpeechVoices.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "support/GameHarness.h"

namespace {

const std::string kKeys = "Canvas/Activities/Player/Inputs/Keypad/";

// The wording a child hears, per language, written out here rather than
// taken from the string table so a wrong or missing translation shows.
struct Words {
  const char* language;
  const char* voice;
  std::string (*times)(int, int);
  std::string (*timesWhat)(int, int);
  const char* right;
  const char* wrong;
  const char* answerShown;  // a wrong pick of two answers: no second try, the answer instead
};
const Words kEnglish{"en",
                     "en-us",
                     [](int a, int b) { return std::to_string(a) + " times " + std::to_string(b); },
                     [](int a, int p) { return std::to_string(a) + " times what is " + std::to_string(p) + "?"; },
                     "Well done!",
                     "Try again!",
                     "Here's the answer!"};
const Words kSpanish{"es",
                     "es",
                     [](int a, int b) { return std::to_string(a) + " por " + std::to_string(b); },
                     [](int a, int p) { return "¿" + std::to_string(a) + " por cuánto es " + std::to_string(p) + "?"; },
                     "¡Muy bien!",
                     "¡Inténtalo otra vez!",
                     "¡Esta es la respuesta!"};

struct Spoken {
  std::string text;
  std::string voice;
  bool operator==(const Spoken&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Spoken& s) { return os << "[" << s.voice << "] " << s.text; }

std::vector<Spoken> Said() {
  std::vector<Spoken> out;
  for (const auto& r : SpeechSynth::Recorded()) out.push_back({r.text, r.voice});
  return out;
}

struct Activity {
  GameHarness game;
  Player* player = nullptr;

  void Start(ActivityKind kind, int variant, int table, bool speech, const std::string& language = "en") {
    DataManager::SetHasSeenSelectorIntro(true);
    DataManager::SetSingleTableSelected(table);
    for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, t == table);
    AccessOptions::SetSpeech(speech);
    LocalizationManager::SetLanguage(language);
    GameStatus::Get().activity_selected = ActivitySO::Find(kind, variant);
    GameStatus::Get().multiplayerMode = false;
    ASSERT_TRUE(GameStatus::Get().activity_selected);
    ASSERT_TRUE(game.LoadScene("Actividad"));
    player = game.Find<Player>();
    ASSERT_TRUE(player);
    SpeechSynth::ClearRecorded();
  }
  EjercicioMultiplicacion& Current() { return *player->multiplicacion->current_ejercicio; }
  void Type(int n) {
    for (char c : std::to_string(n)) ASSERT_TRUE(game.Tap(kKeys + "Key" + c));
    ASSERT_TRUE(game.Tap(kKeys + "KeyCheck"));
  }
  void Go() {
    ASSERT_TRUE(game.Tap("GO"));
    game.Advance(3.6f);
    ASSERT_FALSE(player->input_manager->isInputBlocked);
  }
  void Reveal() { game.Advance(1.1f); }
};

std::string PicturePath(const std::string& name) {
  const char* bin = std::getenv("ROBOTABLAS_TEST_BINARY_DIR");
  std::filesystem::path dir = bin ? std::filesystem::path(bin) / "pictures" : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(dir);
  return (dir / ("speech_" + name + ".png")).string();
}

bool Within(SceneObject* o, SceneObject* root) {
  while (o && o != root) o = o->parent();
  return o == root;
}

}  // namespace

TEST(SpeechTest, PracticeIsReadAloudWithTheBubblesInTheGamesLanguage) {
  for (const Words* w : {&kEnglish, &kSpanish}) {
    SCOPED_TRACE(w->language);
    Activity a;
    a.Start(ActivityKind::TABLE_PRACTICE, 0, 7, true, w->language);
    EXPECT_TRUE(Said().empty()) << "nothing is read before the first exercise shows";
    a.Go();
    std::vector<Spoken> expected;
    auto expectExercise = [&] { expected.push_back({w->times(a.Current().mult1, a.Current().mult2), w->voice}); };
    expectExercise();
    EXPECT_EQ(a.Current().mult1, 7);
    EXPECT_EQ(Said(), expected);

    // Wrong, then right: each bubble is said (after a wrong answer the
    // exercise again, as it stays on screen), the next exercise read after the reveal.
    a.Type(a.Current().sol + 1);
    expected.push_back({std::string(w->wrong) + " " + w->times(a.Current().mult1, a.Current().mult2), w->voice});
    EXPECT_EQ(Said(), expected);
    a.game.Advance(1.1f);
    EXPECT_EQ(Said(), expected) << "trying again does not read the exercise once more";
    a.Type(a.Current().sol);
    expected.push_back({w->right, w->voice});
    EXPECT_EQ(Said(), expected);
    a.Reveal();
    expectExercise();
    EXPECT_EQ(Said(), expected);

    // A skip reads the next one at once.
    ASSERT_TRUE(a.game.Tap("Skip"));
    expectExercise();
    EXPECT_EQ(Said(), expected);
  }
}

TEST(SpeechTest, MissingFactorAsksForTheFactorOfTheProduct) {
  struct Case {
    const Words* w;
    int variant;  // 0 keypad, 1 two options
  };
  for (const Case& c : {Case{&kEnglish, 0}, Case{&kSpanish, 0}, Case{&kEnglish, 1}, Case{&kSpanish, 1}}) {
    SCOPED_TRACE(std::string(c.w->language) + " variant " + std::to_string(c.variant));
    Activity a;
    a.Start(ActivityKind::TABLE_CLEAR_X, c.variant, 6, true, c.w->language);
    a.Go();
    std::vector<Spoken> expected;
    auto expectExercise = [&] {
      const EjercicioMultiplicacion& e = a.Current();
      expected.push_back({c.w->timesWhat(e.mult1, e.mult1 * e.mult2), c.w->voice});
    };
    expectExercise();
    EXPECT_EQ(Said(), expected);

    if (c.variant == 0) {
      a.Type(a.Current().mult2);
    } else {
      // Pick the wrong option: the bubble and the answer are said (no "try
      // again": the exercise moves on), and the next exercise read after the reveal.
      auto& options = a.player->option_manager->options;
      ASSERT_EQ(options.size(), 2u);
      const int wrong = options[0]->sol == a.Current().mult2 ? 1 : 0;
      ASSERT_TRUE(a.game.Tap(options[size_t(wrong)]->owner()));
      expected.push_back({std::string(c.w->answerShown) + " " + std::to_string(a.Current().mult2), c.w->voice});
      EXPECT_EQ(Said(), expected);
      a.Reveal();
      expectExercise();
      const int right = options[0]->sol == a.Current().mult2 ? 0 : 1;
      ASSERT_TRUE(a.game.Tap(options[size_t(right)]->owner()));
    }
    expected.push_back({c.w->right, c.w->voice});
    EXPECT_EQ(Said(), expected);
    a.Reveal();
    expectExercise();
    EXPECT_EQ(Said(), expected);
  }
}

TEST(SpeechTest, SilentWithoutTheOptionInTheRaceAndAfterTheTimeIsOver) {
  {
    Activity off;
    off.Start(ActivityKind::TABLE_PRACTICE, 0, 3, false);
    off.Go();
    off.Type(off.Current().sol + 1);
    off.game.Advance(1.1f);
    off.Type(off.Current().sol);
    off.Reveal();
    EXPECT_TRUE(Said().empty()) << "the option is off by default and then nothing is said";
  }
  {
    // Two children on different exercises: nobody is read to.
    GameHarness game;
    AccessOptions::SetSpeech(true);
    DataManager::SetHasSeenSelectorIntro(true);
    GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_RANDOM, 0);
    GameStatus::Get().multiplayerMode = true;
    ASSERT_TRUE(game.LoadScene("1VS1"));
    SpeechSynth::ClearRecorded();
    EXPECT_EQ(Speech::Instance(), nullptr);
    game.Advance(8);
    EXPECT_TRUE(Said().empty());
    GameStatus::Get().multiplayerMode = false;
  }
  {
    Activity a;
    a.Start(ActivityKind::TABLE_RANDOM, 0, 4, true);
    a.Go();
    ASSERT_FALSE(Said().empty());
    a.game.Advance(62);  // the countdown runs out
    SpeechSynth::ClearRecorded();
    a.game.Advance(10);  // the experience screen
    EXPECT_TRUE(Said().empty()) << "nothing is read over the end of play";
  }
}

TEST(SpeechTest, SettingsRowStoresTheOption) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("Menu"));
  ASSERT_TRUE(game.Tap("SettingsButton"));
  game.Advance(1);
  ASSERT_TRUE(game.Tap("AccessButton"));
  game.Advance(0.5f);
  auto* check = game.Get<Image>("Settings/Panel/Card/AccessPage/Speech/Box/Check");
  ASSERT_NE(check, nullptr);
  EXPECT_FALSE(AccessOptions::Speech());
  EXPECT_FALSE(check->enabled());
  ASSERT_TRUE(game.Tap("Settings/Panel/Card/AccessPage/Speech"));
  EXPECT_TRUE(AccessOptions::Speech());
  EXPECT_TRUE(DataManager::Existe(AccessOptions::SPEECH, false));
  EXPECT_TRUE(check->enabled());
  ASSERT_TRUE(game.Tap("Settings/Panel/Card/AccessPage/Speech"));
  EXPECT_FALSE(AccessOptions::Speech());
  EXPECT_FALSE(check->enabled());
}

TEST(SpeechTest, WithoutAVoiceForTheLanguageReadingAloudIsLeftOut) {
  // A device that speaks itself (a browser) with a German voice only, the
  // English one arriving later, as a page's voices do.
  struct DeviceVoices {
    DeviceVoices() { SpeechVoices::SetDeviceVoices(std::vector<SpeechVoices::DeviceVoice>{{"Anna", "de-DE", true}}); }
    ~DeviceVoices() { SpeechVoices::SetDeviceVoices(std::nullopt); }
  } device;
  const std::string row = "Settings/Panel/Card/AccessPage/Speech";
  {
    GameHarness game;
    LocalizationManager::SetLanguage("en");
    ASSERT_TRUE(game.LoadScene("Menu"));
    ASSERT_TRUE(game.Tap("SettingsButton"));
    game.Advance(1);
    ASSERT_TRUE(game.Tap("AccessButton"));
    game.Advance(0.5f);
    ASSERT_NE(game.Object(row), nullptr);
    EXPECT_FALSE(game.Object(row)->activeInHierarchy()) << "no English voice: no reading aloud";
    LocalizationManager::SetLanguage("de");
    game.Advance(0.1f);
    EXPECT_TRUE(game.Object(row)->activeInHierarchy()) << "German has a voice";
    LocalizationManager::SetLanguage("en");
    game.Advance(0.1f);
    EXPECT_FALSE(game.Object(row)->activeInHierarchy());
    SpeechVoices::SetDeviceVoices(
        std::vector<SpeechVoices::DeviceVoice>{{"Anna", "de-DE", true}, {"Sam", "en-GB", true}});
    game.Advance(0.1f);
    EXPECT_TRUE(game.Object(row)->activeInHierarchy()) << "the English voice came";
    LocalizationManager::SetLanguage("en");
  }
  // The option left on from before (or from another device) says nothing
  // where there is no voice, and offers no "hear again".
  SpeechVoices::SetDeviceVoices(std::vector<SpeechVoices::DeviceVoice>{{"Anna", "de-DE", true}});
  Activity a;
  a.Start(ActivityKind::TABLE_PRACTICE, 0, 3, true, "en");
  a.Go();
  a.Type(a.Current().sol + 1);
  a.game.Advance(1.1f);
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(a.game.Object("HearAgain"), nullptr);
}

TEST(SpeechTest, EveryLanguageHasAVoiceThatReadsItsSentence) {
  // Each game language's voice exists in the synthesiser's data and reads
  // that language's sentence (a wrong voice name is a failed result).
  GameHarness game;
  SpeechSynth::SetRecording(false);
  std::vector<std::string> languages = {LocalizationManager::KeyLanguage};
  for (const auto& l : LocalizationManager::AvailableLanguages()) languages.push_back(l);
  EXPECT_EQ(languages.size(), 8u);
  for (const auto& l : languages) {
    LocalizationManager::SetLanguage(l);
    EjercicioMultiplicacion e(ActivityKind::TABLE_PRACTICE);
    e.mult1 = 7;
    e.mult2 = 8;
    const std::string sentence = Speech::ExerciseSentence(e);
    EXPECT_NE(sentence.find('7'), std::string::npos) << l << ": " << sentence;
    EXPECT_NE(sentence.find('8'), std::string::npos) << l << ": " << sentence;
    if (l != "en") {
      EXPECT_EQ(sentence.find("times"), std::string::npos) << l << " is translated: " << sentence;
      EXPECT_NE(Speech::VoiceFor(l), Speech::VoiceFor("en")) << l << " has a voice of its own";
    }
    SpeechSynth::Speak(sentence, Speech::VoiceFor(l));
    ASSERT_TRUE(SpeechSynth::WaitIdle(60000));
    SpeechSynth::Result r;
    ASSERT_TRUE(SpeechSynth::TakeFinished(r)) << l;
    if (!r.ok && r.error.rfind("no voice data", 0) == 0) GTEST_SKIP() << "espeak-ng voice data missing: " << r.error;
    EXPECT_TRUE(r.ok) << l << " voice " << Speech::VoiceFor(l) << ": " << r.error;
    EXPECT_GT(r.samples.size(), size_t(r.frequency) / 2) << l;
  }
}

TEST(SpeechTest, ANewSentenceCutsOffTheOneBeingSaid) {
  // The real synthesiser behind the activity: the exercise's speech plays on
  // the scene's source; an answer stops it at once and "well done" follows.
  Activity a;
  a.Start(ActivityKind::TABLE_PRACTICE, 0, 8, true);
  SpeechSynth::SetRecording(false);
  a.Go();
  Speech* speech = Speech::Instance();
  ASSERT_NE(speech, nullptr);
  AudioSource* source = speech->source.get();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(SpeechSynth::WaitIdle(60000));
  a.game.AdvanceFrames(1);
  if (!source->clip()) GTEST_SKIP() << "no speech came out (espeak-ng voice data missing?)";
  const AudioClipRef exercise = source->clip();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(exercise->length(), 0.5f);
  float peak = 0;
  for (float v : exercise->data()) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.6f) << "loud enough to hear over the music";
  EXPECT_LE(peak, 1.0f) << "and never clipped";

  for (char c : std::to_string(a.Current().sol)) ASSERT_TRUE(a.game.Tap(kKeys + "Key" + c));
  ASSERT_TRUE(source->isPlaying()) << "still reading while the answer is typed";
  ASSERT_TRUE(a.game.Tap(kKeys + "KeyCheck"));
  // "Well done" may already be ready on a quick machine: what matters is that
  // the exercise itself no longer sounds.
  EXPECT_TRUE(!source->isPlaying() || source->clip() != exercise)
      << "the exercise stops as soon as the answer is checked";
  ASSERT_TRUE(SpeechSynth::WaitIdle(60000));
  a.game.AdvanceFrames(1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NE(source->clip(), exercise) << "now saying well done";

  // The music steps back under the voice and returns once it has finished.
  AudioSource* music = AudioManager::current.get();
  ASSERT_NE(music, nullptr);
  const float full = AudioManager::Instance()->maxMusicVolume;
  EXPECT_LT(music->volume(), full * 0.5f);
  ASSERT_TRUE(a.game.AdvanceUntil([&] { return !source->isPlaying(); }, 5));
  a.game.AdvanceFrames(1);
  EXPECT_FLOAT_EQ(music->volume(), full);
  SpeechSynth::SetRecording(true);
}

TEST(SpeechTest, HearAgainButtonRepeatsTheExerciseOnScreen) {
  // In every layout the button is where a finger reaches it (nothing
  // covers it), only while an exercise is on screen, and only with the option.
  struct Case {
    int variant;
    bool leftHanded;
    const char* picture;
  };
  for (const Case& c : {Case{0, false, "keypad"}, Case{1, false, "options"}, Case{0, true, "keypad_left"},
                        Case{1, true, "options_left"}}) {
    SCOPED_TRACE(c.picture);
    Activity a;
    AccessOptions::SetLeftHanded(c.leftHanded);
    a.Start(ActivityKind::TABLE_CLEAR_X, c.variant, 9, true);
    const std::string path = "Canvas/Activities/Player/Exercise/HearAgain";
    SceneObject* button = a.game.Object(path);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->activeInHierarchy()) << "nothing to hear before the first exercise";
    a.Go();
    ASSERT_TRUE(button->activeInHierarchy());
    const Rect r = button->transform().WorldRect();
    Graphic* hit = EventSystem::RaycastAt({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_TRUE(hit && Within(hit->owner(), button)) << "covered by " << (hit ? hit->owner()->name : std::string());
    a.game.Advance(2);
    ASSERT_TRUE(a.game.Screenshot(PicturePath(c.picture)));
    SpeechSynth::ClearRecorded();
    ASSERT_TRUE(a.game.Tap(path));
    const EjercicioMultiplicacion& e = a.Current();
    EXPECT_EQ(Said(), (std::vector<Spoken>{{kEnglish.timesWhat(e.mult1, e.mult1 * e.mult2), "en-us"}}));
    a.game.Advance(62);  // time over: the button goes with the voice
    EXPECT_FALSE(button->activeInHierarchy());
  }
  Activity off;
  off.Start(ActivityKind::TABLE_PRACTICE, 0, 2, false);
  EXPECT_EQ(off.game.Object("Canvas/Activities/Player/Exercise/HearAgain"), nullptr);
}
