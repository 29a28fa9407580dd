#include "prtF_OrphanMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ftr_FeatureList.h"
#include "mem_OwnedAs.h"
#include "mes_EvaluatedMesh.h"
#include "atr_Translate.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "ome_MeshPersist.h"
#include "prtF_MeshSection.h"

namespace {
cls_FieldHandle const hMesh("_mesh", 0), hMeshPartId("_mesh_part_id", 1), hOk("_ok", 2);

[[noreturn]] void Refuse(atr_String const& text) { NEX_THROW(nex_TextException(text)); }

void CheckLabels(std::vector<int>& labels, char const* what) {
  std::sort(labels.begin(), labels.end());
  cow_String m("The orphan mesh has ");
  if (!labels.empty() && labels.front() < 1) {
    m << what << " label " << labels.front() << ", below 1.";
    Refuse(atr_String(m));
  }
  auto twice = std::adjacent_find(labels.begin(), labels.end());
  if (twice != labels.end()) {
    m << what << " label " << *twice << " twice.";
    Refuse(atr_String(m));
  }
}

// An orphan mesh of the same nodes and elements as a mesh of another class.
std::unique_ptr<ome_Mesh> AsOrphan(unsigned instId, std::unique_ptr<bme_Mesh> mesh) {
  if (!mesh) return nullptr;
  if (auto* orphan = dynamic_cast<ome_Mesh*>(mesh.get())) {
    mesh.release();
    return std::unique_ptr<ome_Mesh>(orphan);
  }
  return std::make_unique<ome_Mesh>(int(instId), std::make_unique<bme_NodeData>(mesh->ConstGetNodeData()),
                                    std::make_unique<bme_ElementData>(mesh->ConstGetElementData()), 3);
}

// The message with the element type put in for its %s.
[[noreturn]] void RefuseType(char const* message, char const* type) {
  cow_String text(atr_Translate(message));
  text.Substitute("%s", type, 1);
  NEX_THROW(nex_TextException(atr_String(text.View())));
}

// A count of nodes or elements a new mesh may hold.
int Count(uint64_t n, char const* what) {
  if (n > uint64_t(0x7fffffff)) {
    cow_String text("The new mesh would have more ");
    text << what << " than a mesh can hold.";
    NEX_THROW(nex_TextException(atr_String(text)));
  }
  return int(n);
}

void Append(uti_CoordCont3D& coords, double x, double y, double z) {
  coords.Append(uti_Coord3D(float(x), float(y), float(z)));
}

int SourceDimension(bme_Mesh const& mesh) {
  auto const* orphan = dynamic_cast<ome_Mesh const*>(&mesh);
  return orphan ? orphan->Dimension() : 3;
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
                                 cow_List<int> const& nodeLabels, uti_CoordCont3D const& coords,
                                 std::vector<std::unique_ptr<bme_ElementClass>> owned)
    : prtF_Feature(instId, list), meshPartId_(meshPartId) {
  if (nodeCount < 0)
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
  // The user's node labels are positive and name one node each, as a
  // stored mesh must have them to open again.
  std::vector<int> labels;
  for (int label : nodeLabels) labels.push_back(label);
  CheckLabels(labels, "node");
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
  for (auto& c : owned) elements->AddClass(std::move(c));
  mesh_ = std::make_unique<ome_Mesh>(int(instId), std::move(nodes), std::move(elements), 3);
  Start(list);
}

prtF_OrphanMesh::prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, unsigned meshPartId,
                                 std::unique_ptr<bme_Mesh> mesh)
    : prtF_Feature(instId, list), mesh_(AsOrphan(instId, std::move(mesh))), meshPartId_(meshPartId) {
  Start(list);
}

void prtF_OrphanMesh::Build(uti_CoordCont3D const& coords, std::vector<std::unique_ptr<bme_ElementClass>> classes,
                            int dimension) {
  auto nodes = std::make_unique<bme_NodeData>();
  nodes->Reserve(coords.Count());
  for (uti_Coord3D const& c : coords.List()) nodes->Append(c[0], c[1], c[2]);
  auto elements = std::make_unique<bme_ElementData>();
  for (auto& c : classes) elements->AddClass(std::move(c));
  mesh_ = std::make_unique<ome_Mesh>(int(GetInstId()), std::move(nodes), std::move(elements), dimension);
  AssignDefaultLabels();
}

