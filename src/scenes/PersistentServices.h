#pragma once
// The one-per-program objects every scene builder asks for first, so that any
// scene can be the first one (--start-scene X). Each lives for the run across
// scene changes; one already alive is not built again, and a copy that
// arrives anyway destroys itself when created.
//
// To add yours: one line in PersistentServices.cpp.

void SpawnPersistentServices();
