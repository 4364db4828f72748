#include "progression/ExpCanvasPrefab.h"

#include "audio/AudioEffects.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextSizeGroup.h"
#include "progression/GiveExpController.h"
#include "progression/GiveExpTable.h"
#include "progression/NewPieceAnnouncement.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimImageColorPlayer.h"
#include "uikit/AnimRectTransformPositionPlayer.h"
#include "uikit/AnimTextColorPlayer.h"
#include "uikit/AnimationSO.h"
#include "uikit/ButtonAnimated.h"

// Sections: helpers; one table column; the window; the public builders.
//
// The window is as tall as what it holds at every step: the score over the
// framed columns. The menu button, and the news of a new robot piece, come
// on a tray that slides out from under it at the end. Every text meets 4.5:1
// contrast with what it sits on (the frame's pale blue, the cream, the deep
// blue of the level shields), and the level bars' segments are 32 tall.

namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kColumnStep = 144;
constexpr float kFirstColumnX = -482;
constexpr Vec2 kWindowPos{0, 80}, kWindowSize{1680, 840};
constexpr float kFrameY = -95;
constexpr float kLevelY = -100;  // the level shield in its column
constexpr float kAmountY = 62;   // the right-answer count, then the experience amount
// Dark enough for 4.5:1 on the frame's pale blue (tests/progression/ExpScreenLookTest.cpp).
constexpr Color kCountGreen = Color::Hex(0x17692B);
constexpr Color kZeroCount = Color::Hex(0x4B5A78);
constexpr Color kAmountOrange = Color::Hex(0x963F00);
constexpr Color kScoreOrange = Color::Hex(0xB34700);  // on the cream
// The tray's places: behind the window's lower part, and out under it.
constexpr Vec2 kTrayHidden{0, -235}, kTrayShown{0, -425};

SpriteRef Art(const char* name) { return LoadSprite(std::string("sprites/progression/") + name + ".svg"); }

SceneObject* Node(SceneObject* parent, const char* name, Vec2 pos, Vec2 size) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  o->transform().SetFixed(kCentre, pos, size);
  return o;
}

Image* ArtImage(SceneObject* parent, const char* name, const char* art, Vec2 pos, Vec2 size,
                Color tint = Palette::White) {
  SceneObject* o = Node(parent, name, pos, size);
  Image* img = o->AddComponent<Image>();
  img->sprite = Art(art);
  img->preserveAspect = true;
  img->color = tint;
  img->raycastTarget = false;
  return img;
}

AnimCanvasGroupPlayer* Fader(SceneObject* target, const char* anim, float from = 0, float to = 1) {
  CanvasGroup* cg = target->GetComponent<CanvasGroup>();
  if (!cg) cg = target->AddComponent<CanvasGroup>();
  cg->alpha = from;
  auto* p = target->AddComponent<AnimCanvasGroupPlayer>();
  p->targetCG = cg;
  p->startAlpha = from;
  p->endAlpha = to;
  p->animSO = AnimationAssets::Get(anim);
  return p;
}

AnimRectTransformPositionPlayer* Mover(SceneObject* host, SceneObject* target, const char* anim, Vec2 from, Vec2 to) {
  auto* p = host->AddComponent<AnimRectTransformPositionPlayer>();
  p->targetRT = target;
  p->startPos = from;
  p->endPos = to;
  p->modifyX = from.x != to.x;
  p->modifyY = from.y != to.y;
  p->animSO = AnimationAssets::Get(anim);
  return p;
}

Text* Bold(Text* t) {
  t->bold = true;
  t->wrap = false;
  return t;
}

ParticleEffect* Sparkles(SceneObject* parent, const char* name, Vec2 pos, Color from, Color to, float rate) {
  SceneObject* o = Node(parent, name, pos, {10, 10});
  auto* fx = o->AddComponent<ParticleEffect>();
  fx->sprite = Art("exp_star");
  fx->rate = rate;
  fx->burstCount = int(rate);
  fx->loop = true;
  fx->playOnEnable = true;
  fx->lifetime = {0.7f, 1.2f};
  fx->speed = {140, 300};
  fx->angle = {30, 150};
  fx->startSize = {16, 32};
  fx->spin = {-200, 200};
  fx->gravity = {0, -320};
  fx->emitArea = {90, 30};
  fx->startColor = from;
  fx->endColor = to;
  o->SetActive(false);
  return fx;
}