prtF_OrphanMesh::prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, bme_Mesh const& source, unsigned layers,
                                 double thickness, unsigned meshPartId)
    : prtF_Feature(instId, list), meshPartId_(meshPartId) {
  Start(list);
  bme_ElementData const& elements = source.ConstGetElementData();
  for (int k = 0; k < elements.NumClasses(); ++k) {
    shp_Topology const& t = elements.Class(k).Topology();
    if (t.Family() != shp_Shell)
      RefuseType("Part contains elements of type: %s. Cannot extrude non-shell elements.", t.Name());
    if (t.NumCorners() != 3 && t.NumCorners() != 4)
      RefuseType("Part contains shell elements of type: %s. Cannot extrude this shell element type.", t.Name());
  }
  if (layers == 0) Refuse(atr_Translate("Cannot extrude the mesh in no layers: give 1 or more."));
  if (!(thickness > 0.0) || !std::isfinite(thickness))
    Refuse(atr_Translate("Cannot extrude the mesh by a layer thickness of 0 or below."));
  bme_NodeData const& nodes = source.ConstGetNodeData();
  // Each element's corners run about its normal: one that faces down is
  // joined top first, so that every new element has a positive volume.
  std::vector<std::vector<char>> down(std::size_t(elements.NumClasses()));
  for (int k = 0; k < elements.NumClasses(); ++k) {
    bme_ElementClass const& cls = elements.Class(k);
    int corners = cls.Topology().NumCorners();
    down[std::size_t(k)].resize(std::size_t(cls.NumElements()));
    for (int j = 0; j < cls.NumElements(); ++j) {
      int const* row = cls.Connectivity(j);
      auto at = [&](int c) {
        double const* p = nodes.Coords(row[c]);
        return gsl_Vector(p[0], p[1], p[2]);
      };
      gsl_Vector n = corners == 4 ? (at(2) - at(0)).Cross(at(3) - at(1)) : (at(1) - at(0)).Cross(at(2) - at(0));
      if (!(std::fabs(n.z()) > gsl_Util::DistanceResolution() * n.Length()))
        Refuse(atr_Translate("Part contains a shell element parallel to the Z axis. Cannot extrude it along Z."));
      down[std::size_t(k)][std::size_t(j)] = n.z() < 0.0 ? 1 : 0;
    }
  }
  int const n = nodes.NumNodes();
  int const levels = Count(uint64_t(n) * (uint64_t(layers) + 1), "nodes");
  uti_CoordCont3D coords(levels);
  for (unsigned k = 0; k <= layers; ++k)
    for (int i = 0; i < n; ++i) {
      double const* p = nodes.Coords(i);
      Append(coords, p[0], p[1], p[2] + double(k) * thickness);
    }
  std::vector<std::unique_ptr<bme_ElementClass>> classes;
  for (int k = 0; k < elements.NumClasses(); ++k) {
    bme_ElementClass const& cls = elements.Class(k);
    int const corners = cls.Topology().NumCorners(), m = cls.NumElements();
    int const count = Count(uint64_t(m) * layers, "elements");
    std::vector<int> rows;
    rows.reserve(std::size_t(count) * std::size_t(2 * corners));
    for (unsigned l = 0; l < layers; ++l)
      for (int j = 0; j < m; ++j) {
        int const* row = cls.Connectivity(j);
        bool flip = down[std::size_t(k)][std::size_t(j)] != 0;
        int const bottom = int(flip ? l + 1 : l) * n, top = int(flip ? l : l + 1) * n;
        for (int h = 0; h < corners; ++h) rows.push_back(bottom + row[h]);
        for (int h = 0; h < corners; ++h) rows.push_back(top + row[h]);
      }
    classes.emplace_back(bme_ElementClass::ConstructObject(count, corners == 4 ? "C3D8R" : "C3D6R", std::move(rows)));
  }
  Build(coords, std::move(classes), 3);
}

