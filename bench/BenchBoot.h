#pragma once
// The game's services booted for a benchmark, on saved data of its own in a
// scratch folder that goes away with it; and a software frame to draw into.

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/AppBoot.h"
#include "platform/media/Renderer.h"
#include "platform/system/Log.h"

struct BenchBoot {
  std::filesystem::path dir;
  explicit BenchBoot(const std::string& tag) {
    Log::SetStderr(false);
    dir = std::filesystem::temp_directory_path() / ("robotablas-bench-" + tag + "-" + std::to_string(::getpid()));
    BootOptions o;
    o.dataDir = dir.string();
    o.seed = 1;
    BootGameServices(o);
  }
  ~BenchBoot() {
    ShutdownGameServices();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  BenchBoot(const BenchBoot&) = delete;
  BenchBoot& operator=(const BenchBoot&) = delete;
};

// A software renderer on a surface of its own (1920x1080 unless resized),
// the way a window without a GPU draws.
struct SoftwareTarget {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;

  SoftwareTarget() { Resize(1920, 1080); }
  ~SoftwareTarget() { Free(); }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  void Resize(int w, int h) {
    Free();
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<Renderer>(sdl, surface);
  }

 private:
  void Free() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr;
    surface = nullptr;
  }
};
