// The source of a solid sweep: the auxiliary faces a medial-axis source is
// split into, the face regions of the source faces and their pieces, and
// the one two-dimensional mesh of every source face, facing the sweep.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "atr_Translate.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gme_ElementEdges.h"
#include "gme_MeshQuality.h"
#include "gml_SweepPathProp.h"
#include "mms_AuxSeeds.h"
#include "mms_FaceTests.h"
#include "mms_LayeredMeshSupport.h"
#include "mms_MRAutoTri.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRQuadMorph.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_RegionGuards.h"
#include "mms_MapCorners.h"
#include "msh_MeshBuilder.h"
#include "msh_MeshMerger2D.h"
#include "msh_Smoother.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {

// The normal at every element corner, element by element: the cross
// product of the corner's two edges.
std::vector<gsl_Vector> CornerNormals(msh_Mesh2D const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<gsl_Vector> out;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* q = ed.Connectivity(e);
    int const n = ed.Topology(e).NumCorners();
    for (int i = 0; i < n; ++i) {
      double const* a = nd.Coords(q[(i + n - 1) % n]);
      double const* b = nd.Coords(q[i]);
      double const* d = nd.Coords(q[(i + 1) % n]);
      gsl_Vector const u(d[0] - b[0], d[1] - b[1], d[2] - b[2]);
      gsl_Vector const v(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
      out.push_back(u.Cross(v));
    }
  }
  return out;
}

constexpr char const* kCorrupt = "mms_MRBasicSweep2D:Error: Data corruption detected";
constexpr char const* kFaceFailed = "mms_MRBasicSweep2D:Error: failed to mesh face";
constexpr char const* kNoSourceMesh = "mms_MRBasicSweep2D:Error: failed to generate source mesh for sweeping";
constexpr double kMergeTolerance = 1e-6;
// A source face meshed by pieces whose least corner Jacobian is under this
// (a corner under 30 degrees or over 150) is meshed whole as well; the
// whole face's mesh is kept where its least is higher by kWholeGain.
constexpr double kPoorPieces = 0.5;
constexpr double kWholeGain = 0.05;
constexpr double kPi = 3.141592653589793;

[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_Translate(text), false)); }

bool Is(mms_MeshRegion const* r, unsigned typeId) { return r && r->DynTypeId() == typeId; }

gml_CellGI const* OtherCell(gml_FaceGI const* face, gml_CellGI const* cell) {
  return face->PtrFrontCell() == cell ? face->PtrBackCell() : face->PtrFrontCell();
}

// The normal (b - a) x (c - a) of an element's first three nodes.
gsl_Vector ElementNormal(msh_Mesh const& mesh, int element) {
  int const* c = mesh.ConstGetElementData().Connectivity(element);
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double const* a = nd.Coords(c[0]);
  double const* b = nd.Coords(c[1]);
  double const* d = nd.Coords(c[2]);
  gsl_Vector u(b[0] - a[0], b[1] - a[1], b[2] - a[2]), w(d[0] - a[0], d[1] - a[1], d[2] - a[2]);
  return u.Cross(w);
}

// The least normalized corner Jacobian of the mesh's elements.
double LeastDistortion(msh_Mesh2D const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double least = 1.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    shp_Topology const& type = ed.Topology(e);
    double const* xyz[4];
    int const n = std::min(type.NumCorners(), 4);
    for (int i = 0; i < n; ++i) xyz[i] = nd.Coords(c[i]);
    least = std::min(least, gme_ElementQuality(type, xyz, gme_MQM_Distortion));
  }
  return least;
}

bool AllQuadrilaterals(msh_Mesh2D const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  for (int e = 0; e < ed.NumElements(); ++e)
    if (ed.Topology(e).NumCorners() != 4) return false;
  return true;
}

bool HoldsFoldedElement(msh_Mesh2D const& mesh) {
  for (int e = 0; e < mesh.NumElements(); ++e)
    if (gme_ElementIsInverted(mesh, e)) return true;
  return false;
}

// Whether the mesh's boundary has as many element edges as the face's
// edges carry elements: a face mesh that holds other counts on an edge
// than its seeds cannot meet the mesh of the face beyond that edge. A
// seam (an edge twice in the face) has no boundary; edges without seeds
// are not counted, nor is the mesh then judged.
bool FollowsEdgeSeeds(msh_Mesh2D const& mesh, gml_FaceGI const* face) {
  int seeded = 0;
  for (gml_LoopGI const* loop : face->Loops())
    for (gml_CoedgeGI const* c : loop->Coedges()) {
      gml_CoedgeGI const* p = c->Partner();
      if (p && p != c && p->Face() == face) continue;
      dns_EdgeDensity const* d = dns_GetDensity(c);
      if (!d) return true;
      seeded += d->IntproNumElem();
    }
  std::unordered_map<std::uint64_t, int> uses;
  for (int e = 0; e < mesh.NumElements(); ++e) {
    int a = 0, b = 0, mid = 0;
    bool noMid = true;
    for (int k = 0; msh_GetElemEdgeNodes(mesh, e, k, a, b, mid, noMid); ++k)
      ++uses[(std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b))];
  }
  int boundary = 0;
  for (auto const& [edge, n] : uses) boundary += n == 1;
  return boundary == seeded;
}

