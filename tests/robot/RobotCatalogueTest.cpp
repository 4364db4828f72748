// The robot catalogue: part type names, piece lookups, the worn pieces read
// from stored ids, the catalogue file, and the two unlock-threshold rules.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "model/RobotPieceHorquilla.h"
#include "platform/system/Resources.h"
#include "robot/RobotPartsSettings.h"

namespace {

// Without a name the piece is called after its type and id: Piece(1, HAT) becomes "HAT1" with
// sprite path sprites/robot/test_HAT1.svg. An exclusion of NaN means that the piece takes nothing
// else off.
RobotPieceRef Piece(int id, RobotPartType type, const std::string& name = "",
                    RobotPartType exclude = RobotPartType::NaN) {
  auto p = std::make_shared<RobotPieceSO>();
  p->partID = id;
  p->robotPartType = type;
  p->excludePartType = exclude;
  p->name = name.empty() ? std::string(RobotPartTypeName(type)) + std::to_string(id) : name;
  p->pieceSprite = LoadSprite("sprites/robot/test_" + p->name + ".svg");
  return p;
}

// Two pieces per wearable type, ids 1 and 2.
RobotPartsSettings TwoOfEach() {
  RobotPartsSettings s;
  // ListFor returns a pointer to the list inside s, so these calls fill the settings themselves.
  // Ids repeat from type to type, which lets a lookup in the wrong list still find a piece; the
  // tests catch that by its type.
  for (RobotPartType t : kWearableRobotPartTypes) {
    s.ListFor(t)->push_back(Piece(1, t));
    s.ListFor(t)->push_back(Piece(2, t));
  }
  return s;
}

// Keeps the levels in the order given and sets nothing but minLevel; unlike the JSON parser it
// doesn't sort.
RobotPieceHorquilla::List Thresholds(std::initializer_list<int> minLevels) {
  RobotPieceHorquilla::List list;
  for (int m : minLevels) {
    auto h = std::make_shared<RobotPieceHorquilla>();
    h->minLevel = m;
    list.push_back(h);
  }
  return list;
}

}  // namespace

TEST(RobotPartType, NamesAreTheSavedKeySpellings) {
  const std::map<RobotPartType, std::string> expected = {{RobotPartType::HEAD, "HEAD"},
                                                         {RobotPartType::ARMSHAND, "ARMSHAND"},
                                                         {RobotPartType::BODY, "BODY"},
                                                         {RobotPartType::LEGSFEET, "LEGSFEET"},
                                                         {RobotPartType::HAT, "HAT"},
                                                         {RobotPartType::ACCESSORY, "ACCESSORY"},
                                                         {RobotPartType::ACCESSORY_EYES, "ACCESSORY_EYES"},
                                                         {RobotPartType::NaN, "NaN"}};
  // The map runs through its keys in ascending enum order, so the counter checks that the values
  // go from HEAD = 0 to NaN = 7 without gaps. Reordering the enum fails here even if the names
  // still match.
  int value = 0;
  for (const auto& [type, name] : expected) {
    EXPECT_EQ(static_cast<int>(type), value++) << name;
    EXPECT_EQ(RobotPartTypeName(type), name);
    EXPECT_EQ(RobotPartTypeFromName(name), type);
  }
  // Names are matched with their exact case, and an unknown one gives an empty optional. "NaN"
  // itself is a valid name, so a failed lookup can't be mistaken for it.
  EXPECT_FALSE(RobotPartTypeFromName("head").has_value());
  EXPECT_FALSE(RobotPartTypeFromName("NAN").has_value());
  // A number outside the enum still gets a printable name, not a null pointer.
  EXPECT_STREQ(RobotPartTypeName(static_cast<RobotPartType>(42)), "NaN");
}

