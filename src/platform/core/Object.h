#pragma once
// Base of everything that lives in a scene, and the weak handle `Ref<T>` that
// components use to point at each other. A Ref reads as empty once its target
// is destroyed, so a stale reference (a controller of an unloaded scene, say)
// never dangles.

#include <cassert>
#include <memory>
#include <string>

class Object {
 public:
  Object() : life_(std::make_shared<Life>(Life{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  struct Life {
    Object* self;
  };
  std::weak_ptr<Life> LifeToken() const { return life_; }

 private:
  std::shared_ptr<Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Reset(o.get());
  }

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const {
    T* p = get();
    assert(p && "Ref: the referenced object is missing or was destroyed");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p)
      life_ = static_cast<const Object*>(p)->LifeToken();
    else
      life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<Object::Life> life_;
};
