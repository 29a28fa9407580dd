#include "prtF_WireDots.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "gsl_Util.h"
#include "prtF_Persist.h"

char const* const prtF_MadeByAttribute = "feature";

namespace {
cls_FieldHandle const hOk("_ok", 0), hSpace("_space", 1), hMerge("_merge_wire", 2);
cls_FieldHandle const hPolyDots("_dots", 3), hBoolean("_perform_boolean", 4), hChain("_pre_v66", 5);
cls_FieldHandle const hSmooth("_smooth_closed", 3), hSplineDots("_dots", 4);
cls_FieldHandle const hDot0("dots0", 2), hDot1("dots1", 3);

char const* const LineNumber = "VXM_ATTRIB_LWIRE_NUM";
char const* const CircleNumber = "VXM_ATTRIB_CWIRE_NUM";
char const* const MadeBy = prtF_MadeByAttribute;

ftr_FeatureList* ListOf(ftr_PrimaryObject* primary) { return primary ? &primary->GetFeatureList() : nullptr; }

bdo_Space SpaceOf(ftr_FeatureList const* list, unsigned id) {
  return list ? static_cast<bdo_Space>(list->GetTheory(int(id)).space) : bdo_THREE_D;
}

// Records a message as the kernel's error text; `warning` (when given) is
// also issued as a warning.
bool Report(char const* message, char const* warning = nullptr) {
  cax_SetError(cax_KernelError, atr_Translate(message).Text());
  if (warning) cmdC_GetWIP()->Warning(atr_Translate(warning));
  return false;
}

std::unique_ptr<gsl_Dot> CopyOf(gsl_Dot const* d) { return d ? d->Copy() : nullptr; }

prtF_DotList CopyAll(prtF_DotList const& dots) {
  prtF_DotList out;
  out.reserve(dots.size());
  for (auto const& d : dots) out.emplace_back(CopyOf(d.get()));
  return out;
}

void WriteDots(cls_WriteVisitor const& w, cls_FieldHandle const& h, cls_Uid const& uid, prtF_DotList const& dots) {
  prtF_WriteList(cls_WriteVisitor(w, h), uid, dots, gsl_DotTypeId,
                 [](cls_WriteVisitor const& v, gsl_Dot const& d) { gsl_WriteDot(v, d); });
}

prtF_DotList ReadDots(cls_ReadVisitor const& r, cls_FieldHandle const& h, cls_Uid& uid) {
  return prtF_ReadList<gsl_Dot>(cls_ReadVisitor(r, h), uid, gsl_DotTypeId);
}

void WriteDot(cls_WriteVisitor const& w, cls_FieldHandle const& h, gsl_Dot const* d) {
  if (d) gsl_WriteDot(cls_WriteVisitor(w, h), *d);
  else w.WriteNullObject(h, gsl_DotTypeId);
}


void FrameMD(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSpace, cls_AttrEnum, 1, cls_CollSingle);
}
}  // namespace

// The feature id that the part's entity records as its maker; false when it
// records none.
void prtF_MarkMadeBy(gml_ToolGeometry& tool, int featureId) {
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(tool.Shape(), TopAbs_EDGE, edges);
  // The edges are new: appending keeps this linear in their number.
  std::string id = std::to_string(featureId);
  for (int i = 1; i <= edges.Extent(); ++i) tool.Body()->AppendStringAttribute(edges(i), MadeBy, id);
}

bool cax_PersAttrib_DecodeFeatureId(gml_GeometricComponent const& gc, int& featureId) {
  gml_GeometricModel const* m = gc.Model();
  std::string const* text = m ? m->GetStringAttribute(&gc, MadeBy) : nullptr;
  if (!text) return false;
  featureId = std::atoi(text->c_str());
  return true;
}

// ---- shared

prtF_WireFeature::prtF_WireFeature(unsigned id, ftr_PrimaryObject* primary, int featureType)
    : prtF_Feature(id, ListOf(primary)), space_(SpaceOf(ListOf(primary), id)) {
  SetFeatureType(featureType);
}

void prtF_WireFeature::AddParentsOf(gsl_Dot const* dot) {
  if (!dot) return;
  for (int j = 0; j < dot->NmrDependencies(); ++j)
    if (dot->GetDependency(j) > 0) AppendParentID(dot->GetDependency(j), true);
}

