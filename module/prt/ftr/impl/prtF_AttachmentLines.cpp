#include "prtF_AttachmentLines.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gme_Mesh.h"
#include "gml_Construct.h"
#include "gsl_Util.h"
#include "gsl_PointCells.h"
#include "prtF_Debug.h"

namespace {
char const* const LineNumber = "VXM_ATTRIB_LWIRE_NUM";
char const* const DebugFile = "module/prt/ftr/impl/prtF_AttachmentLines";

ftr_FeatureList* ListOf(ftr_PrimaryObject* owner) { return owner ? &owner->GetFeatureList() : nullptr; }

bdo_Space SpaceOf(ftr_FeatureList const* list, unsigned id) {
  return list ? static_cast<bdo_Space>(list->GetTheory(int(id)).space) : bdo_THREE_D;
}

// A check's message: the kernel's error text and a warning.
void Warn(char const* message) {
  prtF_Feature::Fail(message);
  cmdC_GetWIP()->Warning(atr_Translate(message));
}

// The shared handle of an instance's model (empty when it has none).
std::shared_ptr<gml_GeometricModel const> ModelHandle(ftr_FeatureList const& list, int instance) {
  auto const* data = list.ConstEvaluatedRep().Get<ftr_GeomModelData>(instance, "brp_EvaluatedGeom");
  return data ? data->ModelHandle() : nullptr;
}

// The element face of hit point j of a record: the records give one per
// hit point, or one per hit on a mesh in the order of those hits.
prtF_ElementFaceInfo const* ElementFaceOf(prtF_ProjectionHitRec const& rec, int j) {
  if (rec.hitElementFaces.Length() == rec.hitPoints.Length()) return rec.hitElementFaces[j];
  int onMesh = 0;
  for (int k = 0; k < j && k < rec.hitFaces.Length(); ++k)
    if (rec.hitFaces[k].Owner() == 0) ++onMesh;
  return onMesh < rec.hitElementFaces.Length() ? rec.hitElementFaces[onMesh] : nullptr;
}

// The index of the pair that the text names; 0 for a text that is no
// number, -1 for one out of range.
long PairIndex(std::string const* text) {
  if (!text) return 0;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text->c_str(), &end, 10);
  if (end == text->c_str()) return 0;
  return errno != 0 || n < 0 ? -1 : n;
}
}  // namespace

// ---- construction

void prtF_AttachmentLines::Side::Clear() {
  descriptors.clear();
  elementFaces.Clear();
  faces.Clear();
  faceMap.clear();
  elementFaceMap.clear();
}

void prtF_AttachmentLines::Side::MapElementFaces() {
  elementFaceMap.clear();
  for (int i = 0; i + 3 < elementFaces.Length(); i += 4)
    if (elementFaces[i] == prtF_ElementFaceKind) elementFaceMap[elementFaces[i + 1]].SetBit(uint32_t(elementFaces[i + 2]));
}

prtF_AttachmentLines::prtF_AttachmentLines(unsigned id, ftr_PrimaryObject* primary, prtF_DotList dots,
                                           omu_Varray<brp_HitRecord const*> const& sourceFaces,
                                           omu_Varray<brp_HitRecord const*> const& targetFaces, bool flip,
                                           gdy_CompositeHitSet const* sourceElementFaces,
                                           gdy_CompositeHitSet const* targetElementFaces,
                                           prtF_ProjectionLayers layers, int numProjections, double distance,
                                           prtF_ProjectionMethod sourceMethod, gsl_Dot const* startDot,
                                           gsl_Dot const* endDot)
    : prtF_AttachmentFeature(id, ListOf(primary)),
      space_(SpaceOf(ListOf(primary), id)),
      dots_(std::move(dots)),
      flip_(flip) {
  for (auto const& d : dots_) {
    if (!d) continue;
    for (int j = 0; j < d->NmrDependencies(); ++j)
      if (d->GetDependency(j) > 0) AppendParentID(d->GetDependency(j), true);
  }
  SetFeatureType(FeatureType);
  NameFromDescription(GetDescription());
  SetSourceData(ListOf(primary), sourceFaces, sourceElementFaces, sourceMethod, startDot, endDot);
  SetTargetData(ListOf(primary), targetFaces, targetElementFaces, layers, numProjections, distance);
}

