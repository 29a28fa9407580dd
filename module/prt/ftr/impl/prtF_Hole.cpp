#include "prtF_Hole.h"

#include <cmath>

#include "ftr_FeatureList.h"
#include "geu_Persist.h"
#include "gml_Construct.h"
#include "gsl_Util.h"
#include "skc_Factories.h"
#include "skc_Sketch.h"

namespace {
cls_FieldHandle const hOk("_ok", 0), hPlane("_target_plane", 1), hDirection("_extrude_direction", 2),
    hDistance("_extrude_distance", 3), hPosition("_edge_edge_offset", 4), hDiameter("_diameter", 5),
    hLabel("_gm_label", 6);

using Tool = std::unique_ptr<gml_ToolGeometry>;

double Tolerance() { return gsl_Util::DistanceResolution(); }

// A unit vector orthogonal to v.
gsl_Vector AnyOrthogonalUnit(gsl_Vector const& v) {
  gsl_Vector a = std::fabs(v.x()) < 0.9 ? gsl_Vector(1, 0, 0) : gsl_Vector(0, 1, 0);
  return v.Cross(a).Normalized();
}
}  // namespace

prtF_Hole::prtF_Hole(unsigned instId, ftr_FeatureList* list, gsl_Plane const& plane, double diameter,
                     gml_CoedgeGI const& e1, double d1, gml_CoedgeGI const& e2, double d2, prtF_XDist const& distance,
                     int type)
    : prtF_Feature(instId, list),
      plane_(plane.Copy()),
      direction_(true),
      distance_(distance),
      position_(instId, plane.PointOn(), e1, d1, e2, d2),
      diameter_(diameter) {
  if (plane.OwnerFeatureId() > 0) AppendParentID(plane.OwnerFeatureId(), true);
  AppendPickedOwners(int(instId), {&e1, &e2});
  SetFeatureType(type);
  NameFromDescription(GetDescription());
  AddParam(ftr_Param("diameter", diameter, "Diameter"));
  AddParam(ftr_Param("distFromE1", d1, "Dist from E1"));
  AddParam(ftr_Param("distFromE2", d2, "Dist from E2"));
  if (type == 26) AddParam(ftr_Param("depth", distance.GetDistance(), "Depth"));
}

prtF_Hole::prtF_Hole(unsigned instId, ftr_FeatureList* list, gsl_Plane const& plane, bool, double diameter,
                     gml_CoedgeGI const& e1, double d1, gml_CoedgeGI const& e2, double d2)
    : prtF_Hole(instId, list, plane, diameter, e1, d1, e2, d2, prtF_XDist(prtF_XDist::ThroughAll()), 27) {}

prtF_Hole::prtF_Hole(unsigned instId, ftr_FeatureList* list, gsl_Plane const& plane, bool, double diameter,
                     gml_CoedgeGI const& e1, double d1, gml_CoedgeGI const& e2, double d2, double depth)
    : prtF_Hole(instId, list, plane, diameter, e1, d1, e2, d2, prtF_XDist(depth), 26) {}

prtF_Hole::prtF_Hole(prtF_Hole const& o)
    : prtF_Feature(o),
      ok_(o.ok_),
      plane_(o.plane_),
      direction_(o.direction_),
      distance_(o.distance_),
      position_(o.position_),
      diameter_(o.diameter_),
      label_(o.label_),
      uid_(o.uid_) {}

prtF_Hole::prtF_Hole(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      ok_(r.ReadBool(hOk, false)),
      plane_(r.ReadShared<gsl_Plane, cow_Virtual<gsl_Plane>>(hPlane, gsl_Plane::TypeId())),
      direction_(cls_ReadVisitor(r, hDirection)),
      distance_(cls_ReadVisitor(r, hDistance)),
      position_(cls_ReadVisitor(r, hPosition)),
      diameter_(r.ReadDouble(hDiameter, 0.0)),
      label_(r.ReadString(hLabel)),
      uid_(r.GetUid()) {}

void prtF_Hole::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  if (plane_.IsNull()) w.WriteNullObject(hPlane, gsl_Plane::TypeId());
  else gsl_WritePlane(cls_WriteVisitor(w, hPlane, plane_.ShareCount()), *plane_.ConstGet());
  direction_.DBWrite(cls_WriteVisitor(w, hDirection));
  distance_.DBWrite(cls_WriteVisitor(w, hDistance));
  position_.DBWrite(cls_WriteVisitor(w, hPosition));
  w.WriteDouble(hDiameter, diameter_);
  w.WriteString(hLabel, label_);
}

