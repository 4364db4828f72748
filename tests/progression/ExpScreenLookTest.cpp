// What a child sees on the experience screen: every column holds a number at
// every step, the level bars are large, every text reads at 4.5:1 against
// what it is drawn on, a level-up is a moment (the number grows, stars burst,
// "Level up!" pops up, its sound plays), and an earned robot piece is
// announced with its picture and a way to the robot screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audio/AudioEffects.h"
#include "audio/AudioManager.h"
#include "look/Names.h"
#include "model/DataManager.h"
#include "platform/core/Scenes.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Display.h"
#include "platform/media/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "progression/GiveExpController.h"
#include "progression/GiveExpTable.h"
#include "progression/NewPieceAnnouncement.h"
#include "scenes/RobotCustomizeScene.h"
#include "support/GameHarness.h"
#include "uikit/AnimCanvasGroupPlayer.h"

namespace {

GiveExpController* Open(GameHarness& game, const char* scene) {
  if (!game.LoadScene(scene)) return nullptr;
  return game.Find<GiveExpController>();
}

float Alpha(const AnimCanvasGroupPlayer* p) { return p && p->targetCG ? p->targetCG->alpha : 0; }

// The alpha a graphic is drawn with: its colour's, times every group above it.
float DrawnAlpha(const TextGraphic& t) {
  float a = t.color.a;
  for (const SceneObject* o = t.owner(); o; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>()) a *= g->alpha;
  return a;
}

float Luminance(float r, float g, float b) {
  auto lin = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
}

float Contrast(float l1, float l2) { return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f); }

