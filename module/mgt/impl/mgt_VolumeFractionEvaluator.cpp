#include "mgt_VolumeFractionEvaluator.h"

#include <algorithm>
#include <utility>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_FEMList.h"
#include "bme_Mesh.h"
#include "cls_xo1DArrayList.h"
#include "cmdC_WIP.h"
#include "gme_ElementEdges.h"
#include "gme_MeshBuilder.h"
#include "mgt_ContactProximityEvaluator.h"
#include "omu_Varray.h"
#include "uti_InterruptedException.h"

namespace {
constexpr char const* kSource = "module/mgt/impl/mgt_VolumeFractionEvaluator";
constexpr unsigned kSurfaceId = 999;
constexpr int kFewCandidates = 8;
constexpr int kPollEvery = 11;

gsl_Point NodePoint(bme_Mesh const& mesh, int node) {
  double const* p = mesh.ConstGetNodeData().Coords(node);
  return gsl_Point(p[0], p[1], p[2]);
}

// The mesh's node box placed by the matrix (the box of its placed corners).
gsl_BBox PlacedBox(bme_Mesh const& mesh, gsl_Matrix const* matrix) {
  gsl_BBox out;
  bme_BBox const& b = mesh.GetBoundingBox();
  if (b.IsEmpty()) return out;
  for (int c = 0; c < 8; ++c) {
    gsl_Point const p(c & 1 ? b.max[0] : b.min[0], c & 2 ? b.max[1] : b.min[1], c & 4 ? b.max[2] : b.min[2]);
    out.Add(matrix ? matrix->Apply(p) : p);
  }
  return out;
}

// Every face of the mesh once (the two sides of an inner face as one).
void UniqueFaces(bme_Mesh const& mesh, bme_FEMFaceList& out) {
  bme_FaceKeyTable const& keys = mesh.GetFaceKeys();
  bme_ElementData const& el = mesh.ConstGetElementData();
  std::vector<char> seen(std::size_t(keys.NumKeys()), 0);
  for (int e = 0; e < el.NumElements(); ++e)
    for (int f = 0; f < el.Topology(e).NumFaces(); ++f) {
      char& s = seen[keys.KeyOf(e, f)];
      if (s) continue;
      s = 1;
      out.AddFace(unsigned(e), unsigned(f));
    }
}
}  // namespace

// The state of one computation: the surface evaluator and scratch lists.
struct mgt_VolumeFractionEvaluator::Work {
  std::unique_ptr<mgt_ContactProximityEvaluator> surface;
  omu_Varray<int> candidates;
  std::vector<int> ids;
  std::vector<int> frontier, next;
};

mgt_VolumeFractionEvaluator::mgt_VolumeFractionEvaluator() {
  double w = 1.0;
  for (double& weight : weights_) {
    weight = w;
    w /= 8.0;
  }
}

mgt_VolumeFractionEvaluator::~mgt_VolumeFractionEvaluator() = default;

int mgt_VolumeFractionEvaluator::CornerNodeCount(bme_Mesh const& mesh, int element) {
  switch (mesh.ConstGetElementData().Topology(element).BasicShape()) {
    case gme_Hex:
      return 8;
    case gme_Wedge:
      return 6;
    case gme_Tet:
      return 4;
    default:
      return 0;
  }
}

double mgt_VolumeFractionEvaluator::ElementFractionFromCorners(int const* states, int n) {
  if (n <= 0) return 0.0;
  int inside = 0, outside = 0, undecided = 0;
  for (int i = 0; i < n; ++i) {
    if (states[i] == 0)
      ++inside;
    else if (states[i] == 1)
      ++outside;
    else
      ++undecided;
  }
  if (inside > 0 && outside == 0) return 1.0;
  if (inside == 0 && outside > 0) return 0.0;
  return double(inside) / n + double(undecided) / (2.0 * n);
}

void mgt_VolumeFractionEvaluator::SetFarPoints(bme_Mesh const& first, bme_Mesh const& material,
                                               gsl_Matrix const& relative) {
  // The points lie at least one box size away from both meshes, so outside
  // the material surface too: the parity of a ray's crossings then tells
  // inside from outside.
  gsl_BBox box = PlacedBox(first, nullptr);
  box.Add(PlacedBox(material, &relative));
  gsl_Point const c = box.IsEmpty() ? gsl_Point(0.0, 0.0, 0.0) : box.Center();
  double const s = box.IsEmpty() ? 1.0 : std::max(box.Size(), 1e-6);
  for (int k = 0; k < 8; ++k)
    far_[k] = gsl_Point(c.x() + (k & 1 ? s : -s), c.y() + (k & 2 ? s : -s), c.z() + (k & 4 ? s : -s));
  candidateCap_ = 12u * std::size_t(first.NumElements());
}

