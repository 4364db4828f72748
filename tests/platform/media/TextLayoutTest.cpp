// Text layout with the real fonts (Andika, DejaVu Sans): wrapping, hard
// breaks, alignment, rich tags, auto-size and the fallback font.

#include <gtest/gtest.h>

#include "platform/media/TextLayout.h"

namespace {

// Fills in only text, box and size, so every other field keeps its default. The tests below rely
// on that: wrapping is on and auto-size is off unless a test changes them.
TextLayoutParams Params(std::string_view text, Vec2 box, float size = 48) {
  TextLayoutParams p;
  p.text = text;
  p.box = box;
  p.size = size;
  return p;
}

// The furthest right edge of the runs, measured from the left of the box, or 0 when there are
// none. It includes the offset that alignment adds, which the width of the result does not.
float MaxRight(const TextLayoutResult& r) {
  float m = 0;
  for (auto& run : r.runs) m = std::max(m, run.x + run.width);
  return m;
}

TEST(TextLayoutTest, WrapsAtSpacesInsideTheBoxAndBreaksWhereAsked) {
  struct Case {
    const char* what;
    const char* text;
    bool rich;
    float width;
    int lines;  // negative: at least that many
  } cases[] = {
      {"fits on one line", "Hola mundo", false, 1000, 1},
      {"wraps in a narrow box", "uno dos tres cuatro cinco seis siete ocho", false, 300, -3},
      {"newline breaks", "uno\ndos\ntres", false, 1000, 3},
      {"<br> breaks rich text", "uno<br>dos", true, 1000, 2},
      {"<br> is text in a plain label", "uno<br>dos", false, 1000, 1},
      {"an empty line between two breaks counts", "uno\n\ndos", false, 1000, 3},
  };
  for (const Case& c : cases) {
    TextLayoutParams p = Params(c.text, {c.width, 1000});
    p.rich = c.rich;
    // With left alignment each line starts at x 0, so the right edge found below can be compared
    // directly with the box width.
    p.align = TextAlign::TopLeft;
    const TextLayoutResult r = LayoutText(p);
    // A case of -3 becomes "at least 3 lines", because the exact number of wrapped lines depends
    // on the widths of the real font.
    if (c.lines < 0)
      EXPECT_GE(r.lines, -c.lines) << c.what;
    else
      EXPECT_EQ(r.lines, c.lines) << c.what;
    EXPECT_LE(MaxRight(r), c.width + 0.5f) << c.what;
    EXPECT_TRUE(r.fits) << c.what;
  }
}

TEST(TextLayoutTest, WithoutWrapOneLineOverflowsAndReportsIt) {
  // The box is far narrower than the sentence at size 48. With wrapping off the reported width is
  // that of the whole line, not cut down to 200.
  TextLayoutParams p = Params("uno dos tres cuatro cinco seis", {200, 200});
  p.wrap = false;
  const TextLayoutResult r = LayoutText(p);
  EXPECT_EQ(r.lines, 1);
  EXPECT_GT(r.width, 200);
  EXPECT_FALSE(r.fits);
}

TEST(TextLayoutTest, AWordLongerThanTheBoxIsCutBetweenCharacters) {
  TextLayoutParams p = Params("Multiplicaciones", {150, 1000});
  const TextLayoutResult r = LayoutText(p);
  EXPECT_GE(r.lines, 2);
  // Takes off the left margin of a centred line before comparing. If the widest line is 140, the
  // margin is 5, and a run ending at 145 counts as 140.
  EXPECT_LE(MaxRight(r) - (150 - r.width) / 2, 150.5f);
  std::string joined;
  // The runs come in reading order, so joining them must give back the word, with no hyphen added
  // at the cuts.
  for (auto& run : r.runs) joined += run.text;
  EXPECT_EQ(joined, "Multiplicaciones") << "no character lost";
  // A cut word counts as not fitting even though each piece lies inside the box. Auto-size
  // therefore goes on to smaller sizes instead of accepting a split word.
  EXPECT_FALSE(r.fits);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  struct Case {
    TextAlign align;
    float expectX;  // left edge of the run: 0 left, centred, or flush right
    int col;
    int row;
  } cases[] = {
      {TextAlign::TopLeft, 0, 0, 0},
      {TextAlign::Center, -1, 1, 1},
      {TextAlign::BottomRight, -1, 2, 2},
  };
  for (const Case& c : cases) {
    TextLayoutParams p = Params("7 x 8", {600, 300});
    p.align = c.align;
    const TextLayoutResult r = LayoutText(p);
    // The position of the run stands for that of the line only while there is a single run, and
    // the next line indexes it.
    ASSERT_EQ(r.runs.size(), 1u);
    const TextRun& run = r.runs[0];
    // A run 100 wide in the box of 600 starts at 250 when centred and at 500 when flush right.
    const float expectedX = c.col == 0 ? 0 : c.col == 1 ? (600 - run.width) / 2 : 600 - run.width;
    // The vertical position uses the height of the whole text block, while the horizontal one uses
    // the width of the run.
    const float expectedY = c.row == 0 ? 0 : c.row == 1 ? (300 - r.height) / 2 : 300 - r.height;
    EXPECT_NEAR(run.x, expectedX, 1) << int(c.align);
    EXPECT_NEAR(run.y, expectedY, 1) << int(c.align);
  }
}

TEST(TextLayoutTest, RichTagsChangeSizeColourAndWeightAndUnknownTagsStayText) {
  TextLayoutParams p = Params("a <size=96>b</size> <color=#FF0000>c</color> <b>d</b> <wave>e", {2000, 500});
  p.rich = true;
  // Half alpha on the label shows that a colour tag replaces red, green and blue but keeps the
  // label's transparency.
  p.color = Color(1, 1, 1, 0.5f);
  const TextLayoutResult r = LayoutText(p);
  // Returns the first run that contains the text. Order matters for "a", which also occurs in the
  // later run with the unknown tag.
  auto run = [&](const std::string& needle) -> const TextRun* {
    for (auto& x : r.runs)
      if (x.text.find(needle) != std::string::npos) return &x;
    return nullptr;
  };
  // Stops the test here if a run is absent, since the checks below dereference these pointers.
  ASSERT_TRUE(run("a") && run("b") && run("c") && run("d") && run("<wave>e"));
  EXPECT_EQ(run("a")->pixelSize, 48);
  EXPECT_EQ(run("b")->pixelSize, 96);
  EXPECT_EQ(run("c")->color, Color(1, 0, 0, 0.5f)) << "tag colour, label alpha";
  EXPECT_TRUE(run("d")->bold);
  EXPECT_FALSE(run("a")->bold);
  // One line: every baseline is shared, so the small runs sit lower than the top.
  EXPECT_EQ(r.lines, 1);
  // y grows downwards, so the smaller text has the larger y.
  EXPECT_GT(run("a")->y, run("b")->y);
  // Stripping turns a <br> into a newline and removes the other known tags, keeping the text
  // between them.
  EXPECT_EQ(StripRichTags("a <size=96>b</size><br><color=#FF0000>c</color>"), "a b\nc");
}

TEST(TextLayoutTest, AutoSizePicksTheLargestSizeThatFits) {
  const std::string text = "Elige la tabla que quieres practicar hoy";
  TextLayoutParams p = Params(text, {500, 160}, 120);
  p.autoSize = true;
  p.minSize = 10;
  const TextLayoutResult r = LayoutText(p);
  EXPECT_TRUE(r.fits);
  EXPECT_LT(r.appliedSize, 120);
  EXPECT_LE(r.height, 160.5f);
  // One size larger does not fit.
  TextLayoutParams bigger = Params(text, {500, 160}, r.appliedSize + 1);
  // Auto-size is off here, so the text is laid out at exactly one more than the chosen size. This
  // proves that the choice was not merely small enough but the largest.
  EXPECT_FALSE(LayoutText(bigger).fits);
  // Text that fits keeps its size; when nothing fits the minimum is used.
  TextLayoutParams small = Params("7", {500, 200}, 100);
  small.autoSize = true;
  EXPECT_EQ(LayoutText(small).appliedSize, 100);
  // A box 5 high cannot hold even one line at size 12, yet the size stops at the minimum and goes
  // no lower.
  TextLayoutParams tiny = Params(text, {20, 5}, 100);
  tiny.autoSize = true;
  tiny.minSize = 12;
  EXPECT_EQ(LayoutText(tiny).appliedSize, 12);
}

// The size chosen is exactly the largest whole size that fits, whatever the
// shape of the box (checked against trying every size in turn).
TEST(TextLayoutTest, AutoSizeAgreesWithTryingEverySize) {
  const struct {
    const char* text;
    Vec2 box;
    float size;
    bool wrap;
  } cases[] = {
      {"\u00d71", {58, 110}, 52, false},
      {"Off", {76, 110}, 48, false},
      {"1 Player", {300, 120}, 96, false},
      {"Elige la tabla que quieres practicar hoy", {500, 160}, 120, true},
      {"Таблица умножения: семь × восемь", {420, 300}, 90, true},
      {"¡Muy bien!", {900, 40}, 80, false},
      {"supercalifragilistico", {120, 400}, 60, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayoutParams p = Params(c.text, c.box, c.size);
    p.wrap = c.wrap;
    p.autoSize = true;
    p.minSize = 10;
    const float chosen = LayoutText(p).appliedSize;
    // Stays at the minimum when none of the sizes tried below fits, which is also what auto-size
    // then applies.
    int expected = 10;
    // Goes down from one below the requested size, so the first fit is the largest. For a size of
    // 52 it tries 51, 50 and so on to 10.
    for (int s = int(c.size) - 1; s >= 10; --s) {
      TextLayoutParams q = Params(c.text, c.box, float(s));
      q.wrap = c.wrap;
      if (LayoutText(q).fits) {
        expected = s;
        break;
      }
    }
    TextLayoutParams whole = Params(c.text, c.box, c.size);
    whole.wrap = c.wrap;
    // The requested size itself is tried apart from the loop and, when it fits, overrides anything
    // the loop found.
    if (LayoutText(whole).fits) expected = int(c.size);
    EXPECT_FLOAT_EQ(chosen, float(expected));
  }
}

TEST(TextLayoutTest, PixelScaleLaysOutInWindowPixels) {
  TextLayoutParams one = Params("Tablas", {1000, 200});
  TextLayoutParams half = one;
  // Half a pixel per unit turns size 48 into glyphs of 24 pixels, and the resulting width is in
  // pixels too.
  half.pixelsPerUnit = 0.5f;
  const auto a = LayoutText(one), b = LayoutText(half);
  EXPECT_EQ(a.runs[0].pixelSize, 48);
  EXPECT_EQ(b.runs[0].pixelSize, 24);
  // Glyph widths at 24 pixels need not be exactly half of those at 48, hence the tolerance of 3.
  EXPECT_NEAR(b.width, a.width / 2, 3);
}

TEST(TextLayoutTest, AccentsAndCyrillicUseTheLabelFontAndOthersFallBack) {
  for (const char* t : {"Ñandú, ¡Qué bien! Größe, Æble", "Таблица умножения"}) {
    const TextLayoutResult r = LayoutText(Params(t, {3000, 300}));
    for (auto& run : r.runs) EXPECT_FALSE(run.fallback) << t;
    EXPECT_EQ(r.lines, 1) << t;
  }
  // A chess king is in DejaVu Sans, not in Andika.
  const TextLayoutResult r = LayoutText(Params("rey ♔ aquí", {3000, 300}));
  int fallbacks = 0;
  // Each flag adds 0 or 1. A total of one means that only the run with the chess piece changed
  // font and the words around it did not.
  for (auto& run : r.runs) fallbacks += run.fallback;
  EXPECT_EQ(fallbacks, 1);
}

}  // namespace
