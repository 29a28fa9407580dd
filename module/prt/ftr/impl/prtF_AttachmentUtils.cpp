#include "prtF_AttachmentUtils.h"

#include <cmath>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_Mesh.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "gme_Mesh.h"
#include "gml_GeometricComponent.h"
#include "gsl_Util.h"
#include "shp_Topology.h"

namespace {
prtF_ComputeRayIntersectionsCB rayCallback = nullptr;
prtF_ClosestPointsCB closestCallback = nullptr;

double LengthTolerance() { return gsl_Util::DistanceResolution(); }

gsl_Point Between(gsl_Point const& a, gsl_Point const& b, double t) {
  return gsl_Point(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()), a.z() + t * (b.z() - a.z()));
}

// Appends the ends asked for, then the generated points that equal none of
// the ends appended.
class Row {
public:
  Row(cow_List<gsl_Point>& out, gsl_Point const& a, gsl_Point const& b, bool start, bool end)
      : out_(out), a_(a), b_(b), start_(start), end_(end) {
    if (start_) out_.Append(a_);
    if (end_) out_.Append(b_);
  }
  void Add(double t) {
    gsl_Point p = Between(a_, b_, t);
    if ((start_ && p.IsEqual(a_)) || (end_ && p.IsEqual(b_))) return;
    out_.Append(p);
  }

private:
  cow_List<gsl_Point>& out_;
  gsl_Point a_, b_;
  bool start_, end_;
};

bool SameDirection(gsl_Vector const& a, gsl_Vector const& b, double tolerance) {
  if (a.IsZero() || b.IsZero()) return false;
  return (a.Normalized() - b.Normalized()).Length() <= tolerance;
}

bme_ElementClass const* ClassOf(bme_Mesh const& mesh, unsigned element, unsigned face, int& index) {
  if (element >= unsigned(mesh.NumElements())) return nullptr;
  bme_ElementClass const* cls = mesh.GetClassAndIndex(int(element), index);
  if (!cls || int(face) >= cls->Topology().NumFaces()) return nullptr;
  return cls;
}
}  // namespace

void prtF_RegisterComputeRayIntersectionsCB(prtF_ComputeRayIntersectionsCB cb) { rayCallback = cb; }

void prtF_RegisterClosestPointsCB(prtF_ClosestPointsCB cb) { closestCallback = cb; }

// ---- point rows

bool prtF_CreatePtsBySpacing(gsl_Dot const* a, gsl_Dot const* b, double spacing, cls_xo1DArrayList<gsl_Point>& out,
                             bool includeStart, bool includeEnd) {
  if (!a || !b || !(spacing > 0.0)) return false;
  gsl_Point const& A = a->GetPoint();
  gsl_Point const& B = b->GetPoint();
  double d = A.Distance(B);
  if (!(d > 0.0)) return false;
  double L = d + LengthTolerance();
  double steps = L / spacing;
  // A spacing that fits once still gives the far end.
  long n = steps < 2.0e9 ? long(steps) : long(2.0e9);
  if (n == 1 && !includeEnd) includeEnd = true;
  Row row(out.Items(), A, B, includeStart, includeEnd);
  if (spacing < L)
    for (long k = 1; k <= n; ++k) row.Add(double(k) * spacing / L);
  return true;
}

bool prtF_CreatePtsByNumber(gsl_Dot const* a, gsl_Dot const* b, int count, cow_List<gsl_Point>& out,
                            bool includeStart, bool includeEnd) {
  if (!a || !b || count < 0) return false;
  gsl_Point const& A = a->GetPoint();
  gsl_Point const& B = b->GetPoint();
  Row row(out, A, B, includeStart, includeEnd);
  // Between coincident dots the fraction is undefined: the ends only.
  if (!(A.Distance(B) > 0.0)) return true;
  for (int k = 1; k <= count; ++k) row.Add(double(k) / double(count + 1));
  return true;
}

bool prtF_CreatePtsAlongDirection(gsl_Dot const* a, gsl_StLine const* line, double spacing, int count,
                                  cls_xo1DArrayList<gsl_Point>& out, bool includeStart) {
  if (!a || !line || spacing < 0.0 || count < 0) return false;
  gsl_Vector u = line->Direction().Normalized();
  if (u.IsZero()) return false;
  gsl_Dot far(a->GetPoint() + u * (double(count) * spacing));
  return prtF_CreatePtsBySpacing(a, &far, spacing, out, includeStart, false);
}

