/*
 * Loads the list of level thresholds and compares table levels with it. GameList reads the file
 * once and gives its text to FromJsonText, which checks the entries, fills in absent names and
 * sorts by level. The two level tests keep no state and work on whatever threshold or list they
 * are given.
 */
#include "model/RobotPieceHorquilla.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"

bool RobotPieceHorquilla::IsAvailable(const RobotPieceHorquilla& threshold, int tableLevel) {
  return tableLevel >= threshold.minLevel;
}

bool RobotPieceHorquilla::ReachesANewPiece(const List& list, int previousLevel, int newLevel) {
  if (newLevel <= previousLevel) return false;
  // The old level is excluded and the new one included. Going from 2 to 4, a threshold at 2 was
  // already reached and doesn't count, while one at 4 does.
  for (const auto& h : list)
    if (h && h->minLevel > previousLevel && h->minLevel <= newLevel) return true;
  return false;
}

RobotPieceHorquilla::List RobotPieceHorquilla::FromJsonText(const std::string& text, std::string* error) {
  List out;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return List{};
  };
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // line tests.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  auto it = j.find("horquillas");
  if (it == j.end() || !it->is_array()) return fail("missing array \"horquillas\"");
  // One bad entry rejects the whole list, including the entries already read.
  for (const auto& e : *it) {
    if (!e.is_object() || !e.contains("minLevel") || !e["minLevel"].is_number_integer())
      return fail("every threshold needs an integer \"minLevel\"");
    auto h = std::make_shared<RobotPieceHorquilla>();
    h->minLevel = e["minLevel"].get<int32_t>();
    // An entry without a name is called after its level, for example "Horquilla4".
    h->name = e.value("name", "Horquilla" + std::to_string(h->minLevel));
    out.push_back(std::move(h));
  }
  // In order of level, as the robot screen lists them.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->minLevel < b->minLevel; });
  return out;
}

const RobotPieceHorquilla::List& RobotPieceHorquilla::GameList() {
  // The result of the first load is kept even when it is empty, so a failed load is not tried
  // again.
  static const List list = [] {
    auto text = Resources::LoadText("data/robotHorquillas.json");
    if (!text) {
      Log::Error("RobotPieceHorquilla: data/robotHorquillas.json is missing");
      return List{};
    }
    std::string error;
    List l = FromJsonText(*text, &error);
    if (!error.empty()) Log::Error("RobotPieceHorquilla: data/robotHorquillas.json: " + error);
    return l;
  }();
  return list;
}