std::unique_ptr<msh_Mesh2D> Merge(std::vector<std::unique_ptr<msh_Mesh2D>> const& meshes, bool noNewFace) {
  std::vector<msh_Mesh const*> list;
  for (auto const& m : meshes) list.push_back(m.get());
  msh_MeshMerger2D merger(kMergeTolerance);
  return std::unique_ptr<msh_Mesh2D>(noNewFace ? merger.MergeMeshesNoNewDF(list, true) : merger.MergeMeshes(list));
}

template <class T>
T const* OriginalOf(T const* gc) {
  return gc ? gml_Cast<T>(gc->PtrOriginalGC()) : nullptr;
}

// The pieces' discrete coedges on one original coedge joined into one, in
// the original's direction from the node at its start vertex. A piece runs
// with the original when their senses agree; its own nodes run along its
// coedge. The chain is walked through the pieces' shared end nodes, so the
// order in which the merged mesh holds them does not matter. False when
// the pieces do not make one chain.
bool JoinPieces(gml_CoedgeGI const* original, std::vector<msh_DCoedge const*> const& pieces, msh_DCoedge& into) {
  std::unordered_multimap<int, std::size_t> atEnd;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::vector<int> const& n = pieces[i]->Nodes();
    if (n.size() < 2 || n.size() != pieces[i]->Elements().size() + 1) return false;
    atEnd.emplace(n.front(), i);
    if (n.back() != n.front()) atEnd.emplace(n.back(), i);
  }
  auto alongOriginal = [original](msh_DCoedge const* d, bool fromFront) {
    return (d->GCoedge()->Sense() == original->Sense()) == fromFront;
  };
  // The piece leaving the original's start vertex in its direction; any
  // piece there when none does; the first piece as it runs without one.
  std::size_t first = pieces.size();
  bool fromFront = true;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    gml_CoedgeGI const* c = pieces[i]->GCoedge();
    for (bool front : {true, false}) {
      if (OriginalOf(front ? c->StartVertex() : c->EndVertex()) != original->StartVertex()) continue;
      if (first == pieces.size() || (alongOriginal(pieces[i], front) && !alongOriginal(pieces[first], fromFront))) {
        first = i;
        fromFront = front;
      }
    }
  }
  if (first == pieces.size()) {
    first = 0;
    fromFront = alongOriginal(pieces[0], true);
  }
  std::vector<bool> used(pieces.size(), false);
  std::vector<int>& nodes = into.Nodes();
  std::vector<int>& elements = into.Elements();
  nodes.clear();
  elements.clear();
  std::size_t at = first;
  for (std::size_t joined = 0; joined < pieces.size(); ++joined) {
    used[at] = true;
    std::vector<int> const& n = pieces[at]->Nodes();
    std::vector<int> const& e = pieces[at]->Elements();
    if (!nodes.empty()) nodes.pop_back();  // the shared end node
    if (fromFront) {
      nodes.insert(nodes.end(), n.begin(), n.end());
      elements.insert(elements.end(), e.begin(), e.end());
    } else {
      nodes.insert(nodes.end(), n.rbegin(), n.rend());
      elements.insert(elements.end(), e.rbegin(), e.rend());
    }
    if (joined + 1 == pieces.size()) break;
    auto range = atEnd.equal_range(nodes.back());
    at = pieces.size();
    for (auto it = range.first; it != range.second && at == pieces.size(); ++it)
      if (!used[it->second]) at = it->second;
    if (at == pieces.size()) return false;
    fromFront = pieces[at]->Nodes().front() == nodes.back();
  }
  return true;
}

// A piece's discrete coedges and vertices made on the components they were
// copied from (the face's own); those of the cuts, with no original, go.
// The pieces of one original coedge become one discrete coedge.
void AssociatePieceWithFace(msh_Mesh2D& mesh, gml_FaceGI const* face) {
  if (msh_DCoedgeArray const* coedges = mesh.Dcel()) {
    std::vector<gml_CoedgeGI const*> originals;
    std::unordered_map<gml_CoedgeGI const*, std::vector<msh_DCoedge const*>> pieces;
    for (int i = 0; i < coedges->NumDEntities(); ++i) {
      msh_DCoedge const& c = coedges->Get(i);
      gml_CoedgeGI const* original = OriginalOf(c.GCoedge());
      if (!original || c.Nodes().empty()) continue;
      std::vector<msh_DCoedge const*>& on = pieces[original];
      if (on.empty()) originals.push_back(original);
      on.push_back(&c);
    }
    auto mapped = std::make_unique<msh_DCoedgeArray>();
    for (gml_CoedgeGI const* original : originals) {
      msh_DCoedge* into = mapped->Append(std::make_unique<msh_DCoedge>(original));
      if (!JoinPieces(original, pieces[original], *into)) Fail(kCorrupt);
      into->ResetEdgeCodes(mesh.ConstGetElementData());
    }
    mesh.SetDcel(std::move(mapped));
  }
  if (msh_DVertexArray const* vertices = mesh.Dvl()) {
    auto mapped = std::make_unique<msh_DVertexArray>();
    for (int i = 0; i < vertices->NumDEntities(); ++i) {
      msh_DVertex const& v = vertices->Get(i);
      gml_VertexGI const* original = v.GVertex() ? gml_Cast<gml_VertexGI>(v.GVertex()->PtrOriginalGC()) : nullptr;
      if (original && !mapped->Find(original)) mapped->Append(std::make_unique<msh_DVertex>(v.NodeIndex(), original));
    }
    mesh.SetDvl(std::move(mapped));
  }
  mesh.AssociateWithFace(face);
  mesh.SetNodesTypesFromDGCs();
}