void mgt_VolumeFractionEvaluator::AllocateNodeStates(unsigned levels, int firstNodes) {
  std::size_t const side = (std::size_t(1) << levels) + 1;
  std::size_t const grid = side * side * side;
  firstStates_.assign(std::size_t(firstNodes), -1);
  currentStates_.assign(grid, -1);
  nextStates_.assign(grid, -1);
  nodeMap_.assign(std::max(grid, std::size_t(firstNodes)), -1);
  cornerMap_.Clear();
}

bool mgt_VolumeFractionEvaluator::ComputeVolumeFraction(bme_Mesh const* first, bme_Mesh const* material,
                                                        gsl_Matrix const& firstTransform,
                                                        gsl_Matrix const& materialTransform,
                                                        mgt_AccuracyType accuracy, omi_IntTable<double>& fractions) {
  cut_.clear();
  splitMeshes_ = 0;
  rayCasts_ = 0;
  if (!first) return true;
  gsl_Matrix const relative = firstTransform.InverseRigidTransform() * materialTransform;
  bme_Mesh const& mesh = *first;
  int const count = mesh.NumElements();
  for (int e = 0; e < count; ++e) fractions.Set(e, 0.0);
  if (!material || count == 0) return true;
  SetFarPoints(mesh, *material, relative);

  Work w;
  w.surface = std::make_unique<mgt_ContactProximityEvaluator>(material, kSurfaceId, relative, 1e-6, false, 10.0);
  w.surface->SetSelfContact(false);
  {
    bme_FEMFaceList faces(&mesh);
    UniqueFaces(mesh, faces);
    w.surface->SetEdgesAtProximity(faces);
  }

  std::vector<char> cut(std::size_t(count), 0);
  MarkCutElements(w, mesh, cut, nullptr, true);
  std::vector<int> uncut;
  for (int e = 0; e < count; ++e) (cut[std::size_t(e)] ? cut_ : uncut).push_back(e);

  unsigned const levels = accuracy == mgt_AccuracyMedium ? 3u : accuracy == mgt_AccuracyHigh ? 4u : 2u;
  AllocateNodeStates(levels, mesh.NumNodes());
  cmdC_GetWIP()->Milestone(atr_String("Detecting inside and outside elements..."));
  ComputeVolumeFractionInOutElems(w, mesh, uncut, cut, fractions);
  if (cut_.empty()) return true;
  return ComputeVolumeFractionNIOElems(w, mesh, cut_, levels, fractions);
}

void mgt_VolumeFractionEvaluator::MarkCutElements(Work& w, bme_Mesh const& mesh, std::vector<char>& cut,
                                                  std::vector<int>* states, bool testAll) const {
  bme_FEMElemList all(&mesh);
  all.SetAll();
  bme_FEMEdgeList edges(&mesh);
  edges.SetFromElemList(all);
  edges.SetUnique();
  bme_FEMEdgeListTrav trav(edges);
  ElementFaceEdge e;
  for (bool more = trav.First(e); more; more = trav.Next(e)) {
    int n1 = -1, n2 = -1;
    if (!gme_GetElemEdgeEndNodes(mesh, e, n1, n2)) continue;
    if (!testAll) {
      int const s1 = (*states)[std::size_t(n1)], s2 = (*states)[std::size_t(n2)];
      if (s1 == s2 && s1 != -1) continue;
    }
    w.candidates.Clear();
    if (!w.surface->EdgeIntersections(NodePoint(mesh, n1), NodePoint(mesh, n2), w.candidates, 0)) continue;
    cut[e.Element()] = 1;
    gme_GetElemIdsFromNodes(mesh, n1, n2, w.ids);
    for (int id : w.ids) cut[std::size_t(id)] = 1;
  }
}

