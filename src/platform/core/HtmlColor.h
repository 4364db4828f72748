#pragma once
// HTML colour texts: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and named basic
// colours.

#include <string_view>

#include "platform/core/Math.h"

class HtmlColor {
 public:
  // "#73FF00", "#73FF0080", "#7F0", "#7F08" (hex digits in any case) or a basic
  // colour name ("red", "lime", "navy"...). False leaves `out` unchanged.
  static bool TryParse(std::string_view text, Color& out);
};
