#pragma once
// The developer gallery "Gallery": every widget and drawing feature of the
// engine on one screen (landscape or portrait), for looking at the engine in
// one screenshot. Opened with --start-scene Gallery; no menu leads here.

void RegisterGalleryScene();
// Builds the gallery's objects (the registered builder; inside a construction scope).
void BuildGallery();
