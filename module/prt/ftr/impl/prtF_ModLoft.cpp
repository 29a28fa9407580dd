#include "prtF_ModLoft.h"

#include "atr_Translate.h"
#include "cls_TypeAdapter.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "geu_Persist.h"
#include "gml_Construct.h"
#include "gml_SketchPersist.h"
#include "prtF_ModBase.h"
#include "prtF_Persist.h"
#include "prtF_SketchOps.h"

namespace {
cls_FieldHandle const hSketches("sketches", 0), hPlacements("placements", 1), hCurves("mapcurves", 2),
    hTangents("tangents", 3), hFactors("tanfactors", 4), hSpecs("tanspecs", 5), hOk("_ok", 6), hSpace("_space", 7),
    hSections("numSections", 8);

using Tool = std::unique_ptr<gml_ToolGeometry>;

template <class T, class Copier>
std::shared_ptr<T> Share(T const* object, Copier copy) {
  return object ? std::shared_ptr<T>(copy(*object)) : nullptr;
}

// The handle made private before a change, so that copies of the feature
// keep what they hold.
template <class T, class Copier>
T& Own(std::shared_ptr<T>& h, Copier copy) {
  if (h.use_count() > 1) h = std::shared_ptr<T>(copy(*h));
  return *h;
}

std::unique_ptr<gml_BaseSketch> CopySketch(gml_BaseSketch const& s) { return s.DeepCopy(); }
std::unique_ptr<gcu_Transform> CopyTransform(gcu_Transform const& t) { return std::make_unique<gcu_Transform>(t); }
std::unique_ptr<gsl_StLine> CopyLine(gsl_StLine const& l) { return l.Copy(); }
std::unique_ptr<prtF_MappingCurve> CopyCurve(prtF_MappingCurve const& c) {
  return std::make_unique<prtF_MappingCurve>(c);
}

template <class T>
prtF_ModLoft::Handles<T> Shared(std::vector<std::unique_ptr<T>>&& read) {
  prtF_ModLoft::Handles<T> out;
  out.reserve(read.size());
  for (auto& p : read) out.emplace_back(p.release());
  return out;
}

// The stored sketches, each read as a record of its kind.
prtF_ModLoft::Handles<gml_BaseSketch> ReadSketches(cls_ReadVisitor const& r, cls_Uid& uid) {
  prtF_ModLoft::Handles<gml_BaseSketch> out;
  cls_ReadVisitor field(r, hSketches);
  uid = field.GetUid();
  if (field.IsEmpty()) return out;
  cls_ListReader lr = field.GetListReader();
  while (lr.HasNext()) {
    lr.Next();
    out.emplace_back(lr.IsNull() ? nullptr : gml_SketchPersist::Read(lr.Element()));
  }
  return out;
}
}  // namespace

prtF_ModLoft::prtF_ModLoft(unsigned instId, ftr_PrimaryObject* primary, int type,
                           gml_BaseSketch const* const* sketches, gcu_Transform const* const* placements,
                           prtF_SectionTangencyEnm const* specs, gsl_StLine const* const* tangents,
                           double const* factors, prtF_MappingCurve const* const* curves, unsigned sectionCount,
                           unsigned curveCount)
    : prtF_Feature(instId, primary ? &primary->GetFeatureList() : nullptr), sectionCount_(sectionCount) {
  if (ftr_FeatureList* list = GetFeatureList()) space_ = static_cast<bdo_Space>(list->GetTheory(int(instId)).space);
  SetFeatureType(type);
  ok_ = true;
  for (unsigned i = 0; i < sectionCount; ++i) {
    sketches_.push_back(Share(sketches ? sketches[i] : nullptr, CopySketch));
    placements_.push_back(Share(placements ? placements[i] : nullptr, CopyTransform));
    tangents_.push_back(Share(tangents ? tangents[i] : nullptr, CopyLine));
    specs_.Append(specs ? int(specs[i]) : 0);
    factors_.Append(factors ? factors[i] : 0.0);
    if (sketches_.back()) AddSketchId(int(sketches_.back()->GetID()));
  }
  for (unsigned c = 0; c < curveCount; ++c) curves_.Add(Share(curves ? curves[c] : nullptr, CopyCurve));
  RecordParents();
  NameFromDescription(GetDescription());
}

