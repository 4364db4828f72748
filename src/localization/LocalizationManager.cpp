/*
 * Holds the current language, the string table and the per-language fonts, and tells subscribers
 * when the language changes. CambiarIdioma sets the language, saves the code and raises the event;
 * handlers then call back into LocalizeString and the font lookups, which read the new language.
 * The table and the fonts are loaded on first use and kept until ResetState. LanguageChangeEvent
 * lets handlers subscribe and unsubscribe while it is being raised.
 */
#include "localization/LocalizationManager.h"

#include <algorithm>
#include <pugixml.hpp>

#include "model/DataManager.h"
#include "platform/system/Crypto.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"
#include "platform/ui/Text.h"

// ---------------------------------------------------------------- change event

int LanguageChangeEvent::Add(LocalizeFromLanguageChangeEvent handler) {
  // Ids start at 1, which leaves 0 free for subscribers to mean "not subscribed".
  const int id = nextId_++;
  entries_.push_back({id, std::move(handler)});
  return id;
}

void LanguageChangeEvent::Remove(int id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->id != id) continue;
    // While raising, keep the slot (indices must not move) and drop it later.
    if (raising_ > 0)
      it->fn = nullptr;
    else
      entries_.erase(it);
    return;
  }
}

bool LanguageChangeEvent::HasHandlers() const { return handlerCount() > 0; }

size_t LanguageChangeEvent::handlerCount() const {
  // Slots emptied during a raise are still in the list, so only entries with a function count.
  return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.fn); }));
}

void LanguageChangeEvent::Raise(const std::string& cadena) {
  ++raising_;
  // The count is fixed up front, so handlers added during the raise wait for the next one. If
  // handler 1 removes handler 2, slot 2 is merely emptied and handler 3 still runs from its old
  // index.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    // Copy: the handler may remove itself (and so clear its slot) while running.
    auto fn = entries_[i].fn;
    if (fn) fn(cadena);
  }
  // Handlers may raise the event again, so emptied slots are dropped only when the outermost raise
  // ends; erasing earlier would shift the indices of a loop still running.
  if (--raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
}

void LanguageChangeEvent::Clear() {
  if (raising_ > 0)
    for (auto& e : entries_) e.fn = nullptr;
  else
    entries_.clear();
}

// ---------------------------------------------------------------- language

LanguageChangeEvent LocalizationManager::LocalizeFromLanguageChange;

const std::vector<std::string>& LocalizationManager::AvailableLanguages() {
  static const std::vector<std::string> langs{"es", "fr", "pt", "it", "de", "sv", "ru"};
  return langs;
}

const std::string& LocalizationManager::Language() { return _language; }

bool LocalizationManager::IsAcceptedLanguage(const std::string& code) {
  const auto& a = AvailableLanguages();
  return code == KeyLanguage || std::find(a.begin(), a.end(), code) != a.end();
}

void LocalizationManager::SetLanguage(const std::string& code) {
  if (code != _language && IsAcceptedLanguage(code)) _language = code;
}

void LocalizationManager::CambiarIdioma(const std::string& idioma) {
  // The language is set and saved before the event, because handlers read Language() while they
  // refresh.
  SetLanguage(idioma);
  DataManager::SetIdioma(idioma);
  if (LocalizeFromLanguageChange.HasHandlers()) LocalizeFromLanguageChange.Raise("");
}

void LocalizationManager::OnRuntimeMethodLoad() { CambiarIdioma(DataManager::Idioma()); }

// ---------------------------------------------------------------- table