char const* prtF_WireFeature::PlaneMessage(gsl_Point const& p) const {
  bool flat = space_ == bdo_TWO_D_PLANAR || space_ == bdo_AXISYMMETRIC;
  if (flat && std::fabs(p.z()) > gsl_Util::DistanceResolution()) return "Planar wire point does not lie on XY plane";
  if (space_ == bdo_AXISYMMETRIC && p.x() < 0) return "Axisymmetric wire point does not lie in positive X";
  return nullptr;
}

void prtF_PrintStatusLines(std::ostream& out, prtF_Feature const& feature, char const* head) {
  out << head << unsigned(feature.GetId()) << '\n' << std::flush;
  if (feature.IsSuppressed()) out << "\tFeature is suppressed" << '\n' << std::flush;
  out << (feature.IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

void prtF_WireFeature::PrintStatus(std::ostream& out, char const* head) const {
  prtF_PrintStatusLines(out, *this, head);
}

// ---- polyline

prtF_PolyLineDots::prtF_PolyLineDots(unsigned id, ftr_PrimaryObject* primary, prtF_DotList dots, bool mergeWire,
                                     bool performBoolean)
    : prtF_WireFeature(id, primary, 76),
      dots_(std::move(dots)),
      mergeWire_(mergeWire),
      performBoolean_(performBoolean) {
  for (auto const& d : dots_) AddParentsOf(d.get());
  NameFromDescription(GetDescription());
}

prtF_PolyLineDots::prtF_PolyLineDots(prtF_PolyLineDots const& o)
    : prtF_WireFeature(o),
      dots_(CopyAll(o.dots_)),
      mergeWire_(o.mergeWire_),
      performBoolean_(o.performBoolean_),
      chain_(o.chain_) {}

prtF_PolyLineDots::prtF_PolyLineDots(cls_ReadVisitor const& r) : prtF_WireFeature(r) {
  ok_ = r.ReadBool(hOk, false);
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace);
  mergeWire_ = r.ReadBool(hMerge, false);
  dots_ = ReadDots(r, hPolyDots, dotsUid_);
  performBoolean_ = r.ReadBool(hBoolean, false);
  chain_ = r.ReadBool(hChain, false);
  uid_ = r.GetUid();
}

void prtF_PolyLineDots::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hSpace, space_);
  w.WriteBool(hMerge, mergeWire_);
  WriteDots(w, hPolyDots, dotsUid_, dots_);
  w.WriteBool(hBoolean, performBoolean_);
  w.WriteBool(hChain, chain_);
}

gsl_Dot** prtF_PolyLineDots::GetDots(int& count) {
  view_.clear();
  for (auto const& d : dots_) view_.push_back(d.get());
  count = int(view_.size());
  return view_.empty() ? nullptr : view_.data();
}

bool prtF_PolyLineDots::ToPairs() {
  // A chain needs two dots or more and no gap; otherwise it stays as stored.
  if (dots_.size() < 2) return false;
  for (auto const& d : dots_)
    if (!d) return false;
  prtF_DotList pairs;
  for (std::size_t i = 0; i + 1 < dots_.size(); ++i) {
    pairs.emplace_back(dots_[i]->Copy());
    pairs.emplace_back(dots_[i + 1]->Copy());
  }
  dots_ = std::move(pairs);
  chain_ = false;
  return true;
}

bool prtF_PolyLineDots::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  if (chain_ && !ToPairs()) return Report("Cannot regenerate polyline through point");
  if (!GetOrAddEvaluatedGeom()) return false;
  char const* offPlane = nullptr;
  for (auto const& d : dots_) {
    if (!d) continue;
    if (!RegenerateDot(*d, list)) return Report("Cannot regenerate polyline through point");
    // Points off the part's plane are reported and kept.
    if (char const* m = PlaneMessage(d->GetPoint())) Report(offPlane = m, m);
  }
  std::vector<gsl_Point> segments, isolated;
  for (std::size_t i = 0; i + 1 < dots_.size(); i += 2) {
    gsl_Dot const* a = dots_[i].get();
    gsl_Dot const* b = dots_[i + 1].get();
    if (a && b) {
      segments.push_back(a->GetPoint());
      segments.push_back(b->GetPoint());
    } else if (a || b) {
      isolated.push_back((a ? a : b)->GetPoint());
    }
  }
  std::unique_ptr<gml_ToolGeometry> wire;
  if (segments.size() >= 2) wire = gml_Construct::WireSegments(segments, performBoolean_);
  for (std::size_t i = 0; i < isolated.size(); ++i) {
    std::unique_ptr<gml_ToolGeometry> circle(
        gml_Construct::WireArcFromCenter(isolated[i], isolated[i], gsl_Vector(0, 0, 1), 360.0));
    if (!circle) return false;
    if (!wire) {
      wire = std::move(circle);
      continue;
    }
    // The circle's number, so that its dot is found again from the part's
    // coedge, whether or not the Boolean is performed.
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(circle->Shape(), TopAbs_EDGE, edges);
    if (edges.Extent() > 0) cax_Entity_SetStringAttribute(circle->Body(), edges(1), CircleNumber, std::to_string(i).c_str());
    wire = performBoolean_ ? gml_Construct::Unite(*wire, *circle) : gml_Construct::Combine(*wire, *circle);
    if (!wire) return false;
  }
  if (!wire) return false;
  if (!performBoolean_) gml_CreateBoolMarkNonMeshable(*wire);
  prtF_MarkMadeBy(*wire, GetId());
  if (!performBoolean_) ok_ = CombineBody(wire->Body());
  else if (mergeWire_) ok_ = UniteBody(wire->Body(), true, false);
  else ok_ = MergeBody(wire->Body());
  // The constructions cleared the error state: the report stays the last word.
  if (offPlane && !cax_GetErrorString()) cax_SetError(cax_KernelError, atr_Translate(offPlane).Text());
  return ok_;
}