prtF_ModLoft::prtF_ModLoft(prtF_ModLoft const& o)
    : prtF_Feature(o),
      sketches_(o.sketches_),
      placements_(o.placements_),
      curves_(o.curves_),
      tangents_(o.tangents_),
      factors_(o.factors_.Values()),
      specs_(o.specs_.Values()),
      ok_(o.ok_),
      space_(o.space_),
      sectionCount_(o.sectionCount_),
      uid_(o.uid_),
      sketchesUid_(o.sketchesUid_),
      placementsUid_(o.placementsUid_),
      tangentsUid_(o.tangentsUid_) {}

prtF_ModLoft::~prtF_ModLoft() = default;

void prtF_ModLoft::RecordParents() {
  for (std::size_t i = 0; i < placements_.size(); ++i) {
    if (gcu_Transform const* t = placements_[i].get()) {
      if (t->ConstGetPlane() && t->ConstGetPlane()->OwnerFeatureId() > 0)
        AppendParentID(t->ConstGetPlane()->OwnerFeatureId(), true);
      if (t->ConstGetUpDirn() && t->ConstGetUpDirn()->OwnerFeatureId() > 0)
        AppendParentID(t->ConstGetUpDirn()->OwnerFeatureId(), true);
    }
    if (i < tangents_.size() && tangents_[i] && tangents_[i]->OwnerFeatureId() > 0)
      AppendParentID(tangents_[i]->OwnerFeatureId(), true);
  }
}

cow_String prtF_ModLoft::GetSpecDescription() const { return cow_String(atr_Translate("Loft").Text()); }

void prtF_ModLoft::Print(std::ostream& out) const {
  out << "Loft feature" << unsigned(GetId()) << '\n' << std::flush;
}

Tool prtF_ModLoft::BuildLoft(std::vector<TopoDS_Shape> const& sections, std::vector<gsl_Vector> const& tangents,
                             std::vector<double> const& factors, std::vector<std::vector<gsl_Point>> const& mappings,
                             bool solid) {
  Tool loft(gml_Construct::Loft(sections, tangents, factors, mappings, solid));
  if (!loft || !gml_Construct::Success()) return nullptr;
  return loft;
}

bool prtF_ModLoft::Regenerate(ftr_FeatureList& list) {
  ok_ = Build(list);
  return ok_;
}