void LocalizationManager::Load(const std::string& path) {
  // The table exists from here on, even if reading fails below. LocalizeString relies on this: it
  // dereferences the table after loading, and a failed load is not repeated for each text.
  if (localizationStrings)
    localizationStrings->clear();
  else
    localizationStrings = std::make_unique<std::vector<LocalizationString>>();

  const auto text = Resources::LoadText(path, {".xml", ".txt"});
  if (!text) {
    Log::Error("LocalizationManager: no string table at " + path);
    return;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size());
  if (!parsed) {
    Log::Error("LocalizationManager: string table " + path + " is not valid XML: " + parsed.description() +
               " at byte " + std::to_string(parsed.offset));
    return;
  }
  // Every <Cadena> at any depth, in document order; the root is not checked.
  for (const pugi::xpath_node& node : doc.select_nodes("//Cadena")) {
    LocalizationString entry;
    for (const pugi::xml_attribute& attr : node.node().attributes()) {
      const std::string name = attr.name();
      // Texts are compared exactly, so store them composed (an editor may
      // have saved "é" as e + combining accent).
      if (IsAcceptedLanguage(name)) entry.localized.emplace(name, Utf8::ToNFC(attr.value()));
    }
    localizationStrings->push_back(std::move(entry));
  }
}

// Finds the first entry whose English text equals the source exactly. In French, an entry
// en="Play" fr="Jouer" turns "Play" into "Jouer", while "play" matches nothing and comes back as
// it is.
std::string LocalizationManager::LocalizeString(const std::string& sourceString) {
  if (!localizationStrings) Load(kTablePath);
  std::string result = sourceString;
  if (_language != KeyLanguage) {
    for (const LocalizationString& entry : *localizationStrings) {
      auto key = entry.localized.find(KeyLanguage);
      if (key == entry.localized.end() || key->second != sourceString) continue;
      // The first entry with this key decides, even without this language.
      if (auto t = entry.localized.find(_language); t != entry.localized.end()) result = t->second;
      break;
    }
  }
  // Reached with an empty source or an empty translation in the table. A missing translation is
  // not logged, since the result is then the English text.
  if (result.empty()) Log::Info("unable to tocalize \"" + sourceString + "\" in " + _language);
  return result;
}

std::string LocalizationManager::LocalizeStringAndFontToText(const std::string& stringToLocalize,
                                                             RichText* textComponent) {
  std::string text = LocalizeString(stringToLocalize);
  if (textComponent) {
    textComponent->SetText(text);
    // Without a font row for this language the label keeps the font asset it has.
    if (auto asset = ObtenerFuenteTMPRO()) textComponent->fontAsset = *asset;
  }
  return text;
}

// ---------------------------------------------------------------- fonts

const FuentesIdiomasSO* LocalizationManager::Fonts() {
  // Only a successful load is kept; after a failure each call tries again and logs again.
  if (!fuentesIdiomasSO) fuentesIdiomasSO = FuentesIdiomasSO::Load(kFontsPath);
  if (!fuentesIdiomasSO)
    Log::Info("No se pudo cargar el SO de fuentesIdiomas porque no está en Resources/Idiomas/FuentesIdiomas");
  return fuentesIdiomasSO.get();
}

std::optional<std::string> LocalizationManager::ObtenerFuente() {
  const FuentesIdiomasSO* so = Fonts();
  if (!so) return std::nullopt;
  for (const auto& row : so->FuentesIdioma)
    if (row.Idioma == _language) return row.Fuente;
  return std::nullopt;
}

std::optional<std::string> LocalizationManager::ObtenerFuenteTMPRO() {
  const FuentesIdiomasSO* so = Fonts();
  if (!so) return std::nullopt;
  for (const auto& row : so->FuentesIdiomaTMPRO)
    if (row.Idioma == _language) return row.Fuente;
  return std::nullopt;
}

// ---------------------------------------------------------------- text helpers

std::string LocalizationManager::RemoveDiacritics(const std::string& text) {
  // Decomposing splits "é" into "e" and a combining accent, so dropping the marks leaves "e".
  // Letters that have no decomposition, such as "ø", stay unchanged.
  const std::string nfd = Utf8::ToNFD(text);
  std::vector<char32_t> kept;
  for (char32_t cp : Utf8::Decode(nfd))
    if (!Utf8::IsNonSpacingMark(cp)) kept.push_back(cp);
  return Utf8::ToNFC(Utf8::Encode(kept));
}

void LocalizationManager::ResetState() {
  fuentesIdiomasSO.reset();
  _language = "en";
  localizationStrings.reset();
  // Ids keep counting after a clear, so an id from before the reset cannot remove a newer handler.
  LocalizeFromLanguageChange.Clear();
}