TEST(RobotPartsSettings, LookupFindsTheFirstMatchOrNothing) {
  // Id 3 appears twice. Its pieces differ only in name and sprite, so the name shows which one the
  // lookup returned.
  const RobotPartsSettings::PieceList list = {Piece(3, RobotPartType::HAT, "first"),
                                              Piece(5, RobotPartType::HAT, "five"),
                                              Piece(3, RobotPartType::HAT, "duplicate")};
  EXPECT_EQ(RobotPartsSettings::GetRobotPieceInList(list, 3)->name, "first");
  EXPECT_EQ(RobotPartsSettings::GetRobotPieceInList(list, 5)->name, "five");
  EXPECT_EQ(RobotPartsSettings::GetRobotPieceInList(list, 4), nullptr);
  // 0 finds nothing because no piece carries it; the catalogue parser refuses that id, which
  // leaves it free to mean that nothing is worn.
  EXPECT_EQ(RobotPartsSettings::GetRobotPieceInList(list, 0), nullptr);
  EXPECT_EQ(RobotPartsSettings::GetRobotPieceInList({}, 3), nullptr);
}

TEST(RobotPieceSO, ThumbnailFallsBackToTheWornSprite) {
  RobotPieceSO p;
  p.pieceSprite = LoadSprite("sprites/robot/hat_crown.svg");
  EXPECT_EQ(p.GetThumbnail(), p.pieceSprite);
  // Setting a thumbnail afterwards must change the answer, so the fallback is decided at each
  // call.
  p.thumbnail = LoadSprite("sprites/robot/thumb_arms_claw.svg");
  EXPECT_EQ(p.GetThumbnail(), p.thumbnail);
}

TEST(RobotPartsSettings, NothingStoredMeansEveryFieldEmpty) {
  const RobotPartsSettings s = TwoOfEach();
  // The callback stands in for the store: it gets a part type and returns the id worn there, with
  // 0 for none.
  RobotAssemblyInParts worn = s.GetCurrentRobotParts([](RobotPartType) { return 0; });
  // PartFor hands out a pointer to the field, so it is dereferenced once to reach the piece
  // reference that must be null.
  for (RobotPartType t : kWearableRobotPartTypes) EXPECT_EQ(*worn.PartFor(t), nullptr) << RobotPartTypeName(t);
}

TEST(RobotPartsSettings, StoredIdsFillTheFieldOfTheirOwnPartType) {
  const RobotPartsSettings s = TwoOfEach();
  // Every type wears piece 2 except one, checked type by type so that a field
  // filled from another type's list shows up.
  for (RobotPartType odd : kWearableRobotPartTypes) {
    // With HAT as the odd one, the callback answers 1 for HAT and 2 for the other six, and each
    // type takes its turn.
    RobotAssemblyInParts worn = s.GetCurrentRobotParts([odd](RobotPartType t) { return t == odd ? 1 : 2; });
    for (RobotPartType t : kWearableRobotPartTypes) {
      const RobotPieceRef& got = *worn.PartFor(t);
      ASSERT_NE(got, nullptr) << RobotPartTypeName(t);
      // The two checks catch different mistakes: a wrong type means the piece came from another
      // type's list, a wrong id means the callback was asked about another type.
      EXPECT_EQ(got->robotPartType, t);
      EXPECT_EQ(got->partID, t == odd ? 1 : 2) << RobotPartTypeName(t);
    }
  }
  // The named fields are the ones PartFor hands out.
  RobotAssemblyInParts worn = s.GetCurrentRobotParts([](RobotPartType) { return 1; });
  EXPECT_EQ(worn.headPart->robotPartType, RobotPartType::HEAD);
  EXPECT_EQ(worn.armsHandPart->robotPartType, RobotPartType::ARMSHAND);
  EXPECT_EQ(worn.bodyPart->robotPartType, RobotPartType::BODY);
  EXPECT_EQ(worn.legFeetPart->robotPartType, RobotPartType::LEGSFEET);
  EXPECT_EQ(worn.hatPart->robotPartType, RobotPartType::HAT);
  EXPECT_EQ(worn.accesoryPart->robotPartType, RobotPartType::ACCESSORY);
  EXPECT_EQ(worn.faceAccesoryPart->robotPartType, RobotPartType::ACCESSORY_EYES);
}

