#pragma once
// The five kinds of position constraint (see asoF_Position): coincident
// points, edge to edge (also coaxial and parallel edges), face to face (also
// parallel faces), coincident coordinate systems, and contact.
//
// Type identifiers (component 671): asoF_EdgeEdge 43974661 (class 5),
// asoF_FaceFace 43974662 (6), asoF_ContactGeom 43974663 (7),
// asoF_ParallelCsys 43974665 (9), asoF_CoincidentPoint 43974666 (10).
//
// GetFeatureEntities hands out the hit records of the movable side, then of
// the fixed side: the entity a point, line or plane stands for on its owner
// instance (nothing for one given by values), the coordinate-system datums,
// the regions of the contact's two sets.
#include <memory>

#include "asoF_Position.h"
#include "dtu_Datum.h"
#include "gdy_HitRecordList.h"
#include "ftr_PrimaryObject.h"
#include "gsl_Plane.h"

class asoF_CoincidentPoint : public asoF_Position {
public:
  static unsigned TypeId();
  // Points carry their owner (gsl_Dot::OwnerFeatID); 0 is the assembly.
  asoF_CoincidentPoint(int movable, ftr_PrimaryObject& assembly, std::shared_ptr<gsl_Dot const> movablePoint,
                       std::shared_ptr<gsl_Dot const> fixedPoint);
  explicit asoF_CoincidentPoint(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_CoincidentPoint>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  cow_String GetDescription() const override { return "Coincident Point"; }
  cow_String GetSpecDescription() const override { return asoF_Position::GetSpecDescription(); }
  unsigned DynTypeId() const override { return TypeId(); }
  void GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const override;

protected:
  bool Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) override;
  cow_String SpecTitle() const override { return "Coincident Point constraint\n"; }

private:
  cls_Uid uid_;
  std::shared_ptr<gsl_Dot const> dot_, refDot_;
};

class asoF_EdgeEdge : public asoF_Position {
public:
  static unsigned TypeId();
  // With `edgeToEdge` the lines are made to coincide (at the clearance, for
  // an instance that is not three-dimensional), otherwise only parallel.
  asoF_EdgeEdge(int movable, ftr_FeatureList& list, std::shared_ptr<gsl_StLine const> movableEdge,
                std::shared_ptr<gsl_StLine const> fixedEdge, bool flip, bool edgeToEdge, double clearance);
  explicit asoF_EdgeEdge(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_EdgeEdge>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // "Coaxial" for a movable axis, else "Edge to Edge" or "Parallel Edge".
  cow_String GetDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const override;
  // The lines point the same way (flip applied) and lie the clearance apart.
  bool IsSatisfied(ftr_FeatureList const& list) const override;
  bool IsEdgeToEdge() const { return align_; }

protected:
  bool Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) override;

private:
  cls_Uid uid_;
  double Clearance(ftr_FeatureList const& list) const;
  std::shared_ptr<gsl_StLine const> edge_, refEdge_;
  bool align_ = false;
};

class asoF_FaceFace : public asoF_Position {
public:
  static unsigned TypeId();
  // Parallel faces.
  asoF_FaceFace(int movable, ftr_FeatureList& list, std::shared_ptr<gsl_Plane const> movableFace,
                std::shared_ptr<gsl_Plane const> fixedFace, bool flip);
  // Face to face, the clearance apart.
  asoF_FaceFace(int movable, ftr_FeatureList& list, std::shared_ptr<gsl_Plane const> movableFace,
                std::shared_ptr<gsl_Plane const> fixedFace, bool flip, double clearance);
  explicit asoF_FaceFace(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_FaceFace>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  cow_String GetDescription() const override { return alignFace_ ? "Face to Face" : "Parallel Face"; }
  unsigned DynTypeId() const override { return TypeId(); }
  void GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const override;
  bool IsFaceToFace() const { return alignFace_; }

protected:
  bool Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) override;

private:
  cls_Uid uid_;
  std::shared_ptr<gsl_Plane const> plane_, refPlane_;
  bool alignFace_ = false;
};

class asoF_ParallelCsys : public asoF_Position {
public:
  static unsigned TypeId();
  // References name the owner instance, then the datum feature of its part.
  asoF_ParallelCsys(int movable, ftr_PrimaryObject& assembly, dtmC_DatumRef const& movableCsys,
                    dtmC_DatumRef const& fixedCsys);
  explicit asoF_ParallelCsys(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_ParallelCsys>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  cow_String GetDescription() const override { return "Coincident Csys"; }
  unsigned DynTypeId() const override { return TypeId(); }
  void GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const override;
  // The coordinate system a reference names, placed by its owner's
  // transform; false when it names none. `owner` receives the owner id and
  // `datumFeature` the id of the datum feature in the owner's part.
  static bool Resolve(ftr_FeatureList const& list, dtmC_DatumRef const& ref, dtu_DatumCsys& csys, int& owner,
                      int* datumFeature = nullptr);

protected:
  bool Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) override;

private:
  cls_Uid uid_;
  dtmC_DatumRef csys_, refCsys_;
};

class asoF_ContactGeom : public asoF_Position {
public:
  static unsigned TypeId();
  // The geometry of two sets of the assembly, moved along `direction`.
  asoF_ContactGeom(int movable, ftr_FeatureList& list, int movableSet, int fixedSet, gsl_Vector const& direction,
                   double clearance, bool isFace, bool isFaceEdges);
  explicit asoF_ContactGeom(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_ContactGeom>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  cow_String GetDescription() const override { return "Contact"; }
  unsigned DynTypeId() const override { return TypeId(); }
  void GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const override;
  // Pairs measured and pairs whose boxes ruled them out, at the last
  // regeneration.
  int LastQueries() const { return queries_; }

protected:
  bool Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) override;
  bool UsesCollector() const override { return false; }

private:
  cls_Uid uid_;
  int movableSet_ = 0, fixedSet_ = 0;
  gsl_PersistentVector dir_;
  bool isFace_ = true, isFaceEdges_ = false;
  int queries_ = 0;
};

void asoF_CoincidentPointMD(cls_ClassRegistrar& registrar);
void asoF_EdgeEdgeMD(cls_ClassRegistrar& registrar);
void asoF_FaceFaceMD(cls_ClassRegistrar& registrar);
void asoF_ParallelCsysMD(cls_ClassRegistrar& registrar);
void asoF_ContactGeomMD(cls_ClassRegistrar& registrar);
