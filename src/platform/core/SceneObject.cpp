/*
 * Keeps the scene tree consistent as objects are created, moved, switched on or off and searched.
 * Each parent owns its children, while roots are handed to the World, which also runs the
 * component callbacks and the deferred destruction. Scene id and keep flag are read from the root,
 * so a whole tree shares them. Changes to the active flag or the parent compare the effective
 * active state before and after, and notify the World only when it flips.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/World.h"

SceneObject::SceneObject(std::string n, bool isRect) : name(std::move(n)), transform_(this, isRect) {
  ++World::Get().liveObjects_;
}

SceneObject::~SceneObject() {
  // Children first, then components, so that Refs into the subtree expire
  // while the parent still exists.
  children_.clear();
  components_.clear();
  --World::Get().liveObjects_;
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), false));
  SceneObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    // Only a root stores its scene; descendants find it by walking up.
    raw->sceneId_ = World::Get().currentSceneId();
    World::Get().AddRoot(std::move(obj));
  }
  return raw;
}

SceneObject* SceneObject::CreateUI(std::string name, SceneObject* parent) {
  SceneObject* o = Create(std::move(name), parent);
  o->transform_.MakeRect();
  // MakeRect preserves the local position, which under a rectangle parent can leave an offset from
  // the anchors. Zeroing it puts the pivot on the anchor reference point.
  o->transform_.SetAnchoredPosition3D({});
  return o;
}

void SceneObject::Destroy(SceneObject* obj) {
  if (obj) World::Get().QueueDestroy(obj);
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

int SceneObject::root_scene_id() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->sceneId_;
}

// Flags the whole tree, not just this object. A subtree later moved under another root follows
// that root's flag instead.
void SceneObject::SetKeepAcrossScenes() { root()->keep_ = true; }
bool SceneObject::keepAcrossScenes() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->keep_;
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  World& w = World::Get();
  // Under an inactive ancestor both readings are false, so only the flag changes and no callbacks
  // run. During construction, activation is left out here as well.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (was && !now)
    w.DisableTree(this);
  else if (!was && now && !w.constructing() && !pendingDestroy_)
    w.ActivateTree(this);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (SceneObject* p = newParent; p; p = p->parent_)
    assert(p != this && "SetParent: an object cannot become a child of its own subtree");
  World& w = World::Get();
  const bool was = activeInHierarchy();
  // World values must be read before the move, while the old parent chain still applies.
  const Vec3 worldPos = transform_.position();
  const float worldRot = transform_.rotation();

  // Holds ownership between the two lists; without it, erasing the old slot would destroy this
  // object.
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    self = std::move(*it);
    sib.erase(it);
  } else {
    self = w.DetachRoot(this);
    if (!self) return;  // not registered: nothing to move
  }
  // parent_ still names the old parent here, so the walk reaches the old root. After the next line
  // it would no longer give the scene being left.
  const int oldScene = root_scene_id();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else {
    sceneId_ = oldScene;
    w.AddRoot(std::move(self));
  }
  // Otherwise the local values stay as they are and the object shifts along with its new parent.
  // Scale is not compensated in either case.
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
  }
  const bool now = activeInHierarchy();
  if (was && !now)
    w.DisableTree(this);
  else if (!was && now && !w.constructing() && !pendingDestroy_)
    w.ActivateTree(this);
}

int SceneObject::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const int cur = siblingIndex();
  // The index is the final position, after removal. In A B C D, moving A to 2 first leaves B C D,
  // then gives B C A D.
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (cur == index) return;
  auto self = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  sib.insert(sib.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* cur = this;
  // An empty path returns this object. Each step takes the first live child of that name and never
  // backtracks, so with two children named "a", "a/b" looks only in the first.
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == part && !c->pendingDestroy_) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

// Walks depth-first, remembering the first match of either kind and stopping at the first active
// one. An inactive match is therefore returned only when the subtree has no active match. Subtrees
// pending destruction are skipped whole.
static void FindDeepImpl(SceneObject* o, std::string_view name, SceneObject*& active, SceneObject*& any) {
  if (o->pendingDestroy()) return;
  if (o->name == name) {
    if (!any) any = o;
    if (!active && o->activeInHierarchy()) active = o;
  }
  if (active) return;
  for (auto& c : o->children()) {
    FindDeepImpl(c.get(), name, active, any);
    if (active) return;
  }
}

SceneObject* SceneObject::FindDeep(std::string_view n) {
  SceneObject *active = nullptr, *any = nullptr;
  FindDeepImpl(this, n, active, any);
  return active ? active : any;
}

std::string SceneObject::Path() const {
  std::string p = name;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
  return p;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner must be set before the World can run the component's creation below. Outside
  // construction, on an active object, that happens before AddComponent returns, so fields the
  // caller sets afterwards come too late for it.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  World& w = World::Get();
  if (!w.constructing() && activeInHierarchy() && !pendingDestroy_) w.CreateAndEnable(raw);
}
