#include "scenes/ActivitySelectorScene.h"
#include "look/Names.h"
#include "platform/ui/FocusFirst.h"

// Sections: shared looks and animations, one card, the top bar, the strip,
// the start-button display, the level dropdown, the scene.

#include <cmath>

#include "audio/AudioEffects.h"
#include "localization/Localizator.h"
#include "model/ActivitySO.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextSizeGroup.h"
#include "progression/TableLevelViewer.h"
#include "scenes/PersistentServices.h"
#include "look/SceneKit.h"
#include "selector/ActivityInMenu.h"
#include "selector/ActivitySelectorManager.h"
#include "selector/ActivityToggleButton.h"
#include "selector/BatteryManager.h"
#include "selector/FingerPingPong.h"
#include "selector/GoToRobotButton.h"
#include "selector/LevelDropdownController.h"
#include "selector/StartButtonUI.h"
#include "selector/StartTargetGlow.h"
#include "selector/TablePickerPrefab.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimationSO.h"
#include "uikit/ButtonAnimated.h"
#include "uikit/NonDrawingGraphic.h"
#include "uikit/TapCatcher.h"
#include "look/UIKit.h"

namespace {

// ---------------------------------------------------------------- shared looks and animations

constexpr Vec2 kCardSize{440, 640};
// Two players see three cards, wider: the play button and their mark side by side.
constexpr Vec2 kTwoPlayerCardSize{500, 640};
Vec2 CardSize(bool multiplayer) { return multiplayer ? kTwoPlayerCardSize : kCardSize; }
constexpr float kCardGap = 44;
constexpr float kStripMargin = 150;

Color KindColor(ActivityKind k) {
  switch (k) {
    case ActivityKind::TABLE_PRACTICE:
      return Palette::Orange;
    case ActivityKind::TABLE_RANDOM:
      return Palette::Blue;
    case ActivityKind::TABLE_CLEAR_X:
      return Palette::Green;
  }
  return Palette::Orange;
}

// What the card's picture of the activity reads.
const char* KindSample(ActivityKind k) {
  switch (k) {
    case ActivityKind::TABLE_PRACTICE:
      return "7 × 1\n7 × 2\n7 × 3";
    case ActivityKind::TABLE_RANDOM:
      return "4 × 8 = ?";
    case ActivityKind::TABLE_CLEAR_X:
      return "6 × ? = 42";
  }
  return "";
}

// The card player's alpha runs from 0.25 (switched off) to 1 (on); the intro
// starts from 0.1, a little below the switched-off look.
constexpr float kCardOffAlpha = 0.25f;

AnimationSO* CardOnAnim() {
  static AnimationSO so = [] {
    AnimationSO a;
    a.name = "selectorCardOn";
    a.animTime = 0.35f;
    a.animationCurve = AnimationCurve::EaseInOut(0, (0.1f - kCardOffAlpha) / (1 - kCardOffAlpha), 1, 1);
    return a;
  }();
  return &so;
}

AnimationSO* CardOffAnim() {
  static AnimationSO so = [] {
    AnimationSO a;
    a.name = "selectorCardOff";
    a.animTime = 0.3f;
    a.animationCurve = AnimationCurve::EaseInOut(0, 1, 1, 0);
    return a;
  }();
  return &so;
}

Image* Sprite(SceneObject* parent, const std::string& name, const std::string& path, Vec2 anchor, Vec2 pos,
              Vec2 size, Color tint = Palette::White) {
  Image* img = SceneKit::Picture(parent, name, path, anchor, pos, size, true, tint);
  img->raycastTarget = false;
  return img;
}

Text* LocalizedLabel(SceneObject* parent, const std::string& name, const std::string& english, int size,
                     Vec2 anchor, Vec2 pos, Vec2 box, Color color = Palette::TextDark,
                     TextAlign align = TextAlign::Center) {
  Text* t = SceneKit::Label(parent, name, english, size, anchor, pos, box, color, align);
  t->autoSize = true;
  t->minFontSize = std::max(16, size / 2);
  t->raycastTarget = false;
  Localizator::Add(t);
  return t;
}

// ---------------------------------------------------------------- one card

ActivityInMenu* BuildCard(SceneObject* strip, int index, const ActivitySO::Ref& activity, bool multiplayer) {
  // The holder is what two-player mode hides; the card stays enabled inside it.
  SceneObject* holder = SceneObject::CreateUI("Holder" + std::to_string(index + 1), strip);
  holder->transform().SetFixed({0, 0.5f}, {0, 0}, CardSize(multiplayer));
  SceneObject* cardObj = SceneObject::CreateUI("Card", holder);
  cardObj->transform().SetStretch();
  auto* cg = cardObj->AddComponent<CanvasGroup>();
  auto* player = cardObj->AddComponent<AnimCanvasGroupPlayer>();
  player->targetCG = cg;
  player->startAlpha = kCardOffAlpha;
  player->endAlpha = 1;
  player->animSO = CardOnAnim();

  const Color kind = KindColor(activity->activity_type);
  auto* card = cardObj->AddComponent<ActivityInMenu>();
  card->activitySO = activity;
  card->activityCanvasGroupPlayer = player;

  // Frame in the kind's colour, a white face inside.
  Image* frame = cardObj->AddComponent<Image>();
  frame->sprite = SceneKit::UiSprite("card");
  frame->type = Image::Type::Sliced;
  frame->color = kind;
  frame->raycastTarget = false;
  card->marcoImage = frame;
  SceneObject* face = SceneObject::CreateUI("Face", cardObj);
  face->transform().SetStretch(16, 24, 16, 150);
  Image* faceImg = face->AddComponent<Image>();
  faceImg->sprite = SceneKit::UiSprite("card");
  faceImg->type = Image::Type::Sliced;
  faceImg->raycastTarget = false;

  // Number and title on the coloured band.
  SceneObject* badge = SceneObject::CreateUI("NumberBadge", cardObj);
  badge->transform().SetFixed({0, 1}, {62, -66}, {92, 92});
  Image* badgeImg = badge->AddComponent<Image>();
  badgeImg->sprite = SceneKit::UiSprite("circle");
  badgeImg->color = Palette::Night;
  badgeImg->raycastTarget = false;
  Text* number = SceneKit::Label(badge, "Number", std::to_string(index + 1), 52, {0.5f, 0.5f}, {0, 2},
                                 {92, 92}, Palette::White);
  number->bold = true;
  number->raycastTarget = false;
  card->numberText = number;
  // The whole band beside the number holds the title, in either mode (the
  // two players' mark sits beside the play button).
  const float titleWidth = CardSize(multiplayer).x - 140;
  Text* title = LocalizedLabel(cardObj, "Title", activity->nameInMenu, 44, {0.5f, 1}, {46, -70}, {titleWidth, 116},
                               Palette::White);
  title->bold = true;
  title->minFontSize = 24;
  card->titleText = title;

  // What the activity looks like and how it is answered.
  SceneObject* block = SceneObject::CreateUI("Exercise", cardObj);
  block->transform().SetFixed({0.5f, 0.5f}, {0, 36}, {372, 228});
  Image* blockImg = block->AddComponent<Image>();
  blockImg->sprite = SceneKit::UiSprite("panel");
  blockImg->type = Image::Type::Sliced;
  blockImg->color = Palette::Cream;
  blockImg->raycastTarget = false;
  Text* sample = SceneKit::Label(block, "Sample", KindSample(activity->activity_type), 48, {0, 0.5f},
                                 {128, 0}, {230, 214}, Palette::Night);
  sample->bold = true;
  sample->wrap = false;  // a sum is one line: it shrinks rather than break after "="
  sample->autoSize = true;
  sample->minFontSize = 24;
  sample->lineSpacing = 0.9f;
  sample->raycastTarget = false;
  card->variant0KeyboardGO =
      Sprite(block, "Keypad", "sprites/selector/keypad.svg", {1, 0.5f}, {-70, 0}, {118, 118})->gameObject();
  card->variant1TwoOptionsGO =
      Sprite(block, "TwoOptions", "sprites/selector/two_options.svg", {1, 0.5f}, {-70, 0}, {118, 118})
          ->gameObject();
  card->exercesiceUIGO = block;
  card->yPosWithoutHighScore = 0;

  // The best score (one player only).
  SceneObject* best = SceneObject::CreateUI("HighScore", cardObj);
  best->transform().SetFixed({0.5f, 0}, {0, 200}, {372, 64});
  Sprite(best, "Star", "sprites/ui/icon_star.svg", {0, 0.5f}, {36, 0}, {56, 56}, Palette::Yellow);
  LocalizedLabel(best, "Caption", "Best score", 34, {0, 0.5f}, {70 + 120, 0}, {240, 56}, Palette::SkyDeep,
                 TextAlign::Left);
  // A box one line of 44 holds (a best of five digits shrinks to fit).
  Text* score = SceneKit::Label(best, "Score", "-", 44, {1, 0.5f}, {-60, 0}, {120, 74}, Palette::Night,
                                TextAlign::Right);
  score->bold = true;
  score->wrap = false;
  score->autoSize = true;
  score->minFontSize = 24;
  score->raycastTarget = false;
  card->maxScoreText = score;
  card->highScoreGO = best;

  // Lit while the big start button would start this card (white: the two
  // players' mark is yellow).
  SceneObject* startGlow = SceneObject::CreateUI("StartGlow", cardObj);
  startGlow->transform().SetStretch(-20, -20, -20, -20);
  Image* startGlowImg = startGlow->AddComponent<Image>();
  startGlowImg->sprite = LoadSprite("sprites/selector/start_glow.svg", {48, 48, 48, 48});
  startGlowImg->type = Image::Type::Sliced;
  startGlowImg->raycastTarget = false;
  startGlowImg->SetEnabled(false);
  card->startTargetGlow = startGlowImg;

  // Where the flying battery lands: the middle of the coloured band.
  SceneObject* landing = SceneObject::CreateUI("BatteryPos", cardObj);
  landing->transform().SetFixed({0.5f, 1}, {0, -70}, {10, 10});
  card->batteryPos = landing;

  // Two players: the play button makes room for their mark on its right.
  auto play = multiplayer ? UIKit::AnimatedButton(cardObj, "PlayButton", "Play", "icon_play", {0.5f, 0},
                                                  {-67, 100}, {310, 132}, kind)
                          : UIKit::AnimatedButton(cardObj, "PlayButton", "Play", "icon_play", {0.5f, 0},
                                                  {0, 100}, {320, 132}, kind);
  Localizator::Add(play.label);
  play.object->AddComponent<FocusFirst>();  // focus: the keyboard starts on the first card shown
  Ref<ActivityInMenu> cardRef(card);
  play.animated->OnClickFunction.AddListener([cardRef] {
    if (cardRef) cardRef->B_PlayGame();
  });

  // Two players mark the kinds they like to race in (the glow is the mark).
  if (multiplayer) {
    SceneObject* glow = SceneObject::CreateUI("TwoPlayerGlow", cardObj);
    glow->transform().SetStretch(-14, -14, -14, -14);
    auto* glowCanvas = glow->AddComponent<Canvas>();
    auto* glowCG = glow->AddComponent<CanvasGroup>();
    glowCG->blocksRaycasts = false;
    Image* glowImg = glow->AddComponent<Image>();
    glowImg->sprite = LoadSprite("sprites/selector/glow.svg", {44, 44, 44, 44});
    glowImg->type = Image::Type::Sliced;
    glowImg->raycastTarget = false;
    glowCanvas->SetEnabled(false);
    glowCG->alpha = 0;
    auto mark = UIKit::AnimatedRoundButton(cardObj, "TwoPlayerToggle", "icon_star", {1, 0}, {-88, 100}, 124,
                                           Palette::Purple);
    mark.icon->sprite = LoadSprite("sprites/selector/two_players.svg");
    auto* toggle = mark.object->AddComponent<ActivityToggleButton>();
    toggle->selectedCanvas = glowCanvas;
    toggle->selectedCanvasGroup = glowCG;
    toggle->activity = card;
    Ref<ActivityToggleButton> toggleRef(toggle);
    mark.animated->OnClickFunction.AddListener([toggleRef] {
      if (toggleRef) toggleRef->B_SelectToggle();
    });
  }
  return card;
}

// ---------------------------------------------------------------- the scene

void Build() {
  SpawnPersistentServices();
  GameStatus& status = GameStatus::Get();
  const bool multiplayer = status.multiplayerMode;

  SceneObject* root = SceneKit::CanvasRoot("Canvas");
  auto* manager = root->AddComponent<ActivitySelectorManager>();
  manager->gameStatusSO = &status;
  manager->centerBGImage = root->Find("Background")->GetComponent<Image>();
  manager->multiplayerCenterBGColor = Palette::Purple;
  manager->singleplayerCenterBGColor = Palette::Sky;
  manager->turnOffSelectorAnim = CardOffAnim();
  manager->turnOnActivitySelectorAnim = CardOnAnim();
  manager->batteryExplosionAudio = AudioEffects::Get("batteryExplode");
  manager->batteryMoveAudio = AudioEffects::Get("batteryFly");
  Ref<ActivitySelectorManager> m(manager);

  // ---- the strip of cards in a scroll view
  SceneObject* view = SceneObject::CreateUI("Strip", root);
  view->transform().SetStretch(0, 210, 0, 200);
  SceneObject* viewport = SceneObject::CreateUI("Viewport", view);
  viewport->transform().SetStretch();
  viewport->AddComponent<Image>()->color = Color::Clear();  // catches the drag
  viewport->AddComponent<RectMask>();
  SceneObject* content = SceneObject::CreateUI("Cards", viewport);
  content->transform().SetAnchors({0, 0}, {0, 1});
  content->transform().SetPivot({0, 0.5f});
  content->transform().SetAnchoredPosition({0, 0});
  auto* row = content->AddComponent<HorizontalLayoutGroup>();
  row->padding = {kStripMargin, kStripMargin, 10, 10};
  row->spacing = kCardGap;
  row->childAlignment = TextAlign::Left;
  row->fitContentWidth = true;
  const ActivitySO::List& activities = ActivitySO::GameList();
  content->transform().SetSizeDelta(
      {2 * kStripMargin + activities.size() * CardSize(multiplayer).x + (activities.size() - 1) * kCardGap, 0});
  // Two players see fewer cards; when they fit the screen they sit in its middle.
  if (multiplayer) {
    size_t shown = 0;
    for (const auto& a : activities) shown += a->canBePlayedInMultiplayer ? 1 : 0;
    const float cards = shown * CardSize(multiplayer).x + (shown > 0 ? shown - 1 : 0) * kCardGap;
    if (cards + 2 * kStripMargin <= 1920) row->padding.left = row->padding.right = (1920 - cards) / 2;
  }
  // The cards' titles share one size, and so do their sums: neighbours never jump.
  auto* titleSize = content->AddComponent<TextSizeGroup>();
  auto* sampleSize = content->AddComponent<TextSizeGroup>();
  for (size_t i = 0; i < activities.size(); ++i) {
    ActivityInMenu* card = BuildCard(content, int(i), activities[i], multiplayer);
    titleSize->Add(card->titleText.get());
    if (SceneObject* sample = card->gameObject()->Find("Exercise/Sample")) sampleSize->Add(sample->GetComponent<Text>());
  }
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->viewport = viewport;
  manager->activitiesContainer = content;
  manager->_scrollRect = scroll;

  auto left =
      UIKit::AnimatedRoundButton(root, "LeftArrow", "icon_play", {0, 0.5f}, {86, 5}, 130, Palette::Blue);
  left.icon->sprite = LoadSprite("sprites/selector/arrow.svg");
  left.icon->transform().SetLocalRotation(180);
  left.animated->OnClickFunction.AddListener([m] {
    if (m) m->B_LeftArrow();
  });
  auto right =
      UIKit::AnimatedRoundButton(root, "RightArrow", "icon_play", {1, 0.5f}, {-86, 5}, 130, Palette::Blue);
  right.icon->sprite = LoadSprite("sprites/selector/arrow.svg");
  right.animated->OnClickFunction.AddListener([m] {
    if (m) m->B_RightArrow();
  });
  manager->leftArrowGO = left.object;
  manager->rightArrowGO = right.object;

  // ---- the top bar
  SceneObject* top = SceneObject::CreateUI("TopBar", root);
  top->transform().SetFixed({0.5f, 1}, {0, -100}, {1920, 200});
  auto* topCG = top->AddComponent<CanvasGroup>();
  auto* topPlayer = top->AddComponent<AnimCanvasGroupPlayer>();
  topPlayer->targetCG = topCG;
  topPlayer->startAlpha = 0;
  topPlayer->endAlpha = 1;
  topPlayer->animSO = AnimationAssets::Get("fadeIn");
  manager->hudSuperiorAnimPlayer = topPlayer;

  auto back =
      UIKit::AnimatedRoundButton(top, "BackButton", "icon_back", {0, 0.5f}, {100, 0}, 140, Palette::Red);
  back.animated->OnClickFunction.AddListener([m] {
    if (m) m->B_BackToMenu();
  });

  SceneObject* single = SceneObject::CreateUI("SinglePlayerHud", top);
  single->transform().SetStretch();
  LocalizedLabel(single, "Title", "Choose an activity", 68, {0.5f, 0.5f}, {-170, 0}, {860, 120},
                 Palette::Night)
      ->bold = true;
  SceneObject* multi = SceneObject::CreateUI("MultiplayerHud", top);
  multi->transform().SetStretch();
  Image* pill = SceneKit::Panel(multi, "Pill", {0.5f, 0.5f}, {-170, 0}, {760, 130}, Palette::Night);
  pill->raycastTarget = false;
  Sprite(pill->gameObject(), "Players", "sprites/selector/two_players.svg", {0, 0.5f}, {90, 0}, {110, 92});
  LocalizedLabel(pill->gameObject(), "Title", "Two players", 64, {0.5f, 0.5f}, {60, 0}, {520, 110},
                 Palette::White)
      ->bold = true;
  manager->singlePlayerTopHud = single;
  manager->multiplayerTopHud = multi;

  auto levels = UIKit::AnimatedButton(top, "LevelsButton", "Levels", "icon_star", {1, 0.5f}, {-440, 0},
                                      {330, 132}, Palette::Yellow, Palette::Night);
  Localizator::Add(levels.label);
  levels.animated->OnClickFunction.AddListener([m] {
    if (m) m->B_LevelDropdown();
  });

  // The robot button; its highlight pulses while a new piece waits.
  SceneObject* robotSpot = SceneObject::CreateUI("Robot", top);
  robotSpot->transform().SetFixed({1, 0.5f}, {-130, 0}, {190, 190});
  SceneObject* highlight = SceneObject::CreateUI("Highlight", robotSpot);
  highlight->transform().SetStretch();
  auto* highlightCG = highlight->AddComponent<CanvasGroup>();
  highlightCG->blocksRaycasts = false;
  Image* halo = highlight->AddComponent<Image>();
  halo->sprite = SceneKit::UiSprite("circle");
  halo->color = Palette::Yellow;
  halo->raycastTarget = false;
  auto robot = UIKit::AnimatedRoundButton(robotSpot, "RobotButton", "robot_face", {0.5f, 0.5f}, {0, 0}, 150,
                                          Palette::Pink);
  auto* goRobot = robot.object->AddComponent<GoToRobotButton>();
  goRobot->robotHighlightCG = highlightCG;
  goRobot->gameStatusSO = &status;
  Ref<GoToRobotButton> goRobotRef(goRobot);
  robot.animated->OnClickFunction.AddListener([goRobotRef] {
    if (goRobotRef) goRobotRef->B_RobotCustomize();
  });

  // The new-piece hint: a bubble and a pointing hand by the robot button.
  SceneObject* hint = SceneObject::CreateUI("NewPieceHint", root);
  hint->transform().SetFixed({1, 1}, {-400, -300}, {600, 130});
  auto* hintCG = hint->AddComponent<CanvasGroup>();
  hintCG->blocksRaycasts = false;
  Image* bubble = hint->AddComponent<Image>();
  bubble->sprite = SceneKit::UiSprite("panel");
  bubble->type = Image::Type::Sliced;
  bubble->color = Palette::White;
  bubble->raycastTarget = false;
  LocalizedLabel(hint, "Text", "A new piece is waiting for your robot!", 38, {0.5f, 0.5f}, {-30, 0},
                 {540, 110}, Palette::Night);
  Image* finger = Sprite(hint, "Finger", "sprites/selector/finger.svg", {1, 0.5f}, {30, 70}, {100, 116});
  finger->transform().SetLocalRotation(-35);
  finger->gameObject()->AddComponent<FingerPingPong>();
  hint->SetActive(false);
  manager->tutorialGO = hint;
  manager->tutorialCG = hintCG;

  // ---- the start-button display at the bottom
  SceneObject* bottom = SceneObject::CreateUI("BottomBar", root);
  bottom->transform().SetFixed({0.5f, 0}, {0, 105}, {1920, 210});
  auto* bottomCG = bottom->AddComponent<CanvasGroup>();
  auto* bottomPlayer = bottom->AddComponent<AnimCanvasGroupPlayer>();
  bottomPlayer->targetCG = bottomCG;
  bottomPlayer->startAlpha = 0;
  bottomPlayer->endAlpha = 1;
  bottomPlayer->animSO = AnimationAssets::Get("fadeIn");
  manager->hudInferiorAnimPlayer = bottomPlayer;

  SceneObject* display = SceneObject::CreateUI("StartDisplay", bottom);
  display->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {560, 160});
  auto* startUI = display->AddComponent<StartButtonUI>();
  SceneObject* frameObj = SceneObject::CreateUI("Frame", display);
  frameObj->transform().SetStretch();
  startUI->startButtonFrameCG = frameObj->AddComponent<CanvasGroup>();
  Image* frameImg = frameObj->AddComponent<Image>();
  frameImg->sprite = SceneKit::UiSprite("button");
  frameImg->type = Image::Type::Sliced;
  frameImg->color = Palette::Night;
  SceneObject* labelObj = SceneObject::CreateUI("StartText", display);
  labelObj->transform().SetStretch(150, 10, 30, 0);
  startUI->startButtonStartTextCG = labelObj->AddComponent<CanvasGroup>();
  Text* startLabel =
      LocalizedLabel(labelObj, "Label", "Start", 60, {0.5f, 0.5f}, {0, 0}, {370, 120}, Palette::Yellow);
  startLabel->bold = true;
  startUI->startButtonAnimated = UIKit::MakeAnimated(display);
  startUI->startButtonAnimated->interactable = false;  // the display lights up when the screen is ready
  // The big start button plays the card in the middle of the screen, which
  // wears the start glow meanwhile.
  startUI->startButtonAnimated->OnClickFunction.AddListener([m] {
    if (!m) return;
    if (ActivityInMenu* card = m->CardForStartButton()) card->B_PlayGame();
  });
  auto* startTarget = display->AddComponent<StartTargetGlow>();
  startTarget->manager = manager;
  startTarget->startButtonUI = startUI;
  SceneObject* batteryHolder = SceneObject::CreateUI("UnlimitedBattery", display);
  batteryHolder->transform().SetFixed({0, 0.5f}, {84, 6}, {80, 134});
  Image* battery =
      Sprite(batteryHolder, "Battery", "sprites/selector/battery.svg", {0.5f, 0.5f}, {0, 0}, {80, 134});
  batteryHolder->SetActive(false);
  startUI->unlimitedBatteryGO = batteryHolder;
  startUI->unlimitedBattery = battery;
  auto* batteries = display->AddComponent<BatteryManager>();
  batteries->startButtonUI = startUI;
  manager->batteryManager = batteries;

