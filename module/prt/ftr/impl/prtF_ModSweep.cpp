#include "prtF_ModSweep.h"

#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_Construct.h"
#include "prtF_Debug.h"
#include "prtF_Persist.h"

namespace {
cls_FieldHandle const hProfileUp("_prof_up_direction", 0), hProfileOrientation("_prof_orientation", 1),
    hProfilePlacement("_prof_placement", 2), hOk("_ok", 3), hSpace("_space", 4);

using Tool = std::unique_ptr<gml_ToolGeometry>;

char const* const messages[] = {"Can't regenerate plane of sweep path",
                                "Can't regenerate up direction of sweep path",
                                "Can't realign sketch on plane of sweep path",
                                "Can't regenerate background on sweep path sketch",
                                "Can't make a sweep path from path sketch",
                                "Can't regenerate the 'up' direction of section",
                                "Up direction is parallel to plane normal",
                                "Can't regenerate background on section sketch",
                                "Can't build a sweep path",
                                "Can't build a section from profile sketch",
                                "Can't build a section",
                                "Can't perform the sweep",
                                "Can't perform the boolean",
                                "Can't perform the sweep as swept faces self-intersect"};
int const messageCount = int(sizeof messages / sizeof messages[0]);

char const* MessageKey(int code) { return code >= 0 && code < messageCount ? messages[code] : ""; }

ftr_FeatureList* ListOf(ftr_PrimaryObject* primary) { return primary ? &primary->GetFeatureList() : nullptr; }

// Clears the path tool when the regeneration ends, however it ends.
struct PathToolReset {
  Tool& tool;
  ~PathToolReset() { tool.reset(); }
};
}  // namespace

// ---- shared ----------------------------------------------------------------------

prtF_ModSweepBase::prtF_ModSweepBase(unsigned instId, ftr_PrimaryObject* primary, int type,
                                     gml_BaseSketch& pathSketch, gsl_Plane const& plane, gsl_StLine const& upLine,
                                     gml_SketchOrientation orientation, gml_BaseSketch& profileSketch,
                                     gsl_StLine const& profileUpLine, gml_SketchOrientation profileOrientation)
    : prtF_ModBase(instId, ListOf(primary), type, pathSketch, plane, upLine, orientation, nullptr),
      profileUp_(profileUpLine.Copy()),
      profileOrientation_(profileOrientation) {
  if (ftr_FeatureList* list = ListOf(primary)) space_ = static_cast<bdo_Space>(list->GetTheory(int(instId)).space);
  if (!Supported(type)) return;
  ok_ = true;
  SetSketch(profileSketch.DeepCopy(), 0);
  SetSketch(pathSketch.DeepCopy(), 1);
  NameFromDescription(GetDescription());
  AppendPlacementParents();
  if (profileUp_.ConstGet()->OwnerFeatureId() > 0) AppendParentID(profileUp_.ConstGet()->OwnerFeatureId(), true);
}

prtF_ModSweepBase::prtF_ModSweepBase(prtF_ModSweepBase const& o)
    : prtF_ModBase(o),
      profileUp_(o.profileUp_),
      profileOrientation_(o.profileOrientation_),
      ok_(o.ok_),
      space_(o.space_),
      sweepUid_(o.sweepUid_) {}

prtF_ModSweepBase::prtF_ModSweepBase(cls_ReadVisitor const& r)
    : prtF_ModBase(cls_ReadVisitor(r, prtF_ModBase::TypeId())),
      profileUp_(r.ReadShared<gsl_StLine, cow_Virtual<gsl_StLine>>(hProfileUp, gsl_StLine::TypeId())),
      ok_(r.ReadBool(hOk, false)),
      sweepUid_(r.GetUid()) {
  profileOrientation_ = prtF_ReadEnum<gml_SketchOrientation>(r, hProfileOrientation);
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace);
}

prtF_ModSweepBase::~prtF_ModSweepBase() = default;

void prtF_ModSweepBase::WriteFields(cls_WriteVisitor const& w, unsigned typeId, cls_Uid const& uid) const {
  if (!w.StartWrite(typeId, uid)) return;
  prtF_ModBase::DBWrite(cls_WriteVisitor(w, prtF_ModBase::TypeId()));
  if (profileUp_.IsNull()) w.WriteNullObject(hProfileUp, gsl_StLine::TypeId());
  else gsl_WriteStLine(cls_WriteVisitor(w, hProfileUp, profileUp_.ShareCount()), *profileUp_.ConstGet());
  prtF_WriteEnum(w, hProfileOrientation, profileOrientation_);
  WritePlacement(w, hProfilePlacement);
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hSpace, space_);
}

