#include "edtK_MeshEditFragment.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "atr_Translate.h"
#include "bme_ElementData.h"
#include "mem_OwnedAs.h"
#include "shp_Topology.h"
#include "brp_EntitySeq.h"
#include "cmdC_WIP.h"
#include "edtK_MeshEditToolset.h"
#include "edtK_EditNodeSelection.h"
#include "edtK_MeshEditWork.h"
#include "gme_MeshEditor.h"
#include "edtK_NodeProjection.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "mes_SeqIntObj.h"
#include "mgt_ElementOrientationUtils.h"
#include "mgt_MeshPartArray.h"
#include "omu_PrimTuple.h"
#include "omu_ThreeNumbers.h"
#include "dtmK_Datum.h"
#include "dtmK_DatumIntObj.h"
#include "brp_GeomSeqIntObj.h"
#include "ptoK_Part.h"
#include "ptoK_ReinforcementMgr.h"
#include "ome_Mesh.h"
#include "rgnK_Region.h"
#include "rgnK_RegionArgs.h"
#include "rgnK_RegionIntObj.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"
#include "asoF_Instance.h"
#include "gme_MeshTests.h"
#include "omu_CommandException.h"
#include "edtK_LabelMap.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "bas_Mdb.h"
#include "bas_Shortcuts.h"
#include "brp_SeqFragment.h"
#include "mgt_MeshPart.h"
#include "omu_Primitive.h"
#include "ptoK_utils.h"
#include "rgnC_Region.h"
#include "rgnF_Set.h"
#include "rgnK_SetIntObj.h"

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
omu_ArgDesc const flipNormalArgs[] = {
    Any("regions", true, "a Region or Set of shell faces, wire edges or elements, or elements"),
    Any("referenceRegion", false, "an element whose normal the others are to match"), End()};
omu_ArgDesc const flipTangentArgs[] = {
    Any("regions", true, "a Region or Set of wire edges or beam elements, or elements"), End()};
omu_ArgDesc const noArgs[] = {End()};
}  // namespace

omu_InterfaceObj::methodTable const edtK_MeshEditFragment::methods[] = {
    {"Node", OMU_METHOD(edtK_MeshEditFragment, Node), 0, nodeArgs, "Creates a mesh node."},
    {"editNode", OMU_METHOD(edtK_MeshEditFragment, EditNode), 0, editNodeArgs, "Moves mesh nodes."},
    {"projectNode", OMU_METHOD(edtK_MeshEditFragment, ProjectNode), 0, projectNodeArgs,
     "Projects mesh nodes onto a reference."},
    {"deleteNode", OMU_METHOD(edtK_MeshEditFragment, DeleteNode), 0, deleteNodeArgs,
     "Deletes mesh nodes with their elements."},
    {"deleteElement", OMU_METHOD(edtK_MeshEditFragment, DeleteElement), 0, deleteElementArgs, "Deletes mesh elements."},
    {"Element", OMU_METHOD(edtK_MeshEditFragment, Element), 0, elementArgs, "Creates a mesh element from nodes."},
    {"mergeNodes", OMU_METHOD(edtK_MeshEditFragment, MergeNodes), 0, mergeNodesArgs,
     "Merges mesh nodes within a tolerance, or a pair of them."},
    {"_previewMergeNodes", OMU_METHOD(edtK_MeshEditFragment, PreviewMergeNodes), 0, previewMergeArgs,
     "Previews a merge of mesh nodes."},
    {"collapseMeshEdge", OMU_METHOD(edtK_MeshEditFragment, CollapseMeshEdge), 0, collapseArgs, "Collapses a mesh element edge."},
    {"splitElement", OMU_METHOD(edtK_MeshEditFragment, SplitElement), 0, elementsArgs,
     "Splits quadrilaterals into triangles."},
    {"splitMeshEdge", OMU_METHOD(edtK_MeshEditFragment, SplitMeshEdge), 0, splitEdgeArgs, "Splits a mesh element edge."},
    {"combineElement", OMU_METHOD(edtK_MeshEditFragment, CombineElement), 0, elementsArgs,
     "Combines two triangles into a quadrilateral."},
    {"swapMeshEdge", OMU_METHOD(edtK_MeshEditFragment, SwapMeshEdge), 0, edgeArgs, "Swaps the diagonal between two triangles."},
    {"orientElements", OMU_METHOD(edtK_MeshEditFragment, OrientElements), 0, orientArgs,
     "Gives stacked elements one stack direction."},
    {"flipNormal", OMU_METHOD(edtK_MeshEditFragment, FlipNormal), 0, flipNormalArgs,
     "Reverses the normals of shell regions or elements."},
    {"flipTangent", OMU_METHOD(edtK_MeshEditFragment, FlipTangent), 0, flipTangentArgs,
     "Reverses the tangents of beam regions or elements."},
    {"adjustMidsideNode", OMU_METHOD(edtK_MeshEditFragment, AdjustMidsideNode), 0, midsideArgs,
     "Moves a midside node between its corners."},
    {"generateMeshByOffset", OMU_METHOD(edtK_MeshEditFragment, GenerateMeshByOffset), 0, offsetArgs,
     "Generates layers of elements offset from a surface."},
    {"wrapMesh", OMU_METHOD(edtK_MeshEditFragment, WrapMesh), 0, wrapArgs,
     "Wraps a flat shell mesh onto a cylinder about Z."},
    {"_buildOrphanSkins", OMU_METHOD(edtK_MeshEditFragment, OrphanSkins), 0, noArgs,
     "Builds the skins of orphan meshes."},
    {"undoMeshEdit", OMU_METHOD(edtK_MeshEditFragment, UndoMeshEdit), 0, noArgs, "Undoes the last mesh edit."},
    {"redoMeshEdit", OMU_METHOD(edtK_MeshEditFragment, RedoMeshEdit), 0, noArgs, "Redoes the last undone mesh edit."},
    {nullptr, nullptr}};

omu_InterfaceObj::memberTable const edtK_MeshEditFragment::members[] = {
    {"_getEditNodeCoords", OMU_GETTER(edtK_MeshEditFragment, GetEditNodeCoords), nullptr},
    {"_getUndoRedo", OMU_GETTER(edtK_MeshEditFragment, GetUndoRedo), nullptr},
    {"_getMaxNumElems", OMU_GETTER(edtK_MeshEditFragment, GetMaxNumElems), nullptr},
    {nullptr, nullptr, nullptr}};

