#include "prtF_Sweep.h"

#include <cmath>
#include <cstdio>

#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "prtF_Debug.h"

namespace {
cls_FieldHandle const hOk("_ok", 0);
using Tool = std::unique_ptr<gml_ToolGeometry>;

// Clears the path tool when the regeneration ends, however it ends.
struct PathToolReset {
  Tool& tool;
  ~PathToolReset() { tool.reset(); }
};
}  // namespace

// ---- shared ----------------------------------------------------------------------

prtF_SweepBase::prtF_SweepBase(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path,
                               bool shell)
    : prtF_Feature(instId, list), prtF_SketchHolder(static_cast<gmu_Feature&>(*this)) {
  SetFeatureType(shell ? 18 : 2);
  SetSketch(profile.DeepCopy(), 0);
  SetSketch(path.DeepCopy(), 1);
  NameFromDescription(GetDescription());
}

prtF_SweepBase::prtF_SweepBase(prtF_SweepBase const& o)
    : prtF_Feature(o), prtF_SketchHolder(o, static_cast<gmu_Feature&>(*this)), ok_(o.ok_), uid_(o.uid_) {}

prtF_SweepBase::prtF_SweepBase(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      prtF_SketchHolder(cls_ReadVisitor(r, prtF_Feature::TypeId()), static_cast<gmu_Feature&>(*this)),
      ok_(r.ReadBool(hOk, false)),
      uid_(r.GetUid()) {}

void prtF_SweepBase::Write(cls_WriteVisitor const& w, unsigned typeId) const {
  if (!w.StartWrite(typeId, uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
}

void prtF_SweepBase::SetPathSketch(gml_BaseSketch* sketch) {
  if (sketch) SetSketch(sketch->DeepCopy(), 1);
}

void prtF_SweepBase::Print(std::ostream& out) const {
  int type = GetFeatureType();
  if (type == 2 || type == 18)
    out << ClassName() << (type == 2 ? " solid feature, id:\t" : " shell feature, id:\t") << GetId() << '\n'
        << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

bool prtF_SweepBase::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  PathToolReset reset{pathTool_};
  gml_BaseSketch const* profile = prtF_GetSketch(*this, 0);
  gml_BaseSketch const* path = prtF_GetSketch(*this, 1);
  if (!path || !GetOrAddEvaluatedGeom()) return Fail("Can't make a valid sweep path from sketch");
  if (!profile) return Fail("Can't make a valid section from sketch");
  // The sketch operations work on copies; only the alignment reaches the
  // held profile.
  std::unique_ptr<gml_BaseSketch> p(profile->DeepCopy()), q(path->DeepCopy());
  int type = GetFeatureType();
  if (type == 2) ok_ = Solid(*p, *q);
  else if (type == 18) ok_ = Shell(*p, *q);
  return ok_;
}

void prtF_SweepBase::AlignProfile(gml_BaseSketch& profile, gsl_Point const& s, gsl_Vector const& t) {
  gsl_Vector tangent = t.Normalized();
  gsl_Vector x = gsl_Vector(0, 0, 1).Cross(tangent);
  if (x.Length() < 0.00001) return;
  gsl_Vector xu = x.Normalized();
  gsl_Vector yu = tangent.Cross(xu);
  gp_Trsf m;
  m.SetValues(xu.x(), yu.x(), tangent.x(), s.x(), xu.y(), yu.y(), tangent.y(), s.y(), xu.z(), yu.z(), tangent.z(),
              s.z());
  profile.SetTransform(m);
  if (gml_BaseSketch* held = GetSketch(0)) held->SetTransform(m);
}

std::unique_ptr<gml_ToolGeometry> prtF_SweepBase::ProfileWires(gml_BaseSketch const& profile, bool inPart) {
  std::unique_ptr<gml_BaseSketch> probe(profile.DeepCopy());
  int paths = probe->MakePaths();
  if (paths <= 0) {
    Fail("Can't make a valid section from sketch");
    return nullptr;
  }
  Tool all = std::make_unique<gml_ToolGeometry>();
  for (int i = 1; i <= paths; ++i) {
    bool closed = false;
    TopoDS_Wire w = profile.GetWire(i, closed);
    Tool wire;
    if (!w.IsNull()) wire = inPart ? prtF_WireTool(profile, i, closed) : std::make_unique<gml_ToolGeometry>(w);
    if (!wire) {
      Fail("Can't make a valid wire from sketch");
      return nullptr;
    }
    all = all->IsEmpty() ? std::move(wire) : gml_Construct::Combine(*all, *wire);
    if (!all) return nullptr;
  }
  return all;
}

bool prtF_SweepBase::Unite(gml_ToolGeometry const& sweep) {
  if (!UniteBody(sweep.Body(), true, false)) return Fail("Can't perform the boolean", true);
  return true;
}

// ---- prtF_Sweep --------------------------------------------------------------------

prtF_Sweep::prtF_Sweep(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path)
    : prtF_SweepBase(instId, list, profile, path, false) {}

prtF_Sweep::prtF_Sweep(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path, bool)
    : prtF_SweepBase(instId, list, profile, path, true) {}

bool prtF_Sweep::Path(gml_BaseSketch& profile, gml_BaseSketch& path, gsl_Vector& xAxis) {
  std::unique_ptr<gml_BaseSketch> probe(path.DeepCopy());
  if (!probe->MakePath()) return Fail("Can't make a valid sweep path from sketch");
  gsl_Point s;
  gsl_Vector t;
  bool closed = false;
  TopoDS_Wire wire = path.GetWire(1, closed);
  if (!prtF_StartPoint(path, s) || !prtF_StartTangent(path, t) || wire.IsNull())
    return Fail("Can't make a valid sweep path");
  xAxis = gsl_Vector(0, 0, 1).Cross(t);
  pathTool_ = std::make_unique<gml_ToolGeometry>(wire);
  AlignProfile(profile, s, t);
  return true;
}

bool prtF_Sweep::SweepAndUnite(gml_ToolGeometry const& profile, gsl_Vector const& xAxis) {
  Tool sweep(gml_Construct::SweepAlong1(profile.Shape(), gsl_Point(), pathTool_->Shape(), xAxis, cax_SweepOptions()));
  pathTool_.reset();
  if (!sweep || !gml_Construct::Success()) return Fail("Can't perform the sweep", true);
  if (sweep->HasFaceIntersections()) return Fail("Can't perform the sweep as swept faces self-intersect");
  return Unite(*sweep);
}

bool prtF_Sweep::Solid(gml_BaseSketch& profile, gml_BaseSketch& path) {
  gsl_Vector xAxis;
  if (!Path(profile, path, xAxis)) return false;
  std::unique_ptr<gml_BaseSketch> probe(profile.DeepCopy());
  if (!probe->MakeSection()) return Fail("Can't make a valid section from sketch");
  TopoDS_Shape face = profile.ProfileFace();
  Tool tool = face.IsNull() ? nullptr : std::make_unique<gml_ToolGeometry>(face);
  if (!tool || !tool->OK()) return Fail("Can't make a valid shell from sketch");
  return SweepAndUnite(*tool, xAxis);
}

bool prtF_Sweep::Shell(gml_BaseSketch& profile, gml_BaseSketch& path) {
  gsl_Vector xAxis;
  if (!Path(profile, path, xAxis)) return false;
  Tool wires = ProfileWires(profile, false);
  if (!wires) return false;
  return SweepAndUnite(*wires, xAxis);
}

// ---- prtF_Sweep1 -------------------------------------------------------------------

prtF_Sweep1::prtF_Sweep1(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path)
    : prtF_SweepBase(instId, list, profile, path, false) {}

prtF_Sweep1::prtF_Sweep1(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& profile, gml_BaseSketch& path,
                         bool)
    : prtF_SweepBase(instId, list, profile, path, true) {}

bool prtF_Sweep1::CheckRequested() const {
  ftr_FeatureList const* list = GetFeatureList();
  return (list && ftr_CacheController::ConstGetFeatureOptions(*list, "checkSelfIntersection") != 0) ||
         prtF_DebugOn(1);
}

bool prtF_Sweep1::PathAndAlign(gml_BaseSketch& profile, gml_BaseSketch& path) {
  std::unique_ptr<gml_BaseSketch> probe(path.DeepCopy());
  bool closed = false;
  if (!probe->MakePath()) return Fail("Can't make a valid sweep path from sketch");
  pathTool_ = prtF_WireTool(path, 1, closed);  // carried into the part
  if (!pathTool_ || pathTool_->IsEmpty()) return Fail("Can't make a valid sweep path from sketch");
  gsl_Point s;
  gsl_Vector t;
  if (prtF_StartPoint(path, s) && prtF_StartTangent(path, t))
    AlignProfile(profile, prtF_ToPart(path, s), prtF_ToPart(path, t));
  return true;
}

bool prtF_Sweep1::Solid(gml_BaseSketch& profile, gml_BaseSketch& path) {
  if (!PathAndAlign(profile, path)) return false;
  std::unique_ptr<gml_BaseSketch> probe(profile.DeepCopy());
  if (!probe->MakeSection()) return Fail("Can't make a valid section from sketch");
  Tool face(prtF_ProfileTool(profile));  // carried into the part by the new placement
  if (!face || !face->OK()) return Fail("Can't make a valid shell from sketch");
  Tool sweep(gml_Construct::SweepAlong2(face->Shape(), pathTool_->Shape(), cax_SweepOptions()));
  pathTool_.reset();
  face.reset();
  if (!sweep || !gml_Construct::Success()) return false;
  if (sweep->GetNumberOfCells() == 0) return Fail("Can't perform the solid sweep");
  if (CheckRequested()) {
    std::printf("checkSelfIntersections\n");
    std::fflush(stdout);
    if (sweep->HasFaceIntersections()) return Fail("Sweep has invalid face-face intersections");
  }
  return Unite(*sweep);
}

bool prtF_Sweep1::Shell(gml_BaseSketch& profile, gml_BaseSketch& path) {
  if (!PathAndAlign(profile, path)) return false;
  Tool wires = ProfileWires(profile, true);  // carried into the part by the new placement
  if (!wires) return false;
  Tool sweep(gml_Construct::SweepAlong2(wires->Shape(), pathTool_->Shape(), cax_SweepOptions()));
  pathTool_.reset();
  wires.reset();
  if (!sweep || !gml_Construct::Success()) return false;
  ftr_FeatureList const* list = GetFeatureList();
  if (list && ftr_CacheController::ConstGetFeatureOptions(*list, "checkSelfIntersection") != 0 &&
      sweep->HasFaceIntersections())
    return Fail("Sweep has invalid face-face intersections");
  return Unite(*sweep);
}

// ---- metadata ------------------------------------------------------------------------

void prtF_SweepMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_Sweep>>("prtF_Sweep", prtF_Sweep::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}

void prtF_Sweep1MD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_Sweep1>>("prtF_Sweep1", prtF_Sweep1::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}
