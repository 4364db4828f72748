/*
 * Builds the activity selector screen in code and registers it, along with two developer scenes,
 * with the scene system. Build makes the canvas and an ActivitySelectorManager first; each Build
 * function after that adds one part of the screen and stores what the manager must drive (scroll
 * view, bars, hint, particles, blocker) in its fields. Cards are assembled in the same way around
 * an ActivityInMenu, whose fields the Card functions fill. Clicks go back through guarded
 * references to the manager, the card or the button's own component. The player mode is read once
 * per build and decides card size, layout and extra buttons.
 */
#include "scenes/ActivitySelectorScene.h"

#include "look/Names.h"
#include "platform/ui/FocusFirst.h"

// Sections: shared looks and animations, one card, the top bar, the strip,
// the start-button display, the level dropdown, the scene.

#include <cmath>
#include <ctime>
#include <optional>

#include "audio/AudioEffects.h"
#include "localization/LocalizationManager.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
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
#include "profiles/FactRecorder.h"
#include "profiles/TrickyFacts.h"
#include "progression/TableLevelViewer.h"
#include "scenes/PersistentServices.h"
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

namespace {

// ---------------------------------------------------------------- shared looks and animations

constexpr Vec2 kCardSize{440, 640};
// Two players see three cards, wider: the play button and their mark side by side.
constexpr Vec2 kTwoPlayerCardSize{500, 640};
// The holder, the title width, the strip width and the centring sum all ask this function, so a
// new card width needs changing in one place only.
Vec2 CardSize(bool multiplayer) { return multiplayer ? kTwoPlayerCardSize : kCardSize; }
constexpr float kCardGap = 44;
// Room left and right of the row for the round arrows: their centres lie 86 from the edge and they
// are 130 wide, so they reach in to 86 + 65 = 151.
constexpr float kStripMargin = 150;

// One colour per kind, used for both the card's frame and its play button. The switch has no
// default, so a compiler that warns about unhandled enum values can point out a kind added later;
// until it has a case it comes out orange.
Color KindColor(ActivityKind k) {
  switch (k) {
    case ActivityKind::TABLE_PRACTICE:
      return Palette::Orange;
    case ActivityKind::TABLE_RANDOM:
      return Palette::Blue;
    case ActivityKind::TABLE_CLEAR_X:
      return Palette::Green;
    case ActivityKind::TABLE_TRICKY:
      return Palette::Pink;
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
    case ActivityKind::TABLE_TRICKY:
      return "7 × 8 = ?";
  }
  return "";
}

// The card player's alpha runs from 0.25 (switched off) to 1 (on); the intro
// starts from 0.1, a little below the switched-off look.
constexpr float kCardOffAlpha = 0.25f;

// The curve starts below zero on purpose. On a player running from 0.25 to 1 the start value is
// (0.1 - 0.25) / 0.75 = -0.2, and 0.25 - 0.2 × 0.75 gives the wanted alpha of 0.1. The object is a
// function-local static: it is made on the first call, its address stays valid, and all cards and
// the manager share it, so changing it changes them all.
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

// The same alpha range as CardOnAnim, run backwards: 1 stands for full alpha and 0 for
// kCardOffAlpha, so a card that is switched off stays faintly visible instead of vanishing.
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

// Purely decorative pictures: with raycastTarget off they don't take the tap or drag meant for
// what lies beneath them.
Image* Sprite(SceneObject* parent, const std::string& name, const std::string& path, Vec2 anchor, Vec2 pos, Vec2 size,
              Color tint = Palette::White) {
  Image* img = SceneKit::Picture(parent, name, path, anchor, pos, size, true, tint);
  img->raycastTarget = false;
  return img;
}

// A label that shrinks to fit its box, since translations can be longer than the English. It may
// go down to half its size but not below 16: a size of 68 can drop to 34, while 28 would stop at
// 16, not 14. The English text is set before the label is handed to Localizator.
Text* LocalizedLabel(SceneObject* parent, const std::string& name, const std::string& english, int size, Vec2 anchor,
                     Vec2 pos, Vec2 box, Color color = Palette::TextDark, TextAlign align = TextAlign::Center) {
  Text* t = SceneKit::Label(parent, name, english, size, anchor, pos, box, color, align);
  t->autoSize = true;
  t->minFontSize = std::max(16, size / 2);
  t->raycastTarget = false;
  Localizator::Add(t);
  return t;
}

// ---------------------------------------------------------------- one card

// A picture on a nine-slice sprite that lets taps through.
Image* SlicedImage(SceneObject* obj, SpriteRef sprite, Color color = Palette::White) {
  Image* img = obj->AddComponent<Image>();
  img->sprite = std::move(sprite);
  img->type = Image::Type::Sliced;
  img->color = color;
  img->raycastTarget = false;
  return img;
}

// The card in its holder (the holder is what two-player mode hides; the card
// stays enabled inside it), framed in the kind's colour with a white face.
ActivityInMenu* CardFrame(SceneObject* strip, int index, const ActivitySO::Ref& activity, bool multiplayer) {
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

  auto* card = cardObj->AddComponent<ActivityInMenu>();
  card->activitySO = activity;
  card->activityCanvasGroupPlayer = player;
  card->marcoImage = SlicedImage(cardObj, SceneKit::UiSprite("card"), KindColor(activity->activity_type));
  SceneObject* face = SceneObject::CreateUI("Face", cardObj);
  // The insets run left, bottom, right, top. The 150 at the top leaves the coloured frame showing
  // as the band that CardBand fills with number and title.
  face->transform().SetStretch(16, 24, 16, 150);
  SlicedImage(face, SceneKit::UiSprite("card"));
  return card;
}

// Number and title on the coloured band.
void CardBand(ActivityInMenu* card, int index, bool multiplayer) {
  SceneObject* cardObj = card->owner();
  SceneObject* badge = SceneObject::CreateUI("NumberBadge", cardObj);
  badge->transform().SetFixed({0, 1}, {62, -66}, {92, 92});
  Image* badgeImg = badge->AddComponent<Image>();
  badgeImg->sprite = SceneKit::UiSprite("circle");
  badgeImg->color = Palette::Night;
  badgeImg->raycastTarget = false;
  Text* number =
      SceneKit::Label(badge, "Number", std::to_string(index + 1), 52, {0.5f, 0.5f}, {0, 2}, {92, 92}, Palette::White);
  number->bold = true;
  number->raycastTarget = false;
  card->numberText = number;
  // The whole band beside the number holds the title, in either mode (the
  // two players' mark sits beside the play button).
  const float titleWidth = CardSize(multiplayer).x - 140;
  Text* title = LocalizedLabel(cardObj, "Title", card->activitySO->nameInMenu, 44, {0.5f, 1}, {46, -70},
                               {titleWidth, 116}, Palette::White);
  title->bold = true;
  title->minFontSize = 24;
  card->titleText = title;
}

// What the activity looks like and how it is answered.
void CardExercise(ActivityInMenu* card) {
  SceneObject* block = SceneObject::CreateUI("Exercise", card->owner());
  block->transform().SetFixed({0.5f, 0.5f}, {0, 36}, {372, 228});
  SlicedImage(block, SceneKit::UiSprite("panel"), Palette::Cream);
  const bool tricky = card->activitySO->activity_type == ActivityKind::TABLE_TRICKY;
  if (tricky) Sprite(block, "Picture", "sprites/selector/tricky_facts.svg", {0, 0.5f}, {128, 22}, {182, 165});
  // The text box spans 128 - 115 = 13 to 243, which is exactly where the answer picture on the
  // right begins (372 - 70 - 59 = 243). The object is created for every kind, also for the tricky
  // one with its picture, because BuildStrip looks it up by its path.
  Text* sample = SceneKit::Label(block, "Sample", tricky ? "" : KindSample(card->activitySO->activity_type), 48,
                                 {0, 0.5f}, {128, 0}, {230, 214}, Palette::Night);
  sample->bold = true;
  sample->wrap = false;  // a sum is one line: it shrinks rather than break after "="
  sample->autoSize = true;
  sample->minFontSize = 24;
  sample->lineSpacing = 0.9f;
  sample->raycastTarget = false;
  // Both ways of answering are drawn on the same spot, so they are meant as alternatives; the card
  // gets the two objects themselves and can switch each as a whole.
  card->variant0KeyboardGO =
      Sprite(block, "Keypad", "sprites/selector/keypad.svg", {1, 0.5f}, {-70, 0}, {118, 118})->owner();
  card->variant1TwoOptionsGO =
      Sprite(block, "TwoOptions", "sprites/selector/two_options.svg", {1, 0.5f}, {-70, 0}, {118, 118})->owner();
  card->exercesiceUIGO = block;
  card->yPosWithoutHighScore = 0;
}

// The best score (one player only).
void CardBestScore(ActivityInMenu* card) {
  SceneObject* best = SceneObject::CreateUI("HighScore", card->owner());
  best->transform().SetFixed({0.5f, 0}, {0, 200}, {372, 64});
  Sprite(best, "Star", "sprites/ui/icon_star.svg", {0, 0.5f}, {36, 0}, {56, 56}, Palette::Yellow);
  // Positions give the centre of a box, so 70 + 120 puts the left edge of this 240 wide box at 70,
  // just past the star, which ends at 36 + 28 = 64.
  LocalizedLabel(best, "Caption", "Best score", 34, {0, 0.5f}, {70 + 120, 0}, {240, 56}, Palette::SkyDeep,
                 TextAlign::Left);
  // A box one line of 44 holds (a best of five digits shrinks to fit).
  Text* score =
      SceneKit::Label(best, "Score", "-", 44, {1, 0.5f}, {-60, 0}, {120, 74}, Palette::Night, TextAlign::Right);
  score->bold = true;
  score->wrap = false;
  score->autoSize = true;
  score->minFontSize = 24;
  score->raycastTarget = false;
  card->maxScoreText = score;
  card->highScoreGO = best;
}

// How many of the 90 facts this child is sure of, from their own record:
// read once for the screen, however many cards show it.
void CardMastered(ActivityInMenu* card, std::optional<int>& masteredOnce) {
  if (!masteredOnce) {
    // FactRecorder's own clock wins when one is set, so the day used here agrees with it;
    // otherwise the system time is taken.
    const int64_t now = FactRecorder::clock ? FactRecorder::clock() : int64_t(std::time(nullptr));
    masteredOnce = TrickyFacts::FromRecord(FactRecorder::DayOf(now)).Mastered();
  }
  const int mastered = *masteredOnce;
  // The sentence is translated first and the number put in afterwards, because the lookup needs
  // the text with its placeholder. That is also why this label isn't made with LocalizedLabel. A
  // translation lacking {0} is shown as it stands, without a number.
  std::string text = LocalizationManager::LocalizeString("Mastered: {0} of 90");
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(mastered));
  // Under the picture, beside the way of answering.
  Text* label =
      SceneKit::Label(card->exercesiceUIGO.get(), "Mastered", text, 28, {0, 0}, {128, 26}, {236, 40}, Palette::Night);
  label->bold = true;
  label->wrap = false;
  label->autoSize = true;
  label->minFontSize = 18;
  label->raycastTarget = false;
}

