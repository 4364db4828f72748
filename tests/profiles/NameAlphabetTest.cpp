// Typing a child's name on the picker's keys: each language's letters, and
// capitals at the start of each word.
#include <gtest/gtest.h>

#include "profiles/NameAlphabet.h"
#include "profiles/ProfileStore.h"

namespace {

TEST(NameAlphabet, LettersOfEachLanguage) {
  struct Case {
    const char* code;
    size_t count;
    const char* has;
  } cases[] = {{"en", 26, "W"}, {"es", 33, "Ñ"}, {"fr", 38, "Ç"}, {"pt", 38, "Ã"},
               {"it", 32, "Ò"}, {"de", 29, "Ü"}, {"sv", 29, "Å"}, {"ru", 33, "Ж"}};
  for (const Case& c : cases) {
    const auto letters = NameAlphabet::For(c.code);
    EXPECT_EQ(letters.size(), c.count) << c.code;
    bool found = false;
    for (const NameLetter& l : letters) {
      found |= l.upper == c.has;
      EXPECT_NE(l.upper, l.lower) << c.code << " " << l.upper;
    }
    EXPECT_TRUE(found) << c.code;
  }
}

TEST(NameAlphabet, TypesCapitalsAtWordStartsAndDeletesWholeLetters) {
  const auto ru = NameAlphabet::For("ru");
  std::string name;
  for (int i : {18, 0, 25, 0}) name = NameAlphabet::Append(name, ru[size_t(i)]);  // С а ш а
  EXPECT_EQ(name, "Саша");
  const auto es = NameAlphabet::For("es");
  std::string two = NameAlphabet::Append("Ana ", es[1]);  // B after a space
  EXPECT_EQ(two, "Ana B");
  two = NameAlphabet::Append(two, es[31]);  // ñ
  EXPECT_EQ(two, "Ana Bñ");
  EXPECT_EQ(NameAlphabet::DropLast(two), "Ana B");
  EXPECT_EQ(NameAlphabet::DropLast("Я"), "");
  EXPECT_EQ(NameAlphabet::DropLast(""), "");
  // What is typed is what the store keeps.
  EXPECT_EQ(ProfileStore::CleanName(name), name);
}

}  // namespace