void prtF_AttachmentLines::CopyFrom(prtF_AttachmentLines const& o) {
  ok_ = o.ok_;
  space_ = o.space_;
  flip_ = o.flip_;
  dots_.clear();
  for (auto const& d : o.dots_) dots_.emplace_back(d ? d->Copy() : nullptr);
  // The face lists and maps are this feature's results: a copy starts
  // without them, an assignment keeps its own.
  for (Side* side : {&src_, &tgt_}) {
    Side const& from = side == &src_ ? o.src_ : o.tgt_;
    side->descriptors.clear();
    for (auto const& d : from.descriptors)
      side->descriptors.emplace_back(d ? new geu_FaceDescriptor(*d) : nullptr);
    side->elementFaces = from.elementFaces;
    side->descriptorsUid = from.descriptorsUid;
    side->elementFacesUid = from.elementFacesUid;
  }
  srcMethod_ = o.srcMethod_;
  startDot_ = o.startDot_;
  endDot_ = o.endDot_;
  tgtLayers_ = o.tgtLayers_;
  numProjections_ = o.numProjections_;
  distance_ = o.distance_;
  uid_ = o.uid_;
  dotsUid_ = cls_Uid();
}

prtF_AttachmentLines::prtF_AttachmentLines(prtF_AttachmentLines const& o) : prtF_AttachmentFeature(o) { CopyFrom(o); }

prtF_AttachmentLines& prtF_AttachmentLines::operator=(prtF_AttachmentLines const& o) {
  if (this == &o) return *this;
  prtF_Feature::operator=(o);
  CopyFrom(o);
  return *this;
}

prtF_AttachmentLines::~prtF_AttachmentLines() = default;

void prtF_AttachmentLines::SetSide(Side& side, ftr_FeatureList* list,
                                   omu_Varray<brp_HitRecord const*> const& faces,
                                   gdy_CompositeHitSet const* elementFaces) {
  if (!list) return;
  DescribePickedFaces(*list, faces, side.descriptors, side.faces);
  prtF_ElementFaceQuadruples(elementFaces, side.elementFaces);
  side.MapElementFaces();
}

void prtF_AttachmentLines::SetSourceData(ftr_FeatureList* list, omu_Varray<brp_HitRecord const*> const& faces,
                                         gdy_CompositeHitSet const* elementFaces, prtF_ProjectionMethod method,
                                         gsl_Dot const* startDot, gsl_Dot const* endDot) {
  src_.Clear();
  srcMethod_ = method;
  for (gsl_Dot const* d : {startDot, endDot})
    if (d && d->OwnerFeatID() > 0) AppendParentID(d->OwnerFeatID(), true);
  if (startDot) startDot_ = DotHandle(startDot->Copy());
  if (endDot) endDot_ = DotHandle(endDot->Copy());
  SetSide(src_, list, faces, elementFaces);
}

void prtF_AttachmentLines::SetTargetData(ftr_FeatureList* list, omu_Varray<brp_HitRecord const*> const& faces,
                                         gdy_CompositeHitSet const* elementFaces, prtF_ProjectionLayers layers,
                                         int numProjections, double distance) {
  tgt_.Clear();
  lines_.clear();
  distance_ = distance;
  numProjections_ = numProjections;
  tgtLayers_ = layers;
  SetSide(tgt_, list, faces, elementFaces);
}

// ---- regeneration

