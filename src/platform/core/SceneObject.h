#pragma once
// A node of the scene tree: a name, a parent and children, an active flag, a
// transform and a list of components. Objects are owned by their parent (roots
// by the World). Destroy is deferred to the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class Component;

class SceneObject : public Object {
 public:
  // New object under `parent` (or a new root of the scene being built / the
  // active scene). UI objects carry a rectangle transform.
  static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  static SceneObject* CreateUI(std::string name, SceneObject* parent = nullptr);
  // Marks the object (and everything under it) for destruction at the end of
  // the frame. Components then get OnDisable and OnDestroy; Refs read empty.
  static void Destroy(SceneObject* obj);

  ~SceneObject() override;

  std::string name;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return children_[i].get(); }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // Moves the object under a new parent (nullptr: becomes a root of its scene).
  void SetParent(SceneObject* newParent, bool worldPositionStays = false);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Child by name, or by a path of names separated by '/'.
  SceneObject* Find(std::string_view path) const;
  // Depth-first search of the whole subtree (this object included) by name.
  SceneObject* FindDeep(std::string_view name);
  std::string Path() const;  // names from the root, separated by '/'

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool pendingDestroy() const { return pendingDestroy_; }

  // Keeps the object's root alive across single scene loads.
  void SetKeepAcrossScenes();
  bool keepAcrossScenes() const;
  int sceneId() const { return root_scene_id(); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Depth-first, parent before children, siblings in order (this object included).
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() {
    for (SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  SceneObject(std::string n, bool isRect);
  void AttachComponent(std::unique_ptr<Component> c);
  int root_scene_id() const;

  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  bool keep_ = false;  // meaningful on roots
  int sceneId_ = 0;    // meaningful on roots
};
