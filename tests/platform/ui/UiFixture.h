#pragma once
// Shared set-up for widget and pointer tests: a clean world with the event
// system and key input installed, a landscape reference screen, builders for
// canvases and rectangles, and fixed-step frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/media/Screen.h"
#include "platform/system/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EngineLinks.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Tween.h"

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Screen::Reset();
    EventSystem::Install();
    EventSystem::Reset();
    LinkEngineLayers();
    Input::Reset();
    Tween::KillAll();
  }
  void TearDown() override {
    EventSystem::Reset();
    Input::Reset();
    Tween::KillAll();
    World::Get().Reset();
  }

  static SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    SceneObject* o = SceneObject::CreateUI(name);
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
  }
  // A rectangle with its centre at `centre` (from the parent's bottom-left
  // corner) and an image that catches the pointer.
  static Image* Box(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject* o = SceneObject::CreateUI(name, parent);
    o->transform().SetFixed({0, 0}, centre, size);
    return o->AddComponent<Image>();
  }
  static Button* ButtonAt(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size, int* clicks) {
    Image* img = Box(parent, name, centre, size);
    auto* b = img->owner()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  static void Frames(int n = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) World::Get().Tick(dt);
  }
  // Press and release at one point, each in its own frame.
  static void Tap(Vec2 p, int pointer = -1) {
    EventSystem::PointerDown(pointer, p);
    Frames();
    EventSystem::PointerUp(pointer, p);
    Frames();
  }
};
