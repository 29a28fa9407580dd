#pragma once
// Counted holders and copy-on-write handles.
//
// cow_CountedHld<T> is a shared node whose first word is its count. A
// cow_COW<T> handle always points at a holder (a holder of a null node for an
// empty value); copying a handle shares the holder, and Get() gives the handle
// a holder of its own before a change.
#include <cstdint>
#include <memory>
#include <utility>

#include "mem_AllocationOperators.h"

template <class T>
class cow_CountedHld : public mem_AllocationOperators {
public:
  explicit cow_CountedHld(T* node) : count(1), node(node) {}
  ~cow_CountedHld() { delete node; }
  cow_CountedHld(cow_CountedHld const&) = delete;
  cow_CountedHld& operator=(cow_CountedHld const&) = delete;

  void AddRef() { ++count; }
  void Release() {
    if (count-- == 1) Delete();
  }
  void Delete() { delete this; }

  int32_t count;
  T* node;
};

template <class T>
struct cow_Plain {
  static T* Copy(T const& node) { return new T(node); }
};
// Copies through the node's virtual Copy, whether it hands over a raw
// pointer or a std::unique_ptr.
template <class T>
struct cow_Virtual {
  static T* Copy(T const& node) { return Take(node.Copy()); }

private:
  template <class U>
  static T* Take(U* copy) { return static_cast<T*>(copy); }
  template <class U>
  static T* Take(std::unique_ptr<U> copy) { return static_cast<T*>(copy.release()); }
};

template <class T, class Copier = cow_Plain<T>>
class cow_COW {
public:
  cow_COW() : hld_(new cow_CountedHld<T>(nullptr)) {}
  // Takes the node (also when no holder can be made for it).
  explicit cow_COW(std::unique_ptr<T> node) : hld_(Hold(node.release())) {}
  cow_COW(cow_COW const& o) : hld_(o.hld_) { hld_->AddRef(); }
  cow_COW(cow_COW&& o) noexcept : hld_(o.hld_) { o.hld_ = nullptr; }
  ~cow_COW() {
    if (hld_) hld_->Release();
  }
  cow_COW& operator=(cow_COW const& o) {
    o.hld_->AddRef();
    if (hld_) hld_->Release();
    hld_ = o.hld_;
    return *this;
  }
  cow_COW& operator=(cow_COW&& o) noexcept {
    std::swap(hld_, o.hld_);
    return *this;
  }

  T const* ConstGet() const { return hld_ ? hld_->node : nullptr; }
  bool IsNull() const { return ConstGet() == nullptr; }
  // The node, unshared first (copied when another handle shares it). A null
  // node becomes a default-constructed one.
  T* Get() {
    if (!hld_) hld_ = new cow_CountedHld<T>(nullptr);
    if (hld_->count > 1 || !hld_->node) {
      T* copy = hld_->node ? Copier::Copy(*hld_->node) : new T();
      if (hld_->count > 1) {
        cow_CountedHld<T>* own = Hold(copy);
        hld_->Release();
        hld_ = own;
      } else {
        hld_->node = copy;
      }
    }
    return hld_->node;
  }
  int32_t ShareCount() const { return hld_ ? hld_->count : 0; }
  bool SharesWith(cow_COW const& o) const { return hld_ == o.hld_; }

private:
  static cow_CountedHld<T>* Hold(T* node) {
    try {
      return new cow_CountedHld<T>(node);
    } catch (...) {
      delete node;
      throw;
    }
  }

  cow_CountedHld<T>* hld_;
};
