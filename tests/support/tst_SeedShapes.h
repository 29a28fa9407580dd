#pragma once
// Table topologies for the seed-problem tests and benchmarks: a plate of nx by ny
// structured quadrilateral shell faces, or a ring of such faces round a
// band, and a cube of one cell with its seed problem.
#include <vector>

#include "mdp_IntPro.h"
#include "mdp_TableTopology.h"

// Faces f(i, j) = 1 + i + j nx; each a loop bottom, right, top, left, with a
// four-sided structured rectangle of one coedge a side and a transition
// type that allows neither a uniform nor a transition pattern. With `ring`
// the last column's right edge is the first column's left edge.
struct tst_SeedPlate {
  tst_SeedPlate(int nx, int ny, bool ring = false, int count = 4) : nx(nx), ny(ny) {
    int columns = ring ? nx : nx + 1;
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i < nx; ++i) {
        std::vector<int> faces;
        if (j > 0) faces.push_back(F(i, j - 1));
        if (j < ny) faces.push_back(F(i, j));
        h.push_back(m.AddEdge(1, count, faces) ? m.EdgeCount() - 1 : -1);
      }
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < columns; ++i) {
        std::vector<int> faces;
        if (ring) {
          faces = {F((i + nx - 1) % nx, j), F(i, j)};
        } else {
          if (i > 0) faces.push_back(F(i - 1, j));
          if (i < nx) faces.push_back(F(i, j));
        }
        v.push_back(m.AddEdge(1, count, faces) ? m.EdgeCount() - 1 : -1);
      }
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        int right = ring ? (i + 1) % nx : i + 1;
        mdp_CoedgeList loop = m.AddLoop(F(i, j), {H(i, j), V(right, j, columns), H(i, j + 1), V(i, j, columns)});
        m.Face(F(i, j))->transitionType = 2;
        mdp_TableFaceRegion* r = m.Face(F(i, j))->SetRegion(mdp_FRT_TopRect);
        for (mdp_Coedge const* c : loop) r->sides.push_back({c});
      }
  }
  int F(int i, int j) const { return 1 + i + j * nx; }
  int H(int i, int j) const { return h[std::size_t(i + j * nx)]; }
  int V(int i, int j, int columns) const { return v[std::size_t(i + j * columns)]; }
  mdp_TableFace* Face(int i, int j) { return m.Face(F(i, j)); }
  mdp_FaceList AllFaces() {
    mdp_FaceList out;
    for (int f = 1; f <= nx * ny; ++f) out.push_back(m.Face(f));
    return out;
  }
  int nx, ny;
  std::vector<int> h, v;
  mdp_TableModel m;
};

// A unit cube of one cell: edges 0-3 the bottom ring, 4-7 the top ring,
// 8-11 the verticals; faces 1 bottom, 2 top, 3 front, 4 right, 5 back,
// 6 left, each the cell's (in front).
struct tst_SeedCube {
  explicit tst_SeedCube(std::vector<int> const& status = std::vector<int>(12, 1)) {
    static int const faces[12][2] = {{1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 3}, {2, 4},
                                     {2, 5}, {2, 6}, {3, 6}, {3, 4}, {4, 5}, {5, 6}};
    for (int e = 0; e < 12; ++e) m.AddEdge(status[std::size_t(e)], 3 + e % 3, {faces[e][0], faces[e][1]});
    m.AddLoop(1, {0, 1, 2, 3});
    m.AddLoop(2, {4, 5, 6, 7});
    m.AddLoop(3, {0, 9, 4, 8});
    m.AddLoop(4, {1, 10, 5, 9});
    m.AddLoop(5, {2, 11, 6, 10});
    m.AddLoop(6, {3, 8, 7, 11});
    cell = m.AddCell();
    for (int f = 1; f <= 6; ++f) m.SetFaceCells(f, 1, 0);
    ip.SetModel(&m);
    ip.CreateArrays(40);
  }
  mdp_Coedge const* On(int edge, int face) { return m.EdgeCoedgeOnFace(edge, face); }
  mdp_Face const* F(int i) { return m.Face(i); }
  // Radial densities of every face in the cell, in the arrays.
  void FaceRadials() {
    for (int f = 1; f <= 6; ++f) ip.RDs().Add(ip.EnsureFaceRadialDensity(F(f), cell), ip.GlobalVars());
  }
  mdp_TableModel m;
  mdp_TableCell* cell = nullptr;
  mdp_IntPro ip{false};
};