bool mgt_VolumeFractionEvaluator::IsPointInside(Work& w, gsl_Point const& p) {
  ++rayCasts_;
  // The reference segment with the fewest candidate triangles: the first
  // with fewer than eight at once. A count that reaches the best so far
  // cannot win (the earlier point keeps a tie), so it is not finished.
  int choice = 0;
  std::size_t best = candidateCap_;
  for (int k = 0; k < 8; ++k) {
    w.candidates.Clear();
    w.surface->CollectTrianglesNearSegment(p, far_[k], 0, w.candidates, std::max(best, std::size_t(kFewCandidates)));
    std::size_t const n = std::size_t(w.candidates.Length());
    if (n < std::size_t(kFewCandidates)) {
      choice = k;
      break;
    }
    if (n < best) {
      best = n;
      choice = k;
    }
  }
  cls_xo1DArrayList<gsl_Point> points;
  w.surface->EdgeIntersections(p, far_[choice], 0, points, false, nullptr);
  return points.Length() % 2 == 1;
}

int mgt_VolumeFractionEvaluator::ClassifyElement(Work& w, bme_Mesh const& mesh, int element,
                                                 std::vector<int>& states) {
  int const n = CornerNodeCount(mesh, element);
  if (n == 0) return 1;
  int const* c = mesh.ConstGetElementData().Connectivity(element);
  int state = -1;
  for (int i = 0; i < n && state == -1; ++i) state = states[std::size_t(c[i])];
  if (state == -1) state = IsPointInside(w, NodePoint(mesh, c[0])) ? 0 : 1;
  for (int i = 0; i < n; ++i) states[std::size_t(c[i])] = state;
  return state;
}

void mgt_VolumeFractionEvaluator::ClassifyElementRegions(Work& w, bme_Mesh const& mesh,
                                                         std::vector<int> const& elements,
                                                         std::vector<char> const& blocked, std::vector<int>& states,
                                                         std::vector<int>& elementStates) {
  std::size_t const count = std::size_t(mesh.NumElements());
  elementStates.assign(count, -1);
  std::vector<char> visited(blocked);
  visited.resize(count, 0);
  std::vector<char> listed(count, 0);
  for (int e : elements) listed[std::size_t(e)] = 1;
  bme_FEMConnect const& connect = mesh.GetInverseConnectivity();
  bme_ElementData const& el = mesh.ConstGetElementData();
  auto decidedCorner = [&](int e) {
    int const n = CornerNodeCount(mesh, e);
    int const* c = el.Connectivity(e);
    for (int i = 0; i < n; ++i)
      if (states[std::size_t(c[i])] != -1) return true;
    return false;
  };
  auto collect = [&](int e, std::vector<int>& out) {
    int const n = CornerNodeCount(mesh, e);
    int const* c = el.Connectivity(e);
    for (int i = 0; i < n; ++i) {
      int const* around = connect.ElementsOfNode(c[i]);
      for (int k = 0; k < connect.NumElementsOfNode(c[i]); ++k) {
        int const f = around[k];
        if (!listed[std::size_t(f)] || visited[std::size_t(f)]) continue;
        visited[std::size_t(f)] = 1;
        out.push_back(f);
      }
    }
  };
  auto classify = [&](int e) { elementStates[std::size_t(e)] = ClassifyElement(w, mesh, e, states); };
  // Seeds: first an unvisited element with a decided corner, in order; then
  // the last unvisited one. Corners are decided only by classifying, and a
  // classified element's unvisited neighbours are flooded with it, so both
  // scans move one way.
  std::size_t forward = 0, backward = elements.size();
  for (;;) {
    int seed = -1;
    for (; forward < elements.size() && seed < 0; ++forward) {
      int const e = elements[forward];
      if (!visited[std::size_t(e)] && decidedCorner(e)) seed = e;
    }
    if (seed < 0) {
      while (backward > 0 && visited[std::size_t(elements[backward - 1])]) --backward;
      if (backward == 0) break;
      seed = elements[backward - 1];
    }
    visited[std::size_t(seed)] = 1;
    classify(seed);
    w.frontier.clear();
    collect(seed, w.frontier);
    while (!w.frontier.empty()) {
      std::sort(w.frontier.begin(), w.frontier.end());
      w.next.clear();
      for (int e : w.frontier) {
        classify(e);
        collect(e, w.next);
      }
      std::swap(w.frontier, w.next);
    }
  }
}

void mgt_VolumeFractionEvaluator::ComputeVolumeFractionInOutElems(Work& w, bme_Mesh const& mesh,
                                                                  std::vector<int> const& uncut,
                                                                  std::vector<char> const& cut,
                                                                  omi_IntTable<double>& fractions) {
  std::vector<int> elementStates;
  ClassifyElementRegions(w, mesh, uncut, cut, firstStates_, elementStates);
  for (int e : uncut)
    if (elementStates[std::size_t(e)] == 0) fractions.Set(e, 1.0);
}

