/*
 * Builds table tiles out of scene objects. LevelBadge makes one tile for display, while Build lays
 * out a grid of nine and gives each a toggle and a selector; FillBadge draws the contents common
 * to both. Build's order matters: viewer, selector, stored state, group, then listener. From then
 * on a change of the toggle reaches the listener, which updates the tick and lets the selector
 * store the value.
 */
#include "selector/TablePickerPrefab.h"

#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "model/DataManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "progression/TableLevelViewer.h"
#include "selector/TableSelector.h"

namespace {
// The number, the level and the five segments inside `tile` (its rect), on a
// viewer added to the tile before anything else reads the stored choice.
TableLevelViewer* FillBadge(SceneObject* tile, int table, Vec2 size, Color segment) {
  auto* viewer = tile->AddComponent<TableLevelViewer>();
  // Most measures are fractions of the tile's size, so the same layout serves pickers and badges:
  // on a tile 236 high the number's font size is about 70.
  RichText* number = SceneKit::RichLabel(tile, "Number", "", size.y * 0.3f, {0.5f, 1}, {0, -size.y * 0.24f},
                                         {size.x - 16, size.y * 0.36f}, Palette::Night);
  number->bold = true;
  // The texts and segments ignore raycasts, so they don't catch taps meant for the tile beneath.
  number->raycastTarget = false;
  viewer->tableNumberText = number;
  viewer->SetTableNumber(table);

  Text* caption = SceneKit::Label(tile, "LevelCaption", "Level", int(size.y * 0.13f), {0.5f, 0.5f},
                                  {0, -size.y * 0.035f}, {size.x - 16, size.y * 0.15f}, Palette::SkyDeep);
  // A longer translation shrinks, down to size 14, instead of wrapping onto the level below.
  caption->autoSize = true;
  caption->wrap = false;
  caption->minFontSize = 14;
  caption->raycastTarget = false;
  Localizator::Add(caption);
  Text* level = SceneKit::Label(tile, "Level", "00", int(size.y * 0.17f), {0.5f, 0.5f}, {0, -size.y * 0.19f},
                                {size.x - 20, size.y * 0.18f}, Palette::Night);
  level->bold = true;
  level->raycastTarget = false;
  viewer->currentLevelText = level;

  // Five segments: a track each, the fill above it switched on by the viewer.
  const float segW = (size.x - 36) / 5 - 6, segH = std::max(12.0f, size.y * 0.07f);
  // Addresses of the viewer's own references, so the loop can assign them by index, left to right.
  Ref<Image>* fills[] = {&viewer->fill1, &viewer->fill2, &viewer->fill3, &viewer->fill4, &viewer->fill5};
  for (int i = 0; i < 5; ++i) {
    // Counted from the middle segment. On a tile 176 wide, segW is (176 - 36) / 5 - 6 = 22, so the
    // centres lie 28 apart, from -56 to 56.
    const Vec2 at{(i - 2) * (segW + 6), size.y * 0.13f};
    SceneObject* track = SceneObject::CreateUI("Segment" + std::to_string(i + 1), tile);
    track->transform().SetFixed({0.5f, 0}, at, {segW, segH});
    Image* t = track->AddComponent<Image>();
    t->sprite = SceneKit::UiSprite("bar");
    t->type = Image::Type::Sliced;
    t->color = Palette::Grey;
    t->raycastTarget = false;
    SceneObject* fill = SceneObject::CreateUI("Fill", track);
    // Covers the whole track, so a segment is either lit or grey, never partly filled.
    fill->transform().SetStretch();
    Image* f = fill->AddComponent<Image>();
    f->sprite = SceneKit::UiSprite("bar");
    f->type = Image::Type::Sliced;
    f->color = segment;
    f->raycastTarget = false;
    *fills[i] = f;
  }
  // Comes after the loop, when the viewer has all five fills.
  viewer->DeactivateFills();
  return viewer;
}
}  // namespace

TableLevelViewer* TablePickerPrefab::LevelBadge(SceneObject* parent, const std::string& name, int table, Vec2 anchor,
                                                Vec2 pos, Vec2 size) {
  SceneObject* tile = SceneObject::CreateUI(name, parent);
  tile->transform().SetFixed(anchor, pos, size);
  Image* face = tile->AddComponent<Image>();
  face->sprite = SceneKit::UiSprite("card");
  face->type = Image::Type::Sliced;
  // A badge has no toggle and takes no taps.
  face->raycastTarget = false;
  return FillBadge(tile, table, size, Palette::Green);
}

