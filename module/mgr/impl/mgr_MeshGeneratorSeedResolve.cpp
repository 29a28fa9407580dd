// Seed resolution of the mesh generator: default seeds, the components and
// minimum densities of the seed problem, its run, and the conflicts it
// leaves (accepted on free meshes, tolerated, or reported).
#include <algorithm>
#include <new>
#include <unordered_set>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mgr_GeneratorLines.h"
#include "mgr_MGController.h"
#include "mgr_MeshGenerator.h"
#include "mgr_RegionKinds.h"
#include "mgr_SeedTopology.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_ChoiceQueries.h"
#include "msh_Mesh.h"
#include "msh_PolyFace.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"
#include "utl_PhaseTrace.h"

namespace {

constexpr char const* kSource = "module/mgr/impl/mgr_MeshGenerator";
// Elements of the turn on edges only mapped faces bound: no shorter than
// this many part seed sizes.
constexpr double kMappedEdgeShortest = 0.2;

bool IsAutoTet(mms_MeshRegion const* r) { return mgr_IsRegion(r, mms_MRAutoTet::TypeId()); }
bool IsAutoTri(mms_MeshRegion const* r) { return mgr_IsRegion(r, mms_MRAutoTri::TypeId()); }
bool IsQuadMorph(mms_MeshRegion const* r) { return mgr_IsRegion(r, mms_TypeIdOf(mms_CN_MRQuadMorph)); }
bool IsFreeFaceRegion(mms_MeshRegion const* r) { return IsAutoTri(r) || IsQuadMorph(r); }
bool IsBottomUp(mms_MeshRegion const* r) { return mgr_IsRegion(r, mms_MRBottomUp3D::TypeId()); }

// A free-triangle or quad-morph region that chose its mapped pattern.
bool IsMappedFreeFace(mms_MeshRegion* r) {
  if (!IsFreeFaceRegion(r)) return false;
  auto* tri = static_cast<mms_MRAutoTri*>(r);
  return tri->MappedChosen() && tri->MappedPattern();
}

dns_ElementDensity::Components AsComponents(gml_GeometricComponent const* const* components, int count) {
  return components && count > 0 ? dns_ElementDensity::Components(components, components + count)
                                 : dns_ElementDensity::Components();
}

std::vector<bool> AsMarks(omi_BlkBitVect const& bits, int range) {
  std::vector<bool> marks(std::size_t(range) + 1, false);
  for (int i = 1; i <= range; ++i) marks[std::size_t(i)] = bits.Test(uint32_t(i));
  return marks;
}

mgr_MeshGenerator::GCArray MakeArray(std::vector<gml_GeometricComponent const*> const& list, int& m) {
  m = int(list.size());
  if (list.empty()) return nullptr;
  mgr_MeshGenerator::GCArray array = std::make_unique<gml_GeometricComponent const*[]>(list.size());
  std::copy(list.begin(), list.end(), array.get());
  return array;
}

}  // namespace

bool mgr_MeshGenerator::ResolveSeeds(gml_GeometricComponent const* const* components, int count,
                                     FaceList const& interfaceFaces, bool tolerateSeedConflicts) {
  utl_TraceSpan before("default seeds");
  intPro.reset();
  PropagateDefaultSeeds(components, count);
  if (!SeedFromAdaptiveSize(components, count)) return false;
  if (!bottomUpMode) SetMappedAlgorithms(components, count);
  before.End();
  utl_TraceSpan gather("seed problem components");
  int m = 0;
  GCArray p = GetIntProComponents(components, count, m);
  if (bottomUpMode && m == 0) return true;
  SetMinimumDensities(components, count);
  gather.End();
  if (interrupted || !p) return true;
  bool const whole = regenerateAll && count == m;
  utl_TraceSpan run("seed propagation");
  bool const ok = RunSeedPropagation(p, m, interfaceFaces, whole);
  run.End();
  utl_TraceSpan after("seeds after");
  if (ok && intPro && !intPro->HasFailed() && intPro->IsSolved()) {
    if (cmdC_GetWIP()->Interrupted()) {
      p.reset();
      uti_InterruptedException(2).Throw(kSource, mgr_GeneratorLine::SeedsSolvedInterrupted);
    }
    FinishSeedPropagation(p.get(), m, tolerateSeedConflicts);
    if (tolerateSeedConflicts || !intPro->HasSeedConflicts() || AcceptFreeMeshConflicts()) return true;
    mut_GetMeshOutcome()->SetConflictFailure();
    return false;
  }
  mut_GetMeshOutcome()->SetSolverFailure();
  return false;
}

