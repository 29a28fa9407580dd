#include "mgt_MeshProximityEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "cmdC_WIP.h"
#include "gdy_CompositeHit.h"
#include "mgt_ContactProximityEvaluator.h"
#include "mgt_Triangle.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "omu_Varray.h"
#include "shp_Topology.h"
#include "uti_InterruptedException.h"

namespace {
constexpr char const* kSource = "module/mgt/impl/mgt_MeshProximityEvaluator";

bool EnvOn(char const* name) {
  char const* v = std::getenv(name);
  return v && std::strcmp(v, "ON") == 0;
}

gsl_Point Point(double const* p) { return gsl_Point(p[0], p[1], p[2]); }

bool Planar(shp_Topology const& t) { return t.Dimension() == 2 && t.Family() != shp_Shell; }

uint32_t EdgeBit(ElementFaceEdge e) { return e.Element() * 32u + e.Face() * 4u + e.Edge(); }

void EdgeEndNodes(bme_ElementData const& el, ElementFaceEdge e, int& n1, int& n2, int& count) {
  int const element = int(e.Element());
  int ends[3];
  shp_Topology const& t = el.Topology(element);
  t.EdgeConnectivity(el.Connectivity(element), int(e.Face()), int(e.Edge()), ends);
  n1 = ends[0];
  n2 = ends[1];
  count = t.NumEdgeNodes();
}

std::vector<ElementFaceEdge> EdgesOf(bme_FEMEdgeList const& edges) {
  std::vector<ElementFaceEdge> out;
  out.reserve(edges.Count());
  bme_FEMEdgeListTrav trav(edges);
  ElementFaceEdge e;
  for (bool more = trav.First(e); more; more = trav.Next(e)) out.push_back(e);
  return out;
}
}  // namespace

mgt_MeshProximityEvaluator::mgt_MeshProximityEvaluator(std::shared_ptr<gme_Mesh const> mesh, unsigned id,
                                                       double tolerance)
    : tolerance_(tolerance) {
  if (mesh) {
    meshes_.push_back(std::move(mesh));
    ids_.push_back(id);
    matrices_.Append(gsl_Matrix());
  }
  for (auto const& m : meshes_) {
    stamps_.push_back(m->ModificationCount());
    atProximity_.push_back(std::make_unique<bme_FEMEdgeList>(m.get()));
    intersecting_.push_back(std::make_unique<bme_FEMEdgeList>(m.get()));
  }
}

mgt_MeshProximityEvaluator::mgt_MeshProximityEvaluator(std::vector<std::shared_ptr<gme_Mesh const>> meshes,
                                                       unsigned const* ids, cow_List<gsl_Matrix> const& matrices,
                                                       double tolerance)
    : tolerance_(tolerance) {
  for (std::size_t k = 0; k < meshes.size(); ++k) {
    if (!meshes[k]) continue;
    matrices_.Append(matrices.ConstGet(int(k)));
    meshes_.push_back(meshes[k]);
    ids_.push_back(ids[k]);
  }
  for (auto const& m : meshes_) {
    stamps_.push_back(m->ModificationCount());
    atProximity_.push_back(std::make_unique<bme_FEMEdgeList>(m.get()));
    intersecting_.push_back(std::make_unique<bme_FEMEdgeList>(m.get()));
  }
}

mgt_MeshProximityEvaluator::~mgt_MeshProximityEvaluator() = default;

bool mgt_MeshProximityEvaluator::IsNonNativeMesh(unsigned mesh) const {
  return meshes_[mesh]->Origin() != gme_Mesh::Native;
}

bool mgt_MeshProximityEvaluator::IsStale() const {
  for (std::size_t k = 0; k < meshes_.size(); ++k) {
    if (meshes_[k].use_count() <= 1 || meshes_[k]->ModificationCount() != stamps_[k]) return true;
    if (k < holders_.size() && holders_[k] && holders_[k]() != meshes_[k].get()) return true;
  }
  return false;
}