bool prtF_AttachmentLines::RegenerateDots(ftr_FeatureList& list) {
  bool flat = space_ == bdo_TWO_D_PLANAR || space_ == bdo_AXISYMMETRIC;
  for (auto const& d : dots_) {
    if (!d) continue;
    if (!RegenerateDot(*d, list)) return Fail("Cannot regenerate polyline through point");
    gsl_Point const& p = d->GetPoint();
    if (flat && std::fabs(p.z()) > gsl_Util::DistanceResolution()) {
      reported_ = "Planar wire point does not lie on XY plane";
      Warn(reported_);
      ok_ = false;
    }
    if (space_ == bdo_AXISYMMETRIC && p.x() < 0) {
      reported_ = "Axisymmetric wire point does not lie in positive X";
      Warn(reported_);
      ok_ = false;
    }
  }
  if (!startDot_.IsNull() && !RegenerateDot(*startDot_.Get(), list))
    return Fail("Cannot regenerate start point for source projection.");
  if (!endDot_.IsNull() && !RegenerateDot(*endDot_.Get(), list))
    return Fail("Cannot regenerate end point for source projection.");
  return true;
}

bool prtF_AttachmentLines::FindFaces(ftr_FeatureList& list, Side& side, char const* what) {
  side.faces.Clear();
  side.faceMap.clear();
  // The element-face map follows the quadruples, which a feature read from
  // storage or copied carries without its map.
  side.MapElementFaces();
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  for (std::size_t i = 0; i < side.descriptors.size(); ++i) {
    geu_FaceDescriptor const* d = side.descriptors[i].get();
    if (!d) continue;
    int instance = d->Owner();
    gml_GeometricModel const* model = brp_ConstGetGM(rep, instance);
    gml_FaceGI* face = model ? d->FindFaceUnique(model) : nullptr;
    if (!face) continue;
    side.faces.Append(gml_InstanceGC(instance, face));
    side.faceMap[instance].SetBit(uint32_t(face->GetGCIndex()));
    if (prtF_DebugOn(2)) {
      std::string text = std::string("prtF_AttachmentLines::Regenerate - ") + what + " face " + std::to_string(i + 1) +
                         ": ";
      gsl_Point p = face->InteriorPoint();
      text += std::to_string(p.x()) + "," + std::to_string(p.y()) + "," + std::to_string(p.z());
      prtF_DebugLine(DebugFile, __LINE__, text.c_str());
    }
  }
  if (prtF_DebugOn(2)) {
    std::string text = std::string("prtF_AttachmentLines::Regenerate - Num ") +
                       (&side == &src_ ? "sources" : "target") + " faces:" + std::to_string(side.faces.Length());
    prtF_DebugLine(DebugFile, __LINE__, text.c_str());
  }
  return true;
}

bool prtF_AttachmentLines::ProjectOntoTargets(ftr_FeatureList& list, prtF_HitRecords const& sources,
                                              gsl_StLine const& direction,
                                              std::vector<prtF_ProjectedPointRec>& out) {
  gsl_Vector towards = direction.Direction();
  for (prtF_ProjectionHitRec const* source : sources) {
    // A source without a hit point or a hit face gives no line.
    if (!source || source->hitPoints.Length() == 0 || source->hitFaces.Length() == 0) continue;
    gsl_Point const& p = source->hitPoints.Items()[0];
    gml_InstanceGC const& f = source->hitFaces[0];
    prtF_ElementFaceInfo const* e = nullptr;
    if (f.Owner() == 0) {
      e = ElementFaceOf(*source, 0);
      if (!e) continue;
    }
    gsl_Vector n;
    if (!prtF_GetFaceNormalAtPoint(&list, p, f, e, n) || n.IsZero()) continue;
    // More than 90 degrees from the direction: the other side's normal.
    if (n.Dot(towards) < 0) n = -n;
    cls_xo1DArrayList<gsl_Point> query;
    query.Append(p);
    gsl_StLine ray(p, n);
    prtF_HitRecords results;
    if (!prtF_GetProjectedPoints(&list, query, PROJECT_BY_DIRECTION, tgt_.faces, tgt_.elementFaces, results, &ray,
                                 tgtLayers_, numProjections_, distance_) ||
        results.Length() == 0)
      continue;
    out.emplace_back();
    prtF_ProjectedPointRec& rec = out.back();
    rec.point = p;
    if (f.Owner() != 0) rec.face = f;
    if (e) rec.elementFaces.Add(e);
    if (prtF_ProjectionHitRec const* hit = results[0]) {
      for (int j = 0; j < hit->hitPoints.Length(); ++j) {
        rec.projected.Append(hit->hitPoints.Items()[j]);
        gml_InstanceGC face = j < hit->hitFaces.Length() ? hit->hitFaces[j] : gml_InstanceGC();
        rec.projectedFaces.Append(face);
        rec.projectedElementFaces.Add(face.Owner() == 0 ? ElementFaceOf(*hit, j) : nullptr);
      }
    }
  }
  return !out.empty();
}