void mgr_MeshGenerator::GetIntProInterfaceFaces(mgr_MGController* controller, bool useUserGraph,
                                                gml_CellGI const* const* cells, int k, FaceList& out) const {
  if (bottomUpMode || !controller || !cells || k <= 0) return;
  FaceList incompatible;
  controller->GetIncompatibleInterfaces(cells, k, incompatible, useUserGraph, true);
  for (gml_FaceGI const* f : incompatible) {
    gml_CellGI const* front = f ? f->PtrFrontCell() : nullptr;
    gml_CellGI const* back = f ? f->PtrBackCell() : nullptr;
    if (front && back && mms_GetMeshTransType(front) != 4 && mms_GetMeshTransType(back) != 4) out.push_back(f);
  }
}

void mgr_MeshGenerator::ReportSeedConflicts(bool tolerateSeedConflicts) {
  CoedgeList const conflicts = CopyConflictCoedges();
  mut_MeshOutcome* outcome = mut_GetMeshOutcome();
  if (conflicts.empty()) {
    // Resolution may stop before a problem exists.
    if (intPro && intPro->HasInterfaceSeedConflict()) {
      outcome->SetInterfaceSeedConflict();
      seedConflict = true;
    }
    return;
  }
  if (tolerateSeedConflicts) {
    for (gml_CoedgeGI const* c : conflicts)
      if (dns_EdgeDensity* d = dns_GetDensity(c)) {
        d->SetInConflict(true);
        d->SetConflictMarker(1);
      }
    return;
  }
  for (gml_CoedgeGI const* c : conflicts)
    if (dns_EdgeDensity* d = dns_GetDensity(c)) d->SetInConflict(true);
  GCList const others = GetMeshedOutsideTargets();
  seedConflict = true;
  for (gml_CoedgeGI const* c : conflicts) {
    if (!bottomUpMode && CoedgeMeshedInBottomUpCell(c, others)) outcome->SetInterfaceSeedConflictBU(c);
    dns_EdgeDensity const* d = dns_GetDensity(c);
    if ((d && d->IsMeshFixed()) || CoedgeBoundsAny(c, others))
      outcome->SetInterfaceSeedConflict(c);
    else
      outcome->SetInternalSeedConflict(c);
  }
}

void mgr_MeshGenerator::ReuseSeeds(gml_GeometricComponent const* const* components, int count,
                                   bool tolerateSeedConflicts) {
  if (tolerateSeedConflicts) {
    dns_ElementDensity const ed(dns_ElementDensity::UserCounts);
    if (meshWholeModel && Model())
      ed.ResetSeedConflictFlag(*Model());
    else
      ed.ResetSeedConflictFlag(AsComponents(components, count));
  }
  UpdateRegionsAfterIntPro(components, count);
}

void mgr_MeshGenerator::PropagateDefaultSeeds(gml_GeometricComponent const* const* components, int count) {
  dns_ElementDensity const ed(dns_ElementDensity::UserCounts);
  dns_ElementDensity::Components const list = AsComponents(components, count);
  ed.ClearSystemSeeds(list);
  // Propagation seeds only the components' edges left without a density;
  // a whole model's are counted first by index, which is cheaper than the
  // walk of the components' edges that propagation makes anyway.
  if (!(meshWholeModel && Model() && ed.AllDensitiesSet(*Model()))) ed.Propagate(list);
  // The section pieces of a full revolution were seeded before their
  // original edges had default seeds; their counts are copies of the
  // originals' and take them now.
  for (gml_GeometricComponent const* gc : list)
    if (gc && gc->Kind() == gml_CellKind)
      if (mms_MRBasicSweep2D* sweep = mgr_SweptRegion(mms_GetMeshRegion(gc)))
        sweep->SeedSectionPieces();
}

