/*
 * Draws the grown-ups' progress view of the playing child and its panel for moving a child between
 * devices. Building the view computes one FactStats from the record and hands it to the grid,
 * hardest-facts and day-chart builders, so they agree with each other. Buttons leave through the
 * curtains, write a CSV or open the move panel. Import results go to the panel's label if it
 * exists, and otherwise wait in a pending text that makes the next build of the view open the
 * panel. The public functions register the scenes, add the settings button, take in a picked file
 * and fill an empty record with sample answers.
 */
#include "scenes/ParentsViewScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "localization/Localizator.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "platform/core/Scenes.h"
#include "platform/system/WebFiles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profiles/ChildTransfer.h"
#include "profiles/FactRecorder.h"
#include "profiles/FactStats.h"
#include "profiles/ProfileStore.h"
#include "scenes/MenuScene.h"
#include "scenes/PersistentServices.h"
#include "scenes/ProfilePickerScene.h"
#include "scenes/TrickyBoxesPanel.h"
#include "shell/CurtainsManager.h"
#include "shell/ParentalGate.h"
#include "uikit/ButtonAnimated.h"

namespace {
// Registers the label with Localizator and returns it, so it can wrap a label being built. It
// serves labels whose whole text is one fixed English key; texts put together at run time go
// through L instead.
Text* Loc(Text* t) {
  Localizator::Add(t);
  return t;
}
std::string L(const std::string& en) { return LocalizationManager::LocalizeString(en); }
// Swaps only the first occurrence and returns the text unchanged when the placeholder is absent,
// so a translation without "{1}" just loses that number.
std::string Replace(std::string s, const std::string& what, const std::string& with) {
  const size_t at = s.find(what);
  if (at != std::string::npos) s.replace(at, what.size(), with);
  return s;
}

// The callback owns a std::string copy of the name, so it doesn't depend on how long the caller's
// pointer stays valid.
void GoTo(const char* scene) {
  CurtainsManager::BehindCurtains([name = std::string(scene)] { Scenes::Load(name); }, TypeOfCourtains::RIGHT_LEFT);
}

struct Look {
  Color color;
  const char* symbol;
};
// Shared by the grid and the legend, so a colour and symbol always mean the same in both.
// NotTried, and any value outside the enum, falls through to the white look.
Look LookOf(Fluency f) {
  switch (f) {
    case Fluency::Fluent:
      return {Palette::Green, "sprites/profiles/fluent.svg"};
    case Fluency::Slow:
      return {Palette::Yellow, "sprites/profiles/slow.svg"};
    case Fluency::Learning:
      return {Palette::Red, "sprites/profiles/learning.svg"};
    case Fluency::NotTried:
      break;
  }
  return {Palette::White, "sprites/profiles/nottried.svg"};
}

// Prefers FactRecorder::clock when one is set, so a replaced clock also moves the day used by the
// view and in the export calls.
std::string Today() { return FactRecorder::DayOf(FactRecorder::clock ? FactRecorder::clock() : std::time(nullptr)); }

// Row a holds table a and column b holds factor b, both counted from 1, because row 0 and column 0
// carry the headers. The same one-based pair is used for stats.At, the position and the cell's
// name.
void BuildGrid(SceneObject* card, const FactStats& stats) {
  constexpr float cell = 70, gap = 6, step = cell + gap;
  const Vec2 origin{70, -150};  // top-left of the header row, from the card's top-left
  SceneObject* grid = SceneObject::CreateUI("Grid", card);
  grid->transform().SetFixed({0, 1}, {0, 0}, {0, 0});
  // Gives a cell's centre, hence the added half cell; y grows upwards, so rows subtract. Column 3,
  // row 2 lands at x = 70 + 3 * 76 + 35 = 333 and y = -150 - 2 * 76 - 35 = -337.
  auto at = [&](int col, int row) { return Vec2{origin.x + col * step + cell / 2, origin.y - row * step - cell / 2}; };
  SceneKit::Label(grid, "Times", "×", 44, {0, 1}, at(0, 0), {cell, cell}, Palette::SkyDeep)->bold = true;
  for (int b = 1; b <= FactStats::kFactors; ++b)
    SceneKit::Label(grid, "Factor" + std::to_string(b), std::to_string(b), 38, {0, 1}, at(b, 0), {cell, cell},
                    Palette::SkyDeep)
        ->bold = true;
  for (int a = 1; a <= FactStats::kTables; ++a) {
    SceneKit::Label(grid, "Table" + std::to_string(a), std::to_string(a), 38, {0, 1}, at(0, a), {cell, cell},
                    Palette::SkyDeep)
        ->bold = true;
    for (int b = 1; b <= FactStats::kFactors; ++b) {
      const FactSummary& f = stats.At(a, b);
      const Look look = LookOf(f.fluency);
      const std::string name = "Cell" + std::to_string(a) + "x" + std::to_string(b);
      Image* face = SceneKit::Panel(grid, name, {0, 1}, at(b, a), {cell, cell}, look.color);
      SceneKit::Picture(face->owner(), "Symbol", look.symbol, {0.5f, 0.5f}, {0, 0}, {46, 46}, true, Palette::Night);
    }
  }
}

void BuildLegend(SceneObject* card) {
  struct Row {
    Fluency f;
    const char* text;
  } rows[] = {{Fluency::Fluent, "Fluent: right within 3 seconds"},
              {Fluency::Slow, "Right, but slower"},
              {Fluency::Learning, "Still learning"},
              {Fluency::NotTried, "Not tried yet"}};
  // Fills two columns row by row: i = 3 gives x = 80 + 450 = 530 and y = 100 - 56 = 44. The count
  // 4 must follow the length of rows.
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    const float x = 80 + float(i % 2) * 450, y = 100 - float(i / 2) * 56;
    const Look look = LookOf(r.f);
    SceneObject* key = SceneKit::Panel(card, std::string("Legend") + std::to_string(int(r.f)), {0, 0}, {x + 22, y},
                                       {44, 44}, look.color)
                           ->owner();
    SceneKit::Picture(key, "Symbol", look.symbol, {0.5f, 0.5f}, {0, 0}, {28, 28}, true, Palette::Night);
    // The label is placed by its centre, so 60 + 180 (half its width of 360) starts the text 60
    // right of x, just past the 44 wide key.
    Text* t = Loc(SceneKit::Label(card, std::string("LegendText") + std::to_string(int(r.f)), r.text, 28, {0, 0},
                                  {x + 60 + 180, y}, {360, 52}, Palette::TextDark, TextAlign::Left));
    t->autoSize = true;
    t->minFontSize = 16;
  }
}

