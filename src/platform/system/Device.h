#pragma once
// Device services: system language, version, links, quitting, orientation,
// screen sleep and the back key.

#include <string>

// Languages the device can report (the ones the game tells apart, plus Other).
enum class SystemLanguage {
  English, Chinese, ChineseSimplified, ChineseTraditional, Danish, Finnish, French, German,
  Italian, Japanese, Korean, Norwegian, Portuguese, Russian, Spanish, Swedish, Catalan, Dutch,
  Other
};

class Device {
 public:
  // From the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), unless overridden.
  static SystemLanguage systemLanguage();
  static void OverrideSystemLanguage(SystemLanguage lang);  // tests
  static void ClearSystemLanguageOverride();
  // Maps a locale text such as "pt_BR.UTF-8" or "zh_TW" to a language.
  static SystemLanguage LanguageFromLocale(const std::string& locale);
};
