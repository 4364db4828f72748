#pragma once
// The activity selector "ActivitySelector": the strip of activity cards, the
// top bar (back, levels, robot), the start-button display with its battery,
// the level dropdown and the new-piece hint.

void RegisterActivitySelectorScene();
