#pragma once
// The cell partitions by a plane or a face: the target cells split by the
// plane through a point normal to a line (sptF_CellPlnPtNormal, type 33),
// through three points (sptF_CellPln3Pts, 34), normal to an edge at a point
// (sptF_CellPlnEdgePt, 35), by a datum plane (sptF_CellPlnDtmPlane, 36) and
// by another face's surface extended (sptF_CellExtendedFace, 39), by a
// chain of edges extruded along a line or swept along a path edge
// (sptF_CellSweepEdges, 40), and one cell by a patch spanned by 3 to 5
// corner points (sptF_CellPatchNPts, 37) or bounded by 3 to 5 edges
// (sptF_CellPatchNEdges, 38). Each finds
// its inputs again at every regeneration and fails, not OK, when one is
// gone; nothing is thrown.
#include "dtmF_Plane.h"
#include "omu_PrimEnum.h"
#include "sptF_Cell.h"

class sptF_CellPlnPtNormal : public sptF_Cell {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_CellPlnPtNormalNumber); }
  sptF_CellPlnPtNormal(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells, gsl_Dot const* point,
                       gsl_StLine const* normal);
  sptF_CellPlnPtNormal(sptF_CellPlnPtNormal const&) = default;
  explicit sptF_CellPlnPtNormal(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellPlnPtNormal>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  sptF_DotHandle const& Point() const { return point_; }
  sptF_LineHandle const& Normal() const { return normal_; }

private:
  bool ok_ = true;
  sptF_DotHandle point_;
  sptF_LineHandle normal_;
  cls_Uid uid_;
};

class sptF_CellPln3Pts : public sptF_Cell {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_CellPln3PtsNumber); }
  sptF_CellPln3Pts(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells, gsl_Dot const* point1,
                   gsl_Dot const* point2, gsl_Dot const* point3);
  sptF_CellPln3Pts(sptF_CellPln3Pts const&) = default;
  explicit sptF_CellPln3Pts(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellPln3Pts>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  sptF_DotHandle const& Point(int i) const { return points_[i]; }

private:
  bool ok_ = true;
  sptF_DotHandle points_[3];
  cls_Uid uid_;
};

class sptF_CellPlnEdgePt : public sptF_Cell {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_CellPlnEdgePtNumber); }
  sptF_CellPlnEdgePt(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                     gml_BaseIGC<gml_CoedgeGI> const& edge, gsl_Dot const* point);
  sptF_CellPlnEdgePt(sptF_CellPlnEdgePt const& o);
  explicit sptF_CellPlnEdgePt(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellPlnEdgePt>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  geu_EdgeDescriptor const* EdgeDescriptor() const { return edge_.get(); }

private:
  bool ok_ = true;
  std::unique_ptr<geu_EdgeDescriptor> edge_;
  sptF_DotHandle point_;
  cls_Uid uid_;
};

class sptF_CellPlnDtmPlane : public sptF_Cell {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_CellPlnDtmPlaneNumber); }
  sptF_CellPlnDtmPlane(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                       dtmF_Plane const& datumPlane);
  sptF_CellPlnDtmPlane(sptF_CellPlnDtmPlane const&) = default;
  explicit sptF_CellPlnDtmPlane(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellPlnDtmPlane>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  dtmF_Plane const& ThePlane() const { return plane_; }

private:
  bool ok_ = true;
  dtmF_Plane plane_;
  cls_Uid uid_;
};

class sptF_CellExtendedFace : public sptF_Cell {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_CellExtendedFaceNumber); }
  sptF_CellExtendedFace(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                        gml_BaseIGC<gml_FaceGI> const& extendFace);
  sptF_CellExtendedFace(sptF_CellExtendedFace const& o);
  explicit sptF_CellExtendedFace(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellExtendedFace>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  geu_SurfDescriptor const* SurfDescriptor() const { return surf_.get(); }

private:
  bool ok_ = true;
  std::unique_ptr<geu_SurfDescriptor> surf_;
  cls_Uid uid_;
};

