#include "msh_LabelMap.h"

msh_LabelMap::msh_LabelMap()
    : atr_LabelMap({
          {msh_MeshAssociation, "msh_MeshAssociation",
           "The mesh could not be associated with the current geometry."},
          // Progress of the mesh generator.
          {msh_RgnMeshProgress, "msh_RgnMeshProgress", "Meshing regions"},
          {msh_RgnMeshProgress_Units, "msh_RgnMeshProgress_Units", "regions"},
          {msh_MergeProgress, "msh_MergeProgress", "Merging meshes..."},
      }) {}