// Corners of a face for a medial-axis piece: the loop's vertices turning by
// more than the corner angle (degrees), at most `most`, the sharpest kept,
// in loop order.
std::vector<gml_VertexGI const*> FaceMapCorners(gml_FaceGI const* face, int most, double cornerAngle) {
  struct Candidate {
    std::size_t position;
    double angle;
    gml_VertexGI const* vertex;
  };
  std::vector<Candidate> found;
  if (face->Loops().empty()) return {};
  auto const& coedges = face->Loops()[0]->Coedges();
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    double angle = mms_GetMaterialAngle(coedges[i]);
    if (angle < kPi - cornerAngle * kPi / 180.0) found.push_back({i, angle, coedges[i]->StartVertex()});
  }
  if (int(found.size()) > most) {
    std::stable_sort(found.begin(), found.end(), [](Candidate const& a, Candidate const& b) { return a.angle < b.angle; });
    found.resize(std::size_t(most));
    std::sort(found.begin(), found.end(), [](Candidate const& a, Candidate const& b) { return a.position < b.position; });
  }
  std::vector<gml_VertexGI const*> corners;
  for (Candidate const& c : found) corners.push_back(c.vertex);
  return corners;
}

bool PairwiseDistinct(std::vector<gml_VertexGI const*> const& corners) {
  std::size_t n = std::min<std::size_t>(corners.size(), 4);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (corners[i] == corners[j]) return false;
  return true;
}

}  // namespace

// ---- auxiliary faces (medial axis)

void mms_MRBasicSweep2D::ComputeAuxFaces(bool subdivide) {
  auxFaces_.clear();
  int const sources = sourceFaces_ ? sourceFaces_->NumFaces() : 0;
  auxFacesPerSource_.assign(std::size_t(sources), 0);
  std::vector<gml_FaceGI const*> collected;
  collected.reserve(128);
  for (int i = 0; i < sources; ++i) {
    gml_FaceGI const* face = sourceFaces_->Face(i);
    if (IsFaceDerived(face, false)) continue;
    std::vector<gml_FaceGI const*> pieces;
    if (!GetAuxSplitFaces(face, subdivide, pieces)) {
      Outcome().SetFailure(mms_RegionMeshOutcome::AutoPartitionFailed);
      return;
    }
    auxFacesPerSource_[std::size_t(i)] = int(pieces.size());
    collected.insert(collected.end(), pieces.begin(), pieces.end());
  }
  auxFaces_ = std::move(collected);
  if (clearAuxFaceRegions_) ClearAuxFaceRegions();
}

void mms_MRBasicSweep2D::ClearAuxFaceRegions() {
  if (auxFaces_.empty()) return;
  for (gml_FaceGI const* face : auxFaces_)
    for (bool front : {true, false}) {
      mms_MeshRegion* r = mms_GetMeshRegion(face, front);
      if (Is(r, mms_MRTopRect::TypeId()) || Is(r, mms_MRMidPtSub2D::TypeId())) delete r;
    }
  clearAuxFaceRegions_ = false;
}

void mms_MRBasicSweep2D::BuildEdgeChildMaps() {
  edgeChildMaps_.clear();
  std::vector<gml_FaceGI const*> auxFaces = GetAuxSourceFaces();
  gml_CoedgeList collected;
  for (int i = 0; sourceFaces_ && i < sourceFaces_->NumFaces(); ++i) {
    gml_FaceGI const* face = sourceFaces_->Face(i);
    if (IsFaceDerived(face, false)) continue;
    for (gml_LoopGI const* l : face->Loops())
      for (gml_CoedgeGI* c : l->Coedges())
        if (!collected.EdgeInList(c)) collected.Append(c);
  }
  for (gml_CoedgeGI const* c : collected.Coedges())
    edgeChildMaps_.push_back(std::make_unique<mms_AuxCoedgeMap>(c, auxFaces.data(), int(auxFaces.size())));
}

std::vector<std::unique_ptr<mms_AuxCoedgeMap>> const* mms_MRBasicSweep2D::GetTopEdgeChildMap() const {
  return MeshSourceWithMedialAxis() ? &edgeChildMaps_ : nullptr;
}

namespace {
bool HasMappedPattern(gml_FaceGI const* face) {
  mms_MeshRegion const* r = mms_GetMeshRegionByType(face, mms_MRT_QuadMorph);
  auto const* q = r && r->DynTypeId() == mms_MRQuadMorph::TypeId() ? static_cast<mms_MRQuadMorph const*>(r) : nullptr;
  return q && q->MappedPattern() && q->MappedPattern()->IsValid();
}

// A ring between two circles whose longer is at most this many times the
// shorter: its pieces take equal counts on both circles and stay mapped
// grids, each element edge then within about a quarter of the mean.
constexpr double kNarrowRing = 1.6;

// Whether the face is such a ring, one and a half seed sizes across or
// more (narrower, one element spans it and the circles' counts are the
// size's): two loops, each one circle.
bool IsNarrowRing(gml_FaceGI const* face) {
  if (!face || face->Loops().size() != 2 || !face->Model()) return false;
  double shorter = 0.0, longer = 0.0;
  for (gml_LoopGI const* loop : face->Loops()) {
    auto const& ring = loop->Coedges();
    if (ring.size() != 1 || ring.front()->Edge()->CurveKind() != gml_CircleCurve) return false;
    double const length = ring.front()->Edge()->Length();
    shorter = shorter == 0.0 ? length : std::min(shorter, length);
    longer = std::max(longer, length);
  }
  double const seeds = dns_GetPartSeeds(face);
  double const size = seeds > 0.0 ? seeds : dns_DefaultSeedSize(*face->Model());
  // The circles' lengths differ by 2 pi times the ring's width.
  double const width = (longer - shorter) / (2.0 * M_PI);
  return shorter > 0.0 && longer <= kNarrowRing * shorter && size > 0.0 && width >= 1.5 * size;
}
}  // namespace

