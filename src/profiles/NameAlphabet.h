#pragma once
// The letters a grown-up can type a child's name with on the picker's
// on-screen keys: the language's own alphabet (Cyrillic for Russian, Latin
// with that language's accented letters otherwise), as upper/lower pairs.
// A name starts with a capital and every letter after a space too.

#include <string>
#include <vector>

struct NameLetter {
  std::string upper;
  std::string lower;
};

class NameAlphabet {
 public:
  static std::vector<NameLetter> For(const std::string& languageCode);
  // `name` with one more letter, cased by its place in the name.
  static std::string Append(const std::string& name, const NameLetter& letter);
  // `name` without its last character (a whole UTF-8 sequence).
  static std::string DropLast(const std::string& name);
};
