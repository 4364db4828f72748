// The audio manager on a test rig: code-made clips of known length, a pool of
// effect sources and one music source per slot, in a booted game (saved data
// in a fresh folder, fixed 1/60 s frames, no sound device).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "audio/AudioEffectSO.h"
#include "audio/AudioEffects.h"
#include "audio/AudioManager.h"
#include "audio/AudioMusicSO.h"
#include "audio/AudioSourceRegister.h"
#include "model/DataManager.h"
#include "platform/core/World.h"
#include "platform/media/AudioMixer.h"
#include "platform/system/Analytics.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "support/GameHarness.h"

namespace {
using PM = AudioManager::PossibleMusics;
// Drives AudioManager through its static calls and reads the outcome from the AudioSources.
// BuildRig makes a manager with a pool of effect sources and one looping source per music slot;
// the registers tie those sources to their slots on the next frame, and only then can music be
// asked for. Fades move on as the game advances, so the tests step time and compare volumes. The
// current track, the slot map and the next pool index are static and outlast any one rig, while
// the saved options decide whether music and effects sound at all. The GameSounds tests use the
// game's own clips instead.
constexpr float kStep = 1.0f / 60.0f;

// Every sample is 0.2 on one channel, as the tests on the rig look at length and not at sound. The
// low rate keeps clips small: 20 s is 20 * 8000 = 160000 samples.
AudioClipRef Tone(const std::string& name, float seconds, int rate = 8000) {
  return AudioClip::FromSamples(name, rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), 0.2f));
}

struct Rig {
  AudioManager* manager = nullptr;
  std::vector<AudioSource*> pool;
  std::map<PM, AudioSource*> music;
  // The tracks are owned here, while the manager and sources above are plain pointers to
  // components of the scene. Each register is pointed at one of these tracks, so the Rig has to be
  // kept for as long as its music is in use.
  std::vector<std::unique_ptr<AudioMusicSO>> tracks;
};

// A manager object like AudioManager::Spawn's, with `poolSize` effect
// sources and a 20 s looping track for each of `slots`.
std::unique_ptr<Rig> BuildRig(GameHarness& game, int poolSize,
                              std::vector<PM> slots = {PM::MENU, PM::ACTIVITY, PM::FANFARE_ACTIVITY}) {
  auto rig = std::make_unique<Rig>();
  {
    // The scope closes before the frame that starts the registers, so the whole pool and each
    // musicEvent are set by then.
    ConstructionScope scope;
    SceneObject* root = SceneObject::Create("AudioRig");
    rig->manager = root->AddComponent<AudioManager>();
    for (int i = 0; i < poolSize; ++i) {
      auto* s = SceneObject::Create("Fx" + std::to_string(i), root)->AddComponent<AudioSource>();
      rig->pool.push_back(s);
      rig->manager->effectsSources.emplace_back(s);
    }
    for (PM slot : slots) {
      auto track = std::make_unique<AudioMusicSO>();
      track->name = PossibleMusicsName(slot);
      track->audioClip = Tone(track->name, 20);
      track->possibleMusic = slot;
      SceneObject* o = SceneObject::Create(std::string("Music_") + track->name, root);
      auto* src = o->AddComponent<AudioSource>();
      // Looping, and 20 s long, so no test runs into the end of a track and takes that for a stop
      // by the manager.
      src->SetLoop(true);
      auto* reg = o->AddComponent<AudioSourceRegister>();
      reg->musicEvent = track.get();
      rig->music[slot] = src;
      // Moving the unique_ptr does not move the track, so the pointer already given to the
      // register stays good.
      rig->tracks.push_back(std::move(track));
    }
  }
  game.AdvanceFrames(1);  // the registers start
  return rig;
}

AudioEffectSO Effect(std::string name, std::vector<AudioClipRef> clips, float volume = 1, float pitch = 1) {
  AudioEffectSO e;
  e.name = std::move(name);
  e.audioClips = std::move(clips);
  e.volume = volume;
  e.pitch = pitch;
  return e;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  // gtest builds a fixture for each test, so every test starts with a newly booted game and its
  // own saved options.
  GameHarness game;
};
}  // namespace

