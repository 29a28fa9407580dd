#pragma once
// The sweep features: a part's solid (type 2) or shell (type 18), or one
// added to it, made by sweeping the profile of one sketch (sketch 0) along
// the path of another (sketch 1). prtF_Sweep (component 607, class 12)
// works in the path sketch's coordinates with the older construction;
// prtF_Sweep1 (class 33) carries path and profile into the part, and checks
// a solid sweep for cells and, on request, for crossing faces.
//
// Each regeneration stands the profile across the path at its start: the
// profile sketch's transformation is replaced unless the path starts along
// the profile sketch's normal.
#include <memory>
#include <ostream>

#include "prtF_SketchOps.h"

class prtF_SweepBase : public prtF_Feature, public prtF_SketchHolder {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  gml_BaseSketch* GetPathSketch() { return GetSketch(1); }
  // Holds a copy of the sketch as the path.
  void SetPathSketch(gml_BaseSketch* sketch);
  // The path wire; held only while a regeneration runs.
  gml_ToolGeometry const* PathTool() const { return pathTool_.get(); }
  void Print(std::ostream& out) const;

protected:
  prtF_SweepBase(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path, bool shell);
  prtF_SweepBase(prtF_SweepBase const& o);
  explicit prtF_SweepBase(cls_ReadVisitor const& r);
  void Write(cls_WriteVisitor const& w, unsigned typeId) const;
  virtual bool Solid(gml_BaseSketch& profile, gml_BaseSketch& path) = 0;
  virtual bool Shell(gml_BaseSketch& profile, gml_BaseSketch& path) = 0;
  virtual char const* ClassName() const = 0;
  // Stands the profile across the path's start point `s` with tangent `t`
  // (both where the profile is to be): rotation vectors x = unit(z x t),
  // y = t x x and t, translation to s. The held sketch follows.
  void AlignProfile(gml_BaseSketch& profile, gsl_Point const& s, gsl_Vector const& t);
  // The profile's wires 1..n joined into one tool, in sketch or part
  // coordinates; null with the message set.
  std::unique_ptr<gml_ToolGeometry> ProfileWires(gml_BaseSketch const& profile, bool inPart);
  // Unites the swept tool; "Can't perform the boolean" unless a text is set.
  bool Unite(gml_ToolGeometry const& sweep);

  bool ok_ = true;
  std::unique_ptr<gml_ToolGeometry> pathTool_;
  cls_Uid uid_;
};

class prtF_Sweep : public prtF_SweepBase {
public:
  static unsigned TypeId() { return prtF_TypeId(12); }
  static constexpr int Version = 800;
  prtF_Sweep(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path);
  prtF_Sweep(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path, bool shell);
  prtF_Sweep(prtF_Sweep const& o) = default;
  explicit prtF_Sweep(cls_ReadVisitor const& r) : prtF_SweepBase(r) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Sweep>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override { Write(w, TypeId()); }

protected:
  bool Solid(gml_BaseSketch& profile, gml_BaseSketch& path) override;
  bool Shell(gml_BaseSketch& profile, gml_BaseSketch& path) override;
  char const* ClassName() const override { return "prtF_Sweep"; }

private:
  // The path wire and the sweep's x axis, both in the path sketch.
  bool Path(gml_BaseSketch& profile, gml_BaseSketch& path, gsl_Vector& xAxis);
  bool SweepAndUnite(gml_ToolGeometry const& profile, gsl_Vector const& xAxis);
};

class prtF_Sweep1 : public prtF_SweepBase {
public:
  static unsigned TypeId() { return prtF_TypeId(33); }
  static constexpr int Version = 800;
  prtF_Sweep1(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path);
  prtF_Sweep1(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path, bool shell);
  prtF_Sweep1(prtF_Sweep1 const& o) = default;
  explicit prtF_Sweep1(cls_ReadVisitor const& r) : prtF_SweepBase(r) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Sweep1>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override { Write(w, TypeId()); }

protected:
  bool Solid(gml_BaseSketch& profile, gml_BaseSketch& path) override;
  bool Shell(gml_BaseSketch& profile, gml_BaseSketch& path) override;
  char const* ClassName() const override { return "prtF_Sweep1"; }

private:
  // The path wire carried into the part, and the profile aligned with it.
  bool PathAndAlign(gml_BaseSketch& profile, gml_BaseSketch& path);
  // Whether the face-face check runs: the list's "checkSelfIntersection"
  // option or debug flag 607 at level 1.
  bool CheckRequested() const;
};

void prtF_SweepMD(cls_ClassRegistrar& registrar);
void prtF_Sweep1MD(cls_ClassRegistrar& registrar);