class sptF_CellPatchNPts : public sptF_Cell {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_CellPatchNPtsNumber); }
  // `count` (3 to 5) corner points in order round the patch.
  sptF_CellPatchNPts(ftr_FeatureList* list, gml_BaseIGC<gml_CellGI> const& cell, int count, gsl_Dot const** points);
  sptF_CellPatchNPts(sptF_CellPatchNPts const&) = default;
  explicit sptF_CellPatchNPts(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellPatchNPts>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  int NumCorners() const { return numCorners_; }
  sptF_DotHandle const& Point(int i) const { return points_[i]; }
  // Whether every side of the last patch made was an edge of the cell's
  // model (false when a side was a new straight wire).
  bool AllSidesWereEdges() const { return allEdges_; }

private:
  bool ok_ = true;
  int numCorners_ = 0;
  sptF_DotHandle points_[5];
  bool allEdges_ = false;
  cls_Uid uid_;
};

class sptF_CellSweepEdges : public sptF_Cell {
public:
  enum sptF_CellSweepType { CELL_EXTRUDE = 0, CELL_SWEEP = 1 };
  static unsigned TypeId() { return sptF_TypeId(sptF_CellSweepEdgesNumber); }
  // The profile's `count` edges extruded along the line (against it when
  // `sense` is false).
  sptF_CellSweepEdges(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells, int count,
                      gml_BaseIGC<gml_CoedgeGI> const* edges, gsl_StLine const* line, bool sense);
  // The profile's `count` edges swept along the path.
  sptF_CellSweepEdges(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells, int count,
                      gml_BaseIGC<gml_CoedgeGI> const* edges, gml_BaseIGC<gml_CoedgeGI> const& sweepPath);
  sptF_CellSweepEdges(sptF_CellSweepEdges const& o);
  explicit sptF_CellSweepEdges(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellSweepEdges>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  sptF_CellSweepType GetMethod() const { return method_; }
  geu_FaceDescriptor const* ProfileDescriptor() const { return profile_.get(); }
  geu_EdgeDescriptor const* PathDescriptor() const { return path_.get(); }
  sptF_LineHandle const& ExtrudeDirection() const { return extrudeDir_; }
  bool ExtrudeForward() const { return extrudeForward_; }

private:
  bool Extrude(std::vector<gml_CellGI*> const& found, std::vector<gml_CoedgeGI*>& profile, gsl_Matrix const& mp,
               ftr_FeatureList const& list);
  bool Sweep(std::vector<gml_CellGI*> const& found, std::vector<gml_CoedgeGI*>& profile, gsl_Matrix const& mp,
             bool straight, gsl_Point const& point, gsl_Vector const& normal);

  bool ok_ = true;
  sptF_CellSweepType method_ = CELL_EXTRUDE;
  std::unique_ptr<geu_FaceDescriptor> profile_;
  std::unique_ptr<geu_EdgeDescriptor> path_;
  sptF_LineHandle extrudeDir_;
  bool extrudeForward_ = true;
  cls_Uid uid_;
};

class sptF_CellPatchNEdges : public sptF_Cell {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_CellPatchNEdgesNumber); }
  // The patch bounded by `count` (3 to 5) edges that close a loop.
  sptF_CellPatchNEdges(ftr_FeatureList* list, gml_BaseIGC<gml_CellGI> const& cell, int count,
                       gml_BaseIGC<gml_CoedgeGI> const* edges);
  sptF_CellPatchNEdges(sptF_CellPatchNEdges const& o);
  explicit sptF_CellPatchNEdges(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellPatchNEdges>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  geu_FaceDescriptor const* FaceDescriptor() const { return face_.get(); }

private:
  bool ok_ = true;
  std::unique_ptr<geu_FaceDescriptor> face_;
  cls_Uid uid_;
};

// Metadata callbacks of the cell leaves.
void sptF_CellExtendedFaceMD(cls_ClassRegistrar& registrar);
void sptF_CellPatchNEdgesMD(cls_ClassRegistrar& registrar);
void sptF_CellPatchNPtsMD(cls_ClassRegistrar& registrar);
void sptF_CellPln3PtsMD(cls_ClassRegistrar& registrar);
void sptF_CellPlnDtmPlaneMD(cls_ClassRegistrar& registrar);
void sptF_CellPlnEdgePtMD(cls_ClassRegistrar& registrar);
void sptF_CellPlnPtNormalMD(cls_ClassRegistrar& registrar);
void sptF_CellSweepEdgesMD(cls_ClassRegistrar& registrar);

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptF_CellSweepEdges::sptF_CellSweepType, 1>::table[];
