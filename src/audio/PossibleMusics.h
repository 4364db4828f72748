#pragma once
// Music slots. AudioManager::PossibleMusics is this type.

#include <cstdint>

enum class PossibleMusics : int32_t { MENU = 0, ACTIVITY = 1, FANFARE_ACTIVITY = 2 };

// "MENU", "ACTIVITY", "FANFARE_ACTIVITY" ("UNKNOWN" for anything else).
const char* PossibleMusicsName(PossibleMusics m);
