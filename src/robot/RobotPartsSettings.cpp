/*
 * Loads the catalogue of robot pieces from JSON and turns saved piece IDs into the pieces being
 * worn. Game builds one shared catalogue through FromJsonText on first use. GetCurrentRobotParts
 * then reads an ID for each part type and looks it up in that type's list. ID 0 means no piece
 * throughout: the loader refuses it for pieces and the lookup skips it. An ID without a piece
 * leaves its field null, which the robot draws as the default look.
 */
#include "robot/RobotPartsSettings.h"

#include <nlohmann/json.hpp>

#include "model/DataManager.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"

// The first match wins, so a later piece with the same ID in one list cannot be found. IDs are
// searched per list, so two part types may use the same number.
RobotPieceRef RobotPartsSettings::GetRobotPieceInList(const PieceList& list, int id) {
  for (const auto& piece : list)
    if (piece && piece->partID == id) return piece;
  return nullptr;
}

// The loops over kWearableRobotPartTypes dereference this result unchecked, so each type listed
// there needs a case here and in RobotAssemblyInParts::PartFor.
const RobotPartsSettings::PieceList* RobotPartsSettings::ListFor(RobotPartType type) const {
  switch (type) {
    case RobotPartType::HEAD:
      return &headPartsList;
    case RobotPartType::ARMSHAND:
      return &armsPartsList;
    case RobotPartType::BODY:
      return &bodyPartsList;
    case RobotPartType::LEGSFEET:
      return &legFeetPartsList;
    case RobotPartType::HAT:
      return &hatsPartsList;
    case RobotPartType::ACCESSORY:
      return &accesoriesPartsList;
    case RobotPartType::ACCESSORY_EYES:
      return &accesoriesEyesPartsList;
    default:
      return nullptr;
  }
}

// Pieces come grouped by part type in the order of kWearableRobotPartTypes, and in file order
// within each group.
std::vector<RobotPieceRef> RobotPartsSettings::AllPieces() const {
  std::vector<RobotPieceRef> all;
  for (RobotPartType t : kWearableRobotPartTypes)
    for (const auto& p : *ListFor(t)) all.push_back(p);
  return all;
}

// Takes the source of IDs as a function, so an outfit can be built without touching saved data. An
// empty function gives every type ID 0, hence the default look.
RobotAssemblyInParts RobotPartsSettings::GetCurrentRobotParts(const std::function<int(RobotPartType)>& storedId) const {
  RobotAssemblyInParts parts;
  for (RobotPartType t : kWearableRobotPartTypes) {
    const int id = storedId ? storedId(t) : 0;
    if (id == 0) continue;
    *parts.PartFor(t) = GetRobotPieceInList(*ListFor(t), id);
  }
  return parts;
}

namespace {

struct ListKey {
  const char* key;
  RobotPartType type;
};
// The JSON key decides a piece's part type; a new list needs an entry here as well as a case in
// ListFor.
constexpr ListKey kListKeys[] = {
    {"headPartsList", RobotPartType::HEAD},
    {"armsPartsList", RobotPartType::ARMSHAND},
    {"legFeetPartsList", RobotPartType::LEGSFEET},
    {"bodyPartsList", RobotPartType::BODY},
    {"hatsPartsList", RobotPartType::HAT},
    {"accesoriesPartsList", RobotPartType::ACCESSORY},
    {"accesoriesEyesPartsList", RobotPartType::ACCESSORY_EYES},
};

// Pictures are optional: a missing key, a value that is not a string and an empty string all give
// a null sprite instead of failing the load.
SpriteRef SpriteOrNone(const nlohmann::json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string() || it->get<std::string>().empty()) return nullptr;
  return LoadSprite(it->get<std::string>());
}

}  // namespace