// Lists at most five facts from FactStats::Hardest, in the order it returns them; an empty list
// shows one sentence instead.
void BuildHardest(SceneObject* card, const FactStats& stats) {
  Loc(SceneKit::Label(card, "HardestTitle", "Hardest facts", 44, {1, 1}, {-420, -170}, {720, 70}))->bold = true;
  const auto hard = stats.Hardest(5);
  if (hard.empty()) {
    Loc(SceneKit::Label(card, "HardestNone", "No mistakes so far.", 34, {1, 1}, {-420, -250}, {720, 60}));
    return;
  }
  for (size_t i = 0; i < hard.size(); ++i) {
    const FactSummary& f = hard[i];
    const float y = -240 - float(i) * 64;
    const std::string idx = std::to_string(i + 1);
    Text* fact = SceneKit::Label(card, "Hard" + idx, std::to_string(f.a) + " × " + std::to_string(f.b), 40, {1, 1},
                                 {-640, y}, {220, 60}, Palette::Night, TextAlign::Left);
    fact->bold = true;
    // Translated before the numbers go in, because the lookup key is the text with its
    // placeholders. Skipped answers count as missed: 2 wrong and 1 skipped out of 8 tries reads "3
    // of 8 missed".
    std::string detail = L("{0} of {1} missed");
    detail = Replace(Replace(detail, "{0}", std::to_string(f.wrong + f.skipped)), "{1}", std::to_string(f.tries));
    Text* d = SceneKit::Label(card, "HardDetail" + idx, detail, 32, {1, 1}, {-330, y}, {400, 60}, Palette::TextDark,
                              TextAlign::Left);
    d->autoSize = true;
    d->minFontSize = 18;
  }
}