std::vector<gml_FaceGI const*> mms_MRBasicSweep2D::GetFacesForMapMeshing() const {
  std::vector<gml_FaceGI const*> faces;
  if (sourceTechnique_ != mms_ST_AdvancingFront || !sourceFaces_) return faces;
  for (gml_FaceGI const* f : sourceFaces_->Faces())
    if (HasMappedPattern(f)) faces.push_back(f);
  return faces;
}

bool mms_MRBasicSweep2D::IsFaceBoundSrcAFMap(gml_FaceGI const* face) const {
  return sourceTechnique_ == mms_ST_AdvancingFront && mms_GetAllowStructAlg(cell_) == 1 && IsFaceSource(face) &&
         HasMappedPattern(face);
}

int mms_MRBasicSweep2D::GetNumSubFacesOfSource(gml_FaceGI const* face) {
  if (!MeshSourceWithMedialAxis()) return 0;
  std::vector<gml_FaceGI const*> pieces;
  return GetAuxSplitFaces(face, true, pieces) ? int(pieces.size()) : 0;
}

// ---- meshability of the pieces

void mms_MRBasicSweep2D::SeedAuxFaces() {
  if (auxFaces_.empty()) return;
  // The pieces' seeds come from the edges of their faces, completed on the cuts.
  gml_FaceGI const* const* pieces = auxFaces_.data();
  int const count = int(auxFaces_.size());
  mms_ClearSplitSeeds(pieces, count);
  mms_DeriveDensityFromOriginal(pieces, count);
  mms_PropagateSplitSeeds(pieces, count, true);
}

void mms_MRBasicSweep2D::SetSourceMeshability() {
  if (!auxFaces_.empty()) {
    SeedAuxFaces();
    std::vector<gml_FaceGI const*> noTransition = GetAuxNoTransitionFaces();
    int const sources = sourceFaces_ ? sourceFaces_->NumFaces() : 0;
    if (!auxFacesPerSource_.empty() && sources > 0) {
      std::size_t k = 0;
      for (int i = 0; i < sources && i < int(auxFacesPerSource_.size()); ++i)
        for (int j = 0; j < auxFacesPerSource_[std::size_t(i)] && k < auxFaces_.size(); ++j)
          SetAuxFaceMeshability(auxFaces_[k++], &noTransition, auxFacesPerSource_[std::size_t(i)] == 1);
    } else
      for (gml_FaceGI const* f : auxFaces_) SetAuxFaceMeshability(f, &noTransition, false);
    return;
  }
  if (MeshSourceWithMedialAxis() || !sourceFaces_) return;
  for (gml_FaceGI const* f : sourceFaces_->Faces()) {
    if (!mms_FaceIsSystemMappable(f)) continue;
    mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(f);
    if (!a) a = att_MakeOnChain<mms_MeshabilityAttribs>(f);  // the face's chain owns it
    a->InitMeshability();
    a->SetSystemMappable(true);
    a->SetSystemPreventsTrans(true);
    a->SetSystemPreventsQuadTriTrans(true);
  }
}

void mms_MRBasicSweep2D::SetAuxFaceMeshability(gml_FaceGI const* face,
                                               std::vector<gml_FaceGI const*> const* noTransitionFaces,
                                               bool singlePiece) {
  bool const flags = MeshSourceWithMedialAxis() || (TouchesAxis() && IsFaceOnAxis(face));
  for (int kind : {int(cax_PK_MeshControls), int(cax_PK_ElementTypes)}) gml_CopyPropFromTo(cell_, face, kind);
  mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(face);
  if (!a) a = att_MakeOnChain<mms_MeshabilityAttribs>(face);  // the face's chain owns it
  a->InitMeshability();
  if (flags) {
    // Transitions in the pieces of a narrow ring crowd their rows (a piece
    // of 9 and 14 elements on its arcs and 3 and 4 across is split in
    // three): its pieces are tied as grids instead.
    bool const narrowRing = IsNarrowRing(gml_Cast<gml_FaceGI>(face->PtrOriginalGC()));
    if (narrowRing || (noTransitionFaces && !singlePiece &&
                       std::find(noTransitionFaces->begin(), noTransitionFaces->end(), face) != noTransitionFaces->end())) {
      a->SetSystemPreventsTrans(true);
      a->SetSystemPreventsQuadTriTrans(true);
    }
    mms_MeshabilityAttribs const* cellAttr = mms_GetMeshabilityAttribs(cell_);
    if (cellAttr && cellAttr->SystemPreventsUniform()) a->SetSystemPreventsUniform(true);
    a->SetCanBeMapped(true);
  }
  if (FullRevolution()) return;
  gml_FaceGI const* original = gml_Cast<gml_FaceGI>(face->PtrOriginalGC());
  if (original && mms_FaceIsSystemMappable(original)) {
    a->SetSystemMappable(true);
    a->SetSystemPreventsQuadTriTrans(true);
  }
}

