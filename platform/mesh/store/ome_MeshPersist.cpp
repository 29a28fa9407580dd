#include "ome_MeshPersist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cls_ReadVisitor.h"
#include "cls_Types.h"
#include "cls_WriteVisitor.h"
#include "ftr_OwnerId.h"
#include "msh_MeshPersist.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "mesh arrays are stored little-endian"
#endif

namespace {

cls_FieldHandle const hInstance("instance", 0), hDimension("dimension", 1), hEdited("edited", 2),
    hStamps("stamps", 3), hCoords("coords", 4), hNodeLabels("nodeLabels", 5), hNodeKinds("nodeKinds", 6),
    hTypes("classTypes", 7), hCounts("classCounts", 8), hConnectivity("connectivity", 9),
    hElemLabels("elemLabels", 10), hElemClasses("elemClasses", 11);

template <class T>
void AppendRaw(std::string& out, T const* data, std::size_t n) {
  out.append(reinterpret_cast<char const*>(data), n * sizeof(T));
}

template <class T>
std::vector<T> Raw(cls_ReadVisitor const& r, cls_FieldHandle const& h, std::size_t count, char const* cls,
                   char const* what) {
  std::string bytes = cls_BlobReader(r, h).Bytes();
  if (bytes.size() != count * sizeof(T)) ome_StoredMeshDamaged(cls, what);
  std::vector<T> v(count);
  if (count) std::memcpy(v.data(), bytes.data(), bytes.size());
  return v;
}

// Labels are positive and, where `unique`, name one node (element) each.
void CheckLabels(std::vector<int> const& labels, char const* cls, char const* what, bool unique) {
  std::vector<int> sorted(labels);
  std::sort(sorted.begin(), sorted.end());
  std::string why;
  if (!sorted.empty() && sorted.front() < 1)
    why = std::string(what) + " label " + std::to_string(sorted.front()) + ", below 1";
  for (std::size_t i = 1; unique && why.empty() && i < sorted.size(); ++i)
    if (sorted[i] == sorted[i - 1]) why = std::string(what) + " label " + std::to_string(sorted[i]) + " given twice";
  if (!why.empty()) ome_StoredMeshDamaged(cls, why.c_str());
}

class ome_MeshMetadata : public cls_ClassMetadata {
public:
  ome_MeshMetadata() : cls_ClassMetadata("ome_Mesh", ome_MeshTypeId, DefaultVersion, true, cls_NoParent) {}
  void DBWrite(void const* object, cls_WriteVisitor const& w) const override {
    ome_WriteMesh(*static_cast<ome_Mesh const*>(object), w);
  }
  void DeleteObject(void const* object) const override { delete static_cast<ome_Mesh const*>(object); }
  void* Ctor(cls_ReadVisitor const& r) const override { return ome_ReadMesh(r).release(); }
};

}  // namespace

void ome_StoredMeshDamaged(char const* cls, char const* what) {
  atr_String m(cls);
  m << ": the stored mesh is damaged (" << what << ")";
  NEX_THROW(cls_FileException(m));
}

std::string ome_IntBlob(std::vector<int> const& values) {
  std::string out;
  AppendRaw(out, values.data(), values.size());
  return out;
}

std::vector<int> ome_ReadIntBlob(cls_ReadVisitor const& r, cls_FieldHandle const& h, char const* cls, char const* what) {
  std::string bytes = cls_BlobReader(r, h).Bytes();
  if (bytes.size() % sizeof(int) != 0) ome_StoredMeshDamaged(cls, what);
  std::vector<int> v(bytes.size() / sizeof(int));
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), bytes.size());
  return v;
}

void ome_WriteMesh(ome_Mesh const& mesh, cls_WriteVisitor const& w) {
  if (!w.StartWrite(ome_MeshTypeId, cls_Uid())) return;
  w.WriteInt(hInstance, mesh.Instance());
  w.WriteInt(hDimension, mesh.Dimension());
  ome_WriteMeshData(mesh, w);
}

