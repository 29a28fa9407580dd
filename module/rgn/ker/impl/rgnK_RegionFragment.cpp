#include "rgnK_RegionFragment.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "atr_Translate.h"
#include "brp_GeomSeqIntObj.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "mes_SeqIntObj.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "rgnK_AllSetDictIntObj.h"
#include "rgnK_ArgumentKinds.h"
#include "rgnK_SetDictIntObj.h"


omu_InterfaceObj::memberTable const rgnK_RegionFragment::members[] = {
    {"sets", OMU_GETTER(rgnK_RegionFragment, GetSets), nullptr},
    {"surfaces", OMU_GETTER(rgnK_RegionFragment, GetSurfaces), nullptr},
    {"allSets", OMU_GETTER(rgnK_RegionFragment, GetAllSets), nullptr},
    {"allSurfaces", OMU_GETTER(rgnK_RegionFragment, GetAllSurfaces), nullptr},
    {"allInternalSets", OMU_GETTER(rgnK_RegionFragment, GetAllInternalSets), nullptr},
    {"allInternalSurfaces", OMU_GETTER(rgnK_RegionFragment, GetAllInternalSurfaces), nullptr},
    {nullptr, nullptr, nullptr}};

namespace {
omu_ArgDesc const setArgs[] = {
    rgnK_NameArg("the name of the set; one of that name is replaced"),
    rgnK_MeshArg("nodes", "mesh nodes"),
    rgnK_MeshArg("elements", "mesh elements"),
    {"region", omu_ARG_OBJECT, false, "none", "a Region object whose entities the set takes", "Region"},
    rgnK_GeometryArg("vertices", "vertices"),
    rgnK_GeometryArg("edges", "edges"),
    rgnK_GeometryArg("faces", "faces"),
    rgnK_GeometryArg("cells", "cells"),
    rgnK_GeometryArg("xVertices", "vertices of a reinforcement's extra entities"),
    rgnK_GeometryArg("xEdges", "edges of a reinforcement's extra entities"),
    rgnK_GeometryArg("xFaces", "faces of a reinforcement's extra entities"),
    rgnK_RefPointsArg(),
    rgnK_NamedArg("skinFaces", "named skins on faces"),
    rgnK_NamedArg("skinEdges", "named skins on edges"),
    rgnK_NamedArg("stringerEdges", "named stringers on edges"),
    rgnK_FlagArg("reinforcement", "a set of reinforcement (always with skins or stringers)"),
    rgnK_FlagArg("internal", "an internal set"),
    rgnK_ArgsEnd()};
omu_ArgDesc const elementLabelArgs[] = {rgnK_NameArg("the name of the set"),
                                        rgnK_TupleArg("elementLabels", "element labels, or (instance, labels) pairs"),
                                        rgnK_FlagArg("internal", "an internal set"), rgnK_ArgsEnd()};
omu_ArgDesc const nodeLabelArgs[] = {rgnK_NameArg("the name of the set"),
                                     rgnK_TupleArg("nodeLabels", "node labels, or (instance, labels) pairs"),
                                     rgnK_FlagArg("internal", "an internal set"), rgnK_ArgsEnd()};
omu_ArgDesc const colourArgs[] = {rgnK_NameArg("the name of the set"),
                                  rgnK_TupleArg("rgb", "the colour, three integers"), rgnK_ArgsEnd()};
omu_ArgDesc const setMergeArgs[] = {rgnK_NameArg("the name of the set"),
                                    rgnK_TupleArg("sets", "the Set objects to unite"), rgnK_ArgsEnd()};
omu_ArgDesc const surfaceArgs[] = {
    rgnK_NameArg("the name of the surface; one of that name is replaced"),
    rgnK_MeshArg("side1Elements", "elements by their first side"),
    rgnK_MeshArg("side2Elements", "elements by their second side"),
    rgnK_MeshArg("side12Elements", "elements by both sides"),
    rgnK_MeshArg("end1Elements", "elements by their first end"),
    rgnK_MeshArg("end2Elements", "elements by their second end"),
    rgnK_MeshArg("circumElements", "elements by their circumference"),
    rgnK_MeshArg("face1Elements", "elements by face 1"),
    rgnK_MeshArg("face2Elements", "elements by face 2"),
    rgnK_MeshArg("face3Elements", "elements by face 3"),
    rgnK_MeshArg("face4Elements", "elements by face 4"),
    rgnK_MeshArg("face5Elements", "elements by face 5"),
    rgnK_MeshArg("face6Elements", "elements by face 6"),
    rgnK_GeometryArg("side1Faces", "faces by their first side"),
    rgnK_GeometryArg("side2Faces", "faces by their second side"),
    rgnK_GeometryArg("side12Faces", "faces by both sides"),
    rgnK_GeometryArg("side1Edges", "edges by their first side"),
    rgnK_GeometryArg("side2Edges", "edges by their second side"),
    rgnK_GeometryArg("side12Edges", "edges by both sides"),
    rgnK_GeometryArg("end1Edges", "edges by their first end"),
    rgnK_GeometryArg("end2Edges", "edges by their second end"),
    rgnK_GeometryArg("circumEdges", "edges by their circumference"),
    rgnK_FlagArg("internal", "an internal surface"),
    rgnK_ArgsEnd()};
omu_ArgDesc const surfaceLabelArgs[] = {
    rgnK_NameArg("the name of the surface"),
    rgnK_TupleArg("surfaceLabels", "(instance, ((label, side), ...)) pairs"),
    rgnK_FlagArg("internal", "an internal surface"), rgnK_ArgsEnd()};
omu_ArgDesc const elsetArgs[] = {rgnK_NameArg("the name of the surface"),
                                 rgnK_TupleArg("elementSetSeq", "(Set object, side) pairs"),
                                 rgnK_FlagArg("internal", "an internal surface"), rgnK_ArgsEnd()};
omu_ArgDesc const surfaceMergeArgs[] = {rgnK_NameArg("the name of the surface"),
                                        rgnK_TupleArg("surfaces", "the Surface objects to unite"), rgnK_ArgsEnd()};
omu_ArgDesc const renameArgs[] = {
    {"number", omu_ARG_INT, true, nullptr, "not used", nullptr, nullptr, omu_BY_POSITION},
    {"oldName", omu_ARG_STRING, true, nullptr, "the present name of the set", nullptr, nullptr, omu_BY_POSITION},
    {"newName", omu_ARG_STRING, true, nullptr, "the new name; a set of that name gives way", nullptr, nullptr,
     omu_BY_POSITION},
    rgnK_ArgsEnd()};
constexpr char const* clashKinds = "Set|Surface|Region|tuple";
constexpr char const* clashKindText = "a set, a surface, a Region or a tuple of picks";
omu_ArgDesc const clashArgs[] = {
    {"setA", omu_ARG_OBJECT, true, nullptr, "the first set or surface", clashKinds, clashKindText, omu_BY_POSITION},
    {"setB", omu_ARG_OBJECT, true, nullptr, "the second set or surface", clashKinds, clashKindText,
     omu_BY_POSITION},
    rgnK_ArgsEnd()};
omu_ArgDesc const deleteSetArgs[] = {rgnK_TupleArg("setNames", "the names of the sets"), rgnK_ArgsEnd()};
omu_ArgDesc const deleteSurfaceArgs[] = {rgnK_TupleArg("surfaceNames", "the names of the surfaces"),
                                         rgnK_ArgsEnd()};
omu_ArgDesc const markSetArgs[] = {rgnK_StringArg("setName", "the name of the set"),
                                   {"internalSet", omu_ARG_BOOL, true, nullptr, "the mark", nullptr},
                                   rgnK_ArgsEnd()};
omu_ArgDesc const markSurfaceArgs[] = {rgnK_StringArg("surfaceName", "the name of the surface"),
                                       {"internalSurface", omu_ARG_BOOL, true, nullptr, "the mark", nullptr},
                                       rgnK_ArgsEnd()};
omu_ArgDesc const isSetArgs[] = {rgnK_StringArg("setName", "the name of the set"), rgnK_ArgsEnd()};
omu_ArgDesc const isSurfaceArgs[] = {rgnK_StringArg("surfaceName", "the name of the surface"), rgnK_ArgsEnd()};
omu_ArgDesc const geometrySurfaceArgs[] = {
    rgnK_NameArg("the name of the surface"),
    rgnK_TupleArg("geometrySurfaceSeq", "(faces or edges, side) pairs", false),
    rgnK_TupleArg("surfaces", "the same pairs, under their other keyword", false), rgnK_ArgsEnd()};
omu_ArgDesc const meshSurfaceArgs[] = {rgnK_NameArg("the name of the surface"),
                                       rgnK_TupleArg("meshSurfaceSeq", "(mesh elements, side) pairs"),
                                       rgnK_ArgsEnd()};
}  // namespace

