/*
 * Hashes what it watches on the labels into one signature and, when that differs from the stored
 * one, lays out the counted labels and hands the smallest fitted size to the whole list.
 */
#include "platform/ui/TextSizeGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/SceneObject.h"
#include "platform/media/TextLayout.h"
#include "platform/ui/Text.h"

namespace {
bool Counts(const TextGraphic* t) { return t && t->owner()->activeInHierarchy() && !t->text().empty(); }

uint64_t Mix(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
}  // namespace

void TextSizeGroup::Add(TextGraphic* label) {
  if (!label) return;
  labels_.emplace_back(label);
  signature_ = 0;
}

uint64_t TextSizeGroup::Signature() const {
  uint64_t h = 1469598103934665603ull;
  const float scale = TextGraphic::sizeScale;
  h = Mix(h, &scale, sizeof scale);
  for (const auto& ref : labels_) {
    const TextGraphic* t = ref.get();
    const bool counts = Counts(t);
    // Mixed in for skipped labels too, so hiding or emptying one changes the hash.
    h = Mix(h, &counts, 1);
    if (!counts) continue;
    h = Mix(h, t->text().data(), t->text().size());
    const Rect r = t->transform().rect();
    const float nums[] = {t->Size(), t->minFontSize, r.width, r.height};
    h = Mix(h, nums, sizeof nums);
  }
  return h | 1;  // never 0, which stands for "not measured"
}

void TextSizeGroup::Refresh() {
  const uint64_t sig = Signature();
  if (sig == signature_) return;
  signature_ = sig;
  float shared = 0;
  // Measured without the current limit, which would otherwise cap the result and keep the size
  // from growing back.
  for (const auto& ref : labels_) {
    const TextGraphic* t = ref.get();
    if (!Counts(t)) continue;
    // Whole units (appliedSize carries the float noise of its scale).
    const float fitted = std::floor(LayoutTextDraw(t->MakeDraw(false), 1).appliedSize + 0.01f);
    // Zero stands for no size yet; fitted sizes 40, 36 and 44 leave 36.
    shared = shared == 0 ? fitted : std::min(shared, fitted);
  }
  shared_ = shared;
  for (const auto& ref : labels_)
    if (TextGraphic* t = ref.get()) t->sizeLimit = shared;
}
