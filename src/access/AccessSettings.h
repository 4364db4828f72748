#pragma once
// The access page of the settings card: the four access options, one roomy
// row each, with a title and a back button. It takes the place of the card's
// main page while it is open (the main page has an "Access" button for it);
// the back button, Escape and the device back key return to the main page,
// and the card always opens on its main page. Each row toggles and stores its
// option at once. The reading-aloud row shows only where a voice for the
// game's language exists (Speech::Available).

#include "platform/core/Component.h"

class SceneObject;

class AccessSettings : public Component {
 public:
  struct Rows {
    SceneObject* shapeFeedback = nullptr;
    SceneObject* leftHanded = nullptr;
    SceneObject* largerText = nullptr;
    SceneObject* speech = nullptr;
  };
  // Builds the page "AccessPage" on `card` (hidden) and puts the component
  // on the card; `mainPage` is what it hides while it shows.
  static AccessSettings* Build(SceneObject* card, SceneObject* mainPage);

  Rows rows;
  Ref<SceneObject> page;
  Ref<SceneObject> mainPage;

  void B_Open();
  void B_Back();
  bool IsOpen() const;
  // The main page again without a sound (the card opening).
  void ShowMainPage();

 protected:
  void OnEnable() override;
  void OnUpdate() override;
};