omu_InterfaceObj::methodTable const rgnK_RegionFragment::methods[] = {
    {"Set", OMU_METHOD(rgnK_RegionFragment, CmdSet), 0, setArgs,
     "A set of picked geometry, mesh sequences, reference points, named skins or stringers, or a Region."},
    {"SetFromElementLabels", OMU_METHOD(rgnK_RegionFragment, CmdSetFromElementLabels), 0, elementLabelArgs,
     "An element set from labels; None when nothing was imported."},
    {"SetFromNodeLabels", OMU_METHOD(rgnK_RegionFragment, CmdSetFromNodeLabels), 0, nodeLabelArgs,
     "A node set from labels; None when nothing was imported."},
    {"SetFromColor", OMU_METHOD(rgnK_RegionFragment, CmdSetFromColor), 0, colourArgs,
     "A geometry set of the entities that carry the colour."},
    {"SetByMerge", OMU_METHOD(rgnK_RegionFragment, CmdSetByMerge), 0, setMergeArgs,
     "A set that unites existing sets."},
    {"Surface", OMU_METHOD(rgnK_RegionFragment, CmdSurface), 0, surfaceArgs,
     "A surface of sided mesh elements or geometry."},
    {"SurfaceFromLabels", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceFromLabels), 0, surfaceLabelArgs,
     "An element surface of the assembly from labels and sides."},
    {"SurfaceFromElsets", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceFromElsets), 0, elsetArgs,
     "An element surface of the assembly from element sets and sides."},
    {"SurfaceByMerge", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceByMerge), 0, surfaceMergeArgs,
     "A surface that unites existing surfaces."},
    {"RenameSet", OMU_METHOD(rgnK_RegionFragment, CmdRenameSet), 0, renameArgs, "Renames a set; answers 1."},
    {"clashSets", OMU_METHOD(rgnK_RegionFragment, CmdClashSets), 0, clashArgs,
     "Prints how two sets or surfaces relate."},
    {"deleteSets", OMU_METHOD(rgnK_RegionFragment, CmdDeleteSets), 0, deleteSetArgs,
     "Deletes the sets; answers whether the regeneration succeeded."},
    {"deleteSurfaces", OMU_METHOD(rgnK_RegionFragment, CmdDeleteSurfaces), 0, deleteSurfaceArgs,
     "Deletes the surfaces; answers whether the regeneration succeeded."},
    {"markSetInternal", OMU_METHOD(rgnK_RegionFragment, CmdMarkSetInternal), 0, markSetArgs,
     "Marks a set internal or not; answers 1."},
    {"markSurfaceInternal", OMU_METHOD(rgnK_RegionFragment, CmdMarkSurfaceInternal), 0, markSurfaceArgs,
     "Marks a surface internal or not; answers 1."},
    {"isSetInternal", OMU_METHOD(rgnK_RegionFragment, CmdIsSetInternal), 0, isSetArgs,
     "1 when the set is internal, else 0."},
    {"isSurfaceInternal", OMU_METHOD(rgnK_RegionFragment, CmdIsSurfaceInternal), 0, isSurfaceArgs,
     "1 when the surface is internal, else 0."},
    {"GeometrySurface", OMU_METHOD(rgnK_RegionFragment, CmdGeometrySurface), 0, geometrySurfaceArgs,
     "A surface of faces or edges by their sides."},
    {"MeshSurface", OMU_METHOD(rgnK_RegionFragment, CmdMeshSurface), 0, meshSurfaceArgs,
     "A surface of mesh elements by their sides."},
    {"MeshSurfaceFromLabels", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceFromLabels), 0, surfaceLabelArgs,
     "An element surface of the assembly from labels and sides."},
    {"MeshSurfaceFromElsets", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceFromElsets), 0, elsetArgs,
     "An element surface of the assembly from element sets and sides."},
    {nullptr, nullptr}};

