#include "prtF_ModExt.h"

#include <cmath>

#include "atr_Translate.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "gsl_Util.h"
#include "prtF_Persist.h"

namespace {
cls_FieldHandle const hDirection("_extrude_direction", 0), hDistance("_extrude_distance", 1);
cls_FieldHandle const hTwist("twist", 2), hPitch("pitch", 3), hDraft("draft", 4), hDraftAngle("draftAngle", 5),
    hFlip("extrudeDirFlip", 6), hOk1("_ok", 7), hSpace1("_space", 8);
cls_FieldHandle const hOk("_ok", 2), hSpace("_space", 3);

double const maxDistance = 100000.0, maxPitch = 100000.0;
double const distanceFloor = 1e-05;  // the lower bound the range message shows

using Tool = std::unique_ptr<gml_ToolGeometry>;

double Tolerance() { return gsl_Util::DistanceResolution(); }

bool FailWith(atr_String const& text) {
  cax_SetError(cax_KernelError, text.Text());
  return false;
}

bdo_Space SpaceOf(ftr_FeatureList const* list, unsigned instId) {
  return list ? static_cast<bdo_Space>(list->GetTheory(int(instId)).space) : bdo_THREE_D;
}

void ReadParam(ftr_Feature const& f, char const* name, double& value) {
  if (ftr_Param const* p = f.GetParamByName(cow_String(name))) value = p->value;
}
}  // namespace

// ---- shared ----------------------------------------------------------------------

prtF_ModExtBase::prtF_ModExtBase(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                                 gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                                 gml_FaceGI const* upToFace, bool reversed, prtF_XDist const& distance)
    : prtF_ModBase(instId, list, type, sketch, plane, upLine, orientation, upToFace),
      direction_(reversed),
      distance_(distance),
      space_(SpaceOf(list, instId)) {}

prtF_ModExtBase::prtF_ModExtBase(cls_ReadVisitor const& r)
    : prtF_ModBase(cls_ReadVisitor(r, prtF_ModBase::TypeId())),
      direction_(cls_ReadVisitor(r, hDirection)),
      distance_(cls_ReadVisitor(r, hDistance)) {}

bool prtF_ModExtBase::Accept(bool accepted, gml_BaseSketch& sketch, bool toFace) {
  ok_ = accepted;
  if (!accepted) return false;
  AppendPlacementParents();
  if (toFace) AppendPickedOwners(int(GetInstId()), {GetUpToFace()});
  SetSketch(sketch.DeepCopy(), 0);
  return true;
}

void prtF_ModExtBase::Name() { NameFromDescription(prtF_Feature::GetDescription()); }

void prtF_ModExtBase::WriteExtent(cls_WriteVisitor const& w) const {
  prtF_ModBase::DBWrite(cls_WriteVisitor(w, prtF_ModBase::TypeId()));
  direction_.DBWrite(cls_WriteVisitor(w, hDirection));
  distance_.DBWrite(cls_WriteVisitor(w, hDistance));
}

cow_String prtF_ModExtBase::GetSpecDescription() const {
  switch (GetFeatureType()) {
    case 13: return cow_String("Cut extrude, blind");
    case 14: return cow_String("Cut extrude, through-all");
    case 60: return cow_String("Solid extrude, to face");
    case 61: return cow_String("Cut extrude, to face");
    case 62: return cow_String("Shell extrude, to face");
    default: return GetDescription();
  }
}

char const* prtF_ModExtBase::StatusText(int type) {
  switch (type) {
    case 7: return "Flat shell feature, id:\t";
    case 8: return "Flat wire feature, id:\t";
    case 10:
    case 60: return "Extruded solid protrusion feature, id:\t";
    case 13: return "Extruded blind cut feature, id:\t";
    case 14: return "Extruded thru all cut feature, id:\t";
    case 20:
    case 62: return "Extruded shell protrusion feature, id:\t";
    case 61: return "Extruded cut to face feature, id:\t";
    default: return "Unknown feature type, id:\t";
  }
}

