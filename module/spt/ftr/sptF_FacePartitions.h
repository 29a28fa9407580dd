#pragma once
// The face partitions: the target faces split by the shortest path between
// two points (sptF_FaceByLine, type 41), by a curved path normal to two
// edges (sptF_FaceByCurve, 42), by another face's surface extended
// (sptF_FaceExtendedFace, 43), by other faces (sptF_FaceIntersect, 44) and
// by a datum plane (sptF_FacePlnDtmPlane, 59). Each finds its inputs again
// at every regeneration and fails, not OK, when one is gone; nothing is
// thrown.
#include <memory>

#include "cow_COW.h"
#include "omu_PrimEnum.h"
#include "dtmF_Plane.h"
#include "sptF_Face.h"

class sptF_FaceByLine : public sptF_Face {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_FaceByLineNumber); }
  sptF_FaceByLine(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces, gsl_Dot const* point1,
                  gsl_Dot const* point2);
  sptF_FaceByLine(sptF_FaceByLine const&) = default;
  explicit sptF_FaceByLine(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_FaceByLine>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  sptF_DotHandle const& Dot1() const { return dot1_; }
  sptF_DotHandle const& Dot2() const { return dot2_; }

  // The cut of a virtual face: a plane strip through both points.
  std::unique_ptr<gml_ToolGeometry> MakeVirtualFaceSplitShell(ftr_FeatureList const& list, gml_FaceGI const* face,
                                                              gsl_Point const& p1, gsl_Point const& p2) const;
  // The unit tangent at path end 1 or 2 and whether that end's edge is
  // straight; false when the end is not on an edge or a vertex of the face.
  bool GetEndTangent(gml_FaceGI const* face, int end, bool mode, gsl_Vector& tangent, bool& straight) const;
  bool CheckEndTangents(gml_FaceGI const* face, bool& coplanar) const;
  bool GetEndPlaneNormal(gml_FaceGI const* face, int end, bool force, gsl_Vector& normal) const;
  bool NormalFromEndEdges(gml_FaceGI const* face, gsl_Point const& p1, gsl_Point const& p2, gsl_Vector& n) const;
  static bool NormalFromSurfaceSamples(gml_FaceGI const* face, gsl_Point const& pa, gsl_Point const& pb,
                                       gsl_Vector& n);
  static double GetShellHalfWidth(gml_FaceGI const* face, gsl_Point const& p1, gsl_Point const& p2,
                                  gsl_Vector const& n);
  // The same for a box and the chord direction u.
  static double GetShellHalfWidth(gsl_BBox const& box, gsl_Vector const& u, gsl_Vector const& n);

private:
  bool ok_ = true;
  sptF_DotHandle dot1_;
  sptF_DotHandle dot2_;
  cls_Uid uid_;
};

class sptF_FaceByCurve : public sptF_Face {
public:
  enum sptF_FaceByCurveType { FACE_BY_CURVE_POINT = 0, FACE_BY_CURVE_PARAMETER = 1 };
  static unsigned TypeId() { return sptF_TypeId(sptF_FaceByCurveNumber); }
  // Ends at normalised parameters of the two edges (feature parameters
  // "parameter1" and "parameter2", so an edit moves the path).
  sptF_FaceByCurve(ftr_FeatureList* list, gml_BaseIGC<gml_FaceGI> const& face, gml_BaseIGC<gml_CoedgeGI> const& edge1,
                   gml_BaseIGC<gml_CoedgeGI> const& edge2, double parameter1, double parameter2);
  // Ends at points on the two edges.
  sptF_FaceByCurve(ftr_FeatureList* list, gml_BaseIGC<gml_FaceGI> const& face, gml_BaseIGC<gml_CoedgeGI> const& edge1,
                   gml_BaseIGC<gml_CoedgeGI> const& edge2, gsl_Dot const* point1, gsl_Dot const* point2);
  sptF_FaceByCurve(sptF_FaceByCurve const& o);
  explicit sptF_FaceByCurve(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_FaceByCurve>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  sptF_FaceByCurveType GetMethod() const { return method_; }
  double ParamEdge1() const { return paramEdge1_; }
  double ParamEdge2() const { return paramEdge2_; }
  geu_EdgeDescriptor const* Edge1Descriptor() const { return edge1_.get(); }
  geu_EdgeDescriptor const* Edge2Descriptor() const { return edge2_.get(); }
  // Path ends closer than 1e-6 make no path.
  static bool EndsApart(gsl_Point const& q1, gsl_Point const& q2);

private:
  void RecordEdges(gml_BaseIGC<gml_FaceGI> const& face, gml_BaseIGC<gml_CoedgeGI> const& edge1,
                   gml_BaseIGC<gml_CoedgeGI> const& edge2);
  bool ok_ = true;
  sptF_FaceByCurveType method_ = FACE_BY_CURVE_POINT;
  std::unique_ptr<geu_EdgeDescriptor> edge1_;
  std::unique_ptr<geu_EdgeDescriptor> edge2_;
  double paramEdge1_ = 0.0;
  double paramEdge2_ = 0.0;
  sptF_DotHandle dot1_;
  sptF_DotHandle dot2_;
  cls_Uid uid_;
};

class sptF_FaceExtendedFace : public sptF_Face {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_FaceExtendedFaceNumber); }
  sptF_FaceExtendedFace(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                        gml_BaseIGC<gml_FaceGI> const& extendFace);
  sptF_FaceExtendedFace(sptF_FaceExtendedFace const& o);
  explicit sptF_FaceExtendedFace(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_FaceExtendedFace>(*this); }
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

class sptF_FaceIntersect : public sptF_Face {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_FaceIntersectNumber); }
  sptF_FaceIntersect(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces, int count,
                     gml_BaseIGC<gml_FaceGI> const* cuttingFaces);
  sptF_FaceIntersect(sptF_FaceIntersect const& o);
  explicit sptF_FaceIntersect(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_FaceIntersect>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  int NumCutFaces() const { return int(cutting_.size()); }
  geu_FaceDescriptor const& CuttingDescriptor(int i) const { return *cutting_[std::size_t(i)]; }

private:
  bool ok_ = true;
  std::vector<std::unique_ptr<geu_FaceDescriptor>> cutting_;
  cls_Uid listUid_;
  cls_Uid uid_;
};

class sptF_FacePlnDtmPlane : public sptF_Face {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_FacePlnDtmPlaneNumber); }
  sptF_FacePlnDtmPlane(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                       dtmF_Plane const& datumPlane);
  sptF_FacePlnDtmPlane(sptF_FacePlnDtmPlane const&) = default;
  explicit sptF_FacePlnDtmPlane(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_FacePlnDtmPlane>(*this); }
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

// Metadata callbacks of the face leaves.
void sptF_FaceByCurveMD(cls_ClassRegistrar& registrar);
void sptF_FaceByLineMD(cls_ClassRegistrar& registrar);
void sptF_FaceExtendedFaceMD(cls_ClassRegistrar& registrar);
void sptF_FaceIntersectMD(cls_ClassRegistrar& registrar);
void sptF_FacePlnDtmPlaneMD(cls_ClassRegistrar& registrar);

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptF_FaceByCurve::sptF_FaceByCurveType, 1>::table[];
