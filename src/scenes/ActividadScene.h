#pragma once
// The one-player activity scene "Actividad".

class ActividadScene {
 public:
  static void Register();
  static void Build();
};