// Draws one bar per day, the oldest at the left and today at the right, scaled to the busiest day.
void BuildDays(SceneObject* card, const FactStats& stats, const std::string& today) {
  Loc(SceneKit::Label(card, "DaysTitle", "Time played, last 14 days", 38, {1, 0}, {-420, 470}, {720, 60}))->bold = true;
  const auto secs = stats.SecondsPerDay(today, 14);
  // The floor of 60 seconds keeps the division below away from zero when nothing was played, and
  // stops a few seconds of play from filling the chart. The scale label therefore never reads less
  // than 1 min.
  const double most = std::max(60.0, *std::max_element(secs.begin(), secs.end()));
  const float barW = 34, gapW = 14, maxH = 230, baseY = 170, left = -760;
  for (size_t i = 0; i < secs.size(); ++i) {
    // With a best day of 300 seconds, a day of 150 gets 0.5 * 230 = 115. Empty days keep a stub 4
    // high, drawn grey. The centre is put at baseY + h / 2 so that all bars stand on the same
    // line.
    const float h = std::max(4.0f, float(secs[i] / most) * maxH);
    const float x = left + float(i) * (barW + gapW) + barW / 2;
    Image* bar = SceneKit::Panel(card, "Day" + std::to_string(i), {1, 0}, {x, baseY + h / 2}, {barW, h},
                                 secs[i] > 0 ? Palette::Blue : Palette::Grey);
    (void)bar;
    // The last index is today: with 14 entries, i = 13 goes back 0 days and i = 0 goes back 13.
    const std::string day = FactStats::DayBefore(today, int(secs.size() - 1 - i));
    // Takes the two characters at offset 8, the day of the month in a YYYY-MM-DD text:
    // "2024-03-07" gives "07". Another day format would need another offset here.
    SceneKit::Label(card, "DayLabel" + std::to_string(i), day.substr(8, 2), 22, {1, 0}, {x, baseY - 24}, {48, 36},
                    Palette::SkyDeep);
  }
  char most_text[32];
  std::snprintf(most_text, sizeof most_text, "%d min", int(std::lround(most / 60.0)));
  SceneKit::Label(card, "DaysMost", most_text, 26, {1, 0}, {-60, baseY + maxH}, {110, 40}, Palette::SkyDeep,
                  TextAlign::Left);
}

// ---------------------------------------------------------------- moving a child to another device

// What an import that arrived said, until the panel shows it.
std::string& PendingImportResult() {
  // One slot only: a second result that arrives before the panel is shown replaces the first.
  static std::string text;
  return text;
}
// Points at the result label of the move panel last built. It outlives the panel, so test it
// before use, as ShowImportResult does.
Ref<Text>& ImportResultLabel() {
  static Ref<Text> label;
  return label;
}

// The browser's download and picker; on the desktop these say no and the data folder serves.
bool OfferDownload(const std::string& path, const std::string& name) {
  return WebFiles::OfferDownload(path, name, ChildTransfer::kMimeType);
}

// The browser's picker: the picked file comes back later, and is imported.
bool PickFile() {
  return WebFiles::PickFile("/tmp", ChildTransfer::kExtension,
                            [](std::string path) { ParentsViewScene::FileArrived(path); });
}

bool InBrowser() { return WebFiles::InBrowser(); }

// On success the "{0}" of the message becomes the display name of the newly created child; a
// refusal shows its own message as it is.
std::string ImportResultText(const ChildTransfer::Imported& r) {
  const std::string text = L(ChildTransfer::MessageKey(r.refusal));
  return r.ok() ? Replace(text, "{0}", ProfilePickerScene::DisplayName(r.id)) : text;
}

// A picked file can arrive after the panel has been closed or the scene changed, so the text goes
// to the label only while there is one.
void ShowImportResult(const std::string& text) {
  if (ImportResultLabel())
    ImportResultLabel()->SetText(text);
  else
    PendingImportResult() = text;
}

// For text whose length isn't known beforehand, such as translations and file names: the size may
// adapt to the box, with minSize as the lower limit.
Text* Wrapped(Text* t, int minSize) {
  t->autoSize = true;
  t->minFontSize = minSize;
  return t;
}

