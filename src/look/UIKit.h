#pragma once
// Animated versions of the scene kit's buttons: the same look (SceneKit), with
// a ButtonAnimated and a scale player that squash the button on press and
// spring it back on release ("buttonPress" / "buttonRelease" in
// assets/data/animations.json). Wire taps to `animated->OnClickFunction`.
//
//   auto play = UIKit::AnimatedButton(canvas, "PlayButton", "Play", "icon_play",
//                                     {0.5f, 0.5f}, {0, 0});
//   play.animated->OnClickFunction.AddListener([] { ... });

#include <string>

#include "look/SceneKit.h"

class ButtonAnimated;
class AnimScalePlayer;
class PressSquash;

class UIKit {
 public:
  struct AnimatedButtonParts {
    SceneObject* object = nullptr;
    ButtonAnimated* animated = nullptr;
    AnimScalePlayer* scalePlayer = nullptr;
    Image* image = nullptr;  // the face
    Text* label = nullptr;   // null without a label
    Image* icon = nullptr;   // null without an icon
  };

  static AnimatedButtonParts AnimatedButton(SceneObject* parent, const std::string& name, const std::string& label,
                                            const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size = {380, 140},
                                            Color color = Palette::Orange, Color textColor = Palette::TextLight);
  static AnimatedButtonParts AnimatedRoundButton(SceneObject* parent, const std::string& name, const std::string& icon,
                                                 Vec2 anchor, Vec2 pos, float diameter = 140,
                                                 Color color = Palette::Blue, Color iconColor = Palette::White);
  // A check-box option row of a settings page: a white sliced row with a
  // check box at its left and a label beside it; the whole row is the button
  // (wire it to `button->OnClickFunction`, show the option with `check`).
  // The box and label grow with the row's height; the label shrinks to fit.
  struct CheckRowParts {
    SceneObject* object = nullptr;
    ButtonAnimated* button = nullptr;
    Image* check = nullptr;  // the mark, enabled while the option is on
    Text* label = nullptr;
  };
  static CheckRowParts CheckRow(SceneObject* parent, const std::string& name, const std::string& label, Vec2 anchor,
                                Vec2 pos, Vec2 size = {740, 120}, int labelSize = 50);
  // Adds the squash-and-spring behaviour to any object with a graphic (a card,
  // a picture): a ButtonAnimated and its scale player.
  static ButtonAnimated* MakeAnimated(SceneObject* object, AnimScalePlayer** playerOut = nullptr);
  // The same squash and spring for an object that keeps its plain Button
  // (SceneKit's builders add it to every button they make).
  static PressSquash* AddPressSquash(SceneObject* object);
};
