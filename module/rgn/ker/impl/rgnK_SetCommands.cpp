// The set commands of the region Fragment: "Set", "SetFromElementLabels",
// "SetFromNodeLabels", "SetFromColor", "SetByMerge" and "RenameSet".
#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "mes_SeqIntObj.h"
#include "nex_Exception.h"
#include "omu_History.h"
#include "omu_ZentroName.h"
#include "rgnK_CommandUtils.h"
#include "rgnK_MeshSets.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionIntObj.h"
#include "rgnK_RegionQueries.h"
#include "rgnK_RegionToSet.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"

omu_Owned rgnK_RegionFragment::NewSetObject(cow_String const& name, int id) const {
  omu_Shortcut sets(omu_SimpleMemShortcutImpl(BaseShortcut(), cow_String("sets")));
  return std::make_unique<rgnK_SetIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(sets, name)), PrimaryObjShortcut(),
                            unsigned(id));
}

omu_Owned rgnK_RegionFragment::NewSurfaceObject(cow_String const& name, int id) const {
  omu_Shortcut surfaces(omu_SimpleMemShortcutImpl(BaseShortcut(), cow_String("surfaces")));
  return std::make_unique<rgnK_SurfIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(surfaces, name)), PrimaryObjShortcut(),
                             unsigned(id));
}

omu_Owned rgnK_RegionFragment::CmdSet(omu_Arguments& args) {
  cow_String name = args.Text("name");
  omu_ZentroName check(name, 0);
  omu_ObjRefs nodeSeqs, elementSeqs;
  GetMeshSeqArgument(args, "nodes", nodeSeqs);
  GetMeshSeqArgument(args, "elements", elementSeqs);
  auto* region = args.Object<rgnK_RegionIntObj>("region");
  omu_ObjList vertices, edges, faces, cells, xVertices, xEdges, xFaces, refPoints;
  GetGeomSeqArgument(args, "vertices", 1000, vertices);
  GetGeomSeqArgument(args, "edges", 1001, edges);
  GetGeomSeqArgument(args, "faces", 1002, faces);
  GetGeomSeqArgument(args, "cells", 1003, cells);
  GetGeomSeqArgument(args, "xVertices", 1000, xVertices);
  GetGeomSeqArgument(args, "xEdges", 1001, xEdges);
  GetGeomSeqArgument(args, "xFaces", 1002, xFaces);
  GetRefPointArgument(args, "referencePoints", refPoints);
  int f0 = faces.Length(), e0 = edges.Length();
  // One name map per list: skin faces are keyed in the face list, skin and
  // stringer edges in the edge list.
  rgnK_NameMap faceNames, edgeNames;
  GetReinforcementArgument(args, "skinFaces", 1002, faces, faceNames);
  int skinFaces = faces.Length() - f0;
  GetReinforcementArgument(args, "skinEdges", 1001, edges, edgeNames);
  int skinEdges = edges.Length() - e0;
  GetReinforcementArgument(args, "stringerEdges", 1001, edges, edgeNames);
  int stringerEdges = edges.Length() - e0 - skinEdges;
  bool skins = skinFaces > 0 || skinEdges > 0, stringers = stringerEdges > 0;
  bool regular = vertices.Length() > 0 || f0 > 0 || e0 > 0 || cells.Length() > 0 || xVertices.Length() > 0 ||
                 xEdges.Length() > 0 || xFaces.Length() > 0;
  if (skins && regular) rgnK_Refuse("Set containing regular geometry and skins is not supported.");
  if (stringers && regular) rgnK_Refuse("Set containing regular geometry and stringers is not supported.");
  if (skins && stringers) rgnK_Refuse("Set containing both skins and stringers is not supported.");
  bool reinforcement = args.Flag("reinforcement") || skins || stringers;
  bool internal = args.Flag("internal");
  GetClientData(false);
  bool mesh = !nodeSeqs.IsEmpty() || !elementSeqs.IsEmpty();
  bool geometry = !vertices.IsEmpty() || !edges.IsEmpty() || !faces.IsEmpty() || !cells.IsEmpty() ||
                  !refPoints.IsEmpty();
  if (mesh && geometry) rgnK_Refuse("Set containing both geometry and mesh is not yet supported.");
  if (!mesh && !geometry && !region) rgnK_Refuse("Set must contain some entities.");
  int id = 0;
  if (region) {
    region->SetReinforcement(reinforcement);
    id = region->CreateSet(*object_, name, internal);
    if (id == 0) rgnK_Refuse("Set must contain some entities.");
  } else if (mesh) {
    id = InternalNodeElementSet(*object_, name, nodeSeqs, elementSeqs, internal);
  } else {
    id = InternalGeometrySet(*object_, name, vertices, edges, faces, cells, refPoints, internal, reinforcement,
                             xVertices, xEdges, xFaces, skins, stringers, edgeNames, faceNames);
  }
  return NewSetObject(name, id);
}

omu_Owned rgnK_RegionFragment::CmdSetFromElementLabels(omu_Arguments& args) {
  return SetFromLabels(args, rgnC_ELEMENT_SET, "elementLabels");
}
omu_Owned rgnK_RegionFragment::CmdSetFromNodeLabels(omu_Arguments& args) {
  return SetFromLabels(args, rgnC_NODE_SET, "nodeLabels");
}

