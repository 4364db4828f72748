/*
 * Puts the engine's widgets, texts and pictures into three panels and adapts their places to the
 * screen's orientation. BuildGallery reads the orientation once and hands a GalleryLayout to one
 * builder per panel, and those pick their coordinates from it. Turning the screen therefore needs
 * a fresh build, which the turn button asks for by loading the scene again. GalleryMotion is
 * attached last, because it needs the star, the animator and the label made by the picture
 * helpers.
 */
#include "scenes/Gallery.h"

#include <string>

#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/core/Scenes.h"
#include "platform/media/Material.h"
#include "platform/media/Screen.h"
#include "platform/system/Device.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Tween.h"

// Sections: layout, widgets, text, pictures, registration.

namespace {

// Column layout that fits both reference screens: landscape puts the three
// columns side by side, portrait stacks them.
struct GalleryLayout {
  bool portrait;
  // Top-left of column i, from the canvas' top-left corner (y down as read).
  Vec2 Column(int i) const {
    // Portrait columns start at y 200, 760 and 1320; at 520 high they leave gaps of 40, and the
    // last ends at 1840. Landscape columns start at x 60, 680 and 1300, and the last ends at 1880.
    if (portrait) return {60, 200.0f + i * 560.0f};
    return {60.0f + i * 620.0f, 200};
  }
  Vec2 columnSize() const { return portrait ? Vec2{960, 520} : Vec2{580, 820}; }
};

// A panel placed from the top-left corner of the canvas.
Image* ColumnPanel(SceneObject* root, const std::string& name, const GalleryLayout& l, int i) {
  const Vec2 c = l.Column(i), s = l.columnSize();
  // Column gives a top-left corner with y growing downwards, while a panel is placed by its centre
  // with y growing upwards, so half the size is added and y is negated. Landscape column 0 is
  // centred at {60 + 290, -(200 + 410)} = {350, -610}.
  return SceneKit::Panel(root, name, {0, 1}, {c.x + s.x / 2, -(c.y + s.y / 2)}, s);
}

void Counter(Text* label, int n) { label->SetText("Taps: " + std::to_string(n)); }

// Starts the star's pulse once the scene is awake and shows the animator's state.
class GalleryMotion : public Component {
 public:
  // Must be called before the scene starts, since OnStart reads the star to begin its tween.
  void Setup(SceneObject* star, Animator* animator, Text* label) {
    star_ = star;
    animator_ = animator;
    label_ = label;
  }

 protected:
  void OnStart() override {
    if (SceneObject* s = star_.get()) Tween::Scale(s, 1.25f, 0.6f).SetEase(Ease::InOutQuad).SetLoopPingPong(-1);
  }
  // After the animators' update, so the label shows this frame's state.
  void OnLateUpdate() override {
    Animator* a = animator_.get();
    // Either reference may be null, and then the label keeps its last text.
    Text* t = label_.get();
    if (a && t) t->SetText("Animator: " + a->currentStateName());
  }

