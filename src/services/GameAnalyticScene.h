#pragma once
// The screen an analytics event belongs to; written into event names by name.

enum class GameAnalyticScene { home, activitySelector, activity, robotCustomize };
// What a parental-control gate protects.
enum class GameAnalyticParentalControl { review, moregames };

const char* GameAnalyticSceneName(GameAnalyticScene s);
const char* GameAnalyticParentalControlName(GameAnalyticParentalControl p);