omu_Owned rgnK_RegionFragment::SetFromLabels(omu_Arguments& args, int setType, char const* keyword) {
  GetClientData(false);
  cow_String name = args.Text("name");
  omu_PrimTuple labels = args.Sequence(keyword);
  bool internal = args.Flag("internal");
  omu_ZentroName check(name, 0);
  int id = 0;
  rgnC_RecoveryEnum result;
  if (object_->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND) {
    rgnK_LabelMap map;
    labels.Begin();
    for (int i = 0; i < labels.Length(); ++i) {
      omu_PrimTuple pair;
      labels.Get(pair);
      pair.Begin();
      cow_String instance;
      omu_PrimTuple inner;
      pair.Get(instance);
      pair.Get(inner);
      pair.End("");
      cow_List<int> list = rgnK_IntList(inner);
      if (!list.IsEmpty()) map.Set(instance, list);
    }
    labels.End("");
    result = rgnK_CreateMeshSet(*object_, nullptr, setType, name, map, id, false, internal);
  } else {
    result = rgnK_CreateMeshSet(*object_, nullptr, setType, name, rgnK_IntList(labels), id, false, internal);
  }
  if (result == rgnC_INCOMPLETE)
    cmdC_GetWIP()->Verbose(rgnK_WithName("Warning: The element set \"%s\" was not fully imported.", name));
  if (result == rgnC_NOT_CREATED) {
    cmdC_GetWIP()->Verbose(rgnK_WithName("Warning: The element set \"%s\" was not imported.", name));
    id = 0;
  }
  return id > 0 ? NewSetObject(name, id) : nullptr;
}

omu_Owned rgnK_RegionFragment::CmdSetFromColor(omu_Arguments& args) {
  GetClientData(true);
  cow_String name = args.Text("name");
  omu_PrimTuple rgb = args.Sequence("rgb");
  omu_ZentroName check(name, 0);
  int colour[3] = {0, 0, 0};
  for (int& c : colour) rgb.Get(c);
  rgb.End("");
  // A component outside 0..255 names no colour that an entity can carry.
  for (int c : colour)
    if (c < 0 || c > 255)
      NEX_THROW(omu_ValueErrorException(atr_String("SetFromColor() argument 'rgb': red, green and blue must each be "
                                                   "an integer from 0 to 255, not ")
                                        << cow_String(c)));
  int id = rgnK_CreateColorSet(&object_->GetFeatureList(), name, colour);
  return id > 0 ? NewSetObject(name, id) : nullptr;
}

omu_Owned rgnK_RegionFragment::CmdSetByMerge(omu_Arguments& args) {
  GetClientData(false);
  ftr_FeatureList& list = object_->GetFeatureList();
  cow_String name = args.Text("name");
  omu_PrimTuple sets = args.Sequence("sets");
  omu_ZentroName check(name, 0);
  rgnK_RegionToSet builder(&list, false);
  for (int i = 0; i < sets.Length(); ++i) {
    // An element that is not a Set object fails the reading at End.
    auto const* set = dynamic_cast<rgnK_BaseSetIntObj const*>(sets.Get(rgnK_SetIntObj::TypeName(), nullptr));
    rgnK_CheckSetOwner(*object_, PrimaryObjShortcut(), set);
    if (set) builder.AppendRegion(set->CreateRegionObject());
  }
  sets.End("");
  // The old set of the name is replaced only once the merged one is in.
  int id = builder.ConstructSet(name, false);
  return id < 0 ? nullptr : NewSetObject(name, id);
}

omu_Owned rgnK_RegionFragment::CmdRenameSet(omu_Arguments& args) {
  // The leading number is not used.
  cow_String oldName = args.Text("oldName"), newName = args.Text("newName");
  omu_ZentroName checkOld(oldName, 0);
  omu_ZentroName checkNew(newName, 0);
  GetClientData(true);
  ftr_FeatureList& list = object_->GetFeatureList();
  rgnF_Set const* set = rgnK_FindSet(list, oldName);
  if (!set) rgnK_Refuse(rgnK_WithName("The set %s was not found.\n", oldName));
  int id = set->GetId();
  if (oldName == newName) return std::make_unique<omu_PrimNumber>(1);
  // A set of the new name gives way (a surface of that name is another
  // kind and stays); any other feature of that name refuses the rename.
  bool removed = false;
  if (rgnF_Set const* other = rgnK_FindSet(list, newName)) {
    list.Delete(other->GetId());
    removed = true;
  } else if (list.NameInUse(newName, ftr_NAMES_SET, id)) {
    rgnK_Refuse(rgnK_WithName("The name %s is already in use.\n", newName));
  }
  list.Rename(id, newName);
  if (removed) {
    omu_PrimTuple change;
    change.Put("Remove");
    change.Put(newName);
    omu_ChangeHistory::Instance().addChange(change);
  }
  omu_PrimTuple rename;
  rename.Put("Rename");
  rename.Put(oldName);
  rename.Put(newName);
  omu_ChangeHistory::Instance().addChange(rename);
  return std::make_unique<omu_PrimNumber>(1);
}
