#include "brp_SeqFragment.h"

#include <memory>

#include "bas_Mdb.h"
#include "bas_Shortcuts.h"
#include "brp_GeomSeqIntObj.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "ipe_IPIntObj.h"
#include "mes_SeqIntObj.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "plt_Libraries.h"

namespace {

struct MemberKind {
  char const* name;
  int kind;
};
MemberKind const memberKinds[] = {{"cells", gdy_CELL_HIT},       {"faces", gdy_FACE_HIT},
                                  {"edges", gdy_EDGE_HIT},       {"vertices", gdy_VERTEX_HIT},
                                  {"referencePoints", gdy_REFPOINT_HIT}, {"nodes", gdy_NODE_HIT},
                                  {"elements", gdy_ELEMENT_HIT},
                                  // Picks among the entities virtual topology ignored are written
                                  // through these: the same entities and numbers as edges and vertices.
                                  {"ignoredEdges", gdy_EDGE_HIT}, {"ignoredVertices", gdy_VERTEX_HIT}};

// The mesh of the owner as a handle that keeps its evaluated datum alive.
std::shared_ptr<gme_Mesh const> MeshHandle(ftr_FeatureList const& list, int ownerId) {
  ftr_DataHandle data = list.ConstEvaluatedRep().GetHandle(ownerId, "ftr_MeshData");
  auto const* gme = dynamic_cast<ftr_GmeMeshData const*>(data.get());
  if (!gme || !gme->Mesh()) return nullptr;
  return std::shared_ptr<gme_Mesh const>(data, gme->Mesh());
}

// What the entities of a member were taken from: the geometry or mesh
// datum of the owner.
void const* Snapshot(ftr_FeatureList const& list, int ownerId, int kind) {
  if (kind == gdy_NODE_HIT || kind == gdy_ELEMENT_HIT) return MeshHandle(list, ownerId).get();
  return list.ConstEvaluatedRep().GetHandle(ownerId, "brp_EvaluatedGeom").get();
}

// The check of a source: its owner, resolved now, still holds the snapshot.
// A pass holds until the current database changes, so a loop over the
// entities resolves the owner once.
brp_SeqSource::Check CurrentCheck(std::function<ftr_FeatureList const&()> const& resolve, int ownerId, int kind,
                                  void const* snapshot) {
  bool passed = false;
  unsigned long long passedAt = 0;
  return [resolve, ownerId, kind, snapshot, passed, passedAt](brp_SeqSource const& source, int index) mutable {
    if (passed && passedAt == bas_Basis::Changes()) return;
    passed = false;
    unsigned long long changes = bas_Basis::Changes();
    if (Snapshot(resolve(), ownerId, kind) == snapshot) {
      passed = true;
      passedAt = changes;
      return;
    }
    bool mesh = kind == gdy_NODE_HIT || kind == gdy_ELEMENT_HIT;
    cow_String entity(source.Repository().PythonPath());
    entity << "[" << cow_String(index) << "]";
    atr_String text(entity);
    text << " no longer exists: the " << (mesh ? "mesh" : "geometry")
         << " it was taken from has been replaced; take the entity again.";
    NEX_THROW(omu_AccessErrorException(entity, text));
  };
}

}  // namespace

omu_Owned brp_MakeEntityMember(ftr_FeatureList const& list, int ownerId, cow_String const& instanceName,
                                    omu_Shortcut const& owner, cow_String const& name,
                                    std::function<ftr_FeatureList const&()> const& resolve) {
  int kind = 0;
  for (MemberKind const& m : memberKinds)
    if (name == m.name) kind = m.kind;
  if (!kind) return nullptr;
  omu_Shortcut path;
  if (owner.HasValue()) path = omu_Shortcut(omu_SimpleMemShortcutImpl(owner, name));
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  std::shared_ptr<brp_SeqSource> source;
  switch (kind) {
    case gdy_REFPOINT_HIT:
      return std::make_unique<brp_RefPointReposIntObj>(rep.GetHandle(ownerId, "ref_PointTable"), path, instanceName);
    case gdy_NODE_HIT:
    case gdy_ELEMENT_HIT:
      source = std::make_shared<mes_SeqSource>(kind, MeshHandle(list, ownerId), path, instanceName);
      break;
    default:
      source = std::make_shared<brp_GeomSeqSource>(kind, rep.GetHandle(ownerId, "brp_EvaluatedGeom"), path,
                                                   instanceName);
      break;
  }
  if (resolve) source->SetCheck(CurrentCheck(resolve, ownerId, kind, Snapshot(list, ownerId, kind)));
  if (kind == gdy_NODE_HIT || kind == gdy_ELEMENT_HIT) return std::make_unique<mes_SeqIntObj>(source);
  return std::make_unique<brp_GeomSeqIntObj>(source);
}

