#include "platform/media/Material.h"

#include <deque>
#include <unordered_map>

// Property names are interned once for the run; a deque keeps the returned
// references valid as more names arrive.

namespace {
struct PropertyTable {
  std::unordered_map<std::string, int> ids;
  std::deque<std::string> names{std::string()};  // id 0: no property
};
PropertyTable& Table() {
  static PropertyTable t;
  return t;
}
}  // namespace

int Material::PropertyToID(const std::string& property) {
  PropertyTable& t = Table();
  auto it = t.ids.find(property);
  if (it != t.ids.end()) return it->second;
  const int id = static_cast<int>(t.names.size());
  t.names.push_back(property);
  t.ids.emplace(property, id);
  return id;
}

const std::string& Material::PropertyName(int id) {
  PropertyTable& t = Table();
  if (id <= 0 || id >= static_cast<int>(t.names.size())) return t.names[0];
  return t.names[static_cast<size_t>(id)];
}