 private:
  Ref<SceneObject> star_;
  Ref<Animator> animator_;
  Ref<Text> label_;
};

// Three toggles in a group: exactly one on.
void ToggleChoices(SceneObject* widgets, bool portrait) {
  SceneObject* groupObj = SceneObject::CreateUI("Choices", widgets);
  groupObj->transform().SetFixed({0, 1}, {portrait ? 380.0f : 290.0f, portrait ? -330.0f : -490.0f}, {520, 140});
  ToggleGroup* group = groupObj->AddComponent<ToggleGroup>();
  const Color colours[] = {Palette::Orange, Palette::Green, Palette::Blue};
  for (int i = 0; i < 3; ++i) {
    SceneObject* t = SceneObject::CreateUI("Choice" + std::to_string(i + 1), groupObj);
    // The three boxes are centred at 80, 260 and 440, so at 140 wide they fill 10 to 510 of the
    // group's 520.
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
    // The mark lies over the box, so it must let taps through to the toggle behind it.
    check->raycastTarget = false;
    Toggle* toggle = t->AddComponent<Toggle>();
    toggle->graphic = check;
    toggle->group = group;
    // Set after the graphic and the group are connected. Only the first choice starts on, which
    // matches the group's rule from the beginning.
    toggle->InitIsOn(i == 0);
  }
}

void GalleryWidgets(SceneObject* root, const GalleryLayout& layout) {
  SceneObject* widgets = ColumnPanel(root, "Widgets", layout, 0)->owner();
  // Landscape stacks the widgets down a narrow panel, at y -170, -330, -490, -630 and -750.
  // Portrait has a wide, low panel, so the buttons share one row and the switched-off button sits
  // beside the choices.
  const bool portrait = layout.portrait;
  Text* counter = SceneKit::Label(widgets, "Counter", "Taps: 0", 44, {0, 1}, {150, -60}, {260, 70});
  auto big = SceneKit::BigButton(widgets, "PlayButton", "Play", "icon_play", {0, 1}, {portrait ? 220.0f : 290.0f, -170},
                                 {380, 140});
  // The count lives on the heap and is shared with the listener, because this function has
  // returned by the time of the first tap. It is raised before it is shown, so that tap reads
  // "Taps: 1". A rebuilt gallery starts again at 0.
  auto taps = std::make_shared<int>(0);
  big.button->onClick.AddListener([counter, taps] { Counter(counter, ++*taps); });
  SceneKit::RoundButton(widgets, "BackButton", "icon_back", {0, 1},
                        {portrait ? 520.0f : 110.0f, portrait ? -170.0f : -330.0f});
  // Turns the screen upright or flat and builds the gallery again for it.
  auto turn = SceneKit::RoundButton(widgets, "TurnButton", "icon_rotate", {0, 1},
                                    {portrait ? 690.0f : 290.0f, portrait ? -170.0f : -330.0f}, 140, Palette::Purple);
  turn.button->onClick.AddListener([] {
    const bool upright = Screen::orientation() == ScreenOrientation::Portrait;
    // The new orientation is requested before the load, because BuildGallery picks its layout from
    // Screen::orientation().
    Device::SetOrientation(upright ? Device::Orientation::LandscapeLeft : Device::Orientation::Portrait);
    Scenes::Load(SceneName::Gallery);
  });
  SceneKit::RoundButton(widgets, "MusicButton", "icon_music", {0, 1},
                        {portrait ? 860.0f : 470.0f, portrait ? -170.0f : -330.0f}, 140, Palette::Green);
  ToggleChoices(widgets, portrait);
  auto bar =
      SceneKit::Bar(widgets, "Progress", {0, 1}, {portrait ? 380.0f : 290.0f, portrait ? -460.0f : -630.0f}, {500, 60});
  bar.SetValue(0.65f);
  // A switched-off button: its group fades it and lets no tap through to it.
  auto off = SceneKit::BigButton(widgets, "OffButton", "Off", "icon_lock", {0, 1},
                                 {portrait ? 810.0f : 290.0f, portrait ? -330.0f : -750.0f}, {220, 120}, Palette::Grey);
  // The group sits on the button's own object, so it affects this button and not the other
  // widgets.
  CanvasGroup* offGroup = off.object->AddComponent<CanvasGroup>();
  offGroup->alpha = 0.5f;
  offGroup->interactable = false;
}

void GalleryTexts(SceneObject* root, const GalleryLayout& layout) {
  const bool portrait = layout.portrait;
  SceneObject* text = ColumnPanel(root, "Texts", layout, 1)->owner();
  // The labels below are 60 narrower than the panel, which leaves a margin of 30 on both sides.
  const Vec2 ts = layout.columnSize();
  SceneKit::Label(text, "Latin", "¡Qué rápido! Ça déjà vu, Ærø, Größe, ñandú", 34, {0.5f, 1},
                  {0, portrait ? -60.0f : -80.0f}, {ts.x - 60, 110});
  SceneKit::Label(text, "Cyrillic", "Таблица умножения: семь × восемь", 34, {0.5f, 1},
                  {0, portrait ? -140.0f : -200.0f}, {ts.x - 60, portrait ? 70.0f : 110.0f});
  // The tags size and colour parts of a single label, so the sum is laid out as one line of text.
  SceneKit::RichLabel(text, "Rich", "<size=64><color=#FF8A1F>7</color></size> × 8 = <color=#3DBE5A>56</color>", 48,
                      {0.5f, 1}, {0, portrait ? -230.0f : -330.0f}, {ts.x - 60, portrait ? 100.0f : 120.0f});
  // The outline belongs to a material made for this one label, so the other texts keep their plain
  // look.
  auto outline = std::make_shared<Material>("Text/Outline", "Andika Outline");
  outline->SetFloat("_OutlineWidth", 0.35f);
  outline->SetColor("_OutlineColor", Palette::Night);
  RichText* cheer = SceneKit::RichLabel(text, "Outlined", "¡Muy bien! Молодец!", 52, {0.5f, 1},
                                        {0, portrait ? -330.0f : -440.0f}, {ts.x - 60, 90}, Palette::Yellow);
  cheer->fontMaterial = outline;
  SceneKit::Label(text, "Wrapped",
                  "Long lines wrap inside their box, so a sentence in any of the eight languages stays readable.", 32,
                  {0.5f, 1}, {0, portrait ? -445.0f : -600.0f}, {ts.x - 60, portrait ? 110.0f : 200.0f},
                  Palette::TextDark, TextAlign::Center);
}

// The robot stands in a rig whose animator bobs it ("Idle") and waves it
// when tapped ("Wave", then back to "Idle"); a label under it shows the state.
Animator* RobotRig(SceneObject* pics, bool portrait, Text*& state) {
  // The animator sits on the rig and the picture is its child. The button goes on the picture
  // itself, so a tap on the face sets the trigger on the parent's animator.
  SceneObject* rig = SceneObject::CreateUI("RobotRig", pics);
  rig->transform().SetFixed({0.5f, 1}, {portrait ? -270.0f : 0.0f, portrait ? -190.0f : -180.0f}, {300, 300});
  Image* robot = SceneKit::Picture(rig, "Robot", "sprites/ui/robot_face.svg", {0.5f, 0.5f}, {0, 0}, {300, 300});
  // Switched on explicitly, since the button on this picture depends on taps reaching it.
  robot->raycastTarget = true;
  Animator* animator = rig->AddComponent<Animator>();
  animator->LoadController("anim/gallery_robot");
  robot->owner()->AddComponent<Button>()->onClick.AddListener([animator] { animator->SetTrigger("Wave"); });
  // The shine band, held part-way across the face.
  auto shine = std::make_shared<Material>("UI/Shine", "Shine");
  // The position is a fixed value here and no component moves it, so the band looks the same in
  // every screenshot.
  shine->SetFloat("_ShinePercentage", 0.45f);
  shine->SetFloat("_ShineWidth", 0.343f);
  shine->SetFloat("_Slope", 1.54f);
  shine->SetVector("_Rect", {0, 0, 1, 1});
  shine->SetFloat("_ShowShine", 1);
  robot->material = shine;
  // Handed back through the reference parameter. "Idle" is only the first text; GalleryMotion
  // replaces it with the animator's current state on each late update.
  state = SceneKit::Label(pics, "AnimatorState", "Idle", 30, {0.5f, 1},
                          {portrait ? -270.0f : 0.0f, portrait ? -380.0f : -360.0f}, {300, 50});
  return animator;
}

// A star that pulses with a ping-pong tween and sprinkles a stream of
// small stars; the burst button throws a handful at once.
Image* PulsingStar(SceneObject* pics, bool portrait) {
  Image* star =
      SceneKit::Picture(pics, "Star", "sprites/ui/icon_star.svg", {0.5f, 1},
                        {portrait ? 40.0f : -140.0f, portrait ? -150.0f : -480.0f}, {130, 130}, true, Palette::Yellow);
  // A child of the star, so the small stars come from its middle wherever the layout puts it.
  SceneObject* sparkles = SceneObject::CreateUI("Sparkles", star->owner());
  sparkles->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {10, 10});
  ParticleEffect* fx = sparkles->AddComponent<ParticleEffect>();
  fx->sprite = SceneKit::UiSprite("icon_star");
  fx->rate = 24;
  fx->loop = true;
  fx->playOnEnable = true;
  fx->lifetime = {0.9f, 1.4f};
  fx->speed = {160, 320};
  // The directions spread evenly around 90, from 40 to 140, while the gravity below pulls towards
  // negative y, so the stars rise and then fall.
  fx->angle = {40, 140};
  fx->startSize = {18, 34};
  fx->spin = {-180, 180};
  fx->gravity = {0, -260};
  fx->startColor = Palette::Yellow;
  fx->endColor = Palette::Orange;
  // The curve goes from 1 at the start of a star's life to 0 at its end, so stars fade out and
  // don't vanish suddenly.
  fx->alphaOverLife = AnimationCurve::EaseInOut(0, 1, 1, 0);
  auto burst = SceneKit::RoundButton(pics, "BurstButton", "icon_star", {0.5f, 1},
                                     {portrait ? 200.0f : 20.0f, portrait ? -150.0f : -480.0f}, 120, Palette::Orange);
  // Uses the same emitter as the stream, so the burst shares its sprite, colours and speeds and
  // comes on top of the running stream.
  burst.button->onClick.AddListener([fx] { fx->Emit(30); });
  return star;
}

