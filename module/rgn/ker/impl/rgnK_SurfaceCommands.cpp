// The surface commands of the region Fragment: "Surface", "GeometrySurface",
// "MeshSurface", "SurfaceFromLabels" and "SurfaceFromElsets" (with their
// "MeshSurface..." aliases) and "SurfaceByMerge".
#include <vector>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_OwnerId.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_ZentroName.h"
#include "rgnK_CommandUtils.h"
#include "rgnK_Entities.h"
#include "rgnK_MeshSets.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionToSet.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"

namespace {
// Sides 1, 2, both, ends 1, 2, circumference, then element faces 1 to 6.
char const* const elementKeywords[12] = {"side1Elements", "side2Elements", "side12Elements", "end1Elements",
                                         "end2Elements",  "circumElements", "face1Elements", "face2Elements",
                                         "face3Elements", "face4Elements", "face5Elements", "face6Elements"};
char const* const geometryKeywords[9] = {"side1Faces", "side2Faces", "side12Faces", "side1Edges", "side2Edges",
                                         "side12Edges", "end1Edges", "end2Edges", "circumEdges"};

// The two-dimensional flag of an instance (or the owner): its space is not
// three-dimensional. An instance without a theory of its own in the
// assembly has its part's.
bool TwoDimensional(ftr_PrimaryObject const& object, cow_String const& model, int id) {
  ftr_Theory theory = object.ConstGetFeatureList().GetTheory(id);
  if (theory.space == ftr_Theory::ASSEMBLY && id != ftr_OWNER_ID)
    if (ftr_PrimaryObject const* part = rgnK_GetOriginalPrimaryObject(object, id, model))
      theory = part->ConstGetFeatureList().GetTheory(ftr_OWNER_ID);
  return theory.space != ftr_Theory::THREE_D;
}

// Adds the element faces of a region, under the names of their instances.
void AddElementSetToSurfaceMap(ftr_PrimaryObject const& object, cow_String const& model, rgnK_SurfaceMap& map,
                               rgnK_Region const& region, int side) {
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  rgnK_Region::IdMap elements;
  rgnK_Region::NameMap names;
  region.GetElementIds(elements, names, ftr_OWNER_ID, false);
  for (auto const& e : elements) {
    bool twoD = TwoDimensional(object, model, e.first);
    cow_String instance = e.first == ftr_OWNER_ID ? cow_String() : ftr_Accessor<ftr_Feature>::GetName(list, e.first);
    cow_List<rgnK_EncodedSurface>& faces = map.Get(instance);
    for (int element : e.second) faces.Append(rgnK_EncodedSurface(side, element, twoD));
  }
}
// A refusal of one item of the pairs of a label or element-set surface:
// "SurfaceFromLabels() argument 'surfaceLabels': pair 2 face 1: ...".
[[noreturn]] void RefuseItem(char const* method, char const* keyword, cow_String const& where, atr_String const& what,
                             bool typeError) {
  atr_String m;
  m << method << "() argument '" << keyword << "': " << where << ": " << what;
  if (typeError) NEX_THROW(omu_TypeErrorException(m));
  NEX_THROW(omu_ValueErrorException(m));
}

cow_String TypeShown(omu_Primitive const* value) {
  if (!value || value->Code() == omu_Primitive::NoneCode) return "NoneType";
  return value->TypeString();
}

cow_String Where(int pair, int face = -1) {
  cow_String w("pair ");
  w << (pair + 1);
  if (face >= 0) w << " face " << (face + 1);
  return w;
}

// The side of an item, refused unless it names a face or side.
int CheckedSide(char const* method, char const* keyword, cow_String const& where, omu_Primitive const* side) {
  int value = rgnK_SideValue(side);
  if (value < 0)
    RefuseItem(method, keyword, where,
               atr_String("the side must be one of S1, S2, S3, S4, S5, S6, SPOS, SNEG, END1, END2, CIRCUMF, "
                          "BOTH_SIDES, not ")
                   << (side ? side->AsString(1) : cow_String("None")),
               false);
  return value;
}

// Checks the pairs (instance name, ((label, side), ...)) of
// "SurfaceFromLabels" before anything is read or made.
void CheckLabelPairs(ftr_FeatureList const& list, omu_PrimTuple const& labels) {
  char const* method = "SurfaceFromLabels";
  char const* keyword = "surfaceLabels";
  for (int i = 0; i < labels.Length(); ++i) {
    auto const* pair = dynamic_cast<omu_PrimTuple const*>(labels.ItemAt(i));
    if (!pair || pair->Length() != 2 || !dynamic_cast<omu_PrimString const*>(pair->ItemAt(0)) ||
        !dynamic_cast<omu_PrimTuple const*>(pair->ItemAt(1)))
      RefuseItem(method, keyword, Where(i),
                 atr_String("must be an (instance name, faces) pair, not ") << TypeShown(labels.ItemAt(i)), true);
    cow_String instance = rgnK_RemoveQuotes(static_cast<omu_PrimString const*>(pair->ItemAt(0))->Value());
    if (!rgnK_InstanceIdFromName(list, instance))
      RefuseItem(method, keyword, Where(i), atr_String("the assembly has no instance ") << instance, false);
    auto const* faces = static_cast<omu_PrimTuple const*>(pair->ItemAt(1));
    for (int j = 0; j < faces->Length(); ++j) {
      auto const* face = dynamic_cast<omu_PrimTuple const*>(faces->ItemAt(j));
      if (!face || face->Length() != 2)
        RefuseItem(method, keyword, Where(i, j),
                   atr_String("must be an (element label, side) pair, not ") << TypeShown(faces->ItemAt(j)), true);
      auto const* label = dynamic_cast<omu_PrimNumber const*>(face->ItemAt(0));
      if (!label || !label->IsInteger())
        RefuseItem(method, keyword, Where(i, j),
                   atr_String("the element label must be an integer, not ") << TypeShown(face->ItemAt(0)), true);
      if (label->AsInteger() < 1)
        RefuseItem(method, keyword, Where(i, j),
                   atr_String("element labels are positive integers, not ") << cow_String(int(label->AsInteger())), false);
      CheckedSide(method, keyword, Where(i, j), face->ItemAt(1));
    }
  }
}
}  // namespace

