// Refinement of the seed-conforming triangulation to the element sizes,
// and the adaptive road that starts from the face's existing mesh.
#include <algorithm>

#include "bgm_AdaptiveSize.h"
#include "bme_ElementData.h"
#include "gml_GeometricModel.h"
#include "mms_MRAutoTri.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "vtp_VirtualTopology.h"

void mms_MRAutoTri::Refine() {
  tri_MeshRefiner& r = *refiner_;
  if (debug_ < 10 || debug_ > 18) {
    if (debug_) pnt_debugPrint("\nStart refining mesh......\n");
    std::vector<btr_Vec> singular;
    for (int i = 0; i < coedgeCount_; ++i) {
      int n = CoedgeDegenerate(i) ? vertexNodes_[std::size_t(startVertex_[std::size_t(i)])] : -1;
      if (n >= 0) singular.push_back(r.Coord(n));
    }
    // A vertex where the surface shrinks to a point with no edge closing
    // the face there (an apex read from some files) is one too.
    for (int n : vertexNodes_) {
      if (n < 0 || !r.NodeLive(n) || !r.Surface().Shrinks(r.Node(n).U(), r.Node(n).V())) continue;
      btr_Vec const p = r.Coord(n);
      if (std::none_of(singular.begin(), singular.end(), [&](btr_Vec const& q) { return btr_Distance(p, q) == 0.0; }))
        singular.push_back(p);
    }
    r.SetSingularPoints(std::move(singular));
    r.SetWallGap(WallGap());
    r.RefineMesh(10000);
    r.MakeAllNodesOptimal(tri_SC_Delaunay);
    // The swaps join nodes that refinement left in rows a quarter of a size
    // apart (near an apex); those on thin elements go, and the holes they
    // leave are refined.
    if (r.DeleteCrowdedNodesOfThinElements() > 0) {
      r.RefineMesh(10000);
      r.MakeAllNodesOptimal(tri_SC_Delaunay);
    }
    r.SetWallGap(nullptr);
    if (debug_ != 20) {
      if (!planar_) {
        int swaps = r.MakeAllNodesOptimal(tri_SC_Curvature);
        if (debug_) pnt_debugPrint("\nCurvature based semi-final swaps: %d\n", swaps);
      }
      if (debug_ != 21) {
        r.SmoothAllInteriorNodes();
        int swaps = r.MakeAllNodesOptimal(tri_SC_Curvature);
        if (debug_) pnt_debugPrint("\nCurvature based final swaps: %d\n", swaps);
        // A seam node's fan onto a row the curvature crowded (near an
        // apex) keeps thin corners that no swap opens.
        if (!planar_) {
          int collapsed = r.CollapseThinCornersOnEdges();
          if (collapsed > 0) r.MakeAllNodesOptimal(tri_SC_Curvature);
          if (debug_) pnt_debugPrint("\nNodes collapsed off thin corners on edges: %d\n", collapsed);
        }
        int moves = r.EvenSingularFans();
        if (debug_) pnt_debugPrint("\nMoves evening the fans round singular points: %d\n", moves);
      }
    }
    if (debug_) r.PrintStatistics();
  } else if (debug_ >= 15) {
    static int const passes[] = {1, 2, 5, 10};
    if (debug_) pnt_debugPrint("\nStart refining mesh......\n");
    if (!r.RefineMesh(passes[debug_ - 15])) ThrowUnexpected();
  }
  if (debug_) {
    pnt_debugPrint("\nCompleted mesh refinement.\n");
    bool compatible = CheckBoundaryCompatibility();
    pnt_debugPrint("Boundary compatibility: %s\n", compatible ? "yes" : "no");
  }
  if (debug_ != 0 && debug_ != 1) {
    pnt_debugPrint("Now check the mesh...\n");
    r.CheckMesh();
  }
}

bool mms_MRAutoTri::AdaptiveRemesh() {
  return GuardedStep([&] {
    if (!BuildRefinerFromNativeMesh()) return false;
    MatchSeeds(true);
    Refine();
    return true;
  });
}

bool mms_MRAutoTri::BuildRefinerFromNativeMesh() {
  if (debug_) pnt_debugPrint("\n\n\n\n***START TRI MESHING ***\n");
  auto const* background = static_cast<bgm_AdaptiveSize const*>(AdaptivityData());
  std::unique_ptr<msh_Mesh> native;
  cow_List<float> sizes;
  if (!background || !background->NativeFaceMesh(face_, native, sizes) || !native) {
    if (debug_) pnt_debugPrint("Cannot retreive native face mesh for adaptive remeshing.\n");
    return false;
  }
  if (debug_)
    pnt_debugPrint("Retrieved a native face mesh with %d elements and %d nodes.", native->NumElements(),
                   native->NumNodes());
  CollectBoundary();
  std::unique_ptr<btr_Mesh> triangulation = NativeMeshToTriangulation(*native);
  native.reset();
  if (!triangulation) ThrowUnexpected();
  refiner_ = MakeRefiner(std::move(triangulation), planar_);
  if (!refiner_ || !refiner_->HasMesh()) ThrowUnexpected();
  tri_MeshRefiner& r = *refiner_;
  OrderCoedgeNodes();
  r.SetAttempt(1);
  for (int v = 0; v < vertexCount_; ++v) {
    int n = vertexNodes_[std::size_t(v)];
    if (n < 0) {
      if (debug_) pnt_debugPrint("Mesh Error: a vertex is not meshed\n");
      ThrowUnexpected();
    }
    r.SetFixedNode(n, true);
  }
  SetBoundaryNodeTypes();
  AddInteriorEdgeSegments();
  if (!CheckBoundaryCompatibility()) ThrowUnexpected();
  if (debug_) pnt_debugPrint("\n.....End of building mesh refiner object from native mesh.\n");
  SanityCheck("Start sanity checks for the initial mesh...\n");
  if (r.NumNodes() != r.NodeArrayLength()) ThrowUnexpected();
  if (sizes.Length() != r.NumNodes()) {
    AdaptiveSizes();
    return true;
  }
  for (int i = 0; i < sizes.Length(); ++i) {
    if (!(sizes[i] > 0.0f)) {
      if (debug_)
        pnt_debugPrint("Warning: Non-positive adaptive size encountered, for mesh identical to that in Zor.\n");
      AdaptiveSizes();
      break;
    }
    r.SetElemSize(i, double(sizes[i]));
  }
  return true;
}