void BuildExportSide(SceneObject* card) {
  auto b = UIKit::AnimatedButton(card, "ExportChildButton", "Export this child's progress", "", {0.5f, 1}, {-390, -260},
                                 {660, 120}, Palette::Green);
  if (b.label) Wrapped(b.label, 20);
  Localizator::Add(b.label);
  Ref<Text> result =
      Wrapped(SceneKit::Label(card, "ExportChildResult", "", 30, {0.5f, 1}, {-390, -440}, {680, 180}), 16);
  Wrapped(Loc(SceneKit::Label(card, "ExportHint",
                              "On the other device, put the file into the game's folder (or its “import” folder), "
                              "or choose it in the browser.",
                              26, {0.5f, 0}, {-390, 160}, {680, 200}, Palette::SkyDeep)),
          14);
  // The child and the day are read at the press, not when the panel is built. The file is written
  // to the data folder first, and the download is then offered from that path; when no download is
  // possible, the message names the game's folder instead.
  b.animated->OnClickFunction.AddListener([result] {
    const int id = ProfileStore::ActiveId();
    const std::string name = ChildTransfer::FileName(id, Today());
    const std::string path = ProfileStore::DataDir() + "/" + name;
    if (!ChildTransfer::Export(id, path)) {
      if (result) result->SetText(L("Could not save the file."));
      return;
    }
    AudioManager::PlayButtonForwardEffect();
    const bool downloaded = OfferDownload(path, name);
    if (result) result->SetText(L(downloaded ? "Downloaded as:" : "Saved in the game's folder:") + "\n" + name);
  });
}

void BuildImportSide(SceneObject* card) {
  Loc(SceneKit::Label(card, "ImportTitle", "Import a child", 42, {0.5f, 1}, {390, -190}, {680, 70}))->bold = true;
  // Set before the browser branch returns, since OpenMovePanel and ShowImportResult need the label
  // on either path.
  ImportResultLabel() = Wrapped(SceneKit::Label(card, "ImportResult", "", 30, {0.5f, 0}, {390, 100}, {700, 130}), 16);
  auto import = [](const std::string& path) {
    const auto r = ChildTransfer::Import(path);
    if (r.ok()) AudioManager::PlayButtonForwardEffect();
    ShowImportResult(ImportResultText(r));
  };
  if (InBrowser()) {
    auto b = UIKit::AnimatedButton(card, "PickFileButton", "Choose a file", "", {0.5f, 1}, {390, -300}, {660, 120},
                                   Palette::Blue);
    Localizator::Add(b.label);
    b.animated->OnClickFunction.AddListener([] {
      // False means the picker could not be started, so the message appears at once. Otherwise the
      // outcome comes later through FileArrived.
      if (!PickFile()) ShowImportResult(L("The file could not be read."));
    });
    return;
  }
  // The newest files of the data folder (the exports) and of its import folder.
  const std::vector<std::string> files = ChildTransfer::FilesToImport();
  if (files.empty()) {
    Wrapped(Loc(SceneKit::Label(card, "NoFiles", "No progress files in the game's folder or in its “import” folder.",
                                30, {0.5f, 1}, {390, -320}, {680, 140})),
            16);
    return;
  }
  constexpr size_t kShown = 5;
  for (size_t i = 0; i < std::min(files.size(), kShown); ++i) {
    const std::string& path = files[i];
    // Cuts the data folder and the slash after it, which requires every listed path to begin with
    // them: with the folder "/data", "/data/import/a" is shown as "import/a".
    const std::string shown = path.substr(ProfileStore::DataDir().size() + 1);
    auto b = SceneKit::BigButton(card, "ImportFile" + std::to_string(i + 1), shown, "", {0.5f, 1},
                                 {390, -290 - float(i) * 104}, {700, 92}, Palette::Blue);
    if (b.label) {
      b.label->fontSize = 28;
      Wrapped(b.label, 14);
    }
    // Copies the path into the listener, because the files vector is gone once this function
    // returns.
    b.button->onClick.AddListener([import, path] { import(path); });
  }
}

// Over the parents' view: the playing child's progress out as one file, and
// a child in from one (always a new child).
void OpenMovePanel() {
  SceneObject* root = SceneKit::DialogRoot("MovePanel");
  SceneObject* card = SceneKit::Panel(root, "Card", {0.5f, 0.5f}, {0, 0}, {1640, 900})->owner();
  Wrapped(Loc(SceneKit::Label(card, "Title", "Move a child to another device", 50, {0.5f, 1}, {-60, -80}, {1300, 90})),
          28)
      ->bold = true;
  BuildExportSide(card);
  BuildImportSide(card);
  Ref<SceneObject> rootRef = root;
  auto close = SceneKit::RoundButton(card, "Close", "icon_close", {1, 1}, {-70, -70}, 120, Palette::Red);
  close.button->onClick.AddListener([rootRef] {
    AudioManager::PlayButtonBackEffect();
    if (rootRef) SceneObject::Destroy(rootRef.get());
  });
  // Must come after BuildImportSide, which creates the label. Clearing the text keeps an old
  // result from appearing again and from reopening the panel at the next build of the view.
  if (!PendingImportResult().empty()) {
    ImportResultLabel()->SetText(PendingImportResult());
    PendingImportResult().clear();
  }
}

