/*
 * Checks hashing, Base64, UTF-8 handling and HTML colour parsing against literal expected values.
 * The tests share no state and mostly loop over tables, printing the input when a case fails. Bad
 * input has to show in the result: an empty optional from Base64, U+FFFD from UTF-8 decoding, and
 * false with an untouched colour from the colour parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "Sha1KnownAnswers.h"
#include "platform/core/HtmlColor.h"
#include "platform/system/Crypto.h"

namespace {
// Builds a string from byte values, including zero, at which a string made from a plain literal
// would end.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += char(v);
  return s;
}
}  // namespace

TEST(Crypto, Sha1OfKnownTextsInBase64) {
  for (const Sha1KnownAnswer& c : Sha1KnownAnswers()) {
    EXPECT_EQ(Crypto::Sha1Base64(c.text), c.base64) << c.text.substr(0, 64);
    // A digest is 20 bytes: 18 of them give 24 characters and the last 2 give 4 more, padding
    // included.
    EXPECT_EQ(Crypto::Sha1Base64(c.text).size(), 28u);
  }
  const auto d = Crypto::Sha1("abc");
  // The first and last bytes fix the order of the digest. The comparison needs unsigned bytes, as
  // a signed one would read as negative.
  EXPECT_EQ(d[0], 0xA9);
  EXPECT_EQ(d[19], 0x9D);
}

TEST(Crypto, Base64FollowsTheStandardVectorsBothWays) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {Bytes({0xFF, 0xFE, 0x00, 0x3E, 0x3F}), "//4APj8="},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Crypto::Base64Encode(plain), encoded);
    auto back = Crypto::Base64Decode(encoded);
    ASSERT_TRUE(back.has_value()) << encoded;
    EXPECT_EQ(*back, plain);
  }
  // Padding may be left out altogether, but a partial one such as "Zg=" is refused in the next
  // test.
  EXPECT_EQ(Crypto::Base64Decode("Zm9vYg").value_or("?"), "foob");  // unpadded
}

TEST(Crypto, Base64RejectsWhatIsNotBase64) {
  // Among these, "Z" and "Zm9vY" leave a single character over, whose 6 bits cannot make a byte,
  // and "-_8=" uses the URL alphabet.
  for (const char* bad : {"Zm9v!", "Zm=v", "Z", "Zg=", "Zm9vY", "Zm 9v", "-_8="})
    EXPECT_FALSE(Crypto::Base64Decode(bad).has_value()) << bad;
}

TEST(Utf8, ValidityAndCodePoints) {
  // The last text is split in two literals because the hex escape would otherwise take the b as
  // another digit.
  struct Case {
    std::string text;
    bool valid;
    // Each byte that cannot be decoded counts as one, so the surrogate ED A0 80 has length 3.
    size_t length;
  } cases[] = {
      {"hola", true, 4},
      {"ni\xC3\xB1o", true, 4},               // niño
      {"\xD0\xBF\xD1\x80\xD0\xB8", true, 3},  // при
      {"\xF0\x9F\xA4\x96", true, 1},          // robot face, four bytes
      {"\xC3", false, 1},                     // cut short
      {"\xC0\xAF", false, 2},                 // overlong
      {"\xED\xA0\x80", false, 3},             // a surrogate
      {"a\xFF"
       "b",
       false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8::IsValid(c.text), c.valid) << c.text;
    EXPECT_EQ(Utf8::Length(c.text), c.length) << c.text;
  }
  const auto cps = Utf8::Decode("a\xFF\xC3\xB1");
  ASSERT_EQ(cps.size(), 3u);
  EXPECT_EQ(cps[1], U'\uFFFD');
  EXPECT_EQ(cps[2], U'\u00F1');
  // Decoding is lossy for bad bytes: FF comes back as the three bytes of U+FFFD.
  EXPECT_EQ(Utf8::Encode(cps), "a\xEF\xBF\xBD\xC3\xB1");
  // One past 10FFFF, the last code point there is.
  EXPECT_EQ(Utf8::Encode(char32_t(0x110000)), "\xEF\xBF\xBD");
}

TEST(Utf8, NormalisationFormsAndMarks) {
  const std::string composed = "\xC3\xA9t\xC3\xA9";      // été, precomposed
  const std::string decomposed = "e\xCC\x81te\xCC\x81";  // e + combining acute
  EXPECT_EQ(Utf8::ToNFD(composed), decomposed);
  EXPECT_EQ(Utf8::ToNFC(decomposed), composed);
  EXPECT_EQ(Utf8::ToNFC(composed), composed);
  EXPECT_EQ(Utf8::ToNFD("\xC3\x85"), "A\xCC\x8A");         // Å
  EXPECT_EQ(Utf8::ToNFD("\xD0\x99"), "\xD0\x98\xCC\x86");  // Й = И + breve
  EXPECT_EQ(Utf8::ToNFD("plain"), "plain");
  EXPECT_EQ(Utf8::ToNFD("bad\xFF"), "bad\xFF");  // invalid: unchanged
  EXPECT_TRUE(Utf8::IsNonSpacingMark(U'\u0301'));
  EXPECT_TRUE(Utf8::IsNonSpacingMark(U'\u0306'));
  EXPECT_FALSE(Utf8::IsNonSpacingMark(U'e'));
  // A precomposed é is a letter, though its decomposed form contains a mark.
  EXPECT_FALSE(Utf8::IsNonSpacingMark(U'\u00E9'));
}

TEST(HtmlColor, ParsesTheHexFormsAndBasicNames) {
  struct Case {
    const char* text;
    // In the short forms each digit is doubled, so 8 becomes 88 hex, which is 136.
    Color expected;
  } cases[] = {
      {"#FF8000", Color(1, 128 / 255.0f, 0, 1)},
      {"#ff8000", Color(1, 128 / 255.0f, 0, 1)},
      {"#FF800080", Color(1, 128 / 255.0f, 0, 128 / 255.0f)},
      {"#F80", Color(1, 136 / 255.0f, 0, 1)},
      {"#F808", Color(1, 136 / 255.0f, 0, 136 / 255.0f)},
      {"red", Color(1, 0, 0, 1)},
      {"Navy", Color(0, 0, 128 / 255.0f, 1)},
      {"clear", Color(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    // Starts half grey and half transparent so that a channel the parser fails to set shows up,
    // alpha included.
    Color out(0.5f, 0.5f, 0.5f, 0.5f);
    ASSERT_TRUE(HtmlColor::TryParse(c.text, out)) << c.text;
    EXPECT_FLOAT_EQ(out.r, c.expected.r) << c.text;
    EXPECT_FLOAT_EQ(out.g, c.expected.g) << c.text;
    EXPECT_FLOAT_EQ(out.b, c.expected.b) << c.text;
    EXPECT_FLOAT_EQ(out.a, c.expected.a) << c.text;
  }
}

TEST(HtmlColor, RejectsOtherTextsAndLeavesTheColour) {
  for (const char* bad : {"", "#", "#GG0000", "#12345", "#1234567", "#123456789", "FF8000", "reddish", "# FF800"}) {
    // Four different values, so that a partly written or swapped channel would be noticed after a
    // failed parse.
    Color out(0.25f, 0.5f, 0.75f, 1);
    EXPECT_FALSE(HtmlColor::TryParse(bad, out)) << bad;
    EXPECT_EQ(out, Color(0.25f, 0.5f, 0.75f, 1)) << bad;
  }
}
