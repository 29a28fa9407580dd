#include "prtF_EEOffset.h"

#include <cmath>

#include "ftr_EvaluatedModels.h"
#include "geu_Persist.h"
#include "gsl_Util.h"
#include "prtF_Debug.h"

namespace {
cls_FieldHandle const hPosition("_position", 0), hLine1("_line1_descriptor", 1), hD1("_d1", 2),
    hSign1("_sign_d1", 3), hLine2("_line2_descriptor", 4), hD2("_d2", 5), hSign2("_sign_d2", 6),
    hFirst("_first_regen", 7), hNear("_near_pt", 8), hOk("_ok", 9);

std::unique_ptr<geu_EdgeDescriptor> Describe(unsigned instId, gml_CoedgeGI const& c) {
  return c.Edge() ? std::make_unique<geu_EdgeDescriptor>(*c.Edge(), int(instId)) : nullptr;
}

std::unique_ptr<geu_EdgeDescriptor> CopyOf(std::unique_ptr<geu_EdgeDescriptor> const& d) {
  return d ? std::make_unique<geu_EdgeDescriptor>(*d) : nullptr;
}

void WriteDescriptor(cls_WriteVisitor const& w, cls_FieldHandle const& h, geu_EdgeDescriptor const* d) {
  if (d) geu_WriteDescriptor(cls_WriteVisitor(w, h), *d);
  else w.WriteNullObject(h, unsigned(geu_EdgeDescriptor::TypeId()));
}

gsl_Vector Scaled(gsl_Vector const& v, double s) { return v * s; }
}  // namespace

prtF_EEOffset::prtF_EEOffset(unsigned instId, gsl_Point const& nearPoint, gml_CoedgeGI const& first, double d1,
                             gml_CoedgeGI const& second, double d2)
    : line1_(Describe(instId, first)), d1_(d1), line2_(Describe(instId, second)), d2_(d2), nearPoint_(nearPoint) {
  bool straight = first.Edge() && second.Edge() && first.Edge()->CurveKind() == gml_LineCurve &&
                  second.Edge()->CurveKind() == gml_LineCurve;
  if (!straight) {
    ok_ = false;
    prtF_DebugLine(__FILE__, __LINE__, "Error - prtF_EEOffset:: coedges not straight");
  }
}

prtF_EEOffset::prtF_EEOffset(prtF_EEOffset const& o)
    : mem_AllocationOperators(o),
      position_(o.position_),
      line1_(CopyOf(o.line1_)),
      d1_(o.d1_),
      sign1_(o.sign1_),
      line2_(CopyOf(o.line2_)),
      d2_(o.d2_),
      sign2_(o.sign2_),
      firstRegen_(o.firstRegen_),
      nearPoint_(o.nearPoint_),
      ok_(o.ok_) {}

prtF_EEOffset& prtF_EEOffset::operator=(prtF_EEOffset const& o) {
  if (this == &o) return *this;
  std::unique_ptr<geu_EdgeDescriptor> l1 = CopyOf(o.line1_);
  std::unique_ptr<geu_EdgeDescriptor> l2 = CopyOf(o.line2_);
  line1_ = std::move(l1);
  line2_ = std::move(l2);
  position_ = o.position_;
  d1_ = o.d1_;
  sign1_ = o.sign1_;
  d2_ = o.d2_;
  sign2_ = o.sign2_;
  firstRegen_ = o.firstRegen_;
  nearPoint_ = o.nearPoint_;
  ok_ = o.ok_;
  return *this;
}

prtF_EEOffset::prtF_EEOffset(cls_ReadVisitor const& r)
    : position_(gsl_ReadPoint(cls_ReadVisitor(r, hPosition))),
      line1_(r.ReadObject<geu_EdgeDescriptor>(hLine1, unsigned(geu_EdgeDescriptor::TypeId()))),
      d1_(r.ReadDouble(hD1, 0.0)),
      // A missing side keeps the offset on the first side rather than dropping it.
      sign1_(r.ReadDouble(hSign1, 1.0)),
      line2_(r.ReadObject<geu_EdgeDescriptor>(hLine2, unsigned(geu_EdgeDescriptor::TypeId()))),
      d2_(r.ReadDouble(hD2, 0.0)),
      sign2_(r.ReadDouble(hSign2, 1.0)),
      firstRegen_(r.ReadBool(hFirst, false)),
      nearPoint_(gsl_ReadPoint(cls_ReadVisitor(r, hNear))),
      ok_(r.ReadBool(hOk, false)),
      uid_(r.GetUid()) {
  // Stored signs other than +1 and -1 are not sides.
  if (sign1_ != -1.0) sign1_ = 1.0;
  if (sign2_ != -1.0) sign2_ = 1.0;
}

