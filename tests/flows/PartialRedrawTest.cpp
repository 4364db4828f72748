// A frame redrawn only where it changed must come out the same as the frame
// drawn whole. Two software renderers watch the same running game: one keeps
// its pixels and redraws what changed (as a window does), the other draws
// every frame in full; after every frame their pictures are compared. The
// screens chosen move things the partial path must follow: an idle robot with
// turned arms, tweens, particles and a scroll view, a running activity whose
// texts change, a scroll drag over a grid.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "answers/InputManager.h"
#include "gameplay/ExerciseManager.h"
#include "gameplay/Player.h"
#include "gameplay/TableSelectorController.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/IdleMotion.h"
#include "platform/media/Renderer.h"
#include "platform/media/Screen.h"
#include "support/GameHarness.h"

namespace {

struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;
  explicit Target(bool partial) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<Renderer>(sdl, surface);
    renderer->SetPartialRedraw(partial);
    // Nothing evicted: a sprite asked for at a size near one it already has
    // reuses that picture, so both renderers must have kept the same ones.
    renderer->cacheFrames = 1 << 30;
  }
  ~Target() {
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
};

// Pixels that differ by more than `tol` in any channel, and the first of them.
int Differences(const SDL_Surface* a, const SDL_Surface* b, int tol, std::string& first) {
  int n = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    if (std::memcmp(ra, rb, size_t(a->w) * 4) == 0) continue;
    for (int x = 0; x < a->w; ++x) {
      const uint32_t p = ra[x], q = rb[x];
      bool off = false;
      for (int s = 0; s < 24; s += 8) off |= std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)) > tol;
      if (off && n++ == 0) first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  }
  return n;
}

struct Case {
  const char* name;
  const char* scene;
  // Set-up before the scene opens, and what happens on frame f.
  std::function<void(GameHarness&)> before;
  std::function<void(GameHarness&, int f)> act;
  int frames;
};

Player* FirstPlayer() {
  ExerciseManager* m = ExerciseManager::Instance();
  return m && !m->players.empty() ? m->players[0].get() : nullptr;
}

void Answer(Player* p) {
  if (!p || p->input_manager->isInputBlocked || p->GetCurrentSol() < 0) return;
  for (char c : std::to_string(p->GetCurrentSol())) p->input_manager->HandleInput(static_cast<VirtualKeyType>(c - '0'));
  p->input_manager->HandleInput(VirtualKeyType::CHECK);
}

TEST(PartialRedrawTest, EveryFrameMatchesTheFrameDrawnWhole) {
  const Case cases[] = {
      {"menu, idle robot", "Menu", nullptr, nullptr, 150},
      // The menu left alone: the robot and the glint step slowly, then rest.
      {"menu, calm and settling", "Menu", [](GameHarness&) { IdleMotion::SetCalm(true); }, nullptr, 400},
      {"gallery: tweens, particles, scroll view", "Gallery", nullptr,
       [](GameHarness& g, int f) {
         if (f == 40) g.Drag({1400, 300}, {900, 300}, 8);
       },
       150},
      {"activity in play, answers typed", "Actividad",
       [](GameHarness&) {
         for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, t == 3);
         GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_RANDOM, 0);
       },
       [](GameHarness&, int f) {
         if (f == 1 && ExerciseManager::Instance()) ExerciseManager::Instance()->tableSelectorController->B_GO();
         if (f > 260 && f % 70 == 0) Answer(FirstPlayer());
       },
       420},
      {"robot screen, grid dragged", "RobotCustomize", nullptr,
       [](GameHarness& g, int f) {
         if (f == 60) g.Drag({1500, 500}, {700, 500}, 12);
       },
       180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness game(HarnessOptions{});
    DataManager::SetHasSeenSelectorIntro(true);
    if (c.before) c.before(game);
    ASSERT_TRUE(game.LoadScene(c.scene));
    Screen::SetWindowSize({1920, 1080});
    Target partial(true), whole(false);
    int partialFrames = 0, worst = 0;
    std::string where;
    for (int f = 0; f < c.frames; ++f) {
      if (c.act) c.act(game, f);
      game.AdvanceFrames(1);
      Screen::SetWindowSize({1920, 1080});
      const bool drew = partial.renderer->RenderFrame();
      whole.renderer->Invalidate();
      whole.renderer->RenderFrame();
      const Rect r = partial.renderer->lastRedrawn();
      if (drew && r.width * r.height < 1920.0f * 1080.0f) ++partialFrames;
      std::string first;
      const int d = Differences(partial.surface, whole.surface, 2, first);
      if (d > worst) worst = d, where = "frame " + std::to_string(f) + " first at " + first;
    }
    EXPECT_EQ(worst, 0) << "pixels differing from the whole frame: " << where;
    EXPECT_GT(partialFrames, 10) << "the screen was always redrawn whole: nothing was tested";
  }
}

}  // namespace
