#include "prtF_AnalyticRigidSurf.h"

#include <cmath>
#include <memory>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gml_Construct.h"
#include "gsl_Util.h"

namespace {
cls_FieldHandle const hDepth("_displayed_depth", 0), hOk("_ok", 1);

using Tool = std::unique_ptr<gml_ToolGeometry>;

double Resolution() { return gsl_Util::DistanceResolution(); }

// The sketch's wire 1 in sketch coordinates, or null.
Tool SketchWire(gml_BaseSketch const& sketch) {
  bool closed = false;
  TopoDS_Wire w = sketch.GetWire(1, closed);
  if (w.IsNull()) return nullptr;
  return std::make_unique<gml_ToolGeometry>(w);
}
}  // namespace

prtF_AnalyticRigidSurf::prtF_AnalyticRigidSurf(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch,
                                               int type, double depth)
    : prtF_Feature(instId, list), prtF_SketchHolder(static_cast<gmu_Feature&>(*this)), depth_(depth) {
  SetSketch(sketch.DeepCopy(), 0);
  SetFeatureType(type);
  NameFromDescription(GetDescription());
}

prtF_AnalyticRigidSurf::prtF_AnalyticRigidSurf(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch)
    : prtF_AnalyticRigidSurf(instId, list, sketch, 48, 360.0) {}

prtF_AnalyticRigidSurf::prtF_AnalyticRigidSurf(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch,
                                               bdo_Space space)
    : prtF_AnalyticRigidSurf(instId, list, sketch, space == bdo_AXISYMMETRIC ? 50 : 49, 0.0) {}

prtF_AnalyticRigidSurf::prtF_AnalyticRigidSurf(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch,
                                               double depth)
    : prtF_AnalyticRigidSurf(instId, list, sketch, 47, depth) {
  AddParam(ftr_Param("depth", depth, "Depth (for display only)"));
}

prtF_AnalyticRigidSurf::prtF_AnalyticRigidSurf(prtF_AnalyticRigidSurf const& o)
    : prtF_Feature(o),
      prtF_SketchHolder(o, static_cast<gmu_Feature&>(*this)),
      depth_(o.depth_),
      ok_(o.ok_),
      uid_(o.uid_) {}

prtF_AnalyticRigidSurf::prtF_AnalyticRigidSurf(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      prtF_SketchHolder(cls_ReadVisitor(r, prtF_Feature::TypeId()), static_cast<gmu_Feature&>(*this)),
      depth_(cls_ReadVisitor(r, hDepth)),
      ok_(r.ReadBool(hOk, false)),
      uid_(r.GetUid()) {}

void prtF_AnalyticRigidSurf::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  depth_.DBWrite(cls_WriteVisitor(w, hDepth));
  w.WriteBool(hOk, ok_);
}

void prtF_AnalyticRigidSurf::UpdateTimeStamps() {
  prtF_Feature::UpdateTimeStamps();
  if (GetFeatureType() == 48 || GetFeatureType() == 50) UpdateTimeStamp(ftr_TS_ASPECT2, false);
}

cow_String prtF_AnalyticRigidSurf::GetSpecDescription() const {
  switch (GetFeatureType()) {
    case 47: return cow_String(atr_Translate("3D Analytical rigid shell, extruded").Text());
    case 48: return cow_String(atr_Translate("3D Analytical rigid shell, revolved").Text());
    case 49:
    case 50: return cow_String(atr_Translate("2D Analytical rigid shell, planar wire").Text());
    default: return GetDescription();
  }
}

bool prtF_AnalyticRigidSurf::VerifySketch(gml_BaseSketch const* sketch, bool forRevolution) {
  if (!sketch) return false;
  cow_String message;
  if (sketch->VerifyAnalyticRigid(forRevolution, message)) return true;
  if (!message.IsEmpty()) {
    cax_SetError(cax_KernelError, message.Text());
    cmdC_GetWIP()->Warning(atr_String(message.Text()));
  }
  return false;
}

