/*
 * Builds a board that shows effect presets, easings and panel clips side by side. BuildDevEffects
 * makes one cell per preset and sorts the effects by their emission rate: streams start by
 * themselves, while bursts go to EffectsReplay, which plays them in a loop. The easing lane pairs
 * each box with an entry of kEases by index, and EaseRow starts the tweens when the scene starts.
 * The lists in both components are filled during the build, so they are complete before OnStart
 * reads them.
 */
#include "scenes/DevEffectsScene.h"

#include <string>
#include <vector>

#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Tween.h"
#include "scenes/PersistentServices.h"

namespace {

struct Preset {
  const char* file;
  const char* caption;
};
// Each entry becomes one cell, and the caption also goes into the object's name as "Cell_" plus
// the caption. The row has room for these five: a sixth would be centred at x = 200 + 5 * 380 =
// 2100.
constexpr Preset kPresets[] = {
    {"fx/sparkle", "sparkle"}, {"fx/confetti", "confetti"},     {"fx/explosion", "explosion"},
    {"fx/smoke", "smoke"},     {"fx/stars_rain", "stars_rain"},
};

struct Eased {
  Ease ease;
  const char* caption;
};
// The order is shared with EaseRow::boxes: box i slides with kEases[i], and the caption beside it
// comes from the same entry.
constexpr Eased kEases[] = {
    {Ease::Linear, "linear"},   {Ease::InOutQuad, "inOutQuad"}, {Ease::OutCubic, "outCubic"},
    {Ease::OutBack, "outBack"}, {Ease::InOutBack, "inOutBack"}, {Ease::Step, "step"},
};

// Replays the burst presets every two seconds so a picture at any time shows them.
class EffectsReplay : public Component {
 public:
  std::vector<Ref<ParticleEffect>> bursts;

 protected:
  void OnStart() override { StartRoutine(Loop()); }

 private:
  Routine Loop() {
    for (;;) {
      // Playing comes before the wait, so the bursts show as soon as the scene starts and not two
      // seconds later. A reference that yields null is skipped.
      for (auto& b : bursts)
        if (ParticleEffect* fx = b.get()) fx->Play();
      co_await Seconds(2.0f);
    }
  }
};

// Starts the easing row once the scene is awake.
class EaseRow : public Component {
 public:
  std::vector<Ref<SceneObject>> boxes;

 protected:
  void OnStart() override {
    // The loop stops at the shorter of the two lists, so a missing box can't read past the end of
    // kEases. A box starts at x 260 and slides to 820; with its width of 52 it ends at 846, inside
    // the lane's 1000.
    for (size_t i = 0; i < boxes.size() && i < std::size(kEases); ++i)
      if (SceneObject* b = boxes[i].get())
        Tween::Position(b, {b->transform().anchoredPosition().x + 560, b->transform().anchoredPosition().y}, 1.2f)
            .SetEase(kEases[i].ease)
            .SetLoopPingPong(-1);
  }
};

}  // namespace

void BuildDevEffects() {
  SpawnPersistentServices();
  SceneObject* root = SceneKit::CanvasRoot("Canvas", 0, Palette::Night);
  SceneKit::Label(root, "Title", "Effects, easings and panel clips", 60, {0.5f, 1}, {0, -60}, {1400, 90},
                  Palette::White);

  // ---------------------------------------------------------------- particle presets
  auto* replay = root->AddComponent<EffectsReplay>();
  const int n = static_cast<int>(std::size(kPresets));
  for (int i = 0; i < n; ++i) {
    // The cells are 340 wide and 380 apart, which leaves gaps of 40. The centres run 200, 580,
    // 960, 1340, 1720.
    const float x = 200.0f + i * 380.0f;
    Image* cell = SceneKit::Panel(root, std::string("Cell_") + kPresets[i].caption, {0, 1}, {x, -330}, {340, 380},
                                  Palette::SkyDeep);
    SceneKit::Label(cell->owner(), "Caption", kPresets[i].caption, 36, {0.5f, 0}, {0, 40}, {320, 60}, Palette::White);
    SceneObject* emitter = SceneObject::CreateUI("Emitter", cell->owner());
    emitter->transform().SetFixed({0.5f, 0.5f}, {0, 20}, {10, 10});
    auto* fx = emitter->AddComponent<ParticleEffect>();
    fx->LoadPreset(kPresets[i].file);
    // The rate is known only after LoadPreset. A preset with a rate above zero keeps emitting by
    // itself; one without would show once and be gone, so the replay loop takes it.
    if (fx->rate > 0)
      fx->playOnEnable = true;
    else
      replay->bursts.emplace_back(fx);
    auto again = SceneKit::RoundButton(cell->owner(), "Replay", "icon_star", {1, 1}, {-50, -50}, 120, Palette::Orange);
    again.button->onClick.AddListener([fx] { fx->Play(); });
  }

  // ---------------------------------------------------------------- easings
  SceneObject* lane = SceneKit::Panel(root, "Easings", {0, 0}, {560, 300}, {1000, 460}, Palette::Cream)->owner();
  auto* row = lane->AddComponent<EaseRow>();
  for (size_t i = 0; i < std::size(kEases); ++i) {
    // Rows go down 66 at a time from -60 to -390, so the sixth box ends at -416 in a lane 460
    // high.
    const float y = -60.0f - static_cast<float>(i) * 66.0f;
    SceneKit::Label(lane, std::string("Ease_") + kEases[i].caption, kEases[i].caption, 30, {0, 1}, {110, y}, {200, 56},
                    Palette::TextDark, TextAlign::Left);
    Image* box = SceneKit::Picture(lane, std::string("Box_") + kEases[i].caption, "sprites/ui/circle.svg", {0, 1},
                                   {260, y}, {52, 52}, true, i % 2 ? Palette::Blue : Palette::Orange);
    row->boxes.emplace_back(box->owner());
  }

  // ---------------------------------------------------------------- panel clips
  SceneObject* host = SceneObject::CreateUI("PanelHost", root);
  host->transform().SetFixed({1, 0}, {-480, 300}, {700, 460});
  auto* group = host->AddComponent<CanvasGroup>();
  group->alpha = 0;
  Image* panel = SceneKit::Panel(host, "Panel", {0.5f, 0.5f}, {0, 0}, {700, 460}, Palette::Cream);
  SceneKit::Label(panel->owner(), "Text", "panel.json: FadeIn / FadeOut", 36, {0.5f, 1}, {0, -70}, {640, 70});
  auto* anim = host->AddComponent<Animator>();
  anim->LoadController("anim/panel");
  anim->Play("FadeIn");
  auto show = SceneKit::BigButton(root, "ShowPanel", "In", "", {1, 0}, {-650, 170}, {240, 130}, Palette::Green);
  show.button->onClick.AddListener([anim] { anim->Play("FadeIn", 0, 0); });
  auto hide = SceneKit::BigButton(root, "HidePanel", "Out", "", {1, 0}, {-310, 170}, {240, 130}, Palette::Red);
  hide.button->onClick.AddListener([anim] { anim->Play("FadeOut", 0, 0); });
}

void RegisterDevEffectsScene() {
  Scenes::Register(SceneName::DevEffects, [] { BuildDevEffects(); });
}
