// The block mesh of the structured hexahedron region: boundary nodes from
// the six face meshes, interior nodes by transfinite interpolation between
// them, C3D8R bricks in grid order, and the discrete topology renumbered
// from the face meshes.
#include <memory>
#include <unordered_set>
#include <vector>

#include "bme_ElementData.h"
#include "cmdC_WIP.h"
#include "mem_NoFillAllocator.h"
#include "mms_LabelMap.h"
#include "mms_MRTopHex.h"
#include "msh_Mesh.h"
#include "msh_SideMeshUniform.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {
char const* const kNoEdgeCode = "mms_MRTopHex:Error: cannot find element's edgeCode";
char const* const kInconsistent = "mms_MRTopHex:Error: Inconsistent boundary mesh detected";

[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }

// Mean normalised position of node `index` on the four edge sides.
std::vector<double> MeanParams(mms_SideCurve const* sides, int const which[4], int count) {
  std::vector<double> out(std::size_t(count), 0.0);
  for (int s = 0; s < 4; ++s) {
    std::vector<double> const& p = sides[which[s]].NodeParams();
    if (int(p.size()) != count) Fail(kInconsistent);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += p[i] / 4;
  }
  return out;
}

// Milestones of a large block: about a hundred, none for 20000 bricks or
// fewer.
class BrickProgress {
public:
  explicit BrickProgress(int bricks)
      : step_(bricks > 20000 ? bricks / 100 : 0), threshold_(step_),
        text_(mms_LabelMap::LabelString("mms_StructuredMesh_Progress")) {}
  void Step(int made) {
    if (step_ <= 0 || made <= threshold_) return;
    threshold_ += step_;
    ++counter_;
    cmdC_GetWIP()->Milestone(text_, atr_String(""), counter_, 100);
  }

private:
  int step_;
  int threshold_;
  int counter_ = 0;
  atr_String text_;
};

// Edge code of the brick edge joining local nodes a and b (either way).
int BrickEdgeCode(int a, int b) {
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 4}};
  for (int e = 0; e < 12; ++e)
    if ((kEdges[e][0] == a && kEdges[e][1] == b) || (kEdges[e][0] == b && kEdges[e][1] == a)) return e + 1;
  return 0;
}
}  // namespace

