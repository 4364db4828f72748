/*
 * Builds the two-player race in code, with one manager component as the hub of the wiring. Build()
 * first settles which activity is played and marks the shared status as two-player, then creates
 * the manager and gives it status and settings, which the builders read back from it. The builders
 * hang their objects under a single canvas and leave the players, the countdown, the table step
 * and the end panel in the manager. Overlays carry their own Canvas with a SortOrder value, so
 * what covers what is decided there and not by the order of building.
 */
#include "scenes/Versus1vs1Scene.h"

#include <string>

#include "access/AccessFeedback.h"
#include "audio/AudioEffects.h"
#include "audio/AudioManager.h"
#include "gameplay/ActivityPlayerCounter1vs1.h"
#include "gameplay/ActivityPlayerCounterFill1vs1.h"
#include "gameplay/EndOfActivityDisplay1vs1.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerPrefab.h"
#include "gameplay/Start1vs1Countdown.h"
#include "gameplay/TableSelectorController.h"
#include "localization/Localizator.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "scenes/PersistentServices.h"
#include "selector/TablePickerPrefab.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimationSO.h"
#include "uikit/ButtonAnimated.h"

namespace {
const Vec2 kCenter{0.5f, 0.5f}, kBottomLeft{0, 0};
// The size of one player's half, not half of a size: full width 1080 and 960 high. Dividing by two
// therefore gives the middle of a half, (540, 480), when measured from its bottom-left corner.
constexpr float kHalfW = 1080, kHalfH = 960;

// A half of the screen, the upper one turned to face the far end.
SceneObject* Half(SceneObject* parent, const std::string& name, bool upper) {
  SceneObject* h = SceneObject::CreateUI(name, parent);
  h->transform().SetAnchors({0, upper ? 0.5f : 0.0f}, {1, upper ? 1.0f : 0.5f});
  h->transform().SetSizeDelta({0, 0});
  h->transform().SetAnchoredPosition({0, 0});
  // The turn applies to everything placed under the half, so both players can be built with the
  // same coordinates. A child 905 up from the bottom of its 960-high half ends up 55 from the
  // centre line on either side, and reads upright for the player sitting there.
  if (upper) h->transform().SetLocalRotation(180);
  auto* bg = h->AddComponent<Image>();
  bg->color = upper ? Palette::Purple : Palette::Sky;
  bg->raycastTarget = false;
  return h;
}

// One layout serves both players, because the upper half is turned as a whole. Positions must fit
// a half of 1080 by 960; an x of 540 is its middle. Moving something up here moves it towards the
// opponent for both players.
PlayerPrefab::Layout HalfLayout() {
  PlayerPrefab::Layout L;
  // Each player's own end of the device is the bottom of their half: the
  // keys are nearest to them, the race counters meet at the centre line.
  L.exercise = {540, 745};
  L.exerciseWidth = 1000;
  L.exerciseHeight = 210;
  L.numberFontSize = 120;
  L.keySize = 130;
  L.keyGap = 14;
  L.keypad = {790, 325};
  L.options = {540, 400};
  L.optionSize = {360, 190};
  L.skip = {280, 560};
  L.bubble = {250, 380};
  return L;
}

// Ten points in a row near the centre line; fillReverse reads it from the other end.
ActivityPlayerCounter1vs1* Counter(SceneObject* half, GameSettingsSO* settings, ParticleEffect* fx) {
  SceneObject* row = SceneObject::CreateUI("Counter", half);
  row->transform().SetFixed(kBottomLeft, {580, 905}, {820, 84});
  auto* back = row->AddComponent<Image>();
  back->sprite = SceneKit::UiSprite("bar");
  back->type = Image::Type::Sliced;
  back->color = Palette::Night.WithAlpha(0.5f);
  back->raycastTarget = false;
  // At least one point is drawn even if the setting is zero or negative, which also keeps the
  // division below away from zero. The step is 78 up to ten points and shrinks beyond that so the
  // row still fits: 20 points give 780 / 20 = 39.
  const int shown = std::max(settings->nEjercicios, 1);
  const float step = std::min(78.0f, 780.0f / float(shown));
  for (int i = 0; i < shown; ++i) {
    // Centres the points on x = 410, the middle of the 820-wide bar. Ten points with step 78 run
    // from 410 - 351 = 59 to 761; three points sit at 332, 410 and 488. The height 42 is half of
    // the bar's 84.
    const Vec2 pos{410 - step * (shown - 1) / 2 + step * i, 42};
    SceneObject* pt = SceneObject::CreateUI("Point" + std::to_string(i + 1), row);
    // The point is 82 percent of the step, which leaves a gap between neighbours at every count:
    // about 64 wide at step 78, about 32 at step 39. The fill picture below uses the same size so
    // that it covers the empty one exactly.
    pt->transform().SetFixed(kBottomLeft, pos, {step * 0.82f, step * 0.82f});
    auto* empty = pt->AddComponent<Image>();
    empty->sprite = LoadSprite("sprites/gameplay/point_empty.svg");
    empty->preserveAspect = true;
    empty->raycastTarget = false;
    Image* fill =
        SceneKit::Picture(pt, "Fill", "sprites/gameplay/point_fill.svg", kCenter, {0, 0}, {step * 0.82f, step * 0.82f});
    pt->AddComponent<ActivityPlayerCounterFill1vs1>()->fillBG = fill;
  }
  auto* counter = row->AddComponent<ActivityPlayerCounter1vs1>();
  counter->gameSettingsSO = settings;
  counter->newPointParticles = fx;
  return counter;
}

// A burst of 16 stars that fly out, spin and sink. BuildPlayers hangs both effects on the canvas
// and not on a half, so the upper player's half-turn does not reach them.
ParticleEffect* Sparkles(SceneObject* parent, const std::string& name) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  o->transform().SetFixed(kCenter, {0, 0}, {10, 10});
  auto* fx = o->AddComponent<ParticleEffect>();
  fx->sprite = LoadSprite("sprites/gameplay/star.svg");
  fx->burstCount = 16;
  fx->lifetime = {0.5f, 0.8f};
  fx->speed = {200, 420};
  fx->startSize = {20, 36};
  fx->gravity = {0, -300};
  fx->spin = {-180, 180};
  return fx;
}
// Both players, each on their half, with their counters and sparkles.
void BuildPlayers(SceneObject* canvas, ExerciseManager1vs1* manager) {
  GameStatus* status = manager->gameStatusSO;
  GameSettingsSO* settings = manager->gameSettingsSO;
  SceneObject* bottom = Half(canvas, "Bottom", false);
  SceneObject* upper = Half(canvas, "Upper", true);
  // Both players get the same layout, status and settings; the calls differ in the parent half and
  // the last flag. The upper player is also marked through uppperPlayer below, since the turned
  // parent alone says nothing to the player component.
  const PlayerPrefab::Layout layout = HalfLayout();
  PlayerPrefab::Parts pb = PlayerPrefab::Build(bottom, "Player", layout, status, settings, true);
  PlayerPrefab::Parts pu = PlayerPrefab::Build(upper, "Player", layout, status, settings, false);
  for (const PlayerPrefab::Parts* p : {&pb, &pu}) AccessFeedback::Decorate(p->root, p->options);
  pu.player->uppperPlayer = true;
  // The first player's sequencer makes the shared list.
  manager->players.push_back(pb.player);
  manager->players.push_back(pu.player);
  ParticleEffect* fxBottom = Sparkles(canvas, "SparklesBottom");
  ParticleEffect* fxUpper = Sparkles(canvas, "SparklesUpper");
  // Each counter sits inside its player's half and so turns with it, while the effect it triggers
  // was made on the canvas. Keep the pairs matched, or one player's point would set off the
  // other's sparkles.
  pb.player->activityPlayerCounter1vs1 = Counter(bottom, settings, fxBottom);
  pu.player->activityPlayerCounter1vs1 = Counter(upper, settings, fxUpper);
}

