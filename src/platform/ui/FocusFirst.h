#pragma once
// Marks the element the keyboard focus starts on when a screen or a panel
// opens (the main action rather than whatever sits top-left). Among several
// reachable marked elements the first in reading order wins.

#include "platform/core/Component.h"

class FocusFirst : public Component {};
