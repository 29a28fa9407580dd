#pragma once
// Shortcuts to data of the model database (ddr_Shortcut<T>): a counted
// holder of the shortcut's implementation, shared by every copy, and the
// shortcut's own identity. An empty shortcut has no implementation and
// answers HasValue false and empty names.
#include <cstdint>
#include <memory>

#include "cls_Uid.h"
#include "cow_COW.h"
#include "omu_Shortcut.h"

// The work of a shortcut to data of type T: its names and paths.
template <class T>
class ddr_ShortcutImpl : public mem_AllocationOperators {
public:
  virtual ~ddr_ShortcutImpl() = default;
  virtual std::unique_ptr<ddr_ShortcutImpl> Copy() const = 0;
  virtual cow_String Name() const = 0;
  virtual cow_String Path() const = 0;
  virtual cow_String PythonPath() const = 0;
};

template <class T>
class ddr_Shortcut : public omu_ShortcutBase {
public:
  ddr_Shortcut() = default;
  // Holds its own copy of the implementation.
  explicit ddr_Shortcut(ddr_ShortcutImpl<T> const& impl) : holder_(impl.Copy()) {}
  // Shares the holder and copies the identity.
  ddr_Shortcut(ddr_Shortcut const& o) : omu_ShortcutBase(o), holder_(o.holder_), uid_(o.uid_) {}
  // The holder's count is raised before the old one is let go, so that
  // assigning a shortcut to itself changes no count.
  ddr_Shortcut& operator=(ddr_Shortcut const& o) {
    holder_ = o.holder_;
    uid_ = o.uid_;
    return *this;
  }
  ~ddr_Shortcut() override = default;

  bool HasValue() const override { return holder_.ConstGet() != nullptr; }
  cow_String Name() const override { return HasValue() ? holder_.ConstGet()->Name() : cow_String(); }
  cow_String Path() const override { return HasValue() ? holder_.ConstGet()->Path() : cow_String(); }
  cow_String PythonPath() const override { return HasValue() ? holder_.ConstGet()->PythonPath() : cow_String(); }

  cls_Uid const& Uid() const { return uid_; }
  int32_t ShareCount() const { return holder_.ShareCount(); }
  bool SharesWith(ddr_Shortcut const& o) const { return holder_.SharesWith(o.holder_); }

private:
  cow_COW<ddr_ShortcutImpl<T>, cow_Virtual<ddr_ShortcutImpl<T>>> holder_;
  cls_Uid uid_;
};
