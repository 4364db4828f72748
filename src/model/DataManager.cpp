/*
 * Keeps settings and progress in Prefs, each value saved with a check: a hash over the value's
 * text, the install token, the key and a salt. The properties and keyed operations build a key and
 * go through Existe or Leer, which compute the check again and put the default in place of a value
 * that does not match. Guardar writes value and check together. Checks share one token, so a new
 * token resets what was saved before. Init or InitFile must open the store before the first read
 * or write.
 */
#include "model/DataManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <set>

#include "platform/system/Crypto.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "platform/system/Random.h"
#include "platform/system/StdShims.h"

// sizeof counts the closing zero. The salt is part of each check, so changing it makes the values
// already saved fail theirs and fall back to defaults.
static_assert(sizeof(ROBOTABLAS_INTEGRITY_SALT) == 3, "the integrity salt is two ASCII characters");

// ---------------------------------------------------------------- set-up

void DataManager::Init(const std::string& dataDir) { Prefs::Open(dataDir + "/prefs.sqlite3"); }

void DataManager::InitFile(const std::string& prefsPath) { Prefs::Open(prefsPath); }

void DataManager::Shutdown() { Prefs::Close(); }

// ---------------------------------------------------------------- storage primitives

namespace {
// The check sits in its own row beside the value, so no value key may equal another key plus CK.
std::string CheckKey(const std::string& k) { return k + DataManager::CK; }

// A value that was there and is replaced by its default (a failed check, a
// kind it cannot be read as) says so once per run, naming the key, never the
// value: a first read of a key that was never stored is no reset.
void NoteReset(const std::string& k) {
  // The path is part of the entry, so opening another prefs file lets the same key be reported
  // again. An absent key fails HasEntry first and is not marked as said.
  static std::set<std::string> said;
  if (Prefs::HasEntry(k) && said.insert(Prefs::path() + "\n" + k).second)
    Log::Warning("DataManager: saved " + k +
                 " could not be used (a failed check, or a value of another kind); reset to its default");
}
}  // namespace

std::string DataManager::ValueText(int v) { return std::to_string(v); }

// Seven significant digits with no use of the locale: 0.1f gives "0.1" and a third gives
// "0.3333333". Checks are made from this text, so another precision or format would reset the
// floats already saved. The longest result is far shorter than the buffer.
std::string DataManager::ValueText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  return std::string(buf, r.ptr);
}

// The order of the four parts belongs to the saved format and must stay. As the key is one of
// them, a value and check copied to another key do not match there.
std::string DataManager::CheckText(const std::string& valueText, const std::string& token, const std::string& key) {
  return Crypto::Sha1Base64(valueText + token + key + SALT);
}

std::string DataManager::NewInstallToken() {
  return Crypto::Sha1Base64(std::to_string(Random::Range(1000, 100000000)));
}

// Returns the install token and makes it on first use. Reads and writes both come through here, so
// the first of either creates it.
std::string DataManager::Inicializar() {
  std::string token = Prefs::GetString(JUEGO);
  if (token.empty()) {
    if (Prefs::HasEntry(JUEGO))
      Log::Warning(std::string("DataManager: saved ") + JUEGO +
                   " (the install token) could not be read; a new one is made and every saved value resets to its "
                   "default");
    token = NewInstallToken();
    Prefs::SetString(JUEGO, token);
  }
  return token;
}

// A bool is saved as the int 1 or 0, and the bool form of Existe reads it back the same way.
void DataManager::Guardar(const std::string& k, bool valor) { Guardar(k, valor ? 1 : 0); }

void DataManager::Guardar(const std::string& k, int valor) {
  // The batch opens before Inicializar, so a token made by this call is written along with the
  // pair. It must live to the end of the function: a value stored without its new check would be
  // reset on the next read.
  Prefs::Batch together;  // value and check land as one write
  const std::string token = Inicializar();
  const std::string check = CheckText(ValueText(valor), token, k);
  Prefs::SetInt(k, valor);
  Prefs::SetString(CheckKey(k), check);
}