void mgt_MeshProximityEvaluator::SetMeshHolder(unsigned mesh, MeshHolder holder) {
  if (mesh >= meshes_.size()) return;
  holders_.resize(meshes_.size());
  holders_[mesh] = std::move(holder);
}

void mgt_MeshProximityEvaluator::SearchPair(bme_FEMEdgeList& edges, bme_FEMFaceList const& faces, int a, int b) {
  if (a == b)
    SearchEdgesAgainstFaces(edges, faces, a, b);
  else
    SearchEdgesCrossingFaces(edges, faces, a, b);
}

void mgt_MeshProximityEvaluator::SearchEdgesCrossingFaces(bme_FEMEdgeList& edges, bme_FEMFaceList const& faces,
                                                          int a, int b) {
  if (!prepared_ || edges.IsEmpty() || faces.IsEmpty()) return;
  bme_Mesh const& meshA = *meshes_[std::size_t(a)];
  bme_ElementData const& elA = meshA.ConstGetElementData();
  bme_ElementData const& elB = meshes_[std::size_t(b)]->ConstGetElementData();
  bme_NodeData const& triNodes = *prepared_->NodeCoordinates();
  mgt_TriangleArray const& triangles = prepared_->Triangles(unsigned(b));
  gsl_Matrix const& matrix = matrices_.ConstGet(a);
  bool const transform = GetMeshCount() >= 2 && !matrix.IsIdentity();
  omu_Varray<int> candidates;
  for (ElementFaceEdge e : EdgesOf(edges)) {
    PollInterruption();
    int n1, n2, nn;
    EdgeEndNodes(elA, e, n1, n2, nn);
    gsl_Point p1, p2;
    mgt_ContactProximityEvaluator::GetEdgeNodePoint(meshA.ConstGetNodeData(), n1, matrix, transform, p1);
    mgt_ContactProximityEvaluator::GetEdgeNodePoint(meshA.ConstGetNodeData(), n2, matrix, transform, p2);
    candidates.Clear();
    prepared_->CollectTrianglesNearSegment(p1, p2, b, candidates);
    for (int c = 0; c < candidates.Length(); ++c) {
      mgt_Triangle const& t = triangles[std::size_t(candidates[c])];
      if (a == b) {
        int const element = int(t.GetElement());
        int const* tconn = elB.Connectivity(element);
        int const tn = elB.GetClass(element)->NumNodesPerElement();
        if (mgt_ContactProximityEvaluator::IsElementNode(n1, tconn, tn) ||
            mgt_ContactProximityEvaluator::IsElementNode(n2, tconn, tn))
          continue;
      }
      if (!t.IsCrossedBySegment(triNodes, p1, p2, nullptr)) continue;
      atProximity_[std::size_t(a)]->AddEdge(e);
      edges.MutableBits().ClearBit(EdgeBit(e));
      break;
    }
  }
}

bool mgt_MeshProximityEvaluator::TestNodeAgainstFace(gsl_Point const& p, int mesh, int face, double& distance,
                                                     bool& within, bool& inside) const {
  within = inside = false;
  if (!prepared_) return false;
  int const n = prepared_->TrianglesOfFace(unsigned(mesh))[std::size_t(face)];
  int const first = prepared_->FirstTriangleOfFace(unsigned(mesh))[std::size_t(face)];
  mgt_TriangleArray const& triangles = prepared_->Triangles(unsigned(mesh));
  bool valid = false;
  for (int k = 0; k < n; ++k) {
    double d = 0.0;
    bool w = false, in = false;
    bool const v = prepared_->TestNodeAgainstTriangle(p, triangles[std::size_t(first + k)], d, w, in);
    // Keep a valid answer over an invalid one, and one that projects
    // inside over one that does not.
    if (v && (!valid || (in && !inside))) {
      valid = true;
      distance = d;
      within = w;
      inside = in;
    }
    if (valid && within && inside) break;
  }
  return valid;
}

