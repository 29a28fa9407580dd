#include "gml_LabelMap.h"

gml_LabelMap::gml_LabelMap()
    : atr_LabelMap({
          {gml_UnsupportedVirtualTopology, "gml_UnsupportedVirtualTopology",
           "This operation is not supported on geometry with virtual topology."},
          {gml_OperationFailed, "gml_OperationFailed", "The geometry operation failed."},
          {gml_NoSuchEntity, "gml_NoSuchEntity", "The entity no longer exists."},
          {gml_VT_FaceRepairSliver, "gml_VT_FaceRepairSliver", "Sliver removal is not possible on a virtual face."},
      }) {}