// Stars flung out all round at once: the moment of a level-up.
ParticleEffect* Burst(SceneObject* parent, const char* name, Vec2 pos, int count) {
  SceneObject* o = Node(parent, name, pos, {10, 10});
  auto* fx = o->AddComponent<ParticleEffect>();
  fx->sprite = Art("exp_star");
  fx->burstCount = count;
  fx->lifetime = {0.5f, 0.9f};
  fx->speed = {260, 520};
  fx->angle = {0, 360};
  fx->startSize = {22, 40};
  fx->spin = {-360, 360};
  fx->gravity = {0, -200};
  fx->startColor = Palette::Yellow;
  fx->endColor = Palette::Orange;
  fx->alphaOverLife = AnimationCurve::Linear(0, 1, 1, 0);
  return fx;
}

// ---------------------------------------------------------------- one table column

GiveExpTable* Column(SceneObject* frame, int table, SceneObject* levelUpLine) {
  const float x = kFirstColumnX + kColumnStep * float(table - 1);
  SceneObject* col = Node(frame, ("Table" + std::to_string(table)).c_str(), {x, 0}, {140, 560});
  auto* row = col->AddComponent<GiveExpTable>();
  row->tableLevelCGAnim = Fader(col, "expRowFade");

  ArtImage(col, "Badge", "table_badge", {0, 195}, {128, 128});
  RichText* number = SceneKit::RichLabel(col, "Number", "", 50, kCentre, {0, 197}, {100, 90}, Palette::TextDark);
  number->bold = true;
  number->wrap = false;
  row->tableNumberText = number;
  row->SetTableNumber(table);

  SceneObject* count = Node(col, "Count", {0, kAmountY}, {140, 150});
  row->correctCountCGAnim = Fader(count, "expCountFade");
  row->correctCountText = Bold(SceneKit::Label(count, "Value", "0", 84, kCentre, {0, 18}, {140, 100}));
  row->correctColor = kCountGreen;
  row->zeroCountColor = kZeroCount;
  Text* rights = SceneKit::Label(count, "Rights", "right", 30, kCentre, {0, -50}, {140, 44}, Palette::TextDark);
  rights->autoSize = true;
  rights->minFontSize = 20;
  Localizator::Add(rights);
  row->rightsTextGO = rights->owner();

  // What the amount gave, in its place once it is in the level (level with
  // the "0" of a table without right answers).
  SceneObject* summary = Node(col, "Gained", {0, kAmountY + 16}, {140, 80});
  row->gainSummaryCGAnim = Fader(summary, "expAmountFade");
  row->gainSummaryText = Bold(SceneKit::Label(summary, "Value", "", 52, kCentre, {0, 0}, {136, 80}, kAmountOrange));

  SceneObject* exp = Node(col, "Exp", {0, kAmountY}, {140, 110});
  row->expCGAnim = Fader(exp, "expAmountFade");
  row->gainExpText = Bold(SceneKit::Label(exp, "Value", "0", 68, kCentre, {0, 8}, {140, 90}, kAmountOrange));
  ArtImage(exp, "Star", "exp_star", {52, 44}, {34, 34}, Palette::Yellow);
  row->expMoveAnim = Mover(col, exp, "expMoveToLevel", {0, kAmountY}, {0, kLevelY});

  // The shield and its number grow together at a level-up.
  SceneObject* badge = Node(col, "LevelBadge", {0, kLevelY}, {118, 126});
  ArtImage(badge, "Level", "level_badge", {0, 0}, {118, 126});
  row->currentLevelText =
      Bold(SceneKit::Label(badge, "LevelValue", "00", 52, kCentre, {0, 6}, {108, 70}, Palette::White));
  row->levelBadgeGO = badge;
  row->levelUpGO = levelUpLine;
  row->newLevelParticles =
      Sparkles(col, "LevelParticles", {0, kLevelY + 10}, Palette::Yellow, Palette::Green, 14)->owner();
  row->levelUpBurst = Burst(col, "LevelUpBurst", {0, kLevelY}, 26);

  // Five segments a child can count: 26 x 32 each.
  Ref<Image>* fills[] = {&row->fill1, &row->fill2, &row->fill3, &row->fill4, &row->fill5};
  for (int s = 0; s < 5; ++s) {
    const Vec2 pos{-56 + 28.0f * float(s), -206};
    Image* track = ArtImage(col, ("Segment" + std::to_string(s + 1)).c_str(), "segment_track", pos, {26, 32});
    Image* fill = ArtImage(track->owner(), "Fill", "segment_fill", {0, 0}, {26, 32});
    *fills[s] = fill;
  }

  row->newLevelEffect = AudioEffects::Get("levelUp");
  row->newLevelParticlesEffect = AudioEffects::Get("unlockSparkle");
  row->newSegmentEffect = AudioEffects::Get("segmentFilled");
  row->expTableFadeInEffect = AudioEffects::Get("keyTap");
  return row;
}

