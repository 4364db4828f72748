#pragma once
// One point of a race counter: its fill shows once the point is won.

#include "platform/core/Component.h"

class Image;

class ActivityPlayerCounterFill1vs1 : public Component {
 public:
  Ref<Image> fillBG;

  void SetFillStatus(bool status);
  bool IsFilled() const;
};