// A rejected entry discards the whole catalogue and returns null, with the reason in error if the
// caller passed one. On success error is left untouched.
std::shared_ptr<RobotPartsSettings> RobotPartsSettings::FromJsonText(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<RobotPartsSettings> {
    if (error) *error = why;
    return nullptr;
  };
  // The last argument turns parse exceptions off; malformed text yields a discarded value, which
  // the next line tests.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");

  auto s = std::make_shared<RobotPartsSettings>();
  if (auto d = j.find("defaults"); d != j.end() && d->is_object()) {
    s->hatDefault = SpriteOrNone(*d, "hatDefault");
    s->headDefault = SpriteOrNone(*d, "headDefault");
    s->bodyDefault = SpriteOrNone(*d, "bodyDefault");
    s->legDefault = SpriteOrNone(*d, "legDefault");
    s->feetDefault = SpriteOrNone(*d, "feetDefault");
    s->armDefault = SpriteOrNone(*d, "armDefault");
    s->handDefault = SpriteOrNone(*d, "handDefault");
    s->accesoryDefault = SpriteOrNone(*d, "accesoryDefault");
    s->faceAccesoryDefault = SpriteOrNone(*d, "faceAccesoryDefault");
  } else {
    return fail("missing object \"defaults\"");
  }

  for (const ListKey& lk : kListKeys) {
    auto it = j.find(lk.key);
    // An absent list is accepted and stays empty, whereas a present one of the wrong type fails
    // the load.
    if (it == j.end()) continue;
    if (!it->is_array()) return fail(std::string("\"") + lk.key + "\" is not an array");
    PieceList& list = *s->ListFor(lk.type);
    for (const auto& e : *it) {
      if (!e.is_object()) return fail(std::string("a piece of \"") + lk.key + "\" is not an object");
      auto p = std::make_shared<RobotPieceSO>();
      // Read first so that the messages below can name the piece.
      p->name = e.value("name", "");
      if (!e.contains("partID") || !e["partID"].is_number_integer() || e["partID"].get<int>() == 0)
        return fail("piece \"" + p->name + "\" needs a non-zero integer \"partID\"");
      p->partID = e["partID"].get<int32_t>();
      p->robotPartType = lk.type;
      // An optional cross-check: the type already comes from the list. A piece under
      // "hatsPartsList" that declares the head type is refused, which catches an entry put in the
      // wrong list.
      if (auto t = e.find("robotPartType"); t != e.end()) {
        auto parsed = t->is_string() ? RobotPartTypeFromName(t->get<std::string>()) : std::nullopt;
        if (!parsed || *parsed != lk.type)
          return fail("piece \"" + p->name + "\" is in " + lk.key + " but says another part type");
      }
      // When the key is absent, the field keeps the value RobotPieceSO gives it.
      if (auto x = e.find("excludePartType"); x != e.end()) {
        auto parsed = x->is_string() ? RobotPartTypeFromName(x->get<std::string>()) : std::nullopt;
        if (!parsed) return fail("piece \"" + p->name + "\" has an unknown excludePartType");
        p->excludePartType = *parsed;
      }
      p->thumbnail = SpriteOrNone(e, "thumbnail");
      p->pieceSprite = SpriteOrNone(e, "pieceSprite");
      p->secondPieceSprite = SpriteOrNone(e, "secondPieceSprite");
      list.push_back(std::move(p));
    }
  }
  return s;
}

const std::shared_ptr<const RobotPartsSettings>& RobotPartsSettings::Game() {
  // The initializer runs once, on the first call, and its result is kept even after a failure, so
  // the file is not read again. Failures give an empty catalogue instead of null, so callers can
  // dereference the result.
  static const std::shared_ptr<const RobotPartsSettings> game = []() -> std::shared_ptr<const RobotPartsSettings> {
    auto text = Resources::LoadText("data/robotParts.json");
    if (!text) {
      Log::Error("RobotPartsSettings: data/robotParts.json is missing");
      return std::make_shared<RobotPartsSettings>();
    }
    std::string error;
    auto s = FromJsonText(*text, &error);
    if (!s) {
      Log::Error("RobotPartsSettings: data/robotParts.json: " + error);
      return std::make_shared<RobotPartsSettings>();
    }
    return s;
  }();
  return game;
}

RobotAssemblyInParts RobotPartsSettings::GetCurrentRobotParts() const {
  return GetCurrentRobotParts([this](RobotPartType t) {
    const int id = DataManager::GetCurrentRobotPieceID(t);
    const PieceList* list = ListFor(t);
    // A piece the catalogue never had (an edited file): said once and taken
    // off. A catalogue that failed to load decides nothing about the choice.
    if (id == 0 || !list || list->empty() || GetRobotPieceInList(*list, id)) return id;
    Log::Warning("RobotPartsSettings: saved " + DataManager::RobotPieceKey(t) +
                 " is not a piece of the catalogue; using none");
    // Storing 0 is what limits the warning to one: the next read finds no piece chosen and returns
    // early.
    DataManager::SetCurrentRobotPieceID(t, 0);
    return 0;
  });
}