// A horizontal scroll view of table cards, clipped to its viewport.
SceneObject* TablesScroll(SceneObject* pics, bool portrait) {
  const Vec2 viewSize = portrait ? Vec2{560, 170} : Vec2{520, 170};
  SceneObject* view = SceneObject::CreateUI("Tables", pics);
  view->transform().SetFixed({0.5f, 1}, {portrait ? 180.0f : 0.0f, portrait ? -380.0f : -690.0f}, viewSize);
  Image* track = view->AddComponent<Image>();
  track->sprite = SceneKit::UiSprite("panel");
  track->type = Image::Type::Sliced;
  track->color = Palette::SkyDeep;
  SceneObject* viewport = SceneObject::CreateUI("Viewport", view);
  // The inset of 12 leaves the track's border visible and gives a clipped area of 496 by 146 in
  // landscape, enough for cards 130 high.
  viewport->transform().SetStretch(12, 12, 12, 12);
  viewport->AddComponent<Image>()->color = Color::Clear();  // catches the drag
  viewport->AddComponent<RectMask>();
  SceneObject* content = SceneObject::CreateUI("Content", viewport);
  constexpr int kCards = 9;
  constexpr float kCard = 130, kGap = 20;
  // Anchored to the left edge over the full height, with the pivot on the left as well, so
  // position 0 shows the first card.
  content->transform().SetAnchors({0, 0}, {0, 1});
  content->transform().SetPivot({0, 0.5f});
  // One leading gap plus a card and a gap for each table: 20 + 9 * 150 = 1370. Against a landscape
  // viewport of 496 that leaves 874 to scroll.
  content->transform().SetSizeDelta({kGap + kCards * (kCard + kGap), 0});
  content->transform().SetAnchoredPosition({0, 0});
  const Color cardColours[] = {Palette::Orange, Palette::Green, Palette::Blue, Palette::Purple, Palette::Pink};
  for (int i = 0; i < kCards; ++i) {
    // Card i is centred at 20 + 65 + i * 150, from 85 to 1285. The last one ends at 1350 and keeps
    // the same gap of 20 on the right. The five colours repeat, so table 6 looks like table 1.
    auto card =
        SceneKit::BigButton(content, "Table" + std::to_string(i + 1), "×" + std::to_string(i + 1), "", {0, 0.5f},
                            {kGap + kCard / 2 + i * (kCard + kGap), 0}, {kCard, 130}, cardColours[i % 5]);
    (void)card;
  }
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  // The scroll view needs both: the content is what moves and the viewport is the window it moves
  // behind.
  scroll->content = content;
  scroll->viewport = viewport;
  return view;
}

