#pragma once
// Messages of the geometry library.
#include "atr_LabelMap.h"
#include "omi_Singleton.h"

enum gml_LabelEnm {
  gml_UnsupportedVirtualTopology = 1,
  gml_OperationFailed,
  gml_NoSuchEntity,
  gml_VT_FaceRepairSliver
};

class gml_LabelMap : public atr_LabelMap {
public:
  gml_LabelMap();
  static gml_LabelMap& Instance() { return *omi_Singleton<gml_LabelMap>::Instance(); }
};
