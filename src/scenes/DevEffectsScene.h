#pragma once
// Developer scene "DevEffects": every particle preset of assets/fx/ in its own
// cell (bursts replay every two seconds, streams run on), a row of boxes
// sliding with each easing, and a panel driven by the shared panel clips of
// assets/anim/panel.json. No menu leads here; open it with
// --start-scene DevEffects.

void RegisterDevEffectsScene();
void BuildDevEffects();