// The colour most of a text's box is drawn in, leaving out its own glyphs: what it sits on.
bool Background(SDL_Surface* frame, const Rect& world, Color text, float& r, float& g, float& b) {
  const int x0 = std::max(0, int(world.x)), x1 = std::min(frame->w, int(world.x + world.width));
  const int y0 = std::max(0, int(frame->h - (world.y + world.height))),
            y1 = std::min(frame->h, int(frame->h - world.y));
  std::map<int, std::pair<int, std::array<long, 3>>> buckets;
  const auto* px = static_cast<const uint8_t*>(frame->pixels);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = px + y * frame->pitch + x * 4;  // RGBA32
      const float d =
          std::fabs(p[0] / 255.f - text.r) + std::fabs(p[1] / 255.f - text.g) + std::fabs(p[2] / 255.f - text.b);
      if (d < 0.35f) continue;  // the text itself, or close to it
      auto& bucket = buckets[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
      ++bucket.first;
      for (int c = 0; c < 3; ++c) bucket.second[c] += p[c];
    }
  if (buckets.empty()) return false;
  auto best = std::max_element(buckets.begin(), buckets.end(),
                               [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
  const auto& [n, sum] = best->second;
  r = sum[0] / 255.f / n, g = sum[1] / 255.f / n, b = sum[2] / 255.f / n;
  return true;
}

// Every text of the screen drawn at full strength at this moment, against its background.
void ExpectReadable(GameHarness& game, GiveExpController* ctl, const std::string& when) {
  SDL_Surface* raw = game.display().Capture();
  ASSERT_NE(raw, nullptr);
  SDL_Surface* frame = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(frame, nullptr);
  std::vector<TextGraphic*> texts;
  ctl->owner()->GetComponentsInChildren(texts);
  int checked = 0;
  for (TextGraphic* t : texts) {
    if (!t->owner()->activeInHierarchy() || !t->enabled() || t->text().empty() || DrawnAlpha(*t) < 0.99f) continue;
    float r, g, b;
    if (!Background(frame, t->transform().WorldRect(), t->color, r, g, b)) continue;
    const float c = Contrast(Luminance(t->color.r, t->color.g, t->color.b), Luminance(r, g, b));
    EXPECT_GE(c, 4.5f) << when << ": \"" << t->text() << "\" (" << t->owner()->Path() << ") on rgb(" << int(r * 255)
                       << ", " << int(g * 255) << ", " << int(b * 255) << ")";
    ++checked;
  }
  EXPECT_GT(checked, 10) << when;
  SDL_FreeSurface(frame);
}

TEST(ExpScreenLookTest, EveryColumnHoldsANumberAtEveryStepAndItsBarIsLarge) {
  for (const char* scene : {"DevExperience", "DevExperienceBonus"}) {
    SCOPED_TRACE(scene);
    GameHarness game;
    GiveExpController* ctl = Open(game, scene);
    ASSERT_NE(ctl, nullptr);
    // Until every count is in, the columns are still coming in.
    game.Advance(1.2f + 0.5f + 9 * 0.15f + 0.4f);
    int frames = 0;
    while (!ctl->sequenceDone() || frames < 180) {
      for (const auto& row : ctl->giveExpTableList) {
        const float shown = std::max(
            {Alpha(row->correctCountCGAnim.get()), Alpha(row->expCGAnim.get()), Alpha(row->gainSummaryCGAnim.get())});
        // one number cross-fades into the next (both near 0.4 halfway)
        ASSERT_GE(shown, 0.45f) << "table " << row->tableNumber << " blank " << frames << " frames after the counts";
      }
      game.AdvanceFrames(1);
      ASSERT_LT(++frames, 60 * 20);
    }
    for (const auto& row : ctl->giveExpTableList)
      for (Image* fill : {row->fill1.get(), row->fill2.get(), row->fill3.get(), row->fill4.get(), row->fill5.get()}) {
        const Rect r = fill->transform().WorldRect();
        const Vec2 art = SpriteNativeSize(*fill->sprite);
        const float drawn = fill->preserveAspect ? std::min(r.height, r.width * art.y / art.x) : r.height;
        EXPECT_GE(drawn, 24) << "table " << row->tableNumber;
      }
  }
}

TEST(ExpScreenLookTest, EveryTextReadsAtFourAndAHalfToOneAtEveryStep) {
  struct Moment {
    const char* scene;
    float at;
    const char* what;
  };
  const Moment moments[] = {{"DevExperience", 3.8f, "the counts"},
                            {"DevExperience", 5.6f, "the amounts"},
                            {"DevExperience", 11.0f, "the end"},
                            {"DevExperienceBonus", 7.2f, "the bonus"},
                            {"DevExperienceLevelUp", 7.6f, "the level-ups"},
                            {"DevExperienceLevelUp", 12.0f, "the news"}};
  for (const Moment& m : moments) {
    GameHarness game;
    GiveExpController* ctl = Open(game, m.scene);
    ASSERT_NE(ctl, nullptr);
    game.Advance(m.at);
    ExpectReadable(game, ctl, std::string(m.scene) + " at " + m.what);
  }
}

TEST(ExpScreenLookTest, ALevelUpIsAMomentAndTheNewPieceIsAnnouncedWithAWayToTheRobot) {
  GameHarness game;
  GiveExpController* ctl = Open(game, "DevExperienceLevelUp");  // table 3 passes its first robot piece
  ASSERT_NE(ctl, nullptr);
  GiveExpTable* three = ctl->giveExpTableList[2].get();
  ASSERT_EQ(three->tableNumber, 3);
  // The level-up sound, told apart by its pitch.
  AudioEffectSO levelUp = *AudioEffects::Get("levelUp");
  levelUp.pitch = 1.37f;
  three->newLevelEffect = &levelUp;
  float grown = 0;
  int burst = 0;
  bool heard = false;
  ASSERT_FALSE(three->levelUpGO->activeInHierarchy());
  ASSERT_TRUE(game.AdvanceUntil(
      [&] {
        grown = std::max(grown, three->levelBadgeGO->transform().localScale().x);
        burst = std::max(burst, three->levelUpBurst->particleCount());
        for (const auto& s : AudioManager::s_effectsSources)
          heard = heard || (s && s->pitch() == 1.37f && s->oneShotCount() > 0);
        return ctl->sequenceDone() && ctl->newPieceAnnouncement->owner()->activeSelf();
      },
      20));
  EXPECT_GE(grown, 1.4f) << "the number grows";
  EXPECT_GT(burst, 10) << "with a burst of stars";
  EXPECT_TRUE(heard) << "and its sound";
  ASSERT_TRUE(three->levelUpGO->activeInHierarchy());
  EXPECT_EQ(three->levelUpGO->Find("Text")->GetComponent<Text>()->text(), "Level up!");
  game.Advance(1);
  EXPECT_FLOAT_EQ(three->levelBadgeGO->transform().localScale().x, 1) << "and settles";

  // The news: the piece table 3 has just made wearable, and the robot button.
  ASSERT_TRUE(DataManager::IsThereANewPiece());
  RobotPieceRef piece = NewestWearablePiece(DataManager::NewPieceTableNumber());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(ctl->newPieceAnnouncement->pieceImage->sprite, piece->GetThumbnail());
  EXPECT_TRUE(ctl->menuButtonGO->activeInHierarchy()) << "the menu is still there";
  ASSERT_TRUE(game.Tap(ctl->newPieceAnnouncement->owner()->Find("RobotButton")));
  game.Advance(1);
  EXPECT_EQ(Scenes::ActiveSceneName(), SceneName::RobotCustomize);
}

TEST(ExpScreenLookTest, WithoutANewPieceThereIsNoNews) {
  GameHarness game;
  GiveExpController* ctl = Open(game, "DevExperience");
  ASSERT_NE(ctl, nullptr);
  ASSERT_TRUE(game.AdvanceUntil([&] { return ctl->sequenceDone(); }, 20));
  game.Advance(3);
  EXPECT_FALSE(DataManager::IsThereANewPiece());
  EXPECT_FALSE(ctl->newPieceAnnouncement->owner()->activeSelf());
  EXPECT_TRUE(ctl->menuButtonGO->activeInHierarchy());
}

}  // namespace