omu_Owned rgnK_RegionFragment::CmdSurface(omu_Arguments& args) {
  cow_String name = args.Text("name");
  omu_ZentroName check(name, 0);
  std::vector<omu_ObjRefs> elementLists(12);
  for (int i = 0; i < 12; ++i) GetMeshSeqArgument(args, elementKeywords[i], elementLists[std::size_t(i)]);
  // Faces by side, then edges.
  std::vector<omu_ObjList> geometryLists(9);
  for (int i = 0; i < 9; ++i) GetGeomSeqArgument(args, geometryKeywords[i], i < 3 ? 1002 : 1001, geometryLists[std::size_t(i)]);
  bool internal = args.Flag("internal");
  GetClientData(true);
  bool mesh = false, geometry = false;
  for (auto const& l : elementLists) mesh = mesh || !l.IsEmpty();
  for (auto const& l : geometryLists) geometry = geometry || !l.IsEmpty();
  if (mesh && geometry) rgnK_Refuse("Surface containing both geometry and mesh is not yet supported.");
  if (!mesh && !geometry) rgnK_Refuse("Surface must contain some entities.");
  int id = mesh ? InternalMeshSurfaceFromSides(*object_, name, elementLists, internal)
                : SurfaceOnGeom(*object_, name, std::vector<omu_ObjRefs>(geometryLists.begin(), geometryLists.end()), internal);
  return NewSurfaceObject(name, id);
}

omu_Owned rgnK_RegionFragment::CmdMeshSurface(omu_Arguments& args) {
  cow_String name = args.Text("name");
  omu_PrimTuple pairs = args.Sequence("meshSurfaceSeq");
  omu_ZentroName check(name, 0);
  rgnK_CheckSidedPairs(pairs, true, "MeshSurface() argument 'meshSurfaceSeq'");
  GetClientData(true);
  int id = int(InternalMeshSurface(*object_, name, pairs, false));
  return NewSurfaceObject(name, id);
}

omu_Owned rgnK_RegionFragment::CmdGeometrySurface(omu_Arguments& args) {
  cow_String name = args.Text("name");
  // The pairs come under one of two keywords.
  char const* keyword = args.Has("geometrySurfaceSeq") ? "geometrySurfaceSeq" : "surfaces";
  if (args.Has("geometrySurfaceSeq") && args.Has("surfaces"))
    NEX_THROW(omu_TypeErrorException(atr_String("GeometrySurface() got an unexpected keyword argument 'surfaces'")));
  if (!args.Has(keyword))
    NEX_THROW(omu_TypeErrorException(atr_String("GeometrySurface() missing required argument 'geometrySurfaceSeq'")));
  omu_PrimTuple pairs = args.Sequence(keyword);
  omu_ZentroName check(name, 0);
  rgnK_CheckSidedPairs(pairs, false, cow_String("GeometrySurface() argument '") << keyword << "'");
  GetClientData(true);
  int id = InternalGeometrySurface(*object_, name, pairs, false);
  return NewSurfaceObject(name, id);
}