TEST_F(AudioManagerTest, MusicSourcesRegisterWithTheirTrackAndTheFirstOfASlotWins) {
  auto rig = BuildRig(game, 1);
  for (auto& [slot, src] : rig->music) {
    EXPECT_EQ(AudioManager::musicAudioSources.at(slot).get(), src);
    ASSERT_TRUE(src->clip());
    EXPECT_EQ(src->clip()->name(), PossibleMusicsName(slot));
  }
  // A second source for MENU gets the clip but not the slot.
  AudioMusicSO other;
  // The slot is left at its default, which has to be MENU for this track to compete with the rig's
  // own.
  other.audioClip = Tone("other", 5);
  AudioSource* late = nullptr;
  {
    ConstructionScope scope;
    SceneObject* o = SceneObject::Create("LateMenu", rig->manager->owner());
    late = o->AddComponent<AudioSource>();
    o->AddComponent<AudioSourceRegister>()->musicEvent = &other;
  }
  game.AdvanceFrames(1);
  EXPECT_EQ(late->clip()->name(), "other");
  // Requests for MENU therefore still reach the first source, however many register later.
  EXPECT_EQ(AudioManager::musicAudioSources.at(PM::MENU).get(), rig->music[PM::MENU]);
}

TEST_F(AudioManagerTest, PlayMusicFadesTheNewTrackInFromTheAskedPosition) {
  auto rig = BuildRig(game, 1);
  AudioSource* menu = rig->music[PM::MENU];
  AudioManager::PlayMusic(PM::MENU, 2.5f);
  EXPECT_EQ(AudioManager::current.get(), menu);
  EXPECT_TRUE(menu->isPlaying());
  // PlayMusic starts the source at once but silent; the volume first moves on the next frame.
  EXPECT_EQ(menu->volume(), 0.f);
  EXPECT_NEAR(menu->time(), 2.5f, 1e-3);
  game.AdvanceFrames(1);
  EXPECT_NEAR(menu->volume(), 2 * kStep, 1e-4);  // fadeSpeed 2 per second
  game.Advance(0.25f);
  // After about 16 frames at 2/60 each the volume is near 0.53; the bounds leave room for a few
  // frames either way.
  EXPECT_GT(menu->volume(), 0.4f);
  EXPECT_LT(menu->volume(), 0.8f);
  game.Advance(0.5f);
  // At 2 per second the whole fade takes half a second, and the volume is held at exactly 1 from
  // then on.
  EXPECT_EQ(menu->volume(), 1.f);
  EXPECT_NEAR(menu->time(), 2.5f + 0.75f + kStep * 2, 0.05f);
}

TEST_F(AudioManagerTest, TheSameMusicIsNotRestarted) {
  auto rig = BuildRig(game, 1);
  AudioSource* menu = rig->music[PM::MENU];
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(1.0f);
  const float before = menu->time();
  LogCapture log;
  AudioManager::PlayMusic(PM::MENU, 0);
  EXPECT_EQ(log.Count(LogLevel::Info, "AudioManager: Same music, not restarting: MENU"), 1);
  // No frame passes between the two readings, so any difference would mean that the call had moved
  // the track.
  EXPECT_NEAR(menu->time(), before, 1e-4);
  EXPECT_EQ(menu->volume(), 1.f);
  game.AdvanceFrames(3);
  // A fade-in started by the refused call would have taken the volume back to 0, and three frames
  // would bring it only to about 0.1.
  EXPECT_EQ(menu->volume(), 1.f);
  EXPECT_GT(menu->time(), before);
}