double mgt_MeshProximityEvaluator::GetFaceSignedDistance(gsl_Point const& p, int mesh, int face) const {
  if (prepared_) {
    int const n = prepared_->TrianglesOfFace(unsigned(mesh))[std::size_t(face)];
    int const first = prepared_->FirstTriangleOfFace(unsigned(mesh))[std::size_t(face)];
    for (int k = 0; k < n; ++k) {
      mgt_Triangle const& t = prepared_->Triangles(unsigned(mesh))[std::size_t(first + k)];
      if (t.IsValid()) return t.GetSignedDistance(*prepared_->NodeCoordinates(), p);
    }
  }
  return 10.0 * tolerance_;
}

bool mgt_MeshProximityEvaluator::IsFaceCrossedBySegment(gsl_Point const& p1, gsl_Point const& p2, int mesh,
                                                        int face) const {
  if (!prepared_) return false;
  int const n = prepared_->TrianglesOfFace(unsigned(mesh))[std::size_t(face)];
  int const first = prepared_->FirstTriangleOfFace(unsigned(mesh))[std::size_t(face)];
  for (int k = 0; k < n; ++k) {
    mgt_Triangle const& t = prepared_->Triangles(unsigned(mesh))[std::size_t(first + k)];
    if (t.IsValid() && t.IsCrossedBySegment(*prepared_->NodeCoordinates(), p1, p2, nullptr)) return true;
  }
  return false;
}

bme_NodeData const* mgt_MeshProximityEvaluator::TriangleNodes() const {
  return prepared_ ? prepared_->NodeCoordinates() : nullptr;
}

mgt_TriangleArray const* mgt_MeshProximityEvaluator::Triangles(unsigned mesh) const {
  return prepared_ ? &prepared_->Triangles(mesh) : nullptr;
}

void mgt_MeshProximityEvaluator::PollInterruption() {
  if (!cmdC_GetWIP()->Interrupted()) return;
  interrupted_ = true;
  NEX_THROW(uti_InterruptedException(2));
}

bool mgt_MeshProximityEvaluator::SetEdgesAtProximity() {
  cmdC_GetWIP()->Interrupted();
  cmdC_GetWIP()->Milestone(atr_String("Sorting nodes..."));
  if (EnvOn("ZENTRO_OUTOFMEMORY_TESTING")) nex_OutOfMemoryException(0).Throw(kSource, __LINE__);
  if (EnvOn("ZENTRO_BADALLOC_TESTING")) throw std::bad_alloc();
  interrupted_ = false;
  if (IsStale()) return false;
  unsigned const count = GetMeshCount();
  if (count == 0) return true;

  // Search faces and edges (solid skins and shells) come from the
  // preparation, which also triangulates and bins them.
  if (!prepared_) {
    std::vector<bme_Mesh const*> raw;
    for (auto const& m : meshes_) raw.push_back(m.get());
    cow_List<gsl_Matrix> matrices = matrices_;
    prepared_ = std::make_unique<mgt_ContactProximityEvaluator>(raw.data(), count, ids_.data(), matrices, tolerance_,
                                                                false, 0.0);
    prepared_->SetGapSearchPolling(true);
  }
  mgt_ContactProximityEvaluator::WorkingSets sets(count);
  bool const nothing = prepared_->SetEdgesAtProximity(sets, true, true, true, nullptr);
  bme_FEMFaceList** const faceSets = sets.Faces();
  bme_FEMEdgeList** const edgeSets = sets.Edges();
  interrupted_ = prepared_->WasInterrupted();

  std::vector<std::unique_ptr<bme_FEMEdgeList>> problems;
  for (unsigned k = 0; k < count; ++k) {
    problems.push_back(std::make_unique<bme_FEMEdgeList>(meshes_[k].get()));
    FindIncompatibleEdges(*meshes_[k], *problems[k], *edgeSets[k]);
    FindDuplicateElements(*meshes_[k], *problems[k]);
  }
  if (nothing) return true;

  cmdC_GetWIP()->Milestone(atr_String("Searching for gaps and intersections..."));
  auto joinProblems = [&]() {
    for (unsigned k = 0; k < count; ++k) *atProximity_[k] |= *problems[k];
  };
  try {
    for (unsigned a = 0; a < count; ++a)
      for (unsigned b = 0; b < count; ++b) SearchEdgesAgainstFaces(*edgeSets[a], *faceSets[b], int(a), int(b));
  } catch (...) {
    joinProblems();
    throw;
  }
  joinProblems();
  for (unsigned k = 0; k < count; ++k)
    if (!atProximity_[k]->IsEmpty()) return true;
  for (unsigned k = 0; k < count; ++k)
    if (!intersecting_[k]->IsEmpty()) return true;
  return false;
}

