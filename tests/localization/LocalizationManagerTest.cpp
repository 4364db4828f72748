// String table lookups, the current language and its change event, fonts per
// language and accent removal.
#include <gtest/gtest.h>

#include "LocalizationFixture.h"
#include "model/DataManager.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/ui/Text.h"

namespace {

// Exercises table lookups, the current language and its change event, fonts per language and
// accent removal. LocalizationManager keeps its state in static members shared by the whole
// program, so the tests run on the fixture, which resets that state and points Resources at a
// temporary folder. Most tests write a file, set a language and then ask for a text or a font; the
// first lookup loads the string table and later ones reuse it. A new program start is imitated by
// ResetState followed by OnRuntimeMethodLoad, with Prefs kept wherever the stored code has to
// survive.
class LocalizationManagerTest : public LocalizationFixture {};

TEST_F(LocalizationManagerTest, LookupsFollowTheFirstEntryWithAnExactKey) {
  // Two entries share the key Play to pin down duplicates: the entry is chosen by key alone, and
  // only then is the language looked for inside it. The entry without "en" has no key, so its
  // Spanish text cannot find it.
  WriteTable(R"(
    <Cadena en="Play" es="Jugar" de="Spielen"/>
    <Cadena en="Play" es="Otro" fr="Jouer"/>
    <Cadena en="Skip" es="Saltar"/>
    <Cadena es="Sin clave"/>
    <Cadena en="Empty" es=""/>)");
  struct Case {
    const char* lang;
    const char* key;
    const char* expected;
  } cases[] = {
      {"es", "Play", "Jugar"},          {"de", "Play", "Spielen"},
      {"fr", "Play", "Play"},    // first entry lacks fr: the later one is never read
      {"es", "play", "play"},    // case matters
      {"es", " Play", " Play"},  // so do blanks
      {"es", "Play ", "Play "},         {"es", "Missing", "Missing"},
      {"de", "Skip", "Skip"},  // entry without this language
      {"es", "Sin clave", "Sin clave"}, {"es", "Empty", ""},
  };
  for (const Case& c : cases) {
    LocalizationManager::SetLanguage(c.lang);
    // A refused code would leave the previous case's language in place, and the lookup below would
    // then test the wrong one.
    ASSERT_EQ(LocalizationManager::Language(), c.lang);
    // A missing entry or language falls back to the key, but an attribute that is present and
    // empty counts as a translation: "Empty" in es gives "".
    EXPECT_EQ(LocalizationManager::LocalizeString(c.key), c.expected) << c.lang << " / '" << c.key << "'";
  }
}

TEST_F(LocalizationManagerTest, EnglishReturnsTheKeyButStillLoadsTheTable) {
  WriteTable(R"(<Cadena en="Play" es="Jugar"/>)");
  EXPECT_FALSE(LocalizationManager::tableLoaded());
  EXPECT_EQ(LocalizationManager::LocalizeString("Play"), "Play");
  // In English the result looks the same with or without a table, so only this flag shows that the
  // lookup read the file.
  ASSERT_TRUE(LocalizationManager::tableLoaded());
  EXPECT_EQ(LocalizationManager::table()->size(), 1u);
}

TEST_F(LocalizationManagerTest, ReadsEveryCadenaAtAnyDepthWithOnlyKnownLanguages) {
  WriteFile("Idiomas/LanguagesXML.xml", R"(<?xml version="1.0"?>
<Whatever>
  <Cadena en="One" es="Uno" ko="하나" note="a comment">content is ignored</Cadena>
  <Group><Deeper><Cadena en="Two" ru="Два"/></Deeper></Group>
  <Cadena xx="nothing usable"/>
  <Cadena en="Line&#10;break" sv="Rad&#10;brytning"/>
  <Cadena en="Tom &amp; Jerry" fr="Tom &amp; Jerry &lt;3"/>
</Whatever>)");
  LocalizationManager::Load(LocalizationManager::kTablePath);
  const auto& t = *LocalizationManager::table();
  // Nested elements count as well, and the element with just "xx" still takes a row, with an empty
  // map.
  ASSERT_EQ(t.size(), 5u);
  // Comparing the whole map proves that "ko" and "note" were dropped; looking up en and es alone
  // would not show it.
  EXPECT_EQ(t[0].localized, (std::map<std::string, std::string>{{"en", "One"}, {"es", "Uno"}}));
  EXPECT_EQ(t[1].localized.at("ru"), "Два");
  EXPECT_TRUE(t[2].localized.empty());
  LocalizationManager::SetLanguage("sv");
  // The reference &#10; becomes a real line break, so the key passed in must contain one. In XML a
  // raw line break inside an attribute would be normalized to a space.
  EXPECT_EQ(LocalizationManager::LocalizeString("Line\nbreak"), "Rad\nbrytning");
  LocalizationManager::SetLanguage("fr");
  EXPECT_EQ(LocalizationManager::LocalizeString("Tom & Jerry"), "Tom & Jerry <3");
}

TEST_F(LocalizationManagerTest, TextsAreComposedSoKeysMatchExactly) {
  // "Canción" saved decomposed (o + U+0301) in both the key and the text.
  WriteTable("<Cadena en=\"Cafe\xCC\x81\" es=\"Canci\x6F\xCC\x81n\"/>");
  LocalizationManager::SetLanguage("es");
  // The key asked for has é as one code point (C3 A9), while the file holds e followed by U+0301
  // (CC 81). They match because loading composes the texts, and the value comes back with ó as C3
  // B3.
  EXPECT_EQ(LocalizationManager::LocalizeString("Caf\xC3\xA9"), "Canci\xC3\xB3n");
}

TEST_F(LocalizationManagerTest, LoadEmptiesTheTableBeforeReading) {
  WriteTable(R"(<Cadena en="Play" es="Jugar"/>)");
  LocalizationManager::Load(LocalizationManager::kTablePath);
  // Loading the same file again must not append: the single entry stays a single row.
  LocalizationManager::Load(LocalizationManager::kTablePath);
  EXPECT_EQ(LocalizationManager::table()->size(), 1u);
  WriteTable(R"(<Cadena en="Play" es="A jugar"/>)");
  // An explicit Load reads the file again, whereas a lookup keeps the table it already has.
  LocalizationManager::Load(LocalizationManager::kTablePath);
  LocalizationManager::SetLanguage("es");
  EXPECT_EQ(LocalizationManager::LocalizeString("Play"), "A jugar");
}

TEST_F(LocalizationManagerTest, MissingOrBrokenTableGivesKeysAndIsNotRetried) {
  for (const char* broken : {"", "<Cadenas><Cadena en=\"Play\" es=\"Jugar\"></Cadenas"}) {
    // Without this reset the second round would reuse the empty table of the first and never read
    // its own file.
    LocalizationManager::ResetState();
    std::filesystem::remove(dir_ / "Idiomas/LanguagesXML.xml");
    // The case without text leaves the file missing; the other one writes malformed XML.
    if (*broken) WriteFile("Idiomas/LanguagesXML.xml", broken);
    LocalizationManager::SetLanguage("es");
    EXPECT_EQ(LocalizationManager::LocalizeString("Play"), "Play") << broken;
    // A failed load still counts as loaded, with an empty table. That is what keeps later lookups
    // from trying again.
    ASSERT_TRUE(LocalizationManager::tableLoaded());
    EXPECT_TRUE(LocalizationManager::table()->empty());
    // A good table appearing later is not picked up by lookups.
    WriteTable(R"(<Cadena en="Play" es="Jugar"/>)");
    EXPECT_EQ(LocalizationManager::LocalizeString("Play"), "Play") << broken;
  }
}

TEST_F(LocalizationManagerTest, EmptyResultsAreLogged) {
  WriteTable(R"(<Cadena en="Empty" es=""/><Cadena en="Play" es="Jugar"/>)");
  LogCapture log;
  LocalizationManager::SetLanguage("es");
  EXPECT_EQ(LocalizationManager::LocalizeString("Empty"), "");
  EXPECT_EQ(LocalizationManager::LocalizeString(""), "");
  EXPECT_EQ(LocalizationManager::LocalizeString("Play"), "Jugar");
  EXPECT_EQ(LocalizationManager::LocalizeString("Not there"), "Not there");
  // An empty result is logged whether it comes from an empty translation or from an empty key.
  // "Not there" is not logged, because falling back to the key gives a text that is not empty.
  EXPECT_EQ(log.Count(LogLevel::Info, "unable to tocalize \"Empty\" in es"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "unable to tocalize \"\" in es"), 1);
  EXPECT_FALSE(log.Contains("Not there"));
  EXPECT_FALSE(log.Contains("\"Play\""));
}

TEST_F(LocalizationManagerTest, LanguageWriteRule) {
  struct Case {
    const char* from;
    const char* write;
    const char* after;
  } cases[] = {
      {"en", "es", "es"}, {"es", "ru", "ru"}, {"ru", "en", "en"}, {"en", "ko", "en"},
      {"de", "ES", "de"}, {"de", "", "de"},   {"sv", "cs", "sv"}, {"it", "pt", "pt"},
  };
  for (const Case& c : cases) {
    // Each starting code is an accepted one, so the state before the second write is known. A
    // refused write leaves it alone: from "de", writing "ES" still gives "de", as case matters.
    LocalizationManager::SetLanguage(c.from);
    LocalizationManager::SetLanguage(c.write);
    EXPECT_EQ(LocalizationManager::Language(), c.after) << c.from << " <- '" << c.write << "'";
  }
}

TEST_F(LocalizationManagerTest, CambiarIdiomaAlwaysNotifiesInSubscriptionOrder) {
  std::vector<std::string> calls;
  LocalizationManager::LocalizeFromLanguageChange.Add([&](const std::string& c) { calls.push_back("a" + c); });
  // Reads the language during the call, which shows that the change is made before the handlers
  // run. The event's own argument is empty, hence the bare "a" recorded by the first handler.
  LocalizationManager::LocalizeFromLanguageChange.Add(
      [&](const std::string& c) { calls.push_back("b:" + LocalizationManager::Language()); });
  LocalizationManager::CambiarIdioma("es");
  LocalizationManager::CambiarIdioma("es");  // same language: still raised
  LocalizationManager::CambiarIdioma("ko");  // refused: still raised
  EXPECT_EQ(LocalizationManager::Language(), "es");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b:es", "a", "b:es", "a", "b:es"}));
}

TEST_F(LocalizationManagerTest, CambiarIdiomaStoresEveryCodeItIsGiven) {
  LocalizationManager::CambiarIdioma("de");
  EXPECT_EQ(DataManager::Idioma(), "de");
  LocalizationManager::CambiarIdioma("ko");  // refused, but stored
  EXPECT_EQ(LocalizationManager::Language(), "de");
  EXPECT_EQ(DataManager::Idioma(), "ko");
  // The next start-up reads "ko", refuses it, and stays in the language then
  // current: English.
  LocalizationManager::ResetState();
  LocalizationManager::OnRuntimeMethodLoad();
  EXPECT_EQ(LocalizationManager::Language(), "en");
  // An accepted code replaces the stored "ko", so this time the start-up takes it over.
  LocalizationManager::CambiarIdioma("sv");
  LocalizationManager::ResetState();
  LocalizationManager::OnRuntimeMethodLoad();
  EXPECT_EQ(LocalizationManager::Language(), "sv");
}

TEST_F(LocalizationManagerTest, FirstStartTakesTheDeviceLanguage) {
  struct Case {
    SystemLanguage device;
    const char* language;
  } cases[] = {
      {SystemLanguage::German, "de"},  {SystemLanguage::Russian, "ru"},
      {SystemLanguage::Swedish, "sv"}, {SystemLanguage::Portuguese, "pt"},
      {SystemLanguage::English, "en"}, {SystemLanguage::Catalan, "en"},  // not offered by the store's table
      {SystemLanguage::Danish, "en"},                                    // stored as "da", which the game cannot show
  };
  for (const Case& c : cases) {
    // An empty store makes each case a first start. Otherwise the code saved by the previous case
    // would win over the device language.
    Prefs::OpenInMemory();
    LocalizationManager::ResetState();
    Device::OverrideSystemLanguage(c.device);
    LocalizationManager::OnRuntimeMethodLoad();
    EXPECT_EQ(LocalizationManager::Language(), c.language) << int(c.device);
    // Later starts use the stored code, whatever the device says.
    Device::OverrideSystemLanguage(SystemLanguage::Italian);
    // Prefs is not reopened here, so the code stored by the first start is still there. German
    // followed by Italian stays "de"; for Danish the stored "da" is refused again and English
    // remains.
    LocalizationManager::ResetState();
    LocalizationManager::OnRuntimeMethodLoad();
    EXPECT_EQ(LocalizationManager::Language(), c.language) << int(c.device);
  }
  // The override is global and would otherwise reach later tests. The EXPECT checks above do not
  // return early, so this line is reached even when a case fails.
  Device::ClearSystemLanguageOverride();
}

TEST_F(LocalizationManagerTest, HandlersCanLeaveWhileTheEventIsRaised) {
  LanguageChangeEvent ev;
  std::vector<int> calls;
  // Captured by reference, because the id exists only once Add has returned, after the first
  // handler was created. It must be set before Raise.
  int second = 0;
  ev.Add([&](const std::string&) {
    calls.push_back(1);
    ev.Remove(second);  // the next handler must not run any more
  });
  second = ev.Add([&](const std::string&) { calls.push_back(2); });
  int third = 0;
  third = ev.Add([&](const std::string&) {
    calls.push_back(3);
    // The handler goes on using its captures after this call, so the event must not destroy a
    // handler that is still running.
    ev.Remove(third);                                         // removing itself
    ev.Add([&](const std::string&) { calls.push_back(4); });  // waits for the next raise
  });
  ev.Raise("");
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  // Three handlers, minus the two removed, plus the one added during the raise, leaves two.
  EXPECT_EQ(ev.handlerCount(), 2u);
  calls.clear();
  ev.Raise("");
  // The first handler removes the second one again here; an id that is already gone must have no
  // effect on the others.
  EXPECT_EQ(calls, (std::vector<int>{1, 4}));
}

TEST_F(LocalizationManagerTest, FontsFollowTheCurrentLanguage) {
  WriteFile("Idiomas/FuentesIdiomas.json", R"({
    "FuentesIdioma": [ {"Idioma": "ru", "Fuente": "DejaVu Sans"}, {"Idioma": "ru", "Fuente": "Second"} ],
    "FuentesIdiomaTMPRO": [ {"Idioma": "ru", "Fuente": "DejaVu Sans SDF"}, {"Idioma": "de", "Fuente": "Andika SDF"} ]
  })");
  LocalizationManager::SetLanguage("ru");
  // Of the two ru rows the first wins, so "Second" is not returned.
  EXPECT_EQ(LocalizationManager::ObtenerFuente(), "DejaVu Sans");
  EXPECT_EQ(LocalizationManager::ObtenerFuenteTMPRO(), "DejaVu Sans SDF");
  LocalizationManager::SetLanguage("de");
  // The plain and rich lists are searched separately: de has a row only among the rich fonts, and
  // that row does not stand in for a plain one.
  EXPECT_EQ(LocalizationManager::ObtenerFuente(), std::nullopt);
  EXPECT_EQ(LocalizationManager::ObtenerFuenteTMPRO(), "Andika SDF");
  LocalizationManager::SetLanguage("en");
  EXPECT_EQ(LocalizationManager::ObtenerFuenteTMPRO(), std::nullopt);
}

