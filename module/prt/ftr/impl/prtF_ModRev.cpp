#include "prtF_ModRev.h"

#include <algorithm>
#include <cmath>

#include "atr_Translate.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"

namespace {
cls_FieldHandle const hAngle("_revolved_angle", 0);
cls_FieldHandle const hFlip("_revolved_flip", 1), hOk("_ok", 2);

double const minAngle = 0.0001;
using Tool = std::unique_ptr<gml_ToolGeometry>;

bool FailWith(atr_String const& text) {
  cax_SetError(cax_KernelError, text.Text());
  return false;
}

int PathCount(gml_BaseSketch const& sketch) {
  std::unique_ptr<gml_BaseSketch> probe(sketch.DeepCopy());
  return probe->MakePaths();
}
}  // namespace

// ---- shared ----------------------------------------------------------------------

prtF_ModRevBase::prtF_ModRevBase(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                                 gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                                 double angle)
    : prtF_ModBase(instId, list, type, sketch, plane, upLine, orientation, nullptr), angle_(angle) {}

prtF_ModRevBase::prtF_ModRevBase(cls_ReadVisitor const& r)
    : prtF_ModBase(cls_ReadVisitor(r, prtF_ModBase::TypeId())), angle_(r.ReadDouble(hAngle, 0.0)), revUid_(r.GetUid()) {}

void prtF_ModRevBase::Begin() {
  AppendPlacementParents();
  AddParam(ftr_Param("angle", angle_, "Angle"));
}

void prtF_ModRevBase::Finish(gml_BaseSketch& sketch) {
  SetSketch(sketch.DeepCopy(), 0);
  NameFromDescription(GetDescription());
}

void prtF_ModRevBase::UpdateTimeStamps() {
  prtF_Feature::UpdateTimeStamps();
  UpdateTimeStamp(ftr_TS_ASPECT2, false);
}

char const* prtF_ModRevBase::StatusText(int type) {
  switch (type) {
    case 11: return "Revolved solid protrusion feature, id:\t";
    case 15: return "Revolved cut feature, id:\t";
    case 21: return "Revolved shell protrusion feature, id:\t";
    default: return "Unknown feature type, id:\t";
  }
}

void prtF_ModRevBase::Print(std::ostream& out) const {
  out << StatusText(GetFeatureType()) << unsigned(GetId()) << '\n' << std::flush;
  if (IsSuppressed()) out << "\tFeature is suppressed" << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

bool prtF_ModRevBase::ReadAngle() {
  if (ftr_Param const* p = GetParamByName("angle")) angle_ = p->value;
  if (angle_ < minAngle) return Fail("Angle is too small");
  return true;
}

bool prtF_ModRevBase::SketchStep(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch) {
  if (!RegeneratePlacement(list, sketch)) return false;
  int type = GetFeatureType();
  if (type == 11 || type == 15) {
    std::unique_ptr<gml_BaseSketch> probe(sketch->DeepCopy());
    if (!probe->MakeSection()) return Fail("Can't make a valid section from sketch");
  } else if (IsShell(type) && PathCount(*sketch) <= 0) {
    return Fail("Can't make a valid section from sketch");
  }
  return true;
}

bool prtF_ModRevBase::Apply(gml_ToolGeometry const& tool, bool check, bool keep, gsl_Point const& axisPoint,
                            gsl_Vector const& axisDirection, bool always) {
  int type = GetFeatureType();
  bool done = IsCut(type) ? SubtractBody(tool.Body(), check) : UniteBody(tool.Body(), check, keep);
  if (!done) return Fail("Can't perform the boolean", !always);
  RecordAxis(axisPoint, axisDirection);
  return true;
}

// ---- prtF_ModRev1 ----------------------------------------------------------------

prtF_ModRev1::prtF_ModRev1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                           gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                           double angle, bool flipRevolve, bool hasPitch, double pitch, bool flipPitch,
                           bool normalToPath, bool keepInternalBoundaries)
    : prtF_ModRevBase(instId, list, type, sketch, plane, upLine, orientation, angle),
      helix_{hasPitch, pitch, flipRevolve, flipPitch, normalToPath} {
  Begin();
  helix_.AddParams(*this);
  if (type == 11 || type == 21)
    AddParam(ftr_Param("keepInternalBoundaries", keepInternalBoundaries ? 1 : 0, "Keep internal boundaries"));
  Finish(sketch);
}