void BuildParentsView() {
  SpawnPersistentServices();
  SceneObject* canvas = SceneKit::CanvasRoot("ParentsCanvas", 0, Palette::Sky);
  SceneObject* card = SceneKit::Panel(canvas, "Card", {0.5f, 0.5f}, {0, 0}, {1840, 1040})->owner();
  // May be null when no profile matches the active id; the title then stays without a name, as it
  // does for a child whose name is empty.
  const ChildProfile* child = ProfileStore::Find(ProfileStore::ActiveId());
  std::string title = L("For grown-ups only");
  if (child && !child->name.empty()) title += ": " + child->name;
  // Over the grid, leaving the top right to the buttons.
  Text* t = SceneKit::Label(card, "Title", title, 56, {0, 1}, {560, -70}, {780, 90});
  t->bold = true;
  t->autoSize = true;
  t->minFontSize = 30;

  // Taken once for the statistics and the chart, so the bars and their day labels still match if
  // midnight passes during the build.
  const std::string today = Today();
  const FactStats stats = FactStats::FromRecord(today, 14);
  BuildGrid(card, stats);
  BuildLegend(card);
  BuildHardest(card, stats);
  BuildDays(card, stats, today);
  TrickyBoxesPanel::AddButton(card);

  auto back = UIKit::AnimatedRoundButton(card, "BackButton", "icon_back", {0, 1}, {90, -75}, 120, Palette::Blue);
  back.animated->OnClickFunction.AddListener([] {
    AudioManager::PlayButtonBackEffect();
    GoTo(SceneName::Menu);
  });
  auto children =
      UIKit::AnimatedButton(card, "ChildrenButton", "Children", "", {1, 1}, {-250, -75}, {380, 110}, Palette::Purple);
  Localizator::Add(children.label);
  children.animated->OnClickFunction.AddListener([] {
    AudioManager::PlayButtonForwardEffect();
    GoTo(SceneName::ProfilePicker);
  });
  auto move =
      UIKit::AnimatedButton(card, "MoveButton", "Move a child", "", {1, 1}, {-660, -75}, {420, 110}, Palette::Orange);
  if (move.label) {
    move.label->autoSize = true;
    move.label->minFontSize = 20;
  }
  Localizator::Add(move.label);
  move.animated->OnClickFunction.AddListener([] {
    AudioManager::PlayButtonForwardEffect();
    OpenMovePanel();
  });
  if (!PendingImportResult().empty()) OpenMovePanel();  // a file that arrived while the view was away
  auto exportButton =
      UIKit::AnimatedButton(card, "ExportButton", "Export CSV", "", {1, 0}, {-620, 70}, {380, 110}, Palette::Green);
  Localizator::Add(exportButton.label);
  Text* saved =
      SceneKit::Label(card, "ExportResult", "", 26, {1, 0}, {-220, 70}, {400, 100}, Palette::TextDark, TextAlign::Left);
  saved->autoSize = true;
  saved->minFontSize = 14;
  Ref<Text> savedRef = saved;
  exportButton.animated->OnClickFunction.AddListener([savedRef] {
    // The export runs before the label is checked, so the file is written even if there is nowhere
    // left to show the result. An empty path means it failed.
    const std::string path = FactStats::ExportCsv(ProfileStore::DataDir(), ProfileStore::ActiveId(), Today());
    if (!savedRef) return;
    if (path.empty()) {
      savedRef->SetText(L("Could not save the file."));
      return;
    }
    AudioManager::PlayButtonForwardEffect();
    // If the path has no slash, npos + 1 wraps to 0 and the whole path serves as the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // A browser's game folder is out of a parent's reach: there the file comes as a download.
    if (WebFiles::OfferDownload(path, name, "text/csv")) {
      savedRef->SetText(L("Downloaded as:") + "\n" + name);
      return;
    }
    savedRef->SetText(L("Saved in the game's folder:") + "\n" + name);
  });
}
}  // namespace