void prtF_PolyLineDots::GetEndDots(gml_GeometricComponent const& coedge, gsl_Dot const*& first,
                                   gsl_Dot const*& second) const {
  first = second = nullptr;
  gml_EdgeGI const* edge = coedge.Kind() == gml_CoedgeKind ? static_cast<gml_CoedgeGI const&>(coedge).Edge()
                                                           : gml_Cast<gml_EdgeGI>(&coedge);
  gml_GeometricModel const* model = coedge.Model();
  if (!edge || !model) return;
  bool circle = edge->CurveKind() == gml_CircleCurve;
  std::string const* text = model->GetStringAttribute(&coedge, circle ? CircleNumber : LineNumber);
  int n = text ? std::atoi(text->c_str()) : 0;
  int counted = 0;
  for (std::size_t i = 0; i + 1 < dots_.size(); i += 2) {
    bool pair = dots_[i] && dots_[i + 1];
    if (pair == circle) continue;
    if (counted++ == n) {
      first = dots_[i].get();
      second = dots_[i + 1].get();
      // An isolated point's dot comes first.
      if (!first) std::swap(first, second);
      return;
    }
  }
}

void prtF_PolyLineDots::PreDelete(bool keep, bool) {
  if (keep) return;
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model) return;
  std::unique_ptr<gml_GeometricModel> copy(model->Copy(false));
  // The edges whose maker is this feature (wire edges have no coedge).
  std::vector<TopoDS_Shape> own;
  for (int i = 1; i <= copy->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = copy->GetEdge(i);
    int id = 0;
    if (e && cax_PersAttrib_DecodeFeatureId(*e, id) && id == GetId()) own.push_back(e->Shape());
  }
  if (own.empty()) return;
  if (gml_Construct::RemoveEdges(copy.get(), own)) ReplaceEvaluatedGeom(std::move(copy));
}

void prtF_PolyLineDots::Suppress() {
  PreDelete(false, false);
  ftr_Feature::Suppress();
}

// ---- spline

prtF_SplineDots::prtF_SplineDots(unsigned id, ftr_PrimaryObject* primary, prtF_DotList dots, bool mergeWire,
                                 bool smoothClosed)
    : prtF_WireFeature(id, primary, 75), dots_(std::move(dots)), mergeWire_(mergeWire), smoothClosed_(smoothClosed) {
  for (auto const& d : dots_) AddParentsOf(d.get());
  NameFromDescription(GetDescription());
}

prtF_SplineDots::prtF_SplineDots(prtF_SplineDots const& o)
    : prtF_WireFeature(o), dots_(CopyAll(o.dots_)), mergeWire_(o.mergeWire_), smoothClosed_(o.smoothClosed_) {}

prtF_SplineDots::prtF_SplineDots(cls_ReadVisitor const& r) : prtF_WireFeature(r) {
  ok_ = r.ReadBool(hOk, false);
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace);
  mergeWire_ = r.ReadBool(hMerge, false);
  smoothClosed_ = r.ReadBool(hSmooth, false);
  dots_ = ReadDots(r, hSplineDots, dotsUid_);
  uid_ = r.GetUid();
}

void prtF_SplineDots::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hSpace, space_);
  w.WriteBool(hMerge, mergeWire_);
  w.WriteBool(hSmooth, smoothClosed_);
  WriteDots(w, hSplineDots, dotsUid_, dots_);
}

