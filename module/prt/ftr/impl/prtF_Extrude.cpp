#include "prtF_Extrude.h"

#include <cmath>
#include <memory>

#include "atr_Translate.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "gsl_Util.h"

namespace {
cls_FieldHandle const hDirection("_extrude_direction", 0), hDistance("_extrude_distance", 1), hOk("_ok", 2);
cls_FieldHandle const hTwist("twist", 2), hPitch("pitch", 3), hDraft("draft", 4), hDraftAngle("draftAngle", 5),
    hOk1("_ok", 6);

double const maxDepth = 100000.0, maxPitch = 100000.0;
double const depthFloor = 1e-05;  // the lower bound the range message shows

using Tool = std::unique_ptr<gml_ToolGeometry>;

double Resolution() { return gsl_Util::DistanceResolution(); }

// Sets a message with numbers substituted; the same rule as prtF_Feature::Fail.
bool FailWith(atr_String const& text, bool onlyWhenNone = false) {
  if (!onlyWhenNone || !cax_GetErrorString()) cax_SetError(cax_KernelError, text.Text());
  return false;
}

int TypeFor(bdo_Space space, double depth, bool wire) {
  bool flat = depth < Resolution();
  if (!flat) return wire ? 17 : 0;
  if (space == bdo_AXISYMMETRIC) return wire ? 6 : 5;
  return wire ? 4 : 3;
}

bool IsExtrudeType(int type) {
  return type == 0 || type == 3 || type == 4 || type == 5 || type == 6 || type == 17;
}
}  // namespace

// ---- shared --------------------------------------------------------------------

prtF_ExtrudeBase::prtF_ExtrudeBase(unsigned instId, bdo_Space space, ftr_FeatureList* list,
                                   gml_BaseSketch& sketch, gsl_Vector const& direction, double depth, bool wire)
    : prtF_Feature(instId, list),
      prtF_SketchHolder(static_cast<gmu_Feature&>(*this)),
      direction_(direction),
      distance_(depth) {
  SetSketch(sketch.DeepCopy(), 0);
  SetFeatureType(TypeFor(space, depth, wire));
}

prtF_ExtrudeBase::prtF_ExtrudeBase(prtF_ExtrudeBase const& o)
    : prtF_Feature(o),
      prtF_SketchHolder(o, static_cast<gmu_Feature&>(*this)),
      direction_(o.direction_),
      distance_(o.distance_),
      ok_(o.ok_),
      uid_(o.uid_),
      axisPoint_(o.axisPoint_),
      axisDirection_(o.axisDirection_) {}

prtF_ExtrudeBase::prtF_ExtrudeBase(cls_ReadVisitor const& r, unsigned)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      prtF_SketchHolder(cls_ReadVisitor(r, prtF_Feature::TypeId()), static_cast<gmu_Feature&>(*this)),
      direction_(cls_ReadVisitor(r, hDirection)),
      distance_(cls_ReadVisitor(r, hDistance)),
      uid_(r.GetUid()) {}

void prtF_ExtrudeBase::AddDepthParam() {
  if (GetFeatureType() == 0 || GetFeatureType() == 17) AddParam(ftr_Param("depth", GetDepth(), "Depth"));
}

void prtF_ExtrudeBase::ReadParam(char const* name, double& value) const {
  if (ftr_Param const* p = GetParamByName(cow_String(name))) value = p->value;
}

void prtF_ExtrudeBase::WriteExtent(cls_WriteVisitor const& w) const {
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  direction_.DBWrite(cls_WriteVisitor(w, hDirection));
  distance_.DBWrite(cls_WriteVisitor(w, hDistance));
}

void prtF_ExtrudeBase::UpdateTimeStamps() {
  prtF_Feature::UpdateTimeStamps();
  if (GetFeatureType() == 5 || GetFeatureType() == 6) UpdateTimeStamp(ftr_TS_ASPECT2, false);
}

void prtF_ExtrudeBase::SetDepth(double depth) {
  if (IsExtrudeType(GetFeatureType())) distance_.SetDistance(depth);
}

char const* prtF_ExtrudeBase::StatusText(int type) {
  switch (type) {
    case 0: return "Extrude solid feature, id:\t";
    case 3: return "Flat shell feature, id:\t";
    case 5: return "Flat shell axial feature, id:\t";
    case 17: return "Extrude shell feature, id:\t";
    case 4: return "Flat wire feature, id:\t";
    case 6: return "Flat wire axial feature, id:\t";
    default: return "";
  }
}

