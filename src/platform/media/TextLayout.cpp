#include "platform/media/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "platform/media/FontLibrary.h"

// Sections: UTF-8 and tags, pieces (words, spaces, breaks), line filling,
// auto-size.

namespace {

// ---------------------------------------------------------------- UTF-8 and tags

// Decodes one code point at `i` (advancing it); invalid bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 0x2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

struct Style {
  float size;  // reference units, before auto-size scaling
  Color color;
  bool bold;
  bool colorTag = false;  // the colour comes from a <color> tag
};

bool ParseHexColor(std::string_view v, Color base, Color& out) {
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
  for (size_t i = 1; i < v.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
  const uint32_t n = std::strtoul(std::string(v.substr(1)).c_str(), nullptr, 16);
  if (v.size() == 7)
    out = Color::Hex(n, base.a);
  else
    out = Color::Hex(n >> 8, base.a * ((n & 0xFF) / 255.0f));
  return true;
}

enum class PieceKind { Word, Space, Break };

struct Piece {
  PieceKind kind;
  std::string text;
  Style style;
  bool fallback = false;
};

// Applies a tag at text[i] == '<' to the style stack. Returns the tag's end
// (one past '>') or 0 when it is not a tag we know (then it is plain text).
size_t ApplyTag(std::string_view text, size_t i, std::vector<Style>& stack, const Style& base, bool& lineBreak) {
  const size_t close = text.find('>', i);
  if (close == std::string_view::npos) return 0;
  std::string_view tag = text.substr(i + 1, close - i - 1);
  lineBreak = false;
  Style top = stack.back();
  if (tag == "b") {
    top.bold = true;
    stack.push_back(top);
  } else if (tag == "br" || tag == "br/" || tag == "br /") {
    lineBreak = true;
  } else if (tag == "/b" || tag == "/size" || tag == "/color") {
    if (stack.size() > 1) stack.pop_back();
  } else if (tag.substr(0, 5) == "size=") {
    std::string v(tag.substr(5));
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    char* end = nullptr;
    const float n = std::strtof(v.c_str(), &end);
    const std::string unit(end);
    if (!(n > 0) || !(unit.empty() || unit == "%" || unit == "px")) return 0;
    top.size = unit == "%" ? top.size * n / 100.0f : n;
    stack.push_back(top);
  } else if (tag.substr(0, 6) == "color=") {
    std::string_view v = tag.substr(6);
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    Color c;
    if (!ParseHexColor(v, base.color, c)) return 0;
    top.color = c;
    top.colorTag = true;
    stack.push_back(top);
  } else {
    return 0;
  }
  return close + 1;
}

// ---------------------------------------------------------------- pieces

class PieceBuilder {
 public:
  PieceBuilder(std::vector<Piece>& out, const std::string& family) : out_(out), family_(family) {
    primary_ = FontLibrary::Get().Open(family, false, 32);
    checkFallback_ = primary_ && !FontLibrary::Get().IsFallbackFamily(family);
  }
  void Add(uint32_t cp, std::string_view bytes, const Style& style) {
    if (cp == '\n') {
      out_.push_back({PieceKind::Break, {}, style});
      return;
    }
    if (cp == '\r') return;
    if (cp == ' ' || cp == '\t') {
      out_.push_back({PieceKind::Space, " ", style});
      return;
    }
    const bool fb = checkFallback_ && cp > 0x7F && !TTF_GlyphIsProvided32(primary_, cp);
    if (!out_.empty() && out_.back().kind == PieceKind::Word && out_.back().fallback == fb &&
        SameStyle(out_.back().style, style)) {
      out_.back().text.append(bytes);
      return;
    }
    out_.push_back({PieceKind::Word, std::string(bytes), style, fb});
  }
  static bool SameStyle(const Style& a, const Style& b) {
    return a.size == b.size && a.color == b.color && a.bold == b.bold;
  }

 private:
  std::vector<Piece>& out_;
  const std::string& family_;
  TTF_Font* primary_ = nullptr;
  bool checkFallback_ = false;
};

std::vector<Piece> BuildPieces(const TextLayoutParams& p) {
  std::vector<Piece> pieces;
  PieceBuilder b(pieces, p.family);
  const Style base{p.size, p.color, p.bold};
  std::vector<Style> stack{base};
  const std::string_view t = p.text;
  for (size_t i = 0; i < t.size();) {
    if (p.rich && t[i] == '<') {
      bool br = false;
      if (const size_t end = ApplyTag(t, i, stack, base, br)) {
        if (br) pieces.push_back({PieceKind::Break, {}, stack.back()});
        i = end;
        continue;
      }
    }
    const size_t start = i;
    const uint32_t cp = NextCodepoint(t, i);
    b.Add(cp, t.substr(start, i - start), stack.back());
  }
  return pieces;
}

// ---------------------------------------------------------------- line filling

struct Metrics {
  TTF_Font* font = nullptr;
  int px = 1;
};

class Measurer {
 public:
  Measurer(const std::string& family, float scale, float ppu) : family_(family), scale_(scale), ppu_(ppu) {}
  Metrics Font(const Style& s, bool fallback) const {
    Metrics m;
    m.px = std::max(1, int(std::lround(s.size * scale_ * ppu_)));
    auto& lib = FontLibrary::Get();
    m.font = fallback ? lib.Fallback(m.px, s.bold) : lib.Open(family_, s.bold, m.px);
    return m;
  }
  // Measuring shapes the text (tens of microseconds a word), and labels are
  // laid out again whenever their text changes: word widths are remembered
  // per font, weight and pixel size.
  float Width(const Piece& pc) const {
    const Metrics m = Font(pc.style, pc.fallback);
    if (!m.font) return 0;
    static std::unordered_map<std::string, int> widths;
    std::string key = pc.fallback ? std::string("\x01") : family_;
    key += pc.style.bold ? '\x02' : '\x03';
    key += std::to_string(m.px);
    key += '\x1f';
    key += pc.text;
    if (auto it = widths.find(key); it != widths.end()) return float(it->second);
    int w = 0, h = 0;
    TTF_SizeUTF8(m.font, pc.text.c_str(), &w, &h);
    if (widths.size() > 20000) widths.clear();  // a bound, far above any screen's words
    widths.emplace(std::move(key), w);
    return float(w);
  }
  float LineSkip(const Style& s) const {
    const Metrics m = Font(s, false);
    return m.font ? float(TTF_FontLineSkip(m.font)) : float(m.px);
  }
  float Ascent(const Style& s, bool fallback) const {
    const Metrics m = Font(s, fallback);
    return m.font ? float(TTF_FontAscent(m.font)) : float(m.px);
  }
  float Height(const Style& s, bool fallback) const {
    const Metrics m = Font(s, fallback);
    return m.font ? float(TTF_FontHeight(m.font)) : float(m.px);
  }
  int Px(const Style& s) const { return std::max(1, int(std::lround(s.size * scale_ * ppu_))); }

 private:
  const std::string& family_;
  float scale_, ppu_;
};

struct Placed {
  const Piece* piece;
  std::string text;  // a word cut between characters keeps only its part
  float x, width;
};

struct Line {
  std::vector<Placed> items;
  float width = 0, skip = 0, ascent = 0;
};

// Splits a word piece into parts that each fit `room` pixels (at least one
// character per part).
std::vector<std::string> CutWord(const Piece& pc, const Measurer& m, float firstRoom, float room) {
  std::vector<std::string> parts(1);
  float w = 0;
  float limit = firstRoom;
  for (size_t i = 0; i < pc.text.size();) {
    const size_t start = i;
    NextCodepoint(pc.text, i);
    Piece one{PieceKind::Word, pc.text.substr(start, i - start), pc.style, pc.fallback};
    const float cw = m.Width(one);
    if (w + cw > limit && !parts.back().empty()) {
      parts.emplace_back();
      w = 0;
      limit = room;
    }
    parts.back() += one.text;
    w += cw;
  }
  return parts;
}

// Pieces into lines: words wrapped at the box's width (a word longer than the
// whole box cut between characters, which marks the result as not fitting).
std::vector<Line> FillLines(const TextLayoutParams& p, const std::vector<Piece>& pieces, const Measurer& m, float boxW,
                            TextLayoutResult& r) {
  std::vector<Line> lines(1);
  float x = 0;
  float pendingSpace = 0;
  const Piece* pendingSpacePiece = nullptr;
  auto newLine = [&] {
    lines.emplace_back();
    x = 0;
    pendingSpace = 0;
    pendingSpacePiece = nullptr;
  };
  auto place = [&](const Piece* pc, std::string text, float w) {
    lines.back().items.push_back({pc, std::move(text), x, w});
    x += w;
  };
  for (size_t i = 0; i < pieces.size();) {
    const Piece& pc = pieces[i];
    if (pc.kind == PieceKind::Break) {
      if (lines.back().items.empty()) lines.back().skip = m.LineSkip(pc.style);
      newLine();
      ++i;
      continue;
    }
    if (pc.kind == PieceKind::Space) {
      pendingSpace += m.Width(pc);
      pendingSpacePiece = &pc;
      ++i;
      continue;
    }
    // A word: consecutive word pieces (style changes inside a word do not break it).
    size_t j = i;
    float w = 0;
    while (j < pieces.size() && pieces[j].kind == PieceKind::Word) w += m.Width(pieces[j++]);
    const bool atStart = lines.back().items.empty();
    if (p.wrap && !atStart && x + pendingSpace + w > boxW + 0.5f) newLine();
    if (pendingSpacePiece && !lines.back().items.empty()) {
      place(pendingSpacePiece, " ", pendingSpace);
    }
    pendingSpace = 0;
    pendingSpacePiece = nullptr;
    if (p.wrap && w > boxW + 0.5f && boxW > 0) {
      // Longer than the whole box: cut between characters.
      r.fits = false;
      for (size_t k = i; k < j; ++k) {
        const auto parts = CutWord(pieces[k], m, boxW - x, boxW);
        for (size_t q = 0; q < parts.size(); ++q) {
          if (q > 0) newLine();
          Piece tmp{PieceKind::Word, parts[q], pieces[k].style, pieces[k].fallback};
          place(&pieces[k], parts[q], m.Width(tmp));
        }
      }
    } else {
      for (size_t k = i; k < j; ++k) place(&pieces[k], pieces[k].text, m.Width(pieces[k]));
    }
    i = j;
  }
  return lines;
}

// Each line's height and ascent, the block's size, and whether it fits;
// returns the block's height.
float MeasureLines(const TextLayoutParams& p, std::vector<Line>& lines, const Measurer& m, float boxW, float boxH,
                   TextLayoutResult& r) {
  const Style base{p.size, p.color, p.bold};
  float total = 0;
  for (Line& ln : lines) {
    for (const Placed& it : ln.items) {
      ln.skip = std::max(ln.skip, m.LineSkip(it.piece->style));
      ln.ascent = std::max(ln.ascent, m.Ascent(it.piece->style, it.piece->fallback));
    }
    if (ln.skip == 0) ln.skip = m.LineSkip(base);
    if (ln.ascent == 0) ln.ascent = m.Ascent(base, false);
    if (!ln.items.empty()) ln.width = ln.items.back().x + ln.items.back().width;
    r.width = std::max(r.width, ln.width);
  }
  // Spacing applies between lines; the last line keeps its own height.
  for (size_t k = 0; k < lines.size(); ++k)
    total += k + 1 < lines.size() ? lines[k].skip * p.lineSpacing : lines[k].skip;
  r.height = total;
  r.lines = int(lines.size());
  if (r.height > boxH + 0.5f || (!p.wrap && r.width > boxW + 0.5f)) r.fits = false;
  return total;
}

// The placed words as text runs, aligned in the box.
void EmitRuns(const TextLayoutParams& p, const std::vector<Line>& lines, const Measurer& m, float boxW, float boxH,
              float total, TextLayoutResult& r) {
  const int col = int(p.align) % 3;  // 0 left, 1 centre, 2 right
  const int row = int(p.align) / 3;  // 0 top, 1 middle, 2 bottom
  float y = row == 0 ? 0 : row == 1 ? (boxH - total) / 2 : boxH - total;
  for (const Line& ln : lines) {
    const float x0 = col == 0 ? 0 : col == 1 ? (boxW - ln.width) / 2 : boxW - ln.width;
    for (const Placed& it : ln.items) {
      const Style& s = it.piece->style;
      const int px = m.Px(s);
      const Color c = s.color;
      TextRun* last = r.runs.empty() ? nullptr : &r.runs.back();
      // Runs of one font and colour on one line become one texture.
      if (last && last->pixelSize == px && last->bold == s.bold && last->fallback == it.piece->fallback &&
          last->color == c && last->colorTag == s.colorTag && std::fabs(last->x + last->width - (x0 + it.x)) < 0.01f &&
          std::fabs(last->y - (y + ln.ascent - m.Ascent(s, it.piece->fallback))) < 0.01f) {
        last->text += it.text;
        last->width += it.width;
        continue;
      }
      TextRun run;
      run.text = it.text;
      run.x = x0 + it.x;
      run.y = y + ln.ascent - m.Ascent(s, it.piece->fallback);
      run.width = it.width;
      run.height = m.Height(s, it.piece->fallback);
      run.pixelSize = px;
      run.bold = s.bold;
      run.fallback = it.piece->fallback;
      run.color = c;
      run.colorTag = s.colorTag;
      r.runs.push_back(std::move(run));
    }
    y += ln.skip * p.lineSpacing;
  }
}

TextLayoutResult LayoutAt(const TextLayoutParams& p, const std::vector<Piece>& pieces, float scale) {
  const Measurer m(p.family, scale, p.pixelsPerUnit);
  const float boxW = p.box.x * p.pixelsPerUnit, boxH = p.box.y * p.pixelsPerUnit;
  TextLayoutResult r;
  r.appliedSize = p.size * scale;
  std::vector<Line> lines = FillLines(p, pieces, m, boxW, r);
  const float total = MeasureLines(p, lines, m, boxW, boxH, r);
  EmitRuns(p, lines, m, boxW, boxH, total, r);
  // Spaces alone at a run's end draw nothing; drop runs that are only spaces.
  std::erase_if(r.runs, [](const TextRun& run) { return run.text.find_first_not_of(' ') == std::string::npos; });
  return r;
}

}  // namespace

// ---------------------------------------------------------------- auto-size

TextLayoutResult LayoutText(const TextLayoutParams& p) {
  const std::vector<Piece> pieces = BuildPieces(p);
  TextLayoutResult full = LayoutAt(p, pieces, 1.0f);
  if (!p.autoSize || full.fits || p.size <= p.minSize) return full;
  // Largest whole size in [minSize, size) that fits; the minimum when none does.
  int lo = int(std::ceil(p.minSize)), hi = int(std::ceil(p.size)) - 1;
  if (lo > hi) return LayoutAt(p, pieces, lo / p.size);
  // Bisects (lo, hi] for the largest size that fits; `best` fits at lo.
  auto largestFitting = [&](TextLayoutResult best) {
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      TextLayoutResult t = LayoutAt(p, pieces, mid / p.size);
      if (t.fits) {
        lo = mid;
        best = std::move(t);
      } else {
        hi = mid - 1;
      }
    }
    return best;
  };
  // Every size tried opens and shapes with a font of that size (the costly
  // part of a first frame), so start next to where the text would fit if it
  // scaled evenly, step a little, and search only what is left.
  const float boxW = p.box.x * p.pixelsPerUnit, boxH = p.box.y * p.pixelsPerUnit;
  if (full.width > 0 && full.height > 0 && boxW > 0 && boxH > 0) {
    float k = p.wrap ? std::sqrt(std::min(1.0f, boxW / full.width) * boxH / full.height)
                     : std::min(boxW / full.width, boxH / full.height);
    const int guess = std::clamp(int(std::floor(p.size * k)), lo, hi);
    TextLayoutResult g = LayoutAt(p, pieces, guess / p.size);
    if (g.fits) {
      int at = guess;
      for (int step = 0; step < 3; ++step) {
        if (at == hi) return g;
        TextLayoutResult up = LayoutAt(p, pieces, (at + 1) / p.size);
        if (!up.fits) return g;
        g = std::move(up);
        ++at;
      }
      lo = at;  // fits; the answer is in [at, hi]
      return largestFitting(std::move(g));
    }
    int at = guess;
    for (int step = 0; step < 3 && at > lo; ++step) {
      TextLayoutResult down = LayoutAt(p, pieces, (at - 1) / p.size);
      if (down.fits) return down;
      --at;
    }
    hi = at - 1;  // nothing from `at` up fits
    if (hi < lo) return LayoutAt(p, pieces, lo / p.size);
  }
  TextLayoutResult best = LayoutAt(p, pieces, lo / p.size);
  if (!best.fits) return best;
  return largestFitting(std::move(best));
}

