#pragma once
// The activity kinds. The numbers are stored in the data assets and the
// names are used as text (analytics event names), so neither may change.

#include <cstdint>
#include <optional>
#include <string_view>

enum class ActivityKind : int32_t {
  TABLE_PRACTICE = 0,  // one table in order, x 1 to x 10
  TABLE_RANDOM = 1,    // random exercises from the chosen tables; answer the product
  TABLE_CLEAR_X = 2,   // the product is shown; answer the missing second factor
  TABLE_TRICKY = 3,    // "My tricky facts": the facts this child still needs, from their own answers
};

// "TABLE_PRACTICE", "TABLE_RANDOM", "TABLE_CLEAR_X", "TABLE_TRICKY"; "" for any other value.
std::string_view ActivityKindName(ActivityKind kind);
// Inverse of ActivityKindName (exact spelling).
std::optional<ActivityKind> ActivityKindFromName(std::string_view name);

// Variant numbers of an activity card.
inline constexpr int kVariantKeypad = 0;
inline constexpr int kVariantTwoOptions = 1;