void DataManager::Guardar(const std::string& k, const std::string& valor) {
  Prefs::Batch together;  // value and check land as one write
  const std::string token = Inicializar();
  const std::string check = CheckText(valor, token, k);
  Prefs::SetString(k, valor);
  Prefs::SetString(CheckKey(k), check);
}

void DataManager::Guardar(const std::string& k, float valor) {
  Prefs::Batch together;  // value and check land as one write
  const std::string token = Inicializar();
  const std::string check = CheckText(ValueText(valor), token, k);
  Prefs::SetFloat(k, valor);
  Prefs::SetString(CheckKey(k), check);
}

// Reading can write. For a key that was never saved the stored check is empty, which no hash
// equals, so the fallback is saved and returned with no log line. After that the entry has a
// matching check and later reads take the short way out.
int DataManager::Leer(const std::string& k, int fallbackValue) {
  const int v = Prefs::GetInt(k, 0);
  if (CheckText(ValueText(v), Inicializar(), k) == Prefs::GetString(CheckKey(k))) return v;
  NoteReset(k);
  Guardar(k, fallbackValue);
  return fallbackValue;
}

// A saved empty string is a real value here: its check tells it from a missing entry, which also
// reads as empty.
std::string DataManager::Leer(const std::string& k, const std::string& fallbackValue) {
  std::string v = Prefs::GetString(k);
  if (CheckText(v, Inicializar(), k) == Prefs::GetString(CheckKey(k))) return v;
  NoteReset(k);
  Guardar(k, fallbackValue);
  return fallbackValue;
}

float DataManager::Leer(const std::string& k, float fallbackValue) {
  const float v = Prefs::GetFloat(k, 0.0f);
  // The text is made again from the float that was read, so it matches when the store gives back
  // the same number that Guardar hashed.
  if (CheckText(ValueText(v), Inicializar(), k) == Prefs::GetString(CheckKey(k))) return v;
  NoteReset(k);
  Guardar(k, fallbackValue);
  return fallbackValue;
}

bool DataManager::Existe(const std::string& k, bool valorPorDefecto) { return Existe(k, valorPorDefecto ? 1 : 0) != 0; }

// Stores the default when the key is absent, then reads through Leer, so the result has passed its
// check either way. On a first run Music() stores 1 with its check and reads that 1 back.
int DataManager::Existe(const std::string& k, int valorPorDefecto) {
  if (!Prefs::HasKey(k)) {
    NoteReset(k);  // (a row of another kind)
    Guardar(k, valorPorDefecto);
  }
  return Leer(k, valorPorDefecto);
}

std::string DataManager::Existe(const std::string& k, const std::string& valorPorDefecto) {
  if (!Prefs::HasKey(k)) {
    NoteReset(k);  // (a row of another kind)
    Guardar(k, valorPorDefecto);
  }
  return Leer(k, valorPorDefecto);
}

float DataManager::Existe(const std::string& k, float valorPorDefecto) {
  if (!Prefs::HasKey(k)) {
    NoteReset(k);  // (a row of another kind)
    Guardar(k, valorPorDefecto);
  }
  return Leer(k, valorPorDefecto);
}

void DataManager::FlushSave() { Prefs::Save(); }

// ---------------------------------------------------------------- properties

std::string DataManager::LanguageCodeForDevice() {
  // "cs", "ct" and "jp" are not the ISO 639-1 codes (there "cs" is Czech and Japanese is "ja").
  // They are saved as the language setting, so changing one here would not change what is already
  // stored. Chinese without a script counts as simplified, and a language not listed gives "en".
  switch (Device::systemLanguage()) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
      return "cs";
    case SystemLanguage::ChineseTraditional:
      return "ct";
    case SystemLanguage::Danish:
      return "da";
    case SystemLanguage::Finnish:
      return "fi";
    case SystemLanguage::French:
      return "fr";
    case SystemLanguage::German:
      return "de";
    case SystemLanguage::Italian:
      return "it";
    case SystemLanguage::Japanese:
      return "jp";
    case SystemLanguage::Korean:
      return "ko";
    case SystemLanguage::Norwegian:
      return "no";
    case SystemLanguage::Portuguese:
      return "pt";
    case SystemLanguage::Russian:
      return "ru";
    case SystemLanguage::Spanish:
      return "es";
    case SystemLanguage::Swedish:
      return "sv";
    default:
      return "en";
  }
}

