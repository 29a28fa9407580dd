#include "prtF_SkinLoft.h"

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <memory>

#include "cls_TypeAdapter.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "prtF_Debug.h"
#include "prtF_Persist.h"
#include "typ_DebugFlags.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_TangencyEnm, 1>::table[] = {
    {"NONE", prtF_TANGENCY_NONE},
    {"NORMAL", prtF_TANGENCY_NORMAL},
    {"RADIAL", prtF_TANGENCY_RADIAL},
    {"SPECIFIED", prtF_TANGENCY_SPECIFIED},
    {nullptr, 0}};

namespace {
cls_FieldHandle const hOk("_ok", 0), hSections("_secs_descriptors", 1), hHasPath("_has_path", 2),
    hVirtualGuides("_virtual_guides", 3), hPaths("_paths_descriptors", 4), hAngleDefined("_angle_defined", 5),
    hStartCond("_startcond", 6), hEndCond("_endcond", 7), hStartAngle("_start_angle", 8),
    hStartMag("_start_mag", 9), hEndAngle("_end_angle", 10), hEndMag("_end_mag", 11),
    // Written only for a loft whose sections or paths were left short, so
    // that it is not lofted through what remains after an open; files of
    // before hold none.
    hIncomplete("_incomplete", 12);

char const* const keepParam = "keepInternalBoundaries";

// The kernel's tangent condition of a tangency: any other value is 3.
int KernelCondition(prtF_TangencyEnm t) { return t >= prtF_TANGENCY_NONE && t <= prtF_TANGENCY_SPECIFIED ? int(t) : 3; }

void WriteArrays(cls_WriteVisitor const& w, cls_FieldHandle const& h, cls_Uid const& uid,
                 std::vector<prtF_SkinLoft::EdgeArray> const& arrays) {
  cls_WriteVisitor field(w, h);
  if (!field.StartWrite(cls_ListTypeId, uid)) return;
  field.CheckCollectionType(cls_CollObjectList);
  cls_ListWriter lw = field.GetListWriter();
  for (auto const& a : arrays) {
    cls_WriteRequestListObj request(lw);
    a.WriteList(cls_WriteVisitor(request));
  }
}

std::vector<prtF_SkinLoft::EdgeArray> ReadArrays(cls_ReadVisitor const& r, cls_FieldHandle const& h, cls_Uid& uid) {
  std::vector<prtF_SkinLoft::EdgeArray> arrays;
  cls_ReadVisitor field(r, h);
  uid = field.GetUid();
  if (field.IsEmpty()) return arrays;
  cls_ListReader lr = field.GetListReader();
  while (lr.HasNext()) {
    lr.Next();
    arrays.emplace_back();
    if (!lr.IsNull()) arrays.back().ReadList(lr.Element());
  }
  return arrays;
}

prtF_TangencyEnm ReadCondition(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  // An absent condition reads as "0", which the table refuses.
  return omu_PrimEnum<prtF_TangencyEnm, 1>(r.ReadString(h, cow_String("0"))).Value();
}

// The edges of the arrays found in the model, one shape per array (a
// compound of its edges); false when one is not found.
bool FindEdges(gml_GeometricModel const& model, std::vector<prtF_SkinLoft::EdgeArray> const& arrays,
               std::vector<TopoDS_Shape>& shapes, std::vector<TopoDS_Shape>& all) {
  for (auto const& a : arrays) {
    std::vector<gml_EdgeGI*> edges;
    if (!a.Find(model, edges)) return false;
    // Virtual edges are kept beside the body's own: the found edges are
    // the body's and need no flattening.
    TopoDS_Compound c;
    BRep_Builder b;
    b.MakeCompound(c);
    for (gml_EdgeGI const* e : edges) {
      b.Add(c, e->Shape());
      all.push_back(e->Shape());
    }
    shapes.push_back(c);
  }
  return true;
}
}  // namespace

prtF_SkinLoft::prtF_SkinLoft(int instId, int featureType, int count, ftr_FeatureList* list,
                             cow_List<gml_InstanceGC> const* sections, bool keepInternalBoundaries)
    : prtF_Feature(unsigned(instId), list) {
  sectionsComplete_ = Describe(count, sections, false, sections_);
  ok_ = sectionsComplete_;
  SetFeatureType(featureType);
  if (featureType == 71 || featureType == 73)
    AddParam(ftr_Param(keepParam, keepInternalBoundaries ? 1 : 0, "Keep internal boundaries"));
  NameFromDescription(GetDescription());
}