prtF_OrphanMesh::prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, bme_Mesh const& source, gsl_Plane const& plane,
                                 unsigned meshPartId, int* mirrorIndex)
    : prtF_Feature(instId, list), meshPartId_(meshPartId) {
  Start(list);
  if (plane.Direction().IsZero()) Refuse(atr_Translate("Cannot mirror the mesh through a plane without a direction."));
  gsl_Vector const u = plane.Direction().Normalized();
  gsl_Point const& c = plane.PointOn();
  bme_NodeData const& nodes = source.ConstGetNodeData();
  int const n = nodes.NumNodes();
  // A node within the geometric tolerance of the plane is its own mirror.
  double const tolerance = gsl_Util::DistanceResolution();
  std::vector<int> mirror(std::size_t(n), 0);
  std::vector<double> reflected;
  int next = n;
  for (int i = 0; i < n; ++i) {
    double const* p = nodes.Coords(i);
    double d = (p[0] - c.x()) * u.x() + (p[1] - c.y()) * u.y() + (p[2] - c.z()) * u.z();
    if (std::fabs(d) <= tolerance) {
      mirror[std::size_t(i)] = i;
      continue;
    }
    mirror[std::size_t(i)] = next++;
    for (int k = 0; k < 3; ++k) reflected.push_back(p[k] - 2.0 * d * u[k]);
  }
  if (mirrorIndex) std::copy(mirror.begin(), mirror.end(), mirrorIndex);
  uti_CoordCont3D coords(next);
  for (int i = 0; i < n; ++i) Append(coords, nodes.Coords(i)[0], nodes.Coords(i)[1], nodes.Coords(i)[2]);
  for (std::size_t i = 0; i < reflected.size(); i += 3) Append(coords, reflected[i], reflected[i + 1], reflected[i + 2]);
  bme_ElementData const& elements = source.ConstGetElementData();
  std::vector<std::unique_ptr<bme_ElementClass>> classes;
  for (int k = 0; k < elements.NumClasses(); ++k) {
    bme_ElementClass const& cls = elements.Class(k);
    int const npe = cls.NumNodesPerElement(), m = cls.NumElements();
    std::vector<int> rows(cls.Rows().begin(), cls.Rows().end());
    rows.resize(std::size_t(Count(uint64_t(m) * 2, "elements")) * std::size_t(npe));
    for (int j = 0; j < m; ++j) {
      int* row = &rows[(std::size_t(m) + std::size_t(j)) * std::size_t(npe)];
      int const* from = cls.Connectivity(j);
      for (int v = 0; v < npe; ++v) row[v] = mirror[std::size_t(from[v])];
      // A mirror image turns the element inside out: reversed, it is not.
      cls.Topology().ReverseElemConnectivity(row);
    }
    classes.emplace_back(bme_ElementClass::ConstructObject(2 * m, cls.GetElemType(), std::move(rows)));
  }
  Build(coords, std::move(classes), SourceDimension(source));
}

prtF_OrphanMesh::prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, bme_Mesh const& source, gsl_Point const& a,
                                 gsl_Point const& b, gsl_Point const& c, unsigned meshPartId,
                                 prtF_SectionLists* nodePoints, prtF_SectionLists* elementSections)
    : prtF_Feature(instId, list), meshPartId_(meshPartId) {
  Start(list);
  prtF_MeshSection section(source, a, b, c, nodePoints, elementSections);
  tableSize_ = section.TableSize();
  pointCount_ = unsigned(section.NumPoints());
  if (section.NumPoints() == 0 || section.NumCutElements() == 0) {
    ok_ = false;
    return;
  }
  uti_CoordCont3D coords(section.NumPoints());
  std::vector<double> const& points = section.Points();
  for (std::size_t i = 0; i < points.size(); i += 2) Append(coords, points[i], points[i + 1], 0.0);
  std::vector<std::unique_ptr<bme_ElementClass>> classes;
  classes.emplace_back(
      bme_ElementClass::ConstructObject(int(section.Quads().size() / 4), "CPS4R", section.Quads()));
  Build(coords, std::move(classes), 2);
}

prtF_OrphanMesh::prtF_OrphanMesh(prtF_OrphanMesh const& o)
    : prtF_Feature(o),
      mesh_(o.mesh_ ? mem_CopyOf(*o.mesh_) : nullptr),
      meshPartId_(o.meshPartId_),
      ok_(o.ok_),
      tableSize_(o.tableSize_),
      pointCount_(o.pointCount_),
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
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_OrphanMesh>>("prtF_OrphanMesh", prtF_OrphanMesh::Version,
                                                      prtF_Feature::TypeId()));
  reg.AddAttribute(hMesh, cls_AttrObject, ome_MeshTypeId, cls_CollSingle);
  reg.AddAttribute(hMeshPartId, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}

template class ftr_Accessor<prtF_OrphanMesh>;
