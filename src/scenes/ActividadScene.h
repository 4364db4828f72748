#pragma once
// The one-player activity scene "Actividad".

class ActividadScene {
 public:
  static constexpr const char* kName = "Actividad";
  static void Register();
  static void Build();
};