void ParentsViewScene::Register() {
  Scenes::Register(SceneName::ParentsView, [] { BuildParentsView(); });
  // The same view over sample data. Seeding has to come first, because the statistics are computed
  // while the view is built.
  Scenes::Register("DevParentsView", [] {
    SeedVariedHistory(20);
    BuildParentsView();
  });
}

SceneObject* ParentsViewScene::AddSettingsButton(SceneObject* settingsCard, ParentalGate* gate) {
  // The card's top-left corner, clear of the title and the options; wide
  // enough for "Для родителей" at the size of the buttons below.
  auto b = UIKit::AnimatedButton(settingsCard, "ParentsButton", "For parents", "", {0, 1}, {222, -90}, {370, 120},
                                 Palette::Night);
  if (b.label) {
    b.label->autoSize = true;
    b.label->minFontSize = 22;
  }
  Localizator::Add(b.label);
  // The gate is looked at when the button is pressed, not when it is added. If it is still there,
  // the view opens through its Ask; without one it opens directly.
  Ref<ParentalGate> g = gate;
  b.animated->OnClickFunction.AddListener([g] {
    auto open = [] { GoTo(SceneName::ParentsView); };
    if (g)
      g->Ask(open);
    else
      open();
  });
  return b.object;
}

// Entry point for a file delivered by the browser's picker, possibly long after the press. It
// doesn't touch the view directly, so it can run while another scene is showing.
void ParentsViewScene::FileArrived(const std::string& path) {
  const auto r = ChildTransfer::Import(path);
  ShowImportResult(ImportResultText(r));
}

// Does nothing once any answer is recorded, so samples never mix with an existing history. The
// same seed gives the same facts and outcomes, since mt19937 is fully specified and is reduced
// with plain remainders; adding, removing or reordering an rng call changes everything after it.
void ParentsViewScene::SeedVariedHistory(unsigned seed) {
  if (!FactRecorder::Empty()) return;
  std::mt19937 rng(seed);
  const int64_t now = FactRecorder::clock ? FactRecorder::clock() : int64_t(std::time(nullptr));
  // Easy tables quick and right, 7-9 slower with mistakes; some days off.
  for (int day = 13; day >= 0; --day) {
    // Leaves 11 played days out of 14, so the chart also has empty days to show.
    if (day == 9 || day == 5 || day == 4) continue;
    const int64_t at = now - int64_t(day) * 86400;
    // From 20 to 59 answers. At 5 seconds apart, the longest day spans 58 * 5 = 290 seconds.
    const int count = 20 + int(rng() % 40);
    for (int i = 0; i < count; ++i) {
      FactAnswer f;
      f.at = at + i * 5;
      // Derived from this answer's own time rather than the loop's day, so a run that crosses
      // midnight is split correctly.
      f.day = FactRecorder::DayOf(f.at);
      // Tables 1 to 8 are drawn evenly, then a quarter of the answers are moved to table 9, which
      // so gets about 25 percent and each other table about 9.
      f.a = 1 + int(rng() % 8);
      if (rng() % 4 == 0) f.a = 9;
      f.b = 1 + int(rng() % 10);
      // The chance of a miss, of which 70 percent are wrong and the rest skipped. For 7 × 8 it is
      // 0.16 + 0.06 = 0.22: a roll below 0.154 is wrong, one from there up to 0.22 is skipped, and
      // the rest are right.
      const double difficulty = (f.a >= 6 ? 0.16 : 0.02) + (f.b >= 6 ? 0.06 : 0.0);
      const double roll = double(rng() % 1000) / 1000.0;
      f.outcome = roll < difficulty * 0.7 ? FactOutcome::Wrong
                  : roll < difficulty     ? FactOutcome::Skipped
                                          : FactOutcome::Right;
      // Tables from 6 up take 0.8 to about 5.3 seconds and the lower ones 0.8 to about 3.2, so
      // right answers fall on both sides of the legend's 3 seconds.
      f.seconds = 0.8 + double(rng() % 100) / 100.0 * (f.a >= 6 ? 4.5 : 2.4);
      f.variant = int(rng() % 2);
      FactRecorder::Record(f);
    }
  }
}
