// Tetrahedral meshing of a free tetrahedral cell and the conversion of the
// mesher's result into C3D4 elements with the cell's discrete topology.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <unordered_map>


#include "bme_ElementData.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "mem_NoFillAllocator.h"
#include "mms_LabelMap.h"
#include "mms_MRAutoTet.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_MakeMesh.h"
#include "msh_Mesh.h"
#include "pnt_DebugPrint.h"
#include "tet_BoundaryCheck.h"
#include "tet_FluentMesher.h"
#include "tet_SimulogMesher.h"
#include "typ_DebugFlags.h"
#include "uti_InterruptedException.h"
#include "utl_CommandLine.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

namespace {

constexpr int kDebugFlag = 825;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

unsigned long long EdgeKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<unsigned long long>(unsigned(a)) << 32) | unsigned(b);
}

struct Triple {
  int n[3];
  bool operator==(Triple const& o) const { return n[0] == o.n[0] && n[1] == o.n[1] && n[2] == o.n[2]; }
};
struct TripleHash {
  std::size_t operator()(Triple const& t) const {
    return (std::size_t(unsigned(t.n[0])) * 0x9E3779B97F4A7C15ull) ^ (std::size_t(unsigned(t.n[1])) * 0xC2B2AE3D27D4EB4Full) ^
           std::size_t(unsigned(t.n[2]));
  }
};
Triple Sorted(int a, int b, int c) {
  Triple t{{a, b, c}};
  std::sort(t.n, t.n + 3);
  return t;
}

// What is wrong with the boundary triangles the mesher refused, and where:
// an open or non-manifold side (with the edge it lies on), a flat triangle
// or triangles that cut each other; the faces holding them and a point;
// for a cut, where two of the triangles cross (one holding the first
// triangle named, from `crossings`).
cow_String BoundaryFaultText(msh_Mesh const& b, std::vector<int> const& bad, std::vector<tet_Crossing> const& crossings) {
  bme_ElementData const& ed = b.ConstGetElementData();
  bme_NodeData const& nd = b.ConstGetNodeData();
  if (bad.empty()) return cow_String();
  std::unordered_map<unsigned long long, int> uses;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    for (int k = 0; k < 3; ++k) ++uses[EdgeKey(c[k], c[(k + 1) % 3])];
  }
  // The first open side, else the first non-manifold side, else the first
  // flat triangle, else the first bad triangle.
  int worst = 4, tri = bad.front(), sideA = -1, sideB = -1;
  for (int e : bad) {
    if (e < 0 || e >= ed.NumElements()) continue;
    int const* c = ed.Connectivity(e);
    for (int k = 0; k < 3; ++k) {
      int n = uses[EdgeKey(c[k], c[(k + 1) % 3])];
      int rank = n == 1 ? 1 : n > 2 ? 2 : 4;
      if (rank < worst) {
        worst = rank;
        tri = e;
        sideA = c[k];
        sideB = c[(k + 1) % 3];
      }
    }
    if (worst > 3) {
      double const *p = nd.Coords(c[0]), *q = nd.Coords(c[1]), *r = nd.Coords(c[2]);
      double u[3], v[3], w[3], l = 0.0;
      for (int k = 0; k < 3; ++k) {
        u[k] = q[k] - p[k];
        v[k] = r[k] - p[k];
        l = std::max({l, u[k] * u[k], v[k] * v[k]});
      }
      w[0] = u[1] * v[2] - u[2] * v[1];
      w[1] = u[2] * v[0] - u[0] * v[2];
      w[2] = u[0] * v[1] - u[1] * v[0];
      if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2] || !(w[0] * w[0] + w[1] * w[1] + w[2] * w[2] > 1e-24 * l * l)) {
        worst = 3;
        tri = e;
      }
    }
  }
  // The faces of the refused triangles.
  std::vector<gml_FaceGI const*> faces;
  if (msh_DFaceArray const* dfl = b.Dfl()) {
    std::unordered_map<int, gml_FaceGI const*> faceOf;
    for (int i = 0; i < dfl->NumDEntities(); ++i)
      for (int e : dfl->Get(i).Elements()) faceOf.emplace(e, dfl->Get(i).GFace());
    std::vector<int> order{tri};
    order.insert(order.end(), bad.begin(), bad.end());
    for (int e : order) {
      auto it = faceOf.find(e);
      if (it != faceOf.end() && it->second && std::find(faces.begin(), faces.end(), it->second) == faces.end() &&
          faces.size() < 4)
        faces.push_back(it->second);
    }
  }
  // The edge along the side.
  gml_EdgeGI const* edge = nullptr;
  if (sideA >= 0 && b.Dcel())
    for (int i = 0; i < b.Dcel()->NumDEntities() && !edge; ++i) {
      std::vector<int> const& chain = b.Dcel()->Get(i).Nodes();
      for (std::size_t k = 0; k + 1 < chain.size(); ++k)
        if (EdgeKey(chain[k], chain[k + 1]) == EdgeKey(sideA, sideB) && b.Dcel()->Get(i).GCoedge()) {
          edge = b.Dcel()->Get(i).GCoedge()->Edge();
          break;
        }
    }
  double at[3] = {0.0, 0.0, 0.0};
  if (sideA >= 0) {
    for (int k = 0; k < 3; ++k) at[k] = 0.5 * (nd.Coords(sideA)[k] + nd.Coords(sideB)[k]);
  } else {
    int const* c = ed.Connectivity(tri);
    for (int k = 0; k < 3; ++k) at[k] = (nd.Coords(c[0])[k] + nd.Coords(c[1])[k] + nd.Coords(c[2])[k]) / 3.0;
  }
  static char const* const what[] = {"", "the boundary is open", "the boundary is not manifold",
                                     "a boundary triangle is flat", "boundary triangles cut each other"};
  cow_String text(what[worst]);
  if (edge) text << " along edges[" << (edge->GetGCIndex() - 1) << "]";
  for (std::size_t k = 0; k < faces.size(); ++k)
    text << (k ? ", " : " on ") << "faces[" << (faces[k]->GetGCIndex() - 1) << "]";
  char point[96];
  std::snprintf(point, sizeof point, " near (%g, %g, %g)", at[0], at[1], at[2]);
  text << point << " (" << int(bad.size()) << " triangles refused)";
  if (worst == 4 && !crossings.empty()) {
    auto const it = std::find_if(crossings.begin(), crossings.end(),
                                 [tri](tet_Crossing const& c) { return c.first == tri || c.second == tri; });
    std::array<double, 3> const& where = (it != crossings.end() ? *it : crossings.front()).at;
    std::snprintf(point, sizeof point, ", two of them crossing at (%g, %g, %g)", where[0], where[1], where[2]);
    text << point;
  }
  return text;
}

}  // namespace

