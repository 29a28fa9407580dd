#include "mem_OwnedAs.h"
#include "prtF_AttachmentDots.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include "atr_Translate.h"
#include "cls_TypeAdapter.h"
#include "cls_xpLists.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "gml_Construct.h"
#include "gsl_Util.h"
#include "prtF_Debug.h"
#include "prtF_Persist.h"
#include "prtF_WireDots.h"

namespace {
cls_FieldHandle const hOk("_ok", 0), hSpace("_space", 1), hDots("_dots", 2), hType("_type", 3);
cls_FieldHandle const hFaces("m_pProjFaceDescriptors", 4), hNumFaces("m_NumProjGeomFaces", 5);
cls_FieldHandle const hElemFaces("m_ElemFaceIds", 6), hMethod("m_ProjectionMethod", 7);
cls_FieldHandle const hProjStart("m_pProjStartDot", 8), hProjEnd("m_pProjEndDot", 9);
cls_FieldHandle const hStart("m_pStartDot", 10), hEnd("m_pEndDot", 11), hDirection("m_pDirection", 12);
cls_FieldHandle const hSpacing("m_Spacing", 13), hNumPts("m_NumPts", 14), hAtStart("m_PtAtStartPt", 15);
cls_FieldHandle const hAtEnd("m_PtAtEndPt", 16), hDistribution("m_DotsDistEnum", 17), hFlip("m_FlipDir", 18);

char const* const WireNumber = "VXM_ATTRIB_CWIRE_NUM";

ftr_FeatureList* ListOf(ftr_PrimaryObject* owner) { return owner ? &owner->GetFeatureList() : nullptr; }

bdo_Space SpaceOf(ftr_FeatureList const* list, unsigned id) {
  return list ? static_cast<bdo_Space>(list->GetTheory(int(id)).space) : bdo_THREE_D;
}

// The message becomes the kernel's error text (and a warning when asked).
bool Report(char const* message, bool warn = false) {
  atr_String text = atr_Translate(message);
  cax_SetError(cax_KernelError, text.Text());
  if (warn) cmdC_GetWIP()->Warning(text);
  return false;
}

template <class T, class H>
H Share(T const* object) {
  return object ? H(object->Copy()) : H();
}

void WriteDot(cls_WriteVisitor const& w, cls_FieldHandle const& h, prtF_AttachmentDots::DotHandle const& d) {
  if (d.IsNull()) w.WriteNullObject(h, gsl_DotTypeId);
  else gsl_WriteDot(cls_WriteVisitor(w, h, d.ShareCount()), *d.ConstGet());
}

prtF_AttachmentDots::DotHandle ReadDot(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  return r.ReadShared<gsl_Dot, cow_Virtual<gsl_Dot>>(h, gsl_DotTypeId);
}

// The wire number of an attribute text; -1 for a text that names no index.
long WireIndex(std::string const& text) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || errno != 0 || n < 0) return -1;
  return n;
}
}  // namespace

// ---- construction

prtF_AttachmentDots::prtF_AttachmentDots(unsigned instId, ftr_PrimaryObject* owner,
                                         std::vector<std::unique_ptr<gsl_Dot>> dots)
    : prtF_AttachmentFeature(instId, ListOf(owner)), dots_(std::move(dots)), space_(SpaceOf(ListOf(owner), instId)) {
  for (auto const& d : dots_) {
    if (!d) continue;
    for (int j = 0; j < d->NmrDependencies(); ++j)
      if (d->GetDependency(j) > 0) AppendParentID(d->GetDependency(j), true);
  }
  SetFeatureType(FeatureType);
  NameFromDescription(GetDescription());
}