void prtF_HoleMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_Hole>>("prtF_Hole", prtF_Hole::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPlane, cls_AttrObject, gsl_Plane::TypeId(), cls_CollSingle);
  reg.AddAttribute(hDirection, cls_AttrObject, prtF_XDirn::TypeId(), cls_CollSingle);
  reg.AddAttribute(hDistance, cls_AttrObject, prtF_XDist::TypeId(), cls_CollSingle);
  reg.AddAttribute(hPosition, cls_AttrObject, prtF_EEOffset::TypeId(), cls_CollSingle);
  reg.AddAttribute(hDiameter, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hLabel, cls_AttrString, 1, cls_CollSingle);
}

cow_String prtF_Hole::GetSpecDescription() const {
  if (GetFeatureType() == 26) return cow_String("Cut circular hole, blind");
  if (GetFeatureType() == 27) return cow_String("Cut circular hole, through-all");
  return cow_String();
}

void prtF_Hole::Print(std::ostream& out) const {
  out << (GetFeatureType() == 26 ? "Blind hole feature, id:\t" : "Thru' hole feature, id:\t") << GetId() << '\n'
      << std::flush;
  ftr_Param const* e1 = GetParamByName("distFromE1");
  ftr_Param const* e2 = GetParamByName("distFromE2");
  out << "\tDiameter:\t" << diameter_ << '\n' << std::flush;
  out << "\t1st offset:\t" << (e1 ? e1->value : position_.GetD1()) << '\n' << std::flush;
  out << "\t2nd offset:\t" << (e2 ? e2->value : position_.GetD2()) << '\n' << std::flush;
  if (GetFeatureType() != 27) out << "\tDepth:\t" << distance_.GetDistance() << '\n' << std::flush;
  if (IsSuppressed()) out << "\tFeature is suppressed" << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

Tool prtF_Hole::Cylinder(double r, double h) {
  skc_Sketch circle;
  skc_GeomFactory(&circle, 2).CreateCircle(gsl_Point(0, 0, 0), gsl_Point(0, r, 0), 0, false);
  if (!circle.MakeSection()) return nullptr;
  Tool shell = std::make_unique<gml_ToolGeometry>(circle.ShellFromSketch());
  if (shell->IsEmpty()) return nullptr;
  Tool path(gml_Construct::WireTwoPoints(gsl_Point(0, 0, 0), gsl_Point(0, 0, h)));
  if (!path || !path->OK()) return nullptr;
  return Tool(gml_Construct::SweepAlong2(shell->Shape(), path->Shape(), cax_SweepOptions()));
}

bool prtF_Hole::Regenerate(ftr_FeatureList& list) {
  int type = GetFeatureType();
  if (type != 26 && type != 27) return ok_ = false;
  if (ftr_Param const* p = GetParamByName("diameter")) diameter_ = p->value;
  if (diameter_ < Tolerance()) return ok_ = false;
  if (ftr_Param const* p = GetParamByName("distFromE1")) position_.SetD1(p->value);
  if (ftr_Param const* p = GetParamByName("distFromE2")) position_.SetD2(p->value);
  if (type != 27)
    if (ftr_Param const* p = GetParamByName("depth")) distance_.SetDistance(p->value);
  if (plane_.IsNull() || !plane_.Get()->Regenerate(GetEvaluatedGeom())) return ok_ = false;
  gsl_Plane const& plane = *plane_.ConstGet();
  if (!direction_.Evaluate(plane) || !distance_.Evaluate(&list, *this, plane)) return ok_ = false;
  double h = distance_.GetDistance();
  if (h < Tolerance()) return ok_ = false;
  if (!position_.Evaluate(*this, plane)) return ok_ = false;
  Tool tool = Cylinder(diameter_ / 2.0, h);
  if (!tool) return ok_ = false;
  // Local z along the reversed normal, the origin at the position.
  gsl_Vector z = (-plane.Direction()).Normalized();
  gsl_Vector y = AnyOrthogonalUnit(z);
  gsl_Vector x = y.Cross(z);
  gsl_Point const& o = position_.GetPosition();
  gsl_Matrix m;
  for (int i = 0; i < 3; ++i) {
    m(i, 0) = x[i];
    m(i, 1) = y[i];
    m(i, 2) = z[i];
  }
  m(0, 3) = o.x();
  m(1, 3) = o.y();
  m(2, 3) = o.z();
  tool->Transform(m);
  if (!tool->ApplyTransform()) return ok_ = false;
  return ok_ = SubtractBody(tool->Body(), true);
}
