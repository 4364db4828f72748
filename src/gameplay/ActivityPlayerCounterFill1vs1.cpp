/*
 * Shows a point as won by switching its fill object on; without a fill image, IsFilled answers
 * false.
 */
#include "gameplay/ActivityPlayerCounterFill1vs1.h"

#include "platform/ui/Image.h"

void ActivityPlayerCounterFill1vs1::SetFillStatus(bool status) {
  if (fillBG) fillBG->owner()->SetActive(status);
}

bool ActivityPlayerCounterFill1vs1::IsFilled() const { return fillBG && fillBG->owner()->activeSelf(); }
