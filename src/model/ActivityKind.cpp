/*
 * Converts activity kinds to their fixed names and back.
 */
#include "model/ActivityKind.h"

std::string_view ActivityKindName(ActivityKind kind) {
  switch (kind) {
    case ActivityKind::TABLE_PRACTICE:
      return "TABLE_PRACTICE";
    case ActivityKind::TABLE_RANDOM:
      return "TABLE_RANDOM";
    case ActivityKind::TABLE_CLEAR_X:
      return "TABLE_CLEAR_X";
    case ActivityKind::TABLE_TRICKY:
      return "TABLE_TRICKY";
  }
  return "";
}

std::optional<ActivityKind> ActivityKindFromName(std::string_view name) {
  // A new kind must be added to this list as well as to the switch above, or its name will not be
  // found. The empty name matches none.
  for (ActivityKind k : {ActivityKind::TABLE_PRACTICE, ActivityKind::TABLE_RANDOM, ActivityKind::TABLE_CLEAR_X,
                         ActivityKind::TABLE_TRICKY})
    if (name == ActivityKindName(k)) return k;
  return std::nullopt;
}
