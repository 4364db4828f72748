/*
 * Builds the letter table for a language code as UTF-8 pairs, and edits a name held by the caller
 * one letter at a time, keeping no state.
 */
#include "profiles/NameAlphabet.h"

#include "platform/system/Crypto.h"

namespace {
std::vector<NameLetter> Pairs(const std::u32string& upper, const std::u32string& lower) {
  std::vector<NameLetter> out;
  // Pairs by position, so both strings need the same order; a surplus letter in the longer one is
  // dropped.
  for (size_t i = 0; i < upper.size() && i < lower.size(); ++i)
    out.push_back({Utf8::Encode(upper[i]), Utf8::Encode(lower[i])});
  return out;
}
}  // namespace

std::vector<NameLetter> NameAlphabet::For(const std::string& code) {
  if (code == "ru") return Pairs(U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
  std::vector<NameLetter> out = Pairs(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", U"abcdefghijklmnopqrstuvwxyz");
  std::u32string up, low;
  if (code == "es")
    up = U"ÁÉÍÓÚÑÜ", low = U"áéíóúñü";
  else if (code == "fr")
    up = U"ÀÂÇÉÈÊËÎÏÔÛÙ", low = U"àâçéèêëîïôûù";
  else if (code == "pt")
    up = U"ÁÂÃÀÇÉÊÍÓÔÕÚ", low = U"áâãàçéêíóôõú";
  else if (code == "it")
    up = U"ÀÈÉÌÒÙ", low = U"àèéìòù";
  else if (code == "de")
    up = U"ÄÖÜ", low = U"äöü";
  else if (code == "sv")
    up = U"ÅÄÖ", low = U"åäö";
  // An unlisted code leaves both strings empty, giving plain A to Z.
  for (const NameLetter& l : Pairs(up, low)) out.push_back(l);
  return out;
}

std::string NameAlphabet::Append(const std::string& name, const NameLetter& letter) {
  // Testing one byte is enough, since no byte of a multi-byte UTF-8 character equals a space.
  const bool wordStart = name.empty() || name.back() == ' ';
  return name + (wordStart ? letter.upper : letter.lower);
}

std::string NameAlphabet::DropLast(const std::string& name) {
  std::vector<char32_t> cps = Utf8::Decode(name);
  // Popping a code point removes both bytes of "é"; an empty name stays empty.
  if (!cps.empty()) cps.pop_back();
  return Utf8::Encode(std::span<const char32_t>(cps));
}