prtF_AttachmentDots::prtF_AttachmentDots(unsigned instId, ftr_PrimaryObject* owner, gsl_Dot const* start,
                                         gsl_Dot const* end, gsl_StLine const* direction,
                                         prtF_DotsDistributionType distribution, double spacing, int count,
                                         bool pointAtStart, bool pointAtEnd, bool flip)
    : prtF_AttachmentFeature(instId, ListOf(owner)),
      space_(SpaceOf(ListOf(owner), instId)),
      type_(ATTACHMENT_PTS_TWOPOINTS),
      startDot_(Share<gsl_Dot, DotHandle>(start)),
      endDot_(Share<gsl_Dot, DotHandle>(end)),
      direction_(Share<gsl_StLine, LineHandle>(direction)),
      spacing_(spacing),
      numPts_(count),
      ptAtStart_(pointAtStart),
      ptAtEnd_(pointAtEnd),
      distribution_(distribution),
      flip_(flip) {
  if (start && start->OwnerFeatID() > 0) AppendParentID(start->OwnerFeatID(), true);
  if (end && end->OwnerFeatID() > 0) AppendParentID(end->OwnerFeatID(), true);
  if (direction && direction->OwnerFeatureId() > 0) AppendParentID(direction->OwnerFeatureId(), true);
  SetFeatureType(FeatureType);
  NameFromDescription(GetDescription());
}

void prtF_AttachmentDots::CopyFrom(prtF_AttachmentDots const& o) {
  ok_ = o.ok_;
  dots_.clear();
  for (auto const& d : o.dots_) dots_.emplace_back(d ? d->Copy() : nullptr);
  space_ = o.space_;
  type_ = o.type_;
  spacing_ = o.spacing_;
  numPts_ = o.numPts_;
  ptAtStart_ = o.ptAtStart_;
  ptAtEnd_ = o.ptAtEnd_;
  flip_ = o.flip_;
  distribution_ = o.distribution_;
  faces_.clear();
  for (auto const& f : o.faces_)
    faces_.emplace_back(f ? mem_CopyOf(*f) : nullptr);
  elemFaceIds_ = o.elemFaceIds_;
  method_ = o.method_;
  uid_ = o.uid_;
  facesUid_ = o.facesUid_;
  elemFacesUid_ = o.elemFacesUid_;
  dotsUid_ = cls_Uid();
  projFaces_.Clear();
  projInstances_.clear();
}

prtF_AttachmentDots::prtF_AttachmentDots(prtF_AttachmentDots const& o)
    : prtF_AttachmentFeature(o),
      startDot_(o.startDot_),
      endDot_(o.endDot_),
      direction_(o.direction_),
      projStart_(o.projStart_),
      projEnd_(o.projEnd_) {
  CopyFrom(o);
}

prtF_AttachmentDots& prtF_AttachmentDots::operator=(prtF_AttachmentDots const& o) {
  if (this == &o) return *this;
  prtF_Feature::operator=(o);
  CopyFrom(o);
  if (!o.startDot_.IsNull()) startDot_ = o.startDot_;
  if (!o.endDot_.IsNull()) endDot_ = o.endDot_;
  if (!o.direction_.IsNull()) direction_ = o.direction_;
  if (!o.projStart_.IsNull()) projStart_ = o.projStart_;
  if (!o.projEnd_.IsNull()) projEnd_ = o.projEnd_;
  return *this;
}

prtF_AttachmentDots::~prtF_AttachmentDots() = default;

// ---- projection data

void prtF_AttachmentDots::ClearProjectionData() {
  faces_.clear();
  elemFaceIds_.Clear();
  projFaces_.Clear();
  method_ = PROJECT_BY_PROXIMITY;
}

void prtF_AttachmentDots::SetProjectionData(ftr_FeatureList* list, omu_Varray<brp_HitRecord const*> const& targets,
                                            gdy_CompositeHitSet const* meshHits, prtF_ProjectionMethod method,
                                            gsl_Dot const* projStart, gsl_Dot const* projEnd) {
  ClearProjectionData();
  if (!list) return;
  method_ = method;
  for (gsl_Dot const* d : {projStart, projEnd})
    if (d && d->OwnerFeatID() > 0) AppendParentID(d->OwnerFeatID(), true);
  if (projStart) projStart_ = DotHandle(projStart->Copy());
  if (projEnd) projEnd_ = DotHandle(projEnd->Copy());
  DescribePickedFaces(*list, targets, faces_, projFaces_);
  prtF_ElementFaceQuadruples(meshHits, elemFaceIds_);
}

// ---- regeneration

