#include "rftK_ReinfFragment.h"

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "nex_Exception.h"
#include "omu_ObjList.h"
#include "omu_ZentroName.h"
#include "rftK_ReinfManager.h"
#include "rftK_SkinDictIntObj.h"
#include "rgnK_ArgumentKinds.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionToolset.h"

namespace {
[[noreturn]] void Refuse(char const* text) { NEX_THROW(nex_TextException(atr_Translate(text))); }

constexpr omu_ArgDesc NameArg(bool required) {
  return {"name", omu_ARG_STRING, required, required ? nullptr : "''",
          required ? "the name of the reinforcement" : "the name of the reinforcement to replace", nullptr};
}

omu_ArgDesc const skinArgs[] = {NameArg(true),
                                rgnK_MeshArg("elements", "mesh elements"),
                                rgnK_MeshArg("elementFaces", "element faces"),
                                rgnK_MeshArg("elementEdges", "element edges"),
                                rgnK_GeometryArg("faces", "faces"),
                                rgnK_GeometryArg("edges", "edges"),
                                rgnK_ArgsEnd()};
omu_ArgDesc const stringerArgs[] = {NameArg(true), rgnK_MeshArg("elementEdges", "element edges"),
                                    rgnK_GeometryArg("edges", "edges"), rgnK_ArgsEnd()};
omu_ArgDesc const editSkinArgs[] = {rgnK_MeshArg("elements", "mesh elements"),
                                    rgnK_MeshArg("elementFaces", "element faces"),
                                    rgnK_MeshArg("elementEdges", "element edges"),
                                    rgnK_GeometryArg("faces", "faces"),
                                    rgnK_GeometryArg("edges", "edges"),
                                    NameArg(false),
                                    rgnK_ArgsEnd()};
omu_ArgDesc const editStringerArgs[] = {rgnK_MeshArg("elementEdges", "element edges"),
                                        rgnK_GeometryArg("edges", "edges"), NameArg(false), rgnK_ArgsEnd()};

// The name a reinforcement of either kind holds already, as the text of
// the refusal (null when it is free). The manager's names count, and so
// does a flagged set of that name.
// Kinds asked: `skins` (`stringers`) when a skin (stringer) of the name
// counts.
char const* HeldName(ftr_PrimaryObject const& owner, cow_String const& name, bool skins, bool stringers) {
  static char const* const skinHeld = "A skin with the specified name already exists.";
  static char const* const stringerHeld = "A stringer with the specified name already exists.";
  if (rftK_ReinfManager const* manager = rftK_ConstGetReinfManager(owner)) {
    cow_List<cow_String> skinNames, stringerNames;
    manager->GetReinforcementNames(&owner, skinNames, stringerNames, false, ftr_OWNER_ID);
    if (skins && skinNames.Contains(name)) return skinHeld;
    if (stringers && stringerNames.Contains(name)) return stringerHeld;
  }
  cow_String setName = cow_String("_") << name;
  ftr_FeatureList const& list = owner.ConstGetFeatureList();
  for (rgnF_Set const* set : {rgnF_Utils::GetSet(list, setName), rgnF_Utils::GetSurface(list, setName)}) {
    if (!set) continue;
    if (skins && (set->GetFlags() & rgnC_SKIN)) return skinHeld;
    if (stringers && (set->GetFlags() & rgnC_STRINGER)) return stringerHeld;
  }
  return nullptr;
}

// The root assembly's path of an owner path.
cow_String AssemblyPath(cow_String const& path) {
  if (path.Find(".rootAssembly") >= 0) return path;
  long parts = path.Find(".parts");
  cow_String out = parts >= 0 ? path.SubString(0, std::size_t(parts)) : path;
  return out << ".rootAssembly";
}
}  // namespace

omu_InterfaceObj::methodTable const rftK_ReinfFragment::methods[] = {
    {"Skin", OMU_METHOD(rftK_ReinfFragment, CmdSkin), 0, skinArgs,
     "A skin on faces and edges or on elements, element faces and element edges."},
    {"Stringer", OMU_METHOD(rftK_ReinfFragment, CmdStringer), 0, stringerArgs, "A stringer on edges or element edges."},
    {"EditSkin", OMU_METHOD(rftK_ReinfFragment, CmdEditSkin), 0, editSkinArgs,
     "Replaces the entities of a skin (made when there is none)."},
    {"EditStringer", OMU_METHOD(rftK_ReinfFragment, CmdEditStringer), 0, editStringerArgs,
     "Replaces the entities of a stringer (made when there is none)."},
    {nullptr, nullptr}};

omu_InterfaceObj::memberTable const rftK_ReinfFragment::members[] = {
    {"skins", OMU_GETTER(rftK_ReinfFragment, GetSkins), nullptr},
    {"stringers", OMU_GETTER(rftK_ReinfFragment, GetStringers), nullptr},
    {nullptr, nullptr, nullptr}};

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
}  // namespace