bool prtF_SkinLoft::Describe(int count, cow_List<gml_InstanceGC> const* lists, bool stopAll,
                             std::vector<EdgeArray>& out) {
  std::vector<prtF_Descriptors<geu_EdgeDescriptor>> made(count > 0 ? std::size_t(count) : 0);
  bool complete = true;
  for (std::size_t i = 0; i < made.size() && (complete || !stopAll); ++i) {
    if (!lists) {
      complete = false;
      break;
    }
    for (gml_InstanceGC const& entry : lists[i]) {
      gml_EdgeGI const* edge = gml_Cast<gml_EdgeGI>(entry.Component());
      if (!edge)
        if (auto const* coedge = gml_Cast<gml_CoedgeGI>(entry.Component())) edge = coedge->Edge();
      if (entry.Owner() == 0 || !edge) {
        complete = false;
        break;  // the rest of this list stays empty
      }
      made[i].push_back(std::make_unique<geu_EdgeDescriptor>(*edge, entry.Owner()));
      AppendPickedOwners(entry.Owner(), {edge});
    }
  }
  out.clear();
  for (auto& m : made) out.emplace_back(std::move(m));
  return complete;
}

void prtF_SkinLoft::SetPaths(int count, cow_List<gml_InstanceGC> const* paths, bool virtualGuides) {
  hasPath_ = true;
  angleDefined_ = false;
  virtualGuides_ = virtualGuides;
  pathsComplete_ = Describe(count, paths, true, paths_);
  if (!pathsComplete_) ok_ = false;
}

void prtF_SkinLoft::SetEndCondition(prtF_TangencyEnm start, double startAngle, double startMagnitude,
                                    prtF_TangencyEnm end, double endAngle, double endMagnitude) {
  startCondition_ = start;
  startAngle_ = startAngle;
  startMagnitude_ = startMagnitude;
  endCondition_ = end;
  endAngle_ = endAngle;
  endMagnitude_ = endMagnitude;
  angleDefined_ = true;
  hasPath_ = false;
}

void prtF_SkinLoft::CopyFrom(prtF_SkinLoft const& o) {
  ok_ = o.ok_;
  sections_ = o.sections_;
  hasPath_ = o.hasPath_;
  virtualGuides_ = o.virtualGuides_;
  if (o.hasPath_) paths_ = o.paths_;
  else paths_.clear();
  angleDefined_ = o.angleDefined_;
  startCondition_ = o.startCondition_;
  endCondition_ = o.endCondition_;
  startAngle_ = o.startAngle_;
  endAngle_ = o.endAngle_;
  startMagnitude_ = o.startMagnitude_;
  endMagnitude_ = o.endMagnitude_;
  sectionsComplete_ = o.sectionsComplete_;
  pathsComplete_ = o.hasPath_ ? o.pathsComplete_ : true;
}

prtF_SkinLoft::prtF_SkinLoft(prtF_SkinLoft const& o) : prtF_Feature(o), uid_(o.uid_) { CopyFrom(o); }

prtF_SkinLoft& prtF_SkinLoft::operator=(prtF_SkinLoft const& o) {
  if (this == &o) return *this;
  sections_.clear();
  paths_.clear();
  prtF_Feature::operator=(o);
  CopyFrom(o);
  return *this;
}

prtF_SkinLoft::~prtF_SkinLoft() = default;

prtF_SkinLoft::prtF_SkinLoft(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      ok_(r.ReadBool(hOk, false)),
      hasPath_(r.ReadBool(hHasPath, false)),
      virtualGuides_(r.ReadBool(hVirtualGuides, false)),
      angleDefined_(r.ReadBool(hAngleDefined, false)),
      startCondition_(ReadCondition(r, hStartCond)),
      endCondition_(ReadCondition(r, hEndCond)),
      startAngle_(r.ReadDouble(hStartAngle, 0.0)),
      endAngle_(r.ReadDouble(hEndAngle, 0.0)),
      startMagnitude_(r.ReadDouble(hStartMag, 0.0)),
      endMagnitude_(r.ReadDouble(hEndMag, 0.0)),
      uid_(r.GetUid()) {
  sections_ = ReadArrays(r, hSections, sectionsUid_);
  paths_ = ReadArrays(r, hPaths, pathsUid_);
  if (r.Has(hIncomplete) && r.ReadBool(hIncomplete, false)) sectionsComplete_ = false;
}

void prtF_SkinLoft::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteBool(hHasPath, hasPath_);
  w.WriteBool(hVirtualGuides, virtualGuides_);
  w.WriteBool(hAngleDefined, angleDefined_);
  w.WriteString(hStartCond, omu_PrimEnum<prtF_TangencyEnm, 1>(startCondition_).AsString());
  w.WriteString(hEndCond, omu_PrimEnum<prtF_TangencyEnm, 1>(endCondition_).AsString());
  w.WriteDouble(hStartAngle, startAngle_);
  w.WriteDouble(hStartMag, startMagnitude_);
  w.WriteDouble(hEndAngle, endAngle_);
  w.WriteDouble(hEndMag, endMagnitude_);
  WriteArrays(w, hSections, sectionsUid_, sections_);
  WriteArrays(w, hPaths, pathsUid_, paths_);
  if (!IsComplete()) w.WriteBool(hIncomplete, true);
}