bool prtF_AttachmentDots::CheckPlane(gsl_Point const& p) {
  bool off = false;
  bool flat = space_ == bdo_TWO_D_PLANAR || space_ == bdo_AXISYMMETRIC;
  if (flat && std::fabs(p.z()) > gsl_Util::DistanceResolution()) {
    ok_ = Report(reported_ = "Planar point does not lie on XY plane", true);
    off = true;
  }
  if (space_ == bdo_AXISYMMETRIC && p.x() < 0) {
    ok_ = Report(reported_ = "For axisymmetric part, point does not lie in positive X", true);
    off = true;
  }
  return off;
}

bool prtF_AttachmentDots::CheckInput(ftr_FeatureList& list) {
  reported_ = nullptr;
  if (type_ == ATTACHMENT_PTS_POINTS) {
    for (auto const& d : dots_) {
      if (d && !RegenerateDot(*d, list)) return ok_ = Report("Cannot regenerate point");
      CheckPlane(d ? d->GetPoint() : gsl_Point());
    }
  } else if (type_ == ATTACHMENT_PTS_TWOPOINTS) {
    if (!startDot_.IsNull() && !RegenerateDot(*startDot_.Get(), list))
      return ok_ = Report("Cannot regenerate start point");
    if (!endDot_.IsNull() && !RegenerateDot(*endDot_.Get(), list)) return ok_ = Report("Cannot regenerate end point");
    if (!direction_.IsNull() && !direction_.Get()->Regenerate(GetEvaluatedGeom()))
      return ok_ = Report("Cannot regenerate direction");
    for (DotHandle const* d : {&startDot_, &endDot_})
      if (!d->IsNull()) CheckPlane(d->ConstGet()->GetPoint());
    if (!direction_.IsNull() && distribution_ != NUM_DOTS_ALONG_DIR)
      ok_ = Report(reported_ = "The direction and parameter settings are incompatible.");
    if ((distribution_ == NUM_DOTS_ALONG_DIR || distribution_ == AUTO_SPACING) && !(spacing_ > 0.0))
      ok_ = Report(reported_ = "The spacing has to be greater than zero.");
    if (distribution_ == NUM_DOTS_BET_DOTS && numPts_ <= 0)
      ok_ = Report(reported_ = "The number of points has to be greater than zero.");
  }
  if (!projStart_.IsNull() && !RegenerateDot(*projStart_.Get(), list))
    return ok_ = Report("Cannot regenerate start point for projection.");
  if (!projEnd_.IsNull() && !RegenerateDot(*projEnd_.Get(), list))
    return ok_ = Report("Cannot regenerate end point for projection.");
  return true;
}

bool prtF_AttachmentDots::Generate(ftr_FeatureList const* list, cls_xo1DArrayList<gsl_Point>& out) {
  gsl_Dot const* start = startDot_.ConstGet();
  gsl_Dot const* end = endDot_.ConstGet();
  // The row starts at the start dot: without one there is none.
  if (!list || !start) return false;
  if (end) {
    switch (distribution_) {
      case NUM_DOTS_ALONG_DIR: {
        bool made;
        if (!flip_) {
          made = prtF_CreatePtsAlongDirection(start, end, spacing_, numPts_, out, ptAtStart_);
        } else {
          gsl_StLine away(end->GetPoint(), start->GetPoint() - end->GetPoint());
          made = prtF_CreatePtsAlongDirection(start, &away, spacing_, numPts_, out, ptAtStart_);
        }
        if (ptAtEnd_) out.Append(end->GetPoint());
        return made;
      }
      case AUTO_SPACING:
        return prtF_CreatePtsBySpacing(start, end, spacing_, out, ptAtStart_, ptAtEnd_);
      case NUM_DOTS_BET_DOTS:
        return prtF_CreatePtsByNumber(start, end, numPts_, out.Items(), ptAtStart_, ptAtEnd_);
    }
    return false;
  }
  if (direction_.IsNull()) return false;
  if (distribution_ != NUM_DOTS_ALONG_DIR) return Report("The direction and parameter settings are incompatible.");
  // A private copy: the stored direction never changes.
  std::unique_ptr<gsl_StLine> line(direction_.ConstGet()->Copy());
  if (!prtF_AlignDirWithDirFromPoint(list, start, *line)) return false;
  if (flip_) line->Set(line->Point(), -line->Direction());
  return prtF_CreatePtsAlongDirection(start, line.get(), spacing_, numPts_, out, ptAtStart_);
}