void mms_MRTopHex::BuildNodesAndElements(msh_SideMeshUniform* const f[6], std::unique_ptr<msh_NodeData>& nodesOut,
                                         std::unique_ptr<bme_ElementData>& elementsOut) {
  nodesOut.reset();
  elementsOut.reset();
  int const nu = f[0]->NumElemInRow() + 1, nv = f[0]->NumElemInCol() + 1, nw = f[2]->NumElemInCol() + 1;
  if (nu < 2 || nv < 2 || nw < 2) Fail(kInconsistent);
  int const L = nu * nv;
  int const bricks = (nu - 1) * (nv - 1) * (nw - 1);
  for (mms_SideCurve& e : edgeSides_)
    if (!e.HasNodes()) e.DistributeNodes();
  static constexpr int kU[4] = {0, 2, 4, 6}, kV[4] = {1, 3, 5, 7}, kW[4] = {8, 9, 10, 11};
  std::vector<double> const pu = MeanParams(edgeSides_, kU, nu);
  std::vector<double> const pv = MeanParams(edgeSides_, kV, nv);
  std::vector<double> const pw = MeanParams(edgeSides_, kW, nw);

  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(L * nw);
  mem_NoFillVector<int> conn;
  conn.reserve(std::size_t(bricks) * 8);
  BrickProgress progress(bricks);

  auto take = [&](msh_SideMeshUniform const* face, int i, int j) {
    bme_NodeData const& fd = face->Mesh().ConstGetNodeData();
    int const x = i + (face->NumElemInRow() + 1) * j;
    double const* p = fd.Coords(x);
    int n = nodes->Append(p[0], p[1], p[2], (unsigned char)1);
    if (double const* uv = fd.Parameters(x)) nodes->SetParameters(n, uv[0], uv[1], 0.0);
  };
  auto brick = [&](int i, int j, int k) {
    int const b = (i - 1) + nu * (j - 1) + L * (k - 1);
    conn.insert(conn.end(), {b, b + 1, b + 1 + nu, b + nu, b + L, b + 1 + L, b + 1 + nu + L, b + nu + L});
  };
  auto made = [&] { return int(conn.size() / 8); };

  // Corner points and the edge rows and columns used by the interpolation.
  auto at = [&](int face, int i, int j) { return f[face]->NodeAt(i, j); };
  double const* C[8] = {at(0, 0, 0),      at(0, nu - 1, 0),      at(0, nu - 1, nv - 1), at(5, 0, 0),
                        at(1, 0, 0),      at(1, nu - 1, 0),      at(1, nu - 1, nv - 1), at(1, 0, nv - 1)};
  auto interpolate = [&](int i, int j, int k) {
    double const u = pu[std::size_t(i)], v = pv[std::size_t(j)], w = pw[std::size_t(k)];
    double const* F0 = at(0, i, j);
    double const* F1 = at(1, i, j);
    double const* F2 = at(2, j, k);
    double const* F3 = at(3, j, k);
    double const* F4 = at(4, i, k);
    double const* F5 = at(5, i, k);
    double const* E0 = at(0, i, 0);
    double const* E2 = at(5, i, 0);
    double const* E4 = at(1, i, 0);
    double const* E6 = at(1, i, nv - 1);
    double const* E1 = at(0, nu - 1, j);
    double const* E3 = at(0, 0, j);
    double const* E5 = at(1, nu - 1, j);
    double const* E7 = at(1, 0, j);
    double const* E8 = at(3, 0, k);
    double const* E9 = at(3, nv - 1, k);
    double const* E10 = at(2, nv - 1, k);
    double const* E11 = at(2, 0, k);
    double const U = 1 - u, V = 1 - v, W = 1 - w;
    double p[3];
    for (int d = 0; d < 3; ++d) {
      double const faces = U * F2[d] + u * F3[d] + V * F4[d] + v * F5[d] + W * F0[d] + w * F1[d];
      double const edges = V * W * E0[d] + v * W * E2[d] + V * w * E4[d] + v * w * E6[d] + U * W * E3[d] +
                           u * W * E1[d] + U * w * E7[d] + u * w * E5[d] + U * V * E11[d] + u * V * E8[d] +
                           U * v * E10[d] + u * v * E9[d];
      double const corners = U * V * W * C[0][d] + u * V * W * C[1][d] + u * v * W * C[2][d] + U * v * W * C[3][d] +
                             U * V * w * C[4][d] + u * V * w * C[5][d] + u * v * w * C[6][d] + U * v * w * C[7][d];
      p[d] = faces - edges + corners;
    }
    nodes->Append(p[0], p[1], p[2], (unsigned char)0);
  };

  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) take(f[0], i, j);
  for (int k = 1; k + 1 < nw; ++k) {
    progress.Step(made());
    if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
    for (int i = 0; i < nu; ++i) take(f[4], i, k);
    for (int j = 1; j + 1 < nv; ++j) {
      progress.Step(made());
      take(f[2], j, k);
      for (int i = 1; i + 1 < nu; ++i) {
        interpolate(i, j, k);
        brick(i, j, k);
      }
      take(f[3], j, k);
      brick(nu - 1, j, k);
    }
    take(f[5], 0, k);
    for (int i = 1; i < nu; ++i) {
      progress.Step(made());
      take(f[5], i, k);
      brick(i, nv - 1, k);
    }
  }
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) take(f[1], i, j);
  for (int j = 1; j < nv; ++j)
    for (int i = 1; i < nu; ++i) brick(i, j, nw - 1);

  // Orientation from the first brick.
  auto point = [&](int n) { return nodes->Coords(n); };
  double const* p0 = point(conn[0]);
  double const* p1 = point(conn[1]);
  double const* p3 = point(conn[3]);
  double const* p4 = point(conn[4]);
  double a[3], b[3], c[3];
  for (int d = 0; d < 3; ++d) {
    a[d] = p1[d] - p0[d];
    b[d] = p3[d] - p0[d];
    c[d] = p4[d] - p0[d];
  }
  double const volume =
      (a[1] * b[2] - a[2] * b[1]) * c[0] + (a[2] * b[0] - a[0] * b[2]) * c[1] + (a[0] * b[1] - a[1] * b[0]) * c[2];
  positiveOrientation_ = volume >= 0;
  if (!positiveOrientation_)
    for (std::size_t e = 0; e < conn.size(); e += 8)
      for (std::size_t m = 0; m < 4; ++m) std::swap(conn[e + m], conn[e + m + 4]);

  auto elements = std::make_unique<bme_ElementData>();
  elements->AddClass(bme_ElementClass::ConstructObject(bricks, "C3D8R", std::move(conn)));
  nodesOut = std::move(nodes);
  elementsOut = std::move(elements);
}

