#pragma once
// A small task for grown-ups before anything that leaves the game (the store,
// the maker's other games, the privacy policy): hold a button for three
// seconds while a ring fills. Letting go early empties the ring, so a child
// tapping around never passes it by chance. Closing it sends
// "controlparental_cerrar" analytics, passing it "controlparental_ok", for the
// gated link when it has an analytics name.
//
//   gate->Ask([] { Device::OpenURL(...); }, GameAnalyticParentalControl::moregames);

#include <functional>
#include <optional>

#include "look/Names.h"
#include "platform/core/Component.h"
#include "services/GameAnalyticScene.h"

class Image;
class ButtonAnimated;

class ParentalGate : public Component {
 public:
  // The overlay (its own drawing layer above the screen), hidden. Under
  // `parent` when given (so it lives as long as that), else a root of the
  // scene being built.
  static ParentalGate* Build(SceneObject* parent = nullptr, int sortingOrder = SortOrder::ParentalGate);

  void Ask(std::function<void()> onPassed, std::optional<GameAnalyticParentalControl> context = std::nullopt);
  void B_Close();
  bool IsOpen() const;

  float holdSeconds = 3;
  float heldFor = 0;
  Ref<SceneObject> panel;       // shown while asking
  Ref<SceneObject> holdButton;  // the button to hold
  Ref<Image> ring;              // fills while held

 protected:
  void OnUpdate() override;

 private:
  std::function<void()> onPassed_;
  std::optional<GameAnalyticParentalControl> context_;
};