namespace {
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};

omu_Shortcut Member(omu_Shortcut const& owner, char const* name) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(owner, cow_String(name)));
}
}  // namespace

rgnK_RegionFragment::rgnK_RegionFragment() {
  DescribeType("rgnK_RegionFragment", methods, members, noMethods, noMembers);
}

rgnK_RegionFragment::rgnK_RegionFragment(rgnK_RegionFragment const& o) : ftr_PrimaryObjFragment(o), object_(o.object_) {}

cow_String rgnK_RegionFragment::CommandPath(cow_String const& path, cow_String const& method, omu_Arguments&) const {
  static char const* const setMethods[] = {"Set", "SetFromElementLabels", "SetFromNodeLabels", "SetFromColor",
                                           "SetByMerge", "RenameSet", "deleteSets", "markSetInternal"};
  static char const* const surfaceMethods[] = {"Surface", "SurfaceFromLabels", "SurfaceFromElsets",
                                               "SurfaceByMerge", "GeometrySurface", "MeshSurface",
                                               "MeshSurfaceFromLabels", "MeshSurfaceFromElsets", "deleteSurfaces",
                                               "markSurfaceInternal"};
  cow_String first, second;
  for (char const* m : setMethods)
    if (method == m) first = "sets", second = "allSets";
  for (char const* m : surfaceMethods)
    if (method == m) first = "surfaces", second = "allSurfaces";
  cow_String out(path);
  out << "." << first << "\n" << path << "." << second << "\n";
  if (path.Find(".rootAssembly") >= 0) {
    out << path << "." << second;
  } else {
    long parts = path.Find(".parts");
    out << (parts >= 0 ? path.SubString(0, std::size_t(parts)) : path) << ".rootAssembly." << second;
  }
  return out;
}