// n unit cubes in a row along x, cube k (cell k + 1) from x = k to k + 1,
// each meshed by a structured hexahedron whose region gives every face its
// four one-coedge sides, which are also the faces' geometric sides. Cross
// face k (face k + 1) lies at x = k; cube k then has bottom (z = 0), top,
// front (y = 0) and back faces n + 2 + 4k to n + 5 + 4k. Every edge is
// seeded with `count` elements, status `status`.
struct tst_SeedHexRow {
  explicit tst_SeedHexRow(int n, int count = 2, int status = 1) : n(n) {
    // Edges along x: corners y0z0, y1z0, y1z1, y0z1 (faces bottom/front,
    // bottom/back, top/back, top/front).
    static int const xFaces[4][2] = {{0, 2}, {0, 3}, {1, 3}, {1, 2}};
    for (int corner = 0; corner < 4; ++corner)
      for (int k = 0; k < n; ++k) {
        xEdge[corner].push_back(m.EdgeCount());
        m.AddEdge(status, count, {Side(k, xFaces[corner][0]), Side(k, xFaces[corner][1])});
      }
    // Edges of cross face k: along y at z = 0 (bottoms), along z at y = 1
    // (backs), along y at z = 1 (tops), along z at y = 0 (fronts).
    static int const crossSides[4] = {0, 3, 1, 2};
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j < 4; ++j) {
        std::vector<int> faces{k + 1};
        if (k > 0) faces.push_back(Side(k - 1, crossSides[j]));
        if (k < n) faces.push_back(Side(k, crossSides[j]));
        crossEdge.push_back(m.EdgeCount());
        m.AddEdge(status, count, faces);
      }
    for (int k = 0; k <= n; ++k) m.AddLoop(k + 1, {X(k, 0), X(k, 1), X(k, 2), X(k, 3)});
    for (int k = 0; k < n; ++k) {
      m.AddLoop(Side(k, 0), {xEdge[0][std::size_t(k)], X(k + 1, 0), xEdge[1][std::size_t(k)], X(k, 0)});
      m.AddLoop(Side(k, 1), {xEdge[3][std::size_t(k)], X(k + 1, 2), xEdge[2][std::size_t(k)], X(k, 2)});
      m.AddLoop(Side(k, 2), {xEdge[0][std::size_t(k)], X(k + 1, 3), xEdge[3][std::size_t(k)], X(k, 3)});
      m.AddLoop(Side(k, 3), {xEdge[1][std::size_t(k)], X(k + 1, 1), xEdge[2][std::size_t(k)], X(k, 1)});
    }
    for (int k = 0; k < n; ++k) m.AddCell();
    for (int k = 0; k <= n; ++k) m.SetFaceCells(k + 1, k > 0 ? k : k + 1, k > 0 && k < n ? k + 1 : 0);
    for (int k = 0; k < n; ++k)
      for (int s = 0; s < 4; ++s) m.SetFaceCells(Side(k, s), k + 1, 0);
    for (int f = 1; f <= n + 1 + 4 * n; ++f) {
      mdp_TableFace* face = m.Face(f);
      for (mdp_Coedge const* c : face->Loops().front()) face->geometricSides.push_back({c});
      face->transitionType = 2;
    }
    for (int k = 0; k < n; ++k) {
      mdp_TableCellRegion* r = m.Cell(k + 1)->SetRegion(mdp_CRK_TopHex);
      for (mdp_Face const* f : m.Cell(k + 1)->Faces()) r->regionSides.push_back({f, m.Face(f->GCIndex())->geometricSides});
    }
  }
  // Face s (0 bottom, 1 top, 2 front, 3 back) of cube k.
  int Side(int k, int s) const { return n + 2 + 4 * k + s; }
  int X(int k, int j) const { return crossEdge[std::size_t(4 * k + j)]; }
  mdp_CellList Cells() {
    mdp_CellList out;
    for (int k = 1; k <= n; ++k) out.push_back(m.Cell(k));
    return out;
  }
  int n;
  std::vector<int> xEdge[4];
  std::vector<int> crossEdge;
  mdp_TableModel m;
};

// The passes that assemble the constraints of problem cells, as the
// pipeline runs them for a model of plain and structured cells.
inline void tst_AssembleCellConstraints(mdp_IntPro& ip, mdp_CellList const& cells) {
  ip.CollectComponents(cells, {});
  ip.EnsureCellRadialDensities(cells);
  ip.AddMasterRadials(cells);
  ip.CollectInterfaceFaces(cells);
  ip.AddCellType1Constraints(cells);
  ip.AddSweptCellSharedFaceConstraints(cells, true);
  ip.AddCellEdgeTargets(cells);
}

// The same for problem faces meshed on their own.
inline void tst_AssembleFaceConstraints(mdp_IntPro& ip, mdp_FaceList const& faces) {
  ip.CollectComponents({}, faces);
  ip.MarkFaceEdges();
  ip.MergeFacesCoedgeRadialDensities(faces);
  ip.AddMasterCoedgeRadials(faces);
  ip.AddSingleCoedgeSideType1(faces);
  ip.AddFacePairType3(faces);
  ip.AddFaceTargets(faces);
}