void ome_WriteMeshData(gme_Mesh const& mesh, cls_WriteVisitor const& w) {
  w.WriteBool(hEdited, mesh.IsEdited());
  cow_List<double> stamps;
  // Kinds 1 to 5 first (as files of before kinds 0 and 6 hold them), then 0 and 6.
  for (int k : {1, 2, 3, 4, 5, 0, 6}) stamps.Append(double(mesh.MeshTimeStamp(k)));
  w.WriteDoubleList(hStamps, stamps);

  bme_NodeData const& nd = mesh.ConstGetNodeData();
  int nn = nd.NumNodes();
  std::string coords, labels, kinds;
  AppendRaw(coords, nd.CoordArray(), std::size_t(nn) * 3);
  labels.reserve(std::size_t(nn) * 4);
  kinds.reserve(std::size_t(nn));
  for (int i = 0; i < nn; ++i) {
    int l = nd.Label(i);
    unsigned char k = nd.Kind(i);
    AppendRaw(labels, &l, 1);
    AppendRaw(kinds, &k, 1);
  }
  w.WriteBlob(hCoords, coords);
  w.WriteBlob(hNodeLabels, labels);
  w.WriteBlob(hNodeKinds, kinds);

  bme_ElementData const& el = mesh.ConstGetElementData();
  cow_List<cow_String> types;
  cow_List<int> counts;
  std::string conn, elemLabels, elemClasses;
  for (int c = 0; c < el.NumClasses(); ++c) {
    bme_ElementClass const& cls = el.Class(c);
    types.Append(cow_String(cls.GetElemType()));
    counts.Append(cls.NumElements());
    AppendRaw(conn, cls.Rows().data(), cls.Rows().size());
    for (int i = 0; i < cls.NumElements(); ++i) {
      int l = cls.Label(i);
      AppendRaw(elemLabels, &l, 1);
    }
  }
  for (int e = 0; e < el.NumElements(); ++e) {
    int c, index;
    el.GetClassAndElemIndex(e, c, index);
    uint32_t cu = uint32_t(c);
    AppendRaw(elemClasses, &cu, 1);
  }
  w.WriteStringList(hTypes, types);
  w.WriteIntList(hCounts, counts);
  w.WriteBlob(hConnectivity, conn);
  w.WriteBlob(hElemLabels, elemLabels);
  w.WriteBlob(hElemClasses, elemClasses);
}

std::unique_ptr<ome_Mesh> ome_ReadMesh(cls_ReadVisitor const& r) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  ome_ReadMeshArrays(r, "ome_Mesh", nodes, elements);
  std::unique_ptr<ome_Mesh> mesh(
      new ome_Mesh(r.ReadInt(hInstance, ftr_OWNER_ID), std::move(nodes), std::move(elements), r.ReadInt(hDimension,
                                                                                                        3)));
  ome_ReadMeshFlags(r, *mesh);
  return mesh;
}