// The divider between the halves and the back button on it.
void BuildDividerAndBack(SceneObject* canvas, ExerciseManager1vs1* manager) {
  SceneKit::Picture(canvas, "Divider", "sprites/gameplay/divider.svg", kCenter, {0, 0}, {1080, 40}, false);
  auto back = UIKit::AnimatedRoundButton(canvas, "BackButton", "icon_back", {0, 0.5f}, {90, 0}, 130, Palette::Blue);
  // Above the table step and the countdown: leaving works from every state.
  auto* backLayer = back.object->AddComponent<Canvas>();
  backLayer->overrideSorting = true;
  backLayer->sortingOrder = SortOrder::RaceBackButton;
  // The click handler keeps a Ref instead of a plain pointer and tests it, so a click that comes
  // after the manager is gone does nothing.
  Ref<ExerciseManager1vs1> mref(manager);
  back.animated->OnClickFunction.AddListener([mref] {
    if (mref) mref->B_BackButton();
  });
}

// The 3-2-1 on its own layer over both halves.
void BuildCountdown(SceneObject* canvas, ExerciseManager1vs1* manager) {
  SceneObject* cdRoot = SceneObject::CreateUI("Countdown", canvas);
  cdRoot->transform().SetStretch();
  auto* cdCanvas = cdRoot->AddComponent<Canvas>();
  cdCanvas->overrideSorting = true;
  cdCanvas->sortingOrder = SortOrder::RaceCountdown;
  auto* cdCG = cdRoot->AddComponent<CanvasGroup>();
  // The layer spans the whole screen, so it must let touches through; otherwise it would swallow
  // them even while its alpha is zero.
  cdCG->blocksRaycasts = false;
  auto* cdFade = cdRoot->AddComponent<AnimCanvasGroupPlayer>();
  cdFade->targetCG = cdCG;
  cdFade->startAlpha = 1;
  cdFade->endAlpha = 0;
  cdFade->animSO = AnimationAssets::Get("fadeOut");
  auto* countdown = cdRoot->AddComponent<Start1vs1Countdown>();
  countdown->countDownFadeOutAnim = cdFade;
  countdown->countDownCG = cdCG;
  countdown->canvas = cdCanvas;
  // Puts a number in the middle of a half, (540, 480). Because the label is a child of that half,
  // the upper one is turned with it and each player reads the count upright.
  auto numberIn = [&](SceneObject* half, const std::string& name) {
    Text* t = SceneKit::Label(half, name, "3", 360, kBottomLeft, {kHalfW / 2, kHalfH / 2}, {600, 480}, Palette::Yellow);
    t->bold = true;
    return t;
  };
  SceneObject* cdBottom = Half(cdRoot, "BottomHalf", false);
  SceneObject* cdUpper = Half(cdRoot, "UpperHalf", true);
  // Half() paints the players' own colours; here they are replaced by a translucent dark tone so
  // that the exercise halves underneath stay visible during the count.
  for (SceneObject* h : {cdBottom, cdUpper}) h->GetComponent<Image>()->color = Palette::Night.WithAlpha(0.6f);
  countdown->countdownBottomPlayerText = numberIn(cdBottom, "Number");
  countdown->countdownUpperPlayerText = numberIn(cdUpper, "Number");
  countdown->goBottomPlayerGO = SceneKit::Picture(cdBottom, "Go", "sprites/gameplay/go_sign.svg", kBottomLeft,
                                                  {kHalfW / 2, kHalfH / 2}, {520, 312})
                                    ->owner();
  countdown->goUpperPlayerGO = SceneKit::Picture(cdUpper, "Go", "sprites/gameplay/go_sign.svg", kBottomLeft,
                                                 {kHalfW / 2, kHalfH / 2}, {520, 312})
                                   ->owner();
  countdown->countdownSecondEffect = AudioEffects::Get("countdownTick");
  countdown->countdownGoffect = AudioEffects::Get("go");
  manager->start1vs1Countdown = countdown;
  // The countdown is built invisible. Its fade player runs from alpha 1 to 0, so the group has to
  // be brought to 1 before a count can be seen.
  cdCG->alpha = 0;
}

