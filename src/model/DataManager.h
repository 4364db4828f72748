#pragma once
// Everything that must outlive the program, over the preference store (Prefs),
// each value guarded by a check entry under key + "CK":
//
//   check = Base64(SHA-1(value text + install token + key + salt))   (28 characters)
//
// A read whose check does not match (value or check changed outside the game,
// check missing, token replaced) returns the caller's fallback and stores it
// with a fresh check. Nothing is ever shown to the player.
//
// Sections: set-up; key constants; storage primitives (Inicializar, Guardar,
// Leer, Existe, FlushSave); properties (Get: Music(), set: SetMusic(v));
// keyed operations (tables, activities, robot pieces).
//
// No state of its own: every read goes to the store. Call Init once at start.

#include <string>

#include "model/ActivityKind.h"
#include "model/RobotPartType.h"
#include "platform/system/Prefs.h"

#ifndef ROBOTABLAS_INTEGRITY_SALT
#error "ROBOTABLAS_INTEGRITY_SALT comes from the build (CMakeLists.txt)"
#endif

class DataManager {
 public:
  // ------------------------------------------------------------ set-up
  // Opens <dataDir>/prefs.sqlite3 (see Prefs for what happens to a bad file).
  static void Init(const std::string& dataDir);
  // Opens the store at another file (profiles: one store per child).
  static void InitFile(const std::string& prefsPath);
  static void Shutdown();

  // ------------------------------------------------------------ key constants
  static constexpr const char* JUEGO = "Juego";  // the install token, no check of its own
  static constexpr const char* CK = "CK";
  // Two ASCII characters, a build setting; never change it once saved data exists.
  static constexpr const char* SALT = ROBOTABLAS_INTEGRITY_SALT;
  static constexpr const char* IDIOMA = "Idioma";
  static constexpr const char* MUSIC = "Music";
  static constexpr const char* SOUND_EFFECTS = "SOUND_EFFECTS";
  static constexpr const char* CAN_ASKED_FOR_REVIEW = "CAN_ASKED_FOR_REVIEW";
  static constexpr const char* HAS_PLAYED_AT_LEAST_ONCE = "HAS_PLAYED_AT_LEAST_ONCE";
  static constexpr const char* REST_LEFT_BEFORE_REVIEW = "REST_LEFT_BEFORE_REVIEW";
  static constexpr const char* IS_THERE_A_NEW_PIECE = "IS_THERE_A_NEW_PIECE";
  static constexpr const char* NEW_PIECE_TABLE_NUMBER = "NEW_PIECE_TABLE_NUMBER";
  static constexpr const char* HAS_DONE_PIECE_TUTORIAL = "HAS_DONE_PIECE_TUTORIAL";
  static constexpr const char* SHOW_ACTIVITY_TIMER = "SHOW_ACTIVITY_TIMER";
  static constexpr const char* REDUCE_LIGHT_FLICKER = "REDUCE_LIGHT_FLICKER";
  static constexpr const char* SHOW_TUTORIALS = "SHOW_TUTORIALS";
  static constexpr const char* HAS_SEEN_SELECTOR_INTRO = "HAS_SEEN_SELECTOR_INTRO";
  static constexpr const char* SCROLL_HOR_SINGLE_POS = "SCROLL_HOR_SINGLE_POS";
  static constexpr const char* SCROLL_HOR_MULTI_POS = "SCROLL_HOR_MULTI_POS";
  static constexpr const char* VARIANT = "VARIANT_";
  static constexpr const char* MAX_SCORE = "max_score";
  static constexpr const char* ACTIVITY_ACTIVE_FOR_1V1 = "ACTIVITY_ACTIVE_FOR_1V1";
  static constexpr const char* ROBOT_PIECE = "ROBOT_PIECE";
  static constexpr const char* ROBOT_PIECE_UNLOCKED = "ROBOT_PIECE_UNLOCKED";
  static constexpr const char* TABLE_SELECTED = "TABLE_SELECTED_";
  static constexpr const char* SINGLE_TABLE_SELECTED = "SINGLE_TABLE_SELECTED";
  static constexpr const char* TABLAXP = "tablaXP";
  static constexpr const char* TABLAS_MULTIPLICAR_ORDEN = "TABLAS_ORDEN";
  static constexpr const char* TABLAS_ALEATORIAS = "TABLAS_ALEATORIAS";
  static constexpr const char* MULT_2_INCOGNITA = "MULT_2_INCOGNITA";
  static constexpr const char* DATOS_DIFICILES = "DATOS_DIFICILES";
  // The experience screen's award, saved before its pour, that the screen has
  // still to show: "table:from+award" entries, empty once shown.
  static constexpr const char* EXP_AWARD_TO_SHOW = "EXP_AWARD_TO_SHOW";

  // ------------------------------------------------------------ storage primitives
  // The install token, made and stored first when "Juego" is absent.
  static std::string Inicializar();
  // A token as a new install makes it (also for a store made elsewhere).
  static std::string NewInstallToken();

  static void Guardar(const std::string& nombrePP, bool valor);
  static void Guardar(const std::string& nombrePP, int valor);
  static void Guardar(const std::string& nombrePP, const std::string& valor);
  static void Guardar(const std::string& nombrePP, float valor);
  static void Guardar(const std::string& nombrePP, const char* valor) { Guardar(nombrePP, std::string(valor)); }
  static void Guardar(const std::string& nombrePP, double valor) { Guardar(nombrePP, float(valor)); }

  static int Leer(const std::string& nombrePP, int fallbackValue);
  static std::string Leer(const std::string& nombrePP, const std::string& fallbackValue);
  static float Leer(const std::string& nombrePP, float fallbackValue);
  static std::string Leer(const std::string& nombrePP, const char* fallbackValue) {
    return Leer(nombrePP, std::string(fallbackValue));
  }

