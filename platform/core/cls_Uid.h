#pragma once
// Unique identifier of a persistent or scripting object. A new identifier is
// drawn from a process-wide counter; copies carry the same value.
#include <cstdint>

class cls_Uid {
public:
  cls_Uid() : value_(Next()) {}
  explicit cls_Uid(uint64_t value) : value_(value) {}
  cls_Uid(cls_Uid const&) = default;
  cls_Uid& operator=(cls_Uid const&) = default;

  uint64_t Value() const { return value_; }
  bool operator==(cls_Uid const& o) const { return value_ == o.value_; }
  bool operator!=(cls_Uid const& o) const { return value_ != o.value_; }
  bool operator<(cls_Uid const& o) const { return value_ < o.value_; }

  // Makes sure identifiers drawn from now on are above `value` (after a read).
  static void Reserve(uint64_t value);

private:
  static uint64_t Next();
  uint64_t value_;
};
