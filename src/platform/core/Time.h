#pragma once
// The frame clock lives with the system services (the network polls by it).
#include "platform/system/Time.h"