bool prtF_AttachmentDots::RegeneratePoints(ftr_FeatureList& list) {
  if (!CheckInput(list)) return false;
  // The raw points and, for the list form, the index of the dot of each.
  cls_xo1DArrayList<gsl_Point> raw;
  std::vector<int> source;
  if (type_ == ATTACHMENT_PTS_POINTS) {
    for (std::size_t i = 0; i < dots_.size(); ++i)
      if (dots_[i]) {
        raw.Append(dots_[i]->GetPoint());
        source.push_back(int(i));
      }
  } else {
    ok_ = Generate(&list, raw);
    if (!ok_) return false;
  }
  std::vector<gsl_Point> points;
  std::vector<int> numbers;
  auto keep = [&](gsl_Point const& p, int from) {
    points.push_back(p);
    numbers.push_back(from >= 0 && std::size_t(from) < source.size() ? source[std::size_t(from)]
                                                                     : int(numbers.size()));
  };
  if (projFaces_.Length() > 0 || elemFaceIds_.Length() > 0) {
    std::unique_ptr<gsl_StLine> line;
    if (!projStart_.IsNull() && !projEnd_.IsNull()) {
      gsl_Point const& a = projStart_.ConstGet()->GetPoint();
      line = std::make_unique<gsl_StLine>(a, projEnd_.ConstGet()->GetPoint() - a);
    }
    prtF_HitRecords results;
    if (!prtF_GetProjectedPoints(&list, raw, method_, projFaces_, elemFaceIds_, results, line.get(), ONE_LAYER, 0,
                                 0.0))
      return false;
    // One record per query point, in order, ties each hit to its dot.
    bool byQuery = results.Length() == raw.Length();
    for (int k = 0; k < results.Length(); ++k) {
      prtF_ProjectionHitRec const* rec = results[k];
      if (!rec) continue;
      for (int j = 0; j < rec->hitPoints.Length(); ++j) {
        gml_InstanceGC const face = j < rec->hitFaces.Length() ? rec->hitFaces[j] : gml_InstanceGC();
        bool onFace = face.Owner() != 0 && face.GC();
        bool onMesh = face.Owner() == 0 && rec->hitElementFaces.Length() > 0 && rec->hitElementFaces[0];
        if (onFace || onMesh) keep(rec->hitPoints.Items()[j], byQuery ? k : -1);
      }
    }
  } else {
    for (int k = 0; k < raw.Length(); ++k) keep(raw.Items()[k], k);
  }
  if (points.empty()) return ok_ = Report("The points could not be regenerated.");

  // One zero-radius circle per point, all in one body.
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  cax_BODY body = cax_Body_CreateBody(TopoDS_Shape());
  auto wires = std::make_unique<gml_ToolGeometry>(body);
  std::string madeBy = std::to_string(GetId());
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::unique_ptr<gml_ToolGeometry> circle(
        gml_Construct::WireArcFromCenter(points[i], points[i], gsl_Vector(0, 0, 1), 360.0));
    if (!circle) return ok_ = false;
    builder.Add(all, circle->Shape());
    TopExp_Explorer e(circle->Shape(), TopAbs_EDGE);
    if (!e.More()) continue;
    body->AppendStringAttribute(e.Current(), WireNumber, std::to_string(numbers[i]));
    body->AppendStringAttribute(e.Current(), prtF_MadeByAttribute, madeBy);
  }
  body->SetShape(all);
  if (!wires->OK()) return ok_ = false;
  ok_ = CombineBody(body, gml_AttachmentPoint);
  // The constructions cleared the error state: the check's report stays.
  if (reported_ && !cax_GetErrorString()) cax_SetError(cax_KernelError, atr_Translate(reported_).Text());
  return true;
}