namespace {
// One end of a line as the lines data keeps it; false when it lies on
// neither a face nor an element face of a mesh that exists.
bool End(ftr_FeatureList const& list, gml_InstanceGC const& face, prtF_ElementFaceInfo const* elementFace,
         gml_InstanceGC& outFace, omu_Varray<int>& outElementFace) {
  if (face.Owner() != 0 && face.GC()) {
    outFace = face;
    return true;
  }
  if (!elementFace) return false;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, elementFace->meshId);
  int code = mesh ? prtF_ElementFaceCode(*mesh, elementFace->elementFace) : 0;
  if (code == 0) return false;
  for (int v : {prtF_ElementFaceKind, elementFace->meshId, int(elementFace->elementFace), code}) outElementFace.Add(v);
  return true;
}
}  // namespace

bool prtF_AttachmentLines::BuildLines(ftr_FeatureList& list, std::vector<prtF_ProjectedPointRec> const& projected,
                                      std::vector<gsl_Point>& points) {
  for (prtF_ProjectedPointRec const& rec : projected) {
    int n = rec.projected.Length();
    if (n == 0) return false;
    auto add = [&](gsl_Point const& a, gml_InstanceGC const& fa, prtF_ElementFaceInfo const* ea, gsl_Point const& b,
                   gml_InstanceGC const& fb, prtF_ElementFaceInfo const* eb) {
      points.push_back(a);
      points.push_back(b);
      auto line = std::make_shared<prtF_AttachmentLineRec>();
      line->startPoint = a;
      line->endPoint = b;
      if (!End(list, fa, ea, line->startFace, line->startElementFace) ||
          !End(list, fb, eb, line->endFace, line->endElementFace))
        return;
      for (gml_InstanceGC const* f : {&line->startFace, &line->endFace})
        if (f->Owner() != 0)
          if (auto handle = ModelHandle(list, f->Owner())) line->models.push_back(handle);
      lines_.push_back(std::move(line));
    };
    prtF_ElementFaceInfo const* e = rec.elementFaces.Length() > 0 ? rec.elementFaces[0] : nullptr;
    add(rec.point, rec.face, e, rec.projected.Items()[0], rec.projectedFaces[0], rec.projectedElementFaces[0]);
    for (int k = 1; k < n; ++k)
      add(rec.projected.Items()[k - 1], rec.projectedFaces[k - 1], rec.projectedElementFaces[k - 1],
          rec.projected.Items()[k], rec.projectedFaces[k], rec.projectedElementFaces[k]);
  }
  return true;
}

