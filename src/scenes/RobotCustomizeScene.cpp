/*
 * Turns the grid's data file into columns of pieces and builds the screen where a child dresses
 * the robot. The parsed grid is loaded once and shared by the screen and by the lookup of the
 * newest wearable piece. Each cell joins a piece of the catalogue with one of the game's level
 * thresholds, and parsing rejects the whole grid if either is unknown. The scene builder creates
 * the manager first and then fills in its robot, veil, scroll view, columns and buttons; taps go
 * back to the piece button or the manager, which do the work.
 */
#include "scenes/RobotCustomizeScene.h"

#include <nlohmann/json.hpp>

#include "audio/AudioEffects.h"
#include "localization/Localizator.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "model/GameSettingsSO.h"
#include "model/LevelingSystem.h"
#include "platform/core/Scenes.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Tween.h"
#include "progression/UIRobotLevelIndicator.h"
#include "robot/RobotAnimatorController.h"
#include "robot/RobotCustomizeManager.h"
#include "robot/RobotPartsSettings.h"
#include "robot/RobotPrefab.h"
#include "robot/UIRobotPieceButton.h"
#include "scenes/PersistentServices.h"
#include "uikit/ButtonAnimated.h"
#include "uikit/NonDrawingGraphic.h"

// Sections: grid data, piece button, scene, registration.

// ---------------------------------------------------------------- grid data

std::vector<RobotGridColumn> ParseRobotCustomizeGrid(const std::string& text, std::string* error) {
  // One bad entry gives up the whole grid: columns already read are dropped and the caller gets an
  // empty list, with the reason in error if it asked for one.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::vector<RobotGridColumn>{};
  };
  // With exceptions switched off, broken JSON comes back as a discarded value, which the next
  // check turns into an ordinary failure.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("columns") || !j["columns"].is_array())
    return fail("needs an array \"columns\"");
  const auto& catalogue = *RobotPartsSettings::Game();
  const auto& thresholds = GameSettingsSO::Game().robotPieceHorquillasList;
  std::vector<RobotGridColumn> columns;
  for (const auto& c : j["columns"]) {
    RobotGridColumn col;
    // A missing table reads as 0 and is refused by the range check. Later code relies on the range
    // 2 to 9 to pick the column field.
    col.table = c.value("table", 0);
    if (col.table < 2 || col.table > 9) return fail("a column needs a table from 2 to 9");
    for (const auto& e : c.value("pieces", nlohmann::json::array())) {
      // Names that are not known and the NaN part type are both refused, before the type is used
      // to find a list in the catalogue.
      const auto type = RobotPartTypeFromName(e.value("part", ""));
      if (!type || *type == RobotPartType::NaN) return fail("unknown part \"" + e.value("part", "") + "\"");
      RobotGridCell cell;
      cell.piece = RobotPartsSettings::GetRobotPieceInList(*catalogue.ListFor(*type), e.value("partID", 0));
      if (!cell.piece) return fail("no " + e.value("part", "") + " piece " + std::to_string(e.value("partID", 0)));
      // A threshold is found by its exact minLevel, not by the nearest one. If the list holds two
      // with the same level, the later one is taken.
      const int minLevel = e.value("minLevel", -1);
      for (const auto& h : thresholds)
        if (h->minLevel == minLevel) cell.horquilla = h;
      if (!cell.horquilla) return fail("no threshold of minLevel " + std::to_string(minLevel));
      col.cells.push_back(std::move(cell));
    }
    columns.push_back(std::move(col));
  }
  return columns;
}

const std::vector<RobotGridColumn>& RobotCustomizeGrid() {
  // The lambda runs on the first call only. A missing or bad file is therefore logged once and
  // leaves the grid empty for the rest of the run; the returned reference stays valid throughout.
  static const std::vector<RobotGridColumn> grid = [] {
    auto text = Resources::LoadText("data/robotCustomizeGrid.json");
    std::string error = text ? "" : "missing";
    auto g = text ? ParseRobotCustomizeGrid(*text, &error) : std::vector<RobotGridColumn>{};
    if (!error.empty()) Log::Error("RobotCustomize: data/robotCustomizeGrid.json: " + error);
    return g;
  }();
  return grid;
}