void mms_MRTopHex::BuildTopologyRecords(msh_Mesh3D& mesh, msh_SideMeshUniform* const f[6]) const {
  int const nu = f[0]->NumElemInRow() + 1, nv = f[0]->NumElemInCol() + 1, nw = f[2]->NumElemInCol() + 1;
  int const L = nu * nv, B = (nu - 1) * (nv - 1);
  auto node = [&](int k, int x) {
    switch (k) {
      case 0: return x;
      case 1: return x + L * (nw - 1);
      case 2: return L * (x / nv) + nu * (x % nv);
      case 3: return L * (x / nv) + nu * (x % nv) + nu - 1;
      case 4: return L * (x / nu) + x % nu;
      default: return L * (x / nu) + x % nu + nu * (nv - 1);
    }
  };
  auto element = [&](int k, int y) {
    switch (k) {
      case 0: return y;
      case 1: return y + B * (nw - 2);
      case 2: return B * (y / (nv - 1)) + (nu - 1) * (y % (nv - 1));
      case 3: return B * (y / (nv - 1)) + (nu - 1) * (y % (nv - 1)) + nu - 2;
      case 4: return B * (y / (nu - 1)) + y % (nu - 1);
      default: return B * (y / (nu - 1)) + y % (nu - 1) + (nu - 1) * (nv - 2);
    }
  };
  auto bottomOrTopRow = [&](int k, int x, bool top) {
    int const width = k == 2 || k == 3 ? nv : nu;
    return top ? x >= width * (nw - 1) : x < width;
  };

  auto dvl = std::make_unique<msh_DVertexArray>();
  std::unordered_set<int> vertexNodes;
  for (int k = 0; k < 6; ++k) {
    msh_DVertexArray const* src = f[k]->Mesh().Dvl();
    for (int i = 0; src && i < src->NumDEntities(); ++i) {
      int const x = src->Get(i).NodeIndex();
      if (k >= 2 && (bottomOrTopRow(k, x, false) || bottomOrTopRow(k, x, true))) continue;
      if (k >= 4 && (x % nu == 0 || x % nu == nu - 1)) continue;
      int const n = node(k, x);
      if (!vertexNodes.insert(n).second) continue;
      dvl->Append(std::make_unique<msh_DVertex>(n, src->Get(i).GVertex()));
    }
  }

  bme_ElementData const& ed = mesh.ConstGetElementData();
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  std::unordered_set<gml_EdgeGI const*> edges;
  for (int k = 0; k < 6; ++k) {
    msh_DCoedgeArray const* src = f[k]->Mesh().Dcel();
    msh_PolyFace const& group = faceGroups_[std::size_t(k)];
    for (int i = 0; src && i < src->NumDEntities(); ++i) {
      msh_DCoedge const& c = src->Get(i);
      std::vector<int> const& xs = c.Nodes();
      if (xs.size() < 2 || c.Elements().size() + 1 != xs.size()) continue;
      bool const internal = group.IsInternalEdge(c.GCoedge()->Edge());
      if (k >= 4 && !internal) continue;
      if (k == 2 || k == 3) {
        bool const bottom = bottomOrTopRow(k, xs.front(), false) && bottomOrTopRow(k, xs.back(), false);
        bool const top = bottomOrTopRow(k, xs.front(), true) && bottomOrTopRow(k, xs.back(), true);
        if (!internal && (bottom || top)) continue;
      }
      if (!edges.insert(c.GCoedge()->Edge()).second) continue;
      int const m = int(c.Elements().size());
      std::vector<int> nodes(xs.size()), elems(std::size_t(m), 0);
      std::vector<signed char> codes(std::size_t(m), 0);
      for (std::size_t q = 0; q < xs.size(); ++q) nodes[q] = node(k, xs[q]);
      for (int q = 0; q < m; ++q) {
        int const e = element(k, c.Elements()[std::size_t(q)]);
        if (e < 0 || e >= ed.NumElements()) Fail(kNoEdgeCode);
        int const* brick = ed.Connectivity(e);
        int la = -1, lb = -1;
        for (int l = 0; l < 8; ++l) {
          if (brick[l] == nodes[std::size_t(q)]) la = l;
          if (brick[l] == nodes[std::size_t(q) + 1]) lb = l;
        }
        int const code = la < 0 || lb < 0 ? 0 : BrickEdgeCode(la, lb);
        if (!code) Fail(kNoEdgeCode);
        elems[std::size_t(q)] = e;
        codes[std::size_t(q)] = (signed char)code;
      }
      auto* d = dcel->Append(std::make_unique<msh_DCoedge>(c.GCoedge()));
      d->SetDataMembers(c.GCoedge(), m + 1, m, nodes.data(), elems.data(), codes.data());
    }
  }

  auto dfl = std::make_unique<msh_DFaceArray>();
  int const codes[6] = {positiveOrientation_ ? 1 : 2, positiveOrientation_ ? 2 : 1, 6, 4, 3, 5};
  for (int k = 0; k < 6; ++k) {
    msh_DFaceArray const* src = f[k]->Mesh().Dfl();
    for (int i = 0; src && i < src->NumDEntities(); ++i) {
      msh_DFace const& s = src->Get(i);
      std::vector<int> nodes(s.Nodes().size()), elems(s.Elements().size());
      for (std::size_t q = 0; q < nodes.size(); ++q) nodes[q] = node(k, s.Nodes()[q]);
      for (std::size_t q = 0; q < elems.size(); ++q) elems[q] = element(k, s.Elements()[q]);
      auto* d = dfl->Append(std::make_unique<msh_DFace>(s.GFace()));
      std::size_t const count = elems.size();
      d->SetDataMembers(cell_, std::move(nodes), std::move(elems),
                        std::vector<unsigned char>(count, (unsigned char)codes[k]));
      d->SetBndrSeeds(s.GetBndrSeeds());
      d->SetDFType(0);
    }
  }

  auto dcl = std::make_unique<msh_DCellArray>();
  msh_DCell* cell = dcl->Append(std::make_unique<msh_DCell>(cell_));
  cell->SetFromMesh3D(mesh);
  cell->SetGCell(cell_);

  mesh.SetDvl(std::move(dvl));
  mesh.SetDcel(std::move(dcel));
  mesh.SetDfl(std::move(dfl));
  mesh.SetDcl(std::move(dcl));
}
