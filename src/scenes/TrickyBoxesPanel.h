#pragma once
// The parents' view of "My tricky facts": how many facts sit in each of the
// five practice boxes, which are due today, and how many became sure (box 4
// or higher) in the last two weeks; opened from a button of the view.

class SceneObject;

class TrickyBoxesPanel {
 public:
  // The button that opens the panel, on the view's card.
  static void AddButton(SceneObject* card);
  static void Open();
};
