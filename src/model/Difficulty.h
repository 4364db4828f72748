#pragma once
// One difficulty band (a data asset): for the table levels minLevel..maxLevel,
// how likely each second factor 1..10 is in a random exercise, and per table
// 2..9 the two second factors drawn last, so none comes again at once.
//
// Tables outside 2..9 (table 1 can be chosen for the random kinds) are drawn
// by the weights alone, without the repeat check and without being recorded.
// A band with fewer than three factors of positive weight cannot always avoid
// the last two draws: then the weighted draw is taken as it is.

#include <nlohmann/json.hpp>
#include <vector>

class Difficulty {
 public:
  int minLevel = 0;  // inclusive
  int maxLevel = 0;  // inclusive
  int secondOperand1Weight = 1;
  int secondOperand2Weight = 1;
  int secondOperand3Weight = 1;
  int secondOperand4Weight = 1;
  int secondOperand5Weight = 1;
  int secondOperand6Weight = 1;
  int secondOperand7Weight = 1;
  int secondOperand8Weight = 1;
  int secondOperand9Weight = 1;
  int secondOperand10Weight = 1;

  // Working copy of the ten weights in factor order, built on the first draw
  // after a reset (so weight changes in between take effect).
  std::vector<int> operandsWeighList;
  std::vector<int> table2AlreadySeenOperandsList{0, 0};
  std::vector<int> table3AlreadySeenOperandsList{0, 0};
  std::vector<int> table4AlreadySeenOperandsList{0, 0};
  std::vector<int> table5AlreadySeenOperandsList{0, 0};
  std::vector<int> table6AlreadySeenOperandsList{0, 0};
  std::vector<int> table7AlreadySeenOperandsList{0, 0};
  std::vector<int> table8AlreadySeenOperandsList{0, 0};
  std::vector<int> table9AlreadySeenOperandsList{0, 0};
  int alreadySeen2ListCurrentIndex = 0;
  int alreadySeen3ListCurrentIndex = 0;
  int alreadySeen4ListCurrentIndex = 0;
  int alreadySeen5ListCurrentIndex = 0;
  int alreadySeen6ListCurrentIndex = 0;
  int alreadySeen7ListCurrentIndex = 0;
  int alreadySeen8ListCurrentIndex = 0;
  int alreadySeen9ListCurrentIndex = 0;

  static constexpr int MAX_SEEN_OPERAND_COUNT = 2;

  // A second factor 1..10 for `table`, recorded as seen for tables 2..9.
  int GetWeightRandomOperand(int table);
  // Clears the working lists: weights rebuilt on the next draw, seen lists
  // back to two zeros, counters to 0.
  void ResetRandomness();
  bool IsLevelInsideThreshold(int level) const { return minLevel <= level && level <= maxLevel; }

  // Weight of second factor 1..10 (the field; 0 outside 1..10).
  int Weight(int operand) const;
  void SetWeight(int operand, int weight);

  // {"minLevel":0,"maxLevel":2,"weights":[w1..w10]}; missing fields keep
  // their defaults. False and `error` on a malformed field.
  bool ApplyJson(const nlohmann::json& j, std::string* error = nullptr);

  // Helpers of the draw (public for tests).
  void SetupOperandWeightList();
  bool IsAValidCandidate(int table, int operand);
  // The table's seen list; null (and an error line) outside 2..9.
  std::vector<int>* GetAlreadySeendOperandList(int table);
  void SetNewSeenValue(int table, int seenOperand);

 private:
  int* SeenIndexFor(int table);
  int WeightedCandidate();
};