void ome_ReadMeshArrays(cls_ReadVisitor const& r, char const* cls, std::unique_ptr<bme_NodeData>& nodes,
                        std::unique_ptr<bme_ElementData>& elements, bool uniqueElementLabels) {
  auto Corrupt = [cls](char const* what) { ome_StoredMeshDamaged(cls, what); };
  std::string coordBytes = cls_BlobReader(r, hCoords).Bytes();
  if (coordBytes.size() % (3 * sizeof(double)) != 0) Corrupt("coordinates");
  std::size_t nn = coordBytes.size() / (3 * sizeof(double));
  if (nn > std::size_t(0x7fffffff)) Corrupt("node count");
  std::vector<double> xyz(nn * 3);
  if (nn) std::memcpy(xyz.data(), coordBytes.data(), coordBytes.size());
  for (double v : xyz)
    if (!std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL)
      Corrupt("a node coordinate is not a finite normal number");
  std::vector<int> nodeLabels = Raw<int>(r, hNodeLabels, nn, cls, "node labels");
  CheckLabels(nodeLabels, cls, "node", true);
  std::vector<unsigned char> kinds = Raw<unsigned char>(r, hNodeKinds, nn, cls, "node kinds");
  nodes = std::make_unique<bme_NodeData>();
  nodes->Reserve(int(nn));
  for (std::size_t i = 0; i < nn; ++i)
    nodes->Append(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], nodeLabels[i], kinds[i]);
  for (std::size_t i = 0; i < nn; ++i) nodes->SetLabel(int(i), nodeLabels[i]);

  cow_List<cow_String> types = r.ReadStringList(hTypes);
  cow_List<int> counts = r.ReadIntList(hCounts);
  if (types.Length() != counts.Length()) Corrupt("element classes");
  elements = std::make_unique<bme_ElementData>();
  std::size_t rows = 0, total = 0;
  std::vector<std::size_t> rowStart, labelStart;
  for (int c = 0; c < types.Length(); ++c) {
    if (!shp_Topology::Find(types[c].Text())) Corrupt("element type");
    if (counts[c] < 0) Corrupt("element count");
    elements->AddClass(std::make_unique<bme_ElementClass>(types[c].Text()));
    rowStart.push_back(rows);
    labelStart.push_back(total);
    rows += std::size_t(counts[c]) * std::size_t(elements->Class(c).NumNodesPerElement());
    total += std::size_t(counts[c]);
  }
  std::vector<int> conn = Raw<int>(r, hConnectivity, rows, cls, "connectivity");
  std::vector<int> elemLabels = Raw<int>(r, hElemLabels, total, cls, "element labels");
  CheckLabels(elemLabels, cls, "element", uniqueElementLabels);
  std::vector<uint32_t> order = Raw<uint32_t>(r, hElemClasses, total, cls, "element order");
  for (int n : conn)
    if (n < 0 || std::size_t(n) >= nn) Corrupt("node number");
  std::vector<int> next(std::size_t(types.Length()), 0);
  for (uint32_t c : order) {
    if (c >= uint32_t(types.Length()) || next[c] >= counts[int(c)]) Corrupt("element order");
    int npe = elements->Class(int(c)).NumNodesPerElement();
    std::size_t i = std::size_t(next[c]++);
    elements->AppendElement(int(c), &conn[rowStart[c] + i * std::size_t(npe)], elemLabels[labelStart[c] + i]);
  }
}

void ome_ReadMeshFlags(cls_ReadVisitor const& r, gme_Mesh& mesh) {
  mesh.SetEdited(r.ReadBool(hEdited));
  cow_List<double> stamps = r.ReadDoubleList(hStamps);
  int const stampKinds[] = {1, 2, 3, 4, 5, 0, 6};
  for (int k = 0; k < stamps.Length() && k < 7; ++k) mesh.UpdateMeshTimeStamp(stampKinds[k], long(stamps[k]));
}

void ome_RegisterMeshClasses(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<ome_MeshMetadata>());
  reg.AddAttribute(hInstance, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hDimension, cls_AttrInt, 1, cls_CollSingle);
  ome_RegisterMeshData(reg);
  msh_RegisterMeshClass(reg);
}

void ome_RegisterMeshData(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hEdited, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hStamps, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hCoords, cls_AttrBlob, 1, cls_CollBlob);
  reg.AddAttribute(hNodeLabels, cls_AttrBlob, 1, cls_CollBlob);
  reg.AddAttribute(hNodeKinds, cls_AttrBlob, 1, cls_CollBlob);
  reg.AddAttribute(hTypes, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
  reg.AddAttribute(hCounts, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hConnectivity, cls_AttrBlob, 1, cls_CollBlob);
  reg.AddAttribute(hElemLabels, cls_AttrBlob, 1, cls_CollBlob);
  reg.AddAttribute(hElemClasses, cls_AttrBlob, 1, cls_CollBlob);
}