void prtF_ExtrudeBase::Print(std::ostream& out) const {
  if (IsExtrudeType(GetFeatureType())) out << StatusText(GetFeatureType()) << GetId() << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

bool prtF_ExtrudeBase::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  gml_BaseSketch const* held = prtF_GetSketch(*this, 0);
  if (!held || !GetOrAddEvaluatedGeom()) return Fail("Can't make a valid section from sketch");
  // The sketch operations work on a copy: the held sketch is read only here.
  std::unique_ptr<gml_BaseSketch> sketch(held->DeepCopy());
  int type = GetFeatureType();
  if (type == 0 || type == 3 || type == 5) ok_ = SolidRegenerate(*sketch);
  else if (type == 4 || type == 6 || type == 17) ok_ = WireRegenerate(*sketch);
  if (ok_ && (type == 5 || type == 6)) {
    // The axis, point and direction both carried into the part.
    axisPoint_ = prtF_ToPart(*sketch, axisPoint_);
    axisDirection_ = prtF_ToPart(*sketch, axisDirection_);
    RecordAxis(axisPoint_, axisDirection_);
  }
  return ok_;
}

bool prtF_ExtrudeBase::CheckCenterLine(gml_BaseSketch& sketch) {
  return prtF_CheckCenterLine(sketch, axisPoint_, axisDirection_);
}

bool prtF_ExtrudeBase::UniteFlat(gml_BaseSketch const& sketch, bool wire) {
  if (!wire) {
    Tool face(prtF_ProfileTool(sketch));
    if (!face) return Fail("Can't make a valid shell from sketch");
    return UniteBody(face->Body(), true, false);
  }
  bool closed = false;
  Tool w(prtF_WireTool(sketch, 0, closed));
  if (!w) return Fail("Can't make a valid wire from sketch");
  if (!UniteBody(w->Body(), true, false)) return Fail("Can't perform the boolean", true);
  return true;
}

std::unique_ptr<gml_ToolGeometry> prtF_ExtrudeBase::PathWires(gml_BaseSketch const& sketch, int paths) {
  return prtF_PathWires(sketch, paths);
}

bool prtF_ExtrudeBase::ExtrudeAndUnite(gml_BaseSketch const& sketch, gml_ToolGeometry const& profile,
                                       gsl_Point const& from, gsl_Vector const& vector,
                                       cax_SweepOptions const& options, bool strictBoolean) {
  // The path runs in the sketch from the profile point; carried into the
  // part once, where the profile already is.
  Tool path(gml_Construct::WireTwoPoints(prtF_ToPart(sketch, from), prtF_ToPart(sketch, from + vector)));
  if (!path || !path->OK()) return false;
  Tool sweep(gml_Construct::SweepAlong2(profile.Shape(), path->Shape(), options));
  if (!sweep || !gml_Construct::Success()) return Fail("Can't perform the extrusion", true);
  if (!UniteBody(sweep->Body(), true, false)) return Fail("Can't perform the boolean", strictBoolean);
  return true;
}

// ---- prtF_Extrude ----------------------------------------------------------------

prtF_Extrude::prtF_Extrude(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch,
                           gsl_Vector const& direction, double depth)
    : prtF_ExtrudeBase(instId, space, list, sketch, direction, depth, false) {
  AddDepthParam();
  NameFromDescription(GetDescription());
}

prtF_Extrude::prtF_Extrude(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch,
                           gsl_Vector const& direction, double depth, bool)
    : prtF_ExtrudeBase(instId, space, list, sketch, direction, depth, true) {
  AddDepthParam();
  NameFromDescription(GetDescription());
}

prtF_Extrude::prtF_Extrude(cls_ReadVisitor const& r) : prtF_ExtrudeBase(r, TypeId()) { ok_ = r.ReadBool(hOk, false); }

void prtF_Extrude::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  WriteExtent(w);
  w.WriteBool(hOk, ok_);
}

Tool prtF_ExtrudeBase::SolidProfile(gml_BaseSketch& sketch) {
  return prtF_SolidProfile(sketch, GetFeatureType() == 5, axisPoint_, axisDirection_);
}

