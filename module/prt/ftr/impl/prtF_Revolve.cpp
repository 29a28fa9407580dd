#include "prtF_Revolve.h"

#include <cmath>
#include <memory>

#include "atr_Translate.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"

namespace {
cls_FieldHandle const hAngle("_revolved_angle", 0), hOk("_ok", 1);
cls_FieldHandle const hHasPitch("_has_pitch", 1), hPitch("_pitch", 2), hFlipRevolve("_flip_revolved_dir", 3),
    hFlipPitch("_flip_pitch_dir", 4), hCoil("_coil_like", 5), hOk1("_ok", 6);

double const minAngle = 0.0001;
using Tool = std::unique_ptr<gml_ToolGeometry>;

}  // namespace

// ---- shared ----------------------------------------------------------------------

prtF_HelicalFields prtF_HelicalFields::Read(cls_ReadVisitor const& r) {
  prtF_HelicalFields v;
  v.hasPitch = r.ReadBool(hHasPitch, false);
  v.pitch = r.ReadDouble(hPitch, 0.0);
  v.flipRevolve = r.ReadBool(hFlipRevolve, false);
  v.flipPitch = r.ReadBool(hFlipPitch, false);
  v.normalToPath = r.ReadBool(hCoil, false);
  return v;
}

bool prtF_HelicalFields::ReadOk(cls_ReadVisitor const& r) { return r.ReadBool(hOk1, false); }

void prtF_HelicalFields::Write(cls_WriteVisitor const& w, double angle, bool ok) const {
  w.WriteDouble(hAngle, angle);
  w.WriteBool(hHasPitch, hasPitch);
  w.WriteDouble(hPitch, pitch);
  w.WriteBool(hFlipRevolve, flipRevolve);
  w.WriteBool(hFlipPitch, flipPitch);
  w.WriteBool(hCoil, normalToPath);
  w.WriteBool(hOk1, ok);
}

void prtF_HelicalFields::Register(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hAngle, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hHasPitch, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPitch, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hFlipRevolve, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hFlipPitch, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hCoil, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hOk1, cls_AttrBool, 1, cls_CollSingle);
}

void prtF_HelicalFields::AddParams(ftr_Feature& f) const {
  f.AddParam(ftr_Param("flipRevolveDirection", flipRevolve ? 1 : 0, "Flip revolve direction"));
  if (!hasPitch) return;
  f.AddParam(ftr_Param("pitch", pitch, "Pitch"));
  f.AddParam(ftr_Param("flipPitchDirection", flipPitch ? 1 : 0, "Flip pitch direction"));
  f.AddParam(ftr_Param("moveSketchNormalToPath", normalToPath ? 1 : 0, "Move sketch normal to path"));
}

void prtF_HelicalFields::ReadParams(prtF_Feature& f) {
  f.ReadFlagParam("flipRevolveDirection", flipRevolve);
  if (!hasPitch) return;
  if (ftr_Param const* p = f.GetParamByName("pitch")) pitch = p->value;
  f.ReadFlagParam("flipPitchDirection", flipPitch);
  f.ReadFlagParam("moveSketchNormalToPath", normalToPath);
}

prtF_RevolveBase::prtF_RevolveBase(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle,
                                   bool shell)
    : prtF_Feature(instId, list), prtF_SketchHolder(static_cast<gmu_Feature&>(*this)), angle_(angle) {
  SetFeatureType(shell ? 19 : 1);
  SetSketch(sketch.DeepCopy(), 0);
  NameFromDescription(GetDescription());
  AddParam(ftr_Param("angle", angle_, "Angle"));
}

prtF_RevolveBase::prtF_RevolveBase(prtF_RevolveBase const& o)
    : prtF_Feature(o),
      prtF_SketchHolder(o, static_cast<gmu_Feature&>(*this)),
      angle_(o.angle_),
      ok_(o.ok_),
      uid_(o.uid_) {}