// ---- face regions

void mms_MRBasicSweep2D::MakeSourceFaceRegions() {
  if (MeshSourceWithMedialAxis() || FullRevolution() || TouchesAxis()) {
    for (gml_FaceGI const* f : auxFaces_) MakeSourceFaceRegion(f, true);
    return;
  }
  if (sourceFaces_)
    for (gml_FaceGI const* f : sourceFaces_->Faces()) MakeSourceFaceRegion(f, false);
}

gml_CellGI const* mms_MRBasicSweep2D::RegionCellOf(gml_FaceGI const* face, bool onAuxFace) const {
  if (!onAuxFace) return cell_;
  gml_CellGI const* cell = gml_Cast<gml_CellGI>(GetNeighbourCell(face));
  if (!cell) Fail(kCorrupt);
  return cell;
}

mms_MeshRegion* mms_MRBasicSweep2D::MakeSourceFaceRegion(gml_FaceGI const* face, bool onAuxFace) {
  gml_CellGI const* cell = RegionCellOf(face, onAuxFace);
  bool const front = face->PtrFrontCell() == cell;
  if (onAuxFace) delete mms_GetMeshRegion(face, cell);
  mms_MeshabilityAttribs const* attr = mms_GetMeshabilityAttribs(face);
  if (attr && attr->SystemMappable() && !MeshSourceWithTri()) {
    if (!onAuxFace) {
      bool const cellFront = face->PtrFrontCell() == cell_;
      for (mms_MeshRegionType type : {mms_MRT_TopRect, mms_MRT_MidPtSub2D})
        if (mms_MeshRegion* r = mms_GetMeshRegion(face, type, cellFront)) {
          r->SetActive(true);
          return r;
        }
    }
    std::vector<gml_VertexGI const*> corners = mms_GetFaceMapCornersFromNeighborCell(cell_, face, onAuxFace);
    if (PairwiseDistinct(corners)) {
      mms_MeshRegion* made = nullptr;
      if (corners.size() == 4)
        made = MakeRectRegion(face, corners.data(), onAuxFace);
      else
        made = MakeMidPtRegionWithCorners(face, corners, onAuxFace);
      if (made) return made;
    }
  }
  if (sourceTechnique_ == mms_ST_AdvancingFront) {
    mms_MeshRegion* r = mms_GetMeshRegionByType(face, mms_MRT_QuadMorph);
    if (!r) r = att_MakeOnChain<mms_MRQuadMorph>(face, true);
    r->SetActive(true);
    if (r->DynTypeId() == mms_MRQuadMorph::TypeId())
      static_cast<mms_MRQuadMorph*>(r)->SetAllowStructAlg(mms_GetAllowStructAlg(cell_) == 1);
    return r;
  }
  if (MeshSourceWithMedialAxis()) {
    std::vector<gml_VertexGI const*> corners = FaceMapCorners(face, 8, 30.0);
    if (corners.size() < 3) Fail(kFaceFailed);
    if (corners.size() == 4) return MakeRectRegion(face, corners.data(), onAuxFace);
    return MakeMidPtRegion(face, onAuxFace);
  }
  mms_MeshRegion* r = mms_GetMeshRegion(face, mms_MRT_AutoTri, front);
  if (!r) r = att_MakeOnChain<mms_MRAutoTri>(face, front);
  r->SetActive(true);
  return r;
}

mms_MeshRegion* mms_MRBasicSweep2D::MakeRectRegion(gml_FaceGI const* face, gml_VertexGI const* const corners[4],
                                                   bool onAuxFace) {
  gml_CellGI const* cell = RegionCellOf(face, onAuxFace);
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (corners[i] == corners[j]) return nullptr;
  mms_MRTopRect* rect = nullptr;
  if (!mms_AcceptanceGuard([&] {
        rect = att_MakeOnChain<mms_MRTopRect>(face, corners[0], corners[1], corners[2], corners[3],
                                              face->PtrFrontCell() == cell);
        return true;
      }))
    return nullptr;
  rect->SetSmoothing(true);
  rect->SetSmootherSwitch(0, false);
  rect->SetSmootherSwitch(1, true);
  return rect;
}

mms_MRMidPtSub2D* mms_MRBasicSweep2D::MakeMidPtRegion(gml_FaceGI const* face, bool onAuxFace) {
  gml_CellGI const* cell = RegionCellOf(face, onAuxFace);
  auto* r = att_MakeOnChain<mms_MRMidPtSub2D>(face, face->PtrFrontCell() == cell);
  r->SetSmoothing(true);
  r->SetSmootherSwitch(0, false);
  r->SetSmootherSwitch(1, true);
  return r;
}

mms_MRMidPtSub2D* mms_MRBasicSweep2D::MakeMidPtRegionWithCorners(gml_FaceGI const* face,
                                                                 std::vector<gml_VertexGI const*> const& corners,
                                                                 bool onAuxFace) {
  gml_CellGI const* cell = RegionCellOf(face, onAuxFace);
  return att_MakeOnChain<mms_MRMidPtSub2D>(face, corners, face->PtrFrontCell() == cell);
}