TEST_F(AudioManagerTest, AChangeOfMusicFadesTheOldTrackOutAndStopsIt) {
  auto rig = BuildRig(game, 1);
  AudioSource* menu = rig->music[PM::MENU];
  AudioSource* act = rig->music[PM::ACTIVITY];
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(1.0f);
  AudioManager::PlayMusic(PM::ACTIVITY, 0);
  EXPECT_EQ(AudioManager::current.get(), act);
  game.Advance(0.25f);
  // A quarter of a second is about half the fade, so the old track must still sound, though no
  // longer at full volume.
  EXPECT_TRUE(menu->isPlaying());
  EXPECT_GT(menu->volume(), 0.f);
  EXPECT_LT(menu->volume(), 1.f);
  game.Advance(0.5f);
  // A volume of 0 is not enough: the old source has to be stopped as well, or it would run on
  // unheard.
  EXPECT_FALSE(menu->isPlaying());
  EXPECT_EQ(menu->volume(), 0.f);
  EXPECT_EQ(act->volume(), 1.f);
  EXPECT_EQ(AudioManager::current.get(), act);
}

TEST_F(AudioManagerTest, TwoChangesWithinOneFadeRaiseTheLatestTrackTwiceAsFast) {
  auto rig = BuildRig(game, 1);
  AudioSource* menu = rig->music[PM::MENU];
  AudioSource* act = rig->music[PM::ACTIVITY];
  AudioSource* fan = rig->music[PM::FANFARE_ACTIVITY];
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(1.0f);
  AudioManager::PlayMusic(PM::ACTIVITY, 0);
  // Three frames bring ACTIVITY to about 0.1, so its fade-in is still running when the next change
  // comes.
  game.AdvanceFrames(3);
  AudioManager::PlayMusic(PM::FANFARE_ACTIVITY, 0);
  EXPECT_EQ(fan->volume(), 0.f);
  game.AdvanceFrames(2);
  const float v1 = fan->volume();
  game.AdvanceFrames(1);
  // One fade-in adds 2/60, about 0.033, in a frame. The one begun for ACTIVITY goes on and raises
  // the new current track as well, so a frame adds about 0.067. At v1 the volume is at most about
  // 0.13, far enough from 1 that the step is not cut short. Cancelling the older fade-in would
  // change this number.
  EXPECT_NEAR(fan->volume() - v1, 2 * 2 * kStep, 1e-4);  // both fade-ins work on it
  game.Advance(1.0f);
  EXPECT_EQ(fan->volume(), 1.f);
  EXPECT_TRUE(fan->isPlaying());
  EXPECT_FALSE(act->isPlaying());
  EXPECT_FALSE(menu->isPlaying());
  EXPECT_EQ(AudioManager::current.get(), fan);
}

TEST_F(AudioManagerTest, WithMusicOffPlayMusicRecordsTheSlotAndSwitchingOnStartsItFromTheBeginning) {
  auto rig = BuildRig(game, 1);
  AudioManager::SetMusic(false);
  EXPECT_FALSE(DataManager::Music());
  LogCapture log;
  AudioManager::PlayMusic(PM::ACTIVITY, 4.0f);
  EXPECT_EQ(log.Count(LogLevel::Info, "AudioManager: Music is off, not playing: ACTIVITY"), 1);
  EXPECT_EQ(AudioManager::_lastMusicName, PM::ACTIVITY);
  EXPECT_FALSE(rig->music[PM::ACTIVITY]->isPlaying());
  // Only the slot is recorded; no source counts as current while the music is off.
  EXPECT_FALSE(AudioManager::current);

  AudioManager::SetMusic(true);
  EXPECT_TRUE(DataManager::Music());
  AudioSource* act = rig->music[PM::ACTIVITY];
  EXPECT_TRUE(act->isPlaying());
  // The 4 s asked for while the music was off are not kept with the slot, so the track begins at
  // 0.
  EXPECT_NEAR(act->time(), 0.f, 1e-4);
  EXPECT_EQ(act->volume(), 0.f);
  game.Advance(0.75f);
  EXPECT_EQ(act->volume(), 1.f);
}

