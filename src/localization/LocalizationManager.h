#pragma once
// The game's translated texts, the current language and the fonts per
// language. Everything is static: there is one table for the whole run.
//
// Texts are keyed by their English wording; every caption a scene shows or
// code passes in is written in English and turned into the current language by
// LocalizeString. The table is assets/Idiomas/LanguagesXML.xml: every
// <Cadena en="..." es="..." .../> element at any depth, in document order.
//
// The language starts as "en", is set once at start-up from the saved
// `Idioma` (OnRuntimeMethodLoad, run by the app before the first scene) and
// afterwards changes only through CambiarIdioma, which stores the code and
// tells every subscribed text to refresh.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localization/FuentesIdiomasSO.h"
#include "localization/LocalizationString.h"

class RichText;

// Handler of a language change; `cadena` is always the empty string.
using LocalizeFromLanguageChangeEvent = std::function<void(const std::string& cadena)>;

// Subscriber list with removal by id. Handlers run in subscription order; a
// handler removed while the event is being raised is not called afterwards,
// and one added meanwhile waits for the next raise.
class LanguageChangeEvent {
 public:
  int Add(LocalizeFromLanguageChangeEvent handler);
  void Remove(int id);
  bool HasHandlers() const;
  size_t handlerCount() const;
  void Raise(const std::string& cadena);
  void Clear();

 private:
  struct Entry {
    int id;
    LocalizeFromLanguageChangeEvent fn;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int raising_ = 0;
};

class LocalizationManager {
 public:
  static inline const std::string KeyLanguage = "en";
  static const std::vector<std::string>& AvailableLanguages();  // es fr pt it de sv ru
  static constexpr const char* kTablePath = "Idiomas/LanguagesXML";
  static constexpr const char* kFontsPath = "Idiomas/FuentesIdiomas";

  // The current language. A write is taken only when it differs and is
  // KeyLanguage or one of AvailableLanguages; anything else is ignored.
  static const std::string& Language();
  static void SetLanguage(const std::string& code);
  static bool IsAcceptedLanguage(const std::string& code);

  // Changes the language (by the write rule), stores the code as the saved
  // `Idioma` even when it was refused, then raises LocalizeFromLanguageChange
  // (also when nothing changed).
  static void CambiarIdioma(const std::string& idioma);
  static LanguageChangeEvent LocalizeFromLanguageChange;

  // The text of `sourceString` in the current language; the key itself when
  // the language is English or the table has no text for it.
  static std::string LocalizeString(const std::string& sourceString);
  // Localizes, puts the text on the label and gives it the language's font asset.
  static std::string LocalizeStringAndFontToText(const std::string& stringToLocalize, RichText* textComponent);
  // Font family for plain labels / font asset for rich labels in the current
  // language; nullopt when the language has no row (or the asset is missing).
  static std::optional<std::string> ObtenerFuente();
  static std::optional<std::string> ObtenerFuenteTMPRO();

  // (Re)reads the table from a text resource. A missing or malformed resource
  // leaves an empty table.
  static void Load(const std::string& path);
  static std::string RemoveDiacritics(const std::string& text);

  // The start-up step: CambiarIdioma with the saved `Idioma`. The app calls it
  // once, before the first scene is built.
  static void OnRuntimeMethodLoad();

  // Introspection for tests and the completeness check.
  static bool tableLoaded() { return localizationStrings != nullptr; }
  static const std::vector<LocalizationString>* table() { return localizationStrings.get(); }
  // Back to the state of a fresh program: "en", no table, no fonts asset, no
  // handlers (each boot of the game services, and tests).
  static void ResetState();

 private:
  static const FuentesIdiomasSO* Fonts();

  static inline std::shared_ptr<FuentesIdiomasSO> fuentesIdiomasSO;
  static inline std::string _language = "en";
  static inline std::unique_ptr<std::vector<LocalizationString>> localizationStrings;
};
