#include "edtK_MeshEditFragment.h"

#include "atr_Translate.h"
#include "edtK_LabelMap.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"

namespace {
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};

[[noreturn]] void Throw(edtK_LabelEnm key) { NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(key))); }

// The kind of a list's mesh of an id; -1 without one.
int MeshOrigin(ftr_FeatureList const& list, int id) {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id);
  return mesh ? mesh->Origin() : -1;
}

bool AnyMeshOfOrigin(ftr_FeatureList const& list, bool native) {
  for (int id : list.ConstEvaluatedRep().Ids()) {
    int const origin = MeshOrigin(list, id);
    if (origin < 0) continue;
    if (native ? origin != gme_Mesh::Orphan : origin == gme_Mesh::Orphan) return true;
  }
  return false;
}
}  // namespace

namespace {
constexpr char const* nodesKind = "a sequence of mesh nodes, a node set, or one mesh node";
constexpr char const* elementsKind = "a sequence of mesh elements, an element set, or one mesh element";
constexpr omu_ArgDesc Nodes(char const* keyword, bool required = true) {
  return {keyword, omu_ARG_ANY, required, required ? nullptr : "None", "the mesh nodes", nullptr, nodesKind};
}
constexpr omu_ArgDesc Elements(char const* keyword) {
  return {keyword, omu_ARG_ANY, true, nullptr, "the mesh elements", nullptr, elementsKind};
}
constexpr omu_ArgDesc Number(char const* keyword, bool required, char const* otherwise, char const* what) {
  return {keyword, omu_ARG_FLOAT, required, otherwise, what, nullptr};
}
constexpr omu_ArgDesc Flag(char const* keyword, char const* otherwise, char const* what) {
  return {keyword, omu_ARG_BOOL, false, otherwise, what, nullptr};
}
constexpr omu_ArgDesc Any(char const* keyword, bool required, char const* what) {
  return {keyword, omu_ARG_ANY, required, required ? nullptr : "None", what, nullptr};
}
constexpr omu_ArgDesc End() { return {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}; }

omu_ArgDesc const nodeArgs[] = {Any("coordinates", true, "the node's coordinates (three numbers)"),
                                Any("localCsys", false, "the datum coordinate system of the coordinates"),
                                {"label", omu_ARG_INT, false, "None", "the node's label", nullptr}, End()};
omu_ArgDesc const editNodeArgs[] = {Nodes("nodes"),
                                    Any("localCsys", false, "the datum coordinate system of the values"),
                                    Number("coordinate1", false, "None", "the new first coordinate"),
                                    Number("coordinate2", false, "None", "the new second coordinate"),
                                    Number("coordinate3", false, "None", "the new third coordinate"),
                                    Number("offset1", false, "None", "the offset along the first axis"),
                                    Number("offset2", false, "None", "the offset along the second axis"),
                                    Number("offset3", false, "None", "the offset along the third axis"),
                                    Any("coordinates", false, "the new coordinates of each node"),
                                    Flag("projectToGeometry", "False", "whether the nodes go back onto the geometry"),
                                    End()};
omu_ArgDesc const projectNodeArgs[] = {Nodes("nodes"),
                                       Any("projectionReference", true, "what the nodes are projected onto"), End()};
omu_ArgDesc const deleteNodeArgs[] = {
    Nodes("nodes"), Flag("deleteUnreferencedNodes", "False", "whether nodes left without elements go too"), End()};
omu_ArgDesc const deleteElementArgs[] = {
    Elements("elements"), Flag("deleteUnreferencedNodes", "False", "whether nodes left without elements go too"),
    Flag("_allowNative", "False", "whether elements of any generated mesh may go"), End()};
omu_ArgDesc const elementArgs[] = {Any("nodes", true, "the element's mesh nodes, in order"),
                                   {"elemShape", omu_ARG_ENUM, true, nullptr, "the element shape", "element shape"},
                                   {"label", omu_ARG_INT, false, "None", "the element's label", nullptr}, End()};
omu_ArgDesc const mergeNodesArgs[] = {Nodes("nodes", false),
                                      Any("node1", false, "the first node of a pair"),
                                      Any("node2", false, "the second node of a pair"),
                                      Number("tolerance", false, "1e-06", "the distance within which nodes merge"),
                                      Flag("removeDuplicateElements", "True", "whether repeated elements go"), End()};
omu_ArgDesc const previewMergeArgs[] = {Nodes("nodes"),
                                        Number("tolerance", false, "1e-06", "the distance within which nodes merge"),
                                        Flag("removeDuplicateElements", "True", "whether repeated elements go"), End()};
omu_ArgDesc const edgeArgs[] = {Any("edge", true, "the mesh element edge"), End()};
omu_ArgDesc const splitEdgeArgs[] = {Any("edge", true, "the mesh element edge"),
                                     Number("parameter", false, "None", "where along the edge (0 to 1)"), End()};
omu_ArgDesc const collapseArgs[] = {
    Any("edge", true, "the mesh element edge"),
    {"collapseMethod", omu_ARG_ENUM, true, nullptr, "REVERSE, FORWARD or AVERAGE", "collapse method"}, End()};
omu_ArgDesc const elementsArgs[] = {Elements("elements"), End()};
omu_ArgDesc const orientArgs[] = {Elements("pickedElements"),
                                  Any("referenceRegion", true, "the reference top element face or edge"), End()};
omu_ArgDesc const midsideArgs[] = {Nodes("cornerNodes"),
                                   Number("parameter", true, nullptr, "where between the corners (0 to 1)"), End()};
omu_ArgDesc const offsetArgs[] = {
    Any("region", true, "the surface to offset from"),
    {"meshType", omu_ARG_ENUM, true, nullptr, "SOLID or SHELL", "offset mesh type"},
    {"numLayers", omu_ARG_INT, true, nullptr, "the number of layers", nullptr},
    Number("totalThickness", false, "None", "the thickness of all layers (SOLID)"),
    Number("distanceBetweenLayers", false, "None", "the distance between layers (SHELL)"),
    {"offsetDirection", omu_ARG_ENUM, false, "OUTWARD", "OUTWARD, INWARD or BOTH", "offset direction"},
    Number("initialOffset", false, "0.0", "the offset of the first layer"),
    Flag("constantThicknessCorners", "False", "whether corners keep the thickness"),
    Flag("shareNodes", "False", "whether the layers share the surface's nodes"),
    Flag("deleteBaseElements", "False", "whether the surface's elements go"),
    Flag("transferSurfaces", "False", "whether surfaces are carried over"), End()};
omu_ArgDesc const wrapArgs[] = {Number("radius", true, nullptr, "the radius of the cylinder"), End()};
omu_ArgDesc const noArgs[] = {End()};
}  // namespace