// ---- the sweep direction

bool mms_MRBasicSweep2D::GetPathStartDirection(gsl_Vector& direction) {
  for (std::size_t i = 0; i < pathChains_.size(); ++i) {
    msh_PolyCurve const* chain = pathChains_[i].get();
    if (!chain || chain->NumCoedges() == 0) continue;
    bool const sense = i < pathChainSenses_.size() && pathChainSenses_[i];
    gml_CoedgeGI const* c = chain->GetCoedge(sense ? 0 : chain->NumCoedges() - 1);
    if (IsSourceVertex(c->StartVertex())) {
      direction = mms_CoedgeTangent(c, true);
      return true;
    }
    if (IsSourceVertex(c->EndVertex())) {
      direction = -mms_CoedgeTangent(c, false);
      return true;
    }
    return false;
  }
  return false;
}

bool mms_MRBasicSweep2D::HasSweepPathControl() const {
  return gml_GcHasASweepPathProp(cell_) && mms_GetMeshControls(cell_).Technique() == 3;
}

bool mms_MRBasicSweep2D::GetSweepDirection(gsl_Vector& direction) {
  if (!hasSweepPath_ || !GetPathStartDirection(direction)) return false;
  if (!HasSweepPathControl()) return true;
  gml_CoedgeGI const* prop = nullptr;
  bool propSense = true;
  if (!gml_GetSweepPathFromProp(cell_, prop, propSense) || !prop) return true;
  for (std::size_t i = 0; i < pathChains_.size(); ++i) {
    msh_PolyCurve const* chain = pathChains_[i].get();
    int last = -1;
    for (int k = 0; chain && k < chain->NumCoedges(); ++k)
      if (chain->GetCoedge(k)->Edge() == prop->Edge()) last = k;
    if (last < 0) continue;
    gml_CoedgeGI const* path = chain->GetCoedge(last);
    bool const chainSense = i < pathChainSenses_.size() && pathChainSenses_[i];
    bool const pathFromSource = chainSense == chain->Orientation(last);
    bool const sameWay = path->StartVertex() == prop->StartVertex();
    bool propFromSource = pathFromSource == sameWay;
    if (!propSense) propFromSource = !propFromSource;
    if (!propFromSource) direction = -direction;
    return true;
  }
  return true;
}

void mms_MRBasicSweep2D::OrientSourceMesh(msh_Mesh2D* mesh, gsl_Vector const& direction, bool perElement) {
  if (!mesh || mesh->NumElements() == 0) return;
  if (perElement) {
    std::vector<bool> marked(std::size_t(mesh->NumElements()));
    bool any = false;
    for (int e = 0; e < mesh->NumElements(); ++e)
      if (ElementNormal(*mesh, e).Dot(direction) < 0.0) any = marked[std::size_t(e)] = true;
    if (any) mesh->InvertOrientation(marked);
    return;
  }
  bme_ElementData const& ed = mesh->ConstGetElementData();
  if (ed.NumClasses() == 0 || ed.Class(0).NumElements() == 0) return;
  if (ElementNormal(*mesh, ed.GlobalIndex(0, 0)).Dot(direction) < 0.0) mesh->InvertOrientation();
}

void mms_MRBasicSweep2D::OrientRectRegion(mms_MeshRegion* region) {
  if (Is(region, mms_MRTopRect::TypeId())) static_cast<mms_MRTopRect*>(region)->OrientFirstSideForward();
}

// ---- the source mesh

std::unique_ptr<msh_Mesh2D> mms_MRBasicSweep2D::GetDerivedFaceMesh(gml_FaceGI const* face) const {
  gml_CellGI const* neighbour = OtherCell(face, cell_);
  mms_MeshRegion const* region = neighbour ? mms_GetMeshRegion(neighbour) : nullptr;
  msh_Mesh const* mesh = region ? (region->Mesh() ? region->Mesh() : region->PartMesh()) : nullptr;
  if (!mesh) return nullptr;
  return std::unique_ptr<msh_Mesh2D>(msh_MeshBuilder::BuildBoundaryMesh1stOrder(mesh, face, neighbour));
}

std::unique_ptr<msh_Mesh2D> mms_MRBasicSweep2D::MeshSourceFaces() {
  return MeshSourceWithMedialAxis() ? MeshSourceByMedialAxis() : MeshSourceFacesDirectly();
}

std::unique_ptr<msh_Mesh2D> mms_MRBasicSweep2D::MeshSourceFacesDirectly() {
  gsl_Vector d;
  bool const orient = GetSweepDirection(d);
  std::vector<std::unique_ptr<msh_Mesh2D>> meshes;
  for (int i = 0; sourceFaces_ && i < sourceFaces_->NumFaces(); ++i) {
    gml_FaceGI const* face = sourceFaces_->Face(i);
    bool const derived = IsFaceDerived(face, true);
    std::unique_ptr<msh_Mesh2D> m = derived ? GetDerivedFaceMesh(face) : mms_TakeFaceMesh(MakeSourceFaceRegion(face, false));
    if (!m || m->NumElements() == 0) Fail(kNoSourceMesh);
    if (orient) OrientSourceMesh(m.get(), d, derived);
    meshes.push_back(std::move(m));
  }
  if (meshes.empty()) Fail(kNoSourceMesh);
  if (meshes.size() == 1) return std::move(meshes.front());
  std::unique_ptr<msh_Mesh2D> merged = Merge(meshes, false);
  if (!merged) Fail(kNoSourceMesh);
  return merged;
}