void mms_MRAutoTet::DropSharedBoundary() {
  shared_ = nullptr;
  ahead_ = false;
  cacheAhead_ = false;
}

void mms_MRAutoTet::BuildBoundaryAhead() {
  DropSharedBoundary();
  debug_ = typ_DebugFlags::GetDebugFlags(kDebugFlag);
  Outcome().Reset();
  times_ = RunTimes();
  ahead_ = true;
  if (cell_ && cell_->Model() && cell_->Model()->HasVirtualComps() && int(cell_->Faces().size()) != faceCount_)
    return;
  Clock::time_point start = Clock::now();
  shared_ = BuildBoundaryMesh();
  times_.boundary = Since(start);
  // Neighbours read the link of a cell without a boundary from now on.
  if (!shared_) SetMesh(nullptr);
}

void mms_MRAutoTet::FinishAhead() {
  if (!ahead_) return;
  ahead_ = false;
  if (!cacheAhead_) return;
  cacheAhead_ = false;
  cached_ = shared_.Release();
  cachedStamp_ = geometryStamp_;
  shared_ = Boundary::Lent(cached_.get());
}

std::unique_ptr<msh_Mesh> mms_MRAutoTet::GenerateMesh() {
  // Built ahead, the boundary stays in place: neighbours may be reading it.
  bool const ahead = ahead_;
  Boundary own;
  msh_Mesh* b = nullptr;
  if (ahead) {
    b = shared_.get();
    if (!b) return nullptr;
  } else {
    DropSharedBoundary();
    debug_ = typ_DebugFlags::GetDebugFlags(kDebugFlag);
    Outcome().Reset();
    if (cell_ && cell_->Model() && cell_->Model()->HasVirtualComps() && int(cell_->Faces().size()) != faceCount_)
      return nullptr;
    times_ = RunTimes();
    Clock::time_point start = Clock::now();
    own = BuildBoundaryMesh();
    times_.boundary = Since(start);
    b = own.get();
    if (!own || BoundaryOnly()) {
      SetMesh(own.get());
      return own.Release();
    }
  }
  std::unique_ptr<msh_Mesh3D> t;
  tetReason_.clear();
  try {
    t = GenerateTetMesh(b);
  } catch (uti_InterruptedException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    own = nullptr;
    NEX_THROW(nex_OutOfMemoryException());
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::exception const& e) {
    t = nullptr;
    tetReason_ = e.what();
  } catch (...) {
    t = nullptr;
  }
  if (!t) {
    // The mesher's own words where it gave them.
    Outcome().SetTetFailure(cow_String(std::string_view(tetReason_)));
    // The boundary stays shared either way.
    bool const lent = ahead ? shared_.IsLent() : own.IsLent();
    if (cacheable_ && !lent && (!AdaptivityData() || debug_ >= 3)) {
      if (ahead) {
        cacheAhead_ = true;
      } else {
        cached_ = own.Release();
        cachedStamp_ = geometryStamp_;
        shared_ = Boundary::Lent(cached_.get());
      }
    } else if (!ahead) {
      shared_ = std::move(own);
    }
    SetMesh(nullptr);
    return nullptr;
  }
  if (!ahead) shared_ = std::move(own);
  SetMesh(t.get());
  return t;
}