AnimTextColorPlayer* Caption(SceneObject* frame, const char* name, const char* text, float y) {
  Text* t =
      Bold(SceneKit::Label(frame, name, text, 40, kCentre, {-662, y}, {190, 60}, Palette::TextDark, TextAlign::Center));
  t->autoSize = true;
  t->minFontSize = 22;
  Localizator::Add(t);
  auto* p = t->owner()->AddComponent<AnimTextColorPlayer>();
  p->targetText = t;
  p->startValue = Palette::TextDark.WithAlpha(0);
  p->endValue = Palette::TextDark;
  p->animSO = AnimationAssets::Get("expCaption");
  t->color = p->startValue;
  return p;
}

Image* TrayPanel(SceneObject* parent, const char* name, Vec2 pos, Vec2 size) {
  Image* panel = SceneKit::Panel(parent, name, kCentre, pos, size, Palette::Cream);
  panel->raycastTarget = false;
  return panel;
}
// The screen's own layer: over the scene it is built in, or a root of its own.
SceneObject* ExpRoot(SceneObject* parent) {
  if (!parent) return SceneKit::CanvasRoot("ExpCanvas", ExpCanvasPrefab::kSortingOrder, Color::Clear());
  SceneObject* root = SceneObject::CreateUI("ExpCanvas", parent);
  root->transform().SetStretch();
  Canvas* c = root->AddComponent<Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = ExpCanvasPrefab::kSortingOrder;
  return root;
}

// The news of a new piece: its picture, the line, the way to the robot.
void NewPieceNews(SceneObject* tray, Image* menuTray, GiveExpController* ctl) {
  Ref<GiveExpController> ref(ctl);
  Image* news = TrayPanel(tray, "NewPiece", {-345, 0}, {640, 210});
  auto* announcement = news->owner()->AddComponent<NewPieceAnnouncement>();
  announcement->makeRoomGO = menuTray->owner();
  announcement->makeRoomX = 345;
  Image* card = SceneKit::Panel(news->owner(), "Card", kCentre, {-220, 4}, {160, 160}, Palette::White);
  card->raycastTarget = false;
  announcement->pieceImage = ArtImage(card->owner(), "Piece", "exp_star", {0, 2}, {132, 132});
  announcement->sparkles = Burst(card->owner(), "Sparkles", {0, 0}, 18);
  Text* newsText = SceneKit::Label(news->owner(), "Text", "A new piece is waiting for your robot!", 38, kCentre,
                                   {20, 4}, {300, 170}, Palette::TextDark);
  newsText->bold = true;
  newsText->autoSize = true;
  newsText->minFontSize = 22;
  newsText->lineSpacing = 0.9f;
  Localizator::Add(newsText);
  auto robot =
      UIKit::AnimatedRoundButton(news->owner(), "RobotButton", "robot_face", kCentre, {240, 4}, 140, Palette::Pink);
  Ref<NewPieceAnnouncement> newsRef(announcement);
  robot.animated->OnClickFunction.AddListener([newsRef] {
    if (newsRef) newsRef->B_GoToRobot();
  });
  announcement->goToRobot = [ref] {
    if (ref) ref->B_RobotButton();
  };
  ctl->newPieceAnnouncement = announcement;
  news->owner()->SetActive(false);
}

