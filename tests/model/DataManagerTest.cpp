/*
 * Checks the store of settings and progress, where each value sits in Prefs beside a second entry
 * holding a SHA-1 check. The check covers the value's text, a token kept under "Juego", the key
 * and a salt. Most tests write through DataManager, alter Prefs behind its back and read again: a
 * value whose check does not match is replaced by its default and stored with a fresh check. The
 * token is shared by all entries and is made on first use, so losing it invalidates everything
 * stored before.
 */
#include <cmath>
#include <functional>
#include <string>

#include "SavedDataFixture.h"
#include "model/DataManager.h"
#include "platform/system/Crypto.h"

namespace {
using DM = DataManager;

// The check of a value is stored under the value's key plus "CK", for example "MusicCK" for
// "Music".
std::string Check(const std::string& key) { return Prefs::GetString(key + "CK"); }

// The check the store must hold for `valueText` under `key` with the current token.
std::string ExpectedCheck(const std::string& valueText, const std::string& key) {
  // The order of the parts matters, because the digest is taken over one joined text: value,
  // token, key, salt. The token is read from Prefs at the time of the call, so call this only
  // after the store has created it.
  return Crypto::Sha1Base64(valueText + Prefs::GetString("Juego") + key + DM::SALT);
}
}  // namespace

TEST(DataManagerCheck, KnownTokenKeyAndValueGiveAKnownCheck) {
  // The expected digests hold for one salt only, so a build with another salt skips them instead
  // of failing.
  if (std::string(DM::SALT) != "Rb") GTEST_SKIP() << "known texts are for the default salt";
  // The token is passed in here, so these results depend on no stored state. They pin the format:
  // if the joining order or the digest changed, values already saved by players would fail their
  // checks and fall back to defaults.
  EXPECT_EQ(DM::CheckText("1", "TOKEN", "Music"), "lENJnqTRWeCEKtmAk35fzzw/6uM=");
  EXPECT_EQ(DM::CheckText("-12", "TOKEN", "tablaXP4"), "B+2DlemfTDj3vDDk6iknixv+mR4=");
  EXPECT_EQ(DM::CheckText("0.5", "TOKEN", "SCROLL_HOR_SINGLE_POS"), "sh5yduLyAT8sVaQfob+fKCB4omo=");
  // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
  // of "and" is one. The bytes are UTF-8, so the check is taken over the encoded text.
  EXPECT_EQ(DM::CheckText("\xC3\xB1"
                          "and\xC3\xBA",
                          "TOKEN", "Idioma"),
            "nwU3eHASXqUq9bHj34gf0XsMQpU=");
}

TEST(DataManagerCheck, ValueTextsOfNumbers) {
  // This text goes into the check, so its format is part of the saved data: printing a number
  // differently would make stored values fail.
  EXPECT_EQ(DM::ValueText(0), "0");
  EXPECT_EQ(DM::ValueText(-12), "-12");
  EXPECT_EQ(DM::ValueText(1234567), "1234567");
  EXPECT_EQ(DM::ValueText(0.5f), "0.5");
  EXPECT_EQ(DM::ValueText(1.0f / 3.0f), "0.3333333");  // seven significant digits
  EXPECT_EQ(DM::ValueText(0.0f), "0");
  // Eight digits do not fit in seven significant ones, so the value is rounded to 1.234568 and
  // written with an exponent.
  EXPECT_EQ(DM::ValueText(12345678.0f), "1.234568e+07");
}

// Tests in this fixture count on an empty store at the start; the first one counts the entries
// exactly.
class DataManagerTest : public SavedDataTest {};

