/*
 * Compares the element's position with four edge markers and turns its graphics on or off to
 * match. CheckVisibility borrows missing edges from the scene's markers, asks IsInsideView and
 * hands the answer to Apply. It remembers the last answer, so a frame without a change stops
 * early.
 */
#include "uikit/DisableIfOutOfSight.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "uikit/DisableIfOutOfSightPositions.h"

void DisableIfOutOfSight::OnEnable() {
  CheckVisibility(false);
  // Cleared after the check, so the next check applies its answer even when it equals isVisible.
  hasCheckAtLeastOnce = false;
}

bool DisableIfOutOfSight::IsInsideView() {
  if (!m_rectTransfom) m_rectTransfom = owner();
  // With an edge still missing the element counts as inside and stays drawn.
  if (!topMostPos || !bottomMostPos || !leftMostPos || !rightMostPos) return true;
  const Vec3 p = m_rectTransfom->transform().position();
  return p.x > leftMostPos->transform().position().x && p.x < rightMostPos->transform().position().x &&
         p.y < topMostPos->transform().position().y && p.y > bottomMostPos->transform().position().y;
}

void DisableIfOutOfSight::CheckVisibility(bool forceChange) {
  DisableIfOutOfSightPositions* markers = DisableIfOutOfSightPositions::Instance();
  // Without markers in the scene nothing is switched, even if the four edges were set by hand.
  if (!markers) return;
  if (!topMostPos) topMostPos = markers->topMostPos;
  if (!bottomMostPos) bottomMostPos = markers->bottomMostPos;
  if (!leftMostPos) leftMostPos = markers->leftMostPos;
  if (!rightMostPos) rightMostPos = markers->rightMostPos;
  const bool inside = IsInsideView();
  if (inside == isVisible && !forceChange && hasCheckAtLeastOnce) return;
  isVisible = inside;
  hasCheckAtLeastOnce = true;
  Apply(inside);
}

void DisableIfOutOfSight::Apply(bool visible) {
  for (auto& img : imagesToHideShow)
    if (img) img->SetEnabled(visible);
  if (canvasToHide) canvasToHide->SetEnabled(visible);
  for (auto& t : textsToHideShow)
    if (t) t->SetEnabled(visible);
}

void DisableIfOutOfSight::E_FillElements() {
  // Emptied first, so a second fill replaces the lists instead of doubling them.
  imagesToHideShow.clear();
  textsToHideShow.clear();
  for (auto& parent : parentsToSearch) {
    if (!parent) continue;
    std::vector<RichText*> texts;
    parent->GetComponentsInChildren(texts, true);
    for (RichText* t : texts) textsToHideShow.emplace_back(t);
    std::vector<Image*> images;
    parent->GetComponentsInChildren(images, true);
    for (Image* i : images) imagesToHideShow.emplace_back(i);
  }
}
