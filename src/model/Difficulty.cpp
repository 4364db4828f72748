/*
 * Draws second factors at random by weight, holding back a table's two latest draws where the
 * weights allow it, and loads a band's settings from JSON. A draw builds the clamped weight copy
 * if it is empty, picks from it, checks the pick against the table's seen list and then records it
 * there. The copy stays in use until ResetRandomness empties it, so weights set by SetWeight or
 * ApplyJson after a draw need that call before they count.
 */
#include "model/Difficulty.h"

#include <algorithm>
#include <string>

#include "platform/system/Log.h"
#include "platform/system/Random.h"

int Difficulty::Weight(int operand) const {
  switch (operand) {
    case 1:
      return secondOperand1Weight;
    case 2:
      return secondOperand2Weight;
    case 3:
      return secondOperand3Weight;
    case 4:
      return secondOperand4Weight;
    case 5:
      return secondOperand5Weight;
    case 6:
      return secondOperand6Weight;
    case 7:
      return secondOperand7Weight;
    case 8:
      return secondOperand8Weight;
    case 9:
      return secondOperand9Weight;
    case 10:
      return secondOperand10Weight;
    default:
      return 0;
  }
}

void Difficulty::SetWeight(int operand, int weight) {
  // Must stay in factor order, since operand - 1 is the index; an operand outside 1..10 changes
  // nothing.
  int* fields[] = {&secondOperand1Weight, &secondOperand2Weight, &secondOperand3Weight, &secondOperand4Weight,
                   &secondOperand5Weight, &secondOperand6Weight, &secondOperand7Weight, &secondOperand8Weight,
                   &secondOperand9Weight, &secondOperand10Weight};
  if (operand >= 1 && operand <= 10) *fields[operand - 1] = weight;
}

void Difficulty::SetupOperandWeightList() {
  operandsWeighList.clear();
  // A negative weight would make the walk below skip past the end.
  for (int op = 1; op <= 10; ++op) operandsWeighList.push_back(std::max(0, Weight(op)));
}

std::vector<int>* Difficulty::GetAlreadySeendOperandList(int table) {
  switch (table) {
    case 2:
      return &table2AlreadySeenOperandsList;
    case 3:
      return &table3AlreadySeenOperandsList;
    case 4:
      return &table4AlreadySeenOperandsList;
    case 5:
      return &table5AlreadySeenOperandsList;
    case 6:
      return &table6AlreadySeenOperandsList;
    case 7:
      return &table7AlreadySeenOperandsList;
    case 8:
      return &table8AlreadySeenOperandsList;
    case 9:
      return &table9AlreadySeenOperandsList;
    default:
      Log::Error("There is not a already seen list for table " + std::to_string(table));
      return nullptr;
  }
}

// Hands out the counter's address so that SetNewSeenValue can advance it and ResetRandomness can
// zero it in place.
int* Difficulty::SeenIndexFor(int table) {
  switch (table) {
    case 2:
      return &alreadySeen2ListCurrentIndex;
    case 3:
      return &alreadySeen3ListCurrentIndex;
    case 4:
      return &alreadySeen4ListCurrentIndex;
    case 5:
      return &alreadySeen5ListCurrentIndex;
    case 6:
      return &alreadySeen6ListCurrentIndex;
    case 7:
      return &alreadySeen7ListCurrentIndex;
    case 8:
      return &alreadySeen8ListCurrentIndex;
    case 9:
      return &alreadySeen9ListCurrentIndex;
    default:
      return nullptr;
  }
}

bool Difficulty::IsAValidCandidate(int table, int operand) {
  const std::vector<int>* seen = GetAlreadySeendOperandList(table);
  // The zeros of a fresh list match no factor 1..10, so they block nothing. A table without a list
  // accepts every operand.
  return !seen || std::find(seen->begin(), seen->end(), operand) == seen->end();
}