TEST_F(DataManagerTest, FirstReadOfMusicStoresValueCheckAndToken) {
  EXPECT_TRUE(DM::Music());
  EXPECT_EQ(Prefs::GetInt("Music", -1), 1);
  const std::string token = Prefs::GetString("Juego");
  // A SHA-1 digest has 20 bytes. Base64 turns each group of three bytes, including the last
  // incomplete one, into four characters: seven groups, 28 characters.
  EXPECT_EQ(token.size(), 28u);
  EXPECT_EQ(Crypto::Base64Decode(token).value_or("").size(), 20u);  // a SHA-1 digest
  EXPECT_EQ(Check("Music").size(), 28u);
  EXPECT_EQ(Check("Music"), ExpectedCheck("1", "Music"));
  // The three entries are "Music", "MusicCK" and "Juego": one read of a missing value creates all
  // of them.
  EXPECT_EQ(Prefs::Count(), 3);
  EXPECT_EQ(DM::Inicializar(), token);  // made once, then kept
}

TEST_F(DataManagerTest, FreshInstallDefaultsUnderTheirKeys) {
  // Bools are turned into "1" or "0", the same text that goes into their check, so `expected`
  // serves both as the value read and as the input to ExpectedCheck.
  struct Case {
    const char* key;
    std::function<std::string()> read;
    std::string expected;
  } cases[] = {
      {"Music", [] { return std::to_string(DM::Music()); }, "1"},
      {"SOUND_EFFECTS", [] { return std::to_string(DM::SoundEffects()); }, "1"},
      {"CAN_ASKED_FOR_REVIEW", [] { return std::to_string(DM::CanBeAskedForReview()); }, "1"},
      {"HAS_PLAYED_AT_LEAST_ONCE", [] { return std::to_string(DM::HasPlayedAtLeastOnce()); }, "0"},
      {"REST_LEFT_BEFORE_REVIEW", [] { return std::to_string(DM::RestLeftBeforeReview()); }, "0"},
      {"IS_THERE_A_NEW_PIECE", [] { return std::to_string(DM::IsThereANewPiece()); }, "0"},
      {"NEW_PIECE_TABLE_NUMBER", [] { return std::to_string(DM::NewPieceTableNumber()); }, "2"},
      {"HAS_DONE_PIECE_TUTORIAL", [] { return std::to_string(DM::HasDonePieceTutorial()); }, "0"},
      {"SHOW_ACTIVITY_TIMER", [] { return std::to_string(DM::ShowActivityTimer()); }, "1"},
      {"REDUCE_LIGHT_FLICKER", [] { return std::to_string(DM::ReduceLightFlicker()); }, "0"},
      {"SHOW_TUTORIALS", [] { return std::to_string(DM::ShowTutorials()); }, "1"},
      {"HAS_SEEN_SELECTOR_INTRO", [] { return std::to_string(DM::HasSeenSelectorIntro()); }, "0"},
      {"SCROLL_HOR_SINGLE_POS", [] { return DM::ValueText(DM::ScrollRectLastSinglePlayerHorPos()); }, "0"},
      {"SCROLL_HOR_MULTI_POS", [] { return DM::ValueText(DM::ScrollRectLastMultiPlayerHorPos()); }, "0"},
      {"SINGLE_TABLE_SELECTED", [] { return std::to_string(DM::SingleTableSelected()); }, "2"},
      {"Idioma", [] { return DM::Idioma(); }, "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Shows that the entry comes from the read below and was not there before, so no earlier row
    // may touch the same key.
    EXPECT_FALSE(Prefs::HasKey(c.key));
    EXPECT_EQ(c.read(), c.expected);
    ASSERT_TRUE(Prefs::HasKey(c.key));
    EXPECT_EQ(Check(c.key), ExpectedCheck(c.expected, c.key));
    EXPECT_EQ(c.read(), c.expected);  // the stored default reads back
  }
}

TEST_F(DataManagerTest, PropertiesKeepWhatIsWritten) {
  // Each value written differs from the default checked in the test above, so a lost write cannot
  // pass unnoticed. All writes come before the first read, which also exposes a setter that writes
  // over another one's key.
  DM::SetMusic(false);
  DM::SetSoundEffects(false);
  DM::SetCanBeAskedForReview(false);
  DM::SetHasPlayedAtLeastOnce(true);
  DM::SetRestLeftBeforeReview(-3);
  DM::SetIsThereANewPiece(true);
  DM::SetNewPieceTableNumber(7);
  DM::SetHasDonePieceTutorial(true);
  DM::SetShowActivityTimer(false);
  DM::SetReduceLightFlicker(true);
  DM::SetShowTutorials(false);
  DM::SetHasSeenSelectorIntro(true);
  DM::SetScrollRectLastSinglePlayerHorPos(0.37f);
  DM::SetScrollRectLastMultiPlayerHorPos(1.0f / 3.0f);
  DM::SetSingleTableSelected(9);
  DM::SetIdioma("ru");
  EXPECT_FALSE(DM::Music());
  EXPECT_FALSE(DM::SoundEffects());
  EXPECT_FALSE(DM::CanBeAskedForReview());
  EXPECT_TRUE(DM::HasPlayedAtLeastOnce());
  EXPECT_EQ(DM::RestLeftBeforeReview(), -3);
  EXPECT_TRUE(DM::IsThereANewPiece());
  EXPECT_EQ(DM::NewPieceTableNumber(), 7);
  EXPECT_TRUE(DM::HasDonePieceTutorial());
  EXPECT_FALSE(DM::ShowActivityTimer());
  EXPECT_TRUE(DM::ReduceLightFlicker());
  EXPECT_FALSE(DM::ShowTutorials());
  EXPECT_TRUE(DM::HasSeenSelectorIntro());
  EXPECT_EQ(DM::ScrollRectLastSinglePlayerHorPos(), 0.37f);
  // The comparison is exact, so the float itself must be stored. Its check text "0.3333333" would
  // parse to a slightly different float than 1/3.
  EXPECT_EQ(DM::ScrollRectLastMultiPlayerHorPos(), 1.0f / 3.0f);
  EXPECT_EQ(DM::SingleTableSelected(), 9);
  EXPECT_EQ(DM::Idioma(), "ru");
  EXPECT_EQ(Prefs::GetInt("Music", -1), 0);
  // The float's check is taken over its short decimal text, "0.37", not over its binary value.
  EXPECT_EQ(Check("SCROLL_HOR_SINGLE_POS"), ExpectedCheck("0.37", "SCROLL_HOR_SINGLE_POS"));
}

TEST_F(DataManagerTest, ValuesChangedOutsideTheGameFallBackAndAreRewritten) {
  // Each row writes a value through the store, changes an entry directly in Prefs and expects the
  // default on the next read. The fallback always differs from the value written, so returning the
  // old value would fail. In the float row the texts "0.75" and "0.7500001" still differ within
  // seven digits; in the last row the text "5" does not pass for the number 5.
  struct Case {
    const char* what;
    std::function<void()> write, tamper;
    std::function<std::string()> read;
    std::string fallback;
    const char* key;
  } cases[] = {
      {"int value", [] { DM::SetTableXP(4, 250); }, [] { Prefs::SetInt("tablaXP4", 900); },
       [] { return std::to_string(DM::GetTableXP(4)); }, "0", "tablaXP4"},
      {"bool value", [] { DM::SetMusic(false); }, [] { Prefs::SetInt("Music", 2); },
       [] { return std::to_string(DM::Music()); }, "1", "Music"},
      {"float value", [] { DM::SetScrollRectLastMultiPlayerHorPos(0.75f); },
       [] { Prefs::SetFloat("SCROLL_HOR_MULTI_POS", 0.7500001f); },
       [] { return DM::ValueText(DM::ScrollRectLastMultiPlayerHorPos()); }, "0", "SCROLL_HOR_MULTI_POS"},
      {"string value", [] { DM::SetIdioma("de"); }, [] { Prefs::SetString("Idioma", "DE"); },
       [] { return DM::Idioma(); }, "en", "Idioma"},
      {"altered check", [] { DM::SetSingleTableSelected(6); }, [] { Prefs::SetString("SINGLE_TABLE_SELECTEDCK", "x"); },
       [] { return std::to_string(DM::SingleTableSelected()); }, "2", "SINGLE_TABLE_SELECTED"},
      {"deleted check", [] { DM::SetMusic(false); }, [] { Prefs::DeleteKey("MusicCK"); },
       [] { return std::to_string(DM::Music()); }, "1", "Music"},
      {"value of another type", [] { DM::SetNewPieceTableNumber(5); },
       [] { Prefs::SetString("NEW_PIECE_TABLE_NUMBER", "5"); },
       [] { return std::to_string(DM::NewPieceTableNumber()); }, "2", "NEW_PIECE_TABLE_NUMBER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row gets a fresh store, since some rows share a key and the token would otherwise
    // carry over.
    Prefs::OpenInMemory();
    c.write();
    c.tamper();
    EXPECT_EQ(c.read(), c.fallback);
    EXPECT_EQ(Check(c.key), ExpectedCheck(c.fallback, c.key));  // rewritten with a fresh check
    // The count is taken after the repair. A second read must find a valid pair and add nothing.
    const int entries = Prefs::Count();
    EXPECT_EQ(c.read(), c.fallback);  // and it stays so
    EXPECT_EQ(Prefs::Count(), entries);
  }
}

TEST_F(DataManagerTest, TamperedExperienceReadsZeroThenGrowsAgain) {
  DM::SetTableXP(4, 120);
  Prefs::SetInt("tablaXP4", 5000);
  // The result is 0 and not 120: the check can tell that the value was changed but cannot restore
  // the earlier one. The zero is written back, so later experience is added to it and not to 5000.
  EXPECT_EQ(DM::GetTableXP(4), 0);
  EXPECT_EQ(Prefs::GetInt("tablaXP4", -1), 0);
  DM::AddExpToTable(4, 30);
  EXPECT_EQ(DM::GetTableXP(4), 30);
  DM::AddExpToTable(4, 2000000);  // no upper limit
  EXPECT_EQ(DM::GetTableXP(4), 2000030);
  DM::SetTableXP(4, 2147483600);
  // The sum would be 2147483700, which is 53 more than an int can hold, so the total stops at
  // 2147483647.
  DM::AddExpToTable(4, 100);  // but no wrapping round to a negative total
  EXPECT_EQ(DM::GetTableXP(4), 2147483647);
}

TEST_F(DataManagerTest, AlteredLanguageBecomesEnglishWhateverTheDevice) {
  Device::OverrideSystemLanguage(SystemLanguage::French);
  EXPECT_EQ(DM::Idioma(), "fr");
  // "#" is not a Base64 character, so the altered check is certain to differ from the real one.
  Prefs::SetString("IdiomaCK", Check("Idioma").replace(0, 1, "#"));
  // A failed check leads to the fixed "en" and not to the device language, although the device
  // still reports French. The device is asked only when there is no stored language.
  EXPECT_EQ(DM::Idioma(), "en");
  EXPECT_EQ(Prefs::GetString("Idioma"), "en");
}

TEST_F(DataManagerTest, ARemovedTokenIsRemadeAndOlderValuesFallBackOneByOne) {
  DM::SetTableXP(2, 340);
  DM::SetMusic(false);
  DM::SetIdioma("pt");
  const std::string oldToken = Prefs::GetString("Juego");
  // Every stored check was computed with this token, so without it none of the three values can be
  // verified any more.
  Prefs::DeleteKey("Juego");

  // This read creates the new token and repairs only the entry it asks for. The others stay as
  // they are until they are read.
  EXPECT_EQ(DM::GetTableXP(2), 0);
  const std::string newToken = Prefs::GetString("Juego");
  EXPECT_EQ(newToken.size(), 28u);
  EXPECT_NE(newToken, oldToken);
  // Not read yet: still as it was stored, failing only when read.
  EXPECT_EQ(Prefs::GetInt("Music", -1), 0);
  EXPECT_TRUE(DM::Music());
  EXPECT_EQ(DM::Idioma(), "en");
  // The token must not be made again while the other entries are repaired, or the ones just
  // rewritten would fail in turn.
  EXPECT_EQ(Prefs::GetString("Juego"), newToken);
  DM::SetTableXP(2, 10);
  EXPECT_EQ(DM::GetTableXP(2), 10);  // new writes check against the new token
}

TEST_F(DataManagerTest, FirstLanguageComesFromTheDevice) {
  // Some codes are the program's own and not ISO 639-1, such as "jp" for Japanese and "cs" and
  // "ct" for Chinese. Languages without a code, such as Catalan and Dutch, become "en".
  const std::pair<SystemLanguage, const char*> cases[] = {
      {SystemLanguage::Chinese, "cs"},
      {SystemLanguage::ChineseSimplified, "cs"},
      {SystemLanguage::ChineseTraditional, "ct"},
      {SystemLanguage::Danish, "da"},
      {SystemLanguage::Finnish, "fi"},
      {SystemLanguage::French, "fr"},
      {SystemLanguage::German, "de"},
      {SystemLanguage::Italian, "it"},
      {SystemLanguage::Japanese, "jp"},
      {SystemLanguage::Korean, "ko"},
      {SystemLanguage::Norwegian, "no"},
      {SystemLanguage::Portuguese, "pt"},
      {SystemLanguage::Russian, "ru"},
      {SystemLanguage::Spanish, "es"},
      {SystemLanguage::Swedish, "sv"},
      {SystemLanguage::English, "en"},
      {SystemLanguage::Catalan, "en"},
      {SystemLanguage::Dutch, "en"},
      {SystemLanguage::Other, "en"},
  };
  for (const auto& [lang, code] : cases) {
    SCOPED_TRACE(code);
    // The first read saves its answer, so each row needs an empty store for the device to be asked
    // again.
    Prefs::OpenInMemory();
    Device::OverrideSystemLanguage(lang);
    EXPECT_EQ(DM::Idioma(), code);
    EXPECT_EQ(Prefs::GetString("Idioma"), code);
    // Only the first read asks the device.
    Device::OverrideSystemLanguage(lang == SystemLanguage::Swedish ? SystemLanguage::Russian : SystemLanguage::Swedish);
    // The device now reports Swedish, or Russian in the Swedish row, so it is a real change every
    // time and the old code can only come from the store.
    EXPECT_EQ(DM::Idioma(), code);
  }
}

TEST_F(DataManagerTest, TablesTwoAndThreeStartSelected) {
  // The default depends on the table number. These reads also store a flag for each table from 1
  // to 9.
  for (int t = 1; t <= 9; ++t) EXPECT_EQ(DM::GetTableSelectedStatus(t), t == 2 || t == 3) << t;
  DM::SetTableSelectedStatus(2, false);
  DM::SetTableSelectedStatus(7, true);
  EXPECT_FALSE(DM::GetTableSelectedStatus(2));
  EXPECT_TRUE(DM::GetTableSelectedStatus(7));
  EXPECT_EQ(Prefs::GetInt("TABLE_SELECTED_7", -1), 1);
  // A tampered flag falls back to the table's own default.
  Prefs::SetInt("TABLE_SELECTED_2", 1);
  Prefs::SetInt("TABLE_SELECTED_7", 0);
  EXPECT_TRUE(DM::GetTableSelectedStatus(2));
  EXPECT_FALSE(DM::GetTableSelectedStatus(7));
}

TEST_F(DataManagerTest, ScoresAreStoredTruncatedUnderTheirActivityAndVariant) {
  EXPECT_FALSE(Prefs::HasKey("max_scoreTABLAS_ALEATORIASVARIANT_1"));
  // The key is built from a prefix, the activity's id and the variant number, so each variant has
  // its own score.
  EXPECT_EQ(DM::GetActivityScore(ActivityKind::TABLE_RANDOM, 1), 0);
  EXPECT_TRUE(Prefs::HasKey("max_scoreTABLAS_ALEATORIASVARIANT_1"));  // the first read creates it
  EXPECT_EQ(Check("max_scoreTABLAS_ALEATORIASVARIANT_1"), ExpectedCheck("0", "max_scoreTABLAS_ALEATORIASVARIANT_1"));

  // Scores lose their decimals towards zero: -3.7 gives -3 and -0.5 gives 0. In C++, converting
  // NaN or an out-of-range float to int is undefined, so those inputs need handling of their own:
  // 1e12 stops at the largest int and NaN becomes 0.
  const std::pair<float, int> cases[] = {{57.9f, 57},         {-0.5f, 0}, {-3.7f, -3},
                                         {1e12f, 2147483647}, {NAN, 0},   {120.0f, 120}};
  for (const auto& [score, stored] : cases) {
    DM::SetActivityScore(ActivityKind::TABLE_CLEAR_X, 0, score);
    EXPECT_EQ(Prefs::GetInt("max_scoreMULT_2_INCOGNITAVARIANT_0", -99), stored) << score;
    // The Activity and Exercise functions are two names for one entry: a score written through
    // either can be read through the other.
    EXPECT_EQ(DM::GetExerciseScore(ActivityKind::TABLE_CLEAR_X, 0), stored) << score;
  }
  DM::SetExerciseScore(ActivityKind::TABLE_PRACTICE, 1, 40);
  EXPECT_EQ(DM::GetActivityScore(ActivityKind::TABLE_PRACTICE, 1), 40);
  // Variant 0 stays at 0 although variant 1 of the same activity now holds 40.
  EXPECT_EQ(DM::GetActivityScore(ActivityKind::TABLE_PRACTICE, 0), 0);
}

TEST_F(DataManagerTest, ActivityIdsAndCompositeKeys) {
  EXPECT_EQ(DM::GetActivityIdFromKind(ActivityKind::TABLE_PRACTICE), "TABLAS_ORDEN");
  EXPECT_EQ(DM::GetActivityIdFromKind(ActivityKind::TABLE_RANDOM), "TABLAS_ALEATORIAS");
  EXPECT_EQ(DM::GetActivityIdFromKind(ActivityKind::TABLE_CLEAR_X), "MULT_2_INCOGNITA");
  // A kind without an id gives an empty text, not an error, so its score key simply lacks the
  // middle part.
  EXPECT_EQ(DM::GetActivityIdFromKind(ActivityKind(7)), "");
  EXPECT_EQ(DM::ScoreKey(ActivityKind(7), 0), "max_scoreVARIANT_0");
  EXPECT_EQ(DM::ActiveFor1vs1Key(ActivityKind::TABLE_RANDOM), "ACTIVITY_ACTIVE_FOR_1V1TABLAS_ALEATORIAS");
  // These exact texts are the names of saved entries. Changing one would leave the stored value
  // behind under the old key, and the player would see the default.
  EXPECT_EQ(DM::TableXPKey(9), "tablaXP9");
  EXPECT_EQ(DM::TableSelectedKey(10), "TABLE_SELECTED_10");
  EXPECT_EQ(DM::RobotPieceKey(RobotPartType::ACCESSORY_EYES), "ROBOT_PIECEACCESSORY_EYES");
  // The part name and the piece number are joined without a separator: HAT and 12 end in "HAT12".
  EXPECT_EQ(DM::PieceUnlockKey(RobotPartType::HAT, 12), "ROBOT_PIECE_UNLOCKEDHAT12");
  // Nothing of this store can collide with the two plain keys other parts keep.
  for (const char* plain : {"HAS_SEND_TUTORIAL_START", "DYNAMIC_SETTINGS"}) {
    EXPECT_NE(DM::TableXPKey(1), plain);
    EXPECT_NE(std::string(plain).substr(0, 7), DM::ROBOT_PIECE);
  }
}

TEST_F(DataManagerTest, TwoPlayerFlagsDefaultToggleAndShareOneEntry) {
  EXPECT_TRUE(DM::GetActivityActiveFor1vs1(ActivityKind::TABLE_PRACTICE));
  EXPECT_FALSE(DM::GetExerciseActiveFor1vs1(ActivityKind::TABLE_CLEAR_X));
  // Toggle returns the new state. This flag starts off, so the first toggle gives true and the
  // second, through the other name, gives false.
  EXPECT_TRUE(DM::ToggleActivityActiveFor1vs1(ActivityKind::TABLE_RANDOM));
  EXPECT_TRUE(DM::GetActivityActiveFor1vs1(ActivityKind::TABLE_RANDOM));
  EXPECT_TRUE(DM::GetExerciseActiveFor1vs1(ActivityKind::TABLE_RANDOM));
  EXPECT_FALSE(DM::ToggleExerciseActiveFor1vs1(ActivityKind::TABLE_RANDOM));
  EXPECT_EQ(Prefs::GetInt("ACTIVITY_ACTIVE_FOR_1V1TABLAS_ALEATORIAS", -1), 0);
  DM::SetExerciseActiveFor1vs1(ActivityKind::TABLE_PRACTICE, false);
  EXPECT_FALSE(DM::GetActivityActiveFor1vs1(ActivityKind::TABLE_PRACTICE));
}

TEST_F(DataManagerTest, RobotPiecesWornAndUnlocksSeen) {
  EXPECT_EQ(DM::GetCurrentRobotPieceID(RobotPartType::HEAD), 0);
  DM::SetCurrentRobotPieceID(RobotPartType::HEAD, 4);
  DM::SetCurrentRobotPieceID(RobotPartType::LEGSFEET, 2);
  EXPECT_EQ(DM::GetCurrentRobotPieceID(RobotPartType::HEAD), 4);
  EXPECT_EQ(DM::GetCurrentRobotPieceID(RobotPartType::LEGSFEET), 2);
  EXPECT_EQ(Prefs::GetInt("ROBOT_PIECEHEAD"), 4);
  // The piece number written here has no matching check, so the part goes back to piece 0 and not
  // to the earlier piece 4.
  Prefs::SetInt("ROBOT_PIECEHEAD", 5);
  EXPECT_EQ(DM::GetCurrentRobotPieceID(RobotPartType::HEAD), 0);

  EXPECT_FALSE(DM::GetHasSeenPieceUnlock(RobotPartType::HAT, 3));
  DM::SetHasSeenPieceUnlock(RobotPartType::HAT, 3, true);
  EXPECT_TRUE(DM::GetHasSeenPieceUnlock(RobotPartType::HAT, 3));
  // The mark is kept per part and piece number together, so seeing HAT 3 says nothing about HAT 4
  // or HEAD 3.
  EXPECT_FALSE(DM::GetHasSeenPieceUnlock(RobotPartType::HAT, 4));
  EXPECT_FALSE(DM::GetHasSeenPieceUnlock(RobotPartType::HEAD, 3));
}

TEST_F(DataManagerTest, ExistePrimitivesWriteTheDefaultOnlyWhenAbsent) {
  EXPECT_EQ(DM::Existe("custom", 5), 5);
  // The default counts only when nothing valid is stored: the first call saved 5, so 9 is ignored.
  EXPECT_EQ(DM::Existe("custom", 9), 5);
  // In overload resolution a string literal converts to bool more readily than to std::string. The
  // comparison with "hola" therefore also shows that the text version was chosen.
  EXPECT_EQ(DM::Existe("text", "hola"), "hola");
  EXPECT_EQ(DM::Existe("text", "adios"), "hola");
  EXPECT_EQ(DM::Existe("f", 2.5f), 2.5f);
  EXPECT_TRUE(DM::Existe("b", true));
  EXPECT_TRUE(DM::Existe("b", false));
  // A value without a check is not trusted, even when present.
  Prefs::SetInt("plain", 8);
  EXPECT_EQ(DM::Existe("plain", 3), 3);
  EXPECT_EQ(DM::Leer("never", 6), 6);
  // The first Leer stored its default 6 under the missing key, so the second call finds it and
  // ignores 7.
  EXPECT_EQ(DM::Leer("never", 7), 6);
}