// The device decides only the first read; afterwards "en" matters only when
// the stored code fails its check.
std::string DataManager::Idioma() {
  const std::string code = Existe(IDIOMA, Prefs::HasKey(IDIOMA) ? std::string("en") : LanguageCodeForDevice());
  // A code is a few letters ("pt", "jp"); anything else is read as "en", as a
  // failed check is, and stored once so the next start reads it plainly.
  const bool plausible = !code.empty() && code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
    // Plain ranges keep the test free of the locale and of negative char values, which the isalnum
    // family must not be given.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  if (plausible) return code;
  Log::Warning(std::string("DataManager: saved ") + IDIOMA + " is out of range; using en");
  // The explicit std::string matters: among the overloads defined here a bare literal would
  // convert to bool sooner than to std::string, and 1 would be saved as the language.
  Guardar(IDIOMA, std::string("en"));
  return "en";
}
void DataManager::SetIdioma(const std::string& code) { Guardar(IDIOMA, code); }

// The getters that go through Existe save their default on the first read. A default changed here
// later reaches just the installs that have not read that key yet.
bool DataManager::Music() { return Existe(MUSIC, true); }
void DataManager::SetMusic(bool on) { Guardar(MUSIC, on); }
bool DataManager::SoundEffects() { return Existe(SOUND_EFFECTS, true); }
void DataManager::SetSoundEffects(bool on) { Guardar(SOUND_EFFECTS, on); }
bool DataManager::CanBeAskedForReview() { return Existe(CAN_ASKED_FOR_REVIEW, true); }
void DataManager::SetCanBeAskedForReview(bool can) { Guardar(CAN_ASKED_FOR_REVIEW, can); }
bool DataManager::HasPlayedAtLeastOnce() { return Existe(HAS_PLAYED_AT_LEAST_ONCE, false); }
void DataManager::SetHasPlayedAtLeastOnce(bool played) { Guardar(HAS_PLAYED_AT_LEAST_ONCE, played); }
int DataManager::RestLeftBeforeReview() { return Existe(REST_LEFT_BEFORE_REVIEW, 0); }
void DataManager::SetRestLeftBeforeReview(int rest) { Guardar(REST_LEFT_BEFORE_REVIEW, rest); }
bool DataManager::IsThereANewPiece() { return Existe(IS_THERE_A_NEW_PIECE, false); }
void DataManager::SetIsThereANewPiece(bool newPiece) { Guardar(IS_THERE_A_NEW_PIECE, newPiece); }
namespace {
// A stored value that passed its check but makes no sense (an edited or older
// file): said once in the log and replaced by the default, so no screen
// indexes with it.
int InRange(const char* key, int v, int lo, int hi, int fallback) {
  // Both ends belong to the range. The callers pass a value that Existe has already checked, so
  // this judges its sense, not its origin.
  if (v >= lo && v <= hi) return v;
  Log::Warning(std::string("DataManager: saved ") + key + " is out of range; using " + std::to_string(fallback));
  DataManager::Guardar(key, fallback);
  return fallback;
}

// (Scroll positions are strip offsets in reference pixels: only the absurd is refused.)
float InRange(const char* key, float v, float lo, float hi, float fallback) {
  if (v >= lo && v <= hi) return v;  // false for NaN too
  Log::Warning(std::string("DataManager: saved ") + key + " is out of range; using " +
               DataManager::ValueText(fallback));
  // Saving the fallback makes the next read pass quietly.
  DataManager::Guardar(key, fallback);
  return fallback;
}
}  // namespace