void prtF_AnalyticRigidSurf::Print(std::ostream& out) const {
  out << "  Type: " << GetDescription().Text() << ", id:\t" << unsigned(GetId()) << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

bool prtF_AnalyticRigidSurf::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  gml_BaseSketch const* held = prtF_GetSketch(*this, 0);
  if (!held || !GetOrAddEvaluatedGeom()) return false;
  // The sketch operations work on a copy: the held sketch is read only here.
  std::unique_ptr<gml_BaseSketch> sketch(held->DeepCopy());
  switch (GetFeatureType()) {
    case 47: ok_ = Extruded(*sketch); break;
    case 48: ok_ = Revolved(*sketch); break;
    case 49: ok_ = Flat(*sketch, false); break;
    case 50: ok_ = Flat(*sketch, true); break;
    default: ok_ = false;
  }
  return ok_;
}

bool prtF_AnalyticRigidSurf::CenterLine(gml_BaseSketch& sketch, gsl_Point& a, gsl_Point& b, bool& side) {
  if (!sketch.MakeCenterLine(a, b, side, nullptr, false)) return false;
  double tol = Resolution();
  if (std::fabs(a.x()) > tol || std::fabs(b.x()) > tol) return false;
  if ((a.y() < b.y() && side) || (a.y() > b.y() && !side)) return false;
  return true;
}

bool prtF_AnalyticRigidSurf::Extruded(gml_BaseSketch& sketch) {
  if (!sketch.MakePath() || !VerifySketch(&sketch, false)) return false;
  Tool wire = SketchWire(sketch);
  if (!wire) return false;
  if (ftr_Param const* p = GetParamByName(cow_String("depth"))) depth_.SetDistance(p->value);
  double d = depth_.GetDistance();
  if (d < Resolution()) d = 2.0 * sketch.Size();
  // The wire laid at +d/2 and swept straight down to -d/2: half of the
  // surface on each side of the sketch plane.
  std::unique_ptr<gml_ToolGeometry> path(gml_Construct::WireTwoPoints(gsl_Point(0, 0, d / 2), gsl_Point(0, 0, -d / 2)));
  if (!path) return false;
  wire->Transform(gsl_Matrix::Translation(gsl_Vector(0, 0, d / 2)));
  if (!wire->ApplyTransform()) return false;
  Tool sweep(gml_Construct::SweepAlong2(wire->Shape(), path->Shape(), cax_SweepOptions()));
  if (!sweep || !gml_Construct::Success() || !prtF_CarryIntoPart(sketch, *sweep)) return false;
  return UniteBody(sweep->Body(), true, false);
}

bool prtF_AnalyticRigidSurf::Revolved(gml_BaseSketch& sketch) {
  gsl_Point a, b;
  bool side = false;
  if (!sketch.MakePath() || !CenterLine(sketch, a, b, side) || !VerifySketch(&sketch, true)) return false;
  Tool wire = SketchWire(sketch);
  if (!wire) return false;
  gsl_Vector axis = b - a;
  if (axis.IsZero()) return false;
  // A full turn of the wire about the centre line: the surface that the
  // wire swept along a unit circle about the line makes, built exactly.
  Tool sweep(gml_Construct::Revolve(wire->Shape(), a, side ? -axis : axis, 360.0));
  if (!sweep || !sweep->OK() || !prtF_CarryIntoPart(sketch, *sweep)) return false;
  if (!UniteBody(sweep->Body(), true, false)) return false;
  RecordAxis(prtF_ToPart(sketch, a), prtF_ToPart(sketch, axis));
  return true;
}

bool prtF_AnalyticRigidSurf::Flat(gml_BaseSketch& sketch, bool axisymmetric) {
  if (!sketch.MakePath()) return false;
  gsl_Point a, b;
  bool side = false;
  if (axisymmetric && !CenterLine(sketch, a, b, side)) return false;
  if (!VerifySketch(&sketch, axisymmetric)) return false;
  Tool wire = SketchWire(sketch);
  if (!wire || !prtF_CarryIntoPart(sketch, *wire)) return false;
  if (!UniteBody(wire->Body(), true, false)) return false;
  if (axisymmetric) RecordAxis(prtF_ToPart(sketch, a), prtF_ToPart(sketch, b - a));
  return true;
}

void prtF_AnalyticRigidSurfMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_AnalyticRigidSurf>>("prtF_AnalyticRigidSurf", prtF_AnalyticRigidSurf::Version,
                                                             prtF_Feature::TypeId()));
  reg.AddAttribute(hDepth, cls_AttrObject, prtF_XDist::TypeId(), cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}