// The table-selection step over everything, read from the bottom end.
void BuildTableStep(SceneObject* canvas, ExerciseManager1vs1* manager) {
  SceneObject* step = SceneObject::CreateUI("TableSelector", canvas);
  step->transform().SetStretch();
  auto* stepCanvas = step->AddComponent<Canvas>();
  stepCanvas->overrideSorting = true;
  stepCanvas->sortingOrder = SortOrder::RaceTableStep;
  // The group and the animator sit on the step's root, while everything visible goes under
  // Content. The selector receives the root, the card and the animator separately.
  step->AddComponent<CanvasGroup>();
  auto* stepAnim = step->AddComponent<Animator>();
  stepAnim->LoadController("anim/gameplay_panel");
  SceneObject* stepContent = SceneObject::CreateUI("Content", step);
  stepContent->transform().SetStretch();
  stepContent->AddComponent<Image>()->color = Palette::Night.WithAlpha(0.6f);
  // Kept below the centre line, clear of the back button there.
  Image* card = SceneKit::Panel(stepContent, "Card", kCenter, {0, -260}, {980, 1100});
  SceneObject* cardObj = card->owner();
  // The two titles share one place on the card, and so do the two pickers further down. Only one
  // title and one picker can be readable at a time, which is why the selector is handed all four
  // objects.
  Text* titleSingle = SceneKit::Label(cardObj, "TitleSingle", "Choose a table", 72, {0.5f, 1}, {0, -100}, {900, 110});
  Localizator::Add(titleSingle);
  Text* titleMultiple =
      SceneKit::Label(cardObj, "TitleMultiple", "Choose your tables", 72, {0.5f, 1}, {0, -100}, {900, 110});
  Localizator::Add(titleMultiple);
  if (manager->gameSettingsSO->nEjercicios == 10) {  // the sentence names the number
    Text* rule =
        SceneKit::Label(cardObj, "Rule", "First to 10 right answers wins!", 52, {0.5f, 1}, {0, -220}, {900, 90});
    Localizator::Add(rule);
  }
  // Two rows of tiles fit the upright screen at full size.
  SceneObject* single = TablePickerPrefab::BuildSingle(cardObj, kCenter, {0, -80}, 5).root;
  SceneObject* multiple = TablePickerPrefab::BuildMultiple(cardObj, kCenter, {0, -80}, 5).root;
  auto* selector = TableSelectorController::Build(step, cardObj, stepAnim, manager->gameStatusSO, single, multiple,
                                                  titleSingle->owner(), titleMultiple->owner());
  // The link goes both ways: the selector knows the manager and the manager knows the selector.
  // Both assignments are needed when either class is replaced.
  selector->exerciseManager1vs1 = manager;
  manager->tableSelectorController = selector;
}