bool prtF_SplineDots::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  if (!GetOrAddEvaluatedGeom()) return false;
  std::vector<gsl_Point> points;
  for (auto const& d : dots_) {
    if (!d) return Report("Spline through point is NULL");
    if (!RegenerateDot(*d, list)) return Report("Cannot regenerate spline through point");
    if (char const* m = PlaneMessage(d->GetPoint())) return Report(m, m);
    points.push_back(d->GetPoint());
  }
  std::unique_ptr<gml_ToolGeometry> spline(
      gml_Construct::WireSpline(points, gsl_Vector(0, 0, 0), gsl_Vector(0, 0, 0), 0.0001, smoothClosed_));
  if (!spline || !spline->OK()) return false;
  ok_ = mergeWire_ ? UniteBody(spline->Body(), true, false) : MergeBody(spline->Body());
  return ok_;
}

// ---- two-point wire

prtF_WireDots::prtF_WireDots(unsigned id, ftr_PrimaryObject* primary, std::unique_ptr<gsl_Dot> first,
                             std::unique_ptr<gsl_Dot> second)
    : prtF_WireFeature(id, primary, 23), first_(std::move(first)), second_(std::move(second)) {
  AddParentsOf(first_.get());
  AddParentsOf(second_.get());
  NameFromDescription(GetDescription());
}

prtF_WireDots::prtF_WireDots(prtF_WireDots const& o)
    : prtF_WireFeature(o), first_(CopyOf(o.first_.get())), second_(CopyOf(o.second_.get())) {}

prtF_WireDots::prtF_WireDots(cls_ReadVisitor const& r) : prtF_WireFeature(r) {
  ok_ = r.ReadBool(hOk, false);
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace);
  first_ = r.ReadObject<gsl_Dot>(hDot0, gsl_DotTypeId);
  second_ = r.ReadObject<gsl_Dot>(hDot1, gsl_DotTypeId);
  uid_ = r.GetUid();
}

void prtF_WireDots::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hSpace, space_);
  WriteDot(w, hDot0, first_.get());
  WriteDot(w, hDot1, second_.get());
}

bool prtF_WireDots::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  if (!GetOrAddEvaluatedGeom()) return false;
  if (!first_ || !second_) return Report("NULL wire end point");
  if (!RegenerateDot(*first_, list) || !RegenerateDot(*second_, list)) return Report("Can't regenerate wire end point");
  for (gsl_Dot const* d : {first_.get(), second_.get()}) {
    char const* m = PlaneMessage(d->GetPoint());
    if (!m) continue;
    std::string warning = std::string(m) + ".";
    return Report(m, warning.c_str());
  }
  std::unique_ptr<gml_ToolGeometry> edge(gml_Construct::WireTwoPoints(first_->GetPoint(), second_->GetPoint()));
  if (!edge || !edge->OK()) return false;
  ok_ = UniteBody(edge->Body(), true, false);
  return ok_;
}

// ---- stored forms

void prtF_PolyLineDotsMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_PolyLineDots>>("prtF_PolyLineDots", prtF_PolyLineDots::Version,
                                                        prtF_Feature::TypeId()));
  FrameMD(reg);
  reg.AddAttribute(hMerge, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPolyDots, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hBoolean, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hChain, cls_AttrBool, 1, cls_CollSingle);
}

void prtF_SplineDotsMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(
      std::make_unique<cls_TypeAdapter<prtF_SplineDots>>("prtF_SplineDots", prtF_SplineDots::Version, prtF_Feature::TypeId()));
  FrameMD(reg);
  reg.AddAttribute(hMerge, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSmooth, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSplineDots, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}

void prtF_WireDotsMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_WireDots>>("prtF_WireDots", prtF_WireDots::Version, prtF_Feature::TypeId()));
  FrameMD(reg);
  reg.AddAttribute(hDot0, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(hDot1, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

void prtF_PolyLineDots_800::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("prtF_PolyLineDots", prtF_PolyLineDots::TypeId(), 800, false, 1);
  FrameMD(reg);
  reg.AddAttribute(hMerge, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPolyDots, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}

void prtF_PolyLineDots_800::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(prtF_PolyLineDots::Version).Upgrade("prtF_PolyLineDots", prtF_PolyLineDots::TypeId(), 800);
  // Version 800 polylines perform the Boolean and hold a chain of dots.
  c.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    row.SetInt(rfm_FieldHandle("_perform_boolean", -1), 1);
    row.SetInt(rfm_FieldHandle("_pre_v66", -1), 1);
  });
}
