#include "mgr_GeneratorFixtures.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "msh_Mesh1D.h"
#include "ptoK_utils.h"
#include "shp_Topology.h"
#include "tst_Mesh.h"

std::unique_ptr<gml_GeometricModel> mgr_BoxBlock(int nx, int ny, int nz) {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(double(nx), double(ny), double(nz)).Shape());
  auto cut = [&](int count, gp_Dir const& normal) {
    for (int i = 1; i < count; ++i)
      tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(normal.X() * i, normal.Y() * i, normal.Z() * i), normal),
                                           -1e3, 1e3, -1e3, 1e3)
                       .Shape());
  };
  cut(nx, gp_Dir(1, 0, 0));
  cut(ny, gp_Dir(0, 1, 0));
  cut(nz, gp_Dir(0, 0, 1));
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return std::make_unique<gml_GeometricModel>(split.Shape());
}

void mgr_MeshCellsAsPartMesh(ptoK_Part& part, mgt_MeshPart const& handle) {
  gml_GeometricModel const* model = handle.ConstGetGM();
  std::vector<gml_GeometricComponent const*> cells;
  for (int i = 1; i <= model->NumberOfCells(); ++i) {
    mgr_UseHex(model->GetCell(i));
    cells.push_back(model->GetCell(i));
  }
  mgr_MeshGenerator generator(handle, cells.data(), int(cells.size()), false);
  std::shared_ptr<gme_Mesh> mesh(mgr_MeshGeneratorAccess::MeshComponents(generator, cells).release());
  ptoK_SetMesh(part, mesh);
}

std::shared_ptr<msh_Mesh const> mgr_OneElementMesh(int typeId, char const* elementType,
                                                   std::vector<std::array<double, 3>> const& points,
                                                   gml_FaceGI const* face, gml_CoedgeGI const* coedge) {
  auto nodes = std::make_unique<msh_NodeData>();
  std::vector<int> row;
  for (auto const& p : points) row.push_back(nodes->Append(p[0], p[1], p[2], 0));
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, elementType, row));
  std::shared_ptr<msh_Mesh> mesh;
  if (typeId == msh_Mesh3D::ClassTypeId)
    mesh = std::make_shared<msh_Mesh3D>(0, std::move(nodes), std::move(elements));
  else if (typeId == msh_Mesh2D::ClassTypeId)
    mesh = std::make_shared<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
  else
    mesh = std::make_shared<msh_Mesh1D>(0, std::move(nodes), std::move(elements));
  if (face) {
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(face));
    d->Append(0);
    d->Nodes() = row;
    mesh->SetDfl(std::move(dfl));
  }
  if (coedge) {
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    msh_DCoedge* d = dcel->Append(std::make_unique<msh_DCoedge>(coedge));
    d->Nodes() = row;
    d->Elements().push_back(0);
    mesh->SetDcel(std::move(dcel));
  }
  return mesh;
}

int mgr_CloseNodePairs(bme_Mesh const& mesh, double tolerance) {
  // Cells of the tolerance's size: close nodes lie in neighbouring cells.
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  struct Key {
    long long x, y, z;
    bool operator==(Key const& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct Hash {
    std::size_t operator()(Key const& k) const {
      return std::size_t(k.x * 73856093LL) ^ std::size_t(k.y * 19349663LL) ^ std::size_t(k.z * 83492791LL);
    }
  };
  std::unordered_map<Key, std::vector<int>, Hash> grid;
  auto key = [&](double const* p) {
    return Key{(long long)std::floor(p[0] / tolerance), (long long)std::floor(p[1] / tolerance),
               (long long)std::floor(p[2] / tolerance)};
  };
  for (int i = 0; i < nd.NumNodes(); ++i) grid[key(nd.Coords(i))].push_back(i);
  int pairs = 0;
  for (int i = 0; i < nd.NumNodes(); ++i) {
    double const* p = nd.Coords(i);
    Key k = key(p);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto it = grid.find(Key{k.x + dx, k.y + dy, k.z + dz});
          if (it == grid.end()) continue;
          for (int j : it->second) {
            if (j <= i) continue;
            double const* q = nd.Coords(j);
            double d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
            if (d2 < tolerance * tolerance) ++pairs;
          }
        }
  }
  return pairs;
}

std::vector<std::array<double, 3>> mgr_FreeFaceCentroids(bme_Mesh const& mesh) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<std::array<double, 3>> out;
  for (auto const& [key, face] : tst_SolidFaces(mesh)) {
    if (face.first != 1) continue;
    std::array<double, 3> c{0, 0, 0};
    for (int n : face.second)
      for (int a = 0; a < 3; ++a) c[std::size_t(a)] += nd.Coords(n)[a] / double(face.second.size());
    out.push_back(c);
  }
  return out;
}

int mgr_CountElements(bme_Mesh const& mesh, char const* type) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  int n = 0;
  for (int e = 0; e < ed.NumElements(); ++e) n += std::string(ed.GetClass(e)->GetElemType()) == type;
  return n;
}

double mgr_MinSolidVolume(bme_Mesh const& mesh) {
  // The corner tetrahedron at the first node: nodes 1, 2, 3 for a
  // tetrahedron or a wedge, 1, 3, 4 for a hexahedron.
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double least = 1e300;
  for (int e = 0; e < ed.NumElements(); ++e) {
    shp_Topology const& t = ed.Topology(e);
    if (t.Dimension() != 3) continue;
    int const* conn = ed.Connectivity(e);
    int const nc = t.NumCorners();
    int const i1 = 1, i2 = nc == 8 ? 3 : 2, i3 = nc == 8 ? 4 : 3;
    double const* o = nd.Coords(conn[0]);
    double a[3], b[3], d[3];
    for (int j = 0; j < 3; ++j) {
      a[j] = nd.Coords(conn[i1])[j] - o[j];
      b[j] = nd.Coords(conn[i2])[j] - o[j];
      d[j] = nd.Coords(conn[i3])[j] - o[j];
    }
    double v = a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) + a[2] * (b[0] * d[1] - b[1] * d[0]);
    least = std::min(least, v);
  }
  return least;
}