  static bool Existe(const std::string& nombrePP, bool valorPorDefecto);
  static int Existe(const std::string& nombrePP, int valorPorDefecto);
  static std::string Existe(const std::string& nombrePP, const std::string& valorPorDefecto);
  static float Existe(const std::string& nombrePP, float valorPorDefecto);
  static std::string Existe(const std::string& nombrePP, const char* valorPorDefecto) {
    return Existe(nombrePP, std::string(valorPorDefecto));
  }

  // Asks the store to commit everything to permanent storage now.
  static void FlushSave();
  // Writes made while one lives reach the disk together or not at all (one
  // transaction; they nest, the outermost commits).
  using Together = Prefs::Batch;

  // The check text of a value text under a key with a token (exposed for tests
  // and tools): Base64(SHA-1(valueText + token + key + SALT)).
  static std::string CheckText(const std::string& valueText, const std::string& token, const std::string& key);
  // Value texts the check covers: "-12", "1"/"0", "%.7g"-style floats.
  static std::string ValueText(int v);
  static std::string ValueText(float v);

  // ------------------------------------------------------------ properties
  // Device language code on the first read ("sv", "da", ... "en"), then the stored one.
  static std::string Idioma();
  static void SetIdioma(const std::string& code);
  static bool Music();
  static void SetMusic(bool on);
  static bool SoundEffects();
  static void SetSoundEffects(bool on);
  static bool CanBeAskedForReview();
  static void SetCanBeAskedForReview(bool can);
  static bool HasPlayedAtLeastOnce();
  static void SetHasPlayedAtLeastOnce(bool played);
  static int RestLeftBeforeReview();
  static void SetRestLeftBeforeReview(int rest);
  static bool IsThereANewPiece();
  static void SetIsThereANewPiece(bool newPiece);
  static int NewPieceTableNumber();
  static void SetNewPieceTableNumber(int table);
  static bool HasDonePieceTutorial();
  static void SetHasDonePieceTutorial(bool done);
  static bool ShowActivityTimer();
  static void SetShowActivityTimer(bool show);
  static bool ReduceLightFlicker();
  static void SetReduceLightFlicker(bool reduce);
  static bool ShowTutorials();
  static void SetShowTutorials(bool show);
  static bool HasSeenSelectorIntro();
  static void SetHasSeenSelectorIntro(bool seen);
  static float ScrollRectLastSinglePlayerHorPos();
  static void SetScrollRectLastSinglePlayerHorPos(float pos);
  static float ScrollRectLastMultiPlayerHorPos();
  static void SetScrollRectLastMultiPlayerHorPos(float pos);
  static int SingleTableSelected();
  static void SetSingleTableSelected(int table);
  // Empty when absent (and then not stored by the read).
  static std::string ExpAwardToShow();
  static void SetExpAwardToShow(const std::string& entries);

  // The code a first read of Idioma stores for a device language.
  static std::string LanguageCodeForDevice();

  // ------------------------------------------------------------ keyed operations
  // "TABLAS_ORDEN", "TABLAS_ALEATORIAS", "MULT_2_INCOGNITA", "DATOS_DIFICILES"; "" for any other value.
  static std::string GetActivityIdFromKind(ActivityKind te);

  // Tables 2 and 3 start selected, the others not.
  static bool GetTableSelectedStatus(int tableNumber);
  static void SetTableSelectedStatus(int tableNumber, bool active);

  static int GetTableXP(int table);
  static void SetTableXP(int table, int xp);
  static void AddExpToTable(int table, int expToAdd);

  // Best score per kind and variant. The setter truncates toward zero and does
  // not compare with the stored best (GameStatus does).
  static int GetActivityScore(ActivityKind ak, int variant);
  static void SetActivityScore(ActivityKind ak, int variant, float score);
  static int GetExerciseScore(ActivityKind te, int variant) { return GetActivityScore(te, variant); }
  static void SetExerciseScore(ActivityKind te, int variant, float score) { SetActivityScore(te, variant, score); }

  // Whether a kind takes part in two-player play; on by default only for TABLE_PRACTICE.
  static bool GetActivityActiveFor1vs1(ActivityKind ak);
  static void SetActivityActiveFor1vs1(ActivityKind ak, bool status);
  static bool ToggleActivityActiveFor1vs1(ActivityKind ak);  // returns the new value
  static bool GetExerciseActiveFor1vs1(ActivityKind te) { return GetActivityActiveFor1vs1(te); }
  static void SetExerciseActiveFor1vs1(ActivityKind te, bool status) { SetActivityActiveFor1vs1(te, status); }
  static bool ToggleExerciseActiveFor1vs1(ActivityKind te) { return ToggleActivityActiveFor1vs1(te); }

  // The id of the piece worn in a part (0: none).
  static int GetCurrentRobotPieceID(RobotPartType robotPartType);
  static void SetCurrentRobotPieceID(RobotPartType robotPartType, int newPieceID);
  // Whether the unlock animation of a piece has been shown.
  static bool GetHasSeenPieceUnlock(RobotPartType robotPartType, int pieceID);
  static void SetHasSeenPieceUnlock(RobotPartType robotPartType, int pieceID, bool status);

  // Composite keys (tests, tools).
  static std::string TableSelectedKey(int tableNumber);
  static std::string TableXPKey(int table);
  static std::string ScoreKey(ActivityKind ak, int variant);
  static std::string ActiveFor1vs1Key(ActivityKind ak);
  static std::string RobotPieceKey(RobotPartType robotPartType);
  static std::string PieceUnlockKey(RobotPartType robotPartType, int pieceID);
};
