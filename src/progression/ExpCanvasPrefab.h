#pragma once
// The experience screen's object tree: a full-screen shade that takes every
// tap, a cream window with the score, the framed columns of tables 1 to 9
// (number, right answers, experience amount, level badge and five-segment
// bar), the bonus starburst and the menu button. Built hidden; the
// controller's ShowExpCanvas switches it on.

class GiveExpController;
class SceneObject;

class ExpCanvasPrefab {
 public:
  static constexpr int kSortingOrder = 400;  // above the activity and its keypad
  static GiveExpController* Build(SceneObject* parent);
};