bool prtF_Extrude::SolidRegenerate(gml_BaseSketch& sketch) {
  Tool face = SolidProfile(sketch);
  if (!face) return false;
  if (GetFeatureType() != 0) return UniteBody(face->Body(), true, false);
  double depth = GetDepth();
  ReadParam("depth", depth);
  distance_.SetDistance(depth);
  if (depth < Resolution()) return Fail("Extrude distance is zero or negative");
  return ExtrudeAndUnite(sketch, *face, gsl_Point(0, 0, 0), gsl_Vector(0, 0, depth), cax_SweepOptions(), false);
}

bool prtF_Extrude::WireRegenerate(gml_BaseSketch& sketch) {
  int type = GetFeatureType();
  int paths = sketch.MakePaths();
  if (paths <= 0) return Fail("Can't make a valid section from sketch");
  double depth = GetDepth();
  if (type == 17) {
    ReadParam("depth", depth);
    distance_.SetDistance(depth);
    if (depth < Resolution()) return Fail("Extrude distance is zero or negative");
  }
  if (type == 6 && !CheckCenterLine(sketch)) return false;
  if (type != 17) return UniteFlat(sketch, true);
  Tool wires(PathWires(sketch, paths));
  if (!wires) return false;
  cax_SweepOptions options;
  options.SetEndFace(false);
  return ExtrudeAndUnite(sketch, *wires, gsl_Point(0, 0, 0), gsl_Vector(0, 0, depth), options, false);
}

// ---- prtF_Extrude1 ---------------------------------------------------------------

prtF_Extrude1::prtF_Extrude1(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch,
                             gsl_Vector const& direction, double depth, bool twist, double pitch, bool draft,
                             double draftAngle)
    : prtF_ExtrudeBase(instId, space, list, sketch, direction, depth, false),
      twist_(twist),
      pitch_(pitch),
      draft_(draft),
      draftAngle_(draftAngle) {
  AddParams();
  NameFromDescription(GetDescription());
}

prtF_Extrude1::prtF_Extrude1(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch,
                             bool, gsl_Vector const& direction, double depth, bool twist, double pitch, bool draft,
                             double draftAngle)
    : prtF_ExtrudeBase(instId, space, list, sketch, direction, depth, true),
      twist_(twist),
      pitch_(pitch),
      draft_(draft),
      draftAngle_(draftAngle) {
  AddParams();
  NameFromDescription(GetDescription());
}

// The stored order puts "_ok" right after the extent distance.
prtF_Extrude1::prtF_Extrude1(cls_ReadVisitor const& r) : prtF_ExtrudeBase(r, TypeId()) {
  ok_ = r.ReadBool(hOk1, false);
  twist_ = r.ReadBool(hTwist, false);
  pitch_ = r.ReadDouble(hPitch, 0.0);
  draft_ = r.ReadBool(hDraft, false);
  draftAngle_ = r.ReadDouble(hDraftAngle, 0.0);
}

void prtF_Extrude1::AddParams() {
  if (GetFeatureType() != 0 && GetFeatureType() != 17) return;
  AddDepthParam();
  if (twist_) AddParam(ftr_Param("pitch", pitch_, "Pitch"));
  if (draft_) AddParam(ftr_Param("draftAngle", draftAngle_, "Draft angle"));
}

void prtF_Extrude1::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  WriteExtent(w);
  w.WriteBool(hTwist, twist_);
  w.WriteDouble(hPitch, pitch_);
  w.WriteBool(hDraft, draft_);
  w.WriteDouble(hDraftAngle, draftAngle_);
  w.WriteBool(hOk1, ok_);
}

bool prtF_Extrude1::PathVector(gml_BaseSketch const& sketch, gsl_Point& from, gsl_Vector& vector) {
  if (!prtF_StartPoint(sketch, from) &&
      !prtF_ProfilePointForAxis(sketch, gsl_Point(0, 0, 0), gsl_Point(0, 1, 0), from))
    return Fail("Profile cannot be created");
  gsl_Vector d = direction_.GetDirection();
  if (d.IsZero()) return Fail("Extrude direction is a zero vector");
  vector = d.Normalized() * GetDepth();
  return true;
}