prtF_ModRev1::prtF_ModRev1(cls_ReadVisitor const& r) : prtF_ModRevBase(r), helix_(prtF_HelicalFields::Read(r)) {
  ok_ = prtF_HelicalFields::ReadOk(r);
}

void prtF_ModRev1::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), revUid_)) return;
  prtF_ModBase::DBWrite(cls_WriteVisitor(w, prtF_ModBase::TypeId()));
  helix_.Write(w, angle_, ok_);
}

bool prtF_ModRev1::ParamStep(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch) {
  if (!ReadAngle()) return false;
  helix_.ReadParams(*this);
  if (!helix_.Helical() && angle_ > 360.0)
    return FailWith(atr_Translate("Angle must be between %1.4g and 360.0 when translation is not included ", minAngle));
  if (helix_.hasPitch && helix_.pitch < 0.0) return Fail("Pitch for revolve cannot be negative");
  return SketchStep(list, sketch);
}

bool prtF_ModRev1::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  std::unique_ptr<gml_BaseSketch> sketch;
  if (!ParamStep(list, sketch)) return false;
  int type = GetFeatureType();
  if (type == 11 || type == 15) ok_ = SolidStep(*sketch);
  else if (IsShell(type)) ok_ = ShellStep(*sketch);
  return ok_;
}

bool prtF_ModRev1::KeepInternal() {
  if (ftr_Param const* p = GetParamByName("keepInternalBoundaries")) return p->value != 0.0;
  int type = GetFeatureType();
  if (type == 11 || type == 21) AddParam(ftr_Param("keepInternalBoundaries", 0.0, "Keep internal boundaries"));
  return false;
}

bool prtF_ModRev1::MakePath(gml_BaseSketch& sketch, bool cut, Path& path) {
  prtF_Revolve1::Pieces(angle_, helix_.hasPitch, helix_.pitch, path.count, path.piece);
  gsl_Point a, b, p;
  bool side = false;
  if (!prtF_MakeCenterLine(sketch, a, b, side) || (b - a).IsZero())
    return Fail("Can't make a valid centerline on sketch");
  if (!prtF_ProfilePointForAxis(sketch, a, b, p)) return Fail("Can't make valid sweep path");
  gsl_Vector u = (b - a).Normalized();
  gsl_Point c = a + u * (p - a).Dot(u);  // the profile point's foot on the axis
  gsl_Vector radial = p - c;
  double piece = path.piece;
  if (helix_.flipRevolve) piece = -piece;
  // A protrusion turns the positive way about the line's side, a cut the
  // other way.
  if (cut == side) piece = -piece;
  bool helical = helix_.Helical();
  if (helical && helix_.flipPitch) {
    u = -u;
    piece = -piece;
  }
  path.wire = helical ? gml_Construct::WireHelix(radial.Length(), c, radial, u, piece, helix_.pitch)
                      : gml_Construct::WireArcFromCenter(c, p, u, piece);
  if (!path.wire || !path.wire->OK() || !prtF_CarryIntoPart(sketch, *path.wire)) {
    path.wire.reset();
    return false;
  }
  path.piece = piece;
  path.axisPoint = prtF_ToPart(sketch, c);
  path.axisDirection = prtF_ToPart(sketch, u);
  path.profilePoint = prtF_ToPart(sketch, p);
  lastCount_ = path.count;
  lastPiece_ = piece;
  return true;
}