TEST_F(LocalizationManagerTest, MissingFontsAssetIsReportedOnEveryRequestAndRetried) {
  const std::string msg =
      "No se pudo cargar el SO de fuentesIdiomas porque no está en Resources/Idiomas/FuentesIdiomas";
  LogCapture log;
  LocalizationManager::SetLanguage("ru");
  EXPECT_EQ(LocalizationManager::ObtenerFuente(), std::nullopt);
  EXPECT_EQ(LocalizationManager::ObtenerFuenteTMPRO(), std::nullopt);
  // One message for each of the two requests. Unlike the string table, a failed load is not
  // remembered, so the file written next is picked up without a reset.
  EXPECT_EQ(log.Count(LogLevel::Info, msg), 2);
  WriteFile("Idiomas/FuentesIdiomas.json", R"({"FuentesIdioma": [{"Idioma": "ru", "Fuente": "Andika"}]})");
  EXPECT_EQ(LocalizationManager::ObtenerFuente(), "Andika");
  EXPECT_EQ(log.Count(LogLevel::Info, msg), 2);
}

TEST_F(LocalizationManagerTest, LocalizeStringAndFontToTextFillsARichLabel) {
  WriteTable(R"(<Cadena en="Score" ru="Счёт" de="Punkte"/>)");
  WriteFile("Idiomas/FuentesIdiomas.json",
            R"({"FuentesIdiomaTMPRO": [{"Idioma": "ru", "Fuente": "DejaVu Sans SDF"}]})");
  SceneObject* o = SceneObject::CreateUI("Title");
  auto* label = o->AddComponent<RichText>();
  LocalizationManager::SetLanguage("de");
  // The call does two things, returning the text and writing it to the label, so both are checked.
  EXPECT_EQ(LocalizationManager::LocalizeStringAndFontToText("Score", label), "Punkte");
  EXPECT_EQ(label->text(), "Punkte");
  // Nothing in this test sets this font; it is the one a new RichText starts with.
  EXPECT_EQ(label->fontAsset, "Andika SDF");  // no font for de: kept
  LocalizationManager::SetLanguage("ru");
  EXPECT_EQ(LocalizationManager::LocalizeStringAndFontToText("Score", label), "Счёт");
  EXPECT_EQ(label->fontAsset, "DejaVu Sans SDF");
}

TEST_F(LocalizationManagerTest, RemoveDiacritics) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"á", "a"},
      {"ü", "u"},
      {"ñ", "n"},
      {"Ça va, Éloïse?", "Ca va, Eloise?"},
      {"e\xCC\x81", "e"},  // already decomposed
      {"Ёжик", "Ежик"},    // Cyrillic breve/diaeresis are non-spacing too
      {"й", "и"},
      {"ß Å ø", "ß A ø"},                  // no decomposition: stays
      {"x\xE2\x83\x9D", "x\xE2\x83\x9D"},  // enclosing mark (Me) stays
      {"", ""},
  };
  // The results are those of splitting characters and dropping the non-spacing marks: é becomes e
  // plus U+0301 and leaves e, and й becomes и plus a breve and leaves и. The enclosing circle
  // U+20DD belongs to another category and is kept.
  for (const Case& c : cases) EXPECT_EQ(LocalizationManager::RemoveDiacritics(c.in), c.out) << c.in;
}

}  // namespace
