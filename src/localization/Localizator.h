#pragma once
// Puts a text label into the current language. Place it beside a plain
// (`Text`) or rich (`RichText`) label whose text is authored in English: when
// enabled, and on every language change while enabled, it looks the English
// text up, writes the translation into the label and gives the label the
// language's font (and, for rich labels, the matching font material from
// "Fonts & Materials/"). A language without fonts of its own gets the label's
// authored font and material back.
//
// A caption that code changes at run time (an activity name, a score title)
// goes through Localizar("English text"), which makes it the new key.
//
//   auto* title = SceneKit::Label(panel, "Title", "Choose your tables", 64, ...);
//   Localizator::Add(title);

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class RichText;
class Text;
class TextGraphic;

struct SizeByLanguage {
  std::string Language;
  float Size = 0;  // below 0.01: the default size rule
};

class Localizator : public Component {
 public:
  bool LocalizeOnEnable = true;
  std::vector<SizeByLanguage> SizesByLanguage;

  // Adds a Localizator beside `label` (on the label's object) and returns it.
  static Localizator* Add(TextGraphic* label);

  // Empty: re-localize the stored English text (the language-change handler).
  // Anything else becomes the new English text and is localized.
  void Localizar(const std::string& cadena);

  const std::string& textoInicial() const { return _textoInicial; }
  const std::string& sufijoMaterialTMP() const { return _sufijoMaterialTMP; }
  bool subscribed() const { return subscription_ != 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetUp();
  void SetFont();
  void SelectingMaterialTMP();
  RichText* Rich() const;
  TextGraphic* Label() const;

  std::string _textoInicial;
  std::optional<std::string> _fuenteInicial;
  std::optional<std::string> _fuenteInicialTMP;
  std::string _sufijoMaterialTMP;
  Text* _txt = nullptr;
  RichText* _tmp = nullptr;    // a rich label on a plain scene object
  RichText* _tmpUI = nullptr;  // a rich label of the user interface (rect layout)
  float _fontsizeAsia = 0;
  int _definitionfontsizeAsia = 0;
  float _fontsizeNormal = 0;
  int _definitionfontsizeNormal = 0;
  int subscription_ = 0;
  bool setUpRan_ = false;
};
