// The stored form of the three virtual-topology features, their class
// metadata and the reader of the automatic feature's version 1109.
#include "vtcF_Persist.h"

#include "cls_ClassMetadata.h"
#include "cls_TypeAdapter.h"
#include "cls_xpLists.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcF_RestoreSftGeomFtr.h"
#include "vtcF_SoftenGeomFtr.h"

namespace {

cls_FieldHandle const hPartBased("partBased", 0), hPids("pids", 1), hShortEdges("removeShortEdges", 2),
    hSmallFaces("removeSmallFaces", 3), hSliverFaces("removeSliverFaces", 4),
    hSmallAngleFaces("removeSmallAngleFaces", 5), hRedundantEnts("removeRedundantEnts", 6),
    hBlendControls("applyBlendControls", 7), hShortEdgeThreshold("shortEdgeThreshold", 8),
    hSmallFaceThreshold("smallFaceThreshold", 9), hSliverFaceThreshold("sliverFaceThreshold", 10),
    hSmallFaceAngleThreshold("smallFaceAngleThreshold", 11), hCornerAngleTol("cornerAngleTol", 12),
    hBlendAngleTol("blendAngleTol", 13), hBlendRadiusTol("blendRadiusTol", 14);

char const* const kAutoName = "vtcF_AutoVirtualTopoFtr";
constexpr int kOldVersion = 1109;

void AddBool(cls_ClassRegistrar& reg, cls_FieldHandle const& h) { reg.AddAttribute(h, cls_AttrBool, 1, cls_CollSingle); }
void AddDouble(cls_ClassRegistrar& reg, cls_FieldHandle const& h) {
  reg.AddAttribute(h, cls_AttrDouble, 1, cls_CollSingle);
}
void AddPids(cls_ClassRegistrar& reg, cls_FieldHandle const& h) {
  reg.AddAttribute(h, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
}

// Writes the property base of a feature that stores nothing of its own.
template <class T>
void WriteBaseOnly(T const& f, cls_WriteVisitor const& w, cls_Uid const& uid) {
  if (!w.StartWrite(f.DynTypeId(), uid)) return;
  f.rgnF_Property::DBWrite(cls_WriteVisitor(w, rgnF_Property::TypeId()));
}

}  // namespace

// ---------------------------------------------------------------- soften and restore

vtcF_SoftenGeomFtr::vtcF_SoftenGeomFtr(cls_ReadVisitor const& r)
    : vtcF_Feature(cls_ReadVisitor(r, rgnF_Property::TypeId())), uid_(r.GetUid()) {
  SetGeometricFeature();
}

void vtcF_SoftenGeomFtr::DBWrite(cls_WriteVisitor const& w) const { WriteBaseOnly(*this, w, uid_); }

vtcF_RestoreSftGeomFtr::vtcF_RestoreSftGeomFtr(cls_ReadVisitor const& r)
    : vtcF_Feature(cls_ReadVisitor(r, rgnF_Property::TypeId())), uid_(r.GetUid()) {
  SetGeometricFeature();
}

void vtcF_RestoreSftGeomFtr::DBWrite(cls_WriteVisitor const& w) const { WriteBaseOnly(*this, w, uid_); }

// ---------------------------------------------------------------- automatic

vtcF_AutoVirtualTopoFtr::vtcF_AutoVirtualTopoFtr(cls_ReadVisitor const& r)
    : vtcF_Feature(cls_ReadVisitor(r, rgnF_Property::TypeId())), created_(true), partBased_(r.ReadBool(hPartBased)) {
  SetGeometricFeature();
  options_.removeShortEdges = r.ReadBool(hShortEdges);
  options_.removeSmallFaces = r.ReadBool(hSmallFaces);
  options_.removeSliverFaces = r.ReadBool(hSliverFaces);
  options_.removeSmallAngleFaces = r.ReadBool(hSmallAngleFaces);
  options_.removeRedundantEnts = r.ReadBool(hRedundantEnts);
  options_.applyBlendControls = r.ReadBool(hBlendControls);
  options_.shortEdgeThreshold = r.ReadDouble(hShortEdgeThreshold);
  options_.smallFaceThreshold = r.ReadDouble(hSmallFaceThreshold);
  options_.sliverFaceThreshold = r.ReadDouble(hSliverFaceThreshold);
  options_.smallFaceAngleThreshold = r.ReadDouble(hSmallFaceAngleThreshold);
  options_.cornerAngleTol = r.ReadDouble(hCornerAngleTol);
  options_.blendAngleTol = r.ReadDouble(hBlendAngleTol);
  options_.blendRadiusTol = r.ReadDouble(hBlendRadiusTol);
  uid_ = r.GetUid();
  if (r.Has(hPids)) {
    cls_xp1DArrayListUint ids(cls_ReadVisitor(r, hPids), &pidsUid_);
    pids_.reserve(std::size_t(ids.Length()));
    for (unsigned id : ids.Values()) pids_.push_back(int(id));
  }
}

void vtcF_AutoVirtualTopoFtr::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  rgnF_Property::DBWrite(cls_WriteVisitor(w, rgnF_Property::TypeId()));
  w.WriteBool(hPartBased, partBased_);
  w.WriteBool(hShortEdges, options_.removeShortEdges);
  w.WriteBool(hSmallFaces, options_.removeSmallFaces);
  w.WriteBool(hSliverFaces, options_.removeSliverFaces);
  w.WriteBool(hSmallAngleFaces, options_.removeSmallAngleFaces);
  w.WriteBool(hRedundantEnts, options_.removeRedundantEnts);
  w.WriteBool(hBlendControls, options_.applyBlendControls);
  w.WriteDouble(hShortEdgeThreshold, options_.shortEdgeThreshold);
  w.WriteDouble(hSmallFaceThreshold, options_.smallFaceThreshold);
  w.WriteDouble(hSliverFaceThreshold, options_.sliverFaceThreshold);
  w.WriteDouble(hSmallFaceAngleThreshold, options_.smallFaceAngleThreshold);
  w.WriteDouble(hCornerAngleTol, options_.cornerAngleTol);
  w.WriteDouble(hBlendAngleTol, options_.blendAngleTol);
  w.WriteDouble(hBlendRadiusTol, options_.blendRadiusTol);
  // The list keeps its identity in the feature, so each save writes the same one.
  cls_Uid owner = pidsUid_;
  cls_xp1DArrayListUint ids(&owner, int(pids_.size()));
  for (int id : pids_) ids.Append(unsigned(id));
  ids.DBWrite(cls_WriteVisitor(w, hPids));
}

