#pragma once
// The launch scene "Launch": the game's own loading logo spinning while the
// maker's logo scene "Company" loads on top; the start-up gate and the other
// one-per-program services are created here, before "Menu".

void RegisterLaunchScene();
void BuildLaunchScene();
