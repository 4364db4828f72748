/*
 * Splits an address by hand into a scheme and a host, and decides from those two whether it may be
 * requested. Parse does the splitting and gives nothing for text it cannot read; HostOf and
 * IsAllowedURL both start from it, so a text it refuses has an empty host and is not allowed.
 * IsLoopbackHost judges a host alone, reading IPv6 through inet_pton and numeric IPv4 through
 * ParseIPv4 and NumberPart. No state is kept between calls.
 */
#include "platform/system/HttpRules.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// One part of a numeric IPv4 address: decimal, 0x hex or 0-led octal.
std::optional<uint64_t> NumberPart(std::string_view p) {
  if (p.empty()) return std::nullopt;
  int base = 10;
  if (p.size() > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p.remove_prefix(2);
    // A bare "0x" counts as zero, while an empty part, as in "127..1", makes the whole text no
    // IPv4 address.
    if (p.empty()) return uint64_t{0};
  } else if (p.size() > 1 && p[0] == '0') {
    base = 8;
    p.remove_prefix(1);
  }
  uint64_t v = 0;
  for (char c : p) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
      d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    else
      return std::nullopt;
    if (d >= base) return std::nullopt;
    v = v * base + d;
    // Checked after each digit, so v fits 32 bits before the next multiplication and the 64-bit
    // sum cannot wrap, however long the part is.
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return v;
}

// "127.1", "0x7f.0.0.1", "2130706433": the forms an address parser reads as
// one IPv4 address (the last part fills the bytes the others leave).
std::optional<uint32_t> ParseIPv4(std::string_view h) {
  std::vector<uint64_t> parts;
  size_t i = 0;
  for (;;) {
    const size_t j = h.find('.', i);
    const auto part = NumberPart(h.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
    if (!part) return std::nullopt;
    parts.push_back(*part);
    if (j == std::string_view::npos) break;
    i = j + 1;
    // Reached only when a dot followed the part just read, so four parts here mean a fifth would
    // come.
    if (parts.size() == 4) return std::nullopt;
  }
  uint32_t addr = 0;
  for (size_t k = 0; k + 1 < parts.size(); ++k) {
    if (parts[k] > 255) return std::nullopt;
    addr |= uint32_t(parts[k]) << (24 - 8 * k);
  }
  // "127.1" has two parts, so the last one fills 3 bytes and must stay below 1 << 24; the result
  // is 127 << 24 | 1, which is 127.0.0.1. A single part fills all 4 bytes, and NumberPart has
  // already held it to 32 bits.
  const size_t lastBytes = 4 - (parts.size() - 1);
  if (lastBytes < 4 && parts.back() >= (uint64_t{1} << (8 * lastBytes))) return std::nullopt;
  return addr | uint32_t(parts.back());
}

struct Parsed {
  std::string scheme;
  std::string host;
};

std::optional<Parsed> Parse(std::string_view url) {
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return std::nullopt;
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  Parsed p;
  p.scheme = Lower(url.substr(0, colon));
  for (size_t k = 0; k < p.scheme.size(); ++k) {
    const char c = p.scheme[k];
    if (!(std::isalpha(static_cast<unsigned char>(c)) ||
          (k > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))))
      return std::nullopt;
  }
  std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority, port;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // The brackets stay part of the host, so its colons are not taken for the start of a port.
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else if (const size_t c = authority.find(':'); c != std::string_view::npos) {
    host = authority.substr(0, c);
    port = authority.substr(c + 1);
  }
  if (host.empty()) return std::nullopt;
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  if (!port.empty() && std::stoi(std::string(port)) > 65535) return std::nullopt;
  if (host[0] == '[') {
    in6_addr a6;
    if (inet_pton(AF_INET6, std::string(host.substr(1, host.size() - 2)).c_str(), &a6) != 1) return std::nullopt;
  } else {
    for (unsigned char c : host)
      if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c >= 0x80))
        return std::nullopt;
  }
  p.host = Lower(host);
  return p;
}

}  // namespace

namespace HttpRules {

bool IsLoopbackHost(std::string_view host) {
  const std::string h = Lower(host);
  if (h == "localhost") return true;
  if (!h.empty() && h.front() == '[' && h.back() == ']') {
    in6_addr a6;
    return inet_pton(AF_INET6, h.substr(1, h.size() - 2).c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6);
  }
  // An IPv6 address may also come without brackets; Parse never yields one, but a direct caller
  // can pass "::1".
  if (h.find(':') != std::string::npos) {
    in6_addr a6;
    return inet_pton(AF_INET6, h.c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6);
  }
  const auto v4 = ParseIPv4(h);
  return v4 && (*v4 >> 24) == 127;
}

std::string HostOf(std::string_view url) {
  const auto p = Parse(url);
  return p ? p->host : std::string();
}

bool IsAllowedURL(std::string_view url) {
  const auto p = Parse(url);
  if (!p) return false;
  return p->scheme == "https" || (p->scheme == "http" && IsLoopbackHost(p->host));
}

std::string Escape(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: the bytes C3 A9
  // give "%C3%A9".
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace HttpRules
