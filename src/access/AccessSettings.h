#pragma once
// The access options' rows in the settings panel: three in the space under
// the music and sound buttons, the fourth under the game's own options. Each row is a check box with its label; the whole
// row toggles and stores its option at once.

class SceneObject;
class Image;

class AccessSettings {
 public:
  struct Rows {
    SceneObject* shapeFeedback = nullptr;
    SceneObject* leftHanded = nullptr;
    SceneObject* largerText = nullptr;
    SceneObject* speech = nullptr;
  };
  // `card` is the settings card (1400 x 1060, rows placed from its centre).
  static Rows Build(SceneObject* card);
};