bool prtF_AttachmentDots::Regenerate(ftr_FeatureList& list) {
  projFaces_.Clear();
  projInstances_.clear();
  if (!GetEvaluatedGeom()) return ok_ = false;
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  for (auto const& d : faces_) {
    if (!d) continue;
    int instance = d->Owner();
    gml_GeometricModel const* model = brp_ConstGetGM(rep, instance);
    gml_FaceGI* face = model ? gml_Cast<gml_FaceGI>(d->FindEntityUnique(model, true)) : nullptr;
    if (!face) continue;
    projFaces_.Append(gml_InstanceGC(instance, face));
    if (std::find(projInstances_.begin(), projInstances_.end(), instance) == projInstances_.end())
      projInstances_.push_back(instance);
  }
  if (prtF_DebugOn(2)) {
    std::string line = "prtF_AttachmentDots::Regenerate - Num projection geom faces:" +
                       std::to_string(projInstances_.size());
    prtF_DebugLine("module/prt/ftr/impl/prtF_AttachmentDots", __LINE__, line.c_str());
  }
  if (type_ == ATTACHMENT_PTS_POINTS || type_ == ATTACHMENT_PTS_TWOPOINTS) return RegeneratePoints(list);
  return ok_ = true;
}

// ---- the wires

gsl_Dot** prtF_AttachmentDots::GetDots(int& count) {
  if (type_ != ATTACHMENT_PTS_POINTS) return nullptr;
  view_.clear();
  for (auto const& d : dots_) view_.push_back(d.get());
  count = int(view_.size());
  return view_.empty() ? nullptr : view_.data();
}

void prtF_AttachmentDots::GetEndDots(gml_GeometricComponent const& coedge, gsl_Dot const*& first,
                                     gsl_Dot const*& second) const {
  if (type_ != ATTACHMENT_PTS_POINTS) return;
  first = second = nullptr;
  // Wire edges bound no face and have no coedge: the edge is taken too.
  gml_EdgeGI const* edge = coedge.Kind() == gml_CoedgeKind ? static_cast<gml_CoedgeGI const&>(coedge).Edge()
                                                           : gml_Cast<gml_EdgeGI>(&coedge);
  gml_GeometricModel const* model = coedge.Model();
  if (!edge || !model || edge->CurveKind() != gml_CircleCurve) return;
  std::string const* text = model->GetStringAttribute(edge, WireNumber);
  long n = text ? WireIndex(*text) : -1;
  // A number outside the array names no dot.
  if (n < 0 || std::size_t(n) >= dots_.size()) return;
  first = second = dots_[std::size_t(n)].get();
}

void prtF_AttachmentDots::PreDelete(bool, bool keep) {
  if (!keep) RemoveOwnAttachments(gml_AttachmentPoint);
}

void prtF_AttachmentDots::Suppress() {
  PreDelete(false, false);
  ftr_Feature::Suppress();
}

void prtF_AttachmentDots::Print(std::ostream& out) const {
  prtF_PrintStatusLines(out, *this, "prtF_AttachmentDots feature, id:\t");
}

// ---- stored form

prtF_AttachmentDots::prtF_AttachmentDots(cls_ReadVisitor const& r)
    : prtF_AttachmentFeature(cls_ReadVisitor(r, prtF_Feature::TypeId())) {
  ok_ = r.ReadBool(hOk, false);
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace);
  type_ = prtF_ReadEnum<prtF_AttachmentDotsType>(r, hType);
  dots_ = prtF_ReadList<gsl_Dot>(cls_ReadVisitor(r, hDots), dotsUid_, gsl_DotTypeId);
  faces_ = prtF_ReadDescriptors<geu_FaceDescriptor>(r, hFaces, facesUid_);
  if (r.Has(hElemFaces)) {
    cls_xp1DArrayListUint stored(cls_ReadVisitor(r, hElemFaces), &elemFacesUid_);
    for (unsigned v : stored.Values()) elemFaceIds_.Add(int(v));
  }
  method_ = prtF_ReadEnum<prtF_ProjectionMethod>(r, hMethod);
  startDot_ = ReadDot(r, hStart);
  endDot_ = ReadDot(r, hEnd);
  direction_ = r.ReadShared<gsl_StLine, cow_Virtual<gsl_StLine>>(hDirection, gsl_StLine::TypeId());
  distribution_ = prtF_ReadEnum<prtF_DotsDistributionType>(r, hDistribution);
  spacing_ = r.ReadDouble(hSpacing, 0.0);
  numPts_ = r.ReadInt(hNumPts, 0);
  ptAtStart_ = r.ReadBool(hAtStart, false);
  ptAtEnd_ = r.ReadBool(hAtEnd, false);
  flip_ = r.ReadBool(hFlip, false);
  projStart_ = ReadDot(r, hProjStart);
  projEnd_ = ReadDot(r, hProjEnd);
  uid_ = r.GetUid();
}