std::unique_ptr<msh_Mesh2D> mms_MRBasicSweep2D::MeshSourceByMedialAxis() {
  if (!auxFaces_.empty()) {
    gml_CellGI const* beside = gml_Cast<gml_CellGI>(GetNeighbourCell(auxFaces_.front()));
    nextToStructuredHex_ = beside && Is(mms_GetMeshRegion(beside), mms_MRTopHex::TypeId());
  }
  gsl_Vector d;
  bool const orient = GetSweepDirection(d);
  std::size_t k = 0;
  int const sources = sourceFaces_ ? sourceFaces_->NumFaces() : 0;
  std::vector<std::unique_ptr<msh_Mesh2D>> meshes(std::size_t(std::max(sources, 0)));
  // Faces meshed whole on their own edge seeds, and faces meshed by pieces.
  std::vector<bool> whole(meshes.size(), false), byPieces(meshes.size(), false);
  for (int i = 0; i < sources; ++i) {
    gml_FaceGI const* face = sourceFaces_->Face(i);
    int const n = std::size_t(i) < auxFacesPerSource_.size() ? auxFacesPerSource_[std::size_t(i)] : -1;
    std::unique_ptr<msh_Mesh2D>& m = meshes[std::size_t(i)];
    bool const derived = IsFaceDerived(face, true);
    if (derived) {
      m = GetDerivedFaceMesh(face);
      k += std::size_t(std::max(n, 0));
    } else if (n > 0) {
      // Every piece must give a mesh, or the face is meshed whole: a source
      // with a hole is never made.
      std::vector<std::unique_ptr<msh_Mesh2D>> pieces;
      std::size_t const first = k;
      for (int j = 0; j < n; ++j) {
        if (k >= auxFaces_.size()) Fail(kNoSourceMesh);
        mms_MeshRegion* r = MakeSourceFaceRegion(auxFaces_[k++], true);
        if (!r) Fail(kNoSourceMesh);
        if (nextToStructuredHex_ && n > 1) OrientRectRegion(r);
        std::unique_ptr<msh_Mesh2D> piece = mms_TakeFaceMesh(r);
        if (!piece || piece->NumElements() == 0) {
          // The face is meshed whole instead (below).
          pieces.clear();
          k = first + std::size_t(n);
          break;
        }
        pieces.push_back(std::move(piece));
      }
      if (pieces.empty()) {
        m = MeshFaceByAdvancingFront(face);
        whole[std::size_t(i)] = true;
      } else if (n == 1) {
        m = std::move(pieces.front());
        AssociatePieceWithFace(*m, face);
      } else {
        m = Merge(pieces, true);
        if (!m) Fail(kNoSourceMesh);
        std::vector<int> before = m->GetEdgesNodes();
        AssociatePieceWithFace(*m, face);
        std::vector<int> after = m->GetEdgesNodes();
        m->ProjectNodes(TopoDS::Face(face->Shape()), after, before);
        if (SmoothingEnabled()) SmoothMergedFace(m.get());
      }
      byPieces[std::size_t(i)] = !whole[std::size_t(i)];
      // Pieces whose maps fold an element (a corner turned inside out, as
      // where one element spans a whole arc of a hole) would fold the
      // solids swept from it: the face is meshed whole instead.
      if (m && byPieces[std::size_t(i)] && HoldsFoldedElement(*m))
        if (std::unique_ptr<msh_Mesh2D> w = MeshFaceByAdvancingFront(face)) {
          m = std::move(w);
          whole[std::size_t(i)] = true;
        }
      // Pieces whose counts leave the face's own edge seeds (a ring of
      // pieces that takes its inner circle's count on its outer one) would
      // leave a crack beside the next face of the source: the face is
      // meshed whole on its seeds instead, or the source fails.
      if (m && !whole[std::size_t(i)] && !FollowsEdgeSeeds(*m, face)) {
        m = MeshFaceByAdvancingFront(face);
        whole[std::size_t(i)] = true;
      }
      if (whole[std::size_t(i)]) byPieces[std::size_t(i)] = false;
    } else if (k < auxFaces_.size()) {
      m = mms_TakeFaceMesh(MakeSourceFaceRegion(auxFaces_[k++], true));
    }
    if (!m || m->NumElements() == 0) Fail(kNoSourceMesh);
  }
  std::unordered_map<gml_EdgeGI const*, std::vector<std::size_t>> facesOf;
  for (std::size_t i = 0; i < meshes.size(); ++i)
    if (whole[i] || byPieces[i])
      for (gml_EdgeGI* e : sourceFaces_->Face(int(i))->Edges()) facesOf[e].push_back(i);
  // Where a piece runs narrow (a ring whose hole comes near its square, a
  // strip between pieces), its rows hold thin quadrilaterals of near flat
  // corners. Such a face is set against the face meshed whole: the faces
  // by pieces joined to it through shared edges go whole together where
  // the worst corner of them all gets better.
  std::vector<char> tried(meshes.size(), 0);
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    if (!byPieces[i] || tried[i] || !(LeastDistortion(*meshes[i]) < kPoorPieces)) continue;
    std::vector<std::size_t> group{i};
    tried[i] = 1;
    for (std::size_t g = 0; g < group.size(); ++g)
      for (gml_EdgeGI* e : sourceFaces_->Face(int(group[g]))->Edges())
        for (std::size_t j : facesOf[e])
          if (byPieces[j] && !tried[j]) {
            tried[j] = 1;
            group.push_back(j);
          }
    double pieces = 1.0, better = 1.0;
    std::vector<std::unique_ptr<msh_Mesh2D>> replaced;
    for (std::size_t j : group) {
      pieces = std::min(pieces, LeastDistortion(*meshes[j]));
      replaced.push_back(MeshFaceByAdvancingFront(sourceFaces_->Face(int(j))));
      msh_Mesh2D const* w = replaced.back().get();
      bool const fit = w && w->NumElements() > 0 && (AllQuadrilaterals(*w) || !AllQuadrilaterals(*meshes[j]));
      better = fit ? std::min(better, LeastDistortion(*w)) : 0.0;
    }
    if (!(better > pieces + kWholeGain)) continue;
    for (std::size_t g = 0; g < group.size(); ++g) {
      meshes[group[g]] = std::move(replaced[g]);
      whole[group[g]] = true;
      byPieces[group[g]] = false;
    }
  }
  // A face meshed by pieces beside one meshed whole places its nodes on
  // their shared edge piece by piece, the other evenly along the edge: it
  // is meshed whole too, on the same edge seeds, so that the two meet.
  std::vector<std::size_t> spread;
  for (std::size_t i = 0; i < meshes.size(); ++i)
    if (whole[i]) spread.push_back(i);
  while (!spread.empty()) {
    std::size_t const j = spread.back();
    spread.pop_back();
    for (gml_EdgeGI* e : sourceFaces_->Face(int(j))->Edges())
      for (std::size_t i : facesOf[e]) {
        if (!byPieces[i]) continue;
        meshes[i] = MeshFaceByAdvancingFront(sourceFaces_->Face(int(i)));
        if (!meshes[i] || meshes[i]->NumElements() == 0) Fail(kNoSourceMesh);
        byPieces[i] = false;
        spread.push_back(i);
      }
  }
  if (orient)
    for (std::size_t i = 0; i < meshes.size(); ++i)
      OrientSourceMesh(meshes[i].get(), d, IsFaceDerived(sourceFaces_->Face(int(i)), true));
  if (meshes.empty()) Fail(kNoSourceMesh);
  std::unique_ptr<msh_Mesh2D> result = meshes.size() == 1 ? std::move(meshes.front()) : Merge(meshes, false);
  if (!result) Fail(kNoSourceMesh);
  return result;
}