prtF_RevolveBase::prtF_RevolveBase(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      prtF_SketchHolder(cls_ReadVisitor(r, prtF_Feature::TypeId()), static_cast<gmu_Feature&>(*this)),
      angle_(r.ReadDouble(hAngle, 0.0)),
      uid_(r.GetUid()) {}

void prtF_RevolveBase::UpdateTimeStamps() {
  prtF_Feature::UpdateTimeStamps();
  UpdateTimeStamp(ftr_TS_ASPECT2, false);
}

void prtF_RevolveBase::SetAngle(double angle) {
  if (GetFeatureType() == 1 || GetFeatureType() == 19) angle_ = angle;
}

void prtF_RevolveBase::Print(std::ostream& out) const {
  if (GetFeatureType() == 1) out << "Revolved solid feature, id:\t" << GetId() << '\n' << std::flush;
  if (GetFeatureType() == 19) out << "Revolved shell feature, id:\t" << GetId() << '\n' << std::flush;
  out << (IsOk() ? "\tStatus:\tOK" : "\tStatus:\tnot OK") << '\n' << std::flush;
}

bool prtF_RevolveBase::ReadAngle() {
  if (ftr_Param const* p = GetParamByName("angle")) angle_ = p->value;
  if (angle_ < minAngle) return Fail("Angle is too small");
  return true;
}

gml_BaseSketch* prtF_RevolveBase::CheckedSketch(std::unique_ptr<gml_BaseSketch>& copy) {
  gml_BaseSketch const* held = prtF_GetSketch(*this, 0);
  if (!held || !GetOrAddEvaluatedGeom()) return Fail("Can't make a valid section from sketch"), nullptr;
  copy = held->DeepCopy();
  std::unique_ptr<gml_BaseSketch> probe(held->DeepCopy());
  bool ok = GetFeatureType() == 19 ? probe->MakePaths() > 0 : probe->MakeSection();
  if (!ok) return Fail("Can't make a valid section from sketch"), nullptr;
  return copy.get();
}

Tool prtF_RevolveBase::Profile(gml_BaseSketch const& sketch) {
  Tool profile;
  if (GetFeatureType() == 1) {
    profile = prtF_ProfileTool(sketch);
    if (!profile) Fail("Can't make a valid shell from sketch");
    return profile;
  }
  // A shell: the sketch's wires, one by one, in one tool.
  for (int i = 1;; ++i) {
    bool closed = false;
    Tool w(prtF_WireTool(sketch, i, closed));
    if (!w) break;
    profile = profile ? gml_Construct::Combine(*profile, *w) : std::move(w);
    if (!profile) break;
  }
  return profile;
}

bool prtF_RevolveBase::RevolveAndUnite(gml_BaseSketch& sketch, double angle, char const* message, bool check) {
  gsl_Point a, b;
  bool side = false;
  if (!prtF_MakeCenterLine(sketch, a, b, side)) return Fail("Can't make a valid centerline on sketch");
  Tool profile = Profile(sketch);
  if (!profile) return false;
  // The revolution about the centre line, carried into the part, turning
  // the section (on the line's right) the positive way.
  gsl_Vector axis = prtF_ToPart(sketch, side ? a - b : b - a);
  Tool sweep(gml_Construct::Revolve(profile->Shape(), prtF_ToPart(sketch, a), axis, angle));
  if (!sweep || !gml_Construct::Success()) return Fail(message, true);
  if (!UniteBody(sweep->Body(), check, false)) return Fail("Can't perform the boolean", true);
  RecordAxis(prtF_ToPart(sketch, a), prtF_ToPart(sketch, b - a));
  return true;
}

// ---- prtF_Revolve ------------------------------------------------------------------

prtF_Revolve::prtF_Revolve(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle)
    : prtF_RevolveBase(instId, list, sketch, angle, false) {}

prtF_Revolve::prtF_Revolve(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle, bool)
    : prtF_RevolveBase(instId, list, sketch, angle, true) {}

prtF_Revolve::prtF_Revolve(cls_ReadVisitor const& r) : prtF_RevolveBase(r) { ok_ = r.ReadBool(hOk, false); }

void prtF_Revolve::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteDouble(hAngle, angle_);
  w.WriteBool(hOk, ok_);
}

bool prtF_Revolve::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  if (!ReadAngle()) return false;
  std::unique_ptr<gml_BaseSketch> sketch;
  if (!CheckedSketch(sketch)) return false;
  // Past a full turn the revolution is a full turn.
  ok_ = RevolveAndUnite(*sketch, std::min(angle_, 360.0), "Can't perform the revolve", true);
  return ok_;
}

// ---- prtF_Revolve1 -----------------------------------------------------------------

prtF_Revolve1::prtF_Revolve1(Form form, unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle,
                             bool flipRevolve, bool hasPitch, double pitch, bool flipPitch, bool normalToPath)
    : prtF_RevolveBase(instId, list, sketch, angle, form.shell),
      helix_{hasPitch, pitch, flipRevolve, flipPitch, normalToPath} {
  helix_.AddParams(*this);
}

prtF_Revolve1::prtF_Revolve1(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle,
                             bool flipRevolve, bool hasPitch, double pitch, bool flipPitch, bool normalToPath)
    : prtF_Revolve1(Form{false}, instId, list, sketch, angle, flipRevolve, hasPitch, pitch, flipPitch, normalToPath) {}

