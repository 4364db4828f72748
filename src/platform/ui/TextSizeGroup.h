#pragma once
// Labels that read as one row (the titles of a strip of cards, buttons side
// by side) share one size: the largest at which every one of them fits its
// box, so a longer word in one language never makes its label jump smaller
// than its neighbours. Measured at the reference resolution whenever a text,
// a box or the larger-text scale changes (checked every late update), and
// applied as each label's size limit.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

class TextGraphic;

class TextSizeGroup : public Component {
 public:
  void Add(TextGraphic* label);
  const std::vector<Ref<TextGraphic>>& labels() const { return labels_; }
  // The size the members share (reference units); 0 before the first measure.
  float sharedSize() const { return shared_; }
  // Measures now if anything changed since the last measure.
  void Refresh();

 protected:
  void OnStart() override { Refresh(); }
  void OnLateUpdate() override { Refresh(); }

 private:
  uint64_t Signature() const;
  std::vector<Ref<TextGraphic>> labels_;
  uint64_t signature_ = 0;
  float shared_ = 0;
};
