#include "scenes/ActividadScene.h"

#include <string>

#include "access/AccessFeedback.h"
#include "access/AccessOptions.h"
#include "access/Speech.h"
#include "audio/AudioEffects.h"
#include "gameplay/EndOfActivityDisplay.h"
#include "gameplay/ExerciseManager.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerPrefab.h"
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
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/GiveExpController.h"
#include "progression/NewPieceAnnouncement.h"
#include "robot/RobotAnimatorController.h"
#include "robot/RobotPrefab.h"
#include "scenes/PersistentServices.h"
#include "scenes/RobotCustomizeScene.h"
#include "selector/TablePickerPrefab.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimRectTransformPositionPlayer.h"
#include "uikit/AnimationSO.h"
#include "uikit/ButtonAnimated.h"

namespace {
const Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kCenter{0.5f, 0.5f}, kBottomLeft{0, 0};

AnimCanvasGroupPlayer* FadeGroup(SceneObject* o) {
  auto* cg = o->GetComponent<CanvasGroup>();
  if (!cg) cg = o->AddComponent<CanvasGroup>();
  auto* fade = o->AddComponent<AnimCanvasGroupPlayer>();
  fade->targetCG = cg;
  fade->startAlpha = 0;
  fade->endAlpha = 1;
  fade->animSO = AnimationAssets::Get("fadeIn");
  return fade;
}

// A rounded chip with an icon and a big number (timer, score).
Text* Chip(SceneObject* parent, const std::string& name, const std::string& icon, Vec2 pos, float width,
           SceneObject** out) {
  Image* chip = SceneKit::Panel(parent, name, kTopRight, pos, {width, 120}, Palette::Night);
  SceneKit::Picture(chip->owner(), "Icon", icon, {0, 0.5f}, {64, 0}, {84, 84});
  Text* t = SceneKit::Label(chip->owner(), "Value", "", 68, {0, 0.5f}, {118 + (width - 136) / 2, 0}, {width - 136, 100},
                            Palette::White);
  t->bold = true;
  t->wrap = false;
  t->autoSize = true;
  if (out) *out = chip->owner();
  return t;
}

// Where the exercise, its answers, skip and bubbles sit.
PlayerPrefab::Layout PlayLayout(bool twoAnswers) {
  PlayerPrefab::Layout layout;
  if (twoAnswers) {
    // No keypad on the right: the exercise and its two answers take the middle.
    for (Vec2* at : {&layout.exercise, &layout.options, &layout.skip, &layout.bubble}) at->x = 1120;
  } else {
    // Between the robot and the keypad, leaving the robot room to wave.
    layout.exerciseWidth = 880;
    for (Vec2* at : {&layout.exercise, &layout.skip, &layout.bubble}) at->x = 880;
  }
  // access: the left-handed layout puts the keypad and the play area on the other side.
  for (Vec2* at : {&layout.exercise, &layout.keypad, &layout.options, &layout.skip, &layout.bubble})
    at->x = AccessOptions::HandX(at->x, 1920);
  return layout;
}

// The ground band under the robot and the play area: title, exercise, inputs, skip, bubbles.
void BuildPlayArea(SceneObject* canvas, ExerciseManager* manager, bool twoAnswers) {
  SceneObject* ground = SceneObject::CreateUI("Ground", canvas);
  ground->transform().SetFixed({0.5f, 0}, {0, 45}, {1920, 90});
  ground->AddComponent<Image>()->color = Palette::SkyDeep;

  SceneObject* area = SceneObject::CreateUI("Activities", canvas);
  area->transform().SetStretch();
  auto* areaCG = area->AddComponent<CanvasGroup>();
  manager->activitiesContainer = areaCG;
  PlayerPrefab::Parts player =
      PlayerPrefab::Build(area, "Player", PlayLayout(twoAnswers), manager->gameStatusSO, manager->gameSettingsSO, true);
  AccessFeedback::Decorate(player.root, player.options);  // ticks and crosses when that option is on
  Speech::Build(canvas, player.exercise);                 // speech: reads the exercises aloud when that option is on
  manager->players.push_back(player.player);
  manager->inputsCG = FadeGroup(player.inputs);
}

// The title, sliding down into place.
void BuildTitle(SceneObject* canvas, ExerciseManager* manager) {
  SceneObject* titleObj = SceneObject::CreateUI("Title", canvas);
  titleObj->transform().SetFixed({0.5f, 1}, {-250, -80}, {760, 120});
  RichText* title = SceneKit::RichLabel(titleObj, "Text", "", 72, kCenter, {0, 0}, {760, 120}, Palette::White);
  title->bold = true;
  title->autoSize = true;
  title->wrap = false;
  manager->exerciseTitleText = title;
  auto* titleMove = titleObj->AddComponent<AnimRectTransformPositionPlayer>();
  titleMove->targetRT = titleObj;
  titleMove->startPos = {-250, 120};
  titleMove->endPos = {-250, -80};
  titleMove->modifyY = true;
  titleMove->animSO = AnimationAssets::Get("slideIn");
  manager->titleAnimPlayer = titleMove;
}

// Back, timer and score.
void BuildTopChips(SceneObject* canvas, ExerciseManager* manager) {
  auto back = UIKit::AnimatedRoundButton(canvas, "BackButton", "icon_back", kTopLeft, {100, -90}, 140, Palette::Blue);
  manager->backButtonCG = FadeGroup(back.object);
  Ref<ExerciseManager> mref(manager);
  back.animated->OnClickFunction.AddListener([mref] {
    if (mref) mref->B_BackButton();
  });
  SceneObject* timerChip = nullptr;
  Text* timer = Chip(canvas, "Timer", "sprites/gameplay/clock.svg", {-580, -90}, 320, &timerChip);
  timer->SetText(ExerciseManager::FormatTime(manager->GetMaxTime()));
  manager->timerDisplay = timer;
  manager->timerCG = FadeGroup(timerChip);
  SceneObject* scoreChip = nullptr;
  Text* score = Chip(canvas, "Score", "sprites/gameplay/star.svg", {-200, -90}, 340, &scoreChip);
  score->SetText("0");
  manager->scoreTMP = score;
  manager->scoreCG = FadeGroup(scoreChip);
}

// The table-selection step, over the play area.
TableSelectorController* BuildTableStep(SceneObject* canvas, ExerciseManager* manager) {
  SceneObject* step = SceneObject::CreateUI("TableSelector", canvas);
  step->transform().SetStretch();
  step->AddComponent<CanvasGroup>();
  auto* stepAnim = step->AddComponent<Animator>();
  stepAnim->LoadController("anim/gameplay_panel");
  SceneObject* stepContent = SceneObject::CreateUI("Content", step);
  stepContent->transform().SetStretch();
  stepContent->AddComponent<Image>()->color = Palette::Night.WithAlpha(0.55f);
  Image* card = SceneKit::Panel(stepContent, "Card", kCenter, {170, 0}, {1400, 680}, Palette::Cream);
  SceneObject* cardObj = card->owner();
  Text* titleSingle = SceneKit::Label(cardObj, "TitleSingle", "Choose a table", 72, {0.5f, 1}, {0, -90}, {1300, 110});
  titleSingle->bold = true;
  Localizator::Add(titleSingle);
  Text* titleMultiple =
      SceneKit::Label(cardObj, "TitleMultiple", "Choose your tables", 72, {0.5f, 1}, {0, -90}, {1300, 110});
  titleMultiple->bold = true;
  Localizator::Add(titleMultiple);
  // The pickers store the choice themselves; three quarters size keeps the
  // tiles above the minimum touch size and the robot in view.
  SceneObject* single = TablePickerPrefab::BuildSingle(cardObj, kCenter, {0, 20}).root;
  SceneObject* multiple = TablePickerPrefab::BuildMultiple(cardObj, kCenter, {0, 20}).root;
  for (SceneObject* picker : {single, multiple}) picker->transform().SetLocalScale({0.75f, 0.75f, 1});
  auto* selector = TableSelectorController::Build(step, cardObj, stepAnim, manager->gameStatusSO, single, multiple,
                                                  titleSingle->owner(), titleMultiple->owner());
  selector->exerciseManager = manager;
  manager->tableSelectorController = selector;
  return selector;
}

// The robot beside the play area, walking in when play begins, as large as
// its widest reaction allows: every pose stays on the screen and off the
// panels (tests/robot/RobotPosesTest.cpp).
// access: on the keypad's other side with the left-handed layout, and comes in from there.
void BuildRobot(SceneObject* canvas, ExerciseManager* manager, TableSelectorController* selector, bool twoAnswers) {
  const float robotHeight = twoAnswers ? 600 : 500, robotX = twoAnswers ? 310 : 255;
  RobotAnimatorController* robot =
      RobotPrefab::Build(canvas, kBottomLeft, {AccessOptions::HandX(robotX, 1920), 60 + robotHeight / 2}, robotHeight);
  manager->robotAnimatorController = robot;
  auto* robotIn = robot->owner()->AddComponent<AnimRectTransformPositionPlayer>();
  robotIn->targetRT = robot->owner();
  robotIn->startPos = {AccessOptions::HandX(-300, 1920), robot->transform().anchoredPosition().y};
  robotIn->endPos = robot->transform().anchoredPosition();
  robotIn->modifyX = true;
  robotIn->animSO = AnimationAssets::Get("slideIn");
  manager->robotMoveInAnim = robotIn;
  selector->robotAnimatorController = robot;
  selector->robotContainerGO = robot->owner();
}

// The plain end panel (two-player mode only; one player sees the experience screen).
void BuildEndPanel(SceneObject* canvas, ExerciseManager* manager) {
  SceneObject* endPanel = SceneObject::CreateUI("EndOfActivity", canvas);
  endPanel->transform().SetStretch();
  endPanel->AddComponent<CanvasGroup>()->alpha = 0;
  auto* endAnim = endPanel->AddComponent<Animator>();
  endAnim->LoadController("anim/gameplay_panel");
  auto* end = endPanel->AddComponent<EndOfActivityDisplay>();
  end->gameStatus = manager->gameStatusSO;
  end->animator = endAnim;
  SceneObject* endContent = SceneObject::CreateUI("Content", endPanel);
  endContent->transform().SetStretch();
  endContent->AddComponent<Image>()->color = Palette::Night.WithAlpha(0.55f);
  endContent->SetActive(false);
  Image* endCard = SceneKit::Panel(endContent, "Card", kCenter, {0, 0}, {900, 600});
  end->scoreTMP = SceneKit::Label(endCard->owner(), "Score", "0", 140, kCenter, {0, 40}, {800, 200});
  end->newScoreGO =
      SceneKit::Picture(endCard->owner(), "NewBest", "sprites/gameplay/star.svg", {0.5f, 1}, {0, -80}, {140, 140})
          ->owner();
  end->normalScoreGO =
      SceneKit::Picture(endCard->owner(), "Normal", "sprites/gameplay/clock.svg", {0.5f, 1}, {0, -80}, {120, 120})
          ->owner();
  end->fadeIn = AudioEffects::Get("panelShow");
  end->newScoreEffect = AudioEffects::Get("newHighScore");
  auto menu = UIKit::AnimatedButton(endCard->owner(), "Menu", "Menu", "icon_back", {0.5f, 0}, {0, 110}, {360, 140});
  Ref<EndOfActivityDisplay> eref(end);
  menu.animated->OnClickFunction.AddListener([eref] {
    if (eref) eref->B_Menu();
  });
  manager->endOfActivityDisplay = end;
}

// The experience screen, on top of everything once the time is over; its
// news of a new piece shows the robot screen's picture of it.
void BuildExperience(SceneObject* canvas, ExerciseManager* manager) {
  Ref<GiveExpController> exp(BuildExpCanvas(canvas));
  manager->activityFinished.AddListener([exp](bool isNewMaxScore) {
    if (exp) exp->ShowExpCanvas(isNewMaxScore);
  });
  if (auto* news = exp->newPieceAnnouncement.get())
    news->pieceFor = [](int table) {
      RobotPieceRef piece = NewestWearablePiece(table);
      return piece ? piece->GetThumbnail() : SpriteRef();
    };
}

}  // namespace

void ActividadScene::Register() {
  Scenes::Register(SceneName::Actividad, [] { Build(); });
}

void ActividadScene::Build() {
  SpawnPersistentServices();
  GameStatus* status = &GameStatus::Get();
  GameSettingsSO* settings = &GameSettingsSO::Game();
  if (!status->activity_selected && !ActivitySO::GameList().empty())
    status->activity_selected = ActivitySO::GameList().front();

  SceneObject* canvas = SceneKit::CanvasRoot("Canvas", 0, Palette::Sky);
  auto* manager = canvas->AddComponent<ExerciseManager>();
  manager->gameStatusSO = status;
  manager->gameSettingsSO = settings;
  const bool twoAnswers = status->activity_selected && status->activity_selected->variant == 1;
  BuildPlayArea(canvas, manager, twoAnswers);
  BuildTitle(canvas, manager);
  BuildTopChips(canvas, manager);
  TableSelectorController* selector = BuildTableStep(canvas, manager);
  BuildRobot(canvas, manager, selector, twoAnswers);
  BuildEndPanel(canvas, manager);
  BuildExperience(canvas, manager);
}