// The start glow, lit while the big start button would start this card
// (white: the two players' mark is yellow), and where the flying battery
// lands: the middle of the coloured band.
void CardGlowAndLanding(ActivityInMenu* card) {
  SceneObject* startGlow = SceneObject::CreateUI("StartGlow", card->owner());
  // Negative insets make the glow stand out 20 beyond the card on every side. Only the image is
  // disabled at first, not its object, so lighting the glow means enabling that one image.
  startGlow->transform().SetStretch(-20, -20, -20, -20);
  Image* startGlowImg = SlicedImage(startGlow, LoadSprite("sprites/selector/start_glow.svg", {48, 48, 48, 48}));
  startGlowImg->SetEnabled(false);
  card->startTargetGlow = startGlowImg;

  // An object without any graphic: only its position matters. At 70 below the top edge it lies
  // near the middle of the 150 high band.
  SceneObject* landing = SceneObject::CreateUI("BatteryPos", card->owner());
  landing->transform().SetFixed({0.5f, 1}, {0, -70}, {10, 10});
  card->batteryPos = landing;
}

// Two players: the play button makes room for their mark on its right.
void CardPlayButton(ActivityInMenu* card, bool multiplayer) {
  const Color kind = KindColor(card->activitySO->activity_type);
  auto play = multiplayer ? UIKit::AnimatedButton(card->owner(), "PlayButton", "Play", "icon_play", {0.5f, 0},
                                                  {-67, 100}, {310, 132}, kind)
                          : UIKit::AnimatedButton(card->owner(), "PlayButton", "Play", "icon_play", {0.5f, 0}, {0, 100},
                                                  {320, 132}, kind);
  Localizator::Add(play.label);
  play.object->AddComponent<FocusFirst>();  // focus: the keyboard starts on the first card shown
  Ref<ActivityInMenu> cardRef(card);
  // The listener holds a Ref and tests it at each click, so a click that arrives once the card is
  // gone does nothing. The other listeners on this screen follow the same pattern.
  play.animated->OnClickFunction.AddListener([cardRef] {
    if (cardRef) cardRef->B_PlayGame();
  });
}

