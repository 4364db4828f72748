/*
 * Builds event names from fixed pieces, a scene or dialog word and the caller's text, and logs
 * them through the platform's analytics. The two name functions supply the words for the enum
 * values. The tutorial start is the one event guarded by a stored flag.
 */
#include "services/AnalyticsManager.h"

#include "platform/system/Analytics.h"
#include "platform/system/Prefs.h"

// The returned words become part of the logged names, so changing one splits an event's data into
// old and new. A value outside the enum gives "unknown".
const char* GameAnalyticSceneName(GameAnalyticScene s) {
  switch (s) {
    case GameAnalyticScene::home:
      return "home";
    case GameAnalyticScene::activitySelector:
      return "activitySelector";
    case GameAnalyticScene::activity:
      return "activity";
    case GameAnalyticScene::robotCustomize:
      return "robotCustomize";
  }
  return "unknown";
}

// Supplies the last word of the two parental-control actions.
const char* GameAnalyticParentalControlName(GameAnalyticParentalControl p) {
  switch (p) {
    case GameAnalyticParentalControl::review:
      return "review";
    case GameAnalyticParentalControl::moregames:
      return "moregames";
  }
  return "unknown";
}

void AnalyticsManager::SendEnterScene(GameAnalyticScene sceneName) {
  // No underscore is added here, unlike in the action and event names below.
  Analytics::LogEvent(sceneString + GameAnalyticSceneName(sceneName));
}

void AnalyticsManager::SendAction(GameAnalyticScene sceneName, const std::string& eventName) {
  Analytics::LogEvent(actionString + GameAnalyticSceneName(sceneName) + underscore + eventName);
}

void AnalyticsManager::SendEvent(GameAnalyticScene sceneName, const std::string& eventName) {
  Analytics::LogEvent(eventString + GameAnalyticSceneName(sceneName) + underscore + eventName);
}

void AnalyticsManager::SendEventWithSingleParameter(GameAnalyticScene sceneName, const std::string& eventName,
                                                    const std::string& paramName, int paramValue) {
  // Uses the same name as SendEvent would; the number travels as a parameter, so different values
  // don't create different events.
  Analytics::LogEvent(eventString + GameAnalyticSceneName(sceneName) + underscore + eventName, paramName, paramValue);
}

// Differs from the Ok variant only in the middle word, so closing and confirming the same dialog
// are logged as separate events.
void AnalyticsManager::SendActionControlParentalCerrar(GameAnalyticParentalControl pantalla) {
  Analytics::LogEvent(actionString + controlparental + underscore + cerrar + underscore +
                      GameAnalyticParentalControlName(pantalla));
}

void AnalyticsManager::SendActionControlParentalOk(GameAnalyticParentalControl pantalla) {
  Analytics::LogEvent(actionString + controlparental + underscore + ok + underscore +
                      GameAnalyticParentalControlName(pantalla));
}

void AnalyticsManager::SendTutorialStart() {
  // A plain key, outside the saved-data checks.
  if (Prefs::GetInt(HAS_SEND_TUTORIAL_START, 0) == 1) return;
  // Set before logging, so later calls return early, also in later runs since the flag is kept in
  // the preferences.
  Prefs::SetInt(HAS_SEND_TUTORIAL_START, 1);
  Analytics::LogEvent(tutorialStart);
}

// Has no flag, unlike the start, so each call logs an event.
void AnalyticsManager::SendTutorialEnd() { Analytics::LogEvent(tutorialEnd); }
