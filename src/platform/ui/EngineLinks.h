#pragma once
// Connects the engine's system services to the layers above them: the
// device's pause reaches the world and its orientation the screen, and the
// key edges queued by the window are applied at the start of every frame.
// The program calls it once at boot (tests that drive those services do
// too); calling it again changes nothing.
void LinkSystemServices();