void prtF_ModExtBase::Print(std::ostream& out) const {
  int type = GetFeatureType();
  out << StatusText(type) << unsigned(GetId()) << '\n' << std::flush;
  if (IsSuppressed()) out << "\tFeature is suppressed" << '\n' << std::flush;
  if (type != 14 && type != 7 && type != 8) out << "\tDepth:\t" << GetDistance() << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

bool prtF_ModExtBase::ExtentStep(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch, bool earlier) {
  if (!RegeneratePlacement(list, sketch)) return false;
  gsl_Plane const& plane = *plane_.ConstGet();
  if (!direction_.Evaluate(plane)) return Fail("Can't regenerate extrude direction");
  if (!distance_.Evaluate(&list, *this, plane)) return false;
  int type = GetFeatureType();
  if (type == 7 || type == 8) {
    distance_.SetDistance(0.0);
  } else if (type == 14) {
    if (distance_.GetDistance() < Tolerance()) return Fail("Regenerated distance is zero or negative");
  } else if (type == 60 || type == 61 || type == 62) {
    if (!FindUpToFace()) return Fail("Can't regenerate to-surface");
    if (earlier) distance_.SetDistance(maxDistance);
  } else {
    double depth = distance_.GetDistance();
    ReadParam(*this, "depth", depth);
    distance_.SetDistance(depth);
    if (depth < Tolerance()) return Fail("Extrude distance is zero or negative");
    if (depth > maxDistance)
      return FailWith(atr_Translate("Extrude Distance has to be in the range: %1.4g < value<  %2.4g", distanceFloor,
                                    maxDistance));
  }
  return true;
}

bool prtF_ModExtBase::Build(gml_BaseSketch& sketch) {
  switch (GetFeatureType()) {
    case 7:
    case 10:
    case 60: return SolidStep(sketch);
    case 8:
    case 20:
    case 62: return ShellStep(sketch);
    case 13:
    case 14:
    case 61: return CutStep(sketch);
    default: return false;
  }
}

bool prtF_ModExtBase::AxialCheck(gml_BaseSketch& sketch) {
  gsl_Point p;
  gsl_Vector d;
  return space_ != bdo_AXISYMMETRIC || prtF_CheckCenterLine(sketch, p, d);
}

bool prtF_ModExtBase::BooleanFailed(bool earlierSetsMessage) {
  if (Later()) return Fail("Can't perform the boolean", true);
  if (earlierSetsMessage) return Fail("Can't perform the boolean");
  return false;
}

Tool prtF_ModExtBase::Sweep(gml_BaseSketch& sketch, gml_ToolGeometry const& profile, gsl_Point const& start,
                            bool solid) {
  gsl_Vector d = direction_.GetDirection();
  if (d.IsZero()) {
    Fail("Extrude direction is a zero vector");
    return nullptr;
  }
  d = d.Normalized() * (Flipped() ? -GetDistance() : GetDistance());
  gsl_Point from = prtF_ToPart(sketch, start);
  Tool path(gml_Construct::WireTwoPoints(from, from + d));
  if (!path || !path->OK()) return nullptr;
  cax_SweepOptions options;
  if (upToFace_) options.SetUpToFace(upToFace_->Shape());
  if (!SweepOptions(sketch, options)) return nullptr;
  options.SetEndFace(solid);
  Tool sweep(gml_Construct::SweepAlong2(profile.Shape(), path->Shape(), options));
  if (!sweep || !gml_Construct::Success()) {
    Fail("Can't perform the extrusion", true);
    return nullptr;
  }
  return sweep;
}

bool prtF_ModExtBase::SolidStep(gml_BaseSketch& sketch) {
  gsl_Point axisPoint;
  gsl_Vector axisDirection;
  Tool face = prtF_SolidProfile(sketch, space_ == bdo_AXISYMMETRIC, axisPoint, axisDirection);
  if (!face) return false;
  if (GetFeatureType() == 7) {
    if (!UniteBody(face->Body(), true, false)) return BooleanFailed(false);
    return true;
  }
  gsl_Point start(0, 0, 0);
  prtF_StartPoint(sketch, start);
  Tool sweep = Sweep(sketch, *face, start, true);
  if (!sweep) return false;
  if (!UniteBody(sweep->Body(), true, KeepInternal())) return BooleanFailed(false);
  return true;
}

bool prtF_ModExtBase::ShellStep(gml_BaseSketch& sketch) {
  int paths = sketch.MakePaths();
  if (paths <= 0) return Fail("Can't make a valid section from sketch");
  if (!AxialCheck(sketch)) return false;
  if (GetFeatureType() == 8) {
    bool closed = false;
    Tool wire(prtF_WireTool(sketch, 0, closed));
    if (!wire) return Fail("Can't make a valid wire from sketch");
    if (!UniteBody(wire->Body(), true, false)) return BooleanFailed(false);
    return true;
  }
  // The earlier form starts the path at the sketch's origin.
  gsl_Point start(0, 0, 0);
  if (Later()) prtF_StartPoint(sketch, start);
  Tool wires(prtF_PathWires(sketch, paths));
  if (!wires) return false;
  Tool sweep = Sweep(sketch, *wires, start, false);
  if (!sweep) return false;
  if (!UniteBody(sweep->Body(), true, KeepInternal())) return BooleanFailed(true);
  return true;
}

bool prtF_ModExtBase::CutStep(gml_BaseSketch& sketch) {
  gsl_Point axisPoint;
  gsl_Vector axisDirection;
  Tool face = prtF_SolidProfile(sketch, false, axisPoint, axisDirection);
  if (!face) return false;
  gsl_Point start(0, 0, 0);
  prtF_StartPoint(sketch, start);
  Tool sweep = Sweep(sketch, *face, start, true);
  if (!sweep) return false;
  if (!SubtractBody(sweep->Body(), true)) return BooleanFailed(true);
  return true;
}

// ---- prtF_ModExt1 ------------------------------------------------------------------

prtF_ModExt1::prtF_ModExt1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                           gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                           gml_FaceGI const* face, bool reversed, prtF_XDist const& distance, bool twist, double pitch,
                           bool draft, double draftAngle, bool flip)
    : prtF_ModExtBase(instId, list, type, sketch, plane, upLine, orientation, face, reversed, distance),
      twist_(twist),
      pitch_(pitch),
      draft_(draft),
      draftAngle_(draftAngle),
      flip_(flip) {}