bool prtF_CreatePtsAlongDirection(gsl_Dot const* a, gsl_Dot const* b, double spacing, int count,
                                  cls_xo1DArrayList<gsl_Point>& out, bool includeStart) {
  if (!a || !b || spacing < 0.0 || count < 0) return false;
  gsl_StLine line(a->GetPoint(), b->GetPoint() - a->GetPoint());
  return prtF_CreatePtsAlongDirection(a, &line, spacing, count, out, includeStart);
}

// ---- projection

void prtF_GetMeshFaceTable(ftr_FeatureList const* list, omu_Varray<int> const& elementFaces,
                           prtF_MeshFaceTable& table) {
  if (!list || elementFaces.Length() == 0) return;
  for (int i = 0; i + 3 < elementFaces.Length(); i += 4) {
    if (elementFaces[i] != prtF_ElementFaceKind) continue;
    int meshId = elementFaces[i + 1];
    unsigned word = unsigned(elementFaces[i + 2]);
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, meshId);
    int index = 0;
    if (!mesh || !ClassOf(*mesh, word >> 3, word & 7u, index)) continue;
    if (!table.Has(meshId)) table.Set(meshId, std::make_shared<bme_FEMFaceList>(mesh));
    table.Get(meshId)->AddFace(word >> 3, word & 7u);
  }
}

bool prtF_GetProjectedPoints(ftr_FeatureList const* list, cls_xo1DArrayList<gsl_Point> points,
                             prtF_ProjectionMethod method, cow_List<gml_InstanceGC> faces,
                             omu_Varray<int> const& elementFaces, prtF_HitRecords& results,
                             gsl_StLine const* direction, prtF_ProjectionLayers layers, int layerCount,
                             double distance) {
  if (!list || points.Length() == 0) return false;
  // The face lists go away with the table, whatever the callback answers.
  prtF_MeshFaceTable table;
  prtF_GetMeshFaceTable(list, elementFaces, table);
  if (method == PROJECT_BY_DIRECTION) {
    if (!direction || !rayCallback) return false;
    cow_List<gsl_Vector> directions(points.Length());
    gsl_Vector d = direction->Direction();
    for (int i = 0; i < points.Length(); ++i) directions.Append(d);
    return rayCallback(list, points, directions, faces, table, results, layers, layerCount, distance);
  }
  if (!closestCallback) return false;
  return closestCallback(list, points, faces, table, results);
}

bool prtF_GetFaceNormalAtPoint(ftr_FeatureList const* list, gsl_Point const& point, gml_InstanceGC const& face,
                               prtF_ElementFaceInfo const* elementFace, gsl_Vector& normal) {
  if (!list) return false;
  if (face.Owner() != 0) {
    gml_FaceGI const* f = gml_Cast<gml_FaceGI>(face.GC());
    if (!f) return false;
    gsl_Matrix t = ftr_ToMatrix(list->ConstEvaluatedRep().GetTransform(face.Owner()));
    if (t.IsIdentity()) {
      normal = f->NormalAtPoint(point);
      return true;
    }
    gsl_Vector local = f->NormalAtPoint(t.InverseRigidTransform().Apply(point));
    normal = t.Apply(local);
    return true;
  }
  if (!elementFace) return true;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, elementFace->meshId);
  float n[3] = {0, 0, 0};
  if (!mesh || !bmg_GetFaceNormal(*mesh, elementFace->elementFace >> 3, elementFace->elementFace & 7u, n))
    return false;
  normal = gsl_Vector(n[0], n[1], n[2]);
  return true;
}

bool prtF_AlignDirWithDirFromPoint(ftr_FeatureList const* list, gsl_Dot const* dot, gsl_StLine& line) {
  if (!list || !dot) return false;
  gsl_Vector kept = line.Direction();
  // The direction as the line evaluates on the geometry the dot lies on.
  std::unique_ptr<gsl_StLine> evaluated(line.Copy());
  evaluated->Regenerate(brp_ConstGetGM(list->ConstEvaluatedRep(), dot->InstanceId()));
  if (!SameDirection(evaluated->Direction(), kept, 1e-5)) line.Set(line.Point(), -kept);
  return true;
}