void prtF_AttachmentDots::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hSpace, space_);
  prtF_WriteEnum(w, hType, type_);
  prtF_WriteList(cls_WriteVisitor(w, hDots), dotsUid_, dots_, gsl_DotTypeId,
                 [](cls_WriteVisitor const& v, gsl_Dot const& d) { gsl_WriteDot(v, d); });
  prtF_WriteDescriptors(w, hFaces, facesUid_, faces_);
  {
    // Written on the quadruple list's own identity, each int as unsigned.
    cls_xp1DArrayListUint stored(&elemFacesUid_, elemFaceIds_.Length());
    for (int v : elemFaceIds_) stored.Append(unsigned(v));
    stored.DBWrite(cls_WriteVisitor(w, hElemFaces));
  }
  prtF_WriteEnum(w, hMethod, method_);
  WriteDot(w, hStart, startDot_);
  WriteDot(w, hEnd, endDot_);
  if (direction_.IsNull()) w.WriteNullObject(hDirection, gsl_StLine::TypeId());
  else gsl_WriteStLine(cls_WriteVisitor(w, hDirection, direction_.ShareCount()), *direction_.ConstGet());
  prtF_WriteEnum(w, hDistribution, distribution_);
  w.WriteDouble(hSpacing, spacing_);
  w.WriteInt(hNumPts, numPts_);
  w.WriteBool(hAtStart, ptAtStart_);
  w.WriteBool(hAtEnd, ptAtEnd_);
  w.WriteBool(hFlip, flip_);
  WriteDot(w, hProjStart, projStart_);
  WriteDot(w, hProjEnd, projEnd_);
}

namespace {
void AddDotField(cls_ClassRegistrar& reg, cls_FieldHandle const& h) {
  reg.AddAttribute(h, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

// The fields every stored version has, in their order of registration.
void FirstFieldsMD(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSpace, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hType, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hDots, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}

// The empty reference of an object field.
void SetEmptyReference(dbc_Row& row, char const* name) {
  row.SetInt(rfm_FieldHandle(cow_String(name) + "#ClassID", -1), 1);
  row.SetInt(rfm_FieldHandle(cow_String(name) + "#OID", -1), -1);
}
}  // namespace

void prtF_AttachmentDotsMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_AttachmentDots>>("prtF_AttachmentDots", prtF_AttachmentDots::Version,
                                                          prtF_Feature::TypeId()));
  FirstFieldsMD(reg);
  reg.AddAttribute(hFaces, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hNumFaces, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hElemFaces, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(hMethod, cls_AttrEnum, 1, cls_CollSingle);
  AddDotField(reg, hStart);
  AddDotField(reg, hEnd);
  reg.AddAttribute(hDistribution, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hSpacing, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hNumPts, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hAtStart, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hAtEnd, cls_AttrBool, 1, cls_CollSingle);
  AddDotField(reg, hProjStart);
  AddDotField(reg, hProjEnd);
  reg.AddAttribute(hFlip, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hDirection, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
}

void prtF_AttachmentDots_1119::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("prtF_AttachmentDots", prtF_AttachmentDots::TypeId(), 1119, false, prtF_Feature::TypeId());
  FirstFieldsMD(reg);
}

void prtF_AttachmentDots_1119::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(1125).Upgrade("prtF_AttachmentDots", prtF_AttachmentDots::TypeId(), 1119);
  c.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    row.SetInt(rfm_FieldHandle("m_AllowProjection", -1), 0);
    row.SetString(rfm_FieldHandle("m_ProjectionMethod", -1), cow_String("PROJECT_BY_PROXIMITY"));
    SetEmptyReference(row, "m_pProjDirection");
    row.SetInt(rfm_FieldHandle("m_NumResultGeomDots", -1), 0);
    row.SetInt(rfm_FieldHandle("m_NumResultMeshDots", -1), 0);
  });
}

