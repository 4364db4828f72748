#pragma once
// A drawing layer. A canvas on a root object covers the reference screen
// (1920x1080 landscape or 1080x1920 portrait, see Screen) and is drawn with the
// other root canvases in ascending sortingOrder (ties: creation order). A
// nested canvas is drawn in place, unless overrideSorting sends it to its own
// sortingOrder. A disabled canvas draws nothing and receives no pointer.

#include "platform/core/Component.h"

class Canvas : public Component {
 public:
  uint32_t CanvasRoles() const override { return kCanvasRoot; }
  Canvas();

  int sortingOrder = 0;
  bool overrideSorting = false;

  // No canvas on any ancestor (enabled or not).
  bool isRootCanvas() const;
  // Creation order, the tie-break between layers of equal sortingOrder.
  uint64_t creationSerial() const { return serial_; }
  // Lays a root canvas over the reference screen (done on creation and when
  // the orientation changes).
  void FitToScreen();

 protected:
  void OnCreate() override { FitToScreen(); }
  void OnEnable() override { FitToScreen(); }

 private:
  uint64_t serial_;
};
