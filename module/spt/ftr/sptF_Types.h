#pragma once
// Type identifiers of the partition classes (component 603): the component
// shifted left by 16 bits plus the class number.
constexpr int sptF_Component = 603;
constexpr unsigned sptF_TypeId(int classNumber) { return (unsigned(sptF_Component) << 16) + unsigned(classNumber); }

// The class numbers: 1 to 16 follow the names' alphabetical order, 17 to 22
// were added later.
enum sptF_ClassNumber {
  sptF_CellNumber = 1,
  sptF_CellExtendedFaceNumber = 2,
  sptF_CellPatchNEdgesNumber = 3,
  sptF_CellPatchNPtsNumber = 4,
  sptF_CellPln3PtsNumber = 5,
  sptF_CellPlnDtmPlaneNumber = 6,
  sptF_CellPlnEdgePtNumber = 7,
  sptF_CellPlnPtNormalNumber = 8,
  sptF_CellSweepEdgesNumber = 9,
  sptF_EdgeNumber = 10,
  sptF_FaceNumber = 11,
  sptF_FaceByCurveNumber = 12,
  sptF_FaceByLineNumber = 13,
  sptF_FaceExtendedFaceNumber = 14,
  sptF_FaceIntersectNumber = 15,
  sptF_FaceSketchNumber = 16,
  sptF_AutoSplitFacesNumber = 17,
  sptF_FacePlnDtmPlaneNumber = 18,
  sptF_EdgeByPointNumber = 19,
  sptF_EdgeByParameterNumber = 20,
  sptF_EdgeByDatumPlaneNumber = 21,
  sptF_CellSketchNumber = 22
};

// The debug flag of the partitions: above 1 the split steps print their
// progress and write the model and the cutting tool to files.
constexpr int sptF_DebugFlag = 603;
