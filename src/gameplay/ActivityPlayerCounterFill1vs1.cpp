#include "gameplay/ActivityPlayerCounterFill1vs1.h"

#include "platform/ui/Image.h"

void ActivityPlayerCounterFill1vs1::SetFillStatus(bool status) {
  if (fillBG) fillBG->gameObject()->SetActive(status);
}

bool ActivityPlayerCounterFill1vs1::IsFilled() const { return fillBG && fillBG->gameObject()->activeSelf(); }