prtF_ModExt1::prtF_ModExt1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                           gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                           double depth, bool twist, double pitch, bool draft, double draftAngle, bool flip,
                           bool keepInternalBoundaries)
    : prtF_ModExt1(instId, list, type, sketch, plane, upLine, orientation, nullptr, type == 13, prtF_XDist(depth), twist,
                   pitch, draft, draftAngle, flip) {
  if (!Accept(type == 10 || type == 13 || type == 20, sketch, false)) return;
  bool flat = depth < Tolerance() && (type == 10 || type == 20);
  if (flat) SetFeatureType(type == 10 ? 7 : 8);
  else AddParams(true, type == 10 || type == 20, keepInternalBoundaries);
  Name();
}

prtF_ModExt1::prtF_ModExt1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                           gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                           bool twist, double pitch, bool draft, double draftAngle, bool flip)
    : prtF_ModExt1(instId, list, type, sketch, plane, upLine, orientation, nullptr, true,
                   prtF_XDist(prtF_XDist::ThroughAll()), twist, pitch, draft, draftAngle, flip) {
  if (!Accept(type == 14, sketch, false)) return;
  AddParams(false, false, false);
  Name();
}

prtF_ModExt1::prtF_ModExt1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                           gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                           gml_FaceGI const& face, bool twist, double pitch, bool draft, double draftAngle, bool flip,
                           bool keepInternalBoundaries)
    : prtF_ModExt1(instId, list, type, sketch, plane, upLine, orientation, &face, type == 61,
                   prtF_XDist(prtF_XDist::ThroughAll()), twist, pitch, draft, draftAngle, flip) {
  if (!Accept(type == 60 || type == 61 || type == 62, sketch, true)) return;
  AddParams(false, type == 60 || type == 62, keepInternalBoundaries);
  Name();
}

// "extrudeDirFlip" is read last.
prtF_ModExt1::prtF_ModExt1(cls_ReadVisitor const& r) : prtF_ModExtBase(r) {
  twist_ = r.ReadBool(hTwist, false);
  pitch_ = r.ReadDouble(hPitch, 0.0);
  draft_ = r.ReadBool(hDraft, false);
  draftAngle_ = r.ReadDouble(hDraftAngle, 0.0);
  ok_ = r.ReadBool(hOk1, false);
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace1);
  flip_ = r.ReadBool(hFlip, false);
  extUid_ = r.GetUid();
}

void prtF_ModExt1::AddParams(bool depth, bool keep, bool keepValue) {
  if (depth) AddParam(ftr_Param("depth", GetDistance(), "Depth"));
  AddParam(ftr_Param("flipExtrudeDirection", flip_ ? 1.0 : 0.0, "Flip extrude direction"));
  if (twist_) AddParam(ftr_Param("pitch", pitch_, "Pitch"));
  if (draft_) AddParam(ftr_Param("draftAngle", draftAngle_, "Draft angle"));
  if (keep) AddParam(ftr_Param("keepInternalBoundaries", keepValue ? 1.0 : 0.0, "Keep internal boundaries"));
}

void prtF_ModExt1::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), extUid_)) return;
  WriteExtent(w);
  w.WriteBool(hTwist, twist_);
  w.WriteDouble(hPitch, pitch_);
  w.WriteBool(hDraft, draft_);
  w.WriteDouble(hDraftAngle, draftAngle_);
  w.WriteBool(hFlip, flip_);
  w.WriteBool(hOk1, ok_);
  prtF_WriteEnum(w, hSpace1, space_);
}

bool prtF_ModExt1::ParamStep(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch) {
  if (!ExtentStep(list, sketch, false)) return false;
  if (twist_) {
    ReadParam(*this, "pitch", pitch_);
    if (std::fabs(pitch_) > maxPitch)
      return FailWith(atr_Translate("Pitch magnitude should be less than %1.4g", maxPitch));
  }
  if (draft_) {
    ReadParam(*this, "draftAngle", draftAngle_);
    if (std::fabs(draftAngle_) > 90.0) return Fail("Draft Angle should be in the range -90.0 < value < 90.0");
  }
  if (GetParamByName("flipExtrudeDirection")) {
    double v = 0.0;
    ReadParam(*this, "flipExtrudeDirection", v);
    flip_ = v > 0;
    SetParamValue("flipExtrudeDirection", flip_ ? 1.0 : 0.0);
  }
  return true;
}