bool prtF_SkinLoft::GetKeepInternalBoundaries() {
  if (ftr_Param const* p = GetParamByName(keepParam)) return p->value != 0.0;
  int type = GetFeatureType();
  if (type == 71 || type == 73) AddParam(ftr_Param(keepParam, 0.0, "Keep internal boundaries"));
  return false;
}

void prtF_SkinLoft::Print(std::ostream& out) const {
  out << "SkinLoft feature, id:\t" << unsigned(GetId()) << '\n' << std::flush;
  out << "Nmr sections:\t" << SectionCount() << '\n' << std::flush;
  if (IsSuppressed()) out << "\tFeature is suppressed" << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

bool prtF_SkinLoft::Regenerate(ftr_FeatureList& list) {
  ok_ = Build(list);
  return ok_;
}

bool prtF_SkinLoft::Build(ftr_FeatureList& list) {
  // A section or path left short at construction is not lofted as it is.
  if (!IsComplete()) return false;
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model || model->IsEmpty()) return false;
  std::vector<TopoDS_Shape> sections, paths, consumed;
  if (!FindEdges(*model, sections_, sections, consumed)) return false;
  if (hasPath_ && !FindEdges(*model, paths_, paths, consumed)) return false;
  int type = GetFeatureType();
  bool solid = type != 73;
  bool dump = typ_DebugFlags::GetDebugFlags(prtF_Component) >= 2;
  if (dump) cax_WriteBodyFile(model->Body(), "before.sat");
  std::unique_ptr<gml_ToolGeometry> loft;
  if (hasPath_) {
    loft = gml_Construct::NewLoft(sections, solid, paths, virtualGuides_);
  } else {
    gml_Construct::LoftEnd start{KernelCondition(startCondition_), startAngle_, startMagnitude_};
    gml_Construct::LoftEnd end{KernelCondition(endCondition_), endAngle_, endMagnitude_};
    loft = gml_Construct::NewLoft(sections, solid, start, end);
  }
  if (dump) cax_WriteBodyFile(model->Body(), "after.sat");
  if (!loft || !gml_Construct::Success()) return Fail("Loft feature failed", true);
  if (ftr_CacheController::ConstGetFeatureOptions(list, "checkSelfIntersection") != 0 && loft->HasFaceIntersections())
    return Fail("Loft has invalid face-face intersections");
  // The wire edges go on a copy of the model; the part keeps its own until
  // the Boolean has succeeded.
  std::unique_ptr<gml_GeometricModel> saved(model->Copy(false));
  std::unique_ptr<gml_GeometricModel> work(model->Copy(false));
  bool removed = gml_Construct::RemoveEdges(work.get(), consumed);
  // Wire edges alone, all consumed: nothing is left to unite with.
  if (!removed && model->NumberOfFaces() == 0 && int(consumed.size()) == model->NumberOfEdges()) {
    work = std::make_unique<gml_GeometricModel>();
    removed = true;
  }
  if (!removed) return Fail("Loft feature failed");
  bool keep = (type == 71 || type == 73) && GetKeepInternalBoundaries();
  if (!ReplaceEvaluatedGeom(std::move(work))) return Fail("Loft feature failed");
  bool done = type == 72 ? SubtractBody(loft->Body(), true) : UniteBody(loft->Body(), true, keep);
  if (!done) {
    ReplaceEvaluatedGeom(std::move(saved));
    return Fail("Can't perform the boolean");
  }
  return true;
}

void prtF_SkinLoftMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_SkinLoft>>("prtF_SkinLoft", prtF_SkinLoft::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSections, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hHasPath, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hVirtualGuides, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPaths, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hAngleDefined, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hStartCond, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hEndCond, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hStartAngle, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hStartMag, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hEndAngle, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hEndMag, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hIncomplete, cls_AttrBool, 1, cls_CollSingle);
}