void mgt_MeshProximityEvaluator::FindIncompatibleEdges(bme_Mesh const& mesh, bme_FEMEdgeList& out,
                                                       bme_FEMEdgeList& candidates) {
  bme_ElementData const& el = mesh.ConstGetElementData();
  if (mesh.NumElements() == 0) return;
  bool mixed = false;
  for (int c = 1; c < el.NumClasses() && !mixed; ++c)
    mixed = &el.Class(c).Topology() != &el.Class(0).Topology();
  if (!mixed) return;
  bme_FEMConnect const& connect = mesh.GetInverseConnectivity();
  std::vector<uint32_t> others;
  std::vector<int> elemsA, elemsB, both;
  for (ElementFaceEdge e : EdgesOf(candidates)) {
    PollInterruption();
    if (!candidates.Test(EdgeBit(e))) continue;
    int n1, n2, nodes;
    EdgeEndNodes(el, e, n1, n2, nodes);
    connect.GetElemEdgesViaEdge(el, e.Word(), others);
    bool differs = false;
    for (uint32_t w : others) {
      int m1, m2, c;
      EdgeEndNodes(el, ElementFaceEdge(w), m1, m2, c);
      differs = differs || c != nodes;
    }
    if (differs) {
      out.AddEdge(e);
      candidates.MutableBits().ClearBit(EdgeBit(e));
      for (uint32_t w : others) {
        out.AddEdge(ElementFaceEdge(w));
        candidates.MutableBits().ClearBit(EdgeBit(ElementFaceEdge(w)));
      }
      continue;
    }
    if (others.empty()) continue;
    connect.GetNodeElems(n1, elemsA);
    connect.GetNodeElems(n2, elemsB);
    both.clear();
    std::set_intersection(elemsA.begin(), elemsA.end(), elemsB.begin(), elemsB.end(), std::back_inserter(both));
    for (int f : both) {
      if (f == int(e.Element())) continue;
      bool reported = false;
      for (uint32_t w : others) reported = reported || int(ElementFaceEdge(w).Element()) == f;
      if (!reported) {
        out.AddEdge(e);
        candidates.MutableBits().ClearBit(EdgeBit(e));
        break;
      }
    }
  }
}

void mgt_MeshProximityEvaluator::FindDuplicateElements(bme_Mesh const& mesh, bme_FEMEdgeList& out) {
  int const n = mesh.NumElements();
  if (n == 0) return;
  bme_ElementData const& el = mesh.ConstGetElementData();
  bme_FEMConnect const& connect = mesh.GetInverseConnectivity();
  std::vector<char> marked(std::size_t(n), 0);
  bme_FEMElemList noted(&mesh);
  for (int e = 0; e < n; ++e) {
    if (marked[std::size_t(e)]) continue;
    int const nn = el.GetClass(e)->NumNodesPerElement();
    int const* conn = el.Connectivity(e);
    if (nn == 0) continue;
    int const* around = connect.ElementsOfNode(conn[0]);
    for (int i = 0; i < connect.NumElementsOfNode(conn[0]); ++i) {
      int const f = around[i];
      if (f == e || el.GetClass(f)->NumNodesPerElement() != nn) continue;
      int const* fc = el.Connectivity(f);
      bool all = true;
      for (int j = 0; j < nn && all; ++j) all = std::find(fc, fc + nn, conn[j]) != fc + nn;
      if (!all) continue;
      marked[std::size_t(f)] = 1;
      noted.AddElem(unsigned(e));
      break;
    }
  }
  if (noted.IsEmpty()) return;
  bme_FEMEdgeList edges(&mesh);
  edges.SetFromElemList(noted);
  out |= edges;
}