void mms_MRAutoTet::StartMesherWorkers(gml_CellGI const* const* cells, int count) {
  bool const secondOnly = thr_GlobalSingleton<utl_CommandLine>::Instance()->IsMember("noGHS3D");
  int first = 0, second = 0;
  for (int i = 0; i < count; ++i) {
    mms_MeshRegion* r = cells[i] ? mms_GetMeshRegion(cells[i]) : nullptr;
    if (!r || r->DynTypeId() != TypeId()) continue;
    ++(secondOnly || static_cast<mms_MRAutoTet*>(r)->UseSecondMesher() ? second : first);
  }
  if (first + second == 0) return;
  utl_TraceSpan starting("start tet workers");
  tet_SimulogMesher::StartWorkers(first);
  tet_FluentMesher::StartWorkers(second);
}

std::unique_ptr<msh_Mesh3D> mms_MRAutoTet::GenerateTetMesh(msh_Mesh* b) {
  if (!b) return nullptr;
  if (debug_) pnt_debugPrint("\n\n *** START TET MESHING ***\n\n");
  if (thr_GlobalSingleton<utl_CommandLine>::Instance()->IsMember("noGHS3D")) secondMesher_ = true;
  std::unique_ptr<tet_Mesher> mesher;
  if (secondMesher_) {
    mesher = std::make_unique<tet_FluentMesher>();
  } else {
    mesherReal_ = float(mms_GetMeshControls(cell_).Real());
    auto first = std::make_unique<tet_SimulogMesher>();
    first->SetReal(double(mesherReal_));
    lastSetting_ = first->Real();
    mesher = std::move(first);
  }
  failedNodeFaces_ = gml_FaceList();
  failedElemFaces_ = gml_FaceList();
  failedNodePos_.clear();
  failedElemPos_.clear();

  utl_TraceSpan meshing("tet volume");
  bool const meshed = mesher->MeshFromBoundary(*b, true);
  meshing.End();
  times_.mesher = mesher->MesherSeconds();
  times_.conversion = mesher->ConversionSeconds();
  if (debug_)
    pnt_debugPrint("Volume meshers (%.3f s, conversion %.3f s):\n%s\n", times_.mesher, times_.conversion,
                   mesher->Log().c_str());
  if (!meshed) {
    tetReason_ = mesher->Reason();
    LocateFailedBoundaryNodes(*mesher, *b);
    LocateFailedBoundaryElems(*mesher, *b);
    failurePlace_ = BoundaryFaultText(*b, mesher->GetFailedTris(), mesher->GetFailedCrossings());
    if (debug_ && !failurePlace_.IsEmpty()) pnt_debugPrint("Boundary refused: %s\n", failurePlace_.Std().c_str());
    return nullptr;
  }
  Clock::time_point start = Clock::now();
  cmdC_WIP* wip = cmdC_GetWIP();
  wip->Milestone(mms_LabelMap::LabelString("mms_MRAutoTet_ExtractProg"));
  if (debug_) pnt_debugPrint("\n\nStart converting into FE mesh...\n");

  utl_TraceSpan converting("tet conversion");
  std::unique_ptr<msh_Mesh3D> t;
  tetReason_ = "the mesher's result could not be converted";
  try {
    // Nodes: the boundary's at their exact places, then the inner ones.
    int const n = mesher->TetNodeCount(), e = mesher->TetCount();
    std::vector<double> const& xyz = mesher->NodeCoords();
    if (n <= 0 || e <= 0 || xyz.size() != std::size_t(n) * 3) return nullptr;
    bme_NodeData const& bn = b->ConstGetNodeData();
    auto nodes = std::make_unique<msh_NodeData>();
    nodes->Reserve(n);
    for (int i = 0; i < n; ++i) {
      double const* p = i < bn.NumNodes() ? bn.Coords(i) : &xyz[std::size_t(i) * 3];
      nodes->Append(p[0], p[1], p[2], 0);
    }
    // Tetrahedra, four nodes each, copied in ranges at once straight into
    // the rows the element class keeps (a serial copy and a second one
    // took most of the conversion on one thread).
    std::vector<std::array<int, 4>> const& made = mesher->Tets();
    if (made.size() != std::size_t(e)) return nullptr;
    mem_NoFillVector<int> rows(std::size_t(e) * 4);
    int const threads = utl_ThreadsFor(made.size());
    utl_ParallelFor(threads, threads, [&](int r) {
      std::size_t const end = made.size() * std::size_t(r + 1) / std::size_t(threads);
      for (std::size_t k = made.size() * std::size_t(r) / std::size_t(threads); k < end; ++k)
        std::copy(made[k].begin(), made[k].end(), rows.begin() + std::ptrdiff_t(k * 4));
    });
    auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(e, "C3D4", std::move(rows)));
    t = msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements), nullptr);
    // Each boundary triangle's tetrahedron face.
    int const k = b->NumElements();
    std::vector<int> tets(std::size_t(k), -1);
    std::vector<signed char> faces(std::size_t(k), 0);
    bool mapped = mesher->GetBoundaryFaceMap(k, tets.data(), faces.data());
    mesher.reset();
    if (!mapped || std::any_of(tets.begin(), tets.end(), [](int x) { return x < 0; })) return nullptr;
    BuildDiscreteTopology(b, tets.data(), faces.data(), t.get());
  } catch (std::bad_alloc const&) {
    NEX_THROW(nex_OutOfMemoryException());
  }
  tetReason_.clear();
  times_.conversion += Since(start);
  if (debug_ == 30) DumpMesh(t.get());
  wip->Milestone(atr_String());
  if (debug_) pnt_debugPrint("\n *** END TET MESHING ***\n\n");
  return t;
}