omu_Owned rgnK_RegionFragment::GetSets() {
  return std::make_unique<rgnK_SetDictIntObj>(Member(BaseShortcut(), "sets"), PrimaryObjShortcut(), 5);
}
omu_Owned rgnK_RegionFragment::GetSurfaces() {
  return std::make_unique<rgnK_SurfDictIntObj>(Member(BaseShortcut(), "surfaces"), PrimaryObjShortcut());
}
omu_Owned rgnK_RegionFragment::GetAllSets() {
  return std::make_unique<rgnK_AllSetDictIntObj>(Member(BaseShortcut(), "allSets"), PrimaryObjShortcut(), false);
}
omu_Owned rgnK_RegionFragment::GetAllSurfaces() {
  return std::make_unique<rgnK_AllSurfDictIntObj>(Member(BaseShortcut(), "allSurfaces"), PrimaryObjShortcut(), false);
}
omu_Owned rgnK_RegionFragment::GetAllInternalSets() {
  return std::make_unique<rgnK_AllSetDictIntObj>(Member(BaseShortcut(), "allInternalSets"), PrimaryObjShortcut(), true);
}
omu_Owned rgnK_RegionFragment::GetAllInternalSurfaces() {
  return std::make_unique<rgnK_AllSurfDictIntObj>(Member(BaseShortcut(), "allInternalSurfaces"), PrimaryObjShortcut(), true);
}

namespace {
// True when the list holds evaluated results: a geometric model that is not
// empty, a mesh, or reference points (a part keeps an empty model and no
// mesh under its own id until a feature gives it some).
bool HasEvaluatedData(ftr_FeatureList const& list) {
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  for (int id : rep.Ids()) {
    gml_GeometricModel const* gm = brp_ConstGetGM(rep, id);
    if ((gm && !gm->IsEmpty()) || ftr_ConstGetGmeMesh(list, id) || rep.GetGeom(id, "ref_PointTable")) return true;
  }
  return false;
}
}  // namespace

void rgnK_RegionFragment::GetClientData(bool requireGeometry) {
  object_ = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!PrimaryObjShortcut().HasValue() || !object_)
    NEX_THROW(nex_TextException(atr_Translate("Error getting client data")));
  if (requireGeometry && !HasEvaluatedData(object_->ConstGetFeatureList()))
    NEX_THROW(nex_TextException(atr_Translate("Error getting client data")));
}

// ---------------------------------------------------------------- readers

