/*
 * Turns a slot into its name; the switch has no default, so other values reach the last return.
 */
#include "audio/PossibleMusics.h"

const char* PossibleMusicsName(PossibleMusics m) {
  switch (m) {
    case PossibleMusics::MENU:
      return "MENU";
    case PossibleMusics::ACTIVITY:
      return "ACTIVITY";
    case PossibleMusics::FANFARE_ACTIVITY:
      return "FANFARE_ACTIVITY";
  }
  return "UNKNOWN";
}