RobotPieceRef NewestWearablePiece(int table) {
  const LevelingSystem* ls = GameSettingsSO::Game().levelingSystem.get();
  if (!ls) return nullptr;
  const int level = ls->GetCurrentLevel(table);
  RobotPieceRef newest;
  // Starts below zero so that a threshold of level 0 can win too.
  int newestLevel = -1;
  for (const RobotGridColumn& col : RobotCustomizeGrid()) {
    if (col.table != table) continue;
    // Looks at every cell, so the pieces need not be sorted by level. If those of levels 1 and 3
    // are available and that of level 6 is not, the piece of level 3 is returned. Between equal
    // levels the first in the column stays, because the comparison is strict.
    for (const RobotGridCell& cell : col.cells)
      if (cell.horquilla && RobotPieceHorquilla::IsAvailable(*cell.horquilla, level) &&
          cell.horquilla->minLevel > newestLevel) {
        newest = cell.piece;
        newestLevel = cell.horquilla->minLevel;
      }
  }
  return newest;
}

// ---------------------------------------------------------------- piece button

namespace {

constexpr float kCell = RobotCustomizeManager::cellWidth;  // column pitch
constexpr float kPiece = 160;                              // piece button side
// Leaves a gap of 16 between two buttons of 160.
constexpr float kPiecePitch = 176;
constexpr float kHeader = 104;

// Builds one button from back to front: card, thumbnail, touch zone, lock veil, sparkles. It hands
// the parts to the UIRobotPieceButton. The cell must have both a piece and a threshold, as the
// parser ensures.
UIRobotPieceButton* PieceButton(SceneObject* column, const RobotGridCell& cell, int table, int row) {
  const RobotPieceSO& p = *cell.piece;
  SceneObject* o = SceneObject::CreateUI(
      std::string("Piece_") + RobotPartTypeName(p.robotPartType) + "_" + std::to_string(p.partID), column);
  // Counts down from the column's top: row 0 has its centre at -184, which puts its upper edge
  // just under the header, and row 2 has it at -536.
  o->transform().SetFixed({0.5f, 1}, {0, -kHeader - kPiece / 2 - row * kPiecePitch}, {kPiece, kPiece});
  auto* piece = o->AddComponent<UIRobotPieceButton>();
  GameSettingsSO& settings = GameSettingsSO::Game();
  piece->gameSettingsSO = &settings;
  piece->robotPieceSO = cell.piece;
  piece->robotPieceHorquilla = cell.horquilla;
  piece->tableNumber = table;

  Image* bg = o->AddComponent<Image>();
  bg->sprite = SceneKit::UiSprite("card");
  bg->type = Image::Type::Sliced;
  bg->color = settings.notSelectedBGColor;
  bg->raycastTarget = false;
  piece->bgImage = bg;

  Image* thumb = SceneKit::Picture(o, "Thumbnail", "sprites/robot/hat_default.svg", {0.5f, 0.5f}, {0, 4},
                                   {kPiece - 34, kPiece - 34});
  thumb->raycastTarget = false;
  piece->thumbnailImage = thumb;

  // The touch area: the only raycast target of the button.
  SceneObject* zone = SceneObject::CreateUI("ClickZone", o);
  zone->transform().SetStretch();
  piece->clickZone = zone->AddComponent<NonDrawingGraphic>();

  SceneObject* veil = SceneObject::CreateUI("Veil", o);
  veil->transform().SetStretch();
  Image* veilImage = veil->AddComponent<Image>();
  veilImage->sprite = SceneKit::UiSprite("card");
  veilImage->type = Image::Type::Sliced;
  veilImage->color = Palette::Night.WithAlpha(0.72f);
  veilImage->raycastTarget = false;
  piece->notAvailableVeil = veilImage;
  // The lock, the word and the level badge are children of the veil, so this one group fades them
  // together with it.
  piece->notAvailableVeilCG = veil->AddComponent<CanvasGroup>();
  SceneKit::Picture(veil, "Lock", "sprites/ui/icon_lock.svg", {0.5f, 0.5f}, {0, 26}, {70, 70}, true, Palette::White)
      ->raycastTarget = false;
  Text* levelWord = SceneKit::Label(veil, "LevelWord", "Level", 26, {0.5f, 0}, {-30, 34}, {94, 40}, Palette::Yellow);
  // Left of the badge in every language ("Уровень" is twice "Level").
  levelWord->wrap = false;
  levelWord->autoSize = true;
  levelWord->minFontSize = 14;
  Localizator::Add(levelWord);
  Image* badge = SceneKit::Picture(veil, "LevelBadge", "sprites/ui/circle.svg", {0.5f, 0}, {44, 36}, {58, 58}, true,
                                   Palette::Yellow);
  badge->raycastTarget = false;
  Text* number = SceneKit::Label(badge->owner(), "MinLevel", "", 34, {0.5f, 0.5f}, {0, 2}, {58, 50});
  number->bold = true;
  auto* indicator = badge->owner()->AddComponent<UIRobotLevelIndicator>();
  indicator->minLevelText = number;
  // A plain pointer is enough here: the cell belongs to the grid kept for the whole run, which
  // owns the threshold.
  indicator->robotPieceHorquilla = cell.horquilla.get();

  SceneObject* sparkles = SceneObject::CreateUI("Sparkles", o);
  sparkles->transform().SetStretch();
  auto* fx = sparkles->AddComponent<ParticleEffect>();
  fx->sprite = SceneKit::UiSprite("icon_star");
  fx->burstCount = 22;
  fx->lifetime = {0.6f, 1.0f};
  fx->speed = {160, 360};
  fx->startSize = {22, 40};
  fx->spin = {-240, 240};
  fx->gravity = {0, -300};
  fx->emitArea = {kPiece * 0.6f, kPiece * 0.6f};
  fx->startColor = Palette::Yellow;
  fx->endColor = Palette::White.WithAlpha(0);
  // Starts inactive so that no sparkles show while the grid is being built; the piece button
  // receives the object to use it later.
  sparkles->SetActive(false);
  piece->particlesGO = sparkles;

  Button* button = o->AddComponent<Button>();
  Ref<UIRobotPieceButton> ref(piece);
  button->onClick.AddListener([ref] {
    if (ref) ref->B_Piece();
  });
  return piece;
}

// One table's column: its number on a badge, then its pieces.
SceneObject* GridColumn(SceneObject* content, RobotCustomizeManager* manager, const RobotGridColumn& g, size_t i) {
  SceneObject* col = SceneObject::CreateUI("Column" + std::to_string(g.table), content);
  // Anchored to the content's left edge over its full height, so the zero height below means as
  // tall as the content.
  col->transform().SetAnchors({0, 0}, {0, 1});
  col->transform().SetPivot({0.5f, 0.5f});
  col->transform().SetSizeDelta({kCell - 12, 0});
  // The 10 is the left margin. Columns are placed by their order in the file, not by their table.
  col->transform().SetAnchoredPosition({10 + kCell / 2 + kCell * i, 0});
  Image* header =
      SceneKit::Picture(col, "Header", "sprites/ui/circle.svg", {0.5f, 1}, {0, -52}, {96, 96}, true, Palette::Orange);
  header->raycastTarget = false;
  Text* number = SceneKit::Label(header->owner(), "Table", "×" + std::to_string(g.table), 46, {0.5f, 0.5f}, {0, 2},
                                 {96, 70}, Palette::White);
  number->bold = true;
  // The manager's list grows column by column and from top to bottom within each.
  for (size_t r = 0; r < g.cells.size(); ++r)
    manager->buttonList.push_back(PieceButton(col, g.cells[r], g.table, static_cast<int>(r)));
  return col;
}

// The tutorial's finger scrolls with the grid, over the column of table 2;
// the manager moves it (table - 2) columns to the right.
void TutorialFinger(SceneObject* content, RobotCustomizeManager* manager) {
  SceneObject* finger = SceneObject::CreateUI("TutorialFinger", content);
  finger->transform().SetAnchors({0, 1}, {0, 1});
  finger->transform().SetSizeDelta({130, 160});
  // The same x as the first column's centre, plus 46. Moving the finger by table number therefore
  // needs the file to start with table 2 and go on in order without gaps.
  finger->transform().SetAnchoredPosition({10 + kCell / 2 + 46, -kHeader - 70});
  manager->tutorialFinger = finger->AddComponent<CanvasGroup>();
  manager->tutorialFinger->alpha = 0;
  Image* hand =
      SceneKit::Picture(finger, "Hand", "sprites/robot/tutorial_finger.svg", {0.5f, 0.5f}, {0, 0}, {130, 160});
  hand->raycastTarget = false;
  Tween::Position(hand->owner(), {0, 26}, 0.45f).SetEase(Ease::InOutQuad).SetLoopPingPong(-1);
}

// The grid, right: a panel, a clipped viewport and the scrolling content.
void BuildGrid(SceneObject* root, RobotCustomizeManager* manager) {
  Image* panel = SceneKit::Panel(root, "Grid", {0, 0}, {1260, 490}, {1250, 860});
  SceneObject* viewport = SceneObject::CreateUI("Viewport", panel->owner());
  viewport->transform().SetStretch(24, 20, 24, 20);
  Image* hit = viewport->AddComponent<Image>();
  hit->color = Color::Clear();  // lets drags between the buttons reach the scroll view
  viewport->AddComponent<RectMask>();
  const auto& grid = RobotCustomizeGrid();
  SceneObject* content = SceneObject::CreateUI("Content", viewport);
  content->transform().SetAnchors({0, 0}, {0, 1});
  content->transform().SetPivot({0, 0.5f});
  // Both horizontal anchors are on the left, so this is the full width: one pitch per column and a
  // margin of 10 at each end. It must agree with the x positions in GridColumn.
  content->transform().SetSizeDelta({20 + kCell * grid.size(), 0});
  content->transform().SetAnchoredPosition({0, 0});
  auto* scroll = panel->owner()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->viewport = viewport;
  scroll->movementType = ScrollRect::MovementType::Elastic;
  manager->scrollRect = scroll;

  // Indexed by table minus 2, so table 5 takes entry 3, which is column5. A table without a column
  // in the file leaves its field as it was.
  Ref<SceneObject>* columnFields[] = {&manager->column2, &manager->column3, &manager->column4, &manager->column5,
                                      &manager->column6, &manager->column7, &manager->column8, &manager->column9};
  for (size_t i = 0; i < grid.size(); ++i) {
    SceneObject* col = GridColumn(content, manager, grid[i], i);
    if (grid[i].table >= 2 && grid[i].table <= 9) *columnFields[grid[i].table - 2] = col;
  }
  // The finger is added after the columns, as a sibling of them inside the scrolling content.
  TutorialFinger(content, manager);
}

}  // namespace

