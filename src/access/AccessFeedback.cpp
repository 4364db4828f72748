/*
 * Swaps sprites on an already built play area so that right and wrong also differ by shape. The
 * bubbles are found by path, the glows through the option list.
 */
#include "access/AccessFeedback.h"

#include "access/AccessOptions.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

namespace {
// A missing root, path or Image leaves the art as it was.
void SetArt(SceneObject* root, const char* path, const char* sprite) {
  if (!root) return;
  SceneObject* o = root->Find(path);
  if (!o) return;
  if (auto* img = o->GetComponent<Image>()) img->sprite = LoadSprite(sprite);
}
}  // namespace

// Works one way: with the option off it returns early and does not put earlier art back.
void AccessFeedback::Decorate(SceneObject* playArea, OptionsManager* options) {
  if (!AccessOptions::ShapeFeedback()) return;
  SetArt(playArea, "Bubbles/Right", "sprites/access/bubble_right_tick.svg");
  SetArt(playArea, "Bubbles/RightWithScore", "sprites/access/bubble_right_tick.svg");
  SetArt(playArea, "Bubbles/Wrong", "sprites/access/bubble_wrong_cross.svg");
  SetArt(playArea, "Bubbles/WrongWithTime", "sprites/access/bubble_wrong_cross.svg");
  if (!options) return;
  // The list may hold null entries, and either glow may be absent.
  for (const auto& op : options->options) {
    if (!op) continue;
    if (op->shineCorrect) op->shineCorrect->sprite = LoadSprite("sprites/access/glow_right_tick.svg");
    if (op->shineWrong) op->shineWrong->sprite = LoadSprite("sprites/access/glow_wrong_cross.svg");
  }
}