namespace {
// A copy of the array, or an empty one without it.
template <class T>
std::unique_ptr<msh_DEntityArray<T>> CopyOrEmpty(msh_DEntityArray<T> const* a) {
  return a ? std::make_unique<msh_DEntityArray<T>>(*a) : std::make_unique<msh_DEntityArray<T>>();
}
}  // namespace

void mms_MRAutoTet::BuildDiscreteTopology(msh_Mesh const* b, int const* tetOfElement, signed char const* faceOfElement,
                                          msh_Mesh3D* t) {
  bme_NodeData& nodes = t->GetNodeData();
  bme_ElementData const& ed = t->ConstGetElementData();
  auto tetOf = [&](int old) { return old >= 0 && old < b->NumElements() ? tetOfElement[old] : -1; };

  t->SetDvl(CopyOrEmpty(b->Dvl()));
  t->SetDcel(CopyOrEmpty(b->Dcel()));
  msh_DCoedgeArray* const dcel = t->Dcel();
  for (int i = 0; i < dcel->NumDEntities(); ++i) {
    msh_DCoedge& c = dcel->Get(i);
    for (int& e : c.Elements()) e = tetOf(e);
    // The codes name edges of the tetrahedra now, not of the triangles.
    c.ResetEdgeCodes(ed);
  }

  t->SetDfl(CopyOrEmpty(b->Dfl()));
  msh_DFaceArray* const dfl = t->Dfl();
  int const copied = dfl->NumDEntities();
  for (int i = 0; i < copied; ++i) {
    msh_DFace& f = dfl->Get(i);
    f.SetBoundary(true);
    f.SetPreview(false);
    f.SetGCell(cell_);
    f.FaceCodes().resize(f.Elements().size());
    for (std::size_t j = 0; j < f.Elements().size(); ++j) {
      int old = f.Elements()[j];
      f.Elements()[j] = tetOf(old);
      f.FaceCodes()[j] = old >= 0 && old < b->NumElements() ? (unsigned char)faceOfElement[old] : 0;
    }
    gml_FaceGI const* g = f.GFace();
    if (g && g->PtrFrontCell() == cell_ && g->PtrBackCell() == cell_)
      if (std::unique_ptr<msh_DFace> other = BuildOppositeDiscreteFace(t, &f)) dfl->Append(std::move(other));
  }

  for (int i = 0; i < dfl->NumDEntities(); ++i)
    for (int n : dfl->Get(i).Nodes())
      if (n >= 0 && n < nodes.NumNodes()) nodes.SetKind(n, 1);
  for (int i = 0; i < dcel->NumDEntities(); ++i) {
    std::vector<int> const& cn = dcel->Get(i).Nodes();
    for (std::size_t j = 1; j + 1 < cn.size(); ++j)
      if (cn[j] >= 0 && cn[j] < nodes.NumNodes()) nodes.SetKind(cn[j], 2);
  }
  for (int i = 0; i < t->Dvl()->NumDEntities(); ++i) {
    int n = t->Dvl()->Get(i).NodeIndex();
    if (n >= 0 && n < nodes.NumNodes()) nodes.SetKind(n, 3);
  }

  auto dcl = std::make_unique<msh_DCellArray>();
  msh_DCell* cell = dcl->Append(std::make_unique<msh_DCell>(cell_));
  cell->Elements().resize(std::size_t(t->NumElements()));
  for (int e = 0; e < t->NumElements(); ++e) cell->Elements()[std::size_t(e)] = e;
  t->SetDcl(std::move(dcl));
}