#define EDT_METHOD(name, args, what) {name, OMU_METHOD(edtK_MeshEditFragment, NotAvailable), 0, args, what}
omu_InterfaceObj::methodTable const edtK_MeshEditFragment::methods[] = {
    EDT_METHOD("Node", nodeArgs, "Creates a mesh node."),
    EDT_METHOD("editNode", editNodeArgs, "Moves mesh nodes."),
    EDT_METHOD("projectNode", projectNodeArgs, "Projects mesh nodes onto a reference."),
    EDT_METHOD("deleteNode", deleteNodeArgs, "Deletes mesh nodes with their elements."),
    EDT_METHOD("deleteElement", deleteElementArgs, "Deletes mesh elements."),
    EDT_METHOD("Element", elementArgs, "Creates a mesh element from nodes."),
    EDT_METHOD("mergeNodes", mergeNodesArgs, "Merges mesh nodes within a tolerance, or a pair of them."),
    EDT_METHOD("_previewMergeNodes", previewMergeArgs, "Previews a merge of mesh nodes."),
    EDT_METHOD("collapseMeshEdge", collapseArgs, "Collapses a mesh element edge."),
    EDT_METHOD("splitElement", elementsArgs, "Splits quadrilaterals into triangles."),
    EDT_METHOD("splitMeshEdge", splitEdgeArgs, "Splits a mesh element edge."),
    EDT_METHOD("combineElement", elementsArgs, "Combines two triangles into a quadrilateral."),
    EDT_METHOD("swapMeshEdge", edgeArgs, "Swaps the diagonal between two triangles."),
    EDT_METHOD("orientElements", orientArgs, "Gives stacked elements one stack direction."),
    EDT_METHOD("adjustMidsideNode", midsideArgs, "Moves a midside node between its corners."),
    EDT_METHOD("generateMeshByOffset", offsetArgs, "Generates layers of elements offset from a surface."),
    EDT_METHOD("wrapMesh", wrapArgs, "Wraps a flat shell mesh onto a cylinder about Z."),
    EDT_METHOD("_buildOrphanSkins", noArgs, "Builds the skins of orphan meshes."),
    EDT_METHOD("undoMeshEdit", noArgs, "Undoes the last mesh edit."),
    EDT_METHOD("redoMeshEdit", noArgs, "Redoes the last undone mesh edit."),
    {nullptr, nullptr}};
#undef EDT_METHOD

omu_InterfaceObj::memberTable const edtK_MeshEditFragment::members[] = {{nullptr, nullptr, nullptr}};

