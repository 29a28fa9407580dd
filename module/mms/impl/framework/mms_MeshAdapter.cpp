#include "mms_MeshAdapter.h"

#include <cmath>
#include <unordered_set>

#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "gml_GeometricComponent.h"
#include "mem_OwnedAs.h"
#include "msh_LabelMap.h"
#include "msh_Smoother.h"
#include "nex_Exception.h"

namespace {
constexpr double kTolerance = 1e-8;

[[noreturn]] void FailAssociation() { NEX_THROW(nex_TextException(msh_LabelMap::LabelString("msh_MeshAssociation"))); }

bool Differs(double const* a, gsl_Point const& b) {
  return std::fabs(a[0] - b.x()) > kTolerance || std::fabs(a[1] - b.y()) > kTolerance ||
         std::fabs(a[2] - b.z()) > kTolerance;
}

void SmoothAdaptedMesh(msh_Mesh* copy) {
  std::vector<gml_GeometricComponent const*> components = mms_AdaptedSmoothComponents(*copy);
  msh_Smoother smoother(20, 0);
  smoother.SetOption(msh_Smoother::MoveInterior, false);
  smoother.SetOption(msh_Smoother::MoveFaceNodes, false);
  // Nodes on faces go back onto the new surfaces.
  smoother.SetSurfaces([](gml_FaceGI const* face, TopoDS_Face& surface) {
    surface = TopoDS::Face(face->Shape());
    return !surface.IsNull();
  });
  smoother.Smooth(copy, components);
}
}  // namespace

std::vector<gml_GeometricComponent const*> mms_AdaptedSmoothComponents(msh_Mesh const& mesh) {
  std::vector<gml_GeometricComponent const*> out;
  std::unordered_set<void const*> seen;
  for (int i = 0; mesh.Dfl() && i < mesh.Dfl()->NumDEntities(); ++i) {
    msh_DFace const& f = mesh.Dfl()->Get(i);
    if (!f.IsBoundary() && f.GFace() && seen.insert(f.GFace()).second) out.push_back(f.GFace());
  }
  for (int i = 0; mesh.Dcl() && i < mesh.Dcl()->NumDEntities(); ++i) {
    gml_CellGI const* c = mesh.Dcl()->Get(i).GCell();
    if (c && seen.insert(c).second) out.push_back(c);
  }
  return out;
}

std::unique_ptr<msh_Mesh> mms_MeshAdapter::AdaptMesh(msh_Mesh const* mesh, ftr_FeatureList* features,
                                                     unsigned identifier) const {
  if (!mesh) return nullptr;
  std::unique_ptr<msh_Mesh> copy = mem_CopyOf(*mesh);
  if (!copy) return nullptr;
  if (!copy->AssociateWithGeometry(features, identifier)) FailAssociation();
  bool changed = false;
  if (!AdaptMeshAtVertices(copy.get(), changed)) FailAssociation();
  if (!AdaptMeshAtCoedges(mesh, copy.get(), changed)) FailAssociation();
  if (changed) SmoothAdaptedMesh(copy.get());
  return copy;
}

bool mms_MeshAdapter::AdaptMeshAtVertices(msh_Mesh* copy, bool& changed) const {
  msh_DVertexArray const* dvl = copy->Dvl();
  if (!dvl) return true;
  bme_NodeData& nodes = copy->GetNodeData();
  for (int i = 0; i < dvl->NumDEntities(); ++i) {
    msh_DVertex const& v = dvl->Get(i);
    if (!v.GVertex() || v.NodeIndex() < 0 || v.NodeIndex() >= nodes.NumNodes()) return false;
    gsl_Point const target = v.GVertex()->Point();
    if (!changed && Differs(nodes.Coords(v.NodeIndex()), target)) changed = true;
    nodes.SetCoords(v.NodeIndex(), target.x(), target.y(), target.z());
  }
  return true;
}

bool mms_MeshAdapter::AdaptMeshAtCoedges(msh_Mesh const* mesh, msh_Mesh* copy, bool& changed) const {
  int const given = mesh->Dcel() ? mesh->Dcel()->NumDEntities() : 0;
  int const copied = copy->Dcel() ? copy->Dcel()->NumDEntities() : 0;
  if (given != copied) return false;
  bme_NodeData const& old = mesh->ConstGetNodeData();
  bme_NodeData& nodes = copy->GetNodeData();
  for (int i = 0; i < given; ++i) {
    msh_DCoedge const& c1 = mesh->Dcel()->Get(i);
    msh_DCoedge const& c2 = copy->Dcel()->Get(i);
    if (c1.Nodes().size() != c2.Nodes().size()) return false;
    if (c1.Nodes().size() <= 2) continue;
    gml_CoedgeGI const* g1 = c1.GCoedge();
    gml_CoedgeGI const* g2 = c2.GCoedge();
    if (!g1 || !g2 || !g1->Edge() || !g2->Edge()) return false;
    gml_Range const r1 = g1->Edge()->ParamRange(), r2 = g2->Edge()->ParamRange();
    // A degenerate old range maps nothing.
    if (g1->Edge()->IsDegenerate() || !(std::fabs(r1.high - r1.low) > 0.0)) return false;
    double const ratio = (r2.high - r2.low) / (r1.high - r1.low);
    for (std::size_t k = 1; k + 1 < c1.Nodes().size(); ++k) {
      int n1 = c1.Nodes()[k], n2 = c2.Nodes()[k];
      if (n1 < 0 || n1 >= old.NumNodes() || n2 < 0 || n2 >= nodes.NumNodes()) return false;
      double const* p = old.Coords(n1);
      double t = r1.low;
      g1->Edge()->ClosestPoint(gsl_Point(p[0], p[1], p[2]), &t);
      double const t2 = g1->Sense() ? r2.low + (t - r1.low) * ratio : r2.high + (t - r1.high) * ratio;
      gsl_Point const q = g2->Edge()->PointAt(t2);
      if (!changed && Differs(nodes.Coords(n2), q)) changed = true;
      nodes.SetCoords(n2, q.x(), q.y(), q.z());
    }
  }
  return true;
}