// The tray under the window: the menu button and the news of a new piece.
void EndTray(SceneObject* root, GiveExpController* ctl) {
  SceneObject* tray = Node(root, "Tray", kTrayHidden, {1340, 210});
  ctl->endTrayGO = tray;
  ctl->endTrayHiddenPos = kTrayHidden;
  ctl->endTrayShownPos = kTrayShown;
  Ref<GiveExpController> ref(ctl);
  Image* menuTray = TrayPanel(tray, "MenuTray", {0, 0}, {620, 210});
  UIKit::AnimatedButtonParts menu = UIKit::AnimatedButton(menuTray->owner(), "MenuButton", "Menu", "icon_back", kCentre,
                                                          {0, 0}, {440, 130}, Palette::Orange, Palette::TextDark);
  if (menu.label) Localizator::Add(menu.label);
  menu.animated->OnClickFunction.AddListener([ref] {
    if (ref) ref->B_MenuButton();
  });
  ctl->menuButtonGO = menu.object;
  NewPieceNews(tray, menuTray, ctl);
  tray->SetActive(false);
}

// Score: starts in the middle of the window, then moves up.
void ScoreBlock(SceneObject* window, GiveExpController* ctl) {
  SceneObject* score = Node(window, "Score", {0, 80}, {900, 220});
  // Created first so the sparkles rise behind the texts.
  ParticleEffect* newScoreFx = Sparkles(score, "NewScoreParticles", {0, -40}, Palette::Yellow, Palette::Pink, 30);
  newScoreFx->emitArea = {820, 80};
  ctl->newScoreParticlesGO = newScoreFx->owner();
  RichText* title = SceneKit::RichLabel(score, "Title", "Score", 56, kCentre, {0, 55}, {900, 80}, Palette::TextDark);
  title->bold = true;
  ctl->scoreTitleText = title;
  ctl->currentScoreText = Bold(SceneKit::Label(score, "Value", "0", 104, kCentre, {0, -35}, {900, 120}, kScoreOrange));
  ctl->scoreRTAnim = Mover(window, score, "expScoreMove", {0, 80}, {0, 315});
}

// The frame of the table columns, fading in and flashing.
SceneObject* RowsFrame(SceneObject* window, GiveExpController* ctl) {
  SceneObject* frame = Node(window, "Rows", {0, kFrameY}, {1580, 600});
  Image* border = frame->AddComponent<Image>();
  border->sprite = Art("rows_frame");
  border->raycastTarget = false;
  border->color = Palette::Sky.WithAlpha(0);
  auto* borderIn = frame->AddComponent<AnimImageColorPlayer>();
  borderIn->targetImage = border;
  borderIn->onlyTransparency = true;
  borderIn->startValue = Palette::Sky.WithAlpha(0);
  borderIn->endValue = Palette::Sky;
  borderIn->animSO = AnimationAssets::Get("expBorder");
  ctl->borderAnim = borderIn;
  auto* flash = frame->AddComponent<AnimImageColorPlayer>();
  flash->targetImage = border;
  flash->onlyTransparency = false;
  flash->startValue = Palette::Sky;
  flash->endValue = Palette::Yellow;
  flash->animSO = AnimationAssets::Get("expBorderFlash");
  ctl->borderHighlightAnim = flash;

  ctl->timesTablesTextAnim = Caption(frame, "TablesCaption", "Tables", 195);
  ctl->levelsTextAnim = Caption(frame, "LevelsCaption", "Levels", kLevelY);
  auto* captionSize = frame->AddComponent<TextSizeGroup>();
  captionSize->Add(ctl->timesTablesTextAnim->targetText.get());
  captionSize->Add(ctl->levelsTextAnim->targetText.get());
  return frame;
}