void Difficulty::SetNewSeenValue(int table, int seenOperand) {
  std::vector<int>* seen = GetAlreadySeendOperandList(table);
  int* index = SeenIndexFor(table);
  if (!seen || !index) {
    Log::Error("Cannont find index for table " + std::to_string(table));
    return;
  }
  // A list emptied by hand is brought back to its fixed length.
  if (seen->size() != size_t(MAX_SEEN_OPERAND_COUNT)) seen->assign(MAX_SEEN_OPERAND_COUNT, 0);
  (*seen)[size_t(*index % MAX_SEEN_OPERAND_COUNT)] = seenOperand;
  // The counter only grows; the remainder picks the slot, so the older entry is overwritten. Draws
  // 7, 4, 9 give {7,0}, {7,4}, {9,4}, and 7 may come again.
  ++*index;
}

int Difficulty::WeightedCandidate() {
  if (operandsWeighList.empty()) SetupOperandWeightList();
  int total = 0;
  for (int w : operandsWeighList) total += w;
  int r = Random::Range(0, total);
  // Walks the weights, taking each from r until r falls inside one. With weights 1, 0, 3 and r =
  // 2: 2 is not below 1, r becomes 1; 1 is not below 0; 1 is below 3, so factor 3. A zero weight
  // is never picked.
  for (size_t i = 0; i < operandsWeighList.size(); ++i) {
    if (r < operandsWeighList[i]) return int(i) + 1;
    r -= operandsWeighList[i];
  }
  // Reached when all weights are 0, as no r from 0 up is below any of them.
  return 1;
}

int Difficulty::GetWeightRandomOperand(int table) {
  // Table 1 can be chosen for the random kinds but has no memory: plain weighted draw.
  if (table == 1) return WeightedCandidate();
  const bool hasMemory = table >= 2 && table <= 9;
  if (!hasMemory) {
    // Outside 1..9 is a caller's mistake: say so, and still give a factor.
    const int candidate = WeightedCandidate();
    SetNewSeenValue(table, candidate);
    return candidate;
  }
  // The scan below indexes the list directly, before WeightedCandidate would have built it.
  if (operandsWeighList.empty()) SetupOperandWeightList();
  // With fewer than three factors of positive weight the seen list can cover
  // every possible candidate; the draw then stands as it is.
  bool anyValid = false;
  // Proves that an unseen factor with positive weight exists; without that the redraw loop could
  // run forever.
  for (int op = 1; op <= 10 && !anyValid; ++op)
    anyValid = operandsWeighList[size_t(op - 1)] > 0 && IsAValidCandidate(table, op);
  int candidate = WeightedCandidate();
  while (anyValid && !IsAValidCandidate(table, candidate)) candidate = WeightedCandidate();
  SetNewSeenValue(table, candidate);
  return candidate;
}

void Difficulty::ResetRandomness() {
  operandsWeighList.clear();
  // The range must match the cases of both switches, because the returned pointers are used
  // without a null check.
  for (int t = 2; t <= 9; ++t) GetAlreadySeendOperandList(t)->assign(MAX_SEEN_OPERAND_COUNT, 0);
  for (int t = 2; t <= 9; ++t) *SeenIndexFor(t) = 0;
}

bool Difficulty::ApplyJson(const nlohmann::json& j, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!j.is_object()) return fail("a difficulty band is a JSON object");
  bool ok = true;
  for (const char* f : {"minLevel", "maxLevel"}) {
    if (!j.contains(f)) continue;
    // A bad level does not end the load: the other level and the weights are still read, and ok
    // stays false to the end.
    if (!j[f].is_number_integer())
      ok = fail(std::string("\"") + f + "\" must be an integer");
    else
      (std::string(f) == "minLevel" ? minLevel : maxLevel) = j[f].get<int>();
  }
  if (j.contains("weights")) {
    const auto& w = j["weights"];
    if (!w.is_array() || w.size() != 10) return fail("\"weights\" must list ten integers (factors 1 to 10)");
    for (int op = 1; op <= 10; ++op) {
      const auto& v = w[size_t(op - 1)];
      if (!v.is_number_integer() || v.get<int>() < 0) return fail("every weight must be a whole number >= 0");
      SetWeight(op, v.get<int>());
    }
  }
  return ok;
}
