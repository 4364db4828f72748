#pragma once
// Shared set-up for drawing tests: a software renderer on a surface at the
// reference size, a root canvas, a scratch assets folder for fixture images,
// and pixel reads.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/media/Renderer.h"
#include "platform/media/Screen.h"
#include "platform/media/SpriteCache.h"
#include "platform/system/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EngineLinks.h"
#include "platform/ui/Image.h"

struct Rgba {
  int r, g, b, a;
};

class MediaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    LinkEngineLayers();
    Screen::Reset();
    Screen::SetWindowSize({1920, 1080});
    oldRoot_ = Resources::Root();
    dir_ = std::filesystem::temp_directory_path() / ("robotablas-media-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "sprites");
    Resources::SetRoot(dir_.string());
    MakeTarget(1920, 1080);
  }
  void TearDown() override {
    World::Get().Reset();
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    Resources::SetRoot(oldRoot_);
    Screen::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void MakeTarget(int w, int h) {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = std::make_unique<Renderer>(sdl_, surface_);
    Screen::SetWindowSize({float(w), float(h)});
  }

  // Writes a fixture file under the scratch assets folder.
  std::string WriteAsset(const std::string& rel, const std::string& content) {
    std::ofstream(dir_ / rel, std::ios::binary) << content;
    return rel;
  }

  // A root canvas; objects made inside the lambda wake up when it returns.
  template <class F>
  void Build(F&& f) {
    ConstructionScope scope;
    SceneObject* root = SceneObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    f(root);
  }

  static Image* AddImage(SceneObject* parent, const char* name, Rect r, Color c = Color::White()) {
    SceneObject* o = SceneObject::CreateUI(name, parent);
    o->transform().SetFixed({0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0});
    Image* img = o->AddComponent<Image>();
    img->color = c;
    return img;
  }

  void Draw() { renderer_->RenderFrame(true); }

  // Pixel at window coordinates (y down).
  Rgba At(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
  }
  // Pixel at reference coordinates (y up), in a 1920x1080 target.
  Rgba AtRef(float x, float y) const {
    const Vec2 w = Screen::ReferenceToWindow({x, y});
    return At(int(w.x), int(w.y));
  }
  static bool Near(Rgba p, int r, int g, int b, int tol = 8) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
  }
  // Pixels in the window rect whose colour is near (r, g, b).
  int CountNear(int x0, int y0, int x1, int y1, int r, int g, int b, int tol = 40) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Near(At(x, y), r, g, b, tol)) ++n;
    return n;
  }

  std::filesystem::path dir_;
  std::string oldRoot_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& p) {
  return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}
