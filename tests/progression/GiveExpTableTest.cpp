// One table's experience award: counting, bonus, the whole award saved before
// the segment-step pour shows it with its waits, the level text and bar, the
// new-piece check, and an award that is never lost when the row goes away.

#include <gtest/gtest.h>

#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/core/HtmlColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/GiveExpTable.h"
#include "support/GameHarness.h"

namespace {
// expPerLevel 100 (segments of 20), 10 per right answer, "MAX" from level 20,
// robot thresholds at levels 1, 3, 5 and 8.
struct Tuning {
  // Rows keep the address of this object, so it has to outlive them. A test may change a value
  // before it builds a row, as the one that varies maxLevel does.
  GameSettingsSO settings;
  Tuning() {
    settings.levelingSystem = std::make_shared<LevelingSystem>();
    settings.levelingSystem->expPerLevel = 100;
    settings.levelingSystem->expPerMultiplication = 10;
    settings.levelingSystem->maxLevel = 20;
    settings.levelingSystem->difficulties.push_back(std::make_shared<Difficulty>());
    settings.robotPieceHorquillasList = RobotPieceHorquilla::FromJsonText(
        R"({"horquillas":[{"minLevel":1},{"minLevel":3},{"minLevel":5},{"minLevel":8}]})");
  }
};

// A row with texts, a bar and particles, but no fades: the pour starts at once.
struct Row {
  // These pointers only borrow: the scene holds the objects, and a Row leaving scope destroys
  // nothing. After SceneObject::Destroy and one more frame, none of them may be used.
  GiveExpTable* row;
  Image* fills[5];
  Text* level;
  Text* gain;
  Text* count;
  SceneObject* particles;
  SceneObject* rights;

  // Wires the component by hand and leaves SetUp to the test, so saved experience, solved
  // exercises and settings can be put in place first.
  Row(int table, GameSettingsSO& settings, GameStatus& status) {
    SceneObject* o = SceneObject::CreateUI("Row" + std::to_string(table));
    row = o->AddComponent<GiveExpTable>();
    row->gameSettings = &settings;
    row->gameStatusSO = &status;
    row->tableNumber = table;
    // The order of the slots is the order of the digits in Bar(): fill1 is the leftmost.
    Ref<Image>* slots[] = {&row->fill1, &row->fill2, &row->fill3, &row->fill4, &row->fill5};
    for (int i = 0; i < 5; ++i) *slots[i] = fills[i] = SceneObject::CreateUI("Fill", o)->AddComponent<Image>();
    row->currentLevelText = level = SceneObject::CreateUI("Level", o)->AddComponent<Text>();
    row->gainExpText = gain = SceneObject::CreateUI("Gain", o)->AddComponent<Text>();
    row->correctCountText = count = SceneObject::CreateUI("Count", o)->AddComponent<Text>();
    row->newLevelParticles = particles = SceneObject::CreateUI("Particles", o);
    row->rightsTextGO = rights = SceneObject::CreateUI("Rights", o);
    // Hidden at the start, so finding them active after a pour means that the row turned them on.
    particles->SetActive(false);
  }

  // "11000": which of the five segments are lit.
  std::string Bar() const {
    std::string s;
    for (Image* f : fills) s += f->owner()->activeSelf() ? '1' : '0';
    return s;
  }
};

// Adds right answers table x 1, table x 2 and so on. Calls add up in the same status, so a test
// that loops over cases has to clean it first or the counts grow.
void Solve(GameStatus& status, int table, int count) {
  for (int i = 0; i < count; ++i) {
    auto e = std::make_shared<EjercicioMultiplicacion>(ActivityKind::TABLE_RANDOM);
    e->tabla = e->mult1 = table;
    e->mult2 = i + 1;
    e->sol = table * (i + 1);
    status.AddSolvedExercised(e);
  }
}

Color LevelUpColor() {
  Color c;
  HtmlColor::TryParse("#73FF00", c);
  return c;
}

class GiveExpTableTest : public ::testing::Test {
 protected:
  // Declared before the harness: rows still alive when it ends read them.
  Tuning tuning;
  GameStatus status;
  // Members are destroyed in reverse order, so the harness goes first, while the settings and
  // status still exist. Anything a row reads belongs above this line.
  GameHarness game;
};
}  // namespace