prtF_EEOffset::~prtF_EEOffset() = default;

void prtF_EEOffset::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gsl_WritePoint(cls_WriteVisitor(w, hPosition), position_);
  WriteDescriptor(w, hLine1, line1_.get());
  w.WriteDouble(hD1, d1_);
  w.WriteDouble(hSign1, sign1_);
  WriteDescriptor(w, hLine2, line2_.get());
  w.WriteDouble(hD2, d2_);
  w.WriteDouble(hSign2, sign2_);
  w.WriteBool(hFirst, firstRegen_);
  gsl_WritePoint(cls_WriteVisitor(w, hNear), nearPoint_);
  w.WriteBool(hOk, ok_);
}

bool prtF_EEOffset::Regenerate(ftr_Feature const& feature, gsl_Plane const& plane) {
  ftr_EvaluatedRep const* rep = feature.ConstEvaluatedRep();
  geu_EdgeDescriptor const* d[2] = {line1_.get(), line2_.get()};
  gml_EdgeGI const* edge[2] = {nullptr, nullptr};
  char const* notFound[2] = {"couldn't find 1st coedge using GT", "couldn't find 2nd coedge using GT"};
  for (int i = 0; i < 2; ++i) {
    gml_GeometricModel const* model = rep && d[i] ? brp_ConstGetGM(*rep, d[i]->Owner()) : nullptr;
    if (!model) return false;
    edge[i] = d[i]->FindEdgeUnique(model);
    if (!edge[i]) {
      prtF_DebugLine(__FILE__, __LINE__, notFound[i]);
      return false;
    }
    // A hole placed from a curved edge would be placed wrongly: refuse it.
    if (edge[i]->CurveKind() != gml_LineCurve) {
      prtF_DebugLine(__FILE__, __LINE__, "Error - prtF_EEOffset:: coedges not straight");
      return false;
    }
  }
  double tol = gsl_Util::DistanceResolution();
  gsl_Vector n = plane.Direction().Normalized();
  gsl_Point o = plane.PointOn();
  gsl_Point p[2];
  gsl_Vector t[2], m[2];
  for (int i = 0; i < 2; ++i) {
    gml_Range range = edge[i]->ParamRange();
    gsl_Vector ti = edge[i]->TangentAt(range.low);
    gsl_Point pi = edge[i]->PointAt(range.low);
    p[i] = pi + Scaled(n, n.Dot(o - pi));
    t[i] = n.Cross(n.Cross(ti));
  }
  if (t[0].IsParallel(t[1]) || t[0].Length() < tol || t[1].Length() < tol) {
    prtF_DebugLine(__FILE__, __LINE__, "ERROR - prtF_EEOffset::Regenerate: edges are parallel");
    return false;
  }
  for (int i = 0; i < 2; ++i) m[i] = n.Cross(t[i]);
  if (firstRegen_) {
    sign1_ = (nearPoint_ - p[0]).Dot(m[0]) < 0 ? -1.0 : 1.0;
    sign2_ = (nearPoint_ - p[1]).Dot(m[1]) < 0 ? -1.0 : 1.0;
    firstRegen_ = false;
  }
  gsl_Point q1 = p[0] + Scaled(m[0].Normalized(), sign1_ * d1_);
  gsl_Point q2 = p[1] + Scaled(m[1].Normalized(), sign2_ * d2_);
  // Intersection of q1 + a t1 with q2 + b t2 (both in the plane).
  gsl_Vector w = q2 - q1;
  gsl_Vector c = t[0].Cross(t[1]);
  double a = w.Cross(t[1]).Dot(c) / c.Dot(c);
  position_ = q1 + Scaled(t[0], a);
  prtF_DebugPosition(__FILE__, __LINE__, "prtF_EEOffset::Regenerate - position ", position_);
  return true;
}

bool prtF_EEOffset::Evaluate(ftr_Feature const& feature, gsl_Plane const& plane) {
  return ok_ = Regenerate(feature, plane);
}

void prtF_EEOffsetMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_EEOffset>>("prtF_EEOffset", 800, cls_NoParent));
  reg.AddAttribute(hPosition, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hLine1, cls_AttrObject, unsigned(geu_EdgeDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hD1, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hSign1, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hLine2, cls_AttrObject, unsigned(geu_EdgeDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hD2, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hSign2, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hFirst, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hNear, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}
