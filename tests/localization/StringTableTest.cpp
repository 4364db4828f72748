// The shipped string table: complete in every language, no shadowed keys, and
// an entry for every fixed text that any scene of the game shows.
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <set>

#include "localization/LocalizationManager.h"
#include "localization/Localizator.h"
#include "model/ActivitySO.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/system/Resources.h"
#include "platform/ui/Text.h"
#include "support/GameHarness.h"

namespace {

const char* const kLanguages[] = {"en", "es", "fr", "pt", "it", "de", "sv", "ru"};

// Reads the XML directly instead of through LocalizationManager, so that gaps and duplicates can
// be seen. Defects are added to `problems` for the caller to report; a file that cannot be parsed
// gives an empty table.
std::map<std::string, std::map<std::string, std::string>> ShippedTable(std::vector<std::string>& problems) {
  std::map<std::string, std::map<std::string, std::string>> table;
  pugi::xml_document doc;
  const std::string path = Resources::Find("Idiomas/LanguagesXML", {".xml"});
  const auto parsed = doc.load_file(path.c_str());
  if (!parsed) {
    problems.push_back("cannot parse " + path + ": " + parsed.description());
    return table;
  }
  for (const auto& n : doc.select_nodes("//Cadena")) {
    const std::string key = n.node().attribute("en").value();
    if (key.empty()) {
      problems.push_back("an entry without an English key (line near offset " +
                         std::to_string(n.node().offset_debug()) + ")");
      continue;
    }
    // The test for a duplicate must come before the loop below, which creates the key. A repeated
    // entry overwrites the earlier texts in this map, which does no harm because the callers use
    // only the keys and the size.
    if (table.count(key)) problems.push_back("\"" + key + "\" appears twice: the second entry is never read");
    for (const char* lang : kLanguages) {
      const std::string t = n.node().attribute(lang).value();
      if (t.empty()) problems.push_back("\"" + key + "\" has no " + lang + " text");
      table[key][lang] = t;
    }
  }
  return table;
}

TEST(StringTableTest, EveryEntryHasEveryLanguageAndOneKey) {
  std::vector<std::string> problems;
  const auto table = ShippedTable(problems);
  // Guards against passing on a table that is nearly empty, where there would be few entries to
  // find problems in.
  EXPECT_GT(table.size(), 50u);
  for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(StringTableTest, TheManagerReadsTheShippedTable) {
  // The manager's state is static and outlives a test, so it is reset both before and after.
  LocalizationManager::ResetState();
  LocalizationManager::SetLanguage("ru");
  EXPECT_EQ(LocalizationManager::LocalizeString("Settings"), "Настройки");
  LocalizationManager::SetLanguage("de");
  EXPECT_EQ(LocalizationManager::LocalizeString("Play"), "Spielen");
  LocalizationManager::ResetState();
}

// Captions that code passes in from the data assets.
TEST(StringTableTest, EveryActivityNameHasAnEntry) {
  std::vector<std::string> problems;
  const auto table = ShippedTable(problems);
  // With an empty list the loop would check nothing and the test would still pass.
  ASSERT_FALSE(ActivitySO::GameList().empty());
  for (const auto& a : ActivitySO::GameList()) {
    for (const std::string& key : {a->nameInMenu, a->nameInActivity})
      EXPECT_TRUE(table.count(key)) << "no string table entry for the activity name \"" << key << "\"";
  }
}

// The English key a localized label stands for (quotes stripped as the
// Localizator strips them).
std::string KeyOf(Localizator* loc) {
  std::string key = loc->textoInicial();
  if (key.empty()) {
    if (auto* t = loc->owner()->GetComponent<TextGraphic>()) key = t->text();
  }
  if (key.size() >= 2 && key.front() == '"' && key.back() == '"') key = key.substr(1, key.size() - 2);
  return key;
}

TEST(StringTableTest, EveryLocalizedTextOfEveryScreenHasAnEntry) {
  std::vector<std::string> problems;
  const auto table = ShippedTable(problems);
  // Missing texts are gathered over all scenes and reported at the end, so one run lists them all,
  // sorted and without repeats.
  std::set<std::string> missing;
  std::vector<std::string> scenes;
  {
    // The block ends the probe's life before the loop builds a harness for each scene, so two
    // harnesses never exist together.
    GameHarness probe;
    scenes = Scenes::Names();
  }
  ASSERT_FALSE(scenes.empty());
  for (const std::string& scene : scenes) {
    GameHarness game;
    if (!game.LoadScene(scene)) {
      ADD_FAILURE() << "scene " << scene << " does not load";
      continue;
    }
    // Labels are collected after a few frames, so that changes made by the scene's first updates
    // are included.
    game.AdvanceFrames(3);
    for (Localizator* loc : World::Get().FindComponents<Localizator>(true)) {
      const std::string key = KeyOf(loc);
      if (key.empty()) continue;  // logged by the label itself
      if (!table.count(key)) missing.insert("\"" + key + "\" (scene " + scene + ", " + loc->owner()->Path() + ")");
    }
  }
  for (const auto& m : missing) ADD_FAILURE() << "no string table entry for " << m;
}

}  // namespace