// One side's banner of the end panel (the upper one reads from the far end).
SceneObject* EndBanner(SceneObject* endContent, const std::string& name, const std::string& sprite,
                       const std::string& text, bool upperSide) {
  SceneObject* b = SceneObject::CreateUI(name, endContent);
  // An offset of 480 from the centre is the middle of a 960-high half, upwards or downwards. The
  // upper banner is then turned about itself, so it stays in its half and faces the far player.
  b->transform().SetFixed(kCenter, {0, upperSide ? 480.0f : -480.0f}, {900, 520});
  if (upperSide) b->transform().SetLocalRotation(180);
  SceneKit::Picture(b, "Art", sprite, kCenter, {0, 40}, {900, 420});
  Text* t = SceneKit::Label(b, "Text", text, 64, kCenter, {0, -30}, {680, 120}, Palette::White);
  t->bold = true;
  t->autoSize = true;
  Localizator::Add(t);
  return b;
}

// The end panel: covers both halves so no answer arrives after the win.
void BuildEndPanel(SceneObject* canvas, ExerciseManager1vs1* manager) {
  SceneObject* endRoot = SceneObject::CreateUI("EndOfRace", canvas);
  endRoot->transform().SetStretch();
  auto* endCanvas = endRoot->AddComponent<Canvas>();
  endCanvas->overrideSorting = true;
  endCanvas->sortingOrder = SortOrder::RaceEnd;
  // The panel is hidden twice: alpha zero on the root and an inactive Content. The root itself
  // stays active, so its animator and display component exist from the start, while the inactive
  // content keeps the full-screen image and the Menu button from catching touches during the race.
  endRoot->AddComponent<CanvasGroup>()->alpha = 0;
  auto* endAnim = endRoot->AddComponent<Animator>();
  endAnim->LoadController("anim/gameplay_race_end");
  SceneObject* endContent = SceneObject::CreateUI("Content", endRoot);
  endContent->transform().SetStretch();
  endContent->AddComponent<Image>()->color = Palette::Night.WithAlpha(0.7f);
  endContent->SetActive(false);
  auto* end = endRoot->AddComponent<EndOfActivityDisplay1vs1>();
  // As built, the winner's banner lies in the upper half and the loser's in the lower one. That is
  // only the starting arrangement and says nothing about who won.
  end->winner = EndBanner(endContent, "Winner", "sprites/gameplay/banner_winner.svg", "Winner!", true);
  end->loser = EndBanner(endContent, "Loser", "sprites/gameplay/banner_loser.svg", "So close! Next time!", false);
  end->_animator = endAnim;
  end->fadeIn = AudioEffects::Get("panelShow");
  end->winnerParticlesEffect = AudioEffects::Get("victory");
  auto menu =
      UIKit::AnimatedButton(endContent, "Menu", "Menu", "icon_back", kCenter, {0, 0}, {360, 140}, Palette::Orange);
  if (menu.label) Localizator::Add(menu.label);
  Ref<EndOfActivityDisplay1vs1> eref(end);
  menu.animated->OnClickFunction.AddListener([eref] {
    if (eref) eref->B_Menu();
  });
  manager->endOfActivityDisplay1vs1 = end;
}
}  // namespace