prtF_Revolve1::prtF_Revolve1(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle, bool,
                             bool flipRevolve, bool hasPitch, double pitch, bool flipPitch, bool normalToPath)
    : prtF_Revolve1(Form{true}, instId, list, sketch, angle, flipRevolve, hasPitch, pitch, flipPitch, normalToPath) {}

prtF_Revolve1::prtF_Revolve1(cls_ReadVisitor const& r)
    : prtF_RevolveBase(r), helix_(prtF_HelicalFields::Read(r)) {
  ok_ = prtF_HelicalFields::ReadOk(r);
}

void prtF_Revolve1::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  helix_.Write(w, angle_, ok_);
}

void prtF_Revolve1::Pieces(double angle, bool hasPitch, double pitch, int& count, double& piece) {
  count = 0;
  piece = angle;
  if (angle >= 360.0 && hasPitch && pitch > 0.0) {
    count = int(angle / 180.0 + 1.0);
    piece = angle / count;
  }
}

bool prtF_Revolve1::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  if (!ReadAngle()) return false;
  helix_.ReadParams(*this);
  if (helix_.hasPitch && helix_.pitch < 0.0) return Fail("Pitch for revolve cannot be negative");
  bool helical = helix_.Helical();
  if (!helical && angle_ > 360.0) {
    cax_SetError(cax_KernelError,
                 atr_Translate("Angle must be between %1.4g and 360.0 when translation is not included ", minAngle)
                     .Text());
    return false;
  }
  std::unique_ptr<gml_BaseSketch> sketch;
  if (!CheckedSketch(sketch)) return false;
  if (helical) {
    ok_ = HelicalRevolve(*sketch);
    return ok_;
  }
  ok_ = RevolveAndUnite(*sketch, helix_.flipRevolve ? -angle_ : angle_, "Can't perform the sweep", !helix_.hasPitch);
  return ok_;
}

bool prtF_Revolve1::HelicalRevolve(gml_BaseSketch& sketch) {
  int count = 0;
  double piece = 0.0;
  Pieces(angle_, helix_.hasPitch, helix_.pitch, count, piece);
  gsl_Point a, b, p;
  bool side = false;
  if (!prtF_MakeCenterLine(sketch, a, b, side)) return Fail("Can't make a valid centerline on sketch");
  if (!prtF_ProfilePointForAxis(sketch, a, b, p)) return Fail("Can't make valid sweep path");
  // The axis, the profile point and its foot on the axis, in the part.
  gsl_Vector u = prtF_ToPart(sketch, b - a).Normalized();
  a = prtF_ToPart(sketch, a);
  p = prtF_ToPart(sketch, p);
  gsl_Point c = a + u * (p - a).Dot(u);
  gsl_Vector radial = p - c;
  // The section turns the positive way about the line's side, as the
  // revolution without pitch does.
  if (side) piece = -piece;
  if (helix_.flipRevolve) piece = -piece;
  if (helix_.flipPitch) {
    u = -u;
    piece = -piece;
  }
  Tool path(gml_Construct::WireHelix(radial.Length(), c, radial, u, piece, helix_.pitch));
  if (!path) return false;
  bool shell = GetFeatureType() == 19;
  Tool profile = Profile(sketch);
  if (!profile) return false;
  if (helix_.normalToPath) {
    profile = gml_Construct::Align(profile->Shape(), path->Shape(), p, prtF_SketchMatrix(sketch));
    if (!profile) return shell ? false : Fail("Can't perform the sweep", true);
  }
  cax_SweepOptions options;
  options.SetFixedBinormal(u);
  Tool sweep(gml_Construct::SweepAlong2(profile->Shape(), path->Shape(), options));
  path.reset();
  profile.reset();
  if (!sweep || !gml_Construct::Success()) return shell ? false : Fail("Can't perform the sweep");
  if (count >= 1) {
    sweep = gml_Construct::RotationalPattern(*sweep, u, c, piece, count, helix_.pitch, true);
    if (!sweep) return shell ? false : Fail("Can't perform the sweep");
  }
  if (!UniteBody(sweep->Body(), shell, false)) return Fail("Can't perform the boolean", true);
  RecordAxis(c, u);
  return true;
}

// ---- metadata ------------------------------------------------------------------------

void prtF_RevolveMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_Revolve>>("prtF_Revolve", prtF_Revolve::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hAngle, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}

void prtF_Revolve1MD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(
      std::make_unique<cls_TypeAdapter<prtF_Revolve1>>("prtF_Revolve1", prtF_Revolve1::Version, prtF_Feature::TypeId()));
  prtF_HelicalFields::Register(reg);
}