// A source face one of whose pieces gives no structured mesh (its opposite
// sides carry counts that no map joins, or the map leaves the piece) is
// meshed whole by the advancing front on the seeds of its own edges, which
// its side faces share.
std::unique_ptr<msh_Mesh2D> mms_MRBasicSweep2D::MeshFaceByAdvancingFront(gml_FaceGI const* face) {
  bool const front = face->PtrFrontCell() == cell_;
  mms_MeshRegion* region = mms_GetMeshRegion(face, mms_MRT_QuadMorph, front);
  if (!region) region = att_MakeOnChain<mms_MRQuadMorph>(face, front);
  region->SetActive(true);
  auto* morph = region->DynTypeId() == mms_MRQuadMorph::TypeId() ? static_cast<mms_MRQuadMorph*>(region) : nullptr;
  if (morph) morph->SetAllowStructAlg(mms_GetAllowStructAlg(cell_) == 1);
  try {
    // Quadrilaterals only first, so that the sweep gives hexahedra; then
    // with triangles, which give wedges.
    if (morph) {
      morph->SetAllQuads(true);
      std::unique_ptr<msh_Mesh2D> quads = mms_TakeFaceMesh(region);
      morph->SetAllQuads(false);
      if (quads && quads->NumElements() > 0) return quads;
    }
    return mms_TakeFaceMesh(region);
  } catch (uti_InterruptedException const&) {
    throw;
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (nex_Exception const&) {
    return nullptr;
  }
}

// A face merged from pieces is smoothed on its own: the nodes of its edges
// stay, and the meshes of derived faces beside it are not moved.
// A smoothing that turns an element corner over keeps the nodes from before.
void mms_MRBasicSweep2D::SmoothMergedFace(msh_Mesh2D* mesh) const {
  bme_NodeData const before = mesh->ConstGetNodeData();
  std::vector<gsl_Vector> const corners = CornerNormals(*mesh);
  msh_Smoother smoother(NumSmoothingIterations(), 1);
  smoother.SetSurfaces([](gml_FaceGI const* f, TopoDS_Face& surface) {
    surface = TopoDS::Face(f->Shape());
    return !surface.IsNull();
  });
  smoother.SetOption(msh_Smoother::Relax, false);
  smoother.Smooth2D(mesh);
  std::vector<gsl_Vector> const after = CornerNormals(*mesh);
  for (std::size_t i = 0; i < corners.size() && i < after.size(); ++i)
    if (!(corners[i].Dot(after[i]) > 0.0)) {
      mesh->GetNodeData() = before;
      return;
    }
}
