#pragma once
// Turns a screen, an action or an event into one event name and hands it to
// the analytics sink (platform/system/Analytics.h: analytics.jsonl in the data
// folder and the log; nothing leaves the machine unless configured):
//
//   AnalyticsManager::SendEnterScene(GameAnalyticScene::activitySelector);   // scene_activitySelector
//   AnalyticsManager::SendAction(GameAnalyticScene::home, "1Player");         // action_home_1Player
//   AnalyticsManager::SendEventWithSingleParameter(GameAnalyticScene::activity,
//       "End_TABLE_RANDOM_V1", "aciertos", 12);  // event_activity_End_TABLE_RANDOM_V1, aciertos=12

#include <string>

#include "services/GameAnalyticScene.h"

class AnalyticsManager {
 public:
  static inline const std::string underscore = "_";
  static inline const std::string sceneString = "scene" + underscore;
  static inline const std::string actionString = "action" + underscore;
  static inline const std::string eventString = "event" + underscore;
  static inline const std::string controlparental = "controlparental";
  static inline const std::string cerrar = "cerrar";
  static inline const std::string ok = "ok";
  static inline const std::string HAS_SEND_TUTORIAL_START = "HAS_SEND_TUTORIAL_START";  // plain preference key
  static inline const std::string tutorialStart = "event_tutorial_start";
  static inline const std::string tutorialEnd = "event_tutorial_end";

  static void SendEnterScene(GameAnalyticScene sceneName);
  static void SendAction(GameAnalyticScene sceneName, const std::string& eventName);
  static void SendEvent(GameAnalyticScene sceneName, const std::string& eventName);
  static void SendEventWithSingleParameter(GameAnalyticScene sceneName, const std::string& eventName,
                                           const std::string& paramName, int paramValue);
  static void SendActionControlParentalCerrar(GameAnalyticParentalControl pantalla);
  static void SendActionControlParentalOk(GameAnalyticParentalControl pantalla);
  // "event_tutorial_start" at most once per installation.
  static void SendTutorialStart();
  static void SendTutorialEnd();
};