void GalleryPictures(SceneObject* root, const GalleryLayout& layout) {
  const bool portrait = layout.portrait;
  SceneObject* pics = ColumnPanel(root, "Pictures", layout, 2)->owner();
  // RobotRig fills this in. It must run before Setup below, which passes the label on.
  Text* state = nullptr;
  Animator* animator = RobotRig(pics, portrait, state);
  Image* star = PulsingStar(pics, portrait);
  // A file that is not there: drawn as the placeholder.
  SceneKit::Picture(pics, "Missing", "sprites/ui/not_drawn_yet.svg", {0.5f, 1},
                    {portrait ? 380.0f : 180.0f, portrait ? -150.0f : -480.0f}, {100, 100});
  SceneObject* view = TablesScroll(pics, portrait);
  // The scroll view is only a host here: the component works on the objects given to Setup, not on
  // its owner.
  view->AddComponent<GalleryMotion>()->Setup(star->owner(), animator, state);
}

}  // namespace

void BuildGallery() {
  // Read anew on each build, so loading the scene again is enough to follow a turned screen.
  const GalleryLayout layout{Screen::orientation() == ScreenOrientation::Portrait};
  SceneObject* root = SceneKit::CanvasRoot("Canvas");
  SceneKit::Label(root, "Title", "Robotablas gallery", 72, {0.5f, 1}, {0, -90}, {1000, 110}, Palette::White);
  GalleryWidgets(root, layout);
  GalleryTexts(root, layout);
  GalleryPictures(root, layout);
}

void RegisterGalleryScene() {
  Scenes::Register(SceneName::Gallery, [] { BuildGallery(); });
}
