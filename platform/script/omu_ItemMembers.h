#pragma once
// Members of a sequence's items read in bulk, without an object per item:
// a sequence that offers them answers omu_InterfaceObj::ItemMembers(). A
// reader (the Python bridge's iteration) asks here first and makes the
// item's object only for a member answered NotHere.
#include <string_view>

class omu_ItemMembers {
public:
  enum Form { NotHere, Integer, Text, Integers, Reals };
  struct Value {
    Form form = NotHere;
    long long integer = 0;
    char const* text = nullptr;  // lives as long as the process
    int const* integers = nullptr;
    double const* reals = nullptr;
    int count = 0;  // of integers or reals
  };
  virtual ~omu_ItemMembers() = default;
  // Member `name` of item `index` (0 <= index < the sequence's length).
  // May throw where the item's object would refuse the member; the reader
  // then asks the item's object, which gives the refusal.
  virtual Value ItemMember(int index, std::string_view name) const = 0;
};
