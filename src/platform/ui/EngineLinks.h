#pragma once
// Connects the engine's lower layers to the ones above them: the device's
// pause reaches the world and its orientation the screen, the key edges
// queued by the window are applied at the start of every frame, the
// window's pointer events reach the event system, and the renderer's draw
// list is filled from the canvases. The program calls it
// once at boot (tests that drive those services do too); calling it again
// changes nothing.
void LinkEngineLayers();
