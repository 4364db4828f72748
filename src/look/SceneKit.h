#pragma once
// The game's look in one place: one palette, the UI art (assets/sprites/ui,
// white shapes tinted by the palette), and builders for the pieces every
// screen is made of — a canvas root, panels, big buttons, round icon buttons,
// labels, pictures and progress bars. Each builder returns what it made so a
// scene builder can wire it. Positions are in reference units from an anchor
// of the parent (see Transform::SetFixed); touch targets are at least 120.

#include <string>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Text.h"

class Button;
class Canvas;
class Image;

namespace Palette {
// Bright, friendly, high contrast: light surfaces with dark text, strong colours for actions.
inline constexpr Color Sky = Color::Hex(0x46B3E6);      // backgrounds
inline constexpr Color SkyDeep = Color::Hex(0x2A86C8);  // bands, scroll tracks
inline constexpr Color Night = Color::Hex(0x1D2B53);    // dark text, outlines
inline constexpr Color Cream = Color::Hex(0xFFF6E0);    // panels
inline constexpr Color White = Color::Hex(0xFFFFFF);
inline constexpr Color Orange = Color::Hex(0xFF8A1F);  // main action
inline constexpr Color Green = Color::Hex(0x3DBE5A);   // right answer, go
inline constexpr Color Red = Color::Hex(0xF0473C);     // wrong answer, stop
inline constexpr Color Yellow = Color::Hex(0xFFD23F);  // stars, highlights
inline constexpr Color Purple = Color::Hex(0x8C5BD6);  // two players
inline constexpr Color Blue = Color::Hex(0x2F7DEB);    // secondary action
inline constexpr Color Pink = Color::Hex(0xFF7EB6);
inline constexpr Color Grey = Color::Hex(0xB8C2CC);  // switched off, locked
inline constexpr Color TextDark = Night;
inline constexpr Color TextLight = White;
}  // namespace Palette

class SceneKit {
 public:
  static constexpr const char* kFont = "Andika";
  static constexpr float kMinTouch = 120;  // reference units

  // "sprites/ui/<name>.svg", with the nine-slice borders the art was drawn for
  // (panel, button, card, bar).
  static SpriteRef UiSprite(const std::string& name);

  // A root object with a canvas (full reference screen) and, unless the
  // colour is clear, a background image filling it.
  static SceneObject* CanvasRoot(const std::string& name, int sortingOrder = 0, Color background = Palette::Sky);
  // A dialog over the scene (sort order Dialog): its dimmed backdrop takes
  // every tap outside what is put on it.
  static SceneObject* DialogRoot(const std::string& name);

  // A rounded, sliced panel.
  static Image* Panel(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                      Color color = Palette::Cream);

  struct ButtonParts {
    SceneObject* object = nullptr;
    Button* button = nullptr;
    Image* image = nullptr;  // the face
    Text* label = nullptr;   // null without a label
    Image* icon = nullptr;   // null without an icon
  };
  // A big rounded button with a label and/or an icon (icon name as for
  // UiSprite, e.g. "icon_play"). The size is raised to the minimum touch size.
  static ButtonParts BigButton(SceneObject* parent, const std::string& name, const std::string& label,
                               const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size = {380, 140},
                               Color color = Palette::Orange, Color textColor = Palette::TextLight);
  // A round icon button (back, settings, sound...).
  static ButtonParts RoundButton(SceneObject* parent, const std::string& name, const std::string& icon, Vec2 anchor,
                                 Vec2 pos, float diameter = 140, Color color = Palette::Blue,
                                 Color iconColor = Palette::White);

  static Text* Label(SceneObject* parent, const std::string& name, const std::string& text, int fontSize, Vec2 anchor,
                     Vec2 pos, Vec2 size, Color color = Palette::TextDark, TextAlign align = TextAlign::Center);
  static RichText* RichLabel(SceneObject* parent, const std::string& name, const std::string& text, float fontSize,
                             Vec2 anchor, Vec2 pos, Vec2 size, Color color = Palette::TextDark,
                             TextAlign align = TextAlign::Center);

  // A picture from any sprite path under assets/ (not tinted unless asked).
  static Image* Picture(SceneObject* parent, const std::string& name, const std::string& spritePath, Vec2 anchor,
                        Vec2 pos, Vec2 size, bool preserveAspect = true, Color tint = Palette::White);

  struct ProgressBar {
    SceneObject* object = nullptr;
    Image* track = nullptr;
    Image* fill = nullptr;
    void SetValue(float v01) const;
  };
  static ProgressBar Bar(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                         Color fill = Palette::Green, Color track = Palette::SkyDeep);
};