// Two players mark the kinds they like to race in (the glow is the mark).
void CardTwoPlayerMark(ActivityInMenu* card) {
  SceneObject* cardObj = card->owner();
  SceneObject* glow = SceneObject::CreateUI("TwoPlayerGlow", cardObj);
  glow->transform().SetStretch(-14, -14, -14, -14);
  auto* glowCanvas = glow->AddComponent<Canvas>();
  auto* glowCG = glow->AddComponent<CanvasGroup>();
  // The glow reaches 14 beyond the card and would otherwise take taps meant for the card's
  // buttons.
  glowCG->blocksRaycasts = false;
  SlicedImage(glow, LoadSprite("sprites/selector/glow.svg", {44, 44, 44, 44}));
  // Unmarked is both a disabled canvas and an alpha of 0. The toggle gets both objects, and a mark
  // only shows once the canvas is enabled and the alpha raised.
  glowCanvas->SetEnabled(false);
  glowCG->alpha = 0;
  auto mark =
      UIKit::AnimatedRoundButton(cardObj, "TwoPlayerToggle", "icon_star", {1, 0}, {-88, 100}, 124, Palette::Purple);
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

// The order matters: CardFrame creates the card that the rest fill in, and CardMastered writes
// into the block CardExercise makes. Only the tricky card with one player shows the mastered
// count.
ActivityInMenu* BuildCard(SceneObject* strip, int index, const ActivitySO::Ref& activity, bool multiplayer,
                          std::optional<int>& mastered) {
  ActivityInMenu* card = CardFrame(strip, index, activity, multiplayer);
  CardBand(card, index, multiplayer);
  CardExercise(card);
  CardBestScore(card);
  if (activity->activity_type == ActivityKind::TABLE_TRICKY && !multiplayer) CardMastered(card, mastered);
  CardGlowAndLanding(card);
  CardPlayButton(card, multiplayer);
  if (multiplayer) CardTwoPlayerMark(card);
  return card;
}

// ---------------------------------------------------------------- the scene

ActivitySelectorManager* BuildManager(SceneObject* root, GameStatus& status) {
  auto* manager = root->AddComponent<ActivitySelectorManager>();
  manager->gameStatusSO = &status;
  manager->centerBGImage = root->Find("Background")->GetComponent<Image>();
  manager->multiplayerCenterBGColor = Palette::Purple;
  manager->singleplayerCenterBGColor = Palette::Sky;
  manager->turnOffSelectorAnim = CardOffAnim();
  manager->turnOnActivitySelectorAnim = CardOnAnim();
  manager->batteryExplosionAudio = AudioEffects::Get("batteryExplode");
  manager->batteryMoveAudio = AudioEffects::Get("batteryFly");
  return manager;
}

// Two players see fewer cards; when they fit the screen they sit in its middle.
void CentreTwoPlayerCards(HorizontalLayoutGroup* row, const ActivitySO::List& activities) {
  size_t shown = 0;
  for (const auto& a : activities) shown += a->canBePlayedInMultiplayer ? 1 : 0;
  const float cards = shown * CardSize(true).x + (shown > 0 ? shown - 1 : 0) * kCardGap;
  if (cards + 2 * kStripMargin <= 1920) row->padding.left = row->padding.right = (1920 - cards) / 2;
}

// The strip of cards in a scroll view.
void BuildStrip(SceneObject* root, ActivitySelectorManager* manager, bool multiplayer) {
  SceneObject* view = SceneObject::CreateUI("Strip", root);
  // The bottom inset of 210 and the top one of 200 equal the heights of the two bars, so the cards
  // stay between them.
  view->transform().SetStretch(0, 210, 0, 200);
  SceneObject* viewport = SceneObject::CreateUI("Viewport", view);
  viewport->transform().SetStretch();
  viewport->AddComponent<Image>()->color = Color::Clear();  // catches the drag
  viewport->AddComponent<RectMask>();
  SceneObject* content = SceneObject::CreateUI("Cards", viewport);
  // Anchored to the viewport's left edge and stretched over its height, with the pivot on the
  // left, so that a width change extends the row to the right and the first card keeps its place.
  content->transform().SetAnchors({0, 0}, {0, 1});
  content->transform().SetPivot({0, 0.5f});
  content->transform().SetAnchoredPosition({0, 0});
  auto* row = content->AddComponent<HorizontalLayoutGroup>();
  row->padding = {kStripMargin, kStripMargin, 10, 10};
  row->spacing = kCardGap;
  row->childAlignment = TextAlign::Left;
  row->fitContentWidth = true;
  const ActivitySO::List& activities = ActivitySO::GameList();
  // Cards, the gaps between them and both margins: four one-player cards would give 300 + 4 × 440
  // + 3 × 44 = 2192, wider than the 1920 screen. The sum counts the full list, also activities
  // that two players don't get.
  content->transform().SetSizeDelta(
      {2 * kStripMargin + activities.size() * CardSize(multiplayer).x + (activities.size() - 1) * kCardGap, 0});
  if (multiplayer) CentreTwoPlayerCards(row, activities);
  // The cards' titles share one size, and so do their sums: neighbours never jump.
  auto* titleSize = content->AddComponent<TextSizeGroup>();
  auto* sampleSize = content->AddComponent<TextSizeGroup>();
  // Lives outside the loop so that the child's record is read at most once for the strip, and not
  // at all if no card asks for it.
  std::optional<int> mastered;
  for (size_t i = 0; i < activities.size(); ++i) {
    ActivityInMenu* card = BuildCard(content, int(i), activities[i], multiplayer, mastered);
    titleSize->Add(card->titleText.get());
    // The path repeats the object names given in CardExercise. Renaming either one there would
    // quietly leave the sums out of the shared size.
    if (SceneObject* sample = card->owner()->Find("Exercise/Sample")) sampleSize->Add(sample->GetComponent<Text>());
  }
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->viewport = viewport;
  manager->activitiesContainer = content;
  manager->_scrollRect = scroll;
}

// Both arrows use one picture, turned by 180 degrees for the left one. Their height of 5 is the
// strip's middle: its insets are 210 below and 200 above, which puts its centre (210 - 200) / 2 =
// 5 above the screen's.
void BuildArrows(SceneObject* root, ActivitySelectorManager* manager) {
  Ref<ActivitySelectorManager> m(manager);
  auto left = UIKit::AnimatedRoundButton(root, "LeftArrow", "icon_play", {0, 0.5f}, {86, 5}, 130, Palette::Blue);
  left.icon->sprite = LoadSprite("sprites/selector/arrow.svg");
  left.icon->transform().SetLocalRotation(180);
  left.animated->OnClickFunction.AddListener([m] {
    if (m) m->B_LeftArrow();
  });
  auto right = UIKit::AnimatedRoundButton(root, "RightArrow", "icon_play", {1, 0.5f}, {-86, 5}, 130, Palette::Blue);
  right.icon->sprite = LoadSprite("sprites/selector/arrow.svg");
  right.animated->OnClickFunction.AddListener([m] {
    if (m) m->B_RightArrow();
  });
  manager->leftArrowGO = left.object;
  manager->rightArrowGO = right.object;
}

// A bar that fades in with the screen.
AnimCanvasGroupPlayer* FadingBar(SceneObject* root, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                                 SceneObject*& bar) {
  bar = SceneObject::CreateUI(name, root);
  bar->transform().SetFixed(anchor, pos, size);
  auto* cg = bar->AddComponent<CanvasGroup>();
  auto* player = bar->AddComponent<AnimCanvasGroupPlayer>();
  player->targetCG = cg;
  player->startAlpha = 0;
  player->endAlpha = 1;
  player->animSO = AnimationAssets::Get("fadeIn");
  return player;
}

// The screen's title: one player's words, or the two players' pill.
void BuildTopHuds(SceneObject* top, ActivitySelectorManager* manager) {
  SceneObject* single = SceneObject::CreateUI("SinglePlayerHud", top);
  single->transform().SetStretch();
  LocalizedLabel(single, "Title", "Choose an activity", 68, {0.5f, 0.5f}, {-170, 0}, {860, 120}, Palette::Night)->bold =
      true;
  SceneObject* multi = SceneObject::CreateUI("MultiplayerHud", top);
  multi->transform().SetStretch();
  Image* pill = SceneKit::Panel(multi, "Pill", {0.5f, 0.5f}, {-170, 0}, {760, 130}, Palette::Night);
  pill->raycastTarget = false;
  Sprite(pill->owner(), "Players", "sprites/selector/two_players.svg", {0, 0.5f}, {90, 0}, {110, 92});
  LocalizedLabel(pill->owner(), "Title", "Two players", 64, {0.5f, 0.5f}, {60, 0}, {520, 110}, Palette::White)->bold =
      true;
  manager->singlePlayerTopHud = single;
  manager->multiplayerTopHud = multi;
}

// The robot button; its highlight pulses while a new piece waits.
void BuildRobotButton(SceneObject* top, GameStatus& status) {
  SceneObject* robotSpot = SceneObject::CreateUI("Robot", top);
  robotSpot->transform().SetFixed({1, 0.5f}, {-130, 0}, {190, 190});
  SceneObject* highlight = SceneObject::CreateUI("Highlight", robotSpot);
  // The halo fills the 190 wide spot and the button over it is 150, so a yellow rim of 20 shows
  // all round. It is created before the button to lie behind it.
  highlight->transform().SetStretch();
  auto* highlightCG = highlight->AddComponent<CanvasGroup>();
  highlightCG->blocksRaycasts = false;
  Image* halo = highlight->AddComponent<Image>();
  halo->sprite = SceneKit::UiSprite("circle");
  halo->color = Palette::Yellow;
  halo->raycastTarget = false;
  auto robot =
      UIKit::AnimatedRoundButton(robotSpot, "RobotButton", "robot_face", {0.5f, 0.5f}, {0, 0}, 150, Palette::Pink);
  auto* goRobot = robot.object->AddComponent<GoToRobotButton>();
  goRobot->robotHighlightCG = highlightCG;
  goRobot->gameStatusSO = &status;
  Ref<GoToRobotButton> goRobotRef(goRobot);
  robot.animated->OnClickFunction.AddListener([goRobotRef] {
    if (goRobotRef) goRobotRef->B_RobotCustomize();
  });
}

void BuildTopBar(SceneObject* root, ActivitySelectorManager* manager, GameStatus& status) {
  Ref<ActivitySelectorManager> m(manager);
  SceneObject* top = nullptr;
  // Sets top, so it must come before anything is placed in the bar.
  manager->hudSuperiorAnimPlayer = FadingBar(root, "TopBar", {0.5f, 1}, {0, -100}, {1920, 200}, top);
  auto back = UIKit::AnimatedRoundButton(top, "BackButton", "icon_back", {0, 0.5f}, {100, 0}, 140, Palette::Red);
  back.animated->OnClickFunction.AddListener([m] {
    if (m) m->B_BackToMenu();
  });
  BuildTopHuds(top, manager);
  auto levels = UIKit::AnimatedButton(top, "LevelsButton", "Levels", "icon_star", {1, 0.5f}, {-440, 0}, {330, 132},
                                      Palette::Yellow, Palette::Night);
  Localizator::Add(levels.label);
  levels.animated->OnClickFunction.AddListener([m] {
    if (m) m->B_LevelDropdown();
  });
  BuildRobotButton(top, status);
}

// The new-piece hint: a bubble and a pointing hand by the robot button.
void BuildNewPieceHint(SceneObject* root, ActivitySelectorManager* manager) {
  SceneObject* hint = SceneObject::CreateUI("NewPieceHint", root);
  hint->transform().SetFixed({1, 1}, {-400, -300}, {600, 130});
  auto* hintCG = hint->AddComponent<CanvasGroup>();
  hintCG->blocksRaycasts = false;
  SlicedImage(hint, SceneKit::UiSprite("panel"));
  LocalizedLabel(hint, "Text", "A new piece is waiting for your robot!", 38, {0.5f, 0.5f}, {-30, 0}, {540, 110},
                 Palette::Night);
  Image* finger = Sprite(hint, "Finger", "sprites/selector/finger.svg", {1, 0.5f}, {30, 70}, {100, 116});
  finger->transform().SetLocalRotation(-35);
  finger->owner()->AddComponent<FingerPingPong>();
  // Starts hidden; the manager gets the object to switch it on and the CanvasGroup for its alpha.
  hint->SetActive(false);
  manager->tutorialGO = hint;
  manager->tutorialCG = hintCG;
}

// The big start button's frame and word; it plays the card in the middle of
// the screen, which wears the start glow meanwhile.
StartButtonUI* StartButton(SceneObject* display, ActivitySelectorManager* manager) {
  Ref<ActivitySelectorManager> m(manager);
  auto* startUI = display->AddComponent<StartButtonUI>();
  SceneObject* frameObj = SceneObject::CreateUI("Frame", display);
  frameObj->transform().SetStretch();
  // Frame and word have a CanvasGroup each, so StartButtonUI can fade them separately.
  startUI->startButtonFrameCG = frameObj->AddComponent<CanvasGroup>();
  Image* frameImg = frameObj->AddComponent<Image>();
  frameImg->sprite = SceneKit::UiSprite("button");
  frameImg->type = Image::Type::Sliced;
  frameImg->color = Palette::Night;
  SceneObject* labelObj = SceneObject::CreateUI("StartText", display);
  // The left inset of 150 keeps the word clear of the battery, which spans 84 - 40 = 44 to 124.
  // The remaining width is 560 - 150 - 30 = 380, enough for the label's 370.
  labelObj->transform().SetStretch(150, 10, 30, 0);
  startUI->startButtonStartTextCG = labelObj->AddComponent<CanvasGroup>();
  Text* startLabel = LocalizedLabel(labelObj, "Label", "Start", 60, {0.5f, 0.5f}, {0, 0}, {370, 120}, Palette::Yellow);
  startLabel->bold = true;
  startUI->startButtonAnimated = UIKit::MakeAnimated(display);
  startUI->startButtonAnimated->interactable = false;  // the display lights up when the screen is ready
  // The card is looked up at the moment of the click, not when the screen is built, as scrolling
  // changes which one is in the middle. When the manager has no card to offer, the click does
  // nothing.
  startUI->startButtonAnimated->OnClickFunction.AddListener([m] {
    if (!m) return;
    if (ActivityInMenu* card = m->CardForStartButton()) card->B_PlayGame();
  });
  return startUI;
}

// The start-button display at the bottom, with the batteries it counts.
void BuildStartDisplay(SceneObject* root, ActivitySelectorManager* manager) {
  SceneObject* bottom = nullptr;
  manager->hudInferiorAnimPlayer = FadingBar(root, "BottomBar", {0.5f, 0}, {0, 105}, {1920, 210}, bottom);
  SceneObject* display = SceneObject::CreateUI("StartDisplay", bottom);
  display->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {560, 160});
  // Comes first because both StartTargetGlow and BatteryManager below are handed the StartButtonUI
  // it creates.
  StartButtonUI* startUI = StartButton(display, manager);
  auto* startTarget = display->AddComponent<StartTargetGlow>();
  startTarget->manager = manager;
  startTarget->startButtonUI = startUI;
  SceneObject* batteryHolder = SceneObject::CreateUI("UnlimitedBattery", display);
  batteryHolder->transform().SetFixed({0, 0.5f}, {84, 6}, {80, 134});
  Image* battery = Sprite(batteryHolder, "Battery", "sprites/selector/battery.svg", {0.5f, 0.5f}, {0, 0}, {80, 134});
  batteryHolder->SetActive(false);
  startUI->unlimitedBatteryGO = batteryHolder;
  startUI->unlimitedBattery = battery;
  auto* batteries = display->AddComponent<BatteryManager>();
  batteries->startButtonUI = startUI;
  manager->batteryManager = batteries;
}

