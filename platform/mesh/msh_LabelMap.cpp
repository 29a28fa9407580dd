#include "msh_LabelMap.h"

msh_LabelMap::msh_LabelMap()
    : atr_LabelMap({
          {msh_MeshAssociation, "msh_MeshAssociation",
           "The mesh could not be associated with the current geometry."},
      }) {}