void mgr_MeshGenerator::SetMappedAlgorithms(gml_GeometricComponent const* const* components, int count) {
  for (int i = 0; i < count; ++i) {
    mms_MeshRegion* r = mms_GetMeshRegion(components[i]);
    if (IsAutoTet(r))
      static_cast<mms_MRAutoTet*>(r)->SetMappedAlg();
    else if (IsFreeFaceRegion(r))
      static_cast<mms_MRAutoTri*>(r)->SetMappedAlg();
  }
}

mgr_MeshGenerator::GCArray mgr_MeshGenerator::GetIntProComponents(gml_GeometricComponent const* const* components,
                                                                  int count, int& m) const {
  m = 0;
  if (!components || count <= 0) return nullptr;
  if (bottomUpMode) return GetBottomUpIntProComponents(components[0], m);
  gml_GeometricModel const* model = components[0] ? components[0]->Model() : nullptr;
  std::vector<gml_GeometricComponent const*> taken;
  taken.reserve(std::size_t(count) + std::size_t(model ? model->NumberOfFaces() : 0));
  std::unordered_set<gml_FaceGI const*> takenFaces;
  for (int i = 0; i < count; ++i) {
    gml_GeometricComponent const* gc = components[i];
    if (!gc || (gc->Kind() != gml_CellKind && gc->Kind() != gml_FaceKind)) continue;
    mms_MeshRegion* r = mms_GetMeshRegion(gc);
    if (!r) continue;
    if (IsAutoTet(r)) {
      if (mms_GetAllowStructAlg(gc) != 1) continue;
      auto* tet = static_cast<mms_MRAutoTet*>(r);
      for (gml_FaceGI const* f : tet->GetUnMeshedFaces())
        if (!takenFaces.count(f) && tet->AllowMap(f)) {
          takenFaces.insert(f);
          taken.push_back(f);
        }
    } else if (IsQuadMorph(r)) {
      if (mms_GetMeshTopology(gc) == 3 || IsMappedFreeFace(r)) taken.push_back(gc);
    } else if (IsAutoTri(r)) {
      if (IsMappedFreeFace(r)) taken.push_back(gc);
    } else {
      taken.push_back(gc);
    }
  }
  return MakeArray(taken, m);
}

mgr_MeshGenerator::GCArray mgr_MeshGenerator::GetBottomUpIntProComponents(gml_GeometricComponent const* component,
                                                                          int& m) const {
  m = 0;
  if (!component || component->Kind() != gml_CellKind) return nullptr;
  mms_MeshRegion* r = mms_GetMeshRegion(component);
  if (!IsBottomUp(r)) return nullptr;
  return MakeArray(static_cast<mms_MRBottomUp3D*>(r)->GetGCsForIntPro(), m);
}