namespace {
int KindOfHit(int hitKind) {
  switch (hitKind) {
    case gdy_VERTEX_HIT: return 1000;
    case gdy_EDGE_HIT: return 1001;
    case gdy_FACE_HIT: return 1002;
    case gdy_CELL_HIT: return 1003;
    default: return 0;
  }
}

// The checked value of a keyword; null when absent or None.
omu_Primitive* Keyword(omu_Arguments& args, cow_String const& keyword) { return args.Value(keyword.Text()); }
}  // namespace

int rgnK_GeomKindOf(omu_Primitive const& value) {
  if (auto const* s = dynamic_cast<brp_GeomSeqIntObj const*>(&value)) return KindOfHit(s->Kind());
  if (auto const* e = dynamic_cast<brp_GeomEntityIntObj const*>(&value)) return KindOfHit(e->Kind());
  return 0;
}

void rgnK_GetGeomIntObjs(brp_EntitySeqIntObj const& sequence, omu_ObjList& out) {
  for (auto const& item : sequence.Items()) out.Add(item.source->MakeEntity(item.index));
}

void rgnK_RegionFragment::GetGeomSeqArgument(omu_Arguments& args, cow_String const& keyword, int kind,
                                            omu_ObjList& out) {
  omu_Primitive* value = Keyword(args, keyword);
  if (!value) return;
  if (auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value)) {
    CollectGeomSeqTuple(*tuple, out);
    return;
  }
  auto const* seq = dynamic_cast<brp_GeomSeqIntObj const*>(value);
  if (!seq) rgnK_WrongArgumentType(args, keyword, "a sequence of geometry or a tuple of them", *value);
  if (KindOfHit(seq->Kind()) == kind) rgnK_GetGeomIntObjs(*seq, out);
}

void rgnK_RegionFragment::CollectGeomSeqTuple(omu_PrimTuple const& tuple, omu_ObjList& out) {
  for (int i = 0; i < tuple.Length(); ++i)
    if (auto const* seq = dynamic_cast<brp_GeomSeqIntObj const*>(tuple.ItemAt(i))) rgnK_GetGeomIntObjs(*seq, out);
}

void rgnK_RegionFragment::GetRefPointArgument(omu_Arguments& args, cow_String const& keyword, omu_ObjList& out) {
  omu_Primitive* value = Keyword(args, keyword);
  if (!value) return;
  auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value);
  if (!tuple) rgnK_WrongArgumentType(args, keyword, "a tuple of reference points", *value);
  CollectRefPointTuple(*tuple, out, keyword.Text(), &args);
}

void rgnK_RegionFragment::CollectRefPointTuple(omu_PrimTuple const& tuple, omu_ObjList& out,
                                               char const* keyword, omu_PrimTuple const* args) {
  for (int i = 0; i < tuple.Length(); ++i) {
    omu_Primitive* item = tuple.ItemAt(i);
    if (auto const* rp = dynamic_cast<brp_RefPointIntObj const*>(item))
      out.AddCopy(*rp);
    else if (auto const* nested = dynamic_cast<omu_PrimTuple const*>(item))
      CollectRefPointTuple(*nested, out, keyword, args);
    else
      rgnK_WrongArgumentType(args ? *args : tuple, keyword, "a tuple of reference points", *item);
  }
}

namespace {
// Positions of the entities of a list, one for each entity of a part or
// instance: two objects are the same entity when their indices match and
// their sources share a repository (kind and path, or the very source when
// it has no path). Objects that are not entities are never found.
class EntityPositions {
public:
  explicit EntityPositions(omu_ObjList const& list) {
    for (int i = 0; i < list.Length(); ++i) Add(list[i], i);
  }
  int Find(omu_Primitive const* object) const {
    Key key;
    if (!KeyOf(object, key)) return -1;
    auto it = at_.find(key);
    return it == at_.end() ? -1 : it->second;
  }
  // The first position of an entity stays.
  void Add(omu_Primitive const* object, int at) {
    Key key;
    if (KeyOf(object, key)) at_.emplace(std::move(key), at);
  }

private:
  using Key = std::tuple<int, std::string, void const*, int>;
  static bool KeyOf(omu_Primitive const* object, Key& key) {
    auto const* e = dynamic_cast<brp_EntityIntObj const*>(object);
    if (!e) return false;
    brp_SeqSource const& source = *e->Source();
    std::string path = source.Repository().PythonPath().Std();
    void const* self = path.empty() ? &source : nullptr;
    key = Key(source.Kind(), std::move(path), self, e->Index());
    return true;
  }
  std::map<Key, int> at_;
};
}  // namespace