std::unique_ptr<msh_DFace> mms_MRAutoTet::BuildOppositeDiscreteFace(bme_Mesh const* mesh, msh_DFace* face) {
  int const len = int(face->Elements().size());
  if (len == 0 || face->FaceCodes().size() != face->Elements().size()) return nullptr;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  // The triangles of the face, by their sorted nodes.
  std::vector<std::array<int, 3>> tri(static_cast<std::size_t>(len));
  std::unordered_map<Triple, int, TripleHash> index;
  index.reserve(std::size_t(len) * 2);
  for (int k = 0; k < len; ++k) {
    int e = face->Elements()[std::size_t(k)], f = face->FaceCodes()[std::size_t(k)];
    if (e < 0 || e >= ed.NumElements() || f < 1 || f > 4) return nullptr;
    auto& r = tri[std::size_t(k)];
    TetFaceNodes(mesh, e, f, r[0], r[1], r[2]);
    index.emplace(Sorted(r[0], r[1], r[2]), k);
  }
  // The tetrahedron on the other side of each triangle: one pass over
  // every tetrahedron face.
  std::vector<int> otherElem(std::size_t(len), -1), otherFace(std::size_t(len), 0);
  for (int e = 0; e < ed.NumElements(); ++e) {
    if (ed.Topology(e).Shape() != shp_Tet4) continue;
    for (int f = 1; f <= 4; ++f) {
      int a, b, c;
      TetFaceNodes(mesh, e, f, a, b, c);
      auto it = index.find(Sorted(a, b, c));
      if (it == index.end() || face->Elements()[std::size_t(it->second)] == e) continue;
      otherElem[std::size_t(it->second)] = e;
      otherFace[std::size_t(it->second)] = f;
    }
  }
  for (int k = 0; k < len; ++k)
    if (otherElem[std::size_t(k)] < 0) return nullptr;

  // Breadth-first over triangles sharing a side: a neighbour that runs
  // along the shared side in the same sense lies on the other side of
  // the face and trades places with its opposite tetrahedron.
  std::unordered_map<unsigned long long, std::vector<int>> bySide;
  bySide.reserve(std::size_t(len) * 3);
  for (int k = 0; k < len; ++k)
    for (int j = 0; j < 3; ++j) bySide[EdgeKey(tri[std::size_t(k)][j], tri[std::size_t(k)][(j + 1) % 3])].push_back(k);
  auto runs = [&](int k, int a, int b) {
    auto const& r = tri[std::size_t(k)];
    for (int j = 0; j < 3; ++j)
      if (r[j] == a && r[(j + 1) % 3] == b) return true;
    return false;
  };
  std::vector<signed char> flip(std::size_t(len), -1);
  std::vector<int> queue;
  queue.reserve(std::size_t(len));
  for (int start = 0; start < len; ++start) {
    if (flip[std::size_t(start)] >= 0) continue;
    flip[std::size_t(start)] = 0;
    queue.assign(1, start);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      int k = queue[q];
      auto const& r = tri[std::size_t(k)];
      for (int j = 0; j < 3; ++j) {
        // k as it now stands runs a -> b.
        int a = r[j], b = r[(j + 1) % 3];
        if (flip[std::size_t(k)]) std::swap(a, b);
        for (int m : bySide[EdgeKey(a, b)]) {
          if (flip[std::size_t(m)] >= 0) continue;
          flip[std::size_t(m)] = runs(m, a, b) ? 1 : 0;
          queue.push_back(m);
        }
      }
    }
  }

  auto other = std::make_unique<msh_DFace>(face->GFace());
  for (int k = 0; k < len; ++k) {
    std::size_t const i = std::size_t(k);
    if (flip[i]) {
      other->Append(face->Elements()[i], face->FaceCodes()[i]);
      face->Elements()[i] = otherElem[i];
      face->FaceCodes()[i] = (unsigned char)MatchingTetFace(mesh, otherElem[i], other->Elements().back(),
                                                          other->FaceCodes().back());
    } else {
      other->Append(otherElem[i], MatchingTetFace(mesh, otherElem[i], face->Elements()[i], face->FaceCodes()[i]));
    }
  }
  other->Nodes() = face->Nodes();
  other->SetGCell(cell_);
  return other;
}