rftK_ReinfFragment::rftK_ReinfFragment() {
  DescribeType("rftK_ReinfFragment", methods, members, noMethods, noMembers);
}

rftK_ReinfFragment::rftK_ReinfFragment(rftK_ReinfFragment const& o) : ftr_PrimaryObjFragment(o) {
  DescribeType("rftK_ReinfFragment", methods, members, noMethods, noMembers);
}

ftr_PrimaryObject& rftK_ReinfFragment::Owner() const {
  auto* object = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!object || !PrimaryObjShortcut().HasValue()) Refuse("Error getting client data");
  return *object;
}

cow_String rftK_ReinfFragment::CommandPath(cow_String const& path, cow_String const& method, omu_Arguments&) const {
  char const* member = "";
  if (method == "Skin" || method == "EditSkin") member = "skins";
  else if (method == "Stringer" || method == "EditStringer") member = "stringers";
  cow_String out(path);
  out << "." << member << "\n\n" << AssemblyPath(path) << "." << member;
  return out;
}

omu_Owned rftK_ReinfFragment::GetSkins() {
  bas_Shortcut<ftr_PrimaryObject> owner = PrimaryObjShortcut();
  return std::make_unique<rftK_SkinDictIntObj>(omu_Shortcut(omu_SimpleMemShortcutImpl(owner, "skins")), owner);
}

omu_Owned rftK_ReinfFragment::GetStringers() {
  bas_Shortcut<ftr_PrimaryObject> owner = PrimaryObjShortcut();
  return std::make_unique<rftK_StringerDictIntObj>(omu_Shortcut(omu_SimpleMemShortcutImpl(owner, "stringers")), owner);
}

omu_Owned rftK_ReinfFragment::CmdSkin(omu_Arguments& args) { return MakeReinforcement(args, true, false); }
omu_Owned rftK_ReinfFragment::CmdStringer(omu_Arguments& args) { return MakeReinforcement(args, false, false); }
omu_Owned rftK_ReinfFragment::CmdEditSkin(omu_Arguments& args) { return MakeReinforcement(args, true, true); }
omu_Owned rftK_ReinfFragment::CmdEditStringer(omu_Arguments& args) {
  return MakeReinforcement(args, false, true);
}

omu_Owned rftK_ReinfFragment::MakeReinforcement(omu_Arguments& args, bool skin, bool edit) {
  ftr_PrimaryObject& owner = Owner();
  cow_String name = args.Text("name");
  // One set "_" + name holds a skin or a stringer: a creation refuses a name
  // held by either kind, an edit one held by the other kind, or the set of
  // the one would replace the other's.
  if (!edit) omu_ZentroName check(name, 0);
  if (char const* held = HeldName(owner, name, !edit || !skin, !edit || skin)) Refuse(held);
  // An edit of a name without a reinforcement makes one: the name must then
  // pass the rule that a creation applies.
  if (edit && !HeldName(owner, name, skin, !skin)) omu_ZentroName check(name, 0);
  cow_String setName = cow_String("_") << name;
  rgnK_RegionFragment& regions = rgnK_RegionToolset::TheFragment();
  omu_ObjRefs elements, elementFaces, elementEdges;
  if (skin) {
    regions.GetMeshSeqArgument(args, "elements", elements);
    regions.GetMeshSeqArgument(args, "elementFaces", elementFaces);
  }
  regions.GetMeshSeqArgument(args, "elementEdges", elementEdges);
  omu_ObjList faces, edges;
  if (skin) regions.GetGeomSeqArgument(args, "faces", 1002, faces);
  regions.GetGeomSeqArgument(args, "edges", 1001, edges);
  bool mesh = !elements.IsEmpty() || !elementFaces.IsEmpty() || !elementEdges.IsEmpty();
  bool geometry = !faces.IsEmpty() || !edges.IsEmpty();
  if (mesh && geometry) Refuse("Skin containing both geometry and mesh is not yet supported.");
  if (!mesh && !geometry) Refuse("Skin must contain some entities.");
  int id = 0;
  if (geometry) {
    omu_ObjRefs none;
    id = regions.InternalGeometrySet(owner, setName, none, edges, faces, none, none, true, false, none, none, none,
                                     skin, !skin);
  } else {
    omu_ObjRefs none;
    id = regions.InternalMeshSet(owner, setName, none, elements, elementFaces, elementEdges, true, skin, !skin);
  }
  if (rftK_ReinfManager* manager = rftK_GetReinfManager(owner)) {
    if (edit) manager->RemoveReinforcement(&owner, name, skin);
    manager->AppendReinforcement(&owner, id, name, skin);
    manager->UpdateMeshForReinforcements(&owner);
  }
  if (!edit) {
    cow_String text(atr_Translate(skin ? "The Skin \"%s\" has been created." : "The Stringer \"%s\" has been created."));
    text.Replace("%s", name.Text(), 1);
    cmdC_GetWIP()->Display(atr_String(text));
  }
  return nullptr;
}
