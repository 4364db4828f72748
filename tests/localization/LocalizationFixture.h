#pragma once
// A throw-away assets folder for localization tests: tests write the string
// table, the fonts asset and materials they need, and the manager starts from
// a fresh program state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "localization/FontMaterials.h"
#include "localization/LocalizationManager.h"
#include "platform/core/World.h"
#include "platform/system/Prefs.h"
#include "platform/system/Resources.h"

class LocalizationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = Resources::Root();
    dir_ = std::filesystem::temp_directory_path() / ("robotablas-loc-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Idiomas");
    Resources::SetRoot(dir_.string());
    LocalizationManager::ResetState();
    FontMaterials::ClearCache();
    World::Get().Reset();
    Prefs::OpenInMemory();
  }
  void TearDown() override {
    World::Get().Reset();
    LocalizationManager::ResetState();
    FontMaterials::ClearCache();
    Prefs::OpenInMemory();
    Resources::SetRoot(savedRoot_);
    std::filesystem::remove_all(dir_);
  }

  void WriteFile(const std::string& rel, const std::string& text) {
    const auto p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // A table of <Cadena .../> lines inside the usual root.
  void WriteTable(const std::string& cadenas) {
    WriteFile("Idiomas/LanguagesXML.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Cadenas>\n" + cadenas + "\n</Cadenas>\n");
  }

  std::filesystem::path dir_;
  std::string savedRoot_;
};
