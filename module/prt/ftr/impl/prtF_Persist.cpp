#include "prtF_Persist.h"

#include "prtF_Feature.h"

namespace {
// Bases of the table: 0 none, otherwise the base's class number (14 the
// part-feature base; the framework's feature with sketches for 14 itself).
struct Row {
  int number;
  char const* name;
  int base;
};
int const gmuBase = -1;
Row const rows[] = {{1, "prtF_EEOffset", 0},
                    {2, "prtF_XDirn", 0},
                    {3, "prtF_XDist", 0},
                    {4, "prtF_ModExt", 5},
                    {5, "prtF_ModBase", 14},
                    {6, "prtF_ModRev", 5},
                    {7, "prtF_Extrude", 14},
                    {8, "prtF_Hole", 14},
                    {9, "prtF_OrphanMesh", 14},
                    {10, "prtF_Revolve", 14},
                    {11, "prtF_Round", 14},
                    {12, "prtF_Sweep", 14},
                    {13, "prtF_WireDots", 14},
                    {14, "prtF_Feature", gmuBase},
                    {15, "prtF_AnalyticRigidSurf", 14},
                    {16, "prtF_RigidBodyNode", 14},
                    {17, "prtF_DeleteFaces", 14},
                    {18, "prtF_ModSweep", 5},
                    {19, "prtF_Blank", 14},
                    {20, "prtF_DeleteEdges", 14},
                    {21, "prtF_DeleteVertices", 14},
                    {22, "prtF_DeleteCells", 14},
                    {23, "prtF_AddFaces", 14},
                    {24, "prtF_BlankCompressed", 19},
                    {25, "prtF_AddCells", 17},
                    {26, "prtF_DeleteFacesAndStitch", 17},
                    {27, "prtF_Stitch", 14},
                    {28, "prtF_ModExt1", 5},
                    {29, "prtF_ModRev1", 5},
                    {30, "prtF_ModSweep1", 5},
                    {31, "prtF_Extrude1", 14},
                    {32, "prtF_Revolve1", 14},
                    {33, "prtF_Sweep1", 14},
                    {34, "prtF_ModLoft", 14},
                    {35, "prtF_MappingCurve", 0},
                    {36, "prtF_MappingCurveArray", 0},
                    {37, "prtF_SplineDots", 14},
                    {38, "prtF_SkinLoft", 14},
                    {39, "prtF_PolyLineDots", 14},
                    {40, "prtF_RepairFaceNormals", 14},
                    {41, "prtF_RepairInvalidEdges", 14},
                    {42, "prtF_RemoveSmallFaces", 14},
                    {43, "prtF_RemoveSmallEdges", 14},
                    {44, "prtF_MergeEdges", 14},
                    {45, "prtF_RemoveSliverFaces", 14},
                    {46, "prtF_RemoveRedundantEntities", 14},
                    {47, "prtF_ConvertToPrecise", 14},
                    {48, "prtF_ConvertToAnalytical", 14},
                    {49, "prtF_ReplaceFaces", 14},
                    {50, "prtF_DeleteWireEdges", 14},
                    {51, "prtF_AttachmentDots", 14},
                    {52, "prtF_AttachmentLines", 14}};
}  // namespace

typ_ArchCompEntry prtF_ComponentEntry() {
  static typ_Entry entries[53];
  static bool filled = false;
  if (!filled) {
    for (Row const& r : rows) {
      typ_Entry& e = entries[r.number];
      e.classNumber = r.number;
      e.name = r.name;
      e.flags = 7;
      e.baseTypeId = r.base == 0 ? int(cls_NoParent)
                     : r.base == gmuBase ? int(gmu_Feature::TypeId())
                                         : int(prtF_TypeId(r.base));
    }
    filled = true;
  }
  return typ_ArchCompEntry(entries, 53);
}