// Particles: the battery's burst and the intro's sparkles.
void BuildParticles(SceneObject* root, ActivitySelectorManager* manager) {
  SceneObject* burstObj = SceneObject::CreateUI("BatteryExplosion", root);
  burstObj->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {10, 10});
  auto* burst = burstObj->AddComponent<ParticleEffect>();
  burst->sprite = LoadSprite("sprites/selector/spark.svg");
  // One burst of 46 sparks, flung out at varied speeds and fading to nothing over their life.
  // Nothing here starts it; the manager holds the effect.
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
}

// The list of the tables' levels, with its pointer up to the levels button.
SceneObject* LevelList(SceneObject* dropdown) {
  SceneObject* body = SceneObject::CreateUI("Body", dropdown);
  body->transform().SetFixed({1, 1}, {-480, -230}, {880, 780}, {0.5f, 1});
  Image* bodyImg = body->AddComponent<Image>();
  bodyImg->sprite = SceneKit::UiSprite("panel");
  bodyImg->type = Image::Type::Sliced;
  bodyImg->color = Palette::Cream;
  LocalizedLabel(body, "Title", "Levels", 56, {0.5f, 1}, {0, -60}, {700, 80}, Palette::Night)->bold = true;
  const Vec2 badge{250, 196};
  for (int t = 1; t <= 9; ++t) {
    // Tables fill three columns row by row. Table 6 gives r = 1 and c = 2, so it sits at x = 272
    // and y = -230 - 216 = -446. A full row is 3 × 250 + 2 × 22 = 794 wide and fits the 880 wide
    // list.
    const int r = (t - 1) / 3, c = (t - 1) % 3;
    TablePickerPrefab::LevelBadge(body, "Table" + std::to_string(t), t, {0.5f, 1},
                                  {(c - 1) * (badge.x + 22), -230 - r * (badge.y + 20)}, badge);
  }
  return body;
}