int DataManager::NewPieceTableNumber() { return Existe(NEW_PIECE_TABLE_NUMBER, 2); }
void DataManager::SetNewPieceTableNumber(int table) { Guardar(NEW_PIECE_TABLE_NUMBER, table); }
bool DataManager::HasDonePieceTutorial() { return Existe(HAS_DONE_PIECE_TUTORIAL, false); }
void DataManager::SetHasDonePieceTutorial(bool done) { Guardar(HAS_DONE_PIECE_TUTORIAL, done); }
bool DataManager::ShowActivityTimer() { return Existe(SHOW_ACTIVITY_TIMER, true); }
void DataManager::SetShowActivityTimer(bool show) { Guardar(SHOW_ACTIVITY_TIMER, show); }
bool DataManager::ReduceLightFlicker() { return Existe(REDUCE_LIGHT_FLICKER, false); }
void DataManager::SetReduceLightFlicker(bool reduce) { Guardar(REDUCE_LIGHT_FLICKER, reduce); }
bool DataManager::ShowTutorials() { return Existe(SHOW_TUTORIALS, true); }
void DataManager::SetShowTutorials(bool show) { Guardar(SHOW_TUTORIALS, show); }
bool DataManager::HasSeenSelectorIntro() { return Existe(HAS_SEEN_SELECTOR_INTRO, false); }
void DataManager::SetHasSeenSelectorIntro(bool seen) { Guardar(HAS_SEEN_SELECTOR_INTRO, seen); }
// An empty string means there is nothing to show, whether the key is absent or was saved empty.
std::string DataManager::ExpAwardToShow() {
  // Read without making the entry: most screens never have one.
  return Prefs::HasKey(EXP_AWARD_TO_SHOW) ? Leer(EXP_AWARD_TO_SHOW, std::string()) : std::string();
}
void DataManager::SetExpAwardToShow(const std::string& entries) { Guardar(EXP_AWARD_TO_SHOW, entries); }
float DataManager::ScrollRectLastSinglePlayerHorPos() {
  // An offset of -2500 passes; 2e6 or an infinity goes back to 0.
  return InRange(SCROLL_HOR_SINGLE_POS, Existe(SCROLL_HOR_SINGLE_POS, 0.0f), -1e6f, 1e6f, 0.0f);
}
void DataManager::SetScrollRectLastSinglePlayerHorPos(float pos) { Guardar(SCROLL_HOR_SINGLE_POS, pos); }
float DataManager::ScrollRectLastMultiPlayerHorPos() {
  return InRange(SCROLL_HOR_MULTI_POS, Existe(SCROLL_HOR_MULTI_POS, 0.0f), -1e6f, 1e6f, 0.0f);
}
void DataManager::SetScrollRectLastMultiPlayerHorPos(float pos) { Guardar(SCROLL_HOR_MULTI_POS, pos); }
int DataManager::SingleTableSelected() {
  // Tables 1 to 9 are accepted: a saved 12 comes back as 2 and is stored as 2.
  return InRange(SINGLE_TABLE_SELECTED, Existe(SINGLE_TABLE_SELECTED, 2), 1, 9, 2);
}
void DataManager::SetSingleTableSelected(int table) { Guardar(SINGLE_TABLE_SELECTED, table); }

// ---------------------------------------------------------------- keyed operations

std::string DataManager::GetActivityIdFromKind(ActivityKind te) {
  // These ids become part of the score and one-against-one keys, so changing one cuts the link to
  // what was saved under it.
  switch (te) {
    case ActivityKind::TABLE_PRACTICE:
      return TABLAS_MULTIPLICAR_ORDEN;
    case ActivityKind::TABLE_RANDOM:
      return TABLAS_ALEATORIAS;
    case ActivityKind::TABLE_CLEAR_X:
      return MULT_2_INCOGNITA;
    case ActivityKind::TABLE_TRICKY:
      return DATOS_DIFICILES;
  }
  // A value outside the enum gives an empty id, so such values would all share one key.
  return "";
}

std::string DataManager::TableSelectedKey(int tableNumber) { return TABLE_SELECTED + std::to_string(tableNumber); }
std::string DataManager::TableXPKey(int table) { return TABLAXP + std::to_string(table); }
// Each variant has its own score, since its number ends the key.
std::string DataManager::ScoreKey(ActivityKind ak, int variant) {
  return MAX_SCORE + GetActivityIdFromKind(ak) + VARIANT + std::to_string(variant);
}
std::string DataManager::ActiveFor1vs1Key(ActivityKind ak) {
  return ACTIVITY_ACTIVE_FOR_1V1 + GetActivityIdFromKind(ak);
}
std::string DataManager::RobotPieceKey(RobotPartType t) { return ROBOT_PIECE + std::string(RobotPartTypeName(t)); }
// No separator stands between the type's name and the piece number, so the names must not end in a
// digit: piece 12 of one type could then share a key with piece 2 of another.
std::string DataManager::PieceUnlockKey(RobotPartType t, int pieceID) {
  return ROBOT_PIECE_UNLOCKED + std::string(RobotPartTypeName(t)) + std::to_string(pieceID);
}