void mgr_MeshGenerator::SetMinimumDensities(gml_GeometricComponent const* const* components, int count) {
  if (!components || count <= 0) return;
  gml_GeometricModel const* model = components[0] ? components[0]->Model() : nullptr;
  if (!model) return;
  FaceList faces, mapped;
  GetFreeMeshFaces(components, count, faces, mapped);
  if (cmdC_GetWIP()->Interrupted()) interrupted = true;
  if (!interrupted && !(faces.empty() && mapped.empty())) BalanceCurvatureSeeds(faces, mapped);
  if (interrupted) return;
  omi_BlkBitVect marks;
  for (int i = 0; i < count; ++i) {
    gml_GeometricComponent const* gc = components[i];
    mms_MeshRegion* r = gc ? mms_GetMeshRegion(gc) : nullptr;
    if (!r) continue;
    if (gc->Kind() == gml_FaceKind) {
      if (IsFreeFaceRegion(r)) MarkFaceCoedges(static_cast<gml_FaceGI const*>(gc), marks);
      continue;
    }
    if (gc->Kind() != gml_CellKind) continue;
    auto const* cell = static_cast<gml_CellGI const*>(gc);
    if (IsAutoTet(r)) {
      for (gml_FaceGI const* f : cell->Faces()) MarkFaceCoedges(f, marks);
    } else if (mgr_IsRegion(r, mms_TypeIdOf(mms_CN_MRSweep2D)) || mgr_IsRegion(r, mms_TypeIdOf(mms_CN_MRGenSweep2D))) {
      if (mms_GetMeshAlgorithm(gc) != 2 && mms_GetMeshTopology(gc) != 6) continue;
      if (msh_PolyFace const* sources = static_cast<mms_MRBasicSweep2D*>(r)->SourceFaces())
        for (int k = 0; k < sources->NumFaces(); ++k) MarkFaceCoedges(sources->Face(k), marks);
    } else if (IsBottomUp(r) && mms_GetMeshAlgorithm(gc) == 2) {
      if (gml_FaceList const* sources = static_cast<mms_MRBottomUp3D*>(r)->UnMeshedSourceFaces())
        for (gml_FaceGI const* f : sources->Faces()) MarkFaceCoedges(f, marks);
    }
  }
  dns_ElementDensity(dns_ElementDensity::UserCounts)
      .SetMinDensityForTriDependentMeshes(*model, AsMarks(marks, model->NumberOfCoedges()));
}

void mgr_MeshGenerator::GetFreeMeshFaces(gml_GeometricComponent const* const* components, int count,
                                         FaceList& faces, FaceList& mapped) const {
  std::unordered_set<gml_FaceGI const*> seen;
  auto add = [&](gml_FaceGI const* f) {
    if (f && seen.insert(f).second) faces.push_back(f);
  };
  for (int i = 0; i < count; ++i) {
    gml_GeometricComponent const* gc = components[i];
    mms_MeshRegion* r = gc ? mms_GetMeshRegion(gc) : nullptr;
    if (!r) continue;
    if (gc->Kind() == gml_FaceKind && IsFreeFaceRegion(r) && !IsMappedFreeFace(r)) {
      add(static_cast<gml_FaceGI const*>(gc));
    } else if (gc->Kind() == gml_CellKind && IsAutoTet(r)) {
      auto* tet = static_cast<mms_MRAutoTet*>(r);
      if (mms_GetAllowStructAlg(gc) == 1) {
        for (gml_FaceGI const* f : tet->GetNonMappedFaces()) add(f);
        for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(gc)->Faces()) mapped.push_back(f);
      } else {
        for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(gc)->Faces()) add(f);
      }
    }
  }
  mapped.erase(std::remove_if(mapped.begin(), mapped.end(), [&](gml_FaceGI const* f) { return seen.count(f) > 0; }),
               mapped.end());
}