TEST(RobotPartsSettings, AnIdMissingFromTheCatalogueLeavesItsFieldEmpty) {
  const RobotPartsSettings s = TwoOfEach();
  RobotAssemblyInParts worn = s.GetCurrentRobotParts([](RobotPartType t) {
    // Neither 99 nor -1 is in the catalogue, which holds ids 1 and 2. Such an id must not raise an
    // error or disturb the other fields, so the head still gets piece 2.
    return t == RobotPartType::HAT ? 99 : t == RobotPartType::BODY ? -1 : 2;
  });
  EXPECT_EQ(worn.hatPart, nullptr);
  EXPECT_EQ(worn.bodyPart, nullptr);
  ASSERT_NE(worn.headPart, nullptr);
  EXPECT_EQ(worn.headPart->partID, 2);
}

TEST(RobotPartsSettings, ParsesListsDefaultsAndExclusions) {
  std::string error;
  // The head entry leaves out robotPartType and the arms entry states it, so both ways of writing
  // a piece are covered.
  auto s = RobotPartsSettings::FromJsonText(R"({
    "defaults": {"hatDefault": "sprites/robot/hat_default.svg", "accesoryDefault": ""},
    "headPartsList": [{"name": "Helmet", "partID": 7, "excludePartType": "HAT",
                       "pieceSprite": "sprites/robot/head_knight.svg"}],
    "armsPartsList": [{"name": "Claws", "partID": 2, "robotPartType": "ARMSHAND",
                       "pieceSprite": "a.svg", "secondPieceSprite": "b.svg", "thumbnail": "t.svg"}]
  })",
                                            &error);
  ASSERT_NE(s, nullptr) << error;
  ASSERT_NE(s->hatDefault, nullptr);
  EXPECT_EQ(s->hatDefault->path, "sprites/robot/hat_default.svg");
  EXPECT_EQ(s->accesoryDefault, nullptr);
  // A default that isn't listed stays null and is no error.
  EXPECT_EQ(s->headDefault, nullptr);
  ASSERT_EQ(s->headPartsList.size(), 1u);
  // The type comes from the list the entry stands in, here headPartsList.
  EXPECT_EQ(s->headPartsList[0]->robotPartType, RobotPartType::HEAD);
  EXPECT_EQ(s->headPartsList[0]->excludePartType, RobotPartType::HAT);
  ASSERT_EQ(s->armsPartsList.size(), 1u);
  const RobotPieceSO& claws = *s->armsPartsList[0];
  // Leaving out excludePartType means NaN, so the piece excludes nothing.
  EXPECT_EQ(claws.excludePartType, RobotPartType::NaN);
  EXPECT_EQ(claws.secondPieceSprite->path, "b.svg");
  EXPECT_EQ(claws.GetThumbnail()->path, "t.svg");
  EXPECT_TRUE(s->hatsPartsList.empty());
}

TEST(RobotPartsSettings, RejectsMalformedCatalogues) {
  // The second text is only a fragment that the error must contain, so the wording around it may
  // change. An id written as the string "3" is refused with the same message as 0: it must be a
  // non-zero number.
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "not a JSON object"},
      {R"({"headPartsList": []})", "defaults"},
      {R"({"defaults": {}, "hatsPartsList": [{"name": "Zero", "partID": 0}]})", "non-zero"},
      {R"({"defaults": {}, "hatsPartsList": [{"name": "Text", "partID": "3"}]})", "non-zero"},
      {R"({"defaults": {}, "hatsPartsList": [{"name": "Wrong", "partID": 1, "robotPartType": "HEAD"}]})",
       "another part type"},
      {R"({"defaults": {}, "hatsPartsList": [{"name": "X", "partID": 1, "excludePartType": "EARS"}]})",
       "excludePartType"},
      {R"({"defaults": {}, "bodyPartsList": {}})", "not an array"},
  };
  for (const auto& [text, why] : cases) {
    std::string error;
    // One bad entry rejects the whole catalogue. The caller gets null and a reason, never a partly
    // filled object.
    EXPECT_EQ(RobotPartsSettings::FromJsonText(text, &error), nullptr) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << " gave: " << error;
  }
}