// ---------------------------------------------------------------- scene

void BuildRobotCustomize() {
  // Comes before anything else so that the screen also works as the first scene of a run.
  SpawnPersistentServices();
  SceneObject* root = SceneKit::CanvasRoot("Canvas");
  auto* manager = root->AddComponent<RobotCustomizeManager>();
  manager->robotHappyAudio = AudioEffects::Get("robotHappy");
  manager->unlockPieceSound = AudioEffects::Get("unlockSparkle");

  // The robot on its stage, left.
  SceneKit::Panel(root, "Stage", {0, 0}, {330, 70}, {600, 90}, Palette::SkyDeep);
  manager->robotAnimatorController = RobotPrefab::Build(root, {0, 0}, {330, 530}, 780, "Robot");
  Text* hint = SceneKit::Label(root, "Hint", "Level up a table to unlock more pieces!", 28, {0, 0}, {330, 70},
                               {580, 80}, Palette::White);
  Localizator::Add(hint);

  // The veil of the tutorial dims everything but the grid.
  SceneObject* veil = SceneObject::CreateUI("TutorialVeil", root);
  veil->transform().SetStretch();
  Image* veilImage = veil->AddComponent<Image>();
  veilImage->color = Palette::Night.WithAlpha(0.45f);
  // The veil covers the whole canvas, so it must not take touches, even while its alpha is 0.
  veilImage->raycastTarget = false;
  manager->tutorialVeil = veil->AddComponent<CanvasGroup>();
  manager->tutorialVeil->alpha = 0;  // hidden from the first frame; the tutorial fades it in

  Text* title =
      SceneKit::Label(root, "Title", "Dress your robot", 64, {0, 1}, {1260, -80}, {1100, 100}, Palette::White);
  Localizator::Add(title);
  auto back = UIKit::AnimatedRoundButton(root, "BackButton", "icon_back", {0, 1}, {110, -100});
  Ref<RobotCustomizeManager> mref(manager);
  back.animated->OnClickFunction.AddListener([mref] {
    if (mref) mref->B_BackButton();
  });

  // The grid is created after the veil under the same root; keep that order, as it is what leaves
  // the grid undimmed.
  BuildGrid(root, manager);
}

void RegisterRobotCustomizeScene() {
  Scenes::Register(SceneName::RobotCustomize, [] { BuildRobotCustomize(); });
}
