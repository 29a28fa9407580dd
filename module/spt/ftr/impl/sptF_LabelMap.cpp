#include "sptF_LabelMap.h"

sptF_LabelMap::sptF_LabelMap() {
  Add(1, "Partition face");
  Add(2, "Partition cell");
  Add(3, "Partition edge");
  Add(4, "Partition cell: Extend face");
  Add(5, "Partition cell: N-sided patch from edges");
  Add(6, "Partition cell: N-sided patch from points");
  Add(7, "Partition cell: Define cutting plane by 3 points");
  Add(8, "Partition cell: Use datum plane");
  Add(9, "Partition cell: Define cutting plane by normal to edge");
  Add(10, "Partition cell: Define cutting plane by point and normal");
  Add(11, "Partition cell: Extrude/Sweep edges");
  Add(12, "Partition cell: Sketch");
  Add(13, "Partition edge: Pick point");
  Add(14, "Partition edge: Edge parameter");
  Add(15, "Partition edge: Use datum plane");
  Add(16, "Partition face: Auto partition");
  Add(17, "Partition face: Curved path normal to 2 edges");
  Add(18, "Partition face: Shortest path between 2 points");
  Add(19, "Partition face: Extend face");
  Add(20, "Partition face: Intersect by other faces");
  Add(21, "Partition face: Use datum plane");
  Add(22, "Partition face: Sketch");
  Add(23, "Edge Parameter (0<t<1)");
  Add(24, "Parameter On First Edge (0<=t<=1)");
  Add(25, "Parameter On Second Edge (0<=t<=1)");
  Add(26, "Projection Distance ( >0 )");
}

void sptF_LabelMap::Add(unsigned key, char const* text) {
  labels_[key] = atr_String(text);
  texts_[key] = cow_String(text);
  keys_.push_back(key);
}

atr_String sptF_LabelMap::LabelString(unsigned key) const {
  auto it = labels_.find(key);
  return it == labels_.end() ? atr_String() : it->second;
}

cow_String sptF_LabelMap::Text(unsigned key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? cow_String() : it->second;
}

atr_String sptF_LabelMap::Label(unsigned key) { return omi_Singleton<sptF_LabelMap>::Instance()->LabelString(key); }