bool mgt_MeshProximityEvaluator::IsPointNearSide(gsl_Point const& p, gsl_Point const& a, gsl_Point const& b,
                                                 bool& onSide) const {
  gsl_Vector const ab = b - a;
  double const len2 = ab.Dot(ab);
  double const s = len2 > 0.0 ? (p - a).Dot(ab) / len2 : 0.0;
  gsl_Point const foot = a + ab * s;
  onSide = s >= 0.0 && s <= 1.0;
  gsl_Vector const d = p - foot;
  return d.Dot(d) < tolerance_ * tolerance_;
}

bool mgt_MeshProximityEvaluator::IsPointNearFaceSides(gsl_Point const& p, int mesh, int face, bool& onSide) const {
  bme_NodeData const& nodes = *prepared_->NodeCoordinates();
  mgt_TriangleArray const& triangles = prepared_->Triangles(unsigned(mesh));
  int const n = prepared_->TrianglesOfFace(unsigned(mesh))[std::size_t(face)];
  int const first = prepared_->FirstTriangleOfFace(unsigned(mesh))[std::size_t(face)];
  onSide = false;
  if (n == 0) return false;
  mgt_Triangle const& t1 = triangles[std::size_t(first)];
  gsl_Point c[4];
  for (int i = 0; i < 3; ++i) c[i] = Point(nodes.Coords(int(t1.Node(i))));
  int sides[4][2] = {{0, 1}, {1, 2}, {0, 2}, {0, 0}};
  int count = 3;
  if (n == 2) {
    c[3] = Point(nodes.Coords(int(triangles[std::size_t(first + 1)].Node(1))));
    int const quad[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
    std::memcpy(sides, quad, sizeof(sides));
    count = 4;
  }
  bool nearAny = false, footOn = false;
  for (int s = 0; s < count; ++s) {
    bool on = false;
    bool const near = IsPointNearSide(p, c[sides[s][0]], c[sides[s][1]], on);
    if (near && on) {
      onSide = true;
      return true;
    }
    nearAny = nearAny || near;
    footOn = footOn || on;
  }
  onSide = nearAny ? false : footOn;
  return nearAny;
}

void mgt_MeshProximityEvaluator::SearchEdgesAgainstFaces(bme_FEMEdgeList& edges, bme_FEMFaceList const& faces,
                                                         int a, int b) {
  if (edges.IsEmpty() || faces.IsEmpty()) return;
  bme_Mesh const& meshA = *meshes_[std::size_t(a)];
  bme_ElementData const& elA = meshA.ConstGetElementData();
  bme_FEMNodeList marks(&meshA);
  bme_FEMEdgeList found(&meshA);
  std::vector<ElementFaceEdge> const list = EdgesOf(edges);
  // A found edge needs both its ends marked; what was found stays found
  // also when the search is interrupted.
  auto keep = [&]() {
    for (ElementFaceEdge e : EdgesOf(found)) {
      int n1, n2, nn;
      EdgeEndNodes(elA, e, n1, n2, nn);
      if (marks.HasNode(unsigned(n1)) && marks.HasNode(unsigned(n2))) continue;
      found.MutableBits().ClearBit(EdgeBit(e));
      edges.AddEdge(e);
    }
    *atProximity_[std::size_t(a)] |= found;
  };
  try {
    SearchEdges(edges, list, a, b, marks, found);
  } catch (...) {
    keep();
    throw;
  }
  keep();
}

void mgt_MeshProximityEvaluator::SearchEdges(bme_FEMEdgeList& edges, std::vector<ElementFaceEdge> const& list, int a,
                                             int b, bme_FEMNodeList& marks, bme_FEMEdgeList& found) {
  bme_Mesh const& meshA = *meshes_[std::size_t(a)];
  bme_Mesh const& meshB = *meshes_[std::size_t(b)];
  bme_ElementData const& elA = meshA.ConstGetElementData();
  bme_ElementData const& elB = meshB.ConstGetElementData();
  bme_NodeData const& triNodes = *prepared_->NodeCoordinates();
  mgt_TriangleArray const& triangles = prepared_->Triangles(unsigned(b));
  std::vector<int> const& faceOf = prepared_->FaceOfTriangle(unsigned(b));
  std::vector<int> const& firstOf = prepared_->FirstTriangleOfFace(unsigned(b));
  bool const same = a == b;
  gsl_Matrix const& matrix = matrices_.ConstGet(a);
  bool const transform = GetMeshCount() >= 2 && !matrix.IsIdentity();
  std::size_t const step = list.size() / 100 + 1;
  bool const progress = GetMeshCount() == 1;
  if (progress) cmdC_GetWIP()->Milestone(atr_String("Searching for gaps and intersections..."), atr_String(""), 0, 100);
  omu_Varray<int> candidates;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (progress && i > 0 && i % step == 0)
      cmdC_GetWIP()->Milestone(atr_String("Searching for gaps and intersections..."), atr_String(""), int(i / step),
                               100);
    PollInterruption();
    ElementFaceEdge const e = list[i];
    if (!edges.Test(EdgeBit(e))) continue;
    int n1, n2, nn;
    EdgeEndNodes(elA, e, n1, n2, nn);
    gsl_Point p1, p2;
    mgt_ContactProximityEvaluator::GetEdgeNodePoint(meshA.ConstGetNodeData(), n1, matrix, transform, p1);
    mgt_ContactProximityEvaluator::GetEdgeNodePoint(meshA.ConstGetNodeData(), n2, matrix, transform, p2);
    shp_Topology const& te = elA.Topology(int(e.Element()));
    bool const shellEdge = te.Dimension() == 2;
    bool isFound = false, marked1 = false, marked2 = false;
    auto mark = [&](int which) {
      marks.AddNode(unsigned(which == 1 ? n1 : n2));
      (which == 1 ? marked1 : marked2) = true;
    };
    auto setFound = [&]() {
      if (isFound) return;
      isFound = true;
      found.AddEdge(e);
      edges.MutableBits().ClearBit(EdgeBit(e));
    };
    candidates.Clear();
    prepared_->CollectTrianglesNearSegment(p1, p2, b, candidates);
    for (int c = 0; c < candidates.Length(); ++c) {
      int const ti = candidates[c];
      mgt_Triangle const& t = triangles[std::size_t(ti)];
      int const element = int(t.GetElement());
      shp_Topology const& tt = elB.Topology(element);
      int const* tconn = elB.Connectivity(element);
      int const tn = elB.GetClass(element)->NumNodesPerElement();
      bool const on1 = same && mgt_ContactProximityEvaluator::IsElementNode(n1, tconn, tn);
      bool const on2 = same && mgt_ContactProximityEvaluator::IsElementNode(n2, tconn, tn);
      double d1 = 0.0, d2 = 0.0;
      bool valid1 = false, valid2 = false, within1 = false, within2 = false, inside1 = false, inside2 = false;
      if (!on1) {
        valid1 = prepared_->TestNodeAgainstTriangle(p1, t, d1, within1, inside1);
        if (inside1) {
          mark(1);
          if (on2) {
            mark(2);
            setFound();
          }
        }
      }
      if (!on2) {
        valid2 = prepared_->TestNodeAgainstTriangle(p2, t, d2, within2, inside2);
        if (inside2) {
          mark(2);
          if (on1) {
            mark(1);
            setFound();
          }
        }
      }
      if (!on1 && !on2 && valid1 && valid2) {
        if (!isFound) {
          // Elements of the plane only (our Is3DShell names continuum
          // shells, so shells in space are not planar).
          bool const planar = Planar(te) && Planar(tt);
          gsl_Point x, y;
          if (t.GetDistanceToSegment(triNodes, p1, p2, planar, tolerance_, false, &x, &y) < tolerance_) {
            mark(1);
            mark(2);
            setFound();
            break;
          }
        }
        if (within1 && within2 && (inside1 || inside2)) setFound();
        if (((d1 > tolerance_ && d2 < -tolerance_) || (d1 < -tolerance_ && d2 > tolerance_)) &&
            t.IsCrossedBySegment(triNodes, p1, p2, nullptr)) {
          intersecting_[std::size_t(a)]->AddEdge(e);
          edges.MutableBits().ClearBit(EdgeBit(e));
          if (isFound) found.MutableBits().ClearBit(EdgeBit(e));
          break;
        }
      }
      if (shellEdge && firstOf[std::size_t(faceOf[std::size_t(ti)])] == ti) {
        int const f = faceOf[std::size_t(ti)];
        bool stop = false;
        if (!on1) {
          bool onside1 = false;
          bool const near1 = IsPointNearFaceSides(p1, b, f, onside1);
          if (onside1) {
            mark(1);
            if (on2) {
              mark(2);
              if (near1) setFound();
            }
          }
        }
        if (!on1 && !on2) {
          bool onside2 = false;
          bool const near2 = IsPointNearFaceSides(p2, b, f, onside2);
          if (onside2) {
            mark(2);
            if (on1) {
              mark(1);
              if (near2) {
                setFound();
                stop = true;
              }
            }
          }
        }
        if (stop || (isFound && marked1 && marked2)) break;
      }
    }
  }
}

