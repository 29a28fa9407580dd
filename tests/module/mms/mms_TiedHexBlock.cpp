#include "mms_TiedHexBlock.h"

#include <map>

#include "bme_FEMList.h"
#include "bme_StructuredBlock.h"
#include "msh_DiscreteEntityBuilder.h"

namespace {
bool Inside(gsl_BBox const& b, double const* p) {
  double const t = 1e-7;
  return p[0] > b.Low().x() - t && p[0] < b.High().x() + t && p[1] > b.Low().y() - t && p[1] < b.High().y() + t &&
         p[2] > b.Low().z() - t && p[2] < b.High().z() + t;
}
}  // namespace

std::unique_ptr<msh_Mesh3D> mms_TiedHexBlock(gml_GeometricModel const& model, int nx, int ny, int nz, double sx,
                                             double sy, double sz, char const* type) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(nx, ny, nz).Spacing(sx / nx, sy / ny, sz / nz).BuildHex(type, nodes, elements);
  auto mesh = std::make_unique<msh_Mesh3D>(1, std::move(nodes), std::move(elements));
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  bme_ElementData const& ed = mesh->ConstGetElementData();

  // Cells.
  auto cells = std::make_unique<msh_DCellArray>();
  std::vector<gml_CellGI const*> cellOf(std::size_t(ed.NumElements()), nullptr);
  std::vector<gsl_BBox> cellBoxes;
  for (int c = 1; c <= model.NumberOfCells(); ++c) cellBoxes.push_back(model.GetCell(c)->BBox());
  for (int c = 1; c <= model.NumberOfCells(); ++c) cells->Append(std::make_unique<msh_DCell>(model.GetCell(c)));
  for (int e = 0; e < ed.NumElements(); ++e) {
    double m[3] = {0, 0, 0};
    int const* conn = ed.Connectivity(e);
    for (int k = 0; k < 8; ++k)
      for (int d = 0; d < 3; ++d) m[d] += nd.Coords(conn[k])[d] / 8;
    // Box-shaped cells: the one whose box holds the centroid.
    for (int c = 1; c <= model.NumberOfCells(); ++c)
      if (Inside(cellBoxes[std::size_t(c - 1)], m)) {
        cellOf[std::size_t(e)] = model.GetCell(c);
        cells->Get(c - 1).Elements().push_back(e);
        break;
      }
  }
  mesh->SetDcl(std::move(cells));

  // Faces: one discrete face a side.
  auto faces = std::make_unique<msh_DFaceArray>();
  std::map<std::pair<void const*, void const*>, msh_DFace*> sides;
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    gml_FaceGI const* face = model.GetFace(f);
    for (gml_CellGI const* cell : {face->PtrFrontCell(), face->PtrBackCell()}) {
      if (!cell) continue;
      msh_DFace* d = faces->Append(std::make_unique<msh_DFace>(face));
      d->SetGCell(cell);
      sides[{face, cell}] = d;
    }
  }
  std::vector<gsl_BBox> faceBoxes;
  for (int f = 1; f <= model.NumberOfFaces(); ++f) faceBoxes.push_back(model.GetFace(f)->BBox());
  for (int e = 0; e < ed.NumElements(); ++e) {
    shp_Topology const& t = ed.Topology(e);
    int const* conn = ed.Connectivity(e);
    for (int lf = 0; lf < t.NumFaces(); ++lf)
      for (int f = 1; f <= model.NumberOfFaces(); ++f) {
        bool on = true;
        for (int k = 0; k < t.NumFaceNodes(lf) && on; ++k)
          on = Inside(faceBoxes[std::size_t(f - 1)], nd.Coords(conn[t.FaceNodes(lf)[k]]));
        auto it = on ? sides.find({model.GetFace(f), cellOf[std::size_t(e)]}) : sides.end();
        if (it == sides.end()) continue;
        it->second->Append(e, lf + 1);
        for (int k = 0; k < t.NumFaceNodes(lf); ++k) it->second->Nodes().push_back(conn[t.FaceNodes(lf)[k]]);
      }
  }
  for (int i = 0; i < faces->NumDEntities(); ++i) {
    std::vector<int>& v = faces->Get(i).Nodes();
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
  mesh->SetDfl(std::move(faces));

  // Coedges, through the entity builder.
  msh_DiscreteEntityBuilder builder(mesh.get());
  std::vector<gml_GeometricComponent const*> changed;
  for (int g = 1; g <= model.NumberOfEdges(); ++g) {
    gml_EdgeGI const* edge = model.GetEdge(g);
    gsl_BBox const box = edge->BBox();
    bme_FEMEdgeList list(mesh.get());
    for (int e = 0; e < ed.NumElements(); ++e) {
      shp_Topology const& t = ed.Topology(e);
      int const* conn = ed.Connectivity(e);
      for (int k = 0; k < t.NumEdges(); ++k) {
        unsigned char const* en = t.EdgeNodes(k);
        if (!Inside(box, nd.Coords(conn[en[0]])) || !Inside(box, nd.Coords(conn[en[1]]))) continue;
        int face = 0, faceEdge = 0;
        t.CanonicalFaceEdge(k, face, faceEdge);
        list.AddEdge(unsigned(e), unsigned(face), unsigned(faceEdge));
      }
    }
    for (gml_CoedgeGI const* coedge : edge->Coedges()) builder.BuildDiscreteCoedge(coedge, list, changed, false);
  }
  // Vertices.
  for (int v = 1; v <= model.NumberOfVertices(); ++v) {
    gsl_Point const p = model.GetVertex(v)->Point();
    int best = 0;
    double bestD = 1e300;
    for (int n = 0; n < nd.NumNodes(); ++n) {
      double const* c = nd.Coords(n);
      double d = (c[0] - p.x()) * (c[0] - p.x()) + (c[1] - p.y()) * (c[1] - p.y()) + (c[2] - p.z()) * (c[2] - p.z());
      if (d < bestD) bestD = d, best = n;
    }
    msh_EditDiscreteEntity(model.GetVertex(v), mesh.get(), unsigned(best));
  }
  mesh->SetNodesTypesFromDGCs();
  return mesh;
}

void mms_FaceNormal(bme_Mesh const& mesh, int e, int faceCode, double n[3]) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  shp_Topology const& t = ed.Topology(e);
  int const* conn = ed.Connectivity(e);
  int c[3];
  for (int k = 0; k < 3; ++k) c[k] = faceCode ? conn[t.FaceNodes(faceCode - 1)[k]] : conn[k];
  double const* p0 = mesh.ConstGetNodeData().Coords(c[0]);
  double const* p1 = mesh.ConstGetNodeData().Coords(c[1]);
  double const* p2 = mesh.ConstGetNodeData().Coords(c[2]);
  double a[3], b[3];
  for (int d = 0; d < 3; ++d) a[d] = p1[d] - p0[d], b[d] = p2[d] - p0[d];
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
}