TEST_F(GiveExpTableTest, CountsOnlyItsTableAndShowsTheAmount) {
  Solve(status, 4, 3);
  Solve(status, 6, 2);
  // Five exercises are solved, but table 4 may count only its three, worth 3 x 10 = 30, and table
  // 7 none. The zero row keeps a white count and hides its rights text.
  Row four(4, tuning.settings, status), seven(7, tuning.settings, status);
  four.row->SetUp();
  seven.row->SetUp();
  EXPECT_EQ(four.row->correctCount, 3);
  EXPECT_EQ(four.row->baseGainExp, 30);
  EXPECT_EQ(four.gain->text(), "30");
  EXPECT_EQ(four.count->text(), "3");
  EXPECT_EQ(four.count->color, four.row->correctColor);
  EXPECT_TRUE(four.rights->activeSelf());
  EXPECT_EQ(seven.row->correctCount, 0);
  EXPECT_EQ(seven.count->color, Color::White());
  EXPECT_FALSE(seven.rights->activeSelf());
  EXPECT_EQ(seven.gain->text(), "0");

  four.row->AddBonusToExp(1.37f);  // 30 x 1.37 = 41.1
  EXPECT_EQ(four.row->totalGainExp, 41);
  EXPECT_EQ(four.gain->text(), "41");
}

TEST_F(GiveExpTableTest, TheBonusIsExactToTheHundredth) {
  struct Case {
    int base, score, award;
  };
  // The multiplier the score earns, applied as whole hundredths and rounded
  // down; single-precision floats gave one less for the first five.
  const Case cases[] = {{200, 2100, 420}, {50, 1060, 53}, {50, 1180, 59}, {60, 1050, 63}, {90, 1300, 117},
                        {30, 1370, 41},   {70, 1234, 86}, {10, 1005, 10}, {90, 1000, 90}, {0, 2500, 0}};
  // For example, 30 at score 1370 is 30 x 137 / 100 = 41.1, kept as 41, and 200 at score 2100 is
  // exactly 420. A base of 0 stays 0 whatever the multiplier.
  for (const Case& c : cases) {
    const float multiplier = GameStatus::ExpMultiplierForScore(c.score);
    EXPECT_EQ(GiveExpTable::GainWithBonus(c.base, multiplier), c.award) << c.base << " x " << multiplier;
  }
  // The row shows and keeps the same number.
  Solve(status, 2, 20);
  Row two(2, tuning.settings, status);
  two.row->SetUp();
  two.row->AddBonusToExp(GameStatus::ExpMultiplierForScore(2100));
  EXPECT_EQ(two.row->totalGainExp, 420);
  EXPECT_EQ(two.gain->text(), "420");
}

TEST_F(GiveExpTableTest, FortyFiveIsSavedAtOnceAndShownInThreeStepsHalfASecondApart) {
  Solve(status, 3, 3);
  Row r(3, tuning.settings, status);
  r.row->SetUp();
  r.row->AddBonusToExp(1.5f);
  ASSERT_EQ(r.row->totalGainExp, 45);
  // The 45 pours as 19, 20 and 6, so the row shows 19, 39 and 45. The saved value is already 45
  // during the first step, which keeps the award independent of the animation.
  r.row->MoveExpToLevel();
  EXPECT_EQ(DataManager::GetTableXP(3), 45) << "saved whole before anything pours";
  EXPECT_EQ(r.row->shownExp(), 19);  // one short of the first segment
  EXPECT_EQ(r.Bar(), "10000");
  // Thirty frames make one wait. Stopping at 29 first proves that the second step doesn't come
  // early.
  game.AdvanceFrames(29);
  EXPECT_EQ(r.row->shownExp(), 19);
  game.AdvanceFrames(1);  // 0.5 s
  EXPECT_EQ(r.row->shownExp(), 39);
  EXPECT_EQ(r.Bar(), "11000");
  game.AdvanceFrames(30);
  EXPECT_EQ(r.row->shownExp(), 45);
  EXPECT_TRUE(r.row->pouring());  // the last step has its wait too
  game.AdvanceFrames(30);
  EXPECT_FALSE(r.row->pouring());
  EXPECT_EQ(DataManager::GetTableXP(3), 45);
  EXPECT_EQ(r.Bar(), "11000");
  EXPECT_EQ(r.level->text(), "00");
  EXPECT_FALSE(r.particles->activeSelf());
  EXPECT_FALSE(DataManager::IsThereANewPiece());
}