char const* prtF_ModSweepBase::StatusText(int type) {
  switch (type) {
    case 12: return "Swept solid protrusion feature, id:\t";
    case 16: return "Swept cut feature, id:\t";
    case 22: return "Swept shell protrusion feature, id:\t";
    default: return "Unknown feature type, id:\t";
  }
}

void prtF_ModSweepBase::Print(std::ostream& out) const {
  out << StatusText(GetFeatureType()) << unsigned(GetId()) << '\n' << std::flush;
  if (IsSuppressed()) out << "\tFeature is suppressed" << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

bool prtF_ModSweepBase::PreparePath(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& profile) {
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (plane_.IsNull() || !plane_.Get()->Regenerate(model)) return FailCode(0);
  if (up_.IsNull() || !up_.Get()->Regenerate(model)) return FailCode(1);
  gml_BaseSketch const* heldPath = prtF_GetSketch(*this, 1);
  std::unique_ptr<gml_BaseSketch> path(heldPath ? heldPath->DeepCopy() : nullptr);
  if (!path || !RealignSketch(*path, *plane_.ConstGet(), *up_.ConstGet())) return FailCode(2);
  // The held sketches follow, so their stored placements are current.
  if (gml_BaseSketch* own = GetSketch(1)) own->SetTransform(path->GetTransform());
  if (!RecalculateBackground(&list, *path)) return FailCode(3);
  std::unique_ptr<gml_BaseSketch> probe(path->DeepCopy());
  if (!probe->MakeSweepPath()) return FailCode(4);
  if (profileUp_.IsNull() || !profileUp_.Get()->Regenerate(model)) return FailCode(5);
  gml_BaseSketch const* heldProfile = prtF_GetSketch(*this, 0);
  skm_Matrix placed;
  if (!heldProfile ||
      !sktF_MakeTransformFromPath(*path, *profileUp_.ConstGet(), profileOrientation_, GetFeatureType() == 16, placed))
    return FailCode(6);
  profile = heldProfile->DeepCopy();
  profile->SetTransform(placed);
  if (gml_BaseSketch* own = GetSketch(0)) own->SetTransform(placed);
  if (!RecalculateBackground(&list, *profile)) return FailCode(7);
  bool closed = false;
  Tool wire(prtF_WireTool(*path, 1, closed));  // carried into the part
  if (!wire || wire->IsEmpty()) return FailCode(8);
  pathTool_ = std::move(wire);
  AfterPreparation(*profile);
  return true;
}

bool prtF_ModSweepBase::Regenerate(ftr_FeatureList& list) {
  PathToolReset reset{pathTool_};
  std::unique_ptr<gml_BaseSketch> profile;
  ok_ = PreparePath(list, profile);
  if (!ok_ || !MayBuild()) return false;
  switch (GetFeatureType()) {
    case 12: ok_ = SolidStep(*profile); break;
    case 16: ok_ = CutStep(*profile); break;
    case 22: ok_ = ShellStep(*profile); break;
    default: ok_ = false;
  }
  return ok_;
}

bool prtF_ModSweepBase::FailCode(int code, bool onlyWhenNone) {
  if (TranslatesMessages()) return Fail(MessageKey(code), onlyWhenNone);
  if (!onlyWhenNone || !cax_GetErrorString()) cax_SetError(cax_KernelError, prtF_ModSweep::MessageText(code).Text());
  return false;
}

Tool prtF_ModSweepBase::GatherWires(gml_BaseSketch const& profile, bool inPart) {
  std::unique_ptr<gml_BaseSketch> probe(profile.DeepCopy());
  int paths = probe->MakePaths();
  if (paths <= 0) return FailCode(9), nullptr;
  Tool wires(prtF_PathWires(profile, paths, inPart));
  if (!wires) return FailCode(10), nullptr;
  return wires;
}

// ---- prtF_ModSweep1 --------------------------------------------------------------

prtF_ModSweep1::prtF_ModSweep1(unsigned instId, ftr_PrimaryObject* primary, int type, gml_BaseSketch& pathSketch,
                               gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                               gml_BaseSketch& profileSketch, gsl_StLine const& profileUpLine,
                               gml_SketchOrientation profileOrientation, bool keepInternalBoundaries)
    : prtF_ModSweepBase(instId, primary, type, pathSketch, plane, upLine, orientation, profileSketch, profileUpLine,
                        profileOrientation) {
  if (type == 12 || type == 22)
    AddParam(ftr_Param("keepInternalBoundaries", keepInternalBoundaries ? 1 : 0, "Keep internal boundaries"));
}

prtF_ModSweep1::prtF_ModSweep1(cls_ReadVisitor const& r)
    : prtF_ModSweepBase(r),
      profilePlacement_(r.ReadObject<gml_BasePlacement>(hProfilePlacement, gml_BasePlacementTypeId)) {}

void prtF_ModSweep1::DBWrite(cls_WriteVisitor const& w) const { WriteFields(w, TypeId(), sweepUid_); }

void prtF_ModSweep1::WritePlacement(cls_WriteVisitor const& w, cls_FieldHandle const& h) const {
  if (profilePlacement_) gml_WritePlacement(cls_WriteVisitor(w, h), *profilePlacement_);
  else w.WriteNullObject(h, gml_BasePlacementTypeId);
}

bool prtF_ModSweep1::KeepInternal() {
  if (ftr_Param const* p = GetParamByName("keepInternalBoundaries")) return p->value != 0.0;
  int type = GetFeatureType();
  if (type == 12 || type == 22) AddParam(ftr_Param("keepInternalBoundaries", 0.0, "Keep internal boundaries"));
  return false;
}

bool prtF_ModSweep1::CheckRequested(bool solid) const {
  ftr_FeatureList const* list = GetFeatureList();
  if (list && ftr_CacheController::ConstGetFeatureOptions(*list, "checkSelfIntersection") != 0) return true;
  return solid && prtF_DebugOn(1);
}

Tool prtF_ModSweep1::SweepAlongPath(gml_ToolGeometry const& profile) {
  Tool sweep(gml_Construct::SweepAlong2(profile.Shape(), pathTool_->Shape(), cax_SweepOptions()));
  pathTool_.reset();
  if (!sweep || !gml_Construct::Success()) return nullptr;
  return sweep;
}

Tool prtF_ModSweep1::SolidTool(gml_BaseSketch& profile, bool solid) {
  std::unique_ptr<gml_BaseSketch> probe(profile.DeepCopy());
  if (!probe->MakeSection()) return FailCode(9), nullptr;
  Tool face(prtF_ProfileTool(profile));  // carried into the part by its new placement
  if (!face) return FailCode(10), nullptr;
  Tool sweep = SweepAlongPath(*face);
  if (!sweep) return nullptr;
  if (sweep->GetNumberOfCells() == 0) return Fail("No cells, can't perform the solid sweep"), nullptr;
  if (CheckRequested(solid) && sweep->HasFaceIntersections())
    return Fail("Sweep has invalid face-face intersections"), nullptr;
  return sweep;
}

bool prtF_ModSweep1::SolidStep(gml_BaseSketch& profile) {
  Tool tool = SolidTool(profile, true);
  if (!tool) return false;
  return UniteBody(tool->Body(), true, KeepInternal()) || FailCode(12, true);
}

bool prtF_ModSweep1::CutStep(gml_BaseSketch& profile) {
  Tool tool = SolidTool(profile, false);
  if (!tool) return false;
  return SubtractBody(tool->Body(), true) || FailCode(12, true);
}

bool prtF_ModSweep1::ShellStep(gml_BaseSketch& profile) {
  Tool wires = GatherWires(profile, true);
  if (!wires) return false;
  Tool sweep = SweepAlongPath(*wires);
  wires.reset();
  if (!sweep) return false;
  if (CheckRequested(false) && sweep->HasFaceIntersections()) return Fail("Sweep has invalid face-face intersections");
  return UniteBody(sweep->Body(), true, KeepInternal()) || FailCode(12, true);
}

// ---- prtF_ModSweep ---------------------------------------------------------------

prtF_ModSweep::prtF_ModSweep(unsigned instId, ftr_PrimaryObject* primary, int type, gml_BaseSketch& pathSketch,
                             gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                             gml_BaseSketch& profileSketch, gsl_StLine const& profileUpLine,
                             gml_SketchOrientation profileOrientation)
    : prtF_ModSweepBase(instId, primary, type, pathSketch, plane, upLine, orientation, profileSketch, profileUpLine,
                        profileOrientation),
      profilePlacement_(profileSketch) {}

prtF_ModSweep::prtF_ModSweep(cls_ReadVisitor const& r) : prtF_ModSweepBase(r) {
  std::unique_ptr<gml_BasePlacement> stored(
      r.ReadObject<gml_BasePlacement>(hProfilePlacement, gml_BasePlacementTypeId));
  if (auto const* placement = dynamic_cast<sktF_Placement const*>(stored.get())) profilePlacement_ = *placement;
}

void prtF_ModSweep::DBWrite(cls_WriteVisitor const& w) const { WriteFields(w, TypeId(), sweepUid_); }

void prtF_ModSweep::WritePlacement(cls_WriteVisitor const& w, cls_FieldHandle const& h) const {
  gml_WritePlacement(cls_WriteVisitor(w, h), profilePlacement_);
}

atr_String prtF_ModSweep::MessageText(int code) { return atr_String(MessageKey(code)); }

// Virtual topology stops the earlier form after its preparation, its
// status kept.
bool prtF_ModSweep::MayBuild() const { return !GeomHasVirtualComps(); }

void prtF_ModSweep::AfterPreparation(gml_BaseSketch const& profile) {
  xAxis_ = prtF_ToPart(profile, gsl_Vector(1, 0, 0));
}

bool prtF_ModSweep::SweepAndApply(gml_ToolGeometry& profile, bool cut) {
  if (cut) {
    // The sweep lays the profile's normal along the path; a cut's profile
    // faces against it, so it is turned over first.
    gsl_Matrix over;
    over(1, 1) = -1;
    over(2, 2) = -1;
    profile.Transform(over);
    if (!profile.ApplyTransform()) return FailCode(11, true);
  }
  Tool sweep(gml_Construct::SweepAlong1(profile.Shape(), gsl_Point(0, 0, 0), pathTool_->Shape(), xAxis_,
                                        cax_SweepOptions()));
  pathTool_.reset();
  if (!sweep || !gml_Construct::Success()) return FailCode(11, true);
  if (sweep->HasFaceIntersections()) return FailCode(13);
  bool done = cut ? SubtractBody(sweep->Body(), true) : UniteBody(sweep->Body(), true, false);
  return done || FailCode(12);
}

bool prtF_ModSweep::SolidStep(gml_BaseSketch& profile) {
  std::unique_ptr<gml_BaseSketch> probe(profile.DeepCopy());
  if (!probe->MakeSection()) return FailCode(9);
  TopoDS_Shape face = profile.ProfileFace();
  if (face.IsNull()) return FailCode(10);
  gml_ToolGeometry tool(face);
  return SweepAndApply(tool, false);
}

bool prtF_ModSweep::CutStep(gml_BaseSketch& profile) {
  std::unique_ptr<gml_BaseSketch> probe(profile.DeepCopy());
  if (!probe->MakeSection()) return FailCode(9);
  TopoDS_Shape face = profile.ProfileFace();
  if (face.IsNull()) return FailCode(10);
  gml_ToolGeometry tool(face);
  return SweepAndApply(tool, true);
}

bool prtF_ModSweep::ShellStep(gml_BaseSketch& profile) {
  Tool wires = GatherWires(profile, false);
  return wires && SweepAndApply(*wires, false);
}

// ---- metadata --------------------------------------------------------------------

namespace {
void SweepFields(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hProfileUp, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(hProfileOrientation, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hProfilePlacement, cls_AttrObject, gml_BasePlacementTypeId, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSpace, cls_AttrEnum, 1, cls_CollSingle);
}
}  // namespace

void prtF_ModSweepMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_ModSweep>>("prtF_ModSweep", prtF_ModSweep::Version, prtF_ModBase::TypeId()));
  SweepFields(reg);
}

void prtF_ModSweep1MD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(
      std::make_unique<cls_TypeAdapter<prtF_ModSweep1>>("prtF_ModSweep1", prtF_ModSweep1::Version, prtF_ModBase::TypeId()));
  SweepFields(reg);
}
