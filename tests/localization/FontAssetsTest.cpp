// Fonts per language and font materials: parsing, and the shipped files.
#include <gtest/gtest.h>

#include <filesystem>

#include "localization/FontMaterials.h"
#include "localization/FuentesIdiomasSO.h"
#include "localization/LocalizationManager.h"
#include "platform/system/Resources.h"

namespace {

// Checks the readers for font materials and for the list of fonts per language, first on inline
// JSON and then on files loaded through Resources. The inline cases pair a text with the expected
// outcome, where a refused text has to give a null result instead of a partly filled one. The last
// test joins the two readers: font names taken from the loaded list become the names of the
// materials to load. It sets no root of its own, so it reads from whatever Resources root is
// current.
TEST(FontAssetsTest, MaterialFiles) {
  struct Case {
    const char* json;
    bool ok;
  } cases[] = {
      {R"({"shader": "Text/Outline", "floats": {"_OutlineWidth": 0.3}, "colors": {"_OutlineColor": "#102030"}})", true},
      {R"({"shader": "Text/Shadow", "vectors": {"_ShadowOffset": [0.1, -0.1]}})", true},
      {R"({"floats": {"_OutlineWidth": 0.3}})", false},  // no shader
      {R"({"shader": "Text/Outline", "colors": {"_OutlineColor": "blue-ish"}})", false},
      {R"({"shader": "Text/Outline", "floats": {"_OutlineWidth": "wide"}})", false},
      {R"({"shader": "Text/Shadow", "vectors": {"_ShadowOffset": [1, 2, 3, 4, 5]}})", false},
      {R"([1, 2])", false},
      {"not json", false},
  };
  for (const Case& c : cases) {
    std::string error;
    MaterialRef m = FontMaterials::Parse(c.json, "Name Outline", error);
    EXPECT_EQ(bool(m), c.ok) << c.json;
    // The error must be empty exactly when a material came back, so a refusal without a message
    // fails here, and so does a success that leaves one.
    EXPECT_EQ(error.empty(), c.ok) << c.json;
  }
  std::string error;
  MaterialRef m = FontMaterials::Parse(
      R"({"shader": "Text/Shadow", "vectors": {"_ShadowOffset": [0.1, -0.2]}, "colors": {"_ShadowColor": "#00000080"}})",
      "Andika SDF Shadow", error);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "Andika SDF Shadow");
  EXPECT_EQ(m->shader, "Text/Shadow");
  EXPECT_FLOAT_EQ(m->GetVector("_ShadowOffset").y, -0.2f);
  // The file gives two numbers, and a component left out reads as 0.
  EXPECT_FLOAT_EQ(m->GetVector("_ShadowOffset").z, 0);
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
  // tolerance.
  EXPECT_NEAR(m->GetColor("_ShadowColor").a, 0.5f, 0.01f);
}

TEST(FontAssetsTest, FontsPerLanguageFile) {
  struct Case {
    const char* json;
    bool ok;
    // Expected row counts of the two lists. A missing list counts as 0 rows, while an object in
    // place of the array makes the whole text fail.
    size_t plain, rich;
  } cases[] = {
      {R"({"FuentesIdioma": [{"Idioma": "ru", "Fuente": "Andika"}], "FuentesIdiomaTMPRO": []})", true, 1, 0},
      {R"({})", true, 0, 0},
      {R"({"FuentesIdioma": {"Idioma": "ru"}})", false, 0, 0},
      {R"({"FuentesIdiomaTMPRO": [{"Idioma": "ru"}]})", false, 0, 0},
      {R"({"FuentesIdioma": [{"Idioma": 3, "Fuente": "Andika"}]})", false, 0, 0},
      {"[", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto so = FuentesIdiomasSO::Parse(c.json, error);
    ASSERT_EQ(bool(so), c.ok) << c.json;
    if (so) {
      EXPECT_EQ(so->FuentesIdioma.size(), c.plain);
      EXPECT_EQ(so->FuentesIdiomaTMPRO.size(), c.rich);
    }
  }
}

// Every rich font the game switches to has the same material variants as the
// default one, so an outlined title stays outlined in every language.
TEST(FontAssetsTest, ShippedFontsHaveEveryMaterialVariant) {
  // The cache outlives a single test, so it is emptied to make the loads below go to the files.
  FontMaterials::ClearCache();
  auto so = FuentesIdiomasSO::Load(LocalizationManager::kFontsPath);
  ASSERT_TRUE(so);
  // The default font goes in by hand, because the list need not have a row for it. A font that
  // appears twice is just checked twice.
  std::vector<std::string> assets{"Andika SDF"};
  for (const auto& row : so->FuentesIdiomaTMPRO) {
    EXPECT_TRUE(LocalizationManager::IsAcceptedLanguage(row.Idioma)) << row.Idioma;
    assets.push_back(row.Fuente);
  }
  for (const auto& row : so->FuentesIdioma)
    EXPECT_TRUE(LocalizationManager::IsAcceptedLanguage(row.Idioma)) << row.Idioma;
  for (const std::string& asset : assets)
    for (const char* suffix : {"", " Outline", " Shadow"}) {
      MaterialRef m = FontMaterials::Load(FontMaterials::kFolder + asset + suffix);
      EXPECT_TRUE(m) << asset << suffix;
      // EXPECT_TRUE does not stop the test, so this guard avoids using a null material and lets
      // the remaining names be checked too.
      if (m) {
        EXPECT_EQ(m->name, asset + suffix);
      }
    }
}

}  // namespace