void prtF_AttachmentLines::RemapFaces(gml_GeometricModel const* before, gml_GeometricModel const* now) {
  if (!before || before == now) return;
  std::unordered_map<gml_GeometricComponent const*, gml_GeometricComponent*> seen;
  auto remap = [&](gml_InstanceGC const& f) {
    if (!f.GC() || f.GC()->Model() != before) return f;
    auto it = seen.find(f.GC());
    if (it == seen.end()) {
      std::vector<gml_GeometricComponent*> found = now->FindByPersistentId(gml_FaceKind, f.GC()->PersistentId());
      it = seen.emplace(f.GC(), found.empty() ? nullptr : found.front()).first;
    }
    return gml_InstanceGC(f.Owner(), it->second);
  };
  int own = int(GetInstId());
  for (Side* side : {&src_, &tgt_}) {
    cow_List<gml_InstanceGC> faces;
    omi_BlkBitVect& map = side->faceMap[own];
    map.Clear();
    for (gml_InstanceGC const& f : side->faces) {
      gml_InstanceGC g = remap(f);
      if (!g.GC()) continue;
      faces.Append(g);
      if (g.Owner() == own) map.SetBit(uint32_t(g.GC()->GetGCIndex()));
    }
    side->faces = faces;
  }
  for (auto const& line : lines_) {
    line->startFace = remap(line->startFace);
    line->endFace = remap(line->endFace);
  }
}


void prtF_AttachmentLines::AssignVertices() {
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model || lines_.empty()) return;
  double tolerance = gsl_Util::DistanceResolution();
  // Cells of twice the tolerance: a start within the tolerance of a point
  // lies in one of the 27 cells around it.
  gsl_PointCells starts(2.0 * std::max(tolerance, 1e-12));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    gsl_Point const& p = lines_[i]->startPoint;
    starts.Add(p.x(), p.y(), p.z(), int(i));
  }
  for (gml_GeometricComponent* gc : model->GetAttachments()) {
    if (gc->Kind() != gml_EdgeKind || model->AttachmentKind(gc) != gml_AttachmentLine) continue;
    gml_EdgeGI const* edge = static_cast<gml_EdgeGI const*>(gc);
    gml_VertexGI* va = edge->StartVertex();
    gml_VertexGI* vb = edge->EndVertex();
    if (!va || !vb) continue;
    gsl_Point a = va->Point(), b = vb->Point();
    // The first record joining the two points, either way round.
    int first = -1;
    auto consider = [&](int i) {
      prtF_AttachmentLineRec const& r = *lines_[std::size_t(i)];
      bool same = (r.startPoint.IsEqual(a) && r.endPoint.IsEqual(b)) || (r.startPoint.IsEqual(b) && r.endPoint.IsEqual(a));
      if (same && (first < 0 || i < first)) first = i;
    };
    starts.Near(a.x(), a.y(), a.z(), consider);
    starts.Near(b.x(), b.y(), b.z(), consider);
    if (first < 0) continue;
    prtF_AttachmentLineRec& r = *lines_[std::size_t(first)];
    bool forward = r.startPoint.IsEqual(a) && r.endPoint.IsEqual(b);
    r.startVertex = std::make_shared<brp_HitRecord>(brp_HitRecord::brp_VERTEX, ftr_OWNER_ID,
                                                    (forward ? va : vb)->GetGCIndex());
    r.endVertex = std::make_shared<brp_HitRecord>(brp_HitRecord::brp_VERTEX, ftr_OWNER_ID,
                                                  (forward ? vb : va)->GetGCIndex());
  }
}