bool DataManager::GetTableSelectedStatus(int tableNumber) {
  // On a first read tables 2 and 3 are chosen and the rest are not.
  return Existe(TableSelectedKey(tableNumber), tableNumber == 2 || tableNumber == 3);
}
void DataManager::SetTableSelectedStatus(int tableNumber, bool active) {
  Guardar(TableSelectedKey(tableNumber), active);
}

int DataManager::GetTableXP(int table) {
  const std::string key = TableXPKey(table);
  // A negative total is put back to 0; there is no upper limit but the int itself.
  return InRange(key.c_str(), Existe(key, 0), 0, INT_MAX, 0);
}
void DataManager::SetTableXP(int table, int xp) { Guardar(TableXPKey(table), xp); }
void DataManager::AddExpToTable(int table, int expToAdd) {
  // No upper limit, but an int must not wrap round to a negative total.
  const long long sum = (long long)GetTableXP(table) + expToAdd;
  // The sum is made in 64 bits and then held to the int range: 2147483000 plus 1000 is saved as
  // 2147483647. A negative result is saved as it is, and the next GetTableXP resets it to 0.
  SetTableXP(table, int(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

// Leer alone covers a score that was never saved: the missing check does not match, so 0 is stored
// and returned.
int DataManager::GetActivityScore(ActivityKind ak, int variant) { return Leer(ScoreKey(ak, variant), 0); }

void DataManager::SetActivityScore(ActivityKind ak, int variant, float score) {
  // Truncation toward zero; a score that is not a number, or beyond an int,
  // must not become undefined behaviour.
  int v = 0;
  // NaN is tested first because its comparisons are all false and it would reach the cast.
  // float(INT_MAX) rounds up to 2147483648, so >= is needed to keep that value out; the next float
  // below it, 2147483520, still fits. Ordinary scores lose their fraction: 12.9 becomes 12 and
  // -3.7 becomes -3.
  if (std::isnan(score))
    v = 0;
  else if (score >= float(INT_MAX))
    v = INT_MAX;
  else if (score <= float(INT_MIN))
    v = INT_MIN;
  else
    v = int(score);
  Guardar(ScoreKey(ak, variant), v);
}

bool DataManager::GetActivityActiveFor1vs1(ActivityKind ak) {
  // Just TABLE_PRACTICE starts switched on.
  return Existe(ActiveFor1vs1Key(ak), ak == ActivityKind::TABLE_PRACTICE);
}
void DataManager::SetActivityActiveFor1vs1(ActivityKind ak, bool status) { Guardar(ActiveFor1vs1Key(ak), status); }
// Returns the new state. With nothing saved the getter first stores the default, so a first toggle
// gives false for TABLE_PRACTICE and true for the other kinds.
bool DataManager::ToggleActivityActiveFor1vs1(ActivityKind ak) {
  const bool now = !GetActivityActiveFor1vs1(ak);
  SetActivityActiveFor1vs1(ak, now);
  return now;
}

// A part that was never chosen reads as piece 0, and that 0 is saved.
int DataManager::GetCurrentRobotPieceID(RobotPartType t) { return Leer(RobotPieceKey(t), 0); }
void DataManager::SetCurrentRobotPieceID(RobotPartType t, int newPieceID) { Guardar(RobotPieceKey(t), newPieceID); }
bool DataManager::GetHasSeenPieceUnlock(RobotPartType t, int pieceID) {
  // Kept per part type and piece, so seeing one unlock leaves the others unseen.
  return Existe(PieceUnlockKey(t, pieceID), false);
}
void DataManager::SetHasSeenPieceUnlock(RobotPartType t, int pieceID, bool status) {
  Guardar(PieceUnlockKey(t, pieceID), status);
}