cow_String rgnK_RegionFragment::GetReinforcementArgument(omu_Arguments& args, cow_String const& keyword, int kind,
                                                         omu_ObjList& out, rgnK_NameMap& names) {
  omu_Primitive* value = Keyword(args, keyword);
  if (!value) return cow_String();
  char const* expected = "a tuple of (name, entities) pairs";
  auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value);
  if (!tuple) rgnK_WrongArgumentType(args, keyword, expected, *value);
  cow_String text = tuple->AsRepr();
  EntityPositions positions(out);
  for (int i = 0; i < tuple->Length(); ++i) {
    auto const* pair = dynamic_cast<omu_PrimTuple const*>(tuple->ItemAt(i));
    if (!pair || pair->Length() != 2) rgnK_WrongArgumentType(args, keyword, expected, *tuple->ItemAt(i));
    auto const* name = dynamic_cast<omu_PrimString const*>(pair->ItemAt(0));
    if (!name) rgnK_WrongArgumentType(args, keyword, expected, *pair->ItemAt(0));
    omu_ObjList collected;
    omu_Primitive* entities = pair->ItemAt(1);
    if (auto const* seq = dynamic_cast<brp_GeomSeqIntObj const*>(entities)) {
      if (KindOfHit(seq->Kind()) != kind) return cow_String();
      rgnK_GetGeomIntObjs(*seq, collected);
    } else if (auto const* nested = dynamic_cast<omu_PrimTuple const*>(entities)) {
      CollectGeomSeqTuple(*nested, collected);
    } else {
      rgnK_WrongArgumentType(args, keyword, expected, *entities);
    }
    // An entity named again takes the name; the list keeps its first object.
    for (auto& entity : collected.TakeAll()) {
      int at = positions.Find(entity.get());
      if (at >= 0) {
        names.Get(at).Append(name->Value());
      } else {
        names.Set(out.Length(), cow_List<cow_String>::Of(name->Value()));
        positions.Add(entity.get(), out.Length());
        out.Add(std::move(entity));
      }
    }
  }
  return text;
}

void rgnK_RegionFragment::GetMeshSeqArgument(omu_Arguments& args, cow_String const& keyword, omu_ObjRefs& out) {
  omu_Primitive* value = Keyword(args, keyword);
  auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value);
  if (value && !tuple && !dynamic_cast<mes_SeqIntObj const*>(value))
    rgnK_WrongArgumentType(args, keyword, "a sequence of mesh entities or a tuple of them", *value);
  rgnK_CollectIntObjsOfType(tuple ? nullptr : value, tuple, tuple != nullptr, "mes_SeqIntObj", out);
}

void rgnK_CollectIntObjsOfType(omu_Primitive const* single, omu_PrimTuple const* tuple, bool isTuple,
                               char const* typeName, omu_ObjRefs& out) {
  // Mesh sequences are the one type read this way.
  auto check = [&](omu_Primitive const* value) {
    if (!value || !dynamic_cast<mes_SeqIntObj const*>(value) || cow_String(typeName) != "mes_SeqIntObj")
      rgnK_FeatureCreationFailed();
    out.Add(*value);
  };
  if (isTuple) {
    for (int i = 0; tuple && i < tuple->Length(); ++i) check(tuple->ItemAt(i));
  } else if (single) {
    check(single);
  }
}

void rgnK_WrongArgumentType(omu_PrimTuple const& args, cow_String const& keyword, char const* expected,
                            omu_Primitive const& value) {
  atr_String m;
  if (!args.MethodName().IsEmpty()) m << args.MethodName() << "() ";
  m << "argument '" << keyword << "' must be " << expected << ", not " << value.TypeString();
  NEX_THROW(omu_TypeErrorException(m));
}

void rgnK_FeatureCreationFailed() {
  NEX_THROW(nex_TextException(atr_Translate("Feature creation failed.\n")));
}
