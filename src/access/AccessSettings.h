#pragma once
// The access options' rows in the settings panel, in the space under the
// music and sound buttons. Each row is a check box with its label; the whole
// row toggles and stores its option at once.

class SceneObject;
class Image;

class AccessSettings {
 public:
  struct Rows {
    SceneObject* shapeFeedback = nullptr;
    SceneObject* leftHanded = nullptr;
    SceneObject* largerText = nullptr;
  };
  // `card` is the settings card (1400 x 1060, rows placed from its centre).
  static Rows Build(SceneObject* card);
};
