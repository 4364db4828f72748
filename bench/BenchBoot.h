#pragma once
// The game's services booted for a benchmark, on saved data of its own in a
// scratch folder that goes away with it.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/AppBoot.h"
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
