// The closed boundary of a free tetrahedral cell, face by face, and the
// face meshes copied out of meshes that already exist.
#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "bme_ElementData.h"
#include "gml_SeamCrack.h"
#include "cmdC_WIP.h"
#include "mms_LabelMap.h"
#include "mem_AllocationOperators.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_Utils.h"
#include "msh_MakeMesh.h"
#include "msh_MeshBuilder.h"
#include "msh_Mesh.h"
#include "msh_MeshMerger2D.h"
#include "pnt_DebugPrint.h"
#include "uti_InterruptedException.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

namespace {

gml_CellGI const* OppositeCell(gml_FaceGI const* face, gml_CellGI const* cell) {
  return face->PtrFrontCell() == cell ? face->PtrBackCell() : face->PtrFrontCell();
}

bool AllTriangles(msh_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c)
    if (ed.Class(c).Topology().Shape() != shp_Tri3) return false;
  return true;
}

// Runs one source of a face mesh: out of memory leaves the call as
// nex_OutOfMemoryException, an interruption passes, any other failure
// gives nothing.
template <class Fn>
msh_Mesh* Guarded(Fn&& source) {
  try {
    return source();
  } catch (std::bad_alloc const&) {
    NEX_THROW(nex_OutOfMemoryException());
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (uti_InterruptedException const&) {
    throw;
  } catch (...) {
    return nullptr;
  }
}

// Turns every triangle of a face mesh over, its coedges' edge codes with
// them.
void TurnOver(msh_Mesh& mesh) {
  bme_ElementData& elements = mesh.GetElementData();
  for (int i = 0; i < elements.NumClasses(); ++i) elements.MutableClass(i).InvertElementsConnectivities();
  mesh.InvalidateMeshData();
  if (mesh.Dcel()) mesh.Dcel()->InvertEdgeCodes(mesh.ConstGetElementData());
}

// The merged boundary: one discrete vertex per geometric vertex (the face
// meshes each bring their own), and every discrete face with the sorted
// nodes of its elements when it lists none.
void TidyBoundary(msh_Mesh& mesh) {
  if (mesh.Dvl()) {
    std::unordered_map<gml_VertexGI const*, bool> seen;
    auto dvl = std::make_unique<msh_DVertexArray>();
    for (int i = 0; i < mesh.Dvl()->NumDEntities(); ++i) {
      msh_DVertex const& v = mesh.Dvl()->Get(i);
      if (!v.GVertex() || seen.emplace(v.GVertex(), true).second) dvl->Append(std::make_unique<msh_DVertex>(v));
    }
    mesh.SetDvl(std::move(dvl));
  }
  if (!mesh.Dfl()) return;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  for (int i = 0; i < mesh.Dfl()->NumDEntities(); ++i) {
    msh_DFace& d = mesh.Dfl()->Get(i);
    if (!d.Nodes().empty()) continue;
    std::vector<int> nodes;
    for (int e : d.Elements()) {
      if (e < 0 || e >= ed.NumElements()) continue;
      int const* c = ed.Connectivity(e);
      nodes.insert(nodes.end(), c, c + ed.GetClass(e)->Topology().NumCorners());
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    d.Nodes() = std::move(nodes);
  }
}

// A face's mesh made before the boundary loop takes it: the copy tried
// first, or what its own region made on one of the library's threads,
// posted, printed and threw.
struct FaceAhead {
  bool retrieving = false;  // a discrete face of the part mesh was copied
  std::unique_ptr<msh_Mesh> copy;
  bool made = false;  // its own region ran ahead
  std::unique_ptr<msh_Mesh> mesh;
  std::exception_ptr error;
  std::vector<wip_Record> records;
  std::string debug;  // its debug text
};

// The plain free triangle region: its run reads the geometry, the seeds
// and the cells' regions, and writes only its own state and its face's
// attributes, so faces of one cell mesh at once. Other kinds stay in the
// loop.
bool MeshesOnAnyThread(mms_MeshRegion const* r) { return r && typeid(*r) == typeid(mms_MRAutoTri); }

// The threads the faces of the cell mesh on: one while a test counts
// interruption checks or arms an allocation failure (the same check and
// the same allocation must fail), with an adaptive size field, on virtual
// topology, and inside work already held on a thread (its cells share the
// threads).
int ThreadsForFaces(mms_MRAutoTet const& tet) {
  gml_CellGI const* cell = tet.Cell();
  if (!cell || !cell->Model() || cell->Model()->HasVirtualComps() || tet.AdaptivityData() ||
      cmdC_GetWIP()->InterruptScheduled() || mem_FailAfterArmed() || wip_HeldRecords::OfThisThread())
    return 1;
  return utl_Threads();
}

}  // namespace

void mms_MRAutoTet::MarkCopiedFace(msh_Mesh* mesh) const {
  if (!mesh || !mesh->Dfl() || mesh->Dfl()->NumDEntities() == 0) return;
  msh_DFace& d = mesh->Dfl()->Get(0);
  d.SetPreview(true);
  d.SetBoundary(true);
  d.FaceCodes().assign(d.Elements().size(), 1);
  d.SetGCell(cell_);
}

bool mms_MRAutoTet::UsableDiscreteFace(msh_DFace const& d) const {
  gml_FaceGI const* f = d.GFace();
  gml_CellGI const* c = d.GCell();
  if (!f || !c || f->PtrFrontCell() == f->PtrBackCell() || gml_GCIsSeamCrack(f)) return false;
  gml_CellGI const* opposite = OppositeCell(f, c);
  if (c == cell_) {
    if (!d.IsPreview()) return false;
    if (!AdaptivityData()) return true;
    mms_MeshRegion const* r = opposite ? mms_GetMeshRegion(opposite) : nullptr;
    return r && r->RegionType() == mms_MRT_AutoTet && !r->SelectedForMeshing();
  }
  if (opposite != cell_) return false;
  mms_MeshRegion const* r = mms_GetMeshRegion(c);
  if (IsTriSweepEndFace(r, f)) return true;
  if (!r || r->RegionType() != mms_MRT_AutoTet) return false;
  if (r->SelectedForMeshing() && !d.IsPreview()) return false;
  return !(AdaptivityData() && r->SelectedForMeshing());
}

mms_MRAutoTet::Boundary mms_MRAutoTet::BuildBoundaryMesh() {
  failedFaces_ = gml_FaceList();
  failurePlace_ = cow_String();
  cacheable_ = false;

  // A boundary kept from an earlier attempt on the same geometry.
  if (cached_) {
    if (geometryStamp_ > 0.0 && geometryStamp_ == cachedStamp_ && !AdaptivityData()) {
      cacheable_ = true;
      if (debug_) pnt_debugPrint("Found valid cached boundary mesh.\n\n");
      return Boundary(std::move(cached_));
    }
    cached_.reset();
  }

  // Discrete faces of the part mesh that may be copied.
  msh_Mesh* part = PartMesh();
  std::vector<bool> usable;
  int marked = 0;
  if (part && part->Dfl()) {
    msh_DFaceArray const& dfl = *part->Dfl();
    usable.assign(std::size_t(dfl.NumDEntities()), false);
    for (int i = 0; i < dfl.NumDEntities() && marked < faceCount_; ++i)
      if (UsableDiscreteFace(dfl.Get(i))) {
        usable[std::size_t(i)] = true;
        ++marked;
      }
    if (marked == faceCount_ && marked == dfl.NumDEntities() && !BoundaryOnly() &&
        part->TypeId() == msh_Mesh2D::ClassTypeId && AllTriangles(*part))
      return Boundary::Lent(part);
  }

  faceTable_.reset();
  coedgeTable_.reset();
  vertexTable_.reset();
  if (marked > 0) {
    faceTable_ = std::make_unique<Table>(std::size_t(cell_->Model()->NumberOfFaces()) + 1);
    msh_DFaceArray const& dfl = *part->Dfl();
    for (int i = 0; i < dfl.NumDEntities(); ++i) {
      gml_FaceGI const* f = dfl.Get(i).GFace();
      if (f && std::size_t(f->GetGCIndex()) < faceTable_->size())
        (*faceTable_)[std::size_t(f->GetGCIndex())].push_back(i);
    }
  }

  atr_String const generating = mms_LabelMap::LabelString("mms_MRAutoTet_BndryProg");
  atr_String const retrieving = mms_LabelMap::LabelString("mms_MRAutoTet_BndryRetProg");
  atr_String const facesText = mms_LabelMap::LabelString("mms_MR_faces");
  atr_String current;
  std::vector<std::unique_ptr<msh_Mesh>> meshes(static_cast<std::size_t>(faceCount_));
  int generated = 0, copied = 0, failed = 0;
  // Why each failed face's triangles failed, as its region says.
  std::vector<cow_String> failedWhy;
  bool interrupted = false;
  cmdC_WIP* wip = cmdC_GetWIP();

  // Face i's mesh copied from a meshed neighbour or from the part mesh, or
  // null; `retrieve` runs before a discrete face of the part mesh is copied.
  auto copiedMesh = [&](int i, auto&& retrieve) {
    gml_FaceGI const* face = faces_[std::size_t(i)];
    std::unique_ptr<msh_Mesh> entry;
    // A meshed neighbour.
    gml_CellGI const* n = OppositeCell(face, cell_);
    mms_MeshRegion* nr = n && n != cell_ ? mms_GetMeshRegion(n) : nullptr;
    // A tetrahedral neighbour's faces come from the boundary it filled.
    bool const tetNeighbour = nr && nr->DynTypeId() == TypeId();
    auto const* tet = tetNeighbour ? dynamic_cast<mms_MRAutoTet const*>(nr) : nullptr;
    msh_Mesh const* shared = tet ? tet->SharedBoundary() : nullptr;
    if (shared || (nr && nr->Mesh())) {
      if (tetNeighbour) {
        entry.reset(Guarded([&] {
          msh_Mesh const* from = shared ? shared : nr->Mesh();
          std::unique_ptr<msh_Mesh2D> m = msh_MeshBuilder::BuildBoundaryMesh1stOrder(from, face, n);
          // The neighbour's boundary turns its triangles the way its cell
          // takes them; this cell takes them turned over, as its tetrahedra
          // face them.
          if (m && shared) TurnOver(*m);
          MarkCopiedFace(m.get());
          return static_cast<msh_Mesh*>(m.release());
        }));
      } else if (nr->RegionType() == mms_MRT_Sweep || nr->RegionType() == mms_MRT_Revolve) {
        entry.reset(Guarded([&] { return BoundaryMeshFromSweptNeighbour(face, nr->Mesh()); }));
      }
      if (entry) return entry;
    }
    // The first usable discrete face of the part mesh on the face.
    if (faceTable_ && std::size_t(face->GetGCIndex()) < faceTable_->size())
      for (int k : (*faceTable_)[std::size_t(face->GetGCIndex())]) {
        if (!usable[std::size_t(k)]) continue;
        retrieve();
        entry.reset(Guarded([&] { return ExtractFaceMesh(&part->Dfl()->Get(k), part); }));
        break;
      }
    return entry;
  };
  // The face's own free triangle region's mesh, or null.
  auto ownMesh = [&](mms_MeshRegion* r) {
    return std::unique_ptr<msh_Mesh>(Guarded([&] {
      r->SetAdaptivityData(AdaptivityData());
      msh_Mesh* m = nullptr;
      try {
        m = r->GenerateMesh().release();
      } catch (...) {
        r->SetAdaptivityData(nullptr);
        throw;
      }
      r->SetAdaptivityData(nullptr);
      return m;
    }));
  };

  // Where the library has threads, the copies are made first and the faces
  // that need their own triangles are meshed at once; the loop then takes
  // each face's mesh in its turn, as it would have made it.
  std::vector<FaceAhead> ahead;
  if (int const threads = ThreadsForFaces(*this); threads > 1) {
    ahead.resize(std::size_t(faceCount_));
    std::vector<std::pair<int, mms_MeshRegion*>> own;
    for (int i = 0; i < faceCount_; ++i) {
      if (mms_MeshedWithAnotherFace(faces_[std::size_t(i)])) continue;
      FaceAhead& a = ahead[std::size_t(i)];
      a.copy = copiedMesh(i, [&] { a.retrieving = true; });
      if (a.copy) continue;
      mms_MeshRegion* r = GetFaceRegion(i);
      if (MeshesOnAnyThread(r)) own.emplace_back(i, r);
    }
    if (own.size() > 1) {
      utl_TraceSpan span("boundary faces ahead");
      utl_ParallelFor(int(own.size()), threads, [&](int j) {
        FaceAhead& a = ahead[std::size_t(own[std::size_t(j)].first)];
        a.made = true;
        try {
          wip_HeldRecords held;
          pnt_DebugCapture debug;
          try {
            a.mesh = ownMesh(own[std::size_t(j)].second);
          } catch (...) {
            a.error = std::current_exception();
          }
          a.records = std::move(held.Records());
          a.debug = debug.Text();
        } catch (...) {
          a.error = std::current_exception();
        }
      });
    }
  }

  for (int i = 0; i < faceCount_ && !interrupted; ++i) {
    if (wip->Interrupted()) {
      interrupted = true;
      break;
    }
    gml_FaceGI const* face = faces_[std::size_t(i)];
    std::unique_ptr<msh_Mesh>& entry = meshes[std::size_t(i)];
    // Meshed whole with the child of its virtual face that carries the mesh.
    if (mms_MeshedWithAnotherFace(face)) continue;

    FaceAhead* a = ahead.empty() ? nullptr : &ahead[std::size_t(i)];
    auto retrieve = [&] {
      current = retrieving;
      wip->Milestone(current, facesText, i, faceCount_);
    };
    if (a) {
      if (a->retrieving) retrieve();
      entry = std::move(a->copy);
    } else {
      entry = copiedMesh(i, retrieve);
    }
    if (entry) {
      ++copied;
      continue;
    }

    // The face's own free triangle region.
    current = generating;
    wip->Milestone(current, facesText, i, faceCount_);
    if (a && a->made) {
      if (!a->debug.empty()) pnt_debugPrint("%s", a->debug.c_str());
      wip->Replay(a->records);
      try {
        if (a->error) std::rethrow_exception(a->error);
        entry = std::move(a->mesh);
      } catch (uti_InterruptedException const&) {
        interrupted = true;
      }
    } else if (mms_MeshRegion* r = GetFaceRegion(i)) {
      try {
        entry = ownMesh(r);
      } catch (uti_InterruptedException const&) {
        interrupted = true;
      }
    }
    if (interrupted) break;
    if (entry) {
      ++generated;
    } else {
      failedFaces_.Append(const_cast<gml_FaceGI*>(face));
      mms_MeshRegion const* r = ExistingFaceRegion(i);
      failedWhy.push_back(r ? r->Outcome().TriFailureMessage() : cow_String());
      ++failed;
    }
  }
  ahead.clear();

  faceTable_.reset();
  coedgeTable_.reset();
  vertexTable_.reset();
  if (interrupted) {
    meshes.clear();
    NEX_THROW(uti_InterruptedException(2));
  }
  wip->Milestone(current, facesText, faceCount_, faceCount_);
  if (debug_)
    pnt_debugPrint("Finished boundary face meshes: %d generated, %d copied, %d failed\n", generated, copied, failed);
  if (generated > 0) cacheable_ = true;

  if (failed > 0) {
    Outcome().ClearSuccess();
    Outcome().SetFailure(mms_RegionMeshOutcome::BoundaryMeshFailed);
    failurePlace_ = cow_String();
    for (int k = 0; k < failedFaces_.Length(); ++k)
      failurePlace_ << (k ? ", " : "") << "faces[" << (failedFaces_.GetFace(k)->GetGCIndex() - 1) << "]";
    failurePlace_ << " could not be meshed with triangles";
    // Each face's reason, after the face where there are several.
    int told = 0;
    for (int k = 0; k < failedFaces_.Length(); ++k) {
      if (failedWhy[std::size_t(k)].IsEmpty()) continue;
      failurePlace_ << (told++ ? "; " : ": ");
      if (failed > 1) failurePlace_ << "faces[" << (failedFaces_.GetFace(k)->GetGCIndex() - 1) << "]: ";
      failurePlace_ << failedWhy[std::size_t(k)];
    }
    Outcome().SetTetFailure(cow_String());
    if (!BoundaryOnly() || failed == faceCount_) return nullptr;
  }
  std::vector<msh_Mesh const*> kept;
  for (auto const& m : meshes)
    if (m) kept.push_back(m.get());

  std::unique_ptr<msh_Mesh> result;
  if (kept.size() == 1) {
    for (auto& m : meshes)
      if (m) result = std::move(m);
  } else {
    wip->Milestone(mms_LabelMap::LabelString("mms_MRAutoTet_MergeProg"));
    try {
      result = msh_MeshMerger2D(1e-6).MergeMeshes(kept);
    } catch (std::bad_alloc const&) {
      NEX_THROW(nex_OutOfMemoryException());
    }
    meshes.clear();
  }
  if (result) TidyBoundary(*result);
  wip->Milestone(atr_String());
  return result;
}

// ---- face meshes copied from existing meshes

bool mms_MRAutoTet::IsTriSweepEndFace(mms_MeshRegion const* region, gml_FaceGI const* face) {
  if (!region || !face) return false;
  if (region->RegionType() != mms_MRT_Sweep && region->RegionType() != mms_MRT_Revolve) return false;
  auto const* sweep = dynamic_cast<mms_MRBasicSweep2D const*>(region);
  return sweep && sweep->MeshSourceWithTri() && (sweep->IsFaceSource(face) || sweep->IsFaceTarget(face));
}

int mms_MRAutoTet::FindTriangleWithEdge(int const* const* triangles, int count, int a, int b) {
  for (int k = 0; k < count; ++k) {
    int hits = 0;
    for (int j = 0; j < 3; ++j) hits += triangles[k][j] == a || triangles[k][j] == b;
    if (hits >= 2) return k;
  }
  return -1;
}

msh_Mesh2D* mms_MRAutoTet::BoundaryMeshFromSweptNeighbour(gml_FaceGI const* face, msh_Mesh const* mesh) {
  if (!face) return nullptr;
  gml_CellGI const* n = face->PtrFrontCell() == cell_ ? face->PtrBackCell() : face->PtrFrontCell();
  if (!n) return nullptr;
  std::unique_ptr<msh_Mesh2D> m(msh_MeshBuilder::BuildBoundaryMesh1stOrder(mesh, face, n));
  if (!m || m->NumElementClasses() != 1 || m->GetElementClass(0).Topology().BasicShape() != gme_Tri) return nullptr;
  MarkCopiedFace(m.get());
  return m.release();
}

msh_Mesh2D* mms_MRAutoTet::ExtractFaceMesh(msh_DFace const* face, msh_Mesh const* mesh) {
  if (!face || !mesh || face->Elements().empty() || face->Elements()[0] < 0 ||
      face->Elements()[0] >= mesh->NumElements())
    return nullptr;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  gme_BasicElementShape shape = ed.Topology(face->Elements()[0]).BasicShape();
  if (shape == gme_Wedge) return BoundaryMeshFromSweptNeighbour(face->GFace(), mesh);
  if (shape != gme_Tet && shape != gme_Tri) return nullptr;
  bool const reverse = face->GCell() != cell_ && !face->IsPreview();
  bool const codes = !face->IsPreview() && !face->FaceCodes().empty();

  // Triangles in the old numbering, the elements' first positions and the
  // elements met twice.
  int const count = int(face->Elements().size());
  std::vector<int> tri(std::size_t(count) * 3);
  std::unordered_map<int, int> position;
  std::vector<bool> inNodeSet(std::size_t(mesh->NumNodes()), false);
  std::unordered_map<int, bool> duplicate;
  for (int k = 0; k < count; ++k) {
    int e = face->Elements()[std::size_t(k)];
    if (e < 0 || e >= ed.NumElements()) return nullptr;
    shp_Topology const& t = ed.Topology(e);
    int f = codes && std::size_t(k) < face->FaceCodes().size() ? int(face->FaceCodes()[std::size_t(k)]) - 1 : 0;
    if (f < 0 || f >= t.NumFaces() || t.NumFaceCorners(f) < 3) return nullptr;
    unsigned char const* fn = t.FaceNodes(f);
    int const* c = ed.Connectivity(e);
    int* row = &tri[std::size_t(k) * 3];
    row[0] = c[fn[0]];
    row[1] = c[fn[1]];
    row[2] = c[fn[2]];
    if (reverse) std::swap(row[0], row[1]);
    for (int j = 0; j < 3; ++j) inNodeSet[std::size_t(row[j])] = true;
    if (!position.emplace(e, k).second) duplicate[e] = true;
  }

  // New numbers for the triangles' nodes: the face's listed nodes first,
  // in their order, then any triangle node the list misses, in triangle
  // order.
  std::vector<int> renumber(std::size_t(mesh->NumNodes()), -1);
  std::vector<int> old;
  auto take = [&](int n) {
    if (n >= 0 && n < int(renumber.size()) && inNodeSet[std::size_t(n)] && renumber[std::size_t(n)] < 0) {
      renumber[std::size_t(n)] = int(old.size());
      old.push_back(n);
    }
  };
  for (int n : face->Nodes()) take(n);
  for (int n : tri) take(n);
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(int(old.size()));
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  for (int n : old) {
    double const* p = nd.Coords(n);
    nodes->Append(p[0], p[1], p[2], 0);
  }
  for (int& n : tri) n = renumber[std::size_t(n)];
  std::vector<int> rows = tri;
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, "M3D3", std::move(rows)));
  auto out = msh_MakeMesh<msh_Mesh2D>(std::move(nodes), std::move(elements), nullptr, 3);
  bme_NodeData& outNodes = out->GetNodeData();
  gml_GeometricModel const* model = cell_->Model();

  // Discrete vertices.
  if (!vertexTable_ && mesh->Dvl()) {
    vertexTable_ = std::make_unique<Table>(std::size_t(model->NumberOfVertices()) + 1);
    for (int i = 0; i < mesh->Dvl()->NumDEntities(); ++i) {
      gml_VertexGI const* v = mesh->Dvl()->Get(i).GVertex();
      if (v && std::size_t(v->GetGCIndex()) < vertexTable_->size())
        (*vertexTable_)[std::size_t(v->GetGCIndex())].push_back(i);
    }
  }
  out->SetDvl(std::make_unique<msh_DVertexArray>());
  msh_DVertexArray* const dvl = out->Dvl();
  if (vertexTable_)
    for (gml_VertexGI const* v : face->GFace()->Vertices())
      for (int i : (*vertexTable_)[std::size_t(v->GetGCIndex())]) {
        int node = mesh->Dvl()->Get(i).NodeIndex();
        if (node < 0 || node >= int(renumber.size()) || renumber[std::size_t(node)] < 0) continue;
        dvl->Append(std::make_unique<msh_DVertex>(renumber[std::size_t(node)], v));
        outNodes.SetKind(renumber[std::size_t(node)], 3);
        break;
      }

  // Discrete coedges of the face, indexed by their coedge's face (index 0
  // is a discrete coedge like any other).
  if (!coedgeTable_ && mesh->Dcel()) {
    coedgeTable_ = std::make_unique<Table>(std::size_t(model->NumberOfFaces()) + 1);
    for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
      gml_CoedgeGI const* c = mesh->Dcel()->Get(i).GCoedge();
      gml_FaceGI const* f = c ? c->Face() : nullptr;
      if (f && std::size_t(f->GetGCIndex()) < coedgeTable_->size())
        (*coedgeTable_)[std::size_t(f->GetGCIndex())].push_back(i);
    }
  }
  out->SetDcel(std::make_unique<msh_DCoedgeArray>());
  msh_DCoedgeArray* const dcel = out->Dcel();
  if (coedgeTable_) {
    std::vector<int const*> triRows(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) triRows[std::size_t(k)] = &tri[std::size_t(k) * 3];
    for (int i : (*coedgeTable_)[std::size_t(face->GFace()->GetGCIndex())]) {
      msh_DCoedge const& src = mesh->Dcel()->Get(i);
      std::vector<int> cn, ce;
      for (int n : src.Nodes())
        if (n >= 0 && n < int(renumber.size()) && renumber[std::size_t(n)] >= 0) cn.push_back(renumber[std::size_t(n)]);
      for (std::size_t j = 0; j < src.Elements().size(); ++j) {
        int e = src.Elements()[j];
        auto it = position.find(e);
        if (it == position.end()) continue;
        if (duplicate.count(e) && !cn.empty()) {
          int a = cn[j % cn.size()], b = cn[(j + 1) % cn.size()];
          ce.push_back(FindTriangleWithEdge(triRows.data(), count, a, b));
        } else {
          ce.push_back(it->second);
        }
      }
      if (cn.empty() || ce.empty()) continue;
      auto* d = dcel->Append(std::make_unique<msh_DCoedge>(src));
      d->Nodes() = cn;
      d->Elements() = ce;
      d->ResetEdgeCodes(out->ConstGetElementData());
      for (std::size_t j = 1; j + 1 < cn.size(); ++j) outNodes.SetKind(cn[j], 2);
    }
  }

  // The face.
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(face->GFace()));
  for (int k = 0; k < count; ++k) d->Append(k, 1);
  d->Nodes().resize(old.size());
  for (std::size_t k = 0; k < old.size(); ++k) d->Nodes()[k] = int(k);
  d->SetPreview(true);
  d->SetGCell(cell_);
  out->SetDfl(std::move(dfl));
  return out.release();
}