edtK_MeshEditFragment::edtK_MeshEditFragment() {
  DescribeType("edtK_MeshEditFragment", methods, members, noMethods, noMembers);
}

cow_List<cow_String> edtK_MeshEditFragment::ExclusionList() const {
  cow_List<cow_String> names;
  if (IsAssemblyObject())
    for (char const* n : {"orientElements", "flipNormal", "flipTangent", "adjustMidsideNode", "generateMeshByOffset",
                          "wrapMesh", "_buildOrphanSkins"})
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

omu_Owned edtK_MeshEditFragment::OrphanSkins(omu_Arguments&) {
  if (!UpdateClientData() || object_->PrimaryObjectKind() != ftr_ORPHAN_MESH_PART_KIND) return nullptr;
  auto const* stored = dynamic_cast<ome_Mesh const*>(ftr_ConstGetGmeMesh(*list_, ftr_OWNER_ID));
  if (!stored) return nullptr;
  std::unique_ptr<ome_Mesh> mesh = mem_CopyOf(*stored);
  ptoK_BuildOMEReinforcements(*object_, mesh.get());
  mes_SetMesh(*list_, ftr_OWNER_ID, std::move(mesh));
  return nullptr;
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

void edtK_MeshEditFragment::Prepare() {
  // Without a feature list there is nothing an edit could change.
  if (!UpdateClientData()) Throw(edtK_NoMeshToEditMsg);
}

namespace {
// The mesh key of an entity's source on the object of `path`: 1000 for the
// object's own mesh, an instance's id; 0 when it is not the object's.
int KeyOf(brp_SeqSource const& source, cow_String const& path, ftr_FeatureList const& list, bool assembly) {
  std::string const repository = source.Repository().PythonPath().Std();
  std::string const prefix = path.Std() + ".";
  if (repository.compare(0, prefix.size(), prefix) != 0) return 0;
  if (source.InstanceName().IsEmpty()) return ftr_OWNER_ID;
  return assembly ? list.GetId(source.InstanceName()) : 0;
}
}  // namespace

void edtK_MeshEditFragment::GetHitsArgument(omu_Arguments& args, char const* keyword, int kind,
                                            gdy_CompositeHitSet& hits) const {
  if (kind != 1 && kind != 2) return;
  int const hitKind = kind == 1 ? gdy_NODE_HIT : gdy_ELEMENT_HIT;
  omu_Primitive* value = args.Value(keyword);
  if (!value || !list_) edtK_ThrowInvalidEntities(kind);
  cow_String const path = PrimaryObjShortcut().PythonPath();
  bool const assembly = IsAssemblyObject();
  auto add = [&](brp_SeqSource const& source, int index) {
    int const key = KeyOf(source, path, *list_, assembly);
    if (key <= 0 || source.Kind() != hitKind || !dynamic_cast<mes_SeqSource const*>(&source))
      edtK_ThrowInvalidEntities(kind);
    source.CheckCurrent(index);
    hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, hitKind, 116, key), index);
  };
  if (auto* seq = dynamic_cast<brp_EntitySeqIntObj*>(value)) {
    for (brp_EntitySeqIntObj::Item const& item : seq->Items()) add(*item.source, item.index);
    return;
  }
  if (auto* set = dynamic_cast<rgnK_BaseSetIntObj*>(value)) {
    rgnF_Set const* found = set->GetSet();
    int const wanted = kind == 1 ? rgnC_NODES : rgnC_ELEMENTS;
    if (!found || found->IsSurfaceRegion() || !(found->GetFlags() & wanted) ||
        set->Owner().PythonPath() != PrimaryObjShortcut().PythonPath())
      edtK_ThrowInvalidEntities(kind);
    std::unique_ptr<omu_Primitive> members(kind == 1 ? set->GetNodes() : set->GetElements());
    if (auto* seq = dynamic_cast<brp_EntitySeqIntObj*>(members.get()))
      for (brp_EntitySeqIntObj::Item const& item : seq->Items()) add(*item.source, item.index);
    return;
  }
  if (auto* entity = dynamic_cast<brp_EntityIntObj*>(value)) {
    add(*entity->Source(), entity->Index());
    return;
  }
  if (auto* tuple = dynamic_cast<omu_PrimTuple*>(value)) {
    for (int i = 0; i < tuple->Length(); ++i) {
      auto* member = dynamic_cast<brp_EntityIntObj*>(tuple->ItemAt(i));
      if (!member) edtK_ThrowInvalidEntities(kind);
      add(*member->Source(), member->Index());
    }
    return;
  }
  edtK_ThrowInvalidEntities(kind);
}

void edtK_MeshEditFragment::GetRegionHits(omu_Arguments& args, char const* keyword, gdy_CompositeHitSet& hits) const {
  omu_Primitive* value = args.Value(keyword);
  if (!value) edtK_ThrowInvalidEntities(2);
  if (dynamic_cast<rgnK_BaseSetIntObj*>(value) || dynamic_cast<rgnK_RegionIntObj*>(value)) {
    rgnK_ReadSetOrRegionObject(args, keyword, hits);
    return;
  }
  GetHitsArgument(args, keyword, 2, hits);
}

void edtK_MeshEditFragment::CheckSingleInstance(gdy_CompositeHitSet const& hits) const {
  if (hits.IsEmpty() || !list_) return;
  if (hits.NumCompositeHits() > 1) Throw(edtK_SameInstanceEditsMsg);
  CheckInstanceEditable(hits.GetCompositeHit(0));
}

void edtK_MeshEditFragment::CheckInstanceEditable(gdy_CompositeHit const* hit) const {
  if (!IsAssemblyObject() || !list_ || !hit) return;
  int const id = hit->InstanceId();
  if (MeshOrigin(*list_, id) == gme_Mesh::Orphan) Throw(edtK_OrphanMeshInAssemblyMsg);
  // The dependent state is lock bit asoF_DEPENDENT_LOCK_BIT (kind mask 4).
  if (list_->IsLocked(id, asoF_DEPENDENT_LOCK_BIT)) Throw(edtK_DependentInstanceMsg);
  if (list_->IsLocked(id, 11))
    NEX_THROW(nex_TextException(atr_String("The selections belong to a locked instance that cannot be modified.")));
}

namespace {
// The first hit's mesh when it is a generated one, else null.
gme_Mesh const* GeneratedMesh(ftr_FeatureList const* list, gdy_CompositeHitSet const& hits) {
  if (hits.IsEmpty() || !list) return nullptr;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, hits.GetCompositeHit(0)->InstanceId());
  return mesh && mesh->Origin() != gme_Mesh::Orphan ? mesh : nullptr;
}
std::vector<int> Sorted(cow_List<int> const& l) {
  std::vector<int> v;
  for (int i : l) v.push_back(i);
  std::sort(v.begin(), v.end());
  return v;
}
}  // namespace