// ---------------------------------------------------------------- version 1109

void vtcF_AutoVirtualTopoFtr_1109::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD(kAutoName, vtcF_AutoVirtualTopoFtr::TypeId(), kOldVersion, false, rgnF_Property::TypeId());
  AddBool(reg, cls_FieldHandle("partBased", 0));
  AddBool(reg, cls_FieldHandle("removeShortEdges", 2));
  AddBool(reg, cls_FieldHandle("removeSmallFaces", 3));
  AddBool(reg, cls_FieldHandle("removeSliverFaces", 4));
  AddBool(reg, cls_FieldHandle("removeSmallAngleFaces", 5));
  AddBool(reg, cls_FieldHandle("removeIsolatedVrts", 6));
  AddBool(reg, cls_FieldHandle("removeRedundantVrts", 7));
  AddBool(reg, cls_FieldHandle("removeScratchEdges", 8));
  AddBool(reg, cls_FieldHandle("removeRedundantEdges", 9));
  AddDouble(reg, cls_FieldHandle("shortEdgeThreshold", 10));
  AddDouble(reg, cls_FieldHandle("smallFaceThreshold", 11));
  AddDouble(reg, cls_FieldHandle("sliverFaceThreshold", 12));
  AddDouble(reg, cls_FieldHandle("smallFaceAngleThreshold", 13));
  AddDouble(reg, cls_FieldHandle("cornerAngleTol", 14));
  AddDouble(reg, cls_FieldHandle("dihedralAngleTol", 15));
  AddPids(reg, cls_FieldHandle("pids", 1));
}

void vtcF_AutoVirtualTopoFtr_1109::SchemaChanges(dbc_DatabaseConverter& converter) {
  converter.GetConverter(vtcF_AutoVirtualTopoFtr::Version)
      .Upgrade(kAutoName, vtcF_AutoVirtualTopoFtr::TypeId(), kOldVersion);
  // Only these four are set; the old row is not read.
  converter.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    row.SetBool(rfm_FieldHandle("removeRedundantEnts", -1), true);
    row.SetBool(rfm_FieldHandle("applyBlendControls", -1), true);
    row.SetDouble(rfm_FieldHandle("blendAngleTol", -1), 60.0);
    row.SetDouble(rfm_FieldHandle("blendRadiusTol", -1), 1.0);
  });
}

// ---------------------------------------------------------------- metadata

void vtcF_SoftenGeomFtrMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<vtcF_SoftenGeomFtr>>("vtcF_SoftenGeomFtr", 800, rgnF_Property::TypeId()));
}

void vtcF_AutoVirtualTopoFtrMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<vtcF_AutoVirtualTopoFtr>>(kAutoName, vtcF_AutoVirtualTopoFtr::Version,
                                                              rgnF_Property::TypeId()));
  AddBool(reg, hPartBased);
  AddBool(reg, hShortEdges);
  AddBool(reg, hSmallFaces);
  AddBool(reg, hSliverFaces);
  AddBool(reg, hSmallAngleFaces);
  AddBool(reg, hRedundantEnts);
  AddBool(reg, hBlendControls);
  AddDouble(reg, hShortEdgeThreshold);
  AddDouble(reg, hSmallFaceThreshold);
  AddDouble(reg, hSliverFaceThreshold);
  AddDouble(reg, hSmallFaceAngleThreshold);
  AddDouble(reg, hCornerAngleTol);
  AddDouble(reg, hBlendAngleTol);
  AddDouble(reg, hBlendRadiusTol);
  AddPids(reg, hPids);
}

void vtcF_RestoreSftGeomFtrMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<vtcF_RestoreSftGeomFtr>>("vtcF_RestoreSftGeomFtr", 1135, rgnF_Property::TypeId()));
}
