#pragma once
// The defaults of one group of session options: the group's scripting path
// and the names of the options it keeps.
#include <vector>

#include "cow_String.h"
#include "mem_AllocationOperators.h"

class sesK_OptionDefaults : public mem_AllocationOperators {
public:
  // The name lists end with a null entry; either may be null.
  sesK_OptionDefaults(char const* path, char const* label, char const* const* names, char const* const* moreNames)
      : path_(path ? path : ""), label_(label ? label : "") {
    for (char const* const* list : {names, moreNames})
      for (char const* const* n = list; n && *n; ++n) names_.emplace_back(*n);
  }
  sesK_OptionDefaults(sesK_OptionDefaults const&) = delete;
  sesK_OptionDefaults& operator=(sesK_OptionDefaults const&) = delete;

  cow_String const& Path() const { return path_; }
  cow_String const& Label() const { return label_; }
  std::vector<cow_String> const& Names() const { return names_; }

private:
  cow_String path_;
  cow_String label_;
  std::vector<cow_String> names_;
};