cow_List<cow_String> brp_EntityMemberNames() {
  cow_List<cow_String> names;
  for (MemberKind const& m : memberKinds) names.Append(cow_String(m.name));
  return names;
}

// The Fragment.

omu_InterfaceObj::memberTable const brp_SeqFragment::members[] = {
    {"cells", OMU_GETTER(brp_SeqFragment, GetCells), nullptr},
    {"faces", OMU_GETTER(brp_SeqFragment, GetFaces), nullptr},
    {"edges", OMU_GETTER(brp_SeqFragment, GetEdges), nullptr},
    {"vertices", OMU_GETTER(brp_SeqFragment, GetVertices), nullptr},
    {"referencePoints", OMU_GETTER(brp_SeqFragment, GetReferencePoints), nullptr},
    {"nodes", OMU_GETTER(brp_SeqFragment, GetNodes), nullptr},
    {"elements", OMU_GETTER(brp_SeqFragment, GetElements), nullptr},
    {"ignoredEdges", OMU_GETTER(brp_SeqFragment, GetIgnoredEdges), nullptr},
    {"ignoredVertices", OMU_GETTER(brp_SeqFragment, GetIgnoredVertices), nullptr},
    {nullptr, nullptr, nullptr}};

brp_SeqFragment::brp_SeqFragment() { DescribeType("EntitySequences", nullptr, members); }

omu_Owned brp_SeqFragment::Member(char const* name) {
  auto const* object = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!object) ThrowNoAttribute(cow_String(name));
  bas_Shortcut<ftr_PrimaryObject> owner = PrimaryObjShortcut();
  std::function<ftr_FeatureList const&()> resolve;
  if (owner.TypedImpl())
    resolve = [owner]() -> ftr_FeatureList const& { return owner.ConstGet(bas_Basis::Current()).ConstGetFeatureList(); };
  return brp_MakeEntityMember(object->ConstGetFeatureList(), ftr_OWNER_ID, cow_String(), owner, cow_String(name),
                              resolve);
}

omu_Owned brp_SeqFragment::GetCells() { return Member("cells"); }
omu_Owned brp_SeqFragment::GetFaces() { return Member("faces"); }
omu_Owned brp_SeqFragment::GetEdges() { return Member("edges"); }
omu_Owned brp_SeqFragment::GetVertices() { return Member("vertices"); }
omu_Owned brp_SeqFragment::GetReferencePoints() { return Member("referencePoints"); }
omu_Owned brp_SeqFragment::GetNodes() { return Member("nodes"); }
omu_Owned brp_SeqFragment::GetElements() { return Member("elements"); }
omu_Owned brp_SeqFragment::GetIgnoredEdges() { return Member("ignoredEdges"); }
omu_Owned brp_SeqFragment::GetIgnoredVertices() { return Member("ignoredVertices"); }

namespace {
brp_SeqFragment*& TheFragment() {
  static brp_SeqFragment* fragment = nullptr;
  return fragment;
}
// The interesting points of parts and the assembly come with the entities.
std::unique_ptr<ipe_IPFragment>& TheIPFragment() {
  static std::unique_ptr<ipe_IPFragment> fragment;
  return fragment;
}
void Initialize() {
  if (!TheFragment()) TheFragment() = new brp_SeqFragment();
  if (!TheIPFragment()) TheIPFragment() = std::make_unique<ipe_IPFragment>();
}
void Finalize() {
  delete TheFragment();
  TheFragment() = nullptr;
  TheIPFragment().reset();
}
// The geometric command objects' library makes the Fragment.
struct Hooks {
  Hooks() { plt_RegisterLibraryHooks("CAE_Module", &Initialize, &Finalize); }
} const hooks;
}  // namespace

brp_SeqFragment* brp_SeqFragment::Instance() { return TheFragment(); }
