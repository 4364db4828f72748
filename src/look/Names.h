#pragma once
// Every scene's name and every canvas layer's sort order, in one place: a
// controller that opens a scene or a pop-up names it from here.

namespace SceneName {
inline constexpr const char* Launch = "Launch";
inline constexpr const char* Company = "Company";
inline constexpr const char* Menu = "Menu";
inline constexpr const char* ProfilePicker = "ProfilePicker";
inline constexpr const char* ParentsView = "ParentsView";
inline constexpr const char* ActivitySelector = "ActivitySelector";
inline constexpr const char* Actividad = "Actividad";
inline constexpr const char* Versus = "1VS1";
inline constexpr const char* RobotCustomize = "RobotCustomize";
inline constexpr const char* Gallery = "Gallery";
inline constexpr const char* DevEffects = "DevEffects";
inline constexpr const char* DevLanguages = "DevLanguages";
inline constexpr const char* DevRobot = "DevRobot";
}  // namespace SceneName

// Higher draws over lower; a scene's own canvas is Screen.
namespace SortOrder {
inline constexpr int Screen = 0;
// The race's layers over its screen.
inline constexpr int RaceCountdown = 5;
inline constexpr int RaceTableStep = 6;
inline constexpr int RaceBackButton = 7;
inline constexpr int RaceEnd = 8;
inline constexpr int Logos = 10;
inline constexpr int MenuSettings = 100;
inline constexpr int MenuCredits = 150;
inline constexpr int SelectorDropdown = 300;
inline constexpr int Dialog = 600;        // the start-up gate, the profile picker's name keys
inline constexpr int ParentalGate = 700;  // over any dialog that opens it
inline constexpr int Overlay = 900;       // the selector's blocker, the review prompt, the processing indicator
inline constexpr int Curtains = 1000;     // above every screen and its pop-ups
}  // namespace SortOrder