std::unique_ptr<btr_Mesh> mms_MRAutoTri::NativeMeshToTriangulation(msh_Mesh const& native) {
  bme_NodeData const& nodes = native.ConstGetNodeData();
  bme_ElementData const& elements = native.ConstGetElementData();
  auto mesh = std::make_unique<btr_Mesh>(MeshedSurface());
  mesh->Reserve(nodes.NumNodes(), 2 * elements.NumElements());
  btr_Surface const& surface = *mesh->Surface();
  double u = 0.0, v = 0.0;
  for (int i = 0; i < nodes.NumNodes(); ++i) {
    double const* c = nodes.Coords(i);
    btr_Vec p{c[0], c[1], c[2]};
    surface.Project(p, u, v);
    mesh->AddNode(btr_NativeNode(p, u, v, btr_PT_Face, face_));
  }
  for (int e = 0; e < elements.NumElements(); ++e) {
    int const* n = elements.Connectivity(e);
    int count = elements.GetClass(e)->NumNodesPerElement();
    if (count == 3) {
      mesh->AddTriangle(n[0], n[1], n[2]);
    } else if (count == 4) {
      mesh->AddTriangle(n[0], n[1], n[2]);
      mesh->AddTriangle(n[2], n[3], n[0]);
    } else {
      ThrowUnexpected();
    }
  }
  vertexNodes_.assign(std::size_t(vertexCount_), -1);
  coedgeNodes_ = std::make_unique<Rows>(std::size_t(coedgeCount_));
  for (auto& row : *coedgeNodes_) row.reserve(10);
  if (msh_DVertexArray const* dvl = native.Dvl())
    for (int k = 0; k < dvl->NumDEntities(); ++k) {
      msh_DVertex const& d = dvl->Get(k);
      auto it = std::find(vertices_.begin(), vertices_.end(), d.GVertex());
      if (it == vertices_.end() || d.NodeIndex() < 0 || d.NodeIndex() >= mesh->NumNodes()) ThrowUnexpected();
      vertexNodes_[std::size_t(it - vertices_.begin())] = d.NodeIndex();
      mesh->Node(d.NodeIndex()).SetParent(btr_PT_Vertex, d.GVertex());
    }
  bool shown = boundary_ != nullptr;
  std::vector<int> combined;  // rows of virtual coedges, ordered at the end
  if (msh_DCoedgeArray const* dcel = native.Dcel())
    for (int k = 0; k < dcel->NumDEntities(); ++k) {
      msh_DCoedge const& d = dcel->Get(k);
      // A discrete coedge of a child of a virtual coedge gives part of its row.
      vtp_Coedge const* parent = shown ? ShownParentCoedge(d.GCoedge()) : nullptr;
      int i = CoedgeIndexOf(parent ? static_cast<gml_GeometricComponent const*>(parent) : d.GCoedge());
      if (i < 0) ThrowUnexpected();
      std::vector<int>& row = (*coedgeNodes_)[std::size_t(i)];
      if (!parent && !row.empty()) continue;
      if (parent && std::find(combined.begin(), combined.end(), i) == combined.end()) combined.push_back(i);
      std::vector<int> const& chain = d.Nodes();
      for (std::size_t j = parent ? 0 : 1; j + (parent ? 0 : 1) < chain.size(); ++j) {
        int n = chain[j];
        if (n < 0 || n >= mesh->NumNodes()) ThrowUnexpected();
        // A joint is an end of two children's chains; the coedge's own ends
        // are vertex nodes.
        bool end = j == 0 || j + 1 == chain.size();
        if (end && (std::find(vertexNodes_.begin(), vertexNodes_.end(), n) != vertexNodes_.end() ||
                    std::find(row.begin(), row.end(), n) != row.end()))
          continue;
        btr_Vec const& p = mesh->Node(n).Coord();
        mesh->Node(n).SetParent(btr_PT_Edge, CoedgeComponent(i));
        mesh->Node(n).SetCurveParam(CoedgeParamOf(i, gsl_Point(p[0], p[1], p[2])));
        row.push_back(n);
      }
    }
  for (int i : combined) {
    std::vector<int>& row = (*coedgeNodes_)[std::size_t(i)];
    std::sort(row.begin(), row.end(),
              [&](int a, int b) { return mesh->Node(a).CurveParam() < mesh->Node(b).CurveParam(); });
  }
  return mesh;
}