bool prtF_ModLoft::Build(ftr_FeatureList& list) {
  std::size_t n = sketches_.size();
  if (n != placements_.size()) return Fail("Bad !!!");
  // Short stored lists would be read past their end.
  if (tangents_.size() != n || std::size_t(factors_.Length()) != n || std::size_t(specs_.Length()) != n)
    return Fail("Bad !!!");
  for (std::size_t i = 0; i < n; ++i)
    if (!sketches_[i] || !placements_[i]) return Fail("Bad !!!");
  sectionCount_ = unsigned(n);
  tangentVectors_.assign(n, gsl_Vector());
  gml_GeometricModel const* model = GetOrAddEvaluatedGeom();
  // The sections are placed on copies; the held sketches follow only when
  // the loft is built.
  std::vector<std::unique_ptr<gml_BaseSketch>> placed;
  for (std::size_t i = 0; i < n; ++i) {
    placed.emplace_back(sketches_[i]->DeepCopy());
    gcu_Transform& t = Own(placements_[i], CopyTransform);
    if (!t.Regenerate(&list, *placed.back(), this)) return Fail("Placement regeneration failed");
    if (tangents_[i]) {
      gsl_StLine& line = Own(tangents_[i], CopyLine);
      if (!line.Regenerate(model)) return Fail("Section Tangent regeneration failed");
      tangentVectors_[i] = line.Direction();
    } else if (specs_.Values()[int(i)] == prtF_SECTION_TANGENCY_NORMAL) {
      tangentVectors_[i] = t.GetTransformMatrix().Apply(gsl_Vector(0, 0, 1));
    }
  }
  std::vector<gml_BaseSketch const*> sections;
  for (auto const& s : placed) sections.push_back(s.get());
  std::vector<std::vector<gsl_Point>> mappings;
  for (int c = 0; c < curves_.Count(); ++c) {
    if (!curves_.At(c)) continue;
    prtF_MappingCurve& curve = Own(curves_.At(c), CopyCurve);
    if (!curve.Regenerate(sections)) return false;
    std::vector<gsl_Point> points;
    if (!curve.GetPoints(points)) return false;
    mappings.push_back(std::move(points));
  }
  std::vector<TopoDS_Shape> wires;
  for (auto const& s : placed) {
    std::unique_ptr<gml_BaseSketch> probe(s->DeepCopy());
    if (!probe->MakeSection()) return Fail("Can't  build section in Loft");
    bool closed = false;
    Tool wire(prtF_WireTool(*s, 1, closed));  // carried into the part
    if (!wire || wire->IsEmpty()) return Fail("Can not build shell section in Loft");
    wires.push_back(wire->Shape());
  }
  std::vector<double> factors;
  for (double f : factors_.Values()) factors.push_back(f);
  int type = GetFeatureType();
  Tool loft = BuildLoft(wires, tangentVectors_, factors, mappings, type != 73);
  if (!loft) return Fail("Loft failed", true);
  bool done = type == 72 ? SubtractBody(loft->Body(), true) : UniteBody(loft->Body(), true, false);
  if (!done) return Fail("Can't perform the boolean");
  for (std::size_t i = 0; i < n; ++i) Own(sketches_[i], CopySketch).SetTransform(placed[i]->GetTransform());
  return true;
}

prtF_ModLoft::prtF_ModLoft(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      curves_(cls_ReadVisitor(r, hCurves)),
      factors_(cls_ReadVisitor(r, hFactors)),
      specs_(cls_ReadVisitor(r, hSpecs)),
      ok_(r.ReadBool(hOk, false)),
      sectionCount_(r.ReadUInt(hSections, 0)),
      uid_(r.GetUid()) {
  sketches_ = ReadSketches(r, sketchesUid_);
  placements_ = Shared(prtF_ReadList<gcu_Transform>(cls_ReadVisitor(r, hPlacements), placementsUid_,
                                                    gcu_Transform::TypeId()));
  tangents_ =
      Shared(prtF_ReadList<gsl_StLine>(cls_ReadVisitor(r, hTangents), tangentsUid_, gsl_StLine::TypeId()));
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace);
}

void prtF_ModLoft::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  prtF_WriteList(cls_WriteVisitor(w, hSketches), sketchesUid_, sketches_, ske_SketchTypeId,
               [](cls_WriteVisitor const& v, gml_BaseSketch const& s) { gml_SketchPersist::Write(s, v); });
  prtF_WriteList(cls_WriteVisitor(w, hPlacements), placementsUid_, placements_, gcu_Transform::TypeId(),
               [](cls_WriteVisitor const& v, gcu_Transform const& t) { t.DBWrite(v); });
  curves_.DBWrite(cls_WriteVisitor(w, hCurves));
  prtF_WriteList(cls_WriteVisitor(w, hTangents), tangentsUid_, tangents_, gsl_StLine::TypeId(),
               [](cls_WriteVisitor const& v, gsl_StLine const& l) { gsl_WriteStLine(v, l); });
  factors_.DBWrite(cls_WriteVisitor(w, hFactors));
  specs_.DBWrite(cls_WriteVisitor(w, hSpecs));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hSpace, space_);
  w.WriteUInt(hSections, sectionCount_);
}

void prtF_ModLoftMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_ModLoft>>("prtF_ModLoft", prtF_ModLoft::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hSketches, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hPlacements, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hCurves, cls_AttrObject, prtF_MappingCurveArray::TypeId(), cls_CollSingle);
  reg.AddAttribute(hTangents, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hFactors, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hSpecs, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSpace, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hSections, cls_AttrUInt, 1, cls_CollSingle);
}
