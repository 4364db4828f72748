#pragma once
#include <cstdint>

// The direction the curtain strips travel.
enum class TypeOfCourtains : int32_t { LEFT_RIGHT = 0, RIGHT_LEFT = 1, TOP_DOWN = 2, DOWN_TOP = 3 };
