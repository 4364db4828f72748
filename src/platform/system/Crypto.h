#pragma once
// General text facilities: SHA-1 (OpenSSL's libcrypto; libmd in the browser,
// same digests) and Base64, UTF-8 helpers and Unicode normalisation
// (utf8proc). HTML colour texts are in core/HtmlColor.h, beside the colour
// they make.
//
//   Crypto     SHA-1 digests, Base64 encoding and decoding
//   Utf8       validity, code points, NFD / NFC, non-spacing marks

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Crypto {
 public:
  using Sha1Digest = std::array<uint8_t, 20>;

  static Sha1Digest Sha1(std::string_view bytes);
  // Standard alphabet (RFC 4648) with "=" padding.
  static std::string Base64Encode(std::span<const uint8_t> bytes);
  static std::string Base64Encode(std::string_view bytes);
  // Accepts padded or unpadded input; nullopt on any other character.
  static std::optional<std::string> Base64Decode(std::string_view text);
  // Base64 of the SHA-1 of `bytes`: always 28 characters.
  static std::string Sha1Base64(std::string_view bytes);
};

class Utf8 {
 public:
  static bool IsValid(std::string_view text);
  // Code points of `text`; each invalid byte sequence gives U+FFFD.
  static std::vector<char32_t> Decode(std::string_view text);
  static std::string Encode(char32_t codePoint);
  static std::string Encode(std::span<const char32_t> codePoints);
  // Number of code points (invalid sequences count one each).
  static size_t Length(std::string_view text);

  // Normalisation forms. Invalid UTF-8 is returned unchanged.
  static std::string ToNFD(std::string_view text);
  static std::string ToNFC(std::string_view text);
  // General category Mn (a combining accent, for example).
  static bool IsNonSpacingMark(char32_t codePoint);
};