void edtK_MeshEditFragment::CheckBottomUpNodes(gdy_CompositeHitSet const& hits) const {
  gme_Mesh const* mesh = GeneratedMesh(list_, hits);
  if (!mesh) return;
  cow_List<int> bottomUp;
  bool const known = edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().GetBottomupNodes(*mesh, bottomUp);
  std::vector<int> const nodes = Sorted(bottomUp);
  for (int n : hits.GetCompositeHit(0)->Numbers())
    if (known && std::binary_search(nodes.begin(), nodes.end(), n)) return;
  Throw(edtK_MergeNativeNodesMsg);
}

void edtK_MeshEditFragment::CheckBottomUpElements(gdy_CompositeHitSet const& hits) const {
  gme_Mesh const* mesh = GeneratedMesh(list_, hits);
  if (!mesh) return;
  cow_List<int> bottomUp;
  if (!edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().GetBottomupElements(*mesh, bottomUp))
    Throw(edtK_DeleteNativeElementsMsg);
  std::vector<int> const elements = Sorted(bottomUp);
  for (int e : hits.GetCompositeHit(0)->Numbers())
    if (!std::binary_search(elements.begin(), elements.end(), e)) Throw(edtK_DeleteNativeElementsMsg);
}

omu_Owned edtK_MeshEditFragment::DeleteElement(omu_Arguments& args) {
  Prepare();
  bool const deleteNodes = args.Flag("deleteUnreferencedNodes", false);
  bool const allowNative = args.Flag("_allowNative", false);
  CheckPOAndThrowErrors(object_, true);
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "elements", 2, hits);
  if (!allowNative) {
    CheckSingleInstance(hits);
    CheckBottomUpElements(hits);
  }
  edtK_MeshEditWork work(list_);
  work.SetHits(hits);
  work.DeleteElements(object_, deleteNodes);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::FlipNormal(omu_Arguments& args) {
  Prepare();
  gdy_CompositeHitSet regions, reference;
  GetRegionHits(args, "regions", regions);
  if (args.Has("referenceRegion")) GetHitsArgument(args, "referenceRegion", 2, reference);
  // A shortfall keeps the flips made, with their undo record.
  bas_Basis::KeepWorkingCopyOnError();
  mgt_FlipNormal(object_, regions, reference.NumCompositeHits() > 0 ? reference.GetCompositeHit(0) : nullptr);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::FlipTangent(omu_Arguments& args) {
  Prepare();
  gdy_CompositeHitSet regions;
  GetRegionHits(args, "regions", regions);
  bas_Basis::KeepWorkingCopyOnError();
  mgt_FlipTangent(object_, regions, nullptr);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::SplitElement(omu_Arguments& args) {
  Prepare();
  CheckPOAndThrowErrors(object_, true);
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "elements", 2, hits);
  CheckSingleInstance(hits);
  if (hits.IsEmpty()) Throw(edtK_NeedQuad4Or8Msg);
  gdy_CompositeHit const& hit = *hits.GetCompositeHit(0);
  int const key = hit.InstanceId();
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, key);
  if (!mesh) Throw(edtK_NoMeshToEditMsg);
  bme_ElementData const& data = mesh->ConstGetElementData();
  // Each class is judged by its first picked element; classes that are
  // not of quadrilaterals leave the list.
  std::vector<signed char> verdict(std::size_t(data.NumClasses()), -1);
  std::vector<int> quads;
  bool const meshOnly = object_->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND;
  for (int e : hit.Numbers()) {
    if (e < 0 || e >= data.NumElements()) Throw(edtK_InvalidElementsMsg);
    int cls = 0, row = 0;
    data.GetClassAndElemIndex(e, cls, row);
    signed char& v = verdict[std::size_t(cls)];
    if (v < 0) {
      bme_ElementClass const& k = data.Class(cls);
      int const shape = k.Topology().Shape();
      v = (shape == shp_Quad4 && k.NumNodesPerElement() == 4) || (shape == shp_Quad8 && k.NumNodesPerElement() == 8);
      if (v && std::strncmp(k.GetElemType(), "GK", 2) == 0) Throw(edtK_SplitGasketQuadMsg);
      if (v && edtK_MeshEditWork::IsReinforcementElement(*mesh, e)) Throw(edtK_SplitReinforcementQuadMsg);
    }
    if (!v) continue;
    // Every quadrilateral's face must take its triangles, not only the
    // first of its class: faces of one class may differ.
    if (!meshOnly && !edtK_MeshEditWork::QuadDiagonalHasValidTriElemType(object_, key, e))
      Throw(edtK_SplitQuadNoTriTypeMsg);
    quads.push_back(e);
  }
  if (quads.empty()) Throw(edtK_NeedQuad4Or8Msg);
  edtK_MeshEditWork(list_).SplitElements(object_, key, quads);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::CombineElement(omu_Arguments& args) {
  Prepare();
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "elements", 2, hits);
  if (hits.NumCompositeHits() == 0) return nullptr;
  gdy_CompositeHit const& hit = *hits.GetCompositeHit(0);
  std::vector<int> const picked = hit.Numbers();
  if (picked.size() < 2) return nullptr;
  CheckPOAndThrowErrors(object_, true);
  CheckInstanceEditable(&hit);
  int const key = hit.InstanceId();
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, key);
  if (!mesh) Throw(edtK_NoMeshToEditMsg);
  int const first = picked[0], second = picked[1];
  for (int e : {first, second}) {
    int const kind = edtK_MeshEditWork::GetElementShapeKind(*mesh, e);
    if (kind != 3 && kind != 4) Throw(edtK_NotATriMsg);
    if (edtK_MeshEditWork::IsReinforcementElement(*mesh, e)) Throw(edtK_CombineReinforcementMsg);
    if (object_->PrimaryObjectKind() != ftr_ORPHAN_MESH_PART_KIND &&
        !edtK_MeshEditWork::HitHostHasValidQuadElemType(object_, key, e))
      Throw(edtK_CombineNoQuadTypeMsg);
  }
  if (!edtK_MeshEditWork::AreAdjacentTris(*mesh, first, second)) Throw(edtK_NeedTwoAdjacentTrisMsg);
  if (edtK_MeshEditWork::GetElementShapeKind(*mesh, first) != edtK_MeshEditWork::GetElementShapeKind(*mesh, second))
    Throw(edtK_CombineDifferentOrderMsg);
  if (object_->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) {
    if (gme_MeshEditor::TrisHaveInconsistentNormals(*mesh, first, second)) Throw(edtK_CombineInconsistentNormalsMsg);
    if (edtK_MeshEditWork::IsTetPreviewElement(*mesh, second)) Throw(edtK_CombineTetPreviewMsg);
  } else {
    if (edtK_MeshEditWork::CombineCrossesGeometricEdge(object_, key, *mesh, first, second))
      Throw(edtK_CombineAcrossGeomEdgeMsg);
    for (int e : {first, second})
      if (edtK_MeshEditWork::IsTetPreviewElement(*mesh, e)) Throw(edtK_CombineTetPreviewMsg);
  }
  edtK_MeshEditWork(list_).CombineElements(object_, key, first, second);
  return nullptr;
}