void mms_MRAutoTet::TetFaceNodes(bme_Mesh const* mesh, int element, int face, int& a, int& b, int& c) {
  bme_ElementData const& ed = mesh->ConstGetElementData();
  unsigned char const* fn = ed.Topology(element).FaceNodes(face - 1);
  int const* conn = ed.Connectivity(element);
  a = conn[fn[0]];
  b = conn[fn[1]];
  c = conn[fn[2]];
}

int mms_MRAutoTet::TetFaceNumber(bme_Mesh const* mesh, int element, int a, int b, int c) {
  Triple want = Sorted(a, b, c);
  for (int f = 1; f <= 4; ++f) {
    int x, y, z;
    TetFaceNodes(mesh, element, f, x, y, z);
    if (Sorted(x, y, z) == want) return f;
  }
  return 0;
}

int mms_MRAutoTet::MatchingTetFace(bme_Mesh const* mesh, int element, int otherElement, int otherFace) {
  int a, b, c;
  TetFaceNodes(mesh, otherElement, otherFace, a, b, c);
  return TetFaceNumber(mesh, element, a, b, c);
}

void mms_MRAutoTet::DumpMesh(msh_Mesh const* mesh) {
  if (!mesh) return;
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  bme_ElementData const& ed = mesh->ConstGetElementData();
  auto clean = [](double v) { return std::fabs(v) < 1e-8 ? 0.0 : v; };
  pnt_debugPrint("Mesh: %p\n", static_cast<void const*>(mesh));
  pnt_debugPrint("Node Data: %p\n", static_cast<void const*>(&nd));
  pnt_debugPrint("\nNum nodes = %d\n", nd.NumNodes());
  for (int i = 0; i < nd.NumNodes(); ++i) {
    double const* p = nd.Coords(i);
    pnt_debugPrint("Node %d coords: \t%g\t%g\t%g\n", i, clean(p[0]), clean(p[1]), clean(p[2]));
  }
  pnt_debugPrint("\n");
  pnt_debugPrint("Element Data: %p\n", static_cast<void const*>(&ed));
  pnt_debugPrint("\nNum classes = %d\n\n", ed.NumClasses());
  for (int c = 0; c < ed.NumClasses(); ++c) {
    pnt_debugPrint("Element Class %d\n", c);
    bme_ElementClass const& cls = ed.Class(c);
    int first = cls.NumElements() > 0 ? ed.GlobalIndex(c, 0) : 0;
    for (int j = 0; j < cls.NumElements(); ++j) {
      pnt_debugPrint("Element %d nodes ", first + j);
      int const* conn = cls.Connectivity(j);
      for (int k = 0; k < cls.NumNodesPerElement(); ++k) pnt_debugPrint("\t%d", conn[k]);
      pnt_debugPrint("\n");
    }
    pnt_debugPrint("\n");
  }
}