void Versus1vs1Scene::Register() {
  Scenes::Register(SceneName::Versus, [] { Build(); });
}

void Versus1vs1Scene::Build() {
  SpawnPersistentServices();
  GameStatus* status = &GameStatus::Get();
  GameSettingsSO* settings = &GameSettingsSO::Game();
  // Falls back in two steps when no activity was chosen: first table practice in variant 0, then
  // the first entry of the game list. If the list is empty too, the selection stays null and the
  // scene is still built.
  if (!status->activity_selected) status->activity_selected = ActivitySO::Find(ActivityKind::TABLE_PRACTICE, 0);
  if (!status->activity_selected && !ActivitySO::GameList().empty())
    status->activity_selected = ActivitySO::GameList().front();
  // The flag lives in the shared status and is not reset here, so other readers of it, such as the
  // activity selector, see two-player mode as well.
  status->multiplayerMode = true;  // this scene is the two-player race whatever led here

  SceneObject* canvas = SceneKit::CanvasRoot("Canvas", 0, Palette::Sky);
  auto* manager = canvas->AddComponent<ExerciseManager1vs1>();
  // Status and settings must be in the manager before any builder runs: BuildPlayers passes them
  // on to players and counters, and BuildTableStep reads the number of exercises through the
  // manager.
  manager->gameStatusSO = status;
  manager->gameSettingsSO = settings;
  BuildPlayers(canvas, manager);
  BuildDividerAndBack(canvas, manager);
  BuildCountdown(canvas, manager);
  BuildTableStep(canvas, manager);
  BuildEndPanel(canvas, manager);
}