TEST_F(AudioManagerTest, SwitchingMusicOffStopsItAtOnceAndALaterPlayFadesItInAgain) {
  auto rig = BuildRig(game, 1);
  AudioSource* menu = rig->music[PM::MENU];
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(0.2f);  // mid fade: the fade must not survive either
  AudioManager::SetMusic(false);
  EXPECT_FALSE(menu->isPlaying());
  EXPECT_FALSE(AudioManager::current);
  game.Advance(0.5f);
  EXPECT_FALSE(menu->isPlaying());

  // Unlike AudioManager::SetMusic, this changes the saved option without starting anything, so the
  // music heard next comes from PlayMusic alone.
  DataManager::SetMusic(true);  // as if switched on in an earlier run
  AudioManager::PlayMusic(PM::MENU, 0);
  EXPECT_TRUE(menu->isPlaying());
  EXPECT_EQ(menu->volume(), 0.f);
  EXPECT_EQ(AudioManager::current.get(), menu);
}

TEST_F(AudioManagerTest, StoppingDuringAChangeOfMusicSilencesTheTrackThatWasFadingOutToo) {
  // Switching the music off, or fading the current music out, stops every fade;
  // the earlier track must not be left sounding at half volume.
  struct Case {
    const char* what;
    std::function<void()> stop;
  };
  const Case cases[] = {{"music off", [] { AudioManager::SetMusic(false); }},
                        {"fade out", [] { AudioManager::FadeOutCurrentMusic(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rig = BuildRig(game, 1);
    // The first case leaves the option off, and with it off PlayMusic would start nothing in the
    // second.
    DataManager::SetMusic(true);
    AudioManager::PlayMusic(PM::MENU, 0);
    game.Advance(1.0f);
    AudioManager::PlayMusic(PM::ACTIVITY, 0);
    // 0.2 s into a change that takes half a second, both tracks are sounding, which is the state
    // the stop has to deal with.
    game.Advance(0.2f);
    c.stop();
    // Twice the length of a fade, so anything still playing afterwards was missed by the stop and
    // is not merely on its way out.
    game.Advance(1.0f);
    EXPECT_FALSE(rig->music[PM::MENU]->isPlaying());
    EXPECT_FALSE(rig->music[PM::ACTIVITY]->isPlaying());
    EXPECT_FALSE(AudioManager::current);
    // A second manager destroys itself while the first one lives, so this one has to go before the
    // next case builds its rig. The frame that follows lets the destruction take place.
    SceneObject::Destroy(rig->manager->owner());
    game.AdvanceFrames(1);
  }
}

TEST_F(AudioManagerTest, ATrackAskedForAgainWhileItFadesOutComesBackInsteadOfFallingSilent) {
  auto rig = BuildRig(game, 1);
  AudioSource* menu = rig->music[PM::MENU];
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(1.0f);
  AudioManager::PlayMusic(PM::ACTIVITY, 0);
  game.Advance(0.2f);
  // MENU's own fade-out is still under way here and has to be dropped: left running, it would pull
  // the volume down and then stop the source that is current again.
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(1.0f);
  EXPECT_TRUE(menu->isPlaying());
  EXPECT_EQ(menu->volume(), 1.f);
  EXPECT_EQ(AudioManager::current.get(), menu);
  EXPECT_FALSE(rig->music[PM::ACTIVITY]->isPlaying());
}

TEST_F(AudioManagerTest, MixMusicCarriesThePositionOver) {
  auto rig = BuildRig(game, 1);
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(3.0f);
  const float at = rig->music[PM::MENU]->time();
  AudioManager::MixMusic(PM::ACTIVITY);
  // MixMusic takes no position and uses that of the playing track. No frame lies between the
  // reading and the call, so the two agree to a millisecond.
  EXPECT_NEAR(rig->music[PM::ACTIVITY]->time(), at, 1e-3);
  EXPECT_EQ(AudioManager::_lastMusicName, PM::ACTIVITY);
}

TEST_F(AudioManagerTest, RefusalsAreLoggedWithTheirLevelAndLeaveTheMusicAlone) {
  // Only MENU gets a source, which makes the two other slots unknown to the manager.
  auto rig = BuildRig(game, 1, {PM::MENU});
  AudioManager::PlayMusic(PM::MENU, 0);
  struct Case {
    std::function<void()> call;
    LogLevel level;
    // The text as it is logged: the lines about mixing carry no "AudioManager:" in front, unlike
    // those of PlayMusic.
    std::string line;
  };
  const Case cases[] = {
      {[] { AudioManager::PlayMusic(PM::ACTIVITY, 0); }, LogLevel::Info, "AudioManager: Music unknown: ACTIVITY"},
      {[] { AudioManager::MixMusic(PM::FANFARE_ACTIVITY); }, LogLevel::Info, "Music unknown for mix: FANFARE_ACTIVITY"},
      {[] { AudioManager::MixMusic(PM::MENU); }, LogLevel::Info, "Same music, not mixing: MENU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new capture for each case, so the count covers this one call and not the cases before it.
    LogCapture log;
    c.call();
    EXPECT_EQ(log.Count(c.level, c.line), 1);
    EXPECT_EQ(AudioManager::current.get(), rig->music[PM::MENU]);
  }
  // A refused mix leaves the last asked music as it was.
  AudioManager::PlayMusic(PM::MENU, 0);
  DataManager::SetMusic(false);
  LogCapture log;
  AudioManager::MixMusic(PM::ACTIVITY);
  EXPECT_EQ(log.Count(LogLevel::Info, "Music is off, not playing mix: ACTIVITY"), 1);
  // MixMusic differs from PlayMusic here: with the music off PlayMusic still records the slot it
  // was asked for, while a refused mix records nothing.
  EXPECT_EQ(AudioManager::_lastMusicName, PM::MENU);
}

TEST_F(AudioManagerTest, FadeOutCurrentMusicFadesAndForgetsIt) {
  auto rig = BuildRig(game, 1);
  {
    LogCapture log;
    AudioManager::FadeOutCurrentMusic();
    // The space at the end belongs to the expected text.
    EXPECT_EQ(log.Count(LogLevel::Error, "There is not a current music set "), 1);
  }
  AudioSource* menu = rig->music[PM::MENU];
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(0.2f);  // the fade-in is stopped, not left to fight the fade-out
  AudioManager::FadeOutCurrentMusic();
  // Longer than the half second a full fade takes, so the source must have been stopped and
  // forgotten by now.
  game.Advance(0.6f);
  EXPECT_FALSE(menu->isPlaying());
  EXPECT_FALSE(AudioManager::current);
  // StopAll with nothing current does nothing.
  AudioManager::StopAll();
  EXPECT_FALSE(menu->isPlaying());
}

TEST_F(AudioManagerTest, PausaPausesTheCurrentMusicButIsIgnoredWithMusicOff) {
  auto rig = BuildRig(game, 1);
  AudioSource* menu = rig->music[PM::MENU];
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(1.0f);
  rig->manager->SetPausa(true);
  EXPECT_TRUE(rig->manager->Pausa());
  const float at = menu->time();
  game.Advance(1.0f);
  // The position stands still for a whole second of game time; after the release the music goes on
  // from here instead of starting again.
  EXPECT_NEAR(menu->time(), at, 1e-4);
  rig->manager->SetPausa(false);
  game.Advance(1.0f);
  EXPECT_NEAR(menu->time(), at + 1.0f, 0.05f);

  // Only the saved option changes, so the track keeps sounding, and SetPausa must then neither set
  // the flag nor hold the source.
  DataManager::SetMusic(false);
  rig->manager->SetPausa(true);
  EXPECT_FALSE(rig->manager->Pausa());
  EXPECT_TRUE(menu->isPlaying());
}

TEST_F(AudioManagerTest, EffectsUseThePoolInRotationWithTheEffectsPitchAndVolume) {
  auto rig = BuildRig(game, 3);
  AudioEffectSO fx = Effect("blip", {Tone("blip", 1.0f)}, 0.5f, 1.5f);
  // The index after each call: from 0 it goes to 1 and 2, wraps round to 0 at the pool size of 3,
  // and the fourth call takes it to 1 again.
  const int expectedNext[] = {1, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    AudioManager::PlayEffect(&fx);
    EXPECT_EQ(AudioManager::nextEffectSource, expectedNext[i]);
  }
  EXPECT_EQ(rig->pool[0]->oneShotCount(), 2);  // sources 0, 1, 2, 0: effects overlap on a source
  EXPECT_EQ(rig->pool[1]->oneShotCount(), 1);
  EXPECT_EQ(rig->pool[2]->oneShotCount(), 1);
  for (auto* s : rig->pool) EXPECT_EQ(s->pitch(), 1.5f);
  // 1 s of clip at pitch 1.5 is over in 2/3 s.
  game.Advance(0.6f);
  EXPECT_EQ(rig->pool[1]->oneShotCount(), 1);
  // 0.6 s at pitch 1.5 uses up 0.9 s of the clip, so it was still sounding above; 0.7 s uses up
  // 1.05 s, which is past its end.
  game.Advance(0.1f);
  EXPECT_EQ(rig->pool[1]->oneShotCount(), 0);
}

TEST_F(AudioManagerTest, PlayEffectRefusalsAreLoggedExactlyAndTheEffectsOptionSilencesWithoutAWord) {
  auto rig = BuildRig(game, 2);
  AudioEffectSO empty = Effect("empty", {});
  {
    LogCapture log;
    AudioManager::PlayEffect(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AudioManager: effectSO is null"), 1);
  }
  {
    LogCapture log;
    AudioManager::PlayEffect(&empty);
    // An effect without clips gives two lines in this order: first the effect reports itself by
    // name, then the manager reports that it got no clip.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "Audio effect does not have audio clip: empty");
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[1].text, "AudioManager: audio clip is null");
    // A refused effect does not use up a turn, so the next good one still goes to source 0.
    EXPECT_EQ(AudioManager::nextEffectSource, 0);
  }
  AudioManager::SetSoundEffects(false);
  EXPECT_FALSE(DataManager::SoundEffects());
  {
    LogCapture log;
    AudioEffectSO fx = Effect("blip", {Tone("blip", 1.0f)});
    AudioManager::PlayEffect(&empty);  // not even inspected
    AudioManager::PlayEffect(&fx);
    // With the option off the check comes before any other, so even the effect without clips,
    // which gave two warnings above, is passed over in silence.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(rig->pool[0]->oneShotCount(), 0);
  }
}

TEST_F(AudioManagerTest, AnEmptyPoolRefusesEffects) {
  BuildRig(game, 0);
  // The effect has a clip and the option is on, so the empty pool is the one reason left to refuse
  // it.
  AudioEffectSO fx = Effect("blip", {Tone("blip", 1.0f)});
  LogCapture log;
  AudioManager::PlayEffect(&fx);
  EXPECT_EQ(log.Count(LogLevel::Info, "No hay AudioSources definidas para efectos"), 1);
}

TEST_F(AudioManagerTest, WithoutAnInstanceCallsAreHarmless) {
  LogCapture log;
  AudioManager::PlayMusic(PM::MENU, 0);
  AudioManager::MixMusic(PM::MENU);
  // One warning each from PlayMusic and MixMusic; the four calls below must stay silent without an
  // instance.
  EXPECT_EQ(log.Count(LogLevel::Warning, "No hay instancia de AudioManager"), 2);
  const size_t before = log.lines().size();
  AudioManager::FadeOutCurrentMusic();
  AudioManager::StopAll();
  AudioManager::PlayButtonForwardEffect();
  AudioManager::PlayButtonBackEffect();
  EXPECT_EQ(log.lines().size(), before);
}

TEST_F(AudioManagerTest, ALaterCopyDestroysItselfAndTheFirstStays) {
  auto rig = BuildRig(game, 2);
  AudioManager::PlayMusic(PM::MENU, 0);
  SceneObject* copy = AudioManager::Spawn();
  game.AdvanceFrames(1);
  EXPECT_EQ(AudioManager::Instance(), rig->manager);
  // The rig's own object is called AudioRig, so this name could only find the copy.
  EXPECT_EQ(World::Get().Find("AudioManager"), nullptr) << "the copy's whole object goes";
  (void)copy;
  // The static state must still describe the rig: a copy that set its own pool or slots before
  // going would leave the manager with sources that no longer exist.
  EXPECT_EQ(AudioManager::numEffectSources, 2);
  EXPECT_EQ(AudioManager::musicAudioSources.at(PM::MENU).get(), rig->music[PM::MENU]);
  EXPECT_TRUE(rig->music[PM::MENU]->isPlaying());
}

TEST_F(AudioManagerTest, ButtonSoundsPlayTheManagersTwoEffects) {
  auto rig = BuildRig(game, 2);
  AudioEffectSO fwd = Effect("fwd", {Tone("fwd", 0.5f)}, 1, 1.25f);
  AudioEffectSO back = Effect("back", {Tone("back", 0.5f)}, 1, 0.75f);
  rig->manager->buttonClickForward = &fwd;
  rig->manager->buttonClickBack = &back;
  AudioManager::PlayButtonForwardEffect();
  AudioManager::PlayButtonBackEffect();
  // The two pitches show which effect went where: forward came first and took source 0, back took
  // source 1.
  EXPECT_EQ(rig->pool[0]->pitch(), 1.25f);
  EXPECT_EQ(rig->pool[1]->pitch(), 0.75f);
  EXPECT_EQ(rig->pool[0]->oneShotCount(), 1);
  EXPECT_EQ(rig->pool[1]->oneShotCount(), 1);
}

TEST(AudioEffectSO, DrawsEveryVariantAndAlwaysTheOnlyOne) {
  GameHarness game;
  AudioClipRef a = Tone("a", 0.1f), b = Tone("b", 0.1f);
  AudioEffectSO one = Effect("one", {a});
  AudioEffectSO two = Effect("two", {a, b});
  std::map<const AudioClip*, int> seen;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(one.GetAudioClip(), a);
    seen[two.GetAudioClip().get()]++;
  }
  EXPECT_EQ(seen.size(), 2u);
  // An even draw gives about 100 of 200 for each clip, with a spread of about 7, so a count of 60
  // or less would point to a lopsided choice and not to chance.
  EXPECT_GT(seen[a.get()], 60);
  EXPECT_GT(seen[b.get()], 60);
}

TEST(GameSounds, EveryEffectAndTrackOfTheGameLoadsAndSounds) {
  GameHarness game;
  const auto names = AudioEffects::Names();
  EXPECT_GE(names.size(), 25u);
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    AudioEffectSO* e = AudioEffects::Get(n);
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->audioClips.empty());
    EXPECT_LE(e->audioClips.size(), 3u);
    for (auto& c : e->audioClips) {
      EXPECT_GT(c->length(), 0.02f);
      EXPECT_LT(c->length(), 3.0f);
      float peak = 0;
      // The sign is dropped, so a clip whose largest swing is negative is measured as well.
      for (float v : c->data()) peak = std::max(peak, std::abs(v));
      EXPECT_GT(peak, 0.2f);  // audible
      EXPECT_LE(peak, 1.0f);  // never clipped
    }
  }
  // Effects with variants: the answer sounds and the robot's voice.
  EXPECT_EQ(AudioEffects::Get("right")->audioClips.size(), 3u);
  EXPECT_GE(AudioEffects::Get("robotHappy")->audioClips.size(), 2u);
  {
    LogCapture log;
    EXPECT_EQ(AudioEffects::Get("no such effect"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AudioEffects: no sound effect named no such effect"), 1);
  }
  std::set<PM> slots;
  for (const AudioMusicSO* m : AudioEffects::AllMusic()) {
    ASSERT_TRUE(m->audioClip) << m->name;
    EXPECT_TRUE(m->audioClip->streamed());
    slots.insert(m->possibleMusic);
  }
  // Compared as sets, so the order of the tracks does not matter, but each of the three slots
  // needs at least one track and no other slot may turn up.
  EXPECT_EQ(slots, (std::set<PM>{PM::MENU, PM::ACTIVITY, PM::FANFARE_ACTIVITY}));
  EXPECT_GT(AudioEffects::Music(PM::MENU)->audioClip->length(), 20.f);
}

TEST(GameSounds, TheSpawnedManagerPlaysTheMenuMusicAndTheButtonSounds) {
  GameHarness game;
  {
    ConstructionScope scope;
    // The game's own manager with its own sources, not a rig, so the clips and the loop setting
    // are checked as the game has them.
    AudioManager::Spawn();
  }
  game.AdvanceFrames(1);
  ASSERT_TRUE(AudioManager::Instance());
  EXPECT_GE(AudioManager::numEffectSources, 1);
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(1.0f);
  ASSERT_TRUE(AudioManager::current);
  EXPECT_TRUE(AudioManager::current->isPlaying());
  EXPECT_TRUE(AudioManager::current->loop());
  EXPECT_EQ(AudioManager::current->volume(), 1.f);
  LogCapture log;
  AudioManager::PlayButtonForwardEffect();
  AudioManager::PlayButtonBackEffect();
  EXPECT_TRUE(log.lines().empty());
  // The rotation starts at source 0, so two button sounds in a row are found on sources 0 and 1.
  EXPECT_TRUE(AudioManager::s_effectsSources[0]->isPlaying());
  EXPECT_TRUE(AudioManager::s_effectsSources[1]->isPlaying());
}

TEST_F(AudioManagerTest, MusicHoldsItsPlaceWhileTheApplicationIsPaused) {
  auto rig = BuildRig(game, 1);
  AudioSource* menu = rig->music[PM::MENU];
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(1.0f);
  Device::NotifyPause(true);
  const float at = menu->time();
  // The harness goes on stepping frames during the pause, so it is the music that has to hold
  // still, not the test.
  game.Advance(2.0f);
  EXPECT_NEAR(menu->time(), at, 1e-4);
  Device::NotifyPause(false);
  game.Advance(0.5f);
  // Half a second after the pause the track is half a second further on: the 2 s spent paused are
  // neither skipped nor made up for.
  EXPECT_NEAR(menu->time(), at + 0.5f, 0.05f);
}

TEST(GameSounds, AHeadlessRunWritesItsSoundLinesToTheGameLogAndSendsNothing) {
  GameHarness game;
  {
    ConstructionScope scope;
    AudioManager::Spawn();
  }
  game.AdvanceFrames(1);
  AudioManager::PlayMusic(PM::MENU, 0);
  game.Advance(0.1f);
  // The first call is only 0.1 s old and still fading in, yet the track already counts as the same
  // music.
  AudioManager::PlayMusic(PM::MENU, 0);
  AudioManager::PlayEffect(nullptr);
  AudioManager::PlayEffect(AudioEffects::Get("right"));
  game.Advance(1.0f);
  // Read while the game is still running, so the lines must have reached the file by now and not
  // wait for the game to close.
  std::ifstream in(game.dataDir() / "game.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("AudioManager: Same music, not restarting: MENU"), std::string::npos);
  EXPECT_NE(text.str().find("AudioManager: effectSO is null"), std::string::npos);
  // An effect of the game was played just before, so this also shows that its clip was found.
  EXPECT_EQ(text.str().find("Audio clip not found"), std::string::npos);
  EXPECT_FALSE(AudioMixer::hasDevice());
  EXPECT_EQ(Analytics::endpoint(), "");
}
