// The game's shipped data assets load cleanly and are fit for play, and the
// loaders refuse what would break the game.

#include <gtest/gtest.h>

#include <set>

#include "model/ActivitySO.h"
#include "model/GameSettingsSO.h"
#include "model/LevelingSystem.h"
#include "platform/system/DataAssets.h"
#include "platform/system/Log.h"

// The log capture is created before the first load so that it sees what the loaders write while
// they read the shipped files. The loop at the end turns each captured line into a failure.
TEST(GameAssets, ShippedFilesLoadWithoutAnError) {
  DataAssets::ClearForTests();
  LogCapture log;
  for (const char* path : {"data/gameSettings", "data/levelingSystem", "data/activities"}) {
    std::string error;
    const nlohmann::json& j = DataAssets::Json(path);
    // A failed assertion ends the test here, so the typed loaders below are given objects and
    // never some other kind of JSON.
    ASSERT_TRUE(j.is_object()) << path;
    // Addresses are compared, not contents: a second request for the same path must hand back the
    // same object.
    EXPECT_EQ(&j, &DataAssets::Json(path)) << "loaded once, shared";
  }
  std::string error;
  GameSettingsSO s;
  EXPECT_TRUE(s.ApplyJson(DataAssets::Json("data/gameSettings"), &error)) << error;
  EXPECT_TRUE(LevelingSystem::FromJson(DataAssets::Json("data/levelingSystem"), &error)) << error;
  EXPECT_FALSE(ActivitySO::FromJson(DataAssets::Json("data/activities"), &error).empty()) << error;
  // The level of a line is not looked at, so a message that leaves the return value good still
  // fails the test.
  for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
}

// The three kinds, then "My tricky facts", each with both variants.
TEST(GameAssets, EightCardsFourKindsTwoVariants) {
  const ActivitySO::List& cards = ActivitySO::GameList();
  ASSERT_EQ(cards.size(), 8u);
  std::set<std::pair<int, int>> seen;
  for (const auto& c : cards) {
    seen.insert({int(c->activity_type), c->variant});
    EXPECT_FALSE(c->nameInMenu.empty());
    EXPECT_FALSE(c->nameInActivity.empty());
    // The two-options path records no race progress: those cards stay out of
    // two-player play; so does a round drawn from one child's own answers.
    EXPECT_EQ(c->canBePlayedInMultiplayer,
              c->variant == kVariantKeypad && c->activity_type != ActivityKind::TABLE_TRICKY);
  }
  // A set drops duplicates, so eight entries from eight cards show that no pair of kind and
  // variant occurs twice.
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(cards.back()->activity_type, ActivityKind::TABLE_TRICKY) << "after the existing cards";
  // The list keeps its address across calls, so the reference taken at the top still names the
  // current list.
  EXPECT_EQ(&ActivitySO::GameList(), &cards);
  EXPECT_EQ(ActivitySO::Find(ActivityKind::TABLE_CLEAR_X, 1)->activity_type, ActivityKind::TABLE_CLEAR_X);
}

TEST(GameAssets, SettingsAndLevelingFitForPlay) {
  GameSettingsSO& s = GameSettingsSO::Game();
  EXPECT_EQ(&s, &GameSettingsSO::Game());
  EXPECT_EQ(GameSettingsSO::maxSkips, 3);
  EXPECT_GT(s.pointsPerRight, 0);
  EXPECT_GT(s.nEjercicios, 0);
  for (float t : {s.timeTabla, s.timeTablaRandom, s.timeTablaMul2}) EXPECT_GE(t, 30.0f);
  EXPECT_NE(s.selectedBGColor, s.notSelectedBGColor);
  ASSERT_TRUE(s.levelingSystem);
  const LevelingSystem& ls = *s.levelingSystem;
  EXPECT_GT(ls.expPerLevel, 0);
  EXPECT_GT(ls.expPerMultiplication, 0);
  EXPECT_GT(ls.maxLevel, 0);
  // Every level a child can reach before "MAX" has its own band, and every
  // band leaves the draw a choice beyond the last two factors.
  for (int level = 0; level <= ls.maxLevel + 5; ++level) {
    int bands = 0;
    // The bool adds 0 or 1. Bands may overlap, so more than one match is fine, but a count of 0 is
    // a gap in which the level would have no band.
    for (const auto& b : ls.difficulties) bands += b->IsLevelInsideThreshold(level);
    EXPECT_GE(bands, 1) << "level " << level;
  }
  for (const auto& b : ls.difficulties) {
    int positive = 0;
    // Three is the least that works. With positive weights for 2 and 5 alone, drawing both would
    // leave nothing once the last two factors are set aside; a third one remains as a choice.
    for (int op = 1; op <= 10; ++op) positive += b->Weight(op) > 0;
    EXPECT_GE(positive, 3) << "band from level " << b->minLevel;
  }
}

TEST(GameAssets, LoadersRefuseWhatWouldBreakPlay) {
  using nlohmann::json;
  struct Case {
    const char* what;
    json j;
  } leveling[] = {
      {"no bands", json::parse(R"({"expPerLevel":100,"difficulties":[]})")},
      {"zero points per level", json::parse(R"({"expPerLevel":0,"difficulties":[{}]})")},
      {"nine weights", json::parse(R"({"difficulties":[{"weights":[1,1,1,1,1,1,1,1,1]}]})")},
      {"negative weight", json::parse(R"({"difficulties":[{"weights":[1,1,1,1,-1,1,1,1,1,1]}]})")},
      {"level as text", json::parse(R"({"difficulties":[{"minLevel":"0"}]})")},
      {"not an object", json::parse("[1,2]")},
  };
  for (const Case& c : leveling) {
    std::string error;
    // A refusal has two signs that must come together: a null result and a text in the error
    // string.
    EXPECT_EQ(LevelingSystem::FromJson(c.j, &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The number 3 is refused as a kind even though TABLE_TRICKY has that value, so a card of that
  // kind cannot enter through this loader by number. Refusal here is an empty list, not null.
  Case cards[] = {
      {"unknown kind", json::parse(R"({"activities":[{"activity_type":"TABLE_DIVIDE","variant":0}]})")},
      {"kind out of range", json::parse(R"({"activities":[{"activity_type":3,"variant":0}]})")},
      {"variant 2", json::parse(R"({"activities":[{"activity_type":"TABLE_RANDOM","variant":2}]})")},
      {"no list", json::parse(R"({"cards":[]})")},
  };
  for (const Case& c : cards) {
    std::string error;
    EXPECT_TRUE(ActivitySO::FromJson(c.j, &error).empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The error argument is left out, so it is optional. The kind is given by number, 1 for
  // TABLE_RANDOM, and the JSON says nothing about two-player play, so the true checked below is
  // what the loader supplies by default.
  auto ok = ActivitySO::FromJson(json::parse(R"({"activities":[{"activity_type":1,"variant":1}]})"));
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ok[0]->activity_type, ActivityKind::TABLE_RANDOM);
  EXPECT_TRUE(ok[0]->canBePlayedInMultiplayer);

  GameSettingsSO s;
  std::string error;
  // A false result does not mean that nothing changed: the valid 25 is applied all the same. The
  // error names both bad fields, so reading goes on past the first one.
  EXPECT_FALSE(
      s.ApplyJson(json::parse(R"({"selectedBGColor":"sort of blue","pointsPerRight":25,"maxSkips":5})"), &error));
  EXPECT_EQ(s.pointsPerRight, 25);  // good fields still apply
  EXPECT_NE(error.find("selectedBGColor"), std::string::npos);
  EXPECT_NE(error.find("maxSkips"), std::string::npos);
}