TEST_F(GiveExpTableTest, LevelUpsAndSegmentsByStoredExperience) {
  struct Case {
    int stored, gain;
    int firstStep;  // shown right after the pour starts
    bool levelUp;
    const char* levelText;
    const char* bar;
  } cases[] = {
      {0, 10, 10, false, "00", "10000"},   // below one segment: a single step, no wait
      {80, 20, 99, true, "01", "00000"},   // 19 then 1: exactly on the boundary is a level-up
      {79, 20, 99, false, "00", "11110"},  // one short of the boundary
      {99, 20, 119, true, "01", "10000"},  // first step a whole segment of 20
      {690, 40, 699, true, "07", "11000"}, {1990, 30, 1999, true, "MAX", "10000"},
  };
  // A first step stops one short of the next segment: from 690 it adds 9 to reach 699. When the
  // start is already one short, as at 79 or 99, it adds a whole 20. A gain smaller than the step
  // is poured at once, as with 0 + 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " + " << c.gain);
    DataManager::SetTableXP(5, c.stored);
    Row r(5, tuning.settings, status);
    r.row->SetUp();
    // Nothing is solved in this test, so SetUp counts zero. Writing the total directly allows
    // gains that right answers alone couldn't make, such as uneven ones, and skips the bonus.
    r.row->totalGainExp = c.gain;
    r.row->MoveExpToLevel();
    EXPECT_EQ(r.row->shownExp(), c.firstStep);
    EXPECT_EQ(DataManager::GetTableXP(5), c.stored + c.gain);
    ASSERT_TRUE(game.AdvanceUntil([&] { return !r.row->pouring(); }, 5));
    EXPECT_EQ(r.row->shownExp(), c.stored + c.gain);
    EXPECT_EQ(DataManager::GetTableXP(5), c.stored + c.gain);
    EXPECT_EQ(r.particles->activeSelf(), c.levelUp);
    EXPECT_EQ(r.level->color == LevelUpColor(), c.levelUp);
    EXPECT_EQ(r.level->text(), c.levelText);
    EXPECT_EQ(r.Bar(), c.bar);
    // Removes the row and lets a frame pass before the next case rewrites the experience of the
    // same table, so two rows for table 5 don't overlap.
    SceneObject::Destroy(r.row->owner());
    game.AdvanceFrames(1);
  }
}

TEST_F(GiveExpTableTest, LevelTextsAndBarFromSavedExperience) {
  struct Case {
    int xp, maxLevel;
    const char* text;
    const char* bar;
  } cases[] = {
      {0, 20, "00", "00000"},    {700, 20, "07", "00000"},   {1229, 20, "12", "10000"},  {1230, 20, "12", "11000"},
      {1260, 20, "12", "11100"}, {1299, 20, "12", "11110"},  {2000, 20, "MAX", "00000"}, {2590, 20, "MAX", "11110"},
      {700, 5, "07", "00000"},   {1000, 10, "MAX", "00000"},
  };
  // The bar follows what is left above the level: 29 lights one segment, 30 two, 60 three and 99
  // four. "MAX" needs a level that has reached maxLevel and has two digits: level 7 with a maximum
  // of 5 still reads "07", while level 10 with a maximum of 10 reads "MAX".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xp);
    tuning.settings.levelingSystem->maxLevel = c.maxLevel;
    DataManager::SetTableXP(8, c.xp);
    Row r(8, tuning.settings, status);
    r.row->SetUp();
    EXPECT_EQ(r.level->text(), c.text);
    EXPECT_EQ(r.Bar(), c.bar);
  }
}

TEST_F(GiveExpTableTest, NoRightAnswersSavesNothing) {
  Solve(status, 2, 4);
  DataManager::SetTableXP(6, 150);
  Row r(6, tuning.settings, status);
  r.row->SetUp();
  // Doubling a base of 0 still gives 0, so MoveExpToLevel has nothing to pour. The four answers of
  // table 2 must not leak into table 6.
  r.row->AddBonusToExp(2.0f);
  r.row->MoveExpToLevel();
  EXPECT_FALSE(r.row->pouring());
  game.Advance(3);
  EXPECT_EQ(DataManager::GetTableXP(6), 150);
  EXPECT_FALSE(DataManager::IsThereANewPiece());
}