std::unique_ptr<bme_FEMEdgeList> mgt_MeshProximityEvaluator::GetEdgesAtProximity(unsigned mesh) const {
  auto out = std::make_unique<bme_FEMEdgeList>(meshes_[mesh].get());
  if (IsStale()) return out;
  *out |= *atProximity_[mesh];
  *out |= *intersecting_[mesh];
  return out;
}

std::vector<std::unique_ptr<bme_FEMElemList>> mgt_MeshProximityEvaluator::GetProblemElements() const {
  std::vector<std::unique_ptr<bme_FEMElemList>> out;
  bool const stale = IsStale();
  for (unsigned k = 0; k < GetMeshCount(); ++k) {
    auto elems = std::make_unique<bme_FEMElemList>(meshes_[k].get());
    if (!stale && !(atProximity_[k]->IsEmpty() && intersecting_[k]->IsEmpty())) {
      // Every element through a found edge, its own included.
      bme_ElementData const& el = meshes_[k]->ConstGetElementData();
      bme_FEMConnect const& connect = meshes_[k]->GetInverseConnectivity();
      std::vector<uint32_t> through;
      for (ElementFaceEdge e : EdgesOf(*GetEdgesAtProximity(k))) {
        elems->AddElem(e.Element());
        connect.GetElemEdgesViaEdge(el, e.Word(), through);
        for (uint32_t w : through) elems->AddElem(ElementFaceEdge(w).Element());
      }
    }
    out.push_back(std::move(elems));
  }
  return out;
}

void mgt_MeshProximityEvaluator::GetProblemElementHits(gdy_CompositeHitSet* hits) const {
  if (!hits) return;
  std::vector<std::unique_ptr<bme_FEMElemList>> const elements = GetProblemElements();
  for (unsigned k = 0; k < GetMeshCount(); ++k) {
    if (elements[k]->IsEmpty()) continue;
    auto hit = std::make_unique<gdy_BitVecCompHit>(1002, gdy_ELEMENT_HIT, 116, int(ids_[k]));
    hit->BitVector() |= elements[k]->Bits();
    hits->AddCompositeHit(std::move(hit));
  }
}

void mgt_MeshProximityCache::SetEvaluator(std::unique_ptr<mgt_MeshProximityEvaluator> evaluator) {
  evaluator_.reset();
  evaluator_ = std::move(evaluator);
}

void mgt_MeshProximityCache::ClearEvaluator() { evaluator_.reset(); }