// Adds the tiles in table order, so index i in selectors and viewers belongs to table i + 1.
// `single` decides both whether the toggles share a group and how the selectors read and store the
// choice.
TablePickerPrefab::Parts TablePickerPrefab::Build(SceneObject* parent, Vec2 anchor, Vec2 pos, bool single,
                                                  int columns) {
  Parts parts;
  const int n = 9;
  // Rows of `columns` tiles (one row by default; narrow portrait screens use two).
  columns = columns < 1 || columns > n ? n : columns;
  // Rounds up, so a partly filled last row counts. With 5 columns, (9 + 4) / 5 = 2 rows, and the
  // root measures 5 * 176 + 4 * 16 = 944 by 2 * 236 + 16 = 488. A column count outside 1 to 9 has
  // already become 9.
  const int rows = (n + columns - 1) / columns;
  const float width = columns * kTileSize.x + (columns - 1) * kSpacing;
  const float height = rows * kTileSize.y + (rows - 1) * kSpacing;
  parts.root = SceneObject::CreateUI(single ? "SingleTablePicker" : "MultipleTablePicker", parent);
  parts.root->transform().SetFixed(anchor, pos, {width, height});
  ToggleGroup* group = single ? parts.root->AddComponent<ToggleGroup>() : nullptr;

  for (int table = 1; table <= n; ++table) {
    SceneObject* tile = SceneObject::CreateUI("Table" + std::to_string(table), parts.root);
    // Fills rows from left to right. With 5 columns, table 7 gets column 1 and row 1, both counted
    // from zero.
    const int col = (table - 1) % columns, row = (table - 1) / columns;
    // Offsets run from the root's top left corner to the tile's centre, with y negative downwards:
    // table 7 in that grid lies at (280, -370).
    tile->transform().SetFixed(
        {0, 1}, {kTileSize.x / 2 + col * (kTileSize.x + kSpacing), -(kTileSize.y / 2 + row * (kTileSize.y + kSpacing))},
        kTileSize);
    Image* face = tile->AddComponent<Image>();
    face->sprite = SceneKit::UiSprite("card");
    face->type = Image::Type::Sliced;
    // The chosen face: bright, with a tick, shown by the toggle while on.
    SceneObject* on = SceneObject::CreateUI("Chosen", tile);
    on->transform().SetStretch();
    Image* onFace = on->AddComponent<Image>();
    onFace->sprite = SceneKit::UiSprite("card");
    onFace->type = Image::Type::Sliced;
    onFace->color = Palette::Yellow;
    onFace->raycastTarget = false;
    SceneObject* tick = SceneObject::CreateUI("Tick", on);
    tick->transform().SetFixed({1, 1}, {-22, -22}, {56, 56});
    Image* tickBg = tick->AddComponent<Image>();
    tickBg->sprite = SceneKit::UiSprite("circle");
    tickBg->color = Palette::Green;
    tickBg->raycastTarget = false;
    SceneObject* tickIcon = SceneObject::CreateUI("Icon", tick);
    tickIcon->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {36, 36});
    Image* ti = tickIcon->AddComponent<Image>();
    ti->sprite = SceneKit::UiSprite("icon_check");
    ti->preserveAspect = true;
    ti->raycastTarget = false;

    // The viewer first: on a first run it marks table 1 before the toggle reads.
    TableLevelViewer* viewer = FillBadge(tile, table, kTileSize, Palette::Green);

    auto* toggle = tile->AddComponent<Toggle>();
    toggle->graphic = onFace;
    auto* sel = tile->AddComponent<TableSelector>();
    // The number and the mode must be set before StoredValue is called below, as it reads both.
    sel->tableNumber = table;
    sel->singleTableSelector = single;
    sel->tableToggle = toggle;
    sel->tableNumberText = viewer->tableNumberText;
    // Start in the stored state, so the group's one-of-many check finds a
    // valid choice and never switches a table on by itself.
    toggle->InitIsOn(sel->StoredValue());
    // The toggle's graphic is the face image alone, so the tick needs its own starting state; the
    // listener handles later changes.
    tick->SetActive(sel->StoredValue());
    // Without a group, any number of tables can be on together.
    if (group) toggle->group = group;
    // The tick is held by a Ref that can be tested, while sel is a plain pointer to a component on
    // the same tile as the toggle.
    Ref<SceneObject> tickRef(tick);
    toggle->onValueChanged.AddListener([sel, tickRef](bool v) {
      if (tickRef) tickRef->SetActive(v);  // the toggle shows the face; the tick follows
      sel->OnToggleValueChange(v);
    });
    parts.selectors.push_back(sel);
    parts.viewers.push_back(viewer);
  }
  return parts;
}

TablePickerPrefab::Parts TablePickerPrefab::BuildSingle(SceneObject* parent, Vec2 anchor, Vec2 pos, int columns) {
  return Build(parent, anchor, pos, true, columns);
}

TablePickerPrefab::Parts TablePickerPrefab::BuildMultiple(SceneObject* parent, Vec2 anchor, Vec2 pos, int columns) {
  return Build(parent, anchor, pos, false, columns);
}