void mgr_MeshGenerator::BalanceCurvatureSeeds(FaceList const& faces, FaceList const& mapped) {
  gml_FaceGI const* first = !faces.empty() ? faces.front() : !mapped.empty() ? mapped.front() : nullptr;
  if (!first) return;
  dns_PartSeeds const* seeds = dns_GetPartSeedsAttrib(first);
  if (!seeds || seeds->GetMethod() != dns_PartSeeds::ByCurvature || !(seeds->Size() > 0.0)) return;
  gml_GeometricModel const* model = first->Model();
  std::vector<bool> marks(std::size_t(model->NumberOfCoedges()) + 1, false);
  CoedgeList own, ring;
  auto mark = [&](FaceList const& list, std::vector<bool>& out) {
    for (gml_FaceGI const* f : list) {
      own.clear();
      mgr_AppendFaceCoedges(f, own);
      for (gml_CoedgeGI const* c : own) {
        if (out[std::size_t(c->GetGCIndex())]) continue;
        out[std::size_t(c->GetGCIndex())] = true;
        ring.clear();
        mgr_AppendCoedgeAndPartners(c, ring);
        for (gml_CoedgeGI const* p : ring)
          if (p != c && mms_CoedgeBoundFreeTriTetAF(p)) out[std::size_t(p->GetGCIndex())] = true;
      }
    }
  };
  mark(faces, marks);
  // The edges that only mapped faces of tetrahedral cells bound (a seam,
  // an edge between two of them) follow the curvature too: by size alone a
  // fillet's seam gets one element across its arc, and the grid's rows cut
  // the fillet. Their turn's elements stay no shorter than a fifth of the
  // size, so that small fillets do not crowd the mesh with close nodes.
  std::vector<bool> mappedMarks(marks.size(), false);
  mark(mapped, mappedMarks);
  std::unordered_set<gml_EdgeGI const*> seeded;
  for (std::size_t i = 1; i < marks.size(); ++i)
    if (marks[i]) seeded.insert(model->GetCoedge(int(i))->Edge());
  for (std::size_t i = 1; i < mappedMarks.size(); ++i)
    if (mappedMarks[i] && seeded.count(model->GetCoedge(int(i))->Edge())) mappedMarks[i] = false;
  try {
    dns_ElementDensity const ed(dns_ElementDensity::UserCounts);
    ed.PropCurvSeedsToEdges(*model, marks);
    ed.PropCurvSeedsToEdges(*model, mappedMarks, kMappedEdgeShortest);
    ed.BalanceSeedsInFaces(faces);
  } catch (uti_InterruptedException const&) {
    interrupted = true;
  }
}

void mgr_MeshGenerator::MarkFaceCoedges(gml_FaceGI const* face, omi_BlkBitVect& marks) const {
  CoedgeList own, ring;
  mgr_AppendFaceCoedges(face, own);
  for (gml_CoedgeGI const* c : own) {
    ring.clear();
    mgr_AppendCoedgeAndPartners(c, ring);
    for (gml_CoedgeGI const* p : ring) marks.SetBit(uint32_t(p->GetGCIndex()));
  }
}

bool mgr_MeshGenerator::RunSeedPropagation(GCArray& components, int m, FaceList const& interfaceFaces, bool whole) {
  gml_GeometricModel const* model = m > 0 && components[0] ? components[0]->Model() : Model();
  try {
    utl_TraceSpan problem("new seed problem");
    NewIntPro(model);
    problem.End();
    if (bottomUpMode) return SolveBottomUpSeeds(components.get(), m);
    if (!intProModel) return false;
    mdp_CellList cells;
    mdp_FaceList faces, incompatible;
    for (int i = 0; i < m; ++i) {
      gml_GeometricComponent const* gc = components[std::size_t(i)];
      if (!gc) continue;
      if (gc->Kind() == gml_CellKind)
        cells.push_back(intProModel->Cell(static_cast<gml_CellGI const*>(gc)));
      else if (gc->Kind() == gml_FaceKind)
        faces.push_back(intProModel->Face(static_cast<gml_FaceGI const*>(gc)));
    }
    for (gml_FaceGI const* f : interfaceFaces)
      if (mdp_Face const* face = intProModel->AnyFace(f)) incompatible.push_back(face);
    intPro->Propagate(cells, faces, incompatible, whole);
    return true;
  } catch (uti_InterruptedException const&) {
    interrupted = true;
    components.reset();
    uti_InterruptedException(2).Throw(kSource, mgr_GeneratorLine::SeedPropagationInterrupted);
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw(kSource, mgr_GeneratorLine::SeedPropagationOutOfMemory);
  } catch (...) {
    return false;
  }
}

