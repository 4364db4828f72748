#include "scenes/Gallery.h"

#include <string>

#include "platform/core/Scenes.h"
#include "platform/system/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "scenes/SceneKit.h"

// Sections: layout, widgets, text, pictures, registration.

namespace {

// Column layout that fits both reference screens: landscape puts the three
// columns side by side, portrait stacks them.
struct GalleryLayout {
  bool portrait;
  // Top-left of column i, from the canvas' top-left corner (y down as read).
  Vec2 Column(int i) const {
    if (portrait) return {60, 200.0f + i * 560.0f};
    return {60.0f + i * 620.0f, 200};
  }
  Vec2 columnSize() const { return portrait ? Vec2{960, 520} : Vec2{580, 820}; }
};

// A panel placed from the top-left corner of the canvas.
Image* ColumnPanel(SceneObject* root, const std::string& name, const GalleryLayout& l, int i) {
  const Vec2 c = l.Column(i), s = l.columnSize();
  return SceneKit::Panel(root, name, {0, 1}, {c.x + s.x / 2, -(c.y + s.y / 2)}, s);
}

void Counter(Text* label, int n) { label->SetText("Taps: " + std::to_string(n)); }

}  // namespace

void BuildGallery() {
  const GalleryLayout layout{Screen::orientation() == ScreenOrientation::Portrait};
  SceneObject* root = SceneKit::CanvasRoot("Canvas");
  SceneKit::Label(root, "Title", "Robotablas gallery", 72, {0.5f, 1}, {0, -90}, {1000, 110}, Palette::White);

  // ---------------------------------------------------------------- widgets
  SceneObject* widgets = ColumnPanel(root, "Widgets", layout, 0)->gameObject();
  const bool portrait = layout.portrait;
  Text* counter = SceneKit::Label(widgets, "Counter", "Taps: 0", 44, {0, 1}, {150, -60}, {260, 70});
  auto big = SceneKit::BigButton(widgets, "PlayButton", "Play", "icon_play", {0, 1}, {portrait ? 220.0f : 290.0f, -170},
                                 {380, 140});
  auto taps = std::make_shared<int>(0);
  big.button->onClick.AddListener([counter, taps] { Counter(counter, ++*taps); });
  SceneKit::RoundButton(widgets, "BackButton", "icon_back", {0, 1}, {portrait ? 520.0f : 110.0f,
                                                                      portrait ? -170.0f : -330.0f});
  // Turns the screen upright or flat and builds the gallery again for it.
  auto turn = SceneKit::RoundButton(widgets, "TurnButton", "icon_rotate", {0, 1},
                                    {portrait ? 690.0f : 290.0f, portrait ? -170.0f : -330.0f}, 140, Palette::Purple);
  turn.button->onClick.AddListener([] {
    const bool upright = Screen::orientation() == ScreenOrientation::Portrait;
    Device::SetOrientation(upright ? Device::Orientation::LandscapeLeft : Device::Orientation::Portrait);
    Scenes::Load(kGallerySceneName);
  });
  SceneKit::RoundButton(widgets, "MusicButton", "icon_music", {0, 1}, {portrait ? 860.0f : 470.0f,
                                                                        portrait ? -170.0f : -330.0f},
                        140, Palette::Green);

  // Three toggles in a group: exactly one on.
  SceneObject* groupObj = SceneObject::CreateUI("Choices", widgets);
  groupObj->transform().SetFixed({0, 1}, {portrait ? 480.0f : 290.0f, portrait ? -330.0f : -490.0f}, {520, 140});
  ToggleGroup* group = groupObj->AddComponent<ToggleGroup>();
  const Color colours[] = {Palette::Orange, Palette::Green, Palette::Blue};
  for (int i = 0; i < 3; ++i) {
    SceneObject* t = SceneObject::CreateUI("Choice" + std::to_string(i + 1), groupObj);
    t->transform().SetFixed({0, 0.5f}, {80.0f + i * 180.0f, 0}, {140, 140});
    Image* box = t->AddComponent<Image>();
    box->sprite = SceneKit::UiSprite("checkbox");
    box->type = Image::Type::Sliced;
    box->color = colours[i];
    SceneObject* mark = SceneObject::CreateUI("Check", t);
    mark->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {90, 90});
    Image* check = mark->AddComponent<Image>();
    check->sprite = SceneKit::UiSprite("icon_check");
    check->preserveAspect = true;
    check->raycastTarget = false;
    Toggle* toggle = t->AddComponent<Toggle>();
    toggle->graphic = check;
    toggle->group = group;
    toggle->InitIsOn(i == 0);
  }
  auto bar = SceneKit::Bar(widgets, "Progress", {0, 1}, {portrait ? 480.0f : 290.0f, portrait ? -460.0f : -630.0f},
                           {500, 60});
  bar.SetValue(0.65f);
  // A switched-off button: its group fades it and lets no tap through to it.
  auto off = SceneKit::BigButton(widgets, "OffButton", "Off", "icon_lock", {0, 1},
                                 {portrait ? 840.0f : 290.0f, portrait ? -330.0f : -750.0f}, {220, 120},
                                 Palette::Grey);
  CanvasGroup* offGroup = off.object->AddComponent<CanvasGroup>();
  offGroup->alpha = 0.5f;
  offGroup->interactable = false;

  // ---------------------------------------------------------------- text
  SceneObject* text = ColumnPanel(root, "Texts", layout, 1)->gameObject();
  const Vec2 ts = layout.columnSize();
  SceneKit::Label(text, "Latin", "¡Qué rápido! Ça déjà vu, Ærø, Größe, ñandú", 34, {0.5f, 1}, {0, -80},
                  {ts.x - 60, 110});
  SceneKit::Label(text, "Cyrillic", "Таблица умножения: семь × восемь", 34, {0.5f, 1}, {0, -200}, {ts.x - 60, 110});
  SceneKit::RichLabel(text, "Rich", "<size=64><color=#FF8A1F>7</color></size> × 8 = <color=#3DBE5A>56</color>", 48,
                      {0.5f, 1}, {0, -330}, {ts.x - 60, 120});
  auto outline = std::make_shared<Material>("Text/Outline", "Andika Outline");
  outline->SetFloat("_OutlineWidth", 0.35f);
  outline->SetColor("_OutlineColor", Palette::Night);
  RichText* cheer = SceneKit::RichLabel(text, "Outlined", "¡Muy bien! Молодец!", 52, {0.5f, 1},
                                        {0, portrait ? -400.0f : -440.0f}, {ts.x - 60, 90}, Palette::Yellow);
  cheer->fontMaterial = outline;
  SceneKit::Label(text, "Wrapped",
                  "Long lines wrap inside their box, so a sentence in any of the eight languages stays readable.",
                  32, {0.5f, 1}, {0, portrait ? -470.0f : -600.0f}, {ts.x - 60, portrait ? 80.0f : 200.0f},
                  Palette::TextDark, TextAlign::Center);

  // ---------------------------------------------------------------- pictures
  SceneObject* pics = ColumnPanel(root, "Pictures", layout, 2)->gameObject();
  Image* robot = SceneKit::Picture(pics, "Robot", "sprites/ui/robot_face.svg", {0.5f, 1},
                                   {portrait ? -240.0f : 0.0f, -200}, {300, 300});
  // The shine band, held part-way across the face.
  auto shine = std::make_shared<Material>("UI/Shine", "Shine");
  shine->SetFloat("_ShinePercentage", 0.45f);
  shine->SetFloat("_ShineWidth", 0.343f);
  shine->SetFloat("_Slope", 1.54f);
  shine->SetVector("_Rect", {0, 0, 1, 1});
  shine->SetFloat("_ShowShine", 1);
  robot->material = shine;
  SceneKit::Picture(pics, "Star", "sprites/ui/icon_star.svg", {0.5f, 1}, {portrait ? 180.0f : 0.0f,
                                                                          portrait ? -200.0f : -480.0f},
                    {160, 160}, true, Palette::Yellow);
  // A file that is not there: drawn as the placeholder.
  SceneKit::Picture(pics, "Missing", "sprites/ui/not_drawn_yet.svg", {0.5f, 1},
                    {portrait ? 380.0f : 0.0f, portrait ? -200.0f : -680.0f}, {120, 120});
}

void RegisterGalleryScene() { Scenes::Register(kGallerySceneName, [] { BuildGallery(); }); }
