#pragma once
// Developer scene "DevLanguages": the language panel open over sample texts
// of every screen, to look at each language (long German words, Cyrillic).
// `--start-scene DevLanguages --lang de`; no menu leads here.

void RegisterDevLanguagesScene();