bool prtF_ModExt1::Regenerate(ftr_FeatureList& list) {
  std::unique_ptr<gml_BaseSketch> sketch;
  if (!ParamStep(list, sketch)) return ok_ = false;
  return ok_ = Build(*sketch);
}

bool prtF_ModExt1::KeepInternal() {
  if (ftr_Param const* p = GetParamByName("keepInternalBoundaries")) return p->value != 0.0;
  int type = GetFeatureType();
  if (type == 10 || type == 20) AddParam(ftr_Param("keepInternalBoundaries", 0.0, "Keep internal boundaries"));
  return false;
}

bool prtF_ModExt1::SweepOptions(gml_BaseSketch& sketch, cax_SweepOptions& options) {
  if (twist_) {
    gsl_Point centre;
    if (!prtF_MakeTwistCenter(sketch, centre)) return Fail("Can't make a valid center of twist");
    options.SetCenterOfTwist(prtF_ToPart(sketch, centre));
    options.SetTwistAngle(pitch_ == 0.0 ? 0.0 : GetDistance() / pitch_ * 360.0);
  }
  if (draft_) {
    if (std::fabs(draftAngle_) >= 90.0) return Fail("Draft Angle cannot be 90.0 or greater ");
    options.SetDraftAngle(draftAngle_);
  }
  return true;
}

// ---- prtF_ModExt ---------------------------------------------------------------------

prtF_ModExt::prtF_ModExt(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                         gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                         double depth)
    : prtF_ModExtBase(instId, list, type, sketch, plane, upLine, orientation, nullptr, type == 13, prtF_XDist(depth)) {
  if (!Accept(type == 10 || type == 13 || type == 20, sketch, false)) return;
  bool flat = depth < Tolerance() && (type == 10 || type == 20);
  if (flat) SetFeatureType(type == 10 ? 7 : 8);
  else AddParam(ftr_Param("depth", depth, "Depth"));
  Name();
}

prtF_ModExt::prtF_ModExt(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                         gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation)
    : prtF_ModExtBase(instId, list, type, sketch, plane, upLine, orientation, nullptr, true,
                      prtF_XDist(prtF_XDist::ThroughAll())) {
  if (!Accept(type == 14, sketch, false)) return;
  Name();
}

prtF_ModExt::prtF_ModExt(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                         gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                         gml_FaceGI const& face)
    : prtF_ModExtBase(instId, list, type, sketch, plane, upLine, orientation, &face, type == 61,
                      prtF_XDist(prtF_XDist::ThroughAll())) {
  if (!Accept(type == 60 || type == 61 || type == 62, sketch, true)) return;
  Name();
}

prtF_ModExt::prtF_ModExt(cls_ReadVisitor const& r) : prtF_ModExtBase(r) {
  ok_ = r.ReadBool(hOk, false);
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace);
  extUid_ = r.GetUid();
}

void prtF_ModExt::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), extUid_)) return;
  WriteExtent(w);
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hSpace, space_);
}

bool prtF_ModExt::Regenerate(ftr_FeatureList& list) {
  std::unique_ptr<gml_BaseSketch> sketch;
  if (!ExtentStep(list, sketch, true)) return ok_ = false;
  // Virtual topology stops the earlier form, its state kept.
  if (GeomHasVirtualComps()) return false;
  return ok_ = Build(*sketch);
}

// ---- metadata ------------------------------------------------------------------------

void prtF_ModExtMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_ModExt>>("prtF_ModExt", prtF_ModExt::Version, prtF_ModBase::TypeId()));
  reg.AddAttribute(hDirection, cls_AttrObject, prtF_XDirn::TypeId(), cls_CollSingle);
  reg.AddAttribute(hDistance, cls_AttrObject, prtF_XDist::TypeId(), cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSpace, cls_AttrEnum, 1, cls_CollSingle);
}

void prtF_ModExt1MD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_ModExt1>>("prtF_ModExt1", prtF_ModExt1::Version, prtF_ModBase::TypeId()));
  reg.AddAttribute(hDirection, cls_AttrObject, prtF_XDirn::TypeId(), cls_CollSingle);
  reg.AddAttribute(hDistance, cls_AttrObject, prtF_XDist::TypeId(), cls_CollSingle);
  reg.AddAttribute(hTwist, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPitch, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hDraft, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hDraftAngle, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hFlip, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hOk1, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSpace1, cls_AttrEnum, 1, cls_CollSingle);
}