TextLayoutParams LayoutParamsOf(const TextDraw& d, std::string family, float pixelsPerUnit) {
  TextLayoutParams p;
  p.text = d.text;
  p.family = std::move(family);
  p.size = d.size;
  p.pixelsPerUnit = pixelsPerUnit;
  p.box = d.local.size();
  p.align = d.align;
  p.wrap = d.wrap;
  p.rich = d.rich;
  p.bold = d.bold;
  p.autoSize = d.autoSize;
  p.minSize = d.minSize;
  p.lineSpacing = d.lineSpacing;
  return p;
}

TextLayoutResult LayoutTextDraw(const TextDraw& d, float pixelsPerUnit) {
  const std::string family = FontLibrary::Get().FamilyOfAsset(d.font);
  TextLayoutParams p = LayoutParamsOf(d, family, pixelsPerUnit);
  if (d.authoredSize > 0 && p.autoSize) {
    // The authored draw's box is never larger, so its size fits the larger box too.
    TextDraw authored = d;
    authored.size = d.authoredSize;
    authored.minSize = d.authoredMinSize;
    authored.autoSize = d.authoredAutoSize;
    authored.local = d.authoredLocal;
    authored.authoredSize = 0;
    const TextLayoutResult a = LayoutText(LayoutParamsOf(authored, family, pixelsPerUnit));
    // Sizes are whole units; appliedSize carries the float noise of its scale.
    if (a.fits) p.minSize = std::max(p.minSize, std::min(std::floor(a.appliedSize + 0.01f), p.size));
  }
  return LayoutText(p);
}

std::string StripRichTags(std::string_view text) {
  std::string out;
  std::vector<Style> stack{{48, Color::White(), false}};
  const Style base = stack.front();
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      bool br = false;
      if (const size_t end = ApplyTag(text, i, stack, base, br)) {
        if (br) out += '\n';
        i = end;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}