// The level dropdown under the levels button (its own layer).
void BuildLevelDropdown(SceneObject* root, ActivitySelectorManager* manager) {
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
  // Shares its x of -440 with the levels button, so it points at the button's middle. It spans 173
  // to 233 below the top edge: just under the button, which ends at 166, and 3 into the list,
  // which starts at 230, so no seam shows.
  arrow->transform().SetFixed({1, 1}, {-440, -203}, {96, 60});
  Image* arrowImg = arrow->AddComponent<Image>();
  arrowImg->sprite = LoadSprite("sprites/selector/dropdown_pointer.svg");
  arrowImg->color = Palette::Cream;
  arrowImg->raycastTarget = false;
  dd->dropdownCanvas = ddCanvas;
  dd->dropdownCanvasGroup = ddCG;
  dd->dropdownGO = LevelList(dropdown);
  dd->arrowGO = arrow;
  manager->LevelDropdownController = dd;
}

// The input blocker over everything of this screen.
void BuildInputBlocker(SceneObject* root, ActivitySelectorManager* manager) {
  SceneObject* blocker = SceneObject::CreateUI("InputBlocker", root);
  blocker->transform().SetStretch();
  auto* blockerCanvas = blocker->AddComponent<Canvas>();
  blockerCanvas->overrideSorting = true;
  blockerCanvas->sortingOrder = SortOrder::Overlay;
  blocker->AddComponent<Image>()->color = Color::Clear();
  blocker->SetActive(false);
  manager->inputBlocker = blocker;
}

