#include "tst_Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "bme_StructuredBlock.h"
#include "tst_TetVolume.h"

std::unique_ptr<ome_Mesh> tst_HexBlock(int nx, int ny, int nz, double x0, double y0, double z0, char const* type) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(nx, ny, nz).Origin(x0, y0, z0).BuildHex(type, nodes, elements);
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

std::unique_ptr<ome_Mesh> tst_QuadBlock(int nx, int ny, char const* type) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(nx, ny, 0).BuildQuad(type, nodes, elements);
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

std::unique_ptr<ome_Mesh> tst_TetBlock(int nx, int ny, int nz, char const* type) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(nx, ny, nz).BuildTet(type, nodes, elements);
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

double tst_SignedAreaXY(bme_Mesh const& mesh, int e) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  int const* c = ed.Connectivity(e);
  int const k = ed.GetClass(e)->NumNodesPerElement();
  double a = 0.0;
  for (int i = 0; i < k; ++i) {
    double const* p = nd.Coords(c[i]);
    double const* q = nd.Coords(c[(i + 1) % k]);
    a += p[0] * q[1] - q[0] * p[1];
  }
  return 0.5 * a;
}

namespace {

// The least scaled corner Jacobian of solid element e (hexahedron, wedge
// or tetrahedron by its corners): at each corner the triple product of the
// unit edges to its three neighbours, in the order that makes it positive
// on the ideal element. False for any other element.
bool LeastCornerJacobian(bme_ElementData const& ed, bme_NodeData const& nd, int e, double& least) {
  static int const hex[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7}, {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
  static int const wedge[6][3] = {{1, 2, 3}, {2, 0, 4}, {0, 1, 5}, {5, 4, 0}, {3, 5, 1}, {4, 3, 2}};
  static int const tet[4][3] = {{1, 2, 3}, {2, 0, 3}, {0, 1, 3}, {0, 2, 1}};
  shp_Topology const& t = ed.Topology(e);
  if (t.Dimension() != 3) return false;
  int const nc = t.NumCorners();
  int const(*next)[3] = nc == 8 ? hex : nc == 6 ? wedge : nc == 4 ? tet : nullptr;
  if (!next) return false;
  int const* conn = ed.Connectivity(e);
  least = 1e300;
  for (int c = 0; c < nc; ++c) {
    double const* p = nd.Coords(conn[c]);
    double u[3][3];
    double scale = 1;
    for (int k = 0; k < 3; ++k) {
      double const* q = nd.Coords(conn[next[c][k]]);
      for (int j = 0; j < 3; ++j) u[k][j] = q[j] - p[j];
      scale *= std::sqrt(u[k][0] * u[k][0] + u[k][1] * u[k][1] + u[k][2] * u[k][2]);
    }
    double const triple = u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) -
                          u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
                          u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0]);
    least = std::min(least, scale > 0 ? triple / scale : 0.0);
  }
  return true;
}

}  // namespace

std::string tst_InvertedSolids(bme_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::ostringstream first;
  int bad = 0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    double least = 0;
    if (!LeastCornerJacobian(ed, nd, e, least) || least > 0) continue;
    if (++bad <= 3) first << "element " << e << " " << ed.Topology(e).Name() << ": corner Jacobian " << least << "\n";
  }
  if (!bad) return "";
  std::ostringstream text;
  text << bad << " inverted solid elements\n" << first.str();
  return text.str();
}

double tst_LeastCornerJacobian(bme_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double worst = 1.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    double least = 0;
    if (LeastCornerJacobian(ed, nd, e, least)) worst = std::min(worst, least);
  }
  return worst;
}

double tst_SolidVolume(bme_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double total = 0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    shp_Topology const& t = ed.Topology(e);
    if (t.Dimension() != 3) continue;
    int const* conn = ed.Connectivity(e);
    int const nc = t.NumCorners();
    double centre[3] = {0, 0, 0};
    for (int c = 0; c < nc; ++c)
      for (int k = 0; k < 3; ++k) centre[k] += nd.Coords(conn[c])[k] / nc;
    double element = 0;
    for (int f = 0; f < t.NumFaces(); ++f) {
      unsigned char const* fn = t.FaceNodes(f);
      int const corners = t.NumFaceCorners(f);
      double mid[3] = {0, 0, 0};
      for (int i = 0; i < corners; ++i)
        for (int k = 0; k < 3; ++k) mid[k] += nd.Coords(conn[fn[i]])[k] / corners;
      for (int i = 0; i < corners; ++i)
        element += tst_TetVolume6(mid, nd.Coords(conn[fn[i]]), nd.Coords(conn[fn[(i + 1) % corners]]), centre);
    }
    total += element / 6.0;
  }
  return total;
}

std::map<std::vector<int>, std::pair<int, std::vector<int>>> tst_SolidFaces(bme_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::map<std::vector<int>, std::pair<int, std::vector<int>>> faces;
  for (int e = 0; e < ed.NumElements(); ++e) {
    shp_Topology const& t = ed.Topology(e);
    if (t.Dimension() != 3) continue;
    int const* conn = ed.Connectivity(e);
    for (int f = 0; f < t.NumFaces(); ++f) {
      unsigned char const* fn = t.FaceNodes(f);
      std::vector<int> corners;
      for (int i = 0; i < t.NumFaceCorners(f); ++i) corners.push_back(conn[fn[i]]);
      std::vector<int> key = corners;
      std::sort(key.begin(), key.end());
      auto& entry = faces[key];
      if (entry.first++ == 0) entry.second = corners;
    }
  }
  return faces;
}

double tst_SkinArea(bme_Mesh const& mesh, int* shared) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  auto const faces = tst_SolidFaces(mesh);
  double area = 0.0;
  int over = 0;
  for (auto const& [key, entry] : faces) {
    if (entry.first > 2) ++over;
    if (entry.first != 1) continue;
    std::vector<int> const& c = entry.second;
    std::array<double, 3> mid{0, 0, 0};
    for (int n : c)
      for (int k = 0; k < 3; ++k) mid[std::size_t(k)] += nd.Coords(n)[k] / double(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
      double const* a = nd.Coords(c[i]);
      double const* b = nd.Coords(c[(i + 1) % c.size()]);
      double u[3], v[3];
      for (int k = 0; k < 3; ++k) {
        u[k] = a[k] - mid[std::size_t(k)];
        v[k] = b[k] - mid[std::size_t(k)];
      }
      double const x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
      area += 0.5 * std::sqrt(x * x + y * y + z * z);
    }
  }
  if (shared) *shared = over;
  return area;
}
