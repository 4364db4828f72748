#pragma once
// Names shared by the start-up scenes.

struct ConstValues {
  struct SceneNames {
    static constexpr const char* Company = "Company";
    static constexpr const char* StartMenuScene = "Menu";
  };
  struct PoolsID {};
};