// multiplayerMode has to be set before this runs: it is read once, and a later change doesn't
// rebuild the cards. Services are spawned first, then the manager, then the parts; among parts on
// the same canvas, later ones lie over earlier ones.
void Build() {
  SpawnPersistentServices();
  GameStatus& status = GameStatus::Get();
  const bool multiplayer = status.multiplayerMode;

  SceneObject* root = SceneKit::CanvasRoot("Canvas");
  ActivitySelectorManager* manager = BuildManager(root, status);
  BuildStrip(root, manager, multiplayer);
  BuildArrows(root, manager);
  BuildTopBar(root, manager, status);
  BuildNewPieceHint(root, manager);
  BuildStartDisplay(root, manager);
  BuildParticles(root, manager);
  BuildLevelDropdown(root, manager);
  BuildInputBlocker(root, manager);
}

}  // namespace

void RegisterActivitySelectorScene() {
  Scenes::Register(SceneName::ActivitySelector, [] { Build(); });
  // Developer entry: the selector as two players see it (the menu sets the
  // mode in the game).
  Scenes::Register("DevSelectorTwoPlayers", [] {
    // Set before Build, which reads it at the start. Nothing here sets it back, so the mode stays
    // on after this scene.
    GameStatus::Get().multiplayerMode = true;
    Build();
  });
  // Developer entry: both table pickers as the activity scenes show them.
  Scenes::Register("DevTablePickers", [] {
    SpawnPersistentServices();
    SceneObject* root = SceneKit::CanvasRoot("Canvas");
    LocalizedLabel(root, "SingleTitle", "Choose a table", 60, {0.5f, 1}, {0, -90}, {1200, 90}, Palette::Night);
    TablePickerPrefab::BuildSingle(root, {0.5f, 1}, {0, -290});
    LocalizedLabel(root, "MultiTitle", "Choose your tables", 60, {0.5f, 0}, {0, 470}, {1200, 90}, Palette::Night);
    TablePickerPrefab::BuildMultiple(root, {0.5f, 0}, {0, 270});
    LocalizedLabel(root, "Hint", "Choose at least one table from 2 to 9.", 36, {0.5f, 0}, {0, 90}, {1400, 60},
                   Palette::SkyDeep);
  });
}