TEST(RobotPartsSettings, TheGameCatalogueIsComplete) {
  const auto& game = RobotPartsSettings::Game();
  // The null test comes first because the path is read through the reference. A sprite counts as
  // present only if its file is found among the resources.
  auto exists = [](const SpriteRef& s) { return s && !Resources::Find(s->path).empty(); };
  // The two accessory defaults aren't in this list, so the catalogue may go without them.
  for (const SpriteRef& d : {game->hatDefault, game->headDefault, game->bodyDefault, game->legDefault,
                             game->feetDefault, game->armDefault, game->handDefault})
    EXPECT_TRUE(exists(d)) << (d ? d->path : "missing default");

  int excluding = 0, pairedWithoutSecond = 0;
  for (RobotPartType t : kWearableRobotPartTypes) {
    const auto& list = *game->ListFor(t);
    EXPECT_GE(list.size(), 3u) << RobotPartTypeName(t);
    // The set is created anew for each type, so ids must be unique within a type but may repeat
    // between types.
    std::set<int> ids;
    for (const auto& p : list) {
      EXPECT_NE(p->partID, 0) << p->name;
      EXPECT_TRUE(ids.insert(p->partID).second) << "duplicate id in " << RobotPartTypeName(t) << ": " << p->name;
      EXPECT_EQ(p->robotPartType, t) << p->name;
      // A piece that excluded its own type would remove itself as soon as it was put on.
      EXPECT_NE(p->excludePartType, t) << p->name << " would take itself off";
      EXPECT_TRUE(exists(p->pieceSprite)) << p->name;
      EXPECT_TRUE(exists(p->GetThumbnail())) << p->name;
      if (p->secondPieceSprite) {
        EXPECT_TRUE(exists(p->secondPieceSprite)) << p->name;
      }
      const bool paired = t == RobotPartType::ARMSHAND || t == RobotPartType::LEGSFEET;
      // Counted so that the catalogue keeps at least one arm or leg piece that falls back to the
      // default hands or feet.
      if (paired && !p->secondPieceSprite) ++pairedWithoutSecond;
      if (paired) {
        EXPECT_NE(p->thumbnail, nullptr) << p->name << ": an arm alone makes a poor button";
      }
      if (p->excludePartType != RobotPartType::NaN) ++excluding;
    }
  }
  // The screen needs at least three pieces per table column (tables 2 to 9).
  EXPECT_GE(game->AllPieces().size(), 24u);
  // Seven types with the minimum of three pieces make only 21, so the total of 24 is a demand of
  // its own. The two counts after it keep exclusions and single-sprite pairs in use in the real
  // data.
  EXPECT_GE(excluding, 1);
  EXPECT_GE(pairedWithoutSecond, 1);
}

TEST(RobotPieceHorquilla, AvailableFromTheThresholdLevelOn) {
  RobotPieceHorquilla h;
  h.minLevel = 3;
  // The threshold itself counts as reached: with minLevel 3, level 2 is too low and level 3 is
  // enough.
  const std::pair<int, bool> cases[] = {{0, false}, {2, false}, {3, true}, {4, true}, {50, true}};
  for (auto [level, available] : cases) EXPECT_EQ(RobotPieceHorquilla::IsAvailable(h, level), available) << level;
  h.minLevel = 0;
  EXPECT_TRUE(RobotPieceHorquilla::IsAvailable(h, 0));
}

