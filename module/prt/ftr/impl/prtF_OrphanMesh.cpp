#include "prtF_OrphanMesh.h"

#include <cmath>
#include <vector>

#include "ftr_FeatureList.h"
#include "mes_EvaluatedMesh.h"
#include "nex_Exception.h"
#include "ome_MeshPersist.h"

namespace {
cls_FieldHandle const hMesh("_mesh", 0), hMeshPartId("_mesh_part_id", 1), hOk("_ok", 2);

[[noreturn]] void Refuse(atr_String const& text) { NEX_THROW(nex_TextException(text)); }

// An orphan mesh of the same nodes and elements as a mesh of another class.
std::unique_ptr<ome_Mesh> AsOrphan(unsigned instId, std::unique_ptr<bme_Mesh> mesh) {
  if (!mesh) return nullptr;
  if (auto* orphan = dynamic_cast<ome_Mesh*>(mesh.get())) {
    mesh.release();
    return std::unique_ptr<ome_Mesh>(orphan);
  }
  return std::make_unique<ome_Mesh>(int(instId), new bme_NodeData(mesh->ConstGetNodeData()),
                                    new bme_ElementData(mesh->ConstGetElementData()), 3);
}

// x' = m x as the rows the mesh's transform takes.
void Rows(gsl_Matrix const& m, double (&rows)[3][4]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) rows[r][c] = m(r, c);
}
}  // namespace

void prtF_OrphanMesh::Start(ftr_FeatureList* list) {
  SetFeatureType(FeatureType);
  if (list) SetName(list->CreateFeatureName(*this, GetDescription(), cow_String()));
}

prtF_OrphanMesh::prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, unsigned meshPartId, int nodeCount,
                                 cow_List<int> const& nodeLabels, uti_CoordCont3D const& coords, int classCount,
                                 bme_ElementClass** classes)
    : prtF_Feature(instId, list), meshPartId_(meshPartId) {
  // The classes are ours from here on, whatever is refused below.
  std::vector<std::unique_ptr<bme_ElementClass>> owned;
  for (int c = 0; classes && c < classCount; ++c) owned.emplace_back(classes[c]);
  if (nodeCount < 0 || classCount < 0 || (classCount > 0 && !classes))
    Refuse(atr_String("An orphan mesh needs a node count and element classes of 0 or more."));
  if (coords.Count() < nodeCount) {
    cow_String m("The orphan mesh has ");
    m << nodeCount << " nodes but " << coords.Count() << " node coordinates.";
    Refuse(atr_String(m));
  }
  if (!nodeLabels.IsEmpty() && nodeLabels.Length() != nodeCount) {
    cow_String m("The orphan mesh has ");
    m << nodeCount << " nodes but " << nodeLabels.Length() << " node labels.";
    Refuse(atr_String(m));
  }
  for (auto const& c : owned) {
    if (!c) Refuse(atr_String("An element class of the orphan mesh is missing."));
    for (int n : c->Rows())
      if (n < 0 || n >= nodeCount) {
        cow_String m("An element of the orphan mesh refers to node ");
        m << n << ", which the mesh does not have.";
        Refuse(atr_String(m));
      }
  }
  auto nodes = std::make_unique<bme_NodeData>();
  nodes->Reserve(nodeCount);
  for (int i = 0; i < nodeCount; ++i) {
    uti_Coord3D const& p = coords.Get(i);
    nodes->Append(p[0], p[1], p[2]);
  }
  if (!nodeLabels.IsEmpty()) nodes->SetUserNodeLabels(nodeLabels);
  auto elements = std::make_unique<bme_ElementData>();
  for (auto& c : owned) elements->AddClass(c.release());
  mesh_ = std::make_unique<ome_Mesh>(int(instId), nodes.release(), elements.release(), 3);
  Start(list);
}

prtF_OrphanMesh::prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, unsigned meshPartId, bme_Mesh* mesh)
    : prtF_Feature(instId, list), mesh_(AsOrphan(instId, std::unique_ptr<bme_Mesh>(mesh))), meshPartId_(meshPartId) {
  Start(list);
}

prtF_OrphanMesh::prtF_OrphanMesh(prtF_OrphanMesh const& o)
    : prtF_Feature(o),
      mesh_(o.mesh_ ? static_cast<ome_Mesh*>(o.mesh_->Copy()) : nullptr),
      meshPartId_(o.meshPartId_),
      ok_(o.ok_),
      uid_(o.uid_) {}