bool mgt_VolumeFractionEvaluator::ComputeVolumeFractionNIOElems(Work& w, bme_Mesh const& mesh,
                                                                std::vector<int> const& cut, unsigned levels,
                                                                omi_IntTable<double>& fractions) {
  atr_String const text("Computing volume fraction...");
  cmdC_GetWIP()->Milestone(text, atr_String(""), 0, 100);
  std::size_t const step = cut.size() / 100 + 1;
  for (std::size_t i = 0; i < cut.size(); ++i) {
    if (i > 0 && i % step == 0) cmdC_GetWIP()->Milestone(text, atr_String(""), int(i / step), 100);
    if (i > 0 && i % kPollEvery == 0 && cmdC_GetWIP()->Interrupted())
      uti_InterruptedException(2).Throw(kSource, __LINE__);
    double fraction = 0.0;
    fractions.Set(cut[i], ComputeVolumeFractionNIO(w, mesh, cut[i], levels, fraction) ? fraction : 0.0);
  }
  return true;
}

bool mgt_VolumeFractionEvaluator::ComputeVolumeFractionNIO(Work& w, bme_Mesh const& mesh, int element,
                                                           unsigned levels, double& fraction) {
  int const n = CornerNodeCount(mesh, element);
  int const* corners = mesh.ConstGetElementData().Connectivity(element);
  fraction = 0.0;
  if (levels == 0 || n == 0) {
    int states[8];
    for (int i = 0; i < n; ++i) states[i] = firstStates_[std::size_t(corners[i])];
    fraction = ElementFractionFromCorners(states, n);
    return true;
  }
  cornerMap_.Clear();
  for (int i = 0; i < n; ++i) cornerMap_.Set(corners[i], corners[i]);
  bme_Mesh const* current = &mesh;
  std::unique_ptr<gme_Mesh> owned;
  auto set = std::make_unique<bme_FEMElemList>(&mesh);
  set->AddElem(unsigned(element));
  std::vector<char> cutSub;
  std::vector<int> uncut, cutList, elementStates;
  for (unsigned j = 1; j <= levels; ++j) {
    std::unique_ptr<gme_Mesh> split = gme_MeshBuilder::BuildMeshSplitElements(*current, *set, nodeMap_);
    ++splitMeshes_;
    // The element's corners carry their decided states to the split mesh.
    nextStates_.assign(std::size_t(split->NumNodes()), -1);
    std::vector<int> const& from = j == 1 ? firstStates_ : currentStates_;
    for (int i = 0; i < n; ++i) {
      int const c = corners[i];
      if (!cornerMap_.Has(c)) continue;
      int const mapped = nodeMap_[std::size_t(cornerMap_.Get(c))];
      if (mapped < 0) {
        cornerMap_.Remove(c);
        continue;
      }
      nextStates_[std::size_t(mapped)] = from[std::size_t(cornerMap_.Get(c))];
      cornerMap_.Set(c, mapped);
    }
    std::swap(currentStates_, nextStates_);
    owned = std::move(split);
    current = owned.get();

    int const count = current->NumElements();
    cutSub.assign(std::size_t(count), 0);
    MarkCutElements(w, *current, cutSub, &currentStates_, false);
    uncut.clear();
    cutList.clear();
    for (int e = 0; e < count; ++e) (cutSub[std::size_t(e)] ? cutList : uncut).push_back(e);
    ClassifyElementRegions(w, *current, uncut, cutSub, currentStates_, elementStates);
    int inside = 0;
    for (int e : uncut) inside += elementStates[std::size_t(e)] == 0 ? 1 : 0;
    fraction += weights_[j] * inside;
    // What the element's corners were found to be helps later elements.
    for (int i = 0; i < n; ++i) {
      int const c = corners[i];
      if (!cornerMap_.Has(c)) continue;
      int const s = currentStates_[std::size_t(cornerMap_.Get(c))];
      if (s != -1) firstStates_[std::size_t(c)] = s;
    }
    if (j == levels) {
      double sum = 0.0;
      for (int e : cutList) {
        int const m = CornerNodeCount(*current, e);
        int const* c = current->ConstGetElementData().Connectivity(e);
        int states[8];
        for (int k = 0; k < m; ++k) states[k] = currentStates_[std::size_t(c[k])];
        sum += ElementFractionFromCorners(states, m);
      }
      fraction += weights_[j] * sum;
      break;
    }
    if (cutList.empty()) break;
    set = std::make_unique<bme_FEMElemList>(current);
    for (int e : cutList) set->AddElem(unsigned(e));
  }
  return true;
}