omu_Owned rgnK_RegionFragment::CmdSurfaceFromLabels(omu_Arguments& args) {
  GetClientData(false);
  if (object_->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) return nullptr;
  cow_String name = args.Text("name");
  omu_PrimTuple labels = args.Sequence("surfaceLabels");
  bool internal = args.Flag("internal");
  omu_ZentroName check(name, 0);
  ftr_FeatureList const& list = object_->ConstGetFeatureList();
  CheckLabelPairs(list, labels);
  rgnK_SurfaceMap map;
  for (int i = 0; i < labels.Length(); ++i) {
    omu_PrimTuple pair;
    labels.Get(pair);
    pair.Begin();
    cow_String instance;
    omu_PrimTuple faces;
    pair.Get(instance);
    pair.Get(faces);
    pair.End("");
    int id = rgnK_InstanceIdFromName(list, rgnK_RemoveQuotes(instance));
    bool twoD = id ? TwoDimensional(*object_, rgnK_Owner(PrimaryObjShortcut()).ModelName(), id) : false;
    // An instance named twice keeps the faces of both pairs.
    cow_List<rgnK_EncodedSurface>& encoded = map.Get(instance);
    faces.Begin();
    for (int j = 0; j < faces.Length(); ++j) {
      omu_PrimTuple face;
      faces.Get(face);
      face.Begin();
      int label = 0;
      omu_Primitive* side = nullptr;
      face.Get(label);
      face.Get(side);
      face.End("");
      int value = rgnK_SideValue(side);
      encoded.Append(rgnK_EncodedSurface(value, label, twoD));
    }
    faces.End("");
  }
  labels.End("");
  int id = rgnK_CreateMeshSurface(*object_, nullptr, name, map, true, internal);
  return id > 0 ? NewSurfaceObject(name, id) : nullptr;
}

omu_Owned rgnK_RegionFragment::CmdSurfaceFromElsets(omu_Arguments& args) {
  GetClientData(false);
  if (object_->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) return nullptr;
  cow_String name = args.Text("name");
  omu_PrimTuple sets = args.Sequence("elementSetSeq");
  bool internal = args.Flag("internal");
  omu_ZentroName check(name, 0);
  rgnK_SurfaceMap map;
  // Every pair is a Set object of the assembly with a side, before any is read.
  for (int i = 0; i < sets.Length(); ++i) {
    auto const* pair = dynamic_cast<omu_PrimTuple const*>(sets.ItemAt(i));
    if (!pair || pair->Length() != 2)
      RefuseItem("SurfaceFromElsets", "elementSetSeq", Where(i),
                 atr_String("must be a (Set object, side) pair, not ") << TypeShown(sets.ItemAt(i)), true);
    if (!dynamic_cast<rgnK_BaseSetIntObj const*>(pair->ItemAt(0)))
      RefuseItem("SurfaceFromElsets", "elementSetSeq", Where(i),
                 atr_String("must start with a Set object, not ") << TypeShown(pair->ItemAt(0)), true);
    rgnK_CheckSetOwner(*object_, PrimaryObjShortcut(), pair->ItemAt(0));
    CheckedSide("SurfaceFromElsets", "elementSetSeq", Where(i), pair->ItemAt(1));
  }
  for (int i = 0; i < sets.Length(); ++i) {
    omu_PrimTuple pair;
    sets.Get(pair);
    pair.Begin();
    auto const* set = dynamic_cast<rgnK_BaseSetIntObj const*>(pair.Get(rgnK_SetIntObj::TypeName(), nullptr));
    omu_Primitive* side = nullptr;
    pair.Get(side);
    pair.End("");
    int value = rgnK_SideValue(side);
    if (set)
      AddElementSetToSurfaceMap(*object_, rgnK_Owner(PrimaryObjShortcut()).ModelName(), map, set->CreateRegionObject(),
                                value);
  }
  sets.End("");
  int id = rgnK_CreateMeshSurface(*object_, nullptr, name, map, false, internal);
  return id > 0 ? NewSurfaceObject(name, id) : nullptr;
}

omu_Owned rgnK_RegionFragment::CmdSurfaceByMerge(omu_Arguments& args) {
  GetClientData(false);
  ftr_FeatureList& list = object_->GetFeatureList();
  cow_String name = args.Text("name");
  omu_PrimTuple surfaces = args.Sequence("surfaces");
  omu_ZentroName check(name, 0);
  rgnK_RegionToSet builder(&list, true);
  for (int i = 0; i < surfaces.Length(); ++i) {
    auto const* surface = dynamic_cast<rgnK_SurfIntObj const*>(surfaces.Get(rgnK_SurfIntObj::TypeName(), nullptr));
    if (!surface) continue;
    rgnK_CheckSetOwner(*object_, PrimaryObjShortcut(), surface);
    rgnK_Region region = surface->CreateRegionObject();
    if (region.ContainsAnalRigidSurf()) {
      cmdC_GetWIP()->Error(atr_Translate("Merging of analytical rigid surfaces is not supported."), wip_ERROR);
      return nullptr;
    }
    builder.AppendRegion(region);
  }
  surfaces.End("");
  int id = builder.ConstructSet(name, false);
  return id < 0 ? nullptr : NewSurfaceObject(name, id);
}
