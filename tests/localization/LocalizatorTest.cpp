// Localized labels: the text, quoted texts, sizes per language, fonts and
// font materials per language, and refreshing only while enabled.
#include <gtest/gtest.h>

#include "LocalizationFixture.h"
#include "localization/Localizator.h"
#include "platform/system/Log.h"
#include "platform/ui/Text.h"

namespace {

// The base set-up runs first, then the test writes its own two-entry table. The "en" attribute is
// the lookup key, so a label authored as "Play" becomes "Jugar", "Spielen" or "Играть".
class LocalizatorTest : public LocalizationFixture {
 protected:
  void SetUp() override {
    LocalizationFixture::SetUp();
    WriteTable(R"(
      <Cadena en="Play" es="Jugar" de="Spielen" ru="Играть"/>
      <Cadena en="Settings" es="Ajustes" de="Einstellungen" ru="Настройки"/>)");
  }
  // The label is returned without a Localizator, so each test chooses when to attach one and what
  // to configure before that.
  Text* PlainLabel(const std::string& text, int size = 40, const std::string& name = "Label") {
    SceneObject* o = SceneObject::CreateUI(name);
    auto* t = o->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    return t;
  }
};

TEST_F(LocalizatorTest, LabelsFollowTheLanguageWhileEnabled) {
  LocalizationManager::CambiarIdioma("es");
  Text* shown = PlainLabel("Play", 40, "Shown");
  Text* hidden = PlainLabel("Settings", 40, "Hidden");
  // The object is already active, so adding the component translates at once: "Play" becomes
  // "Jugar" with no language change in between. The authored "Play" is kept in textoInicial,
  // because later lookups need the key and not the translated text.
  Localizator* a = Localizator::Add(shown);
  Localizator* b = Localizator::Add(hidden);
  EXPECT_EQ(Localizator::Add(shown), a);  // one per label
  EXPECT_EQ(shown->text(), "Jugar");
  EXPECT_EQ(hidden->text(), "Ajustes");
  EXPECT_EQ(a->textoInicial(), "Play");

  hidden->owner()->SetActive(false);
  // Deactivating the owner drops the subscription, so the change to "de" passes this label by.
  // Reactivating looks up the kept key "Settings" in the language of that moment, which is how
  // "Ajustes" jumps to "Einstellungen".
  EXPECT_FALSE(b->subscribed());
  LocalizationManager::CambiarIdioma("de");
  EXPECT_EQ(shown->text(), "Spielen");
  EXPECT_EQ(hidden->text(), "Ajustes");  // not refreshed while hidden
  hidden->owner()->SetActive(true);
  EXPECT_EQ(hidden->text(), "Einstellungen");

  LocalizationManager::CambiarIdioma("en");
  EXPECT_EQ(shown->text(), "Play");
  EXPECT_EQ(hidden->text(), "Settings");
  // Two handlers for two labels: the repeated Add on the first label and the off-and-on of the
  // second must not leave extra subscriptions behind.
  EXPECT_EQ(LocalizationManager::LocalizeFromLanguageChange.handlerCount(), 2u);
  SceneObject::Destroy(shown->owner());
  // Destruction is queued, so the queue has to be processed before the handler count can be
  // expected to drop from 2 to 1.
  World::Get().ProcessDestroyQueue();
  EXPECT_EQ(LocalizationManager::LocalizeFromLanguageChange.handlerCount(), 1u);
  LocalizationManager::CambiarIdioma("ru");  // a destroyed label must not be called
  EXPECT_EQ(hidden->text(), "Настройки");
}

TEST_F(LocalizatorTest, WithoutLocalizeOnEnableTheAuthoredTextStaysUntilAChange) {
  LocalizationManager::CambiarIdioma("es");
  Text* t = nullptr;
  {
    // The scope delays enabling until its closing brace, so the flag is already false by then.
    // Without it, Add would translate straight away to "Jugar", as in the test above.
    ConstructionScope scope;
    t = PlainLabel("Play");
    Localizator::Add(t)->LocalizeOnEnable = false;
  }
  EXPECT_EQ(t->text(), "Play");
  LocalizationManager::CambiarIdioma("de");
  // The flag turns off only the lookup on enable. The label is still subscribed, so the next
  // language change translates it.
  EXPECT_EQ(t->text(), "Spielen");
}

TEST_F(LocalizatorTest, QuotedTextsAndCaptionsSetByCode) {
  LocalizationManager::CambiarIdioma("es");
  // Quotes around a text are taken off for the lookup and put back on the result: "\"Play\"" is
  // searched as Play and shown as "\"Jugar\"". A key that is not in the table is shown unchanged.
  struct Case {
    const char* authored;
    const char* shown;
  } cases[] = {
      {"\"Play\"", "\"Jugar\""},
      {"\"\"", "\"\""},      // empty inside the quotes
      {"\"", "\""},          // a lone quote is not a quoted text
      {"\"Play", "\"Play"},  // unbalanced: looked up whole, not found
      {"Unknown", "Unknown"},
  };
  for (const Case& c : cases) {
    Text* t = PlainLabel(c.authored);
    Localizator::Add(t);
    EXPECT_EQ(t->text(), c.shown) << c.authored;
  }
  Text* t = PlainLabel("Play");
  Localizator* loc = Localizator::Add(t);
  // Passing a new key translates it at once and replaces the stored one. If only the shown text
  // changed, the switch to "de" would bring back "Spielen".
  loc->Localizar("Settings");
  EXPECT_EQ(t->text(), "Ajustes");
  LocalizationManager::CambiarIdioma("de");
  EXPECT_EQ(t->text(), "Einstellungen");  // the new key is kept
}

TEST_F(LocalizatorTest, PlainLabelSizesPerLanguage) {
  // Each row gives the list of sizes, the language to switch to and the resulting size. A language
  // that is not in the list keeps the authored 40, and a fractional size loses its decimals, so
  // 33.9 gives 33.
  struct Case {
    std::vector<SizeByLanguage> sizes;
    const char* lang;
    int expected;
  } cases[] = {
      {{}, "de", 40},
      {{{"de", 30}}, "de", 30},
      {{{"de", 30}}, "es", 40},
      {{{"de", 30}}, "en", 40},
      {{{"ru", 0}}, "ru", 40},  // below 0.01: the authored size
      {{{"ru", 0.005f}}, "ru", 40},
      {{{"ru", 33.9f}, {"ru", 20}}, "ru", 33},  // first match, truncated
  };
  for (const Case& c : cases) {
    LocalizationManager::ResetState();
    Text* t = PlainLabel("Play", 40);
    Localizator* loc = nullptr;
    {
      // The sizes are assigned inside the scope so that they are in place when the label is first
      // enabled.
      ConstructionScope scope;
      loc = Localizator::Add(t);
      loc->SizesByLanguage = c.sizes;
    }
    LocalizationManager::CambiarIdioma(c.lang);
    EXPECT_EQ(t->fontSize, c.expected) << c.lang;
    LocalizationManager::CambiarIdioma("en");
    // The authored size has to be remembered apart from the current one. After "de" has set 30,
    // nothing in the label itself says that "en" should return to 40.
    EXPECT_EQ(t->fontSize, 40) << "back to en from " << c.lang;
  }
}

TEST_F(LocalizatorTest, FontsAndMaterialsSwitchWithTheLanguageAndComeBack) {
  // Plain and rich labels have separate font lists. Only "ru" is listed, so any other language
  // means the authored font.
  WriteFile("Idiomas/FuentesIdiomas.json", R"({
    "FuentesIdioma": [ {"Idioma": "ru", "Fuente": "DejaVu Sans"} ],
    "FuentesIdiomaTMPRO": [ {"Idioma": "ru", "Fuente": "DejaVu Sans SDF"} ]})");
  WriteFile("Fonts & Materials/Andika SDF.json", R"({"shader": "Text/Default"})");
  // The two Outline materials have different widths, 0.25 and 0.3, so the test can tell which one
  // was really loaded and not just which name was set.
  WriteFile("Fonts & Materials/Andika SDF Outline.json",
            R"({"shader": "Text/Outline", "floats": {"_OutlineWidth": 0.25}, "colors": {"_OutlineColor": "#1D2B53"}})");
  WriteFile("Fonts & Materials/DejaVu Sans SDF Outline.json",
            R"({"shader": "Text/Outline", "floats": {"_OutlineWidth": 0.3}})");

  Text* plain = PlainLabel("Play");
  plain->font = "Andika";
  SceneObject* o = SceneObject::CreateUI("Title");
  auto* rich = o->AddComponent<RichText>();
  rich->SetText("Settings");
  rich->fontAsset = "Andika SDF";
  rich->fontMaterial = FontMaterials::Load("Fonts & Materials/Andika SDF Outline");
  ASSERT_TRUE(rich->fontMaterial);
  // A rich label with the font asset's own material: empty suffix.
  SceneObject* o2 = SceneObject::CreateUI("Plainer");
  auto* rich2 = o2->AddComponent<RichText>();
  rich2->SetText("Play");

  auto* richLoc = Localizator::Add(rich);
  auto* rich2Loc = Localizator::Add(rich2);
  Localizator::Add(plain);
  // The suffix is what remains of the material name once the font asset name is removed: "Andika
  // SDF Outline" less "Andika SDF" leaves " Outline", leading space included. For "ru" it is
  // appended to the new asset name, giving "DejaVu Sans SDF Outline".
  EXPECT_EQ(richLoc->sufijoMaterialTMP(), " Outline");
  EXPECT_EQ(rich2Loc->sufijoMaterialTMP(), "");

  LocalizationManager::CambiarIdioma("ru");
  EXPECT_EQ(plain->text(), "Играть");
  EXPECT_EQ(plain->font, "DejaVu Sans");
  EXPECT_EQ(rich->text(), "Настройки");
  EXPECT_EQ(rich->fontAsset, "DejaVu Sans SDF");
  ASSERT_TRUE(rich->fontMaterial);
  EXPECT_EQ(rich->fontMaterial->name, "DejaVu Sans SDF Outline");
  EXPECT_FLOAT_EQ(rich->fontMaterial->GetFloat("_OutlineWidth"), 0.3f);
  // No "DejaVu Sans SDF" material: the present one stays.
  EXPECT_EQ(rich2->fontAsset, "DejaVu Sans SDF");
  ASSERT_TRUE(rich2->fontMaterial);
  EXPECT_EQ(rich2->fontMaterial->name, "Andika SDF");

  // "en" has no font entry, so this checks the way back: authored font, asset and material must
  // all return, with the material's own shader and colour and not only its name.
  LocalizationManager::CambiarIdioma("en");
  EXPECT_EQ(plain->text(), "Play");
  EXPECT_EQ(plain->font, "Andika");
  EXPECT_EQ(rich->fontAsset, "Andika SDF");
  EXPECT_EQ(rich->fontMaterial->name, "Andika SDF Outline");
  EXPECT_EQ(rich->fontMaterial->shader, "Text/Outline");
  EXPECT_EQ(rich->fontMaterial->GetColor("_OutlineColor"), Color::Hex(0x1D2B53));
  EXPECT_EQ(rich2->fontAsset, "Andika SDF");
}

TEST_F(LocalizatorTest, RichLabelsOutsideTheInterfaceAreLocalizedToo) {
  WriteFile("Idiomas/FuentesIdiomas.json",
            R"({"FuentesIdiomaTMPRO": [{"Idioma": "ru", "Fuente": "DejaVu Sans SDF"}]})");
  WriteFile("Fonts & Materials/DejaVu Sans SDF Shadow.json", R"({"shader": "Text/Shadow"})");
  WriteFile("Fonts & Materials/Andika SDF Shadow.json", R"({"shader": "Text/Shadow"})");
  SceneObject* o = SceneObject::Create("Sign");  // a plain scene object, no rect layout
  ASSERT_FALSE(o->transform().isRect());
  auto* rich = o->AddComponent<RichText>();
  rich->SetText("Play");
  rich->fontMaterial = FontMaterials::Load("Fonts & Materials/Andika SDF Shadow");
  Localizator* loc = Localizator::Add(rich);
  EXPECT_EQ(loc->sufijoMaterialTMP(), " Shadow");
  // The same suffix rule applies outside the interface: " Shadow" is carried over to the new font
  // asset's name.
  LocalizationManager::CambiarIdioma("ru");
  EXPECT_EQ(rich->text(), "Играть");
  EXPECT_EQ(rich->fontAsset, "DejaVu Sans SDF");
  EXPECT_EQ(rich->fontMaterial->name, "DejaVu Sans SDF Shadow");
  // "es" has a translation but no font entry, so the text changes to Spanish while the font and
  // material return to the authored ones.
  LocalizationManager::CambiarIdioma("es");
  EXPECT_EQ(rich->text(), "Jugar");
  EXPECT_EQ(rich->fontAsset, "Andika SDF");
  EXPECT_EQ(rich->fontMaterial->name, "Andika SDF Shadow");
}

TEST_F(LocalizatorTest, MisconfiguredLabelsAreLogged) {
  LogCapture log;
  SceneObject* bare = SceneObject::CreateUI("Bare");
  // With no label component on the object there is also no text to use as a key, so both messages
  // are expected, once each.
  bare->AddComponent<Localizator>();
  EXPECT_EQ(log.Count(LogLevel::Info, "El texto Bare tiene un localizator pero no es ni text ni TMPro, tmproUI"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "No hay cadena para traducir en Bare"), 1);

  Text* empty = PlainLabel("", 40, "Empty");
  // Here the label exists but its text is empty. That is logged as a missing string, and the text
  // is left empty.
  Localizator::Add(empty);
  EXPECT_EQ(log.Count(LogLevel::Error, "No hay cadena para traducir en Empty"), 1);
  EXPECT_EQ(empty->text(), "");
}

}  // namespace
