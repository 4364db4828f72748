#include "access/AccessFeedback.h"

#include "access/AccessOptions.h"
#include "gameplay/Option.h"
#include "gameplay/OptionsManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

namespace {
void SetArt(SceneObject* root, const char* path, const char* sprite) {
  if (!root) return;
  SceneObject* o = root->Find(path);
  if (!o) return;
  if (auto* img = o->GetComponent<Image>()) img->sprite = LoadSprite(sprite);
}
}  // namespace

void AccessFeedback::Decorate(const PlayerPrefab::Parts& p) {
  if (!AccessOptions::ShapeFeedback()) return;
  SetArt(p.root, "Bubbles/Right", "sprites/access/bubble_right_tick.svg");
  SetArt(p.root, "Bubbles/RightWithScore", "sprites/access/bubble_right_tick.svg");
  SetArt(p.root, "Bubbles/Wrong", "sprites/access/bubble_wrong_cross.svg");
  SetArt(p.root, "Bubbles/WrongWithTime", "sprites/access/bubble_wrong_cross.svg");
  if (!p.options) return;
  for (const auto& op : p.options->options) {
    if (!op) continue;
    if (op->shineCorrect) op->shineCorrect->sprite = LoadSprite("sprites/access/glow_right_tick.svg");
    if (op->shineWrong) op->shineWrong->sprite = LoadSprite("sprites/access/glow_wrong_cross.svg");
  }
}
