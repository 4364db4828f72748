/*
 * Keeps isShown and isHidden opposite: Show and Hide each set both flags, and return early when
 * the button is already in that state.
 */
#include "uikit/PaginationButton.h"

#include "audio/AudioManager.h"
#include "uikit/ButtonAnimated.h"

void PaginationButton::B_PlayPressedSound() { AudioManager::PlayButtonForwardEffect(); }

void PaginationButton::Show() {
  if (isShown) return;
  isShown = true;
  isHidden = false;
  if (buttonAnimated) buttonAnimated->interactable = false;
}

void PaginationButton::Hide() {
  if (isHidden) return;
  isShown = false;
  isHidden = true;
  if (buttonAnimated) buttonAnimated->interactable = false;
}