Tool prtF_ModRev1::Sweep(gml_BaseSketch& sketch, Tool profile, Path& path, bool revolveMessageAlways) {
  if (helix_.normalToPath) {
    Tool aligned(gml_Construct::Align(profile->Shape(), path.wire->Shape(), path.profilePoint,
                                      prtF_SketchMatrix(sketch)));
    if (aligned) profile = std::move(aligned);
  }
  Tool sweep;
  if (helix_.Helical()) {
    // A helical piece keeps its section in the axial plane.
    cax_SweepOptions options;
    options.SetFixedBinormal(path.axisDirection);
    sweep = gml_Construct::SweepAlong2(profile->Shape(), path.wire->Shape(), options);
  } else {
    // Swept along the arc, the profile turns about the arc's axis: built
    // as that revolution, exact and sound for arcs too short for a pipe.
    gsl_Vector about = path.piece < 0 ? -path.axisDirection : path.axisDirection;
    sweep = gml_Construct::Revolve(profile->Shape(), path.axisPoint, about, std::fabs(path.piece));
  }
  path.wire.reset();
  profile.reset();
  if (!sweep || !gml_Construct::Success()) {
    Fail("Can't perform the revolve", !revolveMessageAlways);
    return nullptr;
  }
  if (path.count >= 1) {
    sweep = gml_Construct::RotationalPattern(*sweep, path.axisDirection, path.axisPoint, path.piece, path.count,
                                             helix_.pitch, true);
    if (!sweep) Fail("Can't perform the sweep");
  }
  return sweep;
}

bool prtF_ModRev1::SolidStep(gml_BaseSketch& sketch) {
  Tool face(GetProfileFaceInPart(&sketch));
  if (!face) return Fail("Can't make a valid shell from sketch");
  bool cut = GetFeatureType() == 15;
  Path path;
  if (!MakePath(sketch, cut, path)) return Fail("Can't make a valid sweep path from sketch");
  Tool sweep = Sweep(sketch, std::move(face), path, true);
  if (!sweep) return false;
  // A helical tool is applied unchecked.
  return Apply(*sweep, !helix_.hasPitch, !cut && KeepInternal(), path.axisPoint, path.axisDirection, false);
}

bool prtF_ModRev1::ShellStep(gml_BaseSketch& sketch) {
  int wires = PathCount(sketch);
  if (wires <= 0) return true;
  Tool gathered(prtF_PathWires(sketch, wires));
  if (!gathered) return false;
  // Both shell types revolve as a protrusion does.
  Path path;
  if (!MakePath(sketch, false, path)) return Fail("Can't make a valid sweep path from sketch");
  Tool sweep = Sweep(sketch, std::move(gathered), path, false);
  if (!sweep) return false;
  return Apply(*sweep, true, GetFeatureType() == 21 && KeepInternal(), path.axisPoint, path.axisDirection, false);
}

// ---- prtF_ModRev -----------------------------------------------------------------

prtF_ModRev::prtF_ModRev(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                         gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                         double angle)
    : prtF_ModRevBase(instId, list, type, sketch, plane, upLine, orientation, angle) {
  Begin();
  Finish(sketch);
}

prtF_ModRev::prtF_ModRev(cls_ReadVisitor const& r) : prtF_ModRevBase(r), revolveFlip_(r.ReadBool(hFlip, false)) {
  ok_ = r.ReadBool(hOk, false);
}

void prtF_ModRev::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), revUid_)) return;
  prtF_ModBase::DBWrite(cls_WriteVisitor(w, prtF_ModBase::TypeId()));
  w.WriteDouble(hAngle, angle_);
  w.WriteBool(hFlip, revolveFlip_);
  w.WriteBool(hOk, ok_);
}

bool prtF_ModRev::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  std::unique_ptr<gml_BaseSketch> sketch;
  if (!ReadAngle() || !SketchStep(list, sketch)) return false;
  // Virtual topology stops the earlier form, without a message.
  if (GeomHasVirtualComps()) return false;
  int type = GetFeatureType();
  if (type == 11 || type == 15) ok_ = SolidStep(*sketch);
  else if (IsShell(type)) ok_ = ShellStep(*sketch);
  return ok_;
}

