#pragma once
#include "mem_AllocationOperators.h"

// The options of the mesh editor's display (a type of the mesh editor).
class bmg_MeshEditorOptions : public mem_AllocationOperators {
public:
  virtual ~bmg_MeshEditorOptions() = default;
};
