#include "sptF_Module.h"

#include "cls_ClassMetadata.h"
#include "ftr_Feature.h"
#include "omi_Singleton.h"
#include "sptF_AutoSplitFaces.h"
#include "plt_Libraries.h"
#include "skcF_Placement.h"
#include "skc_Sketch.h"
#include "sptF_Cell.h"
#include "sptF_CellPartitions.h"
#include "sptF_Edge.h"
#include "sptF_EdgePartitions.h"
#include "sptF_Face.h"
#include "sptF_FacePartitions.h"
#include "sptF_LabelMap.h"
#include "sptF_SketchPartitions.h"
#include "sptF_Types.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("sptF");
// Registration is once per process, whatever the balance of the calls.
bool registered = false;

int const gmuFeature = int(gmu_Feature::TypeId());
int const cellBase = int(sptF_TypeId(sptF_CellNumber));
int const edgeBase = int(sptF_TypeId(sptF_EdgeNumber));
int const faceBase = int(sptF_TypeId(sptF_FaceNumber));

// Row n belongs to the class of number n: 7, its base's type identifier and
// its name.
typ_Entry const entries[] = {{0, nullptr, 0, 0},
                             {1, "sptF_Cell", 7, gmuFeature},
                             {2, "sptF_CellExtendedFace", 7, cellBase},
                             {3, "sptF_CellPatchNEdges", 7, cellBase},
                             {4, "sptF_CellPatchNPts", 7, cellBase},
                             {5, "sptF_CellPln3Pts", 7, cellBase},
                             {6, "sptF_CellPlnDtmPlane", 7, cellBase},
                             {7, "sptF_CellPlnEdgePt", 7, cellBase},
                             {8, "sptF_CellPlnPtNormal", 7, cellBase},
                             {9, "sptF_CellSweepEdges", 7, cellBase},
                             {10, "sptF_Edge", 7, gmuFeature},
                             {11, "sptF_Face", 7, gmuFeature},
                             {12, "sptF_FaceByCurve", 7, faceBase},
                             {13, "sptF_FaceByLine", 7, faceBase},
                             {14, "sptF_FaceExtendedFace", 7, faceBase},
                             {15, "sptF_FaceIntersect", 7, faceBase},
                             {16, "sptF_FaceSketch", 7, faceBase},
                             {17, "sptF_AutoSplitFaces", 7, gmuFeature},
                             {18, "sptF_FacePlnDtmPlane", 7, faceBase},
                             {19, "sptF_EdgeByPoint", 7, edgeBase},
                             {20, "sptF_EdgeByParameter", 7, edgeBase},
                             {21, "sptF_EdgeByDatumPlane", 7, edgeBase},
                             {22, "sptF_CellSketch", 7, cellBase}};

// The metadata callbacks of the 22 classes, in alphabetical order of the
// class names.
cls_MetadataRegistrar::Callback const callbacks[] = {
    &sptF_AutoSplitFacesMD,
    &sptF_CellMD,          &sptF_CellExtendedFaceMD, &sptF_CellPatchNEdgesMD,  &sptF_CellPatchNPtsMD,
    &sptF_CellPln3PtsMD,   &sptF_CellPlnDtmPlaneMD,  &sptF_CellPlnEdgePtMD,    &sptF_CellPlnPtNormalMD,
    &sptF_CellSketchMD,    &sptF_CellSweepEdgesMD, &sptF_EdgeMD,            &sptF_EdgeByDatumPlaneMD,
    &sptF_EdgeByParameterMD, &sptF_EdgeByPointMD,    &sptF_FaceMD,             &sptF_FaceByCurveMD,
    &sptF_FaceByLineMD,    &sptF_FaceExtendedFaceMD, &sptF_FaceIntersectMD,    &sptF_FacePlnDtmPlaneMD,
    &sptF_FaceSketchMD};
}  // namespace

typ_ArchCompEntry sptF_ArchEntry() { return typ_ArchCompEntry(entries, 23); }

void sptF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  omi_Singleton<sptF_LabelMap>::Instance();
  if (registered) return;
  registered = true;
  typ_ArchCompTable::Instance().InsertEntry(sptF_Component, sptF_ArchEntry());
  {
    // The sketch classes the partitions use are brought up with them.
    skc_Sketch sketch;
    skcF_Placement placement(0);
    (void)placement;
  }
  cls_MetadataRegistrar* metadata = omi_Singleton<cls_MetadataRegistrar>::Instance();
  for (auto callback : callbacks) metadata->initClassMetadata(callback, 3);
}

void sptF_finalize(int& count) {
  // The counter stops at zero: an unbalanced finalise does nothing.
  if (uses.Uses() <= 0) return;
  if (uses.Finalize(count)) omi_Singleton<sptF_LabelMap>::Finalize();
}