bool prtF_Extrude1::Options(gml_BaseSketch& sketch, cax_SweepOptions& options) {
  if (twist_) {
    gsl_Point centre;
    if (!prtF_MakeTwistCenter(sketch, centre)) return Fail("Can't make a valid center of twist");
    options.SetCenterOfTwist(prtF_ToPart(sketch, centre));
    options.SetTwistAngle(pitch_ == 0.0 ? 0.0 : GetDepth() / pitch_ * 360.0);
  }
  if (draft_) {
    if (std::fabs(draftAngle_) >= 90.0) return Fail("Draft Angle cannot be 90.0 or greater");
    options.SetDraftAngle(draftAngle_);
  }
  return true;
}

bool prtF_Extrude1::ReadDepthInRange() {
  double depth = GetDepth();
  ReadParam("depth", depth);
  distance_.SetDistance(depth);
  if (depth < Resolution() || depth > maxDepth)
    return FailWith(atr_Translate("Depth has to be in the range: %1.4g < value<  %2.4g", depthFloor, maxDepth));
  return true;
}

bool prtF_Extrude1::SolidRegenerate(gml_BaseSketch& sketch) {
  Tool face = SolidProfile(sketch);
  if (!face) return false;
  if (GetFeatureType() != 0) return UniteBody(face->Body(), true, false);
  if (!ReadDepthInRange()) return false;
  if (twist_) {
    ReadParam("pitch", pitch_);
    if (std::fabs(pitch_) > maxPitch)
      return FailWith(atr_Translate("Pitch has to be in the range: %1.4g < value <  %2.4g", -maxPitch, maxPitch));
  }
  if (draft_) {
    ReadParam("draftAngle", draftAngle_);
    if (std::fabs(draftAngle_) > 90.0) return Fail("Draft Angle has to be in the range: -90.0< value< 90.0");
  }
  gsl_Point from;
  gsl_Vector vector;
  if (!PathVector(sketch, from, vector)) return false;
  cax_SweepOptions options;
  if (!Options(sketch, options)) return false;
  return ExtrudeAndUnite(sketch, *face, from, vector, options, true);
}

bool prtF_Extrude1::WireRegenerate(gml_BaseSketch& sketch) {
  int type = GetFeatureType();
  int paths = sketch.MakePaths();
  if (paths <= 0) return Fail("Can't make a valid section from sketch");
  if (type == 17) {
    if (!ReadDepthInRange()) return false;
    if (twist_) {
      ReadParam("pitch", pitch_);
      if (std::fabs(pitch_) > maxPitch)
        return FailWith(atr_Translate("Pitch magnitude should be less than %1.4g", maxPitch));
    }
    if (draft_) {
      ReadParam("draftAngle", draftAngle_);
      if (std::fabs(draftAngle_) > 90.0) return Fail("Draft Angle should be within -90.0 < value < 90.0");
    }
  }
  if (type == 6 && !CheckCenterLine(sketch)) return false;
  if (type != 17) return UniteFlat(sketch, true);
  Tool wires(PathWires(sketch, paths));
  if (!wires) return false;
  gsl_Point from;
  gsl_Vector vector;
  if (!PathVector(sketch, from, vector)) return false;
  cax_SweepOptions options;
  if (!Options(sketch, options)) return false;
  options.SetEndFace(false);
  return ExtrudeAndUnite(sketch, *wires, from, vector, options, true);
}

// ---- metadata ---------------------------------------------------------------------

namespace {
void ExtentMD(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hDirection, cls_AttrObject, prtF_XDirn::TypeId(), cls_CollSingle);
  reg.AddAttribute(hDistance, cls_AttrObject, prtF_XDist::TypeId(), cls_CollSingle);
}
}  // namespace

void prtF_ExtrudeMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_Extrude>>("prtF_Extrude", prtF_Extrude::Version, prtF_Feature::TypeId()));
  ExtentMD(reg);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}

void prtF_Extrude1MD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(
      std::make_unique<cls_TypeAdapter<prtF_Extrude1>>("prtF_Extrude1", prtF_Extrude1::Version, prtF_Feature::TypeId()));
  ExtentMD(reg);
  reg.AddAttribute(hTwist, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPitch, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hDraft, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hDraftAngle, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hOk1, cls_AttrBool, 1, cls_CollSingle);
}
