/*
 * Computes SHA-1 digests, converts bytes to and from Base64, and checks, decodes, encodes and
 * normalises UTF-8 with utf8proc. Bad input is met in three ways: Base64 decoding refuses the
 * whole text, UTF-8 decoding puts U+FFFD in place of what it cannot read, and normalising hands
 * the text back unchanged. The calls need no set order; the only state kept between them is the
 * desktop digest's algorithm and its context per thread.
 */
#include "platform/system/Crypto.h"

#include <utf8proc.h>
#ifdef __EMSCRIPTEN__
#include <sha1.h>  // libmd: the browser build has no libcrypto
#else
#include <openssl/evp.h>
#endif

#include <cctype>
#include <cstdlib>
#include <memory>

// ---------------------------------------------------------------- SHA-1 and Base64

namespace {
#ifndef __EMSCRIPTEN__
// Fetching the algorithm is the slow part of a digest under OpenSSL 3; do it
// once and keep one context per thread.
const EVP_MD* Sha1Md() {
  // Initialised once even when threads race here. A failed fetch is kept as null too, so each
  // later digest takes the fallback in Sha1.
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  return md;
}

struct CtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

EVP_MD_CTX* ThreadCtx() {
  // The thread owns the context and frees it on exit, so callers must not free it or pass it to
  // another thread.
  thread_local std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx(EVP_MD_CTX_new());
  return ctx.get();
}
#endif

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

Crypto::Sha1Digest Crypto::Sha1(std::string_view bytes) {
  Sha1Digest out{};
#ifdef __EMSCRIPTEN__
  static_assert(SHA1_DIGEST_LENGTH == std::tuple_size_v<Sha1Digest>);
  SHA1_CTX ctx;
  SHA1Init(&ctx);
  SHA1Update(&ctx, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  SHA1Final(out.data(), &ctx);
#else
  EVP_MD_CTX* ctx = ThreadCtx();
  unsigned int len = 0;
  // Initialising again resets the reused context, so nothing from an earlier digest, even a failed
  // one, reaches this one.
  const bool ok = ctx && Sha1Md() && EVP_DigestInit_ex(ctx, Sha1Md(), nullptr) == 1 &&
                  EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) == 1 &&
                  EVP_DigestFinal_ex(ctx, out.data(), &len) == 1 && len == out.size();
  if (!ok) {
    // Only a broken libcrypto gets here; the one-shot call is the last resort.
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, EVP_sha1(), nullptr);
  }
#endif
  return out;
}

std::string Crypto::Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups of three: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits. The single byte 0x4D gives the indices 19 and 16, so
    // "TQ" and then two pads.
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += rest == 2 ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Crypto::Base64Encode(std::string_view bytes) {
  return Base64Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::string> Crypto::Base64Decode(std::string_view text) {
  size_t end = text.size();
  int pad = 0;
  // Strips two pads at most; a third stays in the text and is refused below as a character outside
  // the alphabet.
  while (end > 0 && text[end - 1] == '=' && pad < 2) {
    --end;
    ++pad;
  }
  // Padding may be left out, but if present it must complete a group of four: "TQ" and "TQ==" both
  // decode, "TQ=" does not.
  if (pad > 0 && text.size() % 4 != 0) return std::nullopt;
  // A lone last character carries 6 bits, too few for a byte.
  if (end % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(end * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < end; ++i) {
    const int v = B64Value(text[i]);
    if (v < 0) return std::nullopt;
    // Old bits may shift out of the top harmlessly, as fewer than 8 are still pending here. Bits
    // left over at the end are ignored, so "TR" decodes to the same byte as "TQ".
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xFF);
    }
  }
  return out;
}

std::string Crypto::Sha1Base64(std::string_view bytes) {
  const Sha1Digest d = Sha1(bytes);
  return Base64Encode(std::span<const uint8_t>(d.data(), d.size()));
}

// ---------------------------------------------------------------- UTF-8

bool Utf8::IsValid(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t cp = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                    utf8proc_ssize_t(text.size() - i), &cp);
    if (n <= 0) return false;
    i += size_t(n);
  }
  return true;
}

std::vector<char32_t> Utf8::Decode(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t cp = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                    utf8proc_ssize_t(text.size() - i), &cp);
    if (n <= 0) {
      out.push_back(U'\uFFFD');
      // Moves on by one byte only, so reading resumes at the next valid sequence; a three-byte
      // character cut after two bytes yields two U+FFFD.
      ++i;
    } else {
      out.push_back(char32_t(cp));
      i += size_t(n);
    }
  }
  return out;
}

std::string Utf8::Encode(char32_t codePoint) {
  utf8proc_uint8_t buf[4];
  // Surrogates and values above U+10FFFF are replaced before encoding, so four bytes are enough
  // for the buffer.
  if (!utf8proc_codepoint_valid(utf8proc_int32_t(codePoint))) codePoint = U'\uFFFD';
  const auto n = utf8proc_encode_char(utf8proc_int32_t(codePoint), buf);
  return std::string(reinterpret_cast<const char*>(buf), size_t(n));
}

std::string Utf8::Encode(std::span<const char32_t> codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) out += Encode(c);
  return out;
}

// Counts code points, not bytes or visible characters: "e" followed by a combining accent is 2.
size_t Utf8::Length(std::string_view text) { return Decode(text).size(); }

namespace {
std::string Normalise(std::string_view text, int options) {
  utf8proc_uint8_t* out = nullptr;
  const auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), utf8proc_ssize_t(text.size()),
                              &out, utf8proc_option_t(options));
  // A negative length reports an error such as invalid UTF-8. The buffer comes from malloc inside
  // utf8proc, hence free on both paths.
  if (n < 0 || !out) {
    std::free(out);
    return std::string(text);
  }
  std::string result(reinterpret_cast<const char*>(out), size_t(n));
  std::free(out);
  return result;
}
}  // namespace

std::string Utf8::ToNFD(std::string_view text) { return Normalise(text, UTF8PROC_STABLE | UTF8PROC_DECOMPOSE); }

std::string Utf8::ToNFC(std::string_view text) { return Normalise(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE); }

bool Utf8::IsNonSpacingMark(char32_t codePoint) {
  return utf8proc_category(utf8proc_int32_t(codePoint)) == UTF8PROC_CATEGORY_MN;
}