gme_Mesh const* edtK_MeshEditFragment::EdgeMesh(omu_Arguments& args, int& key, int& code) {
  Prepare();
  gdy_CompositeHitSet hit;
  if (!GetEdgeArgument(args, key, code, hit)) return nullptr;
  CheckPOAndThrowErrors(object_, true);
  CheckInstanceEditable(hit.GetCompositeHit(0));
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, key);
  if (!mesh) Throw(edtK_NoMeshToEditMsg);
  return mesh;
}

bool edtK_MeshEditFragment::GetEdgeArgument(omu_Arguments& args, int& key, int& code, gdy_CompositeHitSet& hit) const {
  omu_Primitive* value = args.Value("edge");
  if (!value || dynamic_cast<omu_PrimNone*>(value)) return false;
  auto* edge = dynamic_cast<mes_ElemEdgeIntObj*>(value);
  if (!edge) Throw(edtK_InvalidElementsMsg);
  key = KeyOf(*edge->Source(), PrimaryObjShortcut().PythonPath(), *list_, IsAssemblyObject());
  if (key <= 0) Throw(edtK_InvalidElementsMsg);
  edge->Source()->CheckCurrent(edge->Index());
  code = edge->Code();
  hit.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMEDGE_HIT, 116, key), code);
  return true;
}

