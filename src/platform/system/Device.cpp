#include "platform/system/Device.h"

#include <cstdlib>
#include <optional>

namespace {
std::optional<SystemLanguage>& Override() {
  static std::optional<SystemLanguage> o;
  return o;
}
}  // namespace

SystemLanguage Device::LanguageFromLocale(const std::string& locale) {
  std::string l;
  for (char c : locale) {
    if (c == '.' || c == '@' || c == ':') break;
    l += static_cast<char>(c == '-' ? '_' : std::tolower(static_cast<unsigned char>(c)));
  }
  const std::string lang = l.substr(0, l.find('_'));
  if (lang == "zh") {
    if (l == "zh_tw" || l == "zh_hk" || l == "zh_mo" || l == "zh_hant") return SystemLanguage::ChineseTraditional;
    if (l == "zh_cn" || l == "zh_sg" || l == "zh_hans") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  static const struct { const char* code; SystemLanguage lang; } table[] = {
      {"en", SystemLanguage::English},   {"da", SystemLanguage::Danish},
      {"fi", SystemLanguage::Finnish},   {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},    {"it", SystemLanguage::Italian},
      {"ja", SystemLanguage::Japanese},  {"ko", SystemLanguage::Korean},
      {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
      {"no", SystemLanguage::Norwegian}, {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},   {"es", SystemLanguage::Spanish},
      {"sv", SystemLanguage::Swedish},   {"ca", SystemLanguage::Catalan},
      {"nl", SystemLanguage::Dutch},
  };
  for (auto& e : table)
    if (lang == e.code) return e.lang;
  return lang.empty() || lang == "c" || lang == "posix" ? SystemLanguage::English : SystemLanguage::Other;
}

SystemLanguage Device::systemLanguage() {
  if (Override()) return *Override();
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      std::string s(v);
      s = s.substr(0, s.find(':'));  // LANGUAGE may list several
      return LanguageFromLocale(s);
    }
  }
  return SystemLanguage::English;
}

void Device::OverrideSystemLanguage(SystemLanguage lang) { Override() = lang; }
void Device::ClearSystemLanguageOverride() { Override().reset(); }
