#pragma once
// Developer scenes of the experience screen over a pretend activity:
// "DevExperience" (score 820, no bonus) and "DevExperienceBonus" (score 1500,
// a new high score). They award real experience to the saved data in use, so
// run them with a scratch --data-dir.

void RegisterDevExperienceScenes();