bool mgr_MeshGenerator::SolveBottomUpSeeds(gml_GeometricComponent const* const* components, int m) {
  if (m == 0) return true;
  gml_GeometricComponent const* first = targets.empty() ? nullptr : targets.front();
  mms_MeshRegion* r = first ? mms_GetMeshRegion(first) : nullptr;
  if (!IsBottomUp(r) || !intProModel) return false;
  auto* bottomUp = static_cast<mms_MRBottomUp3D*>(r);
  // The number of elements the region asks along its paths, -1 for none.
  // Zero asks for nothing in particular (a general sweep without picked
  // side elements): the paths' seeds decide.
  int const requested = bottomUp->GetNumLayers();
  if (requested == -1) return false;
  int pathCount = 0;
  std::vector<gml_CoedgeList> const paths = bottomUp->GetVirtualPaths(pathCount);
  std::vector<mdp_CoedgeList> lists;
  for (gml_CoedgeList const& path : paths) {
    mdp_CoedgeList list;
    for (gml_CoedgeGI const* c : path.Coedges())
      if (mdp_Coedge const* mc = intProModel->AnyCoedge(c)) list.push_back(mc);
    lists.push_back(std::move(list));
  }
  mdp_CellList cells;
  mdp_FaceList faces;
  for (int i = 0; i < m; ++i) {
    gml_GeometricComponent const* gc = components[i];
    if (gc && gc->Kind() == gml_CellKind) cells.push_back(intProModel->Cell(static_cast<gml_CellGI const*>(gc)));
    if (gc && gc->Kind() == gml_FaceKind) faces.push_back(intProModel->Face(static_cast<gml_FaceGI const*>(gc)));
  }
  intPro->PropagateBottomUp(cells, faces, lists, requested);
  return true;
}

void mgr_MeshGenerator::FinishSeedPropagation(gml_GeometricComponent const* const* components, int m,
                                              bool tolerateSeedConflicts) {
  ReuseSeeds(components, m, tolerateSeedConflicts);
  if (bottomUpMode && m == 1 && !targets.empty()) {
    mms_MeshRegion* r = mms_GetMeshRegion(targets.front());
    if (IsBottomUp(r)) r->UpdateAfterIntPro();
  }
}

void mgr_MeshGenerator::UpdateRegionsAfterIntPro(gml_GeometricComponent const* const* components, int count) {
  for (int i = 0; i < count && components; ++i)
    if (mms_MeshRegion* r = components[i] ? mms_GetMeshRegion(components[i]) : nullptr) r->UpdateAfterIntPro();
}

bool mgr_MeshGenerator::AcceptFreeMeshConflicts() {
  if (!intPro || !intPro->IsSolved() || !intPro->HasSeedConflicts()) return false;
  conflictCoedges = CopyConflictCoedges();
  // A conflict the problem reports without conflicting edges (a hard
  // layer conflict) cannot be accepted on free meshes.
  if (conflictCoedges.empty()) return false;
  for (gml_CoedgeGI const* c : conflictCoedges)
    if (!CoedgeAcceptsFreeSeeds(c)) return false;
  for (gml_CoedgeGI const* c : conflictCoedges)
    if (dns_EdgeDensity* d = dns_GetDensity(c)) d->SetIntproNumElem(d->NumElem());
  conflictCoedges.clear();
  intPro->ClearConflictCoedges();
  return true;
}

bool mgr_MeshGenerator::CoedgeAcceptsFreeSeeds(gml_CoedgeGI const* coedge) const {
  if (!coedge) return true;
  if (!FaceAcceptsFreeSeeds(coedge->Face())) return false;
  if (coedge->Edge())
    for (gml_CoedgeGI const* p : coedge->Edge()->Coedges())
      if (p != coedge && !FaceAcceptsFreeSeeds(p->Face())) return false;
  return true;
}

bool mgr_MeshGenerator::FaceAcceptsFreeSeeds(gml_FaceGI const* face) const {
  if (!face) return true;
  gml_CellGI const* front = face->PtrFrontCell();
  gml_CellGI const* back = face->PtrBackCell();
  if (!front && !back) {
    mms_MeshRegion* r = mms_GetMeshRegion(face);
    if (!r) return true;
    if (IsQuadMorph(r)) {
      if (mms_GetMeshTopology(face) != 4) return false;
    } else if (!IsAutoTri(r)) {
      return false;
    }
  } else {
    for (gml_CellGI const* cell : {front, back})
      if (cell && !IsAutoTet(mms_GetMeshRegion(cell))) return false;
  }
  if (face->Loops().size() != 1) return true;
  auto const& loop = face->Loops().front()->Coedges();
  if (loop.empty() || loop.size() > 2) return true;
  // The edge keeps the user's count once accepted: a lone closed edge needs
  // four elements, each of two edges two.
  int const minimum = loop.size() == 1 ? 4 : 2;
  for (gml_CoedgeGI const* c : loop)
    if (dns_EdgeDensity const* d = dns_GetDensity(c))
      if (d->NumElem() < minimum) return false;
  return true;
}