omu_Owned edtK_MeshEditFragment::SwapMeshEdge(omu_Arguments& args) {
  int key = 0, code = 0;
  gme_Mesh const* mesh = EdgeMesh(args, key, code);
  if (!mesh) return nullptr;
  bool mixed = false;
  if (!edtK_MeshEditWork::IsSwappableEdge(*mesh, code, mixed)) Throw(edtK_SwapNotTwoTrisMsg);
  if (mixed) Throw(edtK_SwapDifferentOrderMsg);
  edtK_MeshEditWork::EdgeNeighbours const around = edtK_MeshEditWork::ClassifyElementsAroundEdge(*mesh, code);
  if (object_->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) {
    if (gme_MeshEditor::TrisHaveInconsistentNormals(*mesh, around.elements[0], around.elements[1]))
      Throw(edtK_SwapInconsistentNormalsMsg);
  } else if (edtK_MeshEditWork::EdgeNotRemovable(object_, key, *mesh, code)) {
    Throw(edtK_SwapOnGeomEdgeMsg);
  }
  edtK_MeshEditWork(list_).SwapDiagonal(object_, key, code);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::SplitMeshEdge(omu_Arguments& args) {
  omu_Primitive* given = args.Value("parameter");
  bool const atMiddle = !given || dynamic_cast<omu_PrimNone*>(given);
  double const parameter = atMiddle ? 0.0 : args.Real("parameter", 0.0);
  int key = 0, code = 0;
  gme_Mesh const* mesh = EdgeMesh(args, key, code);
  if (!mesh) return nullptr;
  bool mixed = false;
  if (!edtK_MeshEditWork::IsEdgeOfTrisOrQuads(*mesh, code, mixed)) Throw(edtK_SplitEdgeNotTriQuadMsg);
  // Halves of elements of two orders would not match along the new edges.
  if (mixed) Throw(edtK_SplitEdgeDifferentOrderMsg);
  if (object_->PrimaryObjectKind() != ftr_ORPHAN_MESH_PART_KIND &&
      edtK_MeshEditWork::EdgeHostLacksTriElemType(object_, key, *mesh, code))
    Throw(edtK_SplitEdgeNoTriTypeMsg);
  if (!atMiddle && (parameter < 0.01 || parameter > 0.99)) Throw(edtK_SplitEdgeNearEndMsg);
  edtK_MeshEditWork(list_).SplitEdge(object_, key, code, atMiddle, parameter);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::CollapseMeshEdge(omu_Arguments& args) {
  omu_PrimEnum<edtK_CollapseMethodEnm, 1> method;
  args.Enum(method, "collapseMethod");
  bool sense = true, average = false;
  edtK_CollapseSense(method.Value(), sense, average);
  int key = 0, code = 0;
  gme_Mesh const* mesh = EdgeMesh(args, key, code);
  if (!mesh) return nullptr;
  bool mixed = false;
  if (!edtK_MeshEditWork::IsEdgeOfTrisOrQuads(*mesh, code, mixed)) Throw(edtK_CollapseNotTriQuadMsg);
  if (mixed) Throw(edtK_CollapseDifferentOrderMsg);
  if (edtK_MeshEditWork::CollapseDeletesMesh(*mesh, code)) Throw(edtK_CollapseDeletesMeshMsg);
  if (object_->PrimaryObjectKind() != ftr_ORPHAN_MESH_PART_KIND) {
    if (edtK_MeshEditWork::EdgeNotCollapsible(*mesh, code)) Throw(edtK_CollapseViolatesAssociationMsg);
    if (edtK_MeshEditWork::EdgeHostLacksTriElemType(object_, key, *mesh, code)) Throw(edtK_CollapseNoTriTypeMsg);
  }
  edtK_MeshEditWork(list_).CollapseEdge(object_, key, code, sense, average);
  return nullptr;
}

void edtK_CollapseSense(int method, bool& sense, bool& average) {
  sense = method != edtK_REVERSE;
  average = method == edtK_AVERAGE;
}

omu_Owned edtK_MeshEditFragment::OrientElements(omu_Arguments& args) {
  Prepare();
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "pickedElements", 2, hits);
  omu_Primitive* value = args.Value("referenceRegion");
  auto* edge = dynamic_cast<mes_ElemEdgeIntObj*>(value);
  auto* face = edge ? nullptr : dynamic_cast<mes_ElemFaceIntObj*>(value);
  if (!edge && !face) return nullptr;
  brp_EntityIntObj const& reference = edge ? static_cast<brp_EntityIntObj const&>(*edge) : *face;
  if (KeyOf(*reference.Source(), PrimaryObjShortcut().PythonPath(), *list_, IsAssemblyObject()) <= 0)
    Throw(edtK_InvalidElementsMsg);
  reference.Source()->CheckCurrent(reference.Index());
  CheckPOAndThrowErrors(object_, false);
  edtK_MeshEditWork(list_).OrientElements(object_, hits, edge ? edge->Code() : face->Code(), !edge);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::Step(bool undo) {
  if (!UpdateClientData() || !object_) return nullptr;
  mgt_MeshPartArray parts(object_, true);
  cow_List<int> scope;
  for (int i = 0; i < parts.Count(); ++i) scope.Append(int(parts.ConstGet(i).GetID()));
  if (!IsAssemblyObject()) scope = cow_List<int>({ftr_OWNER_ID});
  gme_MeshUndoStack* history = omi_Singleton<gme_MeshUndoStack>::Instance();
  atr_String label;
  bool const has = undo ? history->HasUndo(*list_, scope, &label) : history->HasRedo(*list_, scope, &label);
  if (!has) {
    std::string text = undo ? "No undo available for the current " : "No redo available for the current ";
    text += parts.HasPart() ? "part" : "assembly";
    NEX_THROW(nex_TextException(atr_String(text.c_str())));
  }
  if (!(undo ? history->Undo(*list_, scope) : history->Redo(*list_, scope)))
    NEX_THROW(nex_TextException(atr_String(undo ? "Undo failed: " : "Redo failed: ") << label));
  omi_Singleton<cmdC_WIP>::Instance()->Display(atr_String(undo ? "Undo successful: " : "Redo successful: ") << label);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::UndoMeshEdit(omu_Arguments&) { return Step(true); }
omu_Owned edtK_MeshEditFragment::RedoMeshEdit(omu_Arguments&) { return Step(false); }

namespace {
// A new node (element) object of the key's mesh of the object's list.
omu_Owned NewEntity(ftr_FeatureList const& list, bas_Shortcut<ftr_PrimaryObject> const& owner, int key,
                         int kind, int index) {
  ftr_Feature const* instance = key == ftr_OWNER_ID ? nullptr : list.ConstGet(key);
  omu_Shortcut path(owner);
  if (instance)
    path = omu_Shortcut(omu_SimpleDictShortcutImpl(omu_Shortcut(omu_SimpleMemShortcutImpl(owner, cow_String("instances"))),
                                                   instance->GetName()));
  std::function<ftr_FeatureList const&()> resolve;
  if (owner.TypedImpl())
    resolve = [owner]() -> ftr_FeatureList const& { return owner.ConstGet(bas_Basis::Current()).ConstGetFeatureList(); };
  std::unique_ptr<omu_Primitive> seq(brp_MakeEntityMember(list, key, instance ? instance->GetName() : cow_String(),
                                                          path, cow_String(kind == gdy_NODE_HIT ? "nodes" : "elements"),
                                                          resolve));
  auto const* entities = dynamic_cast<brp_EntitySeqIntObj const*>(seq.get());
  if (!entities || index < 0 || std::size_t(index) >= entities->Items().size()) return nullptr;
  return entities->Items()[std::size_t(index)].source->MakeEntity(index);
}

constexpr int noLabel = -2147483647;

// The datum a keyword names, made in global coordinates (null and kind 0
// for None); a value that is neither refuses.
std::unique_ptr<dtu_Datum> ReadDatum(ftr_PrimaryObject const& object, omu_Arguments& args, char const* keyword,
                                     int& kind) {
  std::unique_ptr<dtmK_Datum> reference = dtmK_ReadDatum(object, cow_String(), args, keyword, kind);
  omu_Primitive* value = args.Value(keyword);
  if (!reference) {
    if (value && !dynamic_cast<omu_PrimNone*>(value) && dynamic_cast<dtmK_DatumIntObj*>(value))
      NEX_THROW(nex_TextException(atr_Translate("The datum no longer exists.")));
    return nullptr;
  }
  std::unique_ptr<dtu_Datum> made = reference->MakeDatum();
  if (!made) NEX_THROW(nex_TextException(atr_Translate("The datum no longer exists.")));
  return made;
}

// The coordinate system a "localCsys" keyword names; null for None or a
// datum of another kind (coordinates as given).
std::unique_ptr<dtu_DatumCsys> ReadCsys(ftr_PrimaryObject const& object, omu_Arguments& args) {
  int kind = 0;
  std::unique_ptr<dtu_Datum> datum = ReadDatum(object, args, "localCsys", kind);
  if (kind != dtu_CsysDatum) return nullptr;
  return std::unique_ptr<dtu_DatumCsys>(static_cast<dtu_DatumCsys*>(datum.release()));
}
}  // namespace

omu_Owned edtK_MeshEditFragment::Node(omu_Arguments& args) {
  Prepare();
  omu_PrimTuple coordinates = args.Sequence("coordinates");
  double point[3] = {0, 0, 0};
  for (double& v : point) coordinates.Get(v);
  coordinates.End("");
  if (std::unique_ptr<dtu_DatumCsys> csys = ReadCsys(*object_, args)) {
    edtK_MeshEditWork::Point const global =
        edtK_MeshEditWork::MapLocalIntoGlobal(*csys, {point[0], point[1], point[2]});
    for (int i = 0; i < 3; ++i) point[i] = global[std::size_t(i)];
  }
  int const label = args.Integer("label", noLabel);
  if (object_->PrimaryObjectKind() == ftr_PART_KIND && list_->GetTheory().type != ftr_Theory::ANALYTIC_RIGID)
    Throw(edtK_GeometricPartMsg);
  if (!IsAssemblyObject()) edtK_CheckPartNotLocked(object_);
  edtK_MeshEditWork work(list_);
  int const node = work.CreateNode(object_, ftr_OWNER_ID, point, label);
  return NewEntity(*list_, PrimaryObjShortcut(), ftr_OWNER_ID, gdy_NODE_HIT, node);
}

omu_Owned edtK_MeshEditFragment::Element(omu_Arguments& args) {
  Prepare();
  omu_PrimEnum<gme_ElementTypeValues, 1> shape;
  args.Enum(shape, "elemShape");
  int const label = args.Integer("label", noLabel);
  if (label != noLabel && label < 0) Throw(edtK_InvalidLabelMsg);
  omu_Primitive* value = args.Value("nodes");
  std::vector<brp_EntitySeqIntObj::Item> items;
  if (!value || !brp_EntitySeqIntObj::ReadItems(*value, gdy_NODE_HIT, items)) Throw(edtK_InvalidNodesMsg);
  cow_String const path = PrimaryObjShortcut().PythonPath();
  bool const assembly = IsAssemblyObject();
  cow_List<int> nodes;
  int key = 0;
  for (brp_EntitySeqIntObj::Item const& item : items) {
    int const k = KeyOf(*item.source, path, *list_, assembly);
    if (k <= 0 || (key && k != key) || !dynamic_cast<mes_SeqSource const*>(item.source.get()))
      Throw(edtK_InvalidNodesMsg);
    item.source->CheckCurrent(item.index);
    key = k;
    nodes.Append(item.index);
  }
  if (!key) Throw(edtK_InvalidNodesMsg);
  if (!assembly) CheckPOAndThrowErrors(object_, false);
  // On the assembly the instance must take edits: not a dependent, locked
  // or orphan-mesh one.
  if (assembly && key != ftr_OWNER_ID) {
    gdy_BitVecCompHit const instance(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, key));
    CheckInstanceEditable(&instance);
  }
  edtK_MeshEditWork work(list_);
  int const element = work.CreateElement(object_, shape, nodes, key, label);
  if (element < 0) Throw(edtK_ElementCreationFailedMsg);
  if (object_->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) ptoK_ModifyEulerianType(object_);
  return NewEntity(*list_, PrimaryObjShortcut(), key, gdy_ELEMENT_HIT, element);
}

omu_Owned edtK_MeshEditFragment::DeleteNode(omu_Arguments& args) {
  Prepare();
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "nodes", 1, hits);
  bool const deleteNodes = args.Flag("deleteUnreferencedNodes", false);
  if (object_->PrimaryObjectKind() == ftr_PART_KIND && list_->GetTheory().type != ftr_Theory::ANALYTIC_RIGID)
    Throw(edtK_GeometricPartMsg);
  if (IsAssemblyObject()) {
    if (hits.NumCompositeHits() != 1 || hits.GetCompositeHit(0)->InstanceId() != ftr_OWNER_ID)
      Throw(edtK_InvalidNodesMsg);
  } else {
    edtK_CheckPartNotLocked(object_);
  }
  edtK_MeshEditWork work(list_);
  work.SetHits(hits);
  work.DeleteNodes(object_, deleteNodes);
  return nullptr;
}

namespace {
// The ids of the object's mesh parts that are not locked.
cow_List<int> UndoScope(ftr_PrimaryObject const* object) {
  mgt_MeshPartArray parts(object, true);
  cow_List<int> scope;
  for (int i = 0; i < parts.Count(); ++i)
    if (!parts.ConstGet(i).IsLocked()) scope.Append(int(parts.ConstGet(i).GetID()));
  return scope;
}
}  // namespace

ftr_PrimaryObject const* edtK_MeshEditFragment::GetLoadedPrimaryObject() {
  object_ = PrimaryObjectAs<ftr_PrimaryObject>();
  list_ = object_ ? &object_->GetFeatureList() : nullptr;
  return list_ && PrimaryObjShortcut().HasValue() ? object_ : nullptr;
}

omu_Owned edtK_MeshEditFragment::GetEditNodeCoords() {
  edtK_EditNodeSelection const* selection = edtK_EditNodeSelection::Instance();
  gdy_CompositeHitSet const* hits = selection->Hits();
  if (!hits || hits->IsEmpty()) return nullptr;
  ftr_PrimaryObject const* object = GetLoadedPrimaryObject();
  if (!object) return nullptr;
  int const key = hits->GetCompositeHit(0)->InstanceId();
  if ((key == ftr_OWNER_ID) == IsAssemblyObject()) return nullptr;
  ftr_Transform const placement = object->ConstGetFeatureList().ConstEvaluatedRep().GetTransform(key);
  edtK_MeshEditWork::Point first{}, centre{}, extent{};
  int count = 0, label = 0;
  if (!edtK_MeshEditWork(list_).GetCoordSummary(*hits, &placement, selection->Csys(), first, centre, extent, count,
                                                label))
    return nullptr;
  auto t = std::make_unique<omu_PrimTuple>(9);
  t->Put(label);
  t->Put(count);
  for (double v : centre) t->Put(v);
  for (double v : extent) t->Put(v);
  t->Put(hits->HitCount() == 1 ? 1 : 2);
  return t;
}

omu_Owned edtK_MeshEditFragment::GetUndoRedo() {
  ftr_PrimaryObject const* object = GetLoadedPrimaryObject();
  if (!object || !list_) return nullptr;
  cow_List<int> const scope = UndoScope(object);
  gme_MeshUndoStack const* history = omi_Singleton<gme_MeshUndoStack>::Instance();
  atr_String undo, redo;
  bool const hasUndo = history->HasUndo(*list_, scope, &undo);
  bool const hasRedo = history->HasRedo(*list_, scope, &redo);
  auto t = std::make_unique<omu_PrimTuple>(4);
  t->Put(std::make_unique<omu_PrimBoolean>(hasUndo));
  t->Put(std::make_unique<omu_PrimString>(cow_String(undo.Text())));
  t->Put(std::make_unique<omu_PrimBoolean>(hasRedo));
  t->Put(std::make_unique<omu_PrimString>(cow_String(redo.Text())));
  return t;
}

omu_Owned edtK_MeshEditFragment::GetMaxNumElems() {
  ftr_PrimaryObject const* object = GetLoadedPrimaryObject();
  if (!object) return nullptr;
  mgt_MeshPartArray parts(object, true);
  unsigned int most = 0;
  for (int i = 0; i < parts.Count(); ++i) {
    mgt_MeshPart const& part = parts.ConstGet(i);
    if (part.IsLightweightInstance()) continue;
    if (gme_Mesh const* mesh = part.ConstGetMesh()) most = std::max(most, unsigned(mesh->NumElements()));
  }
  return std::make_unique<omu_PrimNumber>(most);
}

namespace {
constexpr double notGiven = 2.2250738585072014e-308;

// A point of three numbers; false for anything else.
bool ReadPoint(omu_Primitive const* value, edtK_MeshEditWork::Point& p) { return omu_ReadThreeNumbers(value, p.data()); }
}  // namespace

omu_Owned edtK_MeshEditFragment::EditNode(omu_Arguments& args) {
  Prepare();
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "nodes", 1, hits);
  std::unique_ptr<dtu_DatumCsys> const csys = ReadCsys(*object_, args);
  double coordinate[3], offset[3];
  for (int i = 0; i < 3; ++i) {
    std::string const axis = std::to_string(i + 1);
    coordinate[i] = args.Real(("coordinate" + axis).c_str(), notGiven);
    offset[i] = args.Real(("offset" + axis).c_str(), notGiven);
  }
  std::vector<edtK_MeshEditWork::Point> values;
  omu_Primitive* points = args.Value("coordinates");
  bool const listed = points && !dynamic_cast<omu_PrimNone*>(points);
  if (listed) {
    auto const* t = dynamic_cast<omu_PrimTuple const*>(points);
    edtK_MeshEditWork::Point p{};
    for (int i = 0; t && i < t->Length(); ++i) {
      if (!ReadPoint(t->ItemAt(i), p))
        NEX_THROW(nex_TextException(atr_String("The coordinates must be points of three numbers.")));
      values.push_back(p);
    }
    if (!t) NEX_THROW(nex_TextException(atr_String("The coordinates must be points of three numbers.")));
  }
  bool const project = args.Flag("projectToGeometry", false);
  bool offsets[3] = {true, true, true};
  edtK_MeshEditWork::Point one{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    bool const hasCoordinate = coordinate[i] != notGiven;
    bool const hasOffset = offset[i] != notGiven;
    if (listed) {
      if (hasCoordinate || hasOffset) NEX_THROW(nex_TextException(atr_String("Ambiguous coordinates specified")));
      offsets[i] = false;
    } else if (hasCoordinate && hasOffset) {
      Throw(edtK_CoordsAndOffsetsMsg);
    } else if (hasCoordinate) {
      offsets[i] = false;
      one[std::size_t(i)] = coordinate[i];
    } else if (hasOffset) {
      one[std::size_t(i)] = offset[i];
    }
  }
  CheckPOAndThrowErrors(object_, true);
  CheckSingleInstance(hits);
  if (listed && int(values.size()) != hits.HitCount())
    NEX_THROW(nex_TextException(atr_String("Number coordinates does not match number of specified nodes.")));
  if (!listed) values.push_back(one);
  ftr_Transform placement = ftr_IdentityTransform();
  if (IsAssemblyObject() && !hits.IsEmpty())
    placement = list_->ConstEvaluatedRep().GetTransform(hits.GetCompositeHit(0)->InstanceId());
  edtK_MeshEditWork work(list_);
  int expected = hits.HitCount();
  bool notProjected = false;
  int const moved =
      work.EditNodes(object_, hits, values, offsets, &placement, project, expected, notProjected, csys.get());
  if (project && notProjected)
    omi_Singleton<cmdC_WIP>::Instance()->Warning(edtK_LabelMap::LabelString(edtK_NodesNotProjectedBackMsg));
  if (moved < expected) Throw(edtK_NotAllNodesMovedMsg);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::MergeNodes(omu_Arguments& args) {
  Prepare();
  CheckPOAndThrowErrors(object_, true);
  gdy_CompositeHitSet hits;
  omu_Primitive* picked = args.Value("nodes");
  bool const pair = !picked || dynamic_cast<omu_PrimNone*>(picked);
  int node1 = -1, node2 = -1, key = ftr_OWNER_ID;
  if (pair) {
    // One mesh node object each, of this object and of one mesh.
    int keys[2] = {0, 0};
    int* index[2] = {&node1, &node2};
    char const* names[2] = {"node1", "node2"};
    cow_String const path = PrimaryObjShortcut().PythonPath();
    for (int i = 0; i < 2; ++i) {
      auto* node = dynamic_cast<mes_NodeIntObj*>(args.Value(names[i]));
      if (!node) Throw(edtK_InvalidNodesMsg);
      keys[i] = KeyOf(*node->Source(), path, *list_, IsAssemblyObject());
      if (keys[i] <= 0) Throw(edtK_InvalidNodesMsg);
      node->Source()->CheckCurrent(node->Index());
      *index[i] = node->Index();
    }
    if (keys[0] != keys[1]) Throw(edtK_NodesNotSameMeshMsg);
    key = keys[1];
  } else {
    GetHitsArgument(args, "nodes", 1, hits);
  }
  double const tolerance = pair ? 1e-6 : args.Real("tolerance", 1e-6);
  bool const removeDuplicates = args.Flag("removeDuplicateElements", true);
  CheckSingleInstance(hits);
  CheckBottomUpNodes(hits);
  edtK_MeshEditWork work(list_);
  if (pair)
    work.MergeNodePair(object_, node1, node2, key, removeDuplicates);
  else
    work.MergeNodes(object_, hits, tolerance, removeDuplicates);
  return nullptr;
}

namespace {
// Deletes the internal set that a region made for one call, however the
// call ends.
class CallSet {
public:
  CallSet(rgnK_Region& region, bool made) : region_(region), made_(made) {}
  ~CallSet() {
    if (made_ && region_.IsValid()) region_.DeleteSet();
  }
  CallSet(CallSet const&) = delete;
  CallSet& operator=(CallSet const&) = delete;

private:
  rgnK_Region& region_;
  bool made_;
};
}  // namespace

omu_Owned edtK_MeshEditFragment::GenerateMeshByOffset(omu_Arguments& args) {
  Prepare();
  CheckPOAndThrowErrors(object_, false);
  if (!dynamic_cast<ptoK_Part*>(object_)) return nullptr;
  // A surface object names a kept surface; picks or a region make a set
  // for this call only.
  bool const made = !dynamic_cast<rgnK_SurfIntObj*>(args.Value("region"));
  rgnK_Region region = rgnK_CreateRegion(*object_, object_->GetName(), args, "Surface", "region", cow_String(),
                                         false, false);
  CallSet const callSet(region, made);
  if (!region.IsValid()) NEX_THROW(nex_TextException(atr_String("Invalid region syntax")));
  omu_PrimEnum<gme_OffsetType, 1> type;
  args.Enum(type, "meshType");
  bool const shell = type.Value() == gme_SHELL;
  char const* thicknessKeyword = shell ? "distanceBetweenLayers" : "totalThickness";
  if (!args.Has(thicknessKeyword))
    NEX_THROW(nex_TextException(atr_String((std::string("The keyword \"") + thicknessKeyword +
                                            "\" is required for this mesh type.").c_str())));
  double const thickness = args.Real(thicknessKeyword);
  int const numLayers = args.Integer("numLayers");
  if (!(thickness > 0)) NEX_THROW(omu_RangeErrorException(cow_String(thicknessKeyword), 0.0, 1, 0.0, 0));
  if (numLayers < 1) NEX_THROW(omu_RangeErrorException(cow_String("numLayers"), 1.0, 1, 0.0, 0));
  omu_PrimEnum<gme_OffsetOrient, 1> direction;
  direction.SetValue("OUTWARD");
  args.Enum(direction, "offsetDirection");
  double const initialOffset = args.Real("initialOffset", 0.0);
  bool const constantCorners = args.Flag("constantThicknessCorners", false);
  bool const shareNodes = args.Flag("shareNodes", false);
  bool const deleteBase = args.Flag("deleteBaseElements", false);
  bool const transferSurfaces = args.Flag("transferSurfaces", false);
  double const total = shell ? (numLayers - 1) * thickness : thickness;
  if (!region.IsSurfaceRegion()) Throw(edtK_OffsetInvalidSelectionMsg);
  gdy_CompositeHitSet hits;
  region.GetCompositeHits(hits, false, false, false, true);
  edtK_MeshEditWork work(list_);
  work.GenerateOffsetMesh(object_, hits, total, numLayers, type.Value(), direction.Value(), initialOffset, shareNodes,
                          deleteBase, transferSurfaces, constantCorners, region.GetSet()->IsInternal());
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::WrapMesh(omu_Arguments& args) {
  Prepare();
  CheckPOAndThrowErrors(object_, false);
  auto* part = dynamic_cast<ptoK_Part*>(object_);
  if (!part) return nullptr;
  double const radius = args.Real("radius");
  bool const meshOnly = object_->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND;
  if (!meshOnly && !PrimaryObjHasNativeMesh(object_)) Throw(edtK_NoMeshToEditMsg);
  if (!meshOnly || list_->GetTheory().space != ftr_Theory::THREE_D) Throw(edtK_WrapNotPlanarShellMsg);
  if (gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, ftr_OWNER_ID))
    if (!gme_MeshLiesInXY_Plane(*mesh)) Throw(edtK_WrapNotInXYPlaneMsg);
  // A radius of 0 would divide by zero.
  if (!(radius > 0)) NEX_THROW(omu_RangeErrorException(cow_String("radius"), 0.0, 1, 0.0, 0));
  edtK_MeshEditWork work(list_);
  work.WrapMesh(object_, radius);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::PreviewMergeNodes(omu_Arguments& args) {
  Prepare();
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "nodes", 1, hits);
  double const tolerance = args.Real("tolerance", 1e-6);
  bool const removeDuplicates = args.Flag("removeDuplicateElements", true);
  edtK_MeshEditWork work(list_);
  work.PreviewMergeNodes(object_, hits, tolerance, removeDuplicates);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::AdjustMidsideNode(omu_Arguments& args) {
  Prepare();
  CheckPOAndThrowErrors(object_, false);
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "cornerNodes", 1, hits);
  double const parameter = args.Real("parameter", 0.5);
  edtK_MeshEditWork work(list_);
  work.AdjustMidsideNodes(hits, parameter);
  return nullptr;
}

omu_Owned edtK_MeshEditFragment::ProjectNode(omu_Arguments& args) {
  Prepare();
  gdy_CompositeHitSet hits;
  GetHitsArgument(args, "nodes", 1, hits);
  omu_Primitive* reference = args.Value("projectionReference");
  cow_String const path = PrimaryObjShortcut().PythonPath();
  // A datum, a geometric entity of the object or a mesh node, in turn.
  int datumKind = 0;
  std::unique_ptr<dtu_Datum> const datum = ReadDatum(*object_, args, "projectionReference", datumKind);
  auto* entity = datum ? nullptr : dynamic_cast<brp_GeomEntityIntObj*>(reference);
  auto* node = datum || entity ? nullptr : dynamic_cast<mes_NodeIntObj*>(reference);
  auto* elemFace = datum || entity || node ? nullptr : dynamic_cast<mes_ElemFaceIntObj*>(reference);
  auto* elemEdge = datum || entity || node || elemFace ? nullptr : dynamic_cast<mes_ElemEdgeIntObj*>(reference);
  gml_GeometricComponent const* component = nullptr;
  int key = 0;
  if (entity) {
    auto const* source = dynamic_cast<brp_GeomSeqSource const*>(entity->Source().get());
    key = source ? KeyOf(*source, path, *list_, IsAssemblyObject()) : 0;
    int const kind = brp_GmlKindOf(entity->Kind());
    if (key > 0 && source->Model() && (kind == gml_FaceKind || kind == gml_EdgeKind || kind == gml_VertexKind))
      component = source->Model()->GetComponent(kind, entity->Index() + 1);
    if (!component) NEX_THROW(nex_TextException(atr_Translate("Invalid projection reference.")));
  } else if (node) {
    key = KeyOf(*node->Source(), path, *list_, IsAssemblyObject());
    if (key <= 0) Throw(edtK_InvalidNodesMsg);
    node->Source()->CheckCurrent(node->Index());
  } else if (elemFace || elemEdge) {
    brp_EntityIntObj const& picked = elemFace ? static_cast<brp_EntityIntObj const&>(*elemFace) : *elemEdge;
    key = KeyOf(*picked.Source(), path, *list_, IsAssemblyObject());
    if (key <= 0) NEX_THROW(nex_TextException(atr_Translate("Invalid projection reference.")));
    picked.Source()->CheckCurrent(picked.Index());
  } else if (!datum && reference && !dynamic_cast<omu_PrimNone*>(reference)) {
    NEX_THROW(nex_TextException(atr_Translate("Invalid projection reference.")));
  }
  CheckPOAndThrowErrors(object_, true);
  CheckSingleInstance(hits);
  if (datum)
    edtK_ProjectNodesOntoDatum(hits, object_, *datum);
  else if (component)
    edtK_ProjectNodesOntoGeometry(hits, object_, *component, key);
  else if (node)
    edtK_ProjectNodesOntoMeshNode(hits, object_, key, node->Index());
  else if (elemFace)
    edtK_ProjectNodesOntoMeshEntity(hits, object_, key, edtK_MESH_FACE, elemFace->Code());
  else if (elemEdge)
    edtK_ProjectNodesOntoMeshEntity(hits, object_, key, edtK_MESH_EDGE, elemEdge->Code());
  return nullptr;
}