// "Level up!", large, left of the score: it pops at every level-up of any
// table while that table's number grows and bursts.
SceneObject* LevelUpRibbon(SceneObject* window) {
  SceneObject* levelUp = Node(window, "LevelUp", {-590, 315}, {460, 120});
  Image* ribbon = levelUp->AddComponent<Image>();
  ribbon->sprite = SceneKit::UiSprite("button");
  ribbon->type = Image::Type::Sliced;
  ribbon->color = Palette::Yellow;
  ribbon->raycastTarget = false;
  Text* levelUpText =
      Bold(SceneKit::Label(levelUp, "Text", "Level up!", 60, kCentre, {0, 5}, {420, 100}, Palette::TextDark));
  levelUpText->autoSize = true;
  levelUpText->minFontSize = 30;
  Localizator::Add(levelUpText);
  levelUp->SetActive(false);
  return levelUp;
}

// The bonus: drops in beside the score, flies to the rows and melts into them.
void BonusBadge(SceneObject* window, GiveExpController* ctl) {
  const Vec2 bonusHigh{640, 560}, bonusBeside{640, 315}, bonusCentre{0, kFrameY};
  SceneObject* bonus = Node(window, "Bonus", bonusHigh, {300, 300});
  ctl->bonusFadeInAnim = Fader(bonus, "expBonusFade");
  ArtImage(bonus, "Burst", "bonus_burst", {0, 0}, {280, 280});
  SceneKit::Label(bonus, "Times", "\u00D7", 56, kCentre, {-62, 0}, {60, 80}, Palette::TextDark)->bold = true;
  ctl->bonusMultiplierText =
      Bold(SceneKit::Label(bonus, "Value", "1", 72, kCentre, {18, 2}, {150, 90}, Palette::TextDark));
  ctl->bonusMoveDownAnim = Mover(window, bonus, "expBonusDrop", bonusHigh, bonusBeside);
  ctl->bonusMoveToCenterAnim = Mover(bonus, bonus, "expBonusToCenter", bonusBeside, bonusCentre);
}

void ExpSounds(GiveExpController* ctl) {
  ctl->fadeIn = AudioEffects::Get("panelShow");
  ctl->newScoreEffect = AudioEffects::Get("newHighScore");
  ctl->scoreToExpEffect = AudioEffects::Get("expPour");
  ctl->appearMenuButtonEffect = AudioEffects::Get("panelShow");
  ctl->bonusFadeInEffect = AudioEffects::Get("combo");
  ctl->bonusBorderHighlight = AudioEffects::Get("unlockSparkle");
}
}  // namespace

// ---------------------------------------------------------------- the window

GiveExpController* ExpCanvasPrefab::Build(SceneObject* parent) {
  SceneObject* root = ExpRoot(parent);
  root->AddComponent<CanvasGroup>();
  auto* ctl = root->AddComponent<GiveExpController>();

  // The shade takes every tap: nothing behind the screen can be reached.
  SceneObject* shade = SceneObject::CreateUI("Shade", root);
  shade->transform().SetStretch();
  shade->AddComponent<Image>()->color = Palette::Night.WithAlpha(0.6f);

  // The tray first, so the window is drawn over it while it hides behind.
  EndTray(root, ctl);

  SceneObject* window = SceneObject::CreateUI("Window", root);
  window->transform().SetFixed(kCentre, kWindowPos, kWindowSize);
  Image* panel = window->AddComponent<Image>();
  panel->sprite = SceneKit::UiSprite("panel");
  panel->type = Image::Type::Sliced;
  panel->color = Palette::Cream;
  panel->raycastTarget = false;
  ScoreBlock(window, ctl);
  SceneObject* frame = RowsFrame(window, ctl);
  SceneObject* levelUp = LevelUpRibbon(window);
  for (int t = 1; t <= 9; ++t) ctl->giveExpTableList.push_back(Column(frame, t, levelUp));
  BonusBadge(window, ctl);

  Animator* anim = root->AddComponent<Animator>();
  anim->LoadController("anim/expCanvas");
  ctl->animator = anim;
  ExpSounds(ctl);

  root->SetActive(false);
  return ctl;
}

GiveExpController* BuildExpCanvas(SceneObject* parent) { return ExpCanvasPrefab::Build(parent); }
