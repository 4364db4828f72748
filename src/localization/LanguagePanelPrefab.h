#pragma once
// The language panel as a piece any screen can place: an opener button that
// shows the current flag, and a full-screen overlay (its own drawing layer
// above the screen, under the curtains) with an input blocker and a panel of
// the eight languages, each with its flag and its own name; the current one is
// ringed. The overlay's animator ("anim/languagePanel") plays "FadeIn" and
// "FadeOut". Tapping the blocker or the close button closes the panel.
//
//   auto lang = LanguagePanelPrefab::Build(canvasRoot, {1, 1}, {-120, -100});
//   menu->languagePanelController = lang.controller;

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class LanguagePanelController;

class LanguagePanelPrefab {
 public:
  struct Parts {
    LanguagePanelController* controller = nullptr;
    SceneObject* opener = nullptr;   // the flag button
    SceneObject* overlay = nullptr;  // blocker + panel, animated
  };
  static constexpr int kSortingOrder = 500;

  // `root` is a screen's canvas root; the opener is placed at `anchor`/`pos`
  // of it (reference units), the overlay covers it.
  static Parts Build(SceneObject* root, Vec2 anchor, Vec2 pos, float openerHeight = 130);
};
