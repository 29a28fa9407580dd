#pragma once
// The singleton of toolsets, highlighters, caches and message tables.
// Instance() makes the object on first use; a constructor may record itself
// first with SetInstance(this), so that what it builds can reach it.
// Finalize() deletes it.
template <class T>
class omi_Singleton {
public:
  static T* Instance() {
    if (!instance_) {
      T* made = new T();
      if (!instance_) instance_ = made;
    }
    return instance_;
  }
  static bool Exists() { return instance_ != nullptr; }
  static T* Peek() { return instance_; }
  static void SetInstance(T* t) { instance_ = t; }
  static void Finalize() {
    T* t = instance_;
    instance_ = nullptr;
    delete t;
  }
private:
  static inline T* instance_ = nullptr;
};
