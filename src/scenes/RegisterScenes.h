#pragma once
// Registers the builder of every scene of the game with the scene registry.
void RegisterGameScenes();