TEST(RobotPieceHorquilla, ARiseReachesANewPieceAtTheLevelItBecomesWearable) {
  // A rise counts if some threshold lies above the old level and at or below the new one. From 1
  // to 2 the threshold 2 qualifies; from 0 to 1 nothing does, as 0 isn't above the old level; from
  // 3 to 1 the range is empty.
  const auto list = Thresholds({0, 2, 4});
  struct Case {
    int from, to;
    bool reaches;
  };
  const Case cases[] = {
      {0, 1, false},                                // the level 0 pieces are wearable from the start
      {1, 2, true},                                 // the level 2 pieces, wearable at 2
      {2, 3, false},                                // nothing new at 3
      {0, 5, true},                                 // several at once still count once
      {5, 6, false},                                // past the last threshold
      {3, 4, true},  {4, 5, false}, {3, 1, false},  // falls never count
      {2, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RobotPieceHorquilla::ReachesANewPiece(list, c.from, c.to), c.reaches) << c.from << " -> " << c.to;
  // With no thresholds, even a large rise reaches nothing.
  EXPECT_FALSE(RobotPieceHorquilla::ReachesANewPiece({}, 0, 9));

  // The shipped thresholds: a table's first piece comes with its first level,
  // each later hint with the level that makes its piece wearable.
  const auto& shipped = RobotPieceHorquilla::GameList();
  ASSERT_FALSE(shipped.empty());
  for (const auto& h : shipped) {
    EXPECT_TRUE(RobotPieceHorquilla::IsAvailable(*h, h->minLevel));
    // Coming from one level below, the threshold h itself always lies in the range, so the answer
    // must be true for every shipped entry.
    EXPECT_TRUE(RobotPieceHorquilla::ReachesANewPiece(shipped, h->minLevel - 1, h->minLevel)) << h->minLevel;
    // Works out the expected answer by a separate scan of the list. With thresholds 1 and 3, going
    // from 1 to 2 must give no hint, while going from 3 to 4 would need a threshold at 4.
    bool pieceAtNext = false;
    for (const auto& other : shipped) pieceAtNext = pieceAtNext || other->minLevel == h->minLevel + 1;
    EXPECT_EQ(RobotPieceHorquilla::ReachesANewPiece(shipped, h->minLevel, h->minLevel + 1), pieceAtNext)
        << "a hint one level late, after " << h->minLevel;
  }
}

TEST(RobotPieceHorquilla, TwoThresholdsAtOneLevelMakeOneHint) {
  // The answer is a bool, so two pieces at level 1 give one yes on the way from 0 to 1, and
  // neither is reported again from 1 to 2.
  const auto list = Thresholds({1, 1});
  EXPECT_TRUE(RobotPieceHorquilla::ReachesANewPiece(list, 0, 1));
  EXPECT_FALSE(RobotPieceHorquilla::ReachesANewPiece(list, 1, 2));
}

TEST(RobotPieceHorquilla, ParsesSortsAndRejects) {
  std::string error;
  // The levels come in as 5, 1, 3 and must come out as 1, 3, 5. The entry without a name is
  // accepted, so only minLevel is required.
  auto list = RobotPieceHorquilla::FromJsonText(
      R"({"horquillas": [{"name": "b", "minLevel": 5}, {"name": "a", "minLevel": 1}, {"minLevel": 3}]})", &error);
  EXPECT_TRUE(error.empty()) << error;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->name, "a");
  EXPECT_EQ(list[1]->minLevel, 3);
  EXPECT_EQ(list[2]->name, "b");

  // Four ways to fail: an array at the top level, an entry without minLevel, a level that isn't a
  // whole number, and a missing "horquillas" key.
  for (const char* bad : {"[]", R"({"horquillas": [{"name": "x"}]})", R"({"horquillas": [{"minLevel": 1.5}]})",
                          R"({"thresholds": []})"}) {
    // Cleared on each round, or the message of the previous case could pass for this one's.
    error.clear();
    // A failed parse returns an empty list plus a message, while the successful one above left the
    // message empty.
    EXPECT_TRUE(RobotPieceHorquilla::FromJsonText(bad, &error).empty()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(RobotPieceHorquilla, TheGameThresholdsAreAscending) {
  const auto& list = RobotPieceHorquilla::GameList();
  ASSERT_GE(list.size(), 3u);
  // Strictly ascending, so the shipped list has no two thresholds at one level, although the rule
  // itself copes with them. The size is asserted first because front() on an empty list is
  // undefined.
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1]->minLevel, list[i]->minLevel);
  // Level 0 is a fresh table: the first pieces wait for the first level up.
  EXPECT_GE(list.front()->minLevel, 1);
}
