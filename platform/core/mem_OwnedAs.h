#pragma once
// Owners handed on as the kind they hold: the road from a virtual Copy()
// that answers std::unique_ptr<Base> to a caller that needs the copy's own
// kind.
#include <cassert>
#include <memory>
#include <type_traits>

// The object of `owned` as a D, owned; null for null. The caller knows the
// kind (a copy of a D is a D): a debug build checks it.
template <class D, class B>
std::unique_ptr<D> mem_OwnedAs(std::unique_ptr<B> owned) {
  static_assert(std::is_base_of<B, D>::value, "mem_OwnedAs hands a base on as a kind derived from it");
  assert(!owned || dynamic_cast<D*>(owned.get()));
  return std::unique_ptr<D>(static_cast<D*>(owned.release()));
}

namespace mem_detail {
template <class D, class B>
std::unique_ptr<D> Owned(std::unique_ptr<B> copy) {
  return mem_OwnedAs<D>(std::move(copy));
}
// A copy answered raw.
template <class D, class B>
std::unique_ptr<D> Owned(B* copy) {
  return mem_OwnedAs<D>(std::unique_ptr<B>(copy));
}
}  // namespace mem_detail

// A copy of `object` through its virtual Copy(), owned, as the kind the
// caller holds it by.
template <class T>
std::unique_ptr<T> mem_CopyOf(T const& object) {
  return mem_detail::Owned<T>(object.Copy());
}