mgr_MeshGenerator::CoedgeList mgr_MeshGenerator::CopyConflictCoedges() const {
  CoedgeList out;
  if (!intPro || !intPro->HasSeedConflicts()) return out;
  mdp_CoedgeList list;
  if (!intPro->GetConflictCoedges(list)) return out;
  std::unordered_set<gml_CoedgeGI const*> seen;
  for (mdp_Coedge const* c : list) {
    gml_CoedgeGI const* gc = c ? static_cast<mdp_GeomCoedge const*>(c)->GC() : nullptr;
    if (gc && seen.insert(gc).second) out.push_back(gc);
  }
  return out;
}

mgr_MeshGenerator::GCList mgr_MeshGenerator::GetMeshedOutsideTargets() const {
  GCList out;
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  if (!mesh) return out;
  std::unordered_set<gml_GeometricComponent const*> const targetSet(targets.begin(), targets.end());
  if (msh_DCellArray const* cells = mesh->Dcl())
    for (int i = 0; i < cells->NumDEntities(); ++i) {
      gml_CellGI const* c = cells->Get(i).GCell();
      if (c && !targetSet.count(c)) out.push_back(c);
    }
  if (msh_DFaceArray const* faces = mesh->Dfl())
    for (int i = 0; i < faces->NumDEntities(); ++i) {
      msh_DFace const& df = faces->Get(i);
      if (df.GFace() && !df.IsBoundary() && !df.Elements().empty() && !targetSet.count(df.GFace()))
        out.push_back(df.GFace());
    }
  return out;
}

bool mgr_MeshGenerator::CoedgeBoundsAny(gml_CoedgeGI const* coedge, GCList const& list) const {
  if (!coedge) return false;
  for (gml_GeometricComponent const* gc : list) {
    if (!gc) continue;
    switch (gc->Kind()) {
      case gml_FaceKind:
        if (mgr_EdgeBoundFace(coedge, static_cast<gml_FaceGI const*>(gc))) return true;
        break;
      case gml_CellKind:
        if (mgr_EdgeBoundCell(coedge, static_cast<gml_CellGI const*>(gc))) return true;
        break;
      case gml_CoedgeKind:
        if (static_cast<gml_CoedgeGI const*>(gc)->Edge() == coedge->Edge()) return true;
        break;
      case gml_EdgeKind:
        if (gc == coedge->Edge()) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

bool mgr_MeshGenerator::CoedgeMeshedInBottomUpCell(gml_CoedgeGI const* coedge, GCList const& list) const {
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  if (!coedge || !mesh || !mesh->Dcl() || !mesh->Dcel()) return false;
  msh_DCoedge const* dc = mesh->GetDiscreteCoedge(coedge);
  if (!dc && coedge->Edge())
    for (gml_CoedgeGI const* p : coedge->Edge()->Coedges())
      if ((dc = mesh->GetDiscreteCoedge(p)) != nullptr) break;
  if (!dc) return false;
  for (gml_GeometricComponent const* gc : list) {
    if (!gc || gc->Kind() != gml_CellKind) continue;
    auto const* cell = static_cast<gml_CellGI const*>(gc);
    if (!IsBottomUp(mms_GetMeshRegion(cell)) || !mgr_EdgeBoundCell(coedge, cell)) continue;
    msh_DCell const* dcell = mesh->FindDCell(cell);
    if (!dcell) continue;
    std::unordered_set<int> const elements(dcell->Elements().begin(), dcell->Elements().end());
    for (int e : dc->Elements())
      if (elements.count(e)) return true;
  }
  return false;
}
