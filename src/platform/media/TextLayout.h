#pragma once
// Lays out a label's UTF-8 text in pixels: rich tags (<size=N>, <size=N%>,
// <color=#RRGGBB[AA]>, <b>, <br> and their closing forms), hard line breaks,
// word wrapping (words longer than the box are cut between characters),
// line spacing, alignment, and auto-size (the largest size, down to a minimum,
// at which the text fits its box). Characters the label's font lacks come
// from the fallback font. The result is a list of runs of one font and colour
// each, placed from the box's top-left corner with y downwards.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/media/DrawList.h"

struct TextLayoutParams {
  std::string_view text;
  std::string family = "Andika";
  float size = 48;          // reference units
  float pixelsPerUnit = 1;  // reference units to pixels
  Vec2 box{0, 0};           // reference units
  TextAlign align = TextAlign::Center;
  bool wrap = true, rich = false, bold = false, autoSize = false;
  float minSize = 10;
  float lineSpacing = 1;
  Color color = Color::White();
};

struct TextRun {
  std::string text;
  float x = 0, y = 0;           // top-left, pixels from the box's top-left
  float width = 0, height = 0;  // pixels
  int pixelSize = 0;
  bool bold = false;
  bool fallback = false;  // drawn with the fallback font
  Color color;
  bool colorTag = false;  // coloured by a <color> tag (not tinted by the label's colour)
};

struct TextLayoutResult {
  std::vector<TextRun> runs;
  int lines = 0;
  float width = 0, height = 0;  // pixels: widest line, all lines
  float appliedSize = 0;        // reference units, after auto-size
  bool fits = true;             // inside the box without cutting a word
};

TextLayoutResult LayoutText(const TextLayoutParams& params);

// The layout a text draw asks for, in `family`, laid out in white (tints are
// applied per draw). `d.text` must outlive the result.
TextLayoutParams LayoutParamsOf(const TextDraw& d, std::string family, float pixelsPerUnit = 1);

// A label's draw laid out as the renderer draws it: in the family of its
// font, and with larger text at least as large as its authored draw.
TextLayoutResult LayoutTextDraw(const TextDraw& d, float pixelsPerUnit = 1);

// Removes rich tags, leaving the text a reader sees ("<b>7</b> x 8" -> "7 x 8").
std::string StripRichTags(std::string_view text);
