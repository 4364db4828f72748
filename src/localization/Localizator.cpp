/*
 * Keeps one label's text, size and font in step with the current language. SetUp finds the label
 * and records its authored font and size before anything is translated; Localizar then writes the
 * translation and size and calls SetFont. The English key in _textoInicial is kept apart from the
 * label, whose own text is replaced by the translation. The component is subscribed to language
 * changes only while enabled.
 */
#include "localization/Localizator.h"

#include "localization/FontMaterials.h"
#include "localization/LocalizationManager.h"
#include "platform/system/Log.h"
#include "platform/ui/Text.h"

Localizator* Localizator::Add(TextGraphic* label) {
  if (!label) return nullptr;
  // At most one is added per object through here, so a repeated call returns the one already
  // there.
  if (auto* existing = label->owner()->GetComponent<Localizator>()) return existing;
  return label->owner()->AddComponent<Localizator>();
}

RichText* Localizator::Rich() const { return _tmp ? _tmp : _tmpUI; }

TextGraphic* Localizator::Label() const {
  if (_txt) return _txt;
  return Rich();
}

void Localizator::OnEnable() {
  SetUp();
  if (!subscription_)
    subscription_ =
        LocalizationManager::LocalizeFromLanguageChange.Add([this](const std::string& cadena) { Localizar(cadena); });
  // Also catches up with any language change made while this was disabled.
  if (LocalizeOnEnable) Localizar("");
}

void Localizator::OnDisable() {
  // Hidden texts do not follow language changes; they catch up when enabled.
  if (subscription_) LocalizationManager::LocalizeFromLanguageChange.Remove(subscription_);
  subscription_ = 0;
}

void Localizator::SetUp() {
  setUpRan_ = true;
  if (_tmp || _txt) return;
  _txt = owner()->GetComponent<Text>();
  if (auto* rich = owner()->GetComponent<RichText>()) {
    if (owner()->transform().isRect())
      _tmpUI = rich;
    else
      _tmp = rich;
  }
  if (!_txt && !_tmp && !_tmpUI) {
    Log::Info("El texto " + owner()->name + " tiene un localizator pero no es ni text ni TMPro, tmproUI");
    return;
  }
  // Only plain labels have their size managed. An authored size of 40 gives 40 as the normal size
  // and 60 as the Asian one.
  if (_txt) {
    _fontsizeNormal = float(_txt->fontSize);
    _definitionfontsizeNormal = _txt->fontSize;
    _fontsizeAsia = 1.5f * float(_txt->fontSize);
    _definitionfontsizeAsia = 2 * _txt->fontSize;
  }
  // A rect-layout rich label gets this far again on each enable. Its font may be a language's by
  // then, so the authored font recorded first must be kept.
  if (_fuenteInicial || _fuenteInicialTMP) return;
  if (_txt) {
    _fuenteInicial = _txt->font;
    return;
  }
  RichText* rich = Rich();
  _fuenteInicialTMP = rich->fontAsset;
  // A material is named after its font asset plus a variant suffix; keep the
  // suffix so the same variant can be found for another language's font.
  const std::string materialName = rich->fontMaterial ? rich->fontMaterial->name : rich->fontAsset;
  const size_t k = rich->fontAsset.size();
  // Asset "Base" with material "BaseOutline" gives the suffix "Outline"; a material named just
  // like its asset gives an empty one.
  _sufijoMaterialTMP = materialName.size() > k ? materialName.substr(k) : std::string();
}

void Localizator::Localizar(const std::string& cadena) {
  // A caller may set the text before the object was ever enabled.
  if (!setUpRan_) SetUp();
  TextGraphic* label = Label();
  std::string key;
  if (cadena.empty()) {
    // Taken from the label only once: after the first translation, its text is no longer the
    // English key.
    if (_textoInicial.empty() && label) _textoInicial = label->text();
    key = _textoInicial;
  } else {
    _textoInicial = cadena;
    key = cadena;
  }
  if (key.empty()) {
    Log::Error("No hay cadena para traducir en " + owner()->name);
    return;
  }
  std::string result;
  // The table holds the text without quotes, so a quoted key is looked up by its inner part and
  // quoted again. The length check keeps a lone quote mark from counting as both ends.
  if (key.size() >= 2 && key.front() == '"' && key.back() == '"')
    result = "\"" + LocalizationManager::LocalizeString(key.substr(1, key.size() - 2)) + "\"";
  else
    result = LocalizationManager::LocalizeString(key);
  if (!label) return;  // no label: nothing to write into (already logged at set-up)
  label->SetText(result);

  const std::string& lang = LocalizationManager::Language();
  float size = _fontsizeNormal;
  for (const SizeByLanguage& s : SizesByLanguage) {
    if (s.Language == lang) {
      size = s.Size;
      break;
    }
  }
  // A listed size below 0.01 selects the default: the Asian size for "cs" and "ct", the normal one
  // otherwise. A language that is not listed already has the normal size from above.
  if (size < 0.01f) size = (lang == "cs" || lang == "ct") ? _fontsizeAsia : _fontsizeNormal;
  if (_txt) _txt->fontSize = int(size);

  SetFont();
}

void Localizator::SetFont() {
  const std::optional<std::string> font = LocalizationManager::ObtenerFuente();
  const std::optional<std::string> fontAsset = LocalizationManager::ObtenerFuenteTMPRO();
  if (RichText* rich = Rich()) {
    if (fontAsset)
      rich->fontAsset = *fontAsset;
    else if (_fuenteInicialTMP)
      rich->fontAsset = *_fuenteInicialTMP;
    // Must follow the font asset change, because the material's name is built from the new asset.
    SelectingMaterialTMP();
  }
  if (_txt) {
    if (font)
      _txt->font = *font;
    else if (_fuenteInicial)
      _txt->font = *_fuenteInicial;
  }
}

void Localizator::SelectingMaterialTMP() {
  RichText* rich = Rich();
  if (!rich) {
    Log::Error("Error SelectingMaterialTMP");
    return;
  }
  // With suffix "Outline" and asset "Other" this looks for "OtherOutline" in the font folder. If
  // nothing is found, the label keeps its present material.
  if (MaterialRef mat = FontMaterials::Load(FontMaterials::kFolder + rich->fontAsset + _sufijoMaterialTMP))
    rich->fontMaterial = mat;
}