  // ---- particles: the battery's burst and the intro's sparkles
  SceneObject* burstObj = SceneObject::CreateUI("BatteryExplosion", root);
  burstObj->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {10, 10});
  auto* burst = burstObj->AddComponent<ParticleEffect>();
  burst->sprite = LoadSprite("sprites/selector/spark.svg");
  burst->burstCount = 46;
  burst->speed = {300, 900};
  burst->lifetime = {0.6f, 1.1f};
  burst->startSize = {28, 60};
  burst->spin = {-360, 360};
  burst->startColor = Palette::White;
  burst->endColor = Palette::White;
  burst->alphaOverLife = AnimationCurve::Linear(0, 1, 1, 0);
  manager->batteryExplosionParticles = burst;

  SceneObject* sparkles = SceneObject::CreateUI("IntroSparkles", root);
  sparkles->transform().SetFixed({0.5f, 1}, {0, -10}, {10, 10});
  auto* sp = sparkles->AddComponent<ParticleEffect>();
  sp->sprite = LoadSprite("sprites/selector/spark.svg");
  sp->rate = 40;
  sp->duration = 1.5f;
  sp->playOnEnable = true;
  sp->emitArea = {1800, 10};
  sp->angle = {250, 290};
  sp->speed = {120, 320};
  sp->gravity = {0, -200};
  sp->lifetime = {1.2f, 2.2f};
  sp->startSize = {16, 34};
  sp->startColor = Palette::White;
  sp->endColor = Palette::White;
  sp->alphaOverLife = AnimationCurve::Linear(0, 1, 1, 0);
  sparkles->SetActive(false);
  manager->introParticlesGO = sparkles;

  // ---- the level dropdown under the levels button (its own layer)
  SceneObject* dropdown = SceneObject::CreateUI("LevelDropdown", root);
  dropdown->transform().SetStretch();
  auto* ddCanvas = dropdown->AddComponent<Canvas>();
  ddCanvas->overrideSorting = true;
  ddCanvas->sortingOrder = SortOrder::SelectorDropdown;
  auto* ddCG = dropdown->AddComponent<CanvasGroup>();
  auto* dd = dropdown->AddComponent<LevelDropdownController>();
  // A tap anywhere outside the list closes it (the list itself covers this).
  SceneObject* outside = SceneObject::CreateUI("Outside", dropdown);
  outside->transform().SetStretch();
  outside->AddComponent<NonDrawingGraphic>();
  Ref<LevelDropdownController> ddRef(dd);
  outside->AddComponent<TapCatcher>()->onTap = [ddRef] {
    if (ddRef) ddRef->B_TapOutside();
  };
  // The pointer rises from the list's top edge up to the levels button.
  SceneObject* arrow = SceneObject::CreateUI("Arrow", dropdown);
  arrow->transform().SetFixed({1, 1}, {-440, -203}, {96, 60});
  Image* arrowImg = arrow->AddComponent<Image>();
  arrowImg->sprite = LoadSprite("sprites/selector/dropdown_pointer.svg");
  arrowImg->color = Palette::Cream;
  arrowImg->raycastTarget = false;
  SceneObject* body = SceneObject::CreateUI("Body", dropdown);
  body->transform().SetFixed({1, 1}, {-480, -230}, {880, 780}, {0.5f, 1});
  Image* bodyImg = body->AddComponent<Image>();
  bodyImg->sprite = SceneKit::UiSprite("panel");
  bodyImg->type = Image::Type::Sliced;
  bodyImg->color = Palette::Cream;
  LocalizedLabel(body, "Title", "Levels", 56, {0.5f, 1}, {0, -60}, {700, 80}, Palette::Night)->bold = true;
  const Vec2 badge{250, 196};
  for (int t = 1; t <= 9; ++t) {
    const int r = (t - 1) / 3, c = (t - 1) % 3;
    TablePickerPrefab::LevelBadge(body, "Table" + std::to_string(t), t, {0.5f, 1},
                                  {(c - 1) * (badge.x + 22), -230 - r * (badge.y + 20)}, badge);
  }
  dd->dropdownCanvas = ddCanvas;
  dd->dropdownCanvasGroup = ddCG;
  dd->dropdownGO = body;
  dd->arrowGO = arrow;
  manager->LevelDropdownController = dd;

  // ---- the input blocker over everything of this screen
  SceneObject* blocker = SceneObject::CreateUI("InputBlocker", root);
  blocker->transform().SetStretch();
  auto* blockerCanvas = blocker->AddComponent<Canvas>();
  blockerCanvas->overrideSorting = true;
  blockerCanvas->sortingOrder = SortOrder::Overlay;
  blocker->AddComponent<Image>()->color = Color::Clear();
  blocker->SetActive(false);
  manager->inputBlocker = blocker;
}

}  // namespace

void RegisterActivitySelectorScene() {
  Scenes::Register(SceneName::ActivitySelector, [] { Build(); });
  // Developer entry: the selector as two players see it (the menu sets the
  // mode in the game).
  Scenes::Register("DevSelectorTwoPlayers", [] {
    GameStatus::Get().multiplayerMode = true;
    Build();
  });
  // Developer entry: both table pickers as the activity scenes show them.
  Scenes::Register("DevTablePickers", [] {
    SpawnPersistentServices();
    SceneObject* root = SceneKit::CanvasRoot("Canvas");
    LocalizedLabel(root, "SingleTitle", "Choose a table", 60, {0.5f, 1}, {0, -90}, {1200, 90},
                   Palette::Night);
    TablePickerPrefab::BuildSingle(root, {0.5f, 1}, {0, -290});
    LocalizedLabel(root, "MultiTitle", "Choose your tables", 60, {0.5f, 0}, {0, 470}, {1200, 90},
                   Palette::Night);
    TablePickerPrefab::BuildMultiple(root, {0.5f, 0}, {0, 270});
    LocalizedLabel(root, "Hint", "Choose at least one table from 2 to 9.", 36, {0.5f, 0}, {0, 90}, {1400, 60},
                   Palette::SkyDeep);
  });
}