bool prtF_ModRev::MakePath(gml_BaseSketch& sketch, bool cut, Path& path) {
  gsl_Point a, b;
  bool side = false;
  if (!prtF_MakeCenterLine(sketch, a, b, side) || (b - a).IsZero())
    return Fail("Can't make a valid centerline on sketch");
  gsl_Vector d = b - a;
  gsl_Point m = a + d * 0.5;
  gsl_Vector radial = gsl_Vector(0, 0, 1).Cross(d).Normalized();
  if (!side) radial = -radial;
  gsl_Vector axis = side ? -d : d;
  // A revolution past a full turn is a full turn.
  double angle = std::min(angle_, 360.0);
  // The unit arc about the centre line's midpoint, from beside it.
  path.arc = gml_Construct::WireArcFromCenter(m, m + radial, axis, angle);
  if (!path.arc || !path.arc->OK()) {
    path.arc.reset();
    return false;
  }
  if (cut == revolveFlip_) {
    // The arc turned back so that it ends where it began; the profile
    // is carried to its new start with it.
    path.toStart = gsl_Matrix::Rotation(m, axis, -angle * M_PI / 180.0);
    path.arc->Transform(path.toStart);
    if (!path.arc->ApplyTransform()) {
      path.arc.reset();
      return false;
    }
  }
  path.axisPoint = a;
  path.axisDirection = d;
  path.arcCentre = m;
  path.arcAxis = axis;
  path.angle = angle;
  return true;
}

Tool prtF_ModRev::Sweep(gml_BaseSketch& sketch, gml_ToolGeometry& profile, Path& path) {
  // The profile stands where the arc starts, and is swept along it in the
  // sketch, then carried into the part. Along the arc it turns about the
  // arc's axis: the sweep is built as that revolution.
  profile.Transform(path.toStart);
  Tool sweep(profile.ApplyTransform()
                 ? gml_Construct::Revolve(profile.Shape(), path.arcCentre, path.arcAxis, path.angle)
                 : nullptr);
  path.arc.reset();
  if (!sweep || !gml_Construct::Success() || !prtF_CarryIntoPart(sketch, *sweep)) {
    Fail("Can't perform the revolve", true);
    return nullptr;
  }
  return sweep;
}

bool prtF_ModRev::SolidStep(gml_BaseSketch& sketch) {
  TopoDS_Shape face = sketch.ProfileFace();
  if (face.IsNull()) return Fail("Can't make a valid shell from sketch");
  Tool profile = std::make_unique<gml_ToolGeometry>(face);
  Path path;
  if (!MakePath(sketch, GetFeatureType() == 15, path)) return Fail("Can't make a valid sweep path from sketch");
  Tool sweep = Sweep(sketch, *profile, path);
  if (!sweep) return false;
  return Apply(*sweep, true, false, prtF_ToPart(sketch, path.axisPoint), prtF_ToPart(sketch, path.axisDirection), true);
}

bool prtF_ModRev::ShellStep(gml_BaseSketch& sketch) {
  int wires = PathCount(sketch);
  if (wires <= 0) return true;
  Tool gathered(prtF_PathWires(sketch, wires, false));
  if (!gathered) return false;
  Path path;
  // A missing centre line keeps its own message.
  if (!MakePath(sketch, false, path)) return false;
  Tool sweep = Sweep(sketch, *gathered, path);
  if (!sweep) return false;
  return Apply(*sweep, true, false, prtF_ToPart(sketch, path.axisPoint), prtF_ToPart(sketch, path.axisDirection), true);
}

// ---- metadata --------------------------------------------------------------------

void prtF_ModRevMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_ModRev>>("prtF_ModRev", prtF_ModRev::Version, prtF_ModBase::TypeId()));
  reg.AddAttribute(hAngle, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hFlip, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}

void prtF_ModRev1MD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_ModRev1>>("prtF_ModRev1", prtF_ModRev1::Version, prtF_ModBase::TypeId()));
  prtF_HelicalFields::Register(reg);
}