prtF_OrphanMesh::prtF_OrphanMesh(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      mesh_(r.Has(hMesh) && !r.IsNullObject(hMesh) ? r.ReadObject<ome_Mesh>(hMesh, ome_MeshTypeId) : nullptr),
      meshPartId_(r.ReadUInt(hMeshPartId, 0)),
      ok_(r.ReadBool(hOk, false)),
      uid_(r.GetUid()) {}

prtF_OrphanMesh::~prtF_OrphanMesh() = default;

void prtF_OrphanMesh::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  // After the regeneration the list keeps the mesh: the feature stores none.
  if (mesh_) ome_WriteMesh(*mesh_, cls_WriteVisitor(w, hMesh));
  else w.WriteNullObject(hMesh, ome_MeshTypeId);
  w.WriteUInt(hMeshPartId, meshPartId_);
  w.WriteBool(hOk, ok_);
}

void prtF_OrphanMesh::UpdateTimeStamps() {
  UpdateTimeStamp(ftr_TS_MESH, true);
  UpdateTimeStamp(ftr_TS_GEOMETRY, true);
}

bool prtF_OrphanMesh::Regenerate(ftr_FeatureList& list) {
  if (!mesh_) return true;
  ftr_FeatureList* own = GetFeatureList();
  mes_SetMesh(own ? *own : list, int(GetInstId()), std::unique_ptr<gme_Mesh>(mesh_.release()));
  return true;
}

bool prtF_OrphanMesh::ScaleAndMirror(double scale, gsl_Plane const& plane, bool mirror) {
  // A scale of 0 collapses the mesh and one below 0 turns it inside out.
  if (!(scale > 0.0) || !std::isfinite(scale)) return false;
  gsl_Vector const n = plane.Direction();
  if (n.IsZero()) return false;
  gsl_Vector const z(0.0, 0.0, 1.0);
  gsl_Matrix rotation;
  if (!n.IsParallel(z, 1e-05)) {
    double angle = n.Angle(z);
    if (!std::isfinite(angle)) return false;
    rotation = gsl_Matrix::Rotation(gsl_Point(), n.Cross(z), angle);
  }
  gsl_Point const& c = plane.PointOn();
  gsl_Vector const toOrigin(-c.x(), -c.y(), -c.z());
  gsl_Matrix scaling;
  scaling(0, 0) = scale;
  scaling(1, 1) = scale;
  scaling(2, 2) = mirror ? -scale : scale;
  gsl_Matrix const transform = gsl_Matrix::Translation(-toOrigin) * rotation.InverseRigidTransform() * scaling *
                               rotation * gsl_Matrix::Translation(toOrigin);

  ftr_FeatureList* list = GetFeatureList();
  std::unique_ptr<gme_Mesh> mesh = list ? mes_GetMesh(*list, int(GetInstId())) : nullptr;
  if (!mesh) return false;
  double rows[3][4];
  Rows(transform, rows);
  mesh->ApplyTransform(rows);
  if (mirror) {
    bme_ElementData& elements = mesh->GetElementData();
    for (int k = 0; k < elements.NumClasses(); ++k) elements.MutableClass(k).InvertElementsConnectivities();
    mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsFlipped, long(ftr_NextTimeStamp()));
  }
  mes_SetMesh(*list, int(GetInstId()), std::move(mesh));
  return true;
}

void prtF_OrphanMesh::AssignDefaultLabels() {
  if (!mesh_) return;
  if (!mesh_->ConstGetNodeData().HasUserNodeLabels()) mesh_->GetNodeData().AssignDefaultLabels();
  if (mesh_->NumElementClasses() == 0) return;
  bme_ElementData& classes = mesh_->GetElementData();
  // The counter moves only while it labels.
  int next = 1;
  for (int k = 0; k < classes.NumClasses(); ++k) {
    if (classes.Class(k).HasLabels()) continue;
    classes.NumberClass(k, next);
    next += classes.Class(k).NumElements();
  }
}

void prtF_OrphanMesh::Print(std::ostream& out) const {
  out << "OrphanMesh Feature, id:\t" << GetId() << '\n' << std::flush;
  out << "\tMesh part id:\t" << meshPartId_ << '\n' << std::flush;
  if (IsSuppressed()) out << "\tFeature is suppressed\n" << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

void prtF_OrphanMeshMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(new cls_TypeAdapter<prtF_OrphanMesh>("prtF_OrphanMesh", prtF_OrphanMesh::Version,
                                                      prtF_Feature::TypeId()));
  reg.AddAttribute(hMesh, cls_AttrObject, ome_MeshTypeId, cls_CollSingle);
  reg.AddAttribute(hMeshPartId, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}

template class ftr_Accessor<prtF_OrphanMesh>;