edtK_MeshEditFragment::edtK_MeshEditFragment() {
  DescribeType("edtK_MeshEditFragment", methods, members, noMethods, noMembers);
}

cow_List<cow_String> edtK_MeshEditFragment::ExclusionList() const {
  cow_List<cow_String> names;
  if (IsAssemblyObject())
    for (char const* n : {"orientElements", "adjustMidsideNode", "generateMeshByOffset", "wrapMesh", "_buildOrphanSkins"})
      names.Append(cow_String(n));
  return names;
}

cow_String edtK_MeshEditFragment::CommandPath(cow_String const& path, cow_String const& method, omu_Arguments&) const {
  if (method.Compare("_previewMergeNodes") == 0) return cow_String();
  return path;
}

bool edtK_MeshEditFragment::UpdateClientData() {
  object_ = PrimaryObjectAs<ftr_PrimaryObject>();
  list_ = object_ ? &object_->GetFeatureList() : nullptr;
  if (!list_) return false;
  if (!PrimaryObjShortcut().HasValue()) Throw(edtK_ClientDataErrorMsg);
  return true;
}

omu_Primitive* edtK_MeshEditFragment::NotAvailable(omu_Arguments&) {
  // No object, no feature list: nothing to edit.
  if (!UpdateClientData()) Throw(edtK_NoMeshToEditMsg);
  NEX_THROW(nex_TextException(atr_Translate("This mesh edit is not available yet.")));
}

bool edtK_MeshEditFragment::PrimaryObjHasNativeMesh(ftr_PrimaryObject const* object) {
  if (!object || object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return false;
  return AnyMeshOfOrigin(object->ConstGetFeatureList(), true);
}

bool edtK_MeshEditFragment::PrimaryObjHasOrphanMesh(ftr_PrimaryObject const* object) {
  if (!object) return false;
  if (object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return true;
  ftr_FeatureList const& list = object->ConstGetFeatureList();
  if (object->IsRootAssembly()) return AnyMeshOfOrigin(list, false);
  return MeshOrigin(list, ftr_OWNER_ID) == gme_Mesh::Orphan;
}

bool edtK_MeshEditFragment::PrimaryObjHasGeometry(ftr_PrimaryObject const* object) {
  if (!object || object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return false;
  if (!object->IsRootAssembly()) return true;
  ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
  for (int id : rep.Ids()) {
    gml_GeometricModel const* model = brp_ConstGetGM(rep, id);
    if (model && model->NumberOfCells() + model->NumberOfFaces() + model->NumberOfEdges() + model->NumberOfVertices() > 0) return true;
  }
  return false;
}

void edtK_MeshEditFragment::CheckPOAndThrowErrors(ftr_PrimaryObject const* object, bool allowNative) {
  if (!object) Throw(edtK_NoMeshToEditMsg);
  if (object->IsRootAssembly()) {
    bool const orphan = PrimaryObjHasOrphanMesh(object);
    bool const geometry = PrimaryObjHasGeometry(object);
    bool const native = PrimaryObjHasNativeMesh(object);
    if (allowNative) {
      if (orphan && !native) Throw(edtK_OrphanMeshInAssemblyMsg);
      if (!orphan && geometry && !native) Throw(edtK_NoMeshToEditMsg);
      if (!orphan && !geometry) Throw(edtK_EmptyAssemblyMsg);
    } else {
      if (orphan && geometry) Throw(edtK_NoMeshToEditMsg);
      if (orphan) Throw(edtK_OrphanMeshInAssemblyMsg);
      if (geometry) Throw(edtK_GeometricPartMsg);
      Throw(edtK_NoMeshToEditMsg);
    }
    return;
  }
  if (object->PrimaryObjectKind() == ftr_PART_KIND) {
    if (!allowNative) Throw(edtK_GeometricPartMsg);
    if (!PrimaryObjHasNativeMesh(object) && !PrimaryObjHasOrphanMesh(object)) Throw(edtK_NoMeshToEditMsg);
  }
  edtK_CheckPartNotLocked(object);
}

void edtK_ThrowInvalidEntities(int kind) {
  if (kind == 1) Throw(edtK_InvalidNodesMsg);
  if (kind == 2) Throw(edtK_InvalidElementsMsg);
  NEX_THROW(nex_TextException(atr_String()));
}

void edtK_CheckPartNotLocked(ftr_PrimaryObject const* object) {
  if (object && object->ConstGetFeatureList().IsLocked(ftr_OWNER_ID, 11))
    NEX_THROW(nex_TextException(atr_String("The current part is locked and cannot be modified.")));
}
