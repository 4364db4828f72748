/*
 * Builds the language panel from code: an opener button with a flag, and an overlay holding a
 * blocker, a panel and one button per listed language. Build creates the objects first, then fills
 * in the controller's references, and last connects the clicks to it. A click on a language goes
 * through its LanguageButton, while the opener, the close button and the blocker call the
 * controller directly. The overlay object stays active and carries the controller and animator;
 * only the blocker and panel inside it start hidden.
 */
#include "localization/LanguagePanelPrefab.h"

#include "audio/AudioEffects.h"
#include "localization/LanguageButton.h"
#include "localization/LanguagePanelController.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "uikit/ButtonAnimated.h"

namespace {
// Flags are drawn 3:2.
constexpr float kFlagAspect = 1.5f;

Image* Flag(SceneObject* parent, const std::string& name, const SpriteRef& sprite, Vec2 anchor, Vec2 pos, float h) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  // The width follows from the height: h = 112 gives a box of 168 x 112.
  o->transform().SetFixed(anchor, pos, {h * kFlagAspect, h});
  Image* img = o->AddComponent<Image>();
  img->sprite = sprite;
  img->preserveAspect = true;
  // The flag lies on a button, so it must not catch the taps meant for that button.
  img->raycastTarget = false;
  return img;
}

// One language's button: its flag and its own name, the ring behind marking
// the current language.
void LanguageChoice(SceneObject* panel, LanguagePanelController* controller,
                    const std::shared_ptr<const LanguageSO>& lang, Vec2 at, Vec2 cell) {
  // The button is 30 units smaller than its cell each way, so a 300 x 270 cell holds a 270 x 240
  // button and neighbours stay 30 units apart.
  auto b = UIKit::AnimatedButton(panel, "Lang_" + lang->langCode, "", "", {0.5f, 0.5f}, at, {cell.x - 30, cell.y - 30},
                                 Palette::White);
  SceneObject* mark = SceneObject::CreateUI("Selected", b.object);
  mark->transform().SetStretch(-10, -10, -10, -10);
  Image* ring = mark->AddComponent<Image>();
  ring->sprite = SceneKit::UiSprite("button");
  ring->type = Image::Type::Sliced;
  ring->color = Palette::Yellow;
  ring->raycastTarget = false;
  // First among the siblings, so the flag and name are drawn over the ring.
  mark->SetSiblingIndex(0);
  mark->SetActive(false);
  Flag(b.object, "Flag", lang->langFlagSprite, {0.5f, 1}, {0, -84}, 112);
  Text* name = SceneKit::Label(b.object, "Name", lang->nativeName, 44, {0.5f, 0}, {0, 50}, {cell.x - 50, 64});
  name->autoSize = true;
  name->wrap = false;
  name->minFontSize = 24;
  name->raycastTarget = false;

  auto* lb = b.object->AddComponent<LanguageButton>();
  lb->panelController = controller;
  lb->languageSO = lang;
  lb->selectedMarkGO = mark;
  b.animated->OnClickFunction.AddListener([lb] { lb->B_SelectLang(); });
}
}  // namespace

LanguagePanelPrefab::Parts LanguagePanelPrefab::Build(SceneObject* root, Vec2 anchor, Vec2 pos, float openerHeight) {
  Parts parts;
  auto list = LanguageListSO::Game();

  // ---- the opener: the current flag on a light button
  openerHeight = std::max(openerHeight, SceneKit::kMinTouch);
  auto opener = UIKit::AnimatedButton(root, "LanguageButton", "", "", anchor, pos, {openerHeight * 1.35f, openerHeight},
                                      Palette::Cream);
  parts.opener = opener.object;
  // The first language's flag is only a starting picture; UpdateFlag replaces it once the current
  // language is found in the list. An empty list starts with no sprite.
  Image* currentFlag = Flag(opener.object, "Flag", list->list.empty() ? nullptr : list->list.front()->langFlagSprite,
                            {0.5f, 0.5f}, {0, 4}, openerHeight * 0.62f);

  // ---- the overlay, its own layer over the screen
  SceneObject* overlay = SceneObject::CreateUI("LanguagePanel", root);
  overlay->transform().SetStretch();
  auto* layer = overlay->AddComponent<Canvas>();
  // Sorts the overlay apart from its parent canvas: at 500 it covers the selector's dropdown (300)
  // but stays under dialogs (600) and the curtains (1000).
  layer->overrideSorting = true;
  layer->sortingOrder = kSortingOrder;
  overlay->AddComponent<CanvasGroup>();
  parts.overlay = overlay;

  // Created before the panel, so it lies beneath it and takes only the taps that miss the panel.
  SceneObject* blocker = SceneObject::CreateUI("Blocker", overlay);
  blocker->transform().SetStretch();
  Image* dim = blocker->AddComponent<Image>();
  dim->color = Palette::Night.WithAlpha(0.55f);
  Button* blockerTap = blocker->AddComponent<Button>();

  Image* panelImg = SceneKit::Panel(overlay, "Panel", {0.5f, 0.5f}, {0, 0}, {1360, 800});
  SceneObject* panel = panelImg->owner();
  Localizator::Add(SceneKit::Label(panel, "Title", "Language", 72, {0.5f, 1}, {0, -90}, {900, 110}));
  auto close = UIKit::AnimatedRoundButton(panel, "Close", "icon_close", {1, 1}, {-80, -80}, 130, Palette::Red);

  // ---- one button per language, four to a row
  auto* controller = overlay->AddComponent<LanguagePanelController>();
  const Vec2 cell{300, 270};
  const int perRow = 4;
  const int n = int(list->list.size());
  // Rounds up: 8 languages give (8 + 3) / 4 = 2 rows, and 9 give 3.
  const int rows = (n + perRow - 1) / perRow;
  for (int i = 0; i < n; ++i) {
    const auto& lang = list->list[size_t(i)];
    const int row = i / perRow, col = i % perRow;
    const int inRow = std::min(perRow, n - row * perRow);
    // Centres each row on its own count and the rows around y = -40. With 8 languages, x runs
    // -450, -150, 150, 450 and y is 95, then -175. With 5, the second row holds one button, at x =
    // 0.
    const Vec2 at{(col - (inRow - 1) / 2.0f) * cell.x, -40 - (row - (rows - 1) / 2.0f) * cell.y};
    LanguageChoice(panel, controller, lang, at, cell);
  }

  auto* animator = overlay->AddComponent<Animator>();
  animator->LoadController("anim/languagePanel");
  blocker->SetActive(false);
  panel->SetActive(false);

  controller->langPanel = panel;
  controller->langPanelInputBlocker = blocker;
  controller->currentFlagImage = currentFlag;
  controller->m_animator = animator;
  controller->languageListSO = list;
  controller->onShowEffect = AudioEffects::Get("panelShow");
  controller->onHideEffect = AudioEffects::Get("panelHide");
  // These handlers keep a bare pointer to the controller, so the overlay must live as long as the
  // opener can be clicked.
  opener.animated->OnClickFunction.AddListener([controller] { controller->B_OpenLanguagePanel(); });
  close.animated->OnClickFunction.AddListener([controller] { controller->B_CloseLanguagePanel(); });
  blockerTap->onClick.AddListener([controller] { controller->B_CloseLanguagePanel(); });
  parts.controller = controller;
  return parts;
}
