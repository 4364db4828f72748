// Every registered scene opens headless and can be pictured, as
// `robotablas --headless --start-scene X --screenshot-at S FILE` does.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "support/GameHarness.h"

TEST(AllScenesTest, EverySceneOpensAndDrawsSomething) {
  std::vector<std::string> names;
  {
    GameHarness probe;
    names = Scenes::Names();
  }
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    GameHarness game;
    ASSERT_TRUE(game.LoadScene(name));
    game.Advance(2);
    const auto file = game.dataDir() / (name + ".png");
    ASSERT_TRUE(game.Screenshot(file.string()));
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    // More than a couple of colours: the scene drew more than its background.
    std::set<uint32_t> colours;
    for (int y = 0; y < s->h; y += 17)
      for (int x = 0; x < s->w; x += 17)
        colours.insert(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    EXPECT_GT(colours.size(), 4u);
  }
}

// A harness is a fresh game: a scene opened in a second harness builds the
// same world as in the first (nothing left over in class-level state such as
// one-per-program flags or instances).
TEST(AllScenesTest, ASecondHarnessBuildsTheSameWorld) {
  std::vector<std::string> names;
  {
    GameHarness probe;
    names = Scenes::Names();
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    int64_t counts[2] = {0, 0};
    size_t components[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
      GameHarness game;
      ASSERT_TRUE(game.LoadScene(name));
      game.Advance(0.5f);
      counts[run] = World::Get().liveObjectCount();
      components[run] = World::Get().liveComponentCount();
    }
    EXPECT_EQ(counts[0], counts[1]) << "objects";
    EXPECT_EQ(components[0], components[1]) << "components";
  }
}