TEST_F(GiveExpTableTest, TheLastRowSavedNamesTheNewPieceTable) {
  // Table 3 from level 2 to 3 reaches the piece of level 3; table 5 from 4 to
  // 5 the one of level 5. The flags are set as each award is saved.
  struct Case {
    bool threeFirst;
    int expected;
  } cases[] = {{true, 5}, {false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    DataManager::SetTableXP(3, 290);
    DataManager::SetTableXP(5, 490);
    DataManager::SetIsThereANewPiece(false);
    // Table 9 takes no part here, so a 9 left at the end would show that no award had set the
    // number.
    DataManager::SetNewPieceTableNumber(9);
    Row three(3, tuning.settings, status), five(5, tuning.settings, status);
    for (Row* r : {&three, &five}) r->row->SetUp();
    Row* order[] = {c.threeFirst ? &three : &five, c.threeFirst ? &five : &three};
    // SaveAward is called directly to fix the order of saving apart from the pours. 290 + 20 = 310
    // reaches level 3 and 490 + 60 = 550 reaches level 5, so both rows flag a piece and the later
    // one overwrites the table number.
    for (Row* r : order) EXPECT_TRUE(r->row->SaveAward(r == &three ? 20 : 60));
    EXPECT_FALSE(three.row->SaveAward(20)) << "an award is saved once";
    EXPECT_TRUE(DataManager::IsThereANewPiece());
    EXPECT_EQ(DataManager::NewPieceTableNumber(), c.expected);
    EXPECT_EQ(DataManager::GetTableXP(3), 310);
    EXPECT_EQ(DataManager::GetTableXP(5), 550);
    // The awards are already saved, so these calls only show them. A second save here would give
    // 330 and 610, and could change the table named.
    three.row->MoveExpToLevel();
    five.row->MoveExpToLevel();
    ASSERT_TRUE(game.AdvanceUntil([&] { return !three.row->pouring() && !five.row->pouring(); }, 5));
    EXPECT_EQ(three.row->shownExp(), 310);
    EXPECT_EQ(DataManager::GetTableXP(3), 310) << "the pour saves nothing more";
    EXPECT_EQ(DataManager::GetTableXP(5), 550);
    EXPECT_EQ(DataManager::NewPieceTableNumber(), c.expected);
    SceneObject::Destroy(three.row->owner());
    SceneObject::Destroy(five.row->owner());
    game.AdvanceFrames(1);
  }
}

TEST_F(GiveExpTableTest, TheHintComesWithTheLevelThatMakesAPieceWearable) {
  // Thresholds at levels 1, 3, 5 and 8, as shipped.
  struct Case {
    int stored, gain;
    bool newPiece;
  } cases[] = {
      {0, 100, true},     // level 0 to 1: the table's first piece
      {290, 20, true},    // 2 to 3
      {300, 100, false},  // 3 to 4: nothing new becomes wearable
      {400, 120, true},   // 4 to 5
      {500, 120, false},  // 5 to 6
      {20, 50, false},    // no new level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " + " << c.gain);
    DataManager::SetTableXP(4, c.stored);
    DataManager::SetIsThereANewPiece(false);
    // A number other than 4 tells a case that names this table from one that must leave the old
    // number alone.
    DataManager::SetNewPieceTableNumber(7);
    Row r(4, tuning.settings, status);
    r.row->SetUp();
    r.row->totalGainExp = c.gain;
    r.row->MoveExpToLevel();
    ASSERT_TRUE(game.AdvanceUntil([&] { return !r.row->pouring(); }, 5));
    EXPECT_EQ(DataManager::GetTableXP(4), c.stored + c.gain);
    EXPECT_EQ(DataManager::IsThereANewPiece(), c.newPiece);
    EXPECT_EQ(DataManager::NewPieceTableNumber(), c.newPiece ? 4 : 7);
    SceneObject::Destroy(r.row->owner());
    game.AdvanceFrames(1);
  }
}

TEST_F(GiveExpTableTest, LeavingEarlyStillGivesTheWholeAward) {
  struct Case {
    const char* when;
    int framesBeforeLeaving;  // -1: before the pour starts
    bool bonusApplied;
  } cases[] = {{"mid-pour", 30, true}, {"before the pour", -1, true}, {"before the bonus", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    DataManager::SetTableXP(2, 290);
    DataManager::SetIsThereANewPiece(false);
    // Without this the second case would count six answers and the third nine, and the award would
    // no longer be 45.
    status.CleanSolvedExercices();
    status.currentScore = 1500;
    Solve(status, 2, 3);
    Row r(2, tuning.settings, status);
    r.row->SetUp();
    // When the bonus was not applied, the row has to work it out from the score as it goes away:
    // 30 x 1.5 for score 1500, the same 45 as in the other cases.
    if (c.bonusApplied) r.row->AddBonusToExp(1.5f);
    if (c.framesBeforeLeaving >= 0) {
      r.row->MoveExpToLevel();
      // From 290 the pour shows 299 and, after these 30 frames, 319, so the row is removed with
      // part of the 335 still unshown.
      game.AdvanceFrames(c.framesBeforeLeaving);
      ASSERT_TRUE(r.row->pouring());
      ASSERT_LT(r.row->shownExp(), 335);
    }
    SceneObject::Destroy(r.row->owner());
    game.AdvanceFrames(1);
    EXPECT_EQ(DataManager::GetTableXP(2), 290 + 45);
    EXPECT_TRUE(DataManager::IsThereANewPiece()) << "level 2 to 3 makes the level 3 piece wearable";
    EXPECT_EQ(DataManager::NewPieceTableNumber(), 2);
  }
}

TEST_F(GiveExpTableTest, ARowThatHasNotOpenedGivesNothingWhenItGoes) {
  Solve(status, 2, 3);
  Row r(2, tuning.settings, status);
  // SetUp was not called, so the three solved exercises must not turn into an award. This is the
  // limit of the rule that a row leaving early saves what it earned.
  SceneObject::Destroy(r.row->owner());
  game.AdvanceFrames(1);
  EXPECT_EQ(DataManager::GetTableXP(2), 0);
}