bool prtF_AttachmentLines::Regenerate(ftr_FeatureList& list) {
  lines_.clear();
  reported_ = nullptr;
  if (!RegenerateDots(list)) return ok_ = false;
  if (!GetEvaluatedGeom()) return ok_ = false;
  FindFaces(list, src_, "Source");
  FindFaces(list, tgt_, "Target");

  // The dots onto the sources, along the line between the start and end
  // dots when both are given.
  std::unique_ptr<gsl_StLine> along;
  if (!startDot_.IsNull() && !endDot_.IsNull()) {
    gsl_Point const& a = startDot_.ConstGet()->GetPoint();
    along = std::make_unique<gsl_StLine>(a, endDot_.ConstGet()->GetPoint() - a);
  }
  cls_xo1DArrayList<gsl_Point> points;
  for (auto const& d : dots_)
    if (d) points.Append(d->GetPoint());
  prtF_HitRecords sources;
  if (!prtF_GetProjectedPoints(&list, points, srcMethod_, src_.faces, src_.elementFaces, sources, along.get(),
                               ONE_LAYER, 1, 0.0) ||
      sources.Length() == 0)
    return ok_ = false;

  std::unique_ptr<gsl_StLine> direction;
  if (!prtF_EvaluateSrcToTgtDir(&list, sources, tgt_.faces, tgt_.elementFaces, direction) || !direction)
    return ok_ = false;
  if (flip_) direction->Set(direction->Point(), -direction->Direction());

  std::vector<prtF_ProjectedPointRec> projected;
  bool reached = ProjectOntoTargets(list, sources, *direction, projected);
  direction.reset();
  if (!reached) return ok_ = false;

  std::vector<gsl_Point> ends;
  if (!BuildLines(list, projected, ends)) return ok_ = false;
  if (ends.size() < 2) return ok_ = false;
  std::unique_ptr<gml_ToolGeometry> wire(gml_Construct::WireSegments(ends, false));
  if (!wire || !wire->OK()) return ok_ = false;

  // The faces of the lines and patches belong to the model as it is now:
  // it stays alive with the records that name them.
  std::shared_ptr<gml_GeometricModel const> before = ModelHandle(list, int(GetInstId()));
  prtF_MarkMadeBy(*wire, GetId());
  if (!CombineBody(wire->Body(), gml_AttachmentLine)) return ok_ = false;
  gml_GeometricModel const* now = GetEvaluatedGeom();
  if (!now) return ok_ = false;
  RemapFaces(before.get(), now);
  AssignVertices();
  BuildPatches(list);
  lines_.clear();
  ok_ = true;
  // The constructions cleared the error state: the check's report stays.
  if (reported_ && !cax_GetErrorString()) cax_SetError(cax_KernelError, atr_Translate(reported_).Text());
  return true;
}

// ---- results

gsl_Dot** prtF_AttachmentLines::GetDots(int& count) {
  view_.clear();
  for (auto const& d : dots_) view_.push_back(d.get());
  count = int(view_.size());
  return view_.empty() ? nullptr : view_.data();
}

void prtF_AttachmentLines::GetEndDots(gml_GeometricComponent const& coedge, gsl_Dot const*& first,
                                      gsl_Dot const*& second) const {
  first = second = nullptr;
  gml_GeometricModel const* model = coedge.Model();
  long n = PairIndex(model ? model->GetStringAttribute(&coedge, LineNumber) : nullptr);
  if (n < 0) return;
  long counted = 0;
  for (std::size_t i = 0; i + 1 < dots_.size(); i += 2) {
    if (!dots_[i] || !dots_[i + 1]) continue;
    if (counted++ == n) {
      first = dots_[i].get();
      second = dots_[i + 1].get();
      return;
    }
  }
}

void prtF_AttachmentLines::GetLinesData(prtF_AttachmentLinesData& out) const {
  out.insert(out.end(), lines_.begin(), lines_.end());
}

void prtF_AttachmentLines::GetSurfsVerticesData(prtF_AttachmentPatchMap& out) const {
  for (auto const& entry : patches_) out.insert(out.end(), entry);
}

void prtF_AttachmentLines::EmptySurfsVerticesMap() {
  patches_.clear();
  holders_.clear();
  patchOrder_.clear();
}

void prtF_AttachmentLines::PreDelete(bool keep, bool) {
  lines_.clear();
  if (!keep) RemoveOwnAttachments(gml_AttachmentLine);
}

void prtF_AttachmentLines::Suppress() {
  PreDelete(false, false);
  ftr_Feature::Suppress();
}

void prtF_AttachmentLines::Print(std::ostream& out) const {
  prtF_PrintStatusLines(out, *this, "prtF_AttachmentLines feature, id:\t");
}