bool prtF_EvaluateSrcToTgtDir(ftr_FeatureList const* list, prtF_HitRecords const& sources,
                              cow_List<gml_InstanceGC> const& targetFaces, omu_Varray<int> const& targetElementFaces,
                              std::unique_ptr<gsl_StLine>& direction) {
  if (!list) return false;
  direction.reset();
  if (sources.Length() == 0 || (targetFaces.Length() == 0 && targetElementFaces.Length() == 0)) return false;
  for (prtF_ProjectionHitRec const* source : sources) {
    // A record without a hit point or a hit face gives no direction.
    if (!source || source->hitPoints.Length() == 0 || source->hitFaces.Length() == 0) continue;
    gsl_Point const& p = source->hitPoints.Items()[0];
    gml_InstanceGC const& f = source->hitFaces[0];
    prtF_ElementFaceInfo const* elementFace = nullptr;
    if (f.Owner() == 0) {
      if (source->hitElementFaces.Length() == 0 || !source->hitElementFaces[0]) continue;
      elementFace = source->hitElementFaces[0];
    }
    gsl_Vector n;
    if (!prtF_GetFaceNormalAtPoint(list, p, f, elementFace, n) || n.IsZero()) continue;
    gsl_StLine line(p, n);
    cls_xo1DArrayList<gsl_Point> query;
    query.Append(p);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1) line.Set(p, -n);
      prtF_HitRecords results;
      bool ok = prtF_GetProjectedPoints(list, query, PROJECT_BY_DIRECTION, targetFaces, targetElementFaces, results,
                                        &line, ONE_LAYER, 1, 0.0);
      // A null entry is a point that landed nowhere: no result either.
      if (!ok || results.Length() == 0 || !results[0]) continue;
      direction = std::make_unique<gsl_StLine>(line);
      return true;
    }
  }
  return false;
}

// ---- element faces

void prtF_ElementFaceQuadruples(gdy_CompositeHitSet const* hits, omu_Varray<int>& out) {
  out.Clear();
  if (!hits || hits->HitCount() <= 0) return;
  std::size_t n = 4 * std::size_t(hits->HitCount());
  out.Reserve(n);
  for (std::size_t k = 0; k < n; ++k) out.Add(0);
  std::size_t at = 0;
  for (int h = 0; h < hits->NumCompositeHits(); ++h) {
    gdy_CompositeHit const* hit = hits->GetCompositeHit(h);
    if (!hit || hit->Kind() != gdy_ELEMFACE_HIT) continue;
    for (int word : hit->Numbers()) {
      if (at + 4 > n) return;
      out[int(at++)] = prtF_ElementFaceKind;
      out[int(at++)] = hit->InstanceId();
      out[int(at++)] = word;
      out[int(at++)] = hit->SurfType();
    }
  }
}

int prtF_ElementFaceCode(bme_Mesh const& mesh, unsigned elementFace) {
  int index = 0;
  bme_ElementClass const* cls = ClassOf(mesh, elementFace >> 3, elementFace & 7u, index);
  if (!cls) return 0;
  shp_Topology const& top = cls->Topology();
  bool surface = top.Family() == shp_Shell && !top.Is3DShell();
  return surface ? gdy_SIDE1 : gdy_FACE1 + int(elementFace & 7u);
}

bool prtF_ElementFaceNodes(bme_Mesh const& mesh, unsigned elementFace, std::vector<int>& nodes) {
  nodes.clear();
  int index = 0;
  bme_ElementClass const* cls = ClassOf(mesh, elementFace >> 3, elementFace & 7u, index);
  if (!cls) return false;
  shp_Topology const& top = cls->Topology();
  int face = int(elementFace & 7u);
  int const* connectivity = cls->Connectivity(index);
  unsigned char const* local = top.FaceNodes(face);
  for (int k = 0; k < top.NumFaceNodes(face); ++k) nodes.push_back(connectivity[local[k]]);
  return true;
}

bool prtF_ElementFaceCorners(bme_Mesh const& mesh, unsigned elementFace, std::vector<gsl_Point>& corners) {
  corners.clear();
  int index = 0;
  bme_ElementClass const* cls = ClassOf(mesh, elementFace >> 3, elementFace & 7u, index);
  if (!cls) return false;
  shp_Topology const& top = cls->Topology();
  int face = int(elementFace & 7u);
  int const* nodes = cls->Connectivity(index);
  unsigned char const* local = top.FaceNodes(face);
  bme_NodeData const& data = mesh.ConstGetNodeData();
  for (int k = 0; k < top.NumFaceCorners(face); ++k) {
    double const* c = data.Coords(nodes[local[k]]);
    corners.emplace_back(c[0], c[1], c[2]);
  }
  return corners.size() >= 3;
}