namespace {
cls_FieldHandle const o1125[] = {
    {"m_AllowProjection", 4},   {"m_pProjFaceDescriptors", 5}, {"m_NumProjGeomFaces", 6},
    {"m_ElemFaceIds", 7},       {"m_ProjectionMethod", 8},     {"m_pProjDirection", 9},
    {"m_NumResultGeomDots", 12}, {"m_pResultGeomDots", 13},     {"m_pResultFaceDes", 14},
    {"m_NumResultMeshDots", 15}, {"m_pResultMeshDots", 16},     {"m_ResultElemFaceIds", 17}};

void Fields1125MD(cls_ClassRegistrar& reg) {
  FirstFieldsMD(reg);
  reg.AddAttribute(o1125[0], cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(o1125[1], cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(o1125[2], cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(o1125[3], cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(o1125[4], cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(o1125[5], cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(o1125[6], cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(o1125[7], cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(o1125[8], cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(o1125[9], cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(o1125[10], cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(o1125[11], cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
}
}  // namespace

void prtF_AttachmentDots_1125::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("prtF_AttachmentDots", prtF_AttachmentDots::TypeId(), 1125, false, prtF_Feature::TypeId());
  Fields1125MD(reg);
}

void prtF_AttachmentDots_1125::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(1131).Upgrade("prtF_AttachmentDots", prtF_AttachmentDots::TypeId(), 1125);
  c.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    for (char const* name : {"m_pStartDot", "m_pEndDot", "m_pDirection", "m_pProjStartDot", "m_pProjEndDot"})
      SetEmptyReference(row, name);
    row.SetDouble(rfm_FieldHandle("m_Spacing", -1), 0.0);
    row.SetInt(rfm_FieldHandle("m_NumPts", -1), 0);
    row.SetInt(rfm_FieldHandle("m_PtAtStartPt", -1), 0);
    row.SetInt(rfm_FieldHandle("m_PtAtEndPt", -1), 0);
    row.SetString(rfm_FieldHandle("m_DotsDistEnum", -1), cow_String("AUTO_SPACING"));
  });
}

void prtF_AttachmentDots_1131::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("prtF_AttachmentDots", prtF_AttachmentDots::TypeId(), 1131, false, prtF_Feature::TypeId());
  Fields1125MD(reg);
  reg.AddAttribute(cls_FieldHandle("m_pStartDot", 18), cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_pEndDot", 19), cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_pDirection", 20), cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_DotsDistEnum", 21), cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_Spacing", 22), cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_NumPts", 23), cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_PtAtStartPt", 24), cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_PtAtEndPt", 25), cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_pProjStartDot", 10), cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_pProjEndDot", 11), cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

void prtF_AttachmentDots_1131::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(prtF_AttachmentDots::Version).Upgrade("prtF_AttachmentDots", prtF_AttachmentDots::TypeId(), 1131);
  c.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    row.SetInt(rfm_FieldHandle("m_FlipDir", -1), 0);
    // The store reads a record with exactly the fields of its class: the
    // fields this version no longer has go, and an empty reference is an
    // absent field.
    for (char const* name : {"m_AllowProjection", "m_pProjDirection", "m_NumResultGeomDots", "m_pResultGeomDots",
                             "m_pResultFaceDes", "m_NumResultMeshDots", "m_pResultMeshDots", "m_ResultElemFaceIds"})
      row.Remove(rfm_FieldHandle(name, -1));
    for (char const* name :
         {"m_pProjDirection", "m_pStartDot", "m_pEndDot", "m_pDirection", "m_pProjStartDot", "m_pProjEndDot"}) {
      row.Remove(rfm_FieldHandle(cow_String(name) + "#ClassID", -1));
      row.Remove(rfm_FieldHandle(cow_String(name) + "#OID", -1));
    }
  });
}
