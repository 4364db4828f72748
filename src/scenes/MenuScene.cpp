/*
 * Builds the main menu with its settings and credits panels, then connects them to their
 * controllers. The builders fill a shared MenuParts in a fixed order: the credits hang under the
 * settings object, and the wiring needs the parts of all three. WireSettings makes the settings
 * controller and the single parental gate, which the menu controller also receives. WireButtons
 * comes last, when both controllers exist.
 */
#include "scenes/MenuScene.h"

#include <vector>

#include "look/Names.h"
#include "platform/ui/FocusFirst.h"

// Sections: the menu screen, the settings panel, the credits panel, wiring.

#include "access/AccessSettings.h"
#include "audio/AudioEffects.h"
#include "localization/LanguagePanelController.h"
#include "localization/LanguagePanelPrefab.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextSizeGroup.h"
#include "robot/RobotPrefab.h"
#include "scenes/ParentsViewScene.h"
#include "scenes/PersistentServices.h"
#include "services/PelimboGameStatic.h"
#include "shell/AppVersionUI.h"
#include "shell/MenuController.h"
#include "shell/ParentalGate.h"
#include "shell/SettingsMenuController.h"
#include "uikit/ButtonAnimated.h"
#include "uikit/ShineEffect.h"

namespace {

SpriteRef ShellIcon(const std::string& name) { return LoadSprite("sprites/shell/" + name + ".svg"); }

// Returns its argument, so a label can be created, registered for translation and stored in one
// expression.
Text* Localized(Text* t) {
  Localizator::Add(t);
  return t;
}

// A wide button with a label and an icon from the shell's or the kit's art.
UIKit::AnimatedButtonParts MenuButton(SceneObject* parent, const std::string& name, const std::string& label,
                                      const std::string& shellIcon, Vec2 anchor, Vec2 pos, Vec2 size, Color color) {
  // The icon named here makes sure there is an icon image whose sprite can be swapped. With an
  // empty shellIcon it stays until the caller sets another, as the access button does.
  auto b = UIKit::AnimatedButton(parent, name, label, "icon_play", anchor, pos, size, color);
  if (!shellIcon.empty()) b.icon->sprite = ShellIcon(shellIcon);
  if (b.label) Localizator::Add(b.label);
  return b;
}

// A round audio button with its label below (returned as the parts' label).
UIKit::AnimatedButtonParts AudioButton(SceneObject* parent, const std::string& name, const std::string& label, float x,
                                       Color color) {
  auto b = UIKit::AnimatedRoundButton(parent, name, "icon_music", {0.5f, 0.5f}, {x, 250}, 170, color);
  // The caption belongs to the parent and not to the button. The button's lower edge is at 250 -
  // 85 = 165 and the caption's upper edge at 106 + 32 = 138, so they don't touch.
  Text* t = Localized(SceneKit::Label(parent, name + "Label", label, 46, {0.5f, 0.5f}, {x, 106}, {250, 64}));
  t->autoSize = true;
  t->minFontSize = 30;
  // Replaces the button's own label, so callers can treat the caption like that of any other
  // button.
  b.label = t;
  return b;
}

// Labels side by side share one size.
void SameSize(SceneObject* host, std::initializer_list<TextGraphic*> labels) {
  // Each call adds a group of its own, even on the same host. The main settings page carries
  // three, and they don't influence one another.
  auto* group = host->AddComponent<TextSizeGroup>();
  for (TextGraphic* t : labels) group->Add(t);
}

// What the wiring needs of the screen and its panels.
struct MenuParts {
  SceneObject* canvas = nullptr;
  SceneObject* settings = nullptr;
  SceneObject* mainPage = nullptr;
  UIKit::AnimatedButtonParts one, two, gear, closeSettings, music, effects, access;
  UIKit::AnimatedButtonParts credits, review, moreGames, privacy, closeCredits;
  UIKit::CheckRowParts flicker, tutorials, timer;
  LanguagePanelPrefab::Parts language;
  AccessSettings* accessPage = nullptr;
  Canvas* creditsCanvas = nullptr;
};

// ---------------------------------------------------------------- the menu screen

void BuildMenuScreen(MenuParts& p) {
  SceneObject* canvas = p.canvas;
  Image* backdrop = SceneKit::Picture(canvas, "Backdrop", "sprites/shell/menu_backdrop.svg", {0.5f, 0.5f}, {0, 0},
                                      {1920, 1080}, false);
  // Stretching replaces the fixed size above, so the picture fills the canvas whatever its shape.
  // It is created first because the robot and the buttons belong in front of it.
  backdrop->transform().SetStretch();
  RobotPrefab::Build(canvas, {0.25f, 0}, {0, 470}, 760);  // feet on the hill
  // The title is the game's name and is not registered for translation, unlike the subtitle below
  // it.
  Text* title = SceneKit::Label(canvas, "Title", "Robotablas", 150, {0.68f, 1}, {0, -250}, {1100, 190}, Palette::White);
  title->bold = true;
  Localized(SceneKit::Label(canvas, "Subtitle", "Multiplication tables", 60, {0.68f, 1}, {0, -375}, {1000, 90},
                            Palette::Night));
  p.one = MenuButton(canvas, "OnePlayerButton", "1 Player", "icon_one_player", {0.68f, 0.5f}, {0, -10}, {660, 180},
                     Palette::Orange);
  p.one.object->AddComponent<FocusFirst>();  // focus: the keyboard starts on the main action
  // The main action glints now and then to draw the eye.
  p.one.image->material = std::make_shared<Material>("UI/Shine");
  // ShineEffect sits on the button's object and works together with the shine material just given
  // to its image. The first glint waits one second, later ones three.
  auto* shine = p.one.object->AddComponent<ShineEffect>();
  shine->firstWait = 1.0f;
  shine->waitBetweenShines = 3.0f;
  p.two = MenuButton(canvas, "TwoPlayersButton", "2 Players", "icon_two_players", {0.68f, 0.5f}, {0, -230}, {660, 180},
                     Palette::Purple);
  // The translated labels can differ in length, so both follow a common size and neither button
  // looks more important by its text.
  SameSize(canvas, {p.one.label, p.two.label});
  p.gear = UIKit::AnimatedRoundButton(canvas, "SettingsButton", "icon_gear", {1, 1}, {-110, -100}, 150);
  // Sits left of the gear: the gear's left edge is at -185 and this button's right edge at -235, a
  // gap of 50.
  p.language = LanguagePanelPrefab::Build(canvas, {1, 1}, {-300, -100}, 130);
  SceneObject* version = SceneObject::CreateUI("Version", canvas);
  version->transform().SetFixed({1, 0}, {-150, 45}, {260, 60});
  // Built by hand and left out of the translation, because AppVersionUI is given this text to
  // fill.
  Text* versionLabel = version->AddComponent<Text>();
  versionLabel->font = SceneKit::kFont;
  versionLabel->fontSize = 32;
  versionLabel->color = Palette::White;
  versionLabel->alignment = TextAlign::Right;
  version->AddComponent<AppVersionUI>()->versionText = versionLabel;
}

// ---------------------------------------------------------------- the settings panel

// Right column: the game's options, level with the left column's rows.
void SettingsOptions(MenuParts& p) {
  SceneObject* options = SceneObject::CreateUI("Options", p.mainPage);
  // The centre at 110 and the height of 440 put the column's top at 330. The rows at -80 and -360
  // then land at 250 and -30, exactly the heights of the audio buttons and the access button on
  // the left.
  options->transform().SetFixed({1, 0.5f}, {-430, 110}, {760, 440});
  // Captures the column by value and returns the row's parts, whose check image and button are
  // wired later.
  auto option = [options](const std::string& name, const std::string& label, float y) {
    auto r = UIKit::CheckRow(options, name, label, {0.5f, 1}, {0, y}, {740, 120}, 50);
    Localizator::Add(r.label);
    return r;
  };
  // Rows of 120 set 140 apart leave gaps of 20, and the last ends at -420 inside the column's 440.
  p.flicker = option("ReduceFlicker", "Reduce flicker", -80);
  p.tutorials = option("ShowTutorials", "Show tutorials", -220);
  p.timer = option("ShowTimer", "Show timer", -360);
}

// Two rows of two under both columns, wide enough for the longer languages'
// labels. Only the links this build has get a button; the buttons shown fill
// the two rows in order, an odd last one in the middle of its row, and a
// single row sits between the two.
void SettingsLinks(MenuParts& p) {
  SceneObject* page = p.mainPage;
  p.credits =
      MenuButton(page, "CreditsButton", "Credits", "icon_info", {0.5f, 0}, {-290, 295}, {540, 124}, Palette::SkyDeep);
  // Made with the kit's function directly, since its star comes from the kit's art and its text is
  // dark. That skips MenuButton's registration, so the label is registered by hand.
  p.review = UIKit::AnimatedButton(page, "ReviewButton", "Rate us", "icon_star", {0.5f, 0}, {290, 295}, {540, 124},
                                   Palette::Yellow, Palette::TextDark);
  Localizator::Add(p.review.label);
  p.moreGames = MenuButton(page, "MoreGamesButton", "More games", "icon_games", {0.5f, 0}, {-290, 145}, {540, 124},
                           Palette::Green);
  p.privacy = MenuButton(page, "PrivacyButton", "Privacy policy", "icon_shield", {0.5f, 0}, {290, 145}, {540, 124},
                         Palette::Grey);
  p.privacy.label->color = Palette::TextDark;
  p.privacy.icon->color = Palette::TextDark;
  // Credits has no condition, so the list is never empty. All four buttons are created in any
  // case, because the label groups and the wiring use their parts.
  std::vector<SceneObject*> shown = {p.credits.object};
  for (auto [b, has] : {std::pair{p.review.object, PelimboGameStatic::HasAppReviewPage()},
                        std::pair{p.moreGames.object, PelimboGameStatic::HasAppMoreGamesPage()},
                        std::pair{p.privacy.object, PelimboGameStatic::HasGamePrivacyPolicy()}}) {
    if (has)
      shown.push_back(b);
    else
      b->SetActive(false);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    // An even index that is also the last has no partner on its right. With three buttons, index 2
    // goes to x 0 at y 145, while the first two stay at -290 and 290 at y 295.
    const bool alone = i % 2 == 0 && i + 1 == shown.size();
    // One or two buttons need a single row, placed at 220, halfway between 295 and 145.
    const float y = shown.size() <= 2 ? 220.f : i < 2 ? 295.f : 145.f;
    shown[i]->transform().SetAnchoredPosition({alone ? 0.f : i % 2 == 0 ? -290.f : 290.f, y});
  }
}

void BuildSettingsPanel(MenuParts& p) {
  // Has no parent: the settings are a separate canvas with their own sorting order, not part of
  // the menu's canvas.
  p.settings = SceneObject::CreateUI("Settings");
  p.settings->AddComponent<Canvas>()->sortingOrder = SortOrder::MenuSettings;
  // Only this child is switched off when closed. The settings object above it stays active, and
  // that is where WireSettings puts the animators and the controller that open it.
  SceneObject* panel = SceneObject::CreateUI("Panel", p.settings);
  panel->transform().SetStretch();
  panel->AddComponent<CanvasGroup>();
  Image* dim = panel->AddComponent<Image>();  // taps outside the card do nothing
  dim->color = Palette::Night.WithAlpha(0.55f);
  // The card has two pages: the main one (sound, the game's options, the
  // links) and the access options, opened by a button of the main page.
  SceneObject* card = SceneKit::Panel(panel, "Card", {0.5f, 0.5f}, {0, 0}, {1400, 1060})->owner();
  // A child of the card and not of the main page, so it stays reachable while the access page is
  // shown.
  p.closeSettings =
      UIKit::AnimatedRoundButton(card, "CloseButton", "icon_close", {1, 1}, {-60, -60}, 130, Palette::Red);
  p.mainPage = SceneObject::CreateUI("MainPage", card);
  p.mainPage->transform().SetStretch();
  // Narrow enough to stay clear of "For parents" at the top left.
  Text* settingsTitle =
      Localized(SceneKit::Label(p.mainPage, "Title", "Settings", 76, {0.5f, 1}, {0, -85}, {540, 110}));
  // A long translation shrinks to fit the 540 wide box, down to size 48.
  settingsTitle->autoSize = true;
  settingsTitle->minFontSize = 48;
  // Left column: the two audio buttons with their captions, the access button under them.
  p.music = AudioButton(p.mainPage, "MusicButton", "Music", -530, Palette::Pink);
  p.effects = AudioButton(p.mainPage, "EffectsButton", "Sounds", -270, Palette::Blue);
  p.access =
      MenuButton(p.mainPage, "AccessButton", "Access", "", {0.5f, 0.5f}, {-400, -30}, {520, 124}, Palette::Purple);
  p.access.icon->sprite = SceneKit::UiSprite("icon_access");
  SettingsOptions(p);
  // Receives the card to build its page in and the main page it takes turns with, so both must
  // exist by now.
  p.accessPage = AccessSettings::Build(card, p.mainPage);
  SettingsLinks(p);
  // One group for each kind of label: captions, options and links. A long link text must not
  // shrink the option labels.
  SameSize(p.mainPage, {p.music.label, p.effects.label});
  SameSize(p.mainPage, {p.flicker.label, p.tutorials.label, p.timer.label});
  SameSize(p.mainPage, {p.credits.label, p.review.label, p.moreGames.label, p.privacy.label});
  // Switched off last, when everything inside it has been built. The panel is closed when the menu
  // appears.
  panel->SetActive(false);
}

// ---------------------------------------------------------------- the credits panel

void CreditsLines(SceneObject* creditsCard) {
  struct Line {
    const char* heading;
    const char* text;  // names of people, programs and licences stay as they are in every language
  };
  // The headings also become the names of the objects, so they must differ from each other.
  const Line lines[] = {
      {"Game design", "The Robotablas team"},
      {"Programming", "The Robotablas team, in C++ on SDL2"},
      {"Art", "Hand-drawn vector art by the Robotablas team"},
      {"Music and sounds", "Made with the game's own synthesiser"},
      {"Fonts", "Andika by SIL International (SIL Open Font License 1.1); DejaVu fonts (free licence)"},
      {"Libraries",
       "SDL2, SDL2_image, SDL2_ttf (zlib); libvorbis (BSD); SQLite (public domain); libcurl (curl "
       "licence); OpenSSL (Apache 2.0); pugixml, nlohmann-json, utf8proc (MIT); fontconfig (MIT-style); "
       "espeak-ng (GPL 3)"},
  };
  float y = -190;
  for (const Line& l : lines) {
    // The long last line (the libraries) gets three lines' room so it stays readable.
    const bool last = &l == &lines[std::size(lines) - 1];
    // The taller box moves down by 35 so that its top stays where a normal line's would be: -740 +
    // 50 = -690 and -775 + 85 = -690. It ends at -860, where the box of the thanks line begins.
    const float h = last ? 170 : 100, cy = last ? y - 35 : y;
    // Headings end at x 470, aligned right, and texts begin at 490, aligned left, so each pair
    // reads across a gap of 20.
    Localized(SceneKit::Label(creditsCard, std::string(l.heading) + "Heading", l.heading, 40, {0, 1}, {260, y},
                              {420, 90}, Palette::SkyDeep, TextAlign::Right));
    Text* t = Localized(SceneKit::Label(creditsCard, std::string(l.heading) + "Text", l.text, 32, {0, 1}, {975, cy},
                                        {970, h}, Palette::TextDark, TextAlign::Left));
    t->autoSize = true;
    t->minFontSize = 20;
    y -= 110;
  }
}

void BuildCreditsPanel(MenuParts& p) {
  // Placed beside the settings panel and not inside it, so closing one doesn't switch off the
  // other. BuildSettingsPanel must have run before, since it creates the parent.
  SceneObject* creditsObj = SceneObject::CreateUI("Credits", p.settings);
  creditsObj->transform().SetStretch();
  p.creditsCanvas = creditsObj->AddComponent<Canvas>();
  // A canvas nested in another needs this for its own sorting order to count; with it the credits
  // can cover the settings card.
  p.creditsCanvas->overrideSorting = true;
  p.creditsCanvas->sortingOrder = SortOrder::MenuCredits;
  SceneObject* creditsPanel = SceneObject::CreateUI("Panel", creditsObj);
  creditsPanel->transform().SetStretch();
  creditsPanel->AddComponent<CanvasGroup>();
  Image* creditsDim = creditsPanel->AddComponent<Image>();
  creditsDim->color = Palette::Night.WithAlpha(0.6f);
  SceneObject* creditsCard = SceneKit::Panel(creditsPanel, "Card", {0.5f, 0.5f}, {0, 0}, {1500, 960})->owner();
  Localized(SceneKit::Label(creditsCard, "Title", "Credits", 72, {0.5f, 1}, {0, -80}, {900, 100}));
  p.closeCredits =
      UIKit::AnimatedRoundButton(creditsCard, "CloseButton", "icon_close", {1, 1}, {-60, -60}, 130, Palette::Red);
  CreditsLines(creditsCard);
  Localized(SceneKit::Label(creditsCard, "Thanks", "Thank you for playing!", 48, {0.5f, 0}, {0, 60}, {1000, 80},
                            Palette::Orange));
  // Here the canvas is disabled while its objects stay active, unlike the settings panel. The
  // controller is given this canvas to show the credits.
  p.creditsCanvas->SetEnabled(false);
}

// ---------------------------------------------------------------- wiring

// The settings panel's controller, its animators and the parents' gate.
SettingsMenuController* WireSettings(const MenuParts& p, ParentalGate*& gate) {
  auto* settingsAnimator = p.settings->AddComponent<Animator>();
  settingsAnimator->LoadController("anim/settingsPanel");
  // The second animator on the same object. A search by type couldn't tell the two apart, so the
  // controller gets each one explicitly.
  auto* creditsAnimator = p.settings->AddComponent<Animator>();
  creditsAnimator->LoadController("anim/creditsPanel");
  // Returned through the reference parameter, so the settings, the parents' button and the menu
  // controller all use this one gate.
  gate = ParentalGate::Build(nullptr, 700);

  auto* sm = p.settings->AddComponent<SettingsMenuController>();
  sm->onShowEffect = AudioEffects::Get("panelShow");
  sm->onHideEffect = AudioEffects::Get("panelHide");
  sm->m_animator = settingsAnimator;
  sm->creditsPanelAnimator = creditsAnimator;
  sm->creditsPanelCanvas = p.creditsCanvas;
  sm->flickerLightCheckImage = p.flicker.check;
  sm->showTutorialsCheckImage = p.tutorials.check;
  sm->timerCheckImage = p.timer.check;
  // The controller gets both pictures of each sound button and the icon image to swap them in. The
  // normal icons come from the kit, the muted ones from the shell's art.
  sm->musicOn = SceneKit::UiSprite("icon_music");
  sm->musicOff = ShellIcon("icon_music_off");
  sm->musicImage = p.music.icon;
  sm->effectsOn = SceneKit::UiSprite("icon_speaker");
  sm->effectsOff = ShellIcon("icon_speaker_off");
  sm->effectImage = p.effects.icon;
  sm->parentalGate = gate;
  ParentsViewScene::AddSettingsButton(p.mainPage, gate);  // profiles: the parents' view, behind the gate
  return sm;
}

void WireButtons(const MenuParts& p, MenuController* menu, SettingsMenuController* sm) {
  // Takes any callable, so each button below needs just one line. The check rows have a different
  // parts type, with a button field, and are connected directly.
  auto on = [](const UIKit::AnimatedButtonParts& b, auto fn) { b.animated->OnClickFunction.AddListener(fn); };
  on(p.one, [menu] { menu->B_1Player(); });
  on(p.two, [menu] { menu->B_1vs1Player(); });
  on(p.gear, [sm] { sm->B_OpenSettings(); });
  on(p.closeSettings, [sm] { sm->B_CloseSettings(); });
  on(p.music, [sm] { sm->B_MusicToggle(); });
  on(p.effects, [sm] { sm->B_SoundEffectsToggle(); });
  // The access page is held through a reference that is tested at each press. The controllers are
  // captured as plain pointers.
  Ref<AccessSettings> accessRef(p.accessPage);
  on(p.access, [accessRef] {
    if (accessRef) accessRef->B_Open();
  });
  p.flicker.button->OnClickFunction.AddListener([sm] { sm->B_LightFlickerToggle(); });
  p.tutorials.button->OnClickFunction.AddListener([sm] { sm->B_ShowTutorialsToggle(); });
  p.timer.button->OnClickFunction.AddListener([sm] { sm->B_ShowTimerToggle(); });
  on(p.credits, [sm] { sm->B_OpenCredits(); });
  on(p.closeCredits, [sm] { sm->B_CloseCredits(); });
  // The link buttons get their listeners whether or not they are shown; SettingsLinks has already
  // switched off those without a page.
  on(p.review, [sm] { sm->B_Review(); });
  on(p.moreGames, [sm] { sm->B_MoreGames(); });
  on(p.privacy, [sm] { sm->B_PrivacyPolicy(); });
}

}  // namespace

void BuildMenuScene() {
  SpawnPersistentServices();
  MenuParts p;
  p.canvas = SceneKit::CanvasRoot("Canvas", 0, Palette::Sky);
  BuildMenuScreen(p);
  BuildSettingsPanel(p);
  BuildCreditsPanel(p);

  // Filled by WireSettings and needed again for the menu controller below, so that call must come
  // first.
  ParentalGate* gate = nullptr;
  SettingsMenuController* sm = WireSettings(p, gate);
  SceneObject* controllerObj = SceneObject::Create("MenuController", p.canvas);
  auto* menu = controllerObj->AddComponent<MenuController>();
  // GameStatus is shared by the whole program, so the controller keeps a pointer to it and not a
  // copy.
  menu->gameStatus = &GameStatus::Get();
  menu->languagePanelController = p.language.controller;
  menu->settingsMenuController = sm;
  menu->parentalGate = gate;
  menu->accessSettings = p.accessPage;
  // Runs last because the listeners capture menu and sm by value; both pointers must already be
  // final.
  WireButtons(p, menu, sm);
}

void RegisterMenuScene() {
  Scenes::Register(SceneName::Menu, [] { BuildMenuScene(); });
}
