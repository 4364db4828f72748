/*
 * Parses a colour text into float channels from 0 to 1. A leading '#' selects the hexadecimal
 * forms, where the number of digits decides the layout; other text is looked up as a name,
 * ignoring case. The output is assigned only on the branches that return true.
 */
#include "platform/core/HtmlColor.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace {
// Gives 0 to 15, or -1 for a character that is no hex digit, which TryParse takes as a failure.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Names must be lower case, because the text is lowered before the comparison.
struct Named {
  const char* name;
  uint32_t rgb;
};
// The sixteen basic colours of HTML plus the few that authors reach for.
constexpr Named kNamed[] = {
    {"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},   {"grey", 0x808080},    {"white", 0xFFFFFF},
    {"maroon", 0x800000}, {"red", 0xFF0000},    {"purple", 0x800080}, {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF},
    {"green", 0x008000},  {"lime", 0x00FF00},   {"olive", 0x808000},  {"yellow", 0xFFFF00},  {"navy", 0x000080},
    {"blue", 0x0000FF},   {"teal", 0x008080},   {"aqua", 0x00FFFF},   {"cyan", 0x00FFFF},    {"orange", 0xFFA500},
    {"brown", 0xA52A2A},
};
}  // namespace

bool HtmlColor::TryParse(std::string_view text, Color& out) {
  if (text.empty()) return false;
  if (text[0] == '#') {
    const std::string_view h = text.substr(1);
    int v[8];
    // Stopping at 8 keeps the writes inside `v`; longer texts are then refused by their size in
    // the switch.
    for (size_t i = 0; i < h.size() && i < 8; ++i)
      if ((v[i] = Hex(h[i])) < 0) return false;
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, about 0.502.
    auto byte2 = [&](int i) { return float(v[i] * 16 + v[i + 1]) / 255.0f; };
    // Multiplying by 17 doubles the digit, as the short form means: 7 becomes 119, which is 0x77,
    // and F becomes 255.
    auto byte1 = [&](int i) { return float(v[i] * 17) / 255.0f; };
    switch (h.size()) {
      case 3:
        out = Color(byte1(0), byte1(1), byte1(2), 1);
        return true;
      case 4:
        out = Color(byte1(0), byte1(1), byte1(2), byte1(3));
        return true;
      case 6:
        out = Color(byte2(0), byte2(2), byte2(4), 1);
        return true;
      case 8:
        out = Color(byte2(0), byte2(2), byte2(4), byte2(6));
        return true;
      default:
        return false;
    }
  }
  std::string lower(text);
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Handled apart from the table, whose entries all come out opaque.
  if (lower == "clear" || lower == "transparent") {
    out = Color::Clear();
    return true;
  }
  for (const Named& n : kNamed)
    if (lower == n.name) {
      out = Color::Hex(n.rgb);
      return true;
    }
  return false;
}
