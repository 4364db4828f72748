#pragma once
// The two-player race scene "1VS1", portrait: the bottom player holds the
// device's lower end, the upper player's half is turned 180 degrees.

class Versus1vs1Scene {
 public:
  static void Register();
  static void Build();
};
