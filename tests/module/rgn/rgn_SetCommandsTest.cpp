// The region commands of parts and the assembly, called through the region
// Fragment's method table on working copies of the fixture model (the box
// part, its assembly of two instances, the orphan mesh): sets, label sets,
// merges, renames, surfaces, comparisons, deletions and internal marks.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <memory>

#include "bas_Mdb.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_SeqFragment.h"
#include "cmdC_WIP.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "gml_ReinforcementAttrib.h"
#include "mes_SeqIntObj.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_History.h"
#include "omu_PrimEnum.h"
#include "gdy_Scene.h"
#include "rgnK_Enums.h"
#include "rgnK_RegionArgs.h"
#include "typ_DebugFlags.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionIntObj.h"
#include "rgnK_RegionToolset.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"
#include "tst_Model.h"
#include "tst_Region.h"

namespace {

omu_Shortcut Mem(omu_Shortcut const& parent, char const* name) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(parent, cow_String(name)));
}
omu_Shortcut Key(omu_Shortcut const& parent, char const* key) {
  return omu_Shortcut(omu_SimpleDictShortcutImpl(parent, cow_String(key)));
}
omu_Shortcut ModelPath() { return Key(Mem(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"), "Model-1"); }
bas_Shortcut<ftr_PrimaryObject> OwnerPath(cow_String const& object) {
  if (object.IsEmpty()) return bas_Shortcut<ftr_PrimaryObject>(Mem(ModelPath(), "rootAssembly"));
  return bas_Shortcut<ftr_PrimaryObject>(Key(Mem(ModelPath(), "parts"), object.Text()));
}

using Value = std::shared_ptr<omu_Primitive>;
using Keywords = std::vector<std::pair<char const*, Value>>;

Value Str(char const* s) { return std::make_shared<omu_PrimString>(s); }
Value Int(int v) { return std::make_shared<omu_PrimNumber>(v); }
Value Bool(bool v) { return std::make_shared<omu_PrimBoolean>(v); }
Value Side(gdy_SurfType s) { return std::make_shared<omu_PrimEnum<gdy_SurfType, 2>>(s); }
Value Tuple(std::vector<Value> const& items) {
  auto t = std::make_shared<omu_PrimTuple>();
  for (Value const& v : items) t->Put(v);
  return t;
}

class SetCommandsTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    omu_ChangeHistory::Instance().Clear();
    cmdC_GetWIP()->ClearRecords();
  }

  // Calls a method of the Fragment on the object ("Part-1", "Mesh-1", or ""
  // for the assembly) in a working copy, made current only on success.
  std::unique_ptr<omu_Primitive> Call(char const* method, Keywords const& kw, cow_String const& object = "Part-1",
                                      std::vector<Value> const& positional = {}) {
    omu_Arguments args;
    for (Value const& v : positional) args.Put(v);
    for (auto const& k : kw) args.Put(k.second, k.first);
    bas_Mdb mdb = bas_Basis::Fetch();
    bas_NewModel* model = mdb.GetModel("Model-1");
    ftr_PrimaryObject* target = object.IsEmpty() ? &model->GetRootAssembly() : model->GetPart(object);
    rgnK_RegionFragment& fragment = rgnK_RegionToolset::TheFragment();
    fragment.SetPrimaryObject(target, OwnerPath(object));
    std::unique_ptr<omu_Primitive> result(fragment.Call(method, args));
    bas_Basis::Replace(mdb);
    return result;
  }

  ftr_FeatureList const& List(cow_String const& object = "Part-1") const {
    return object.IsEmpty() ? Assembly().ConstGetFeatureList()
                            : bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart(object)->ConstGetFeatureList();
  }
  // A sequence of the entities ("faces", "elements", ...) of the part (owner
  // 1000) or of an instance, at these indices.
  Value Seq(char const* member, std::vector<int> indices, cow_String const& object = "Part-1", int owner = 1000,
            cow_String instance = cow_String()) {
    omu_Shortcut path = owner == 1000 ? omu_Shortcut(OwnerPath(object))
                                      : Key(Mem(OwnerPath(""), "instances"), instance.Text());
    std::unique_ptr<omu_Primitive> full(brp_MakeEntityMember(List(owner == 1000 ? object : cow_String()), owner,
                                                             instance, path, cow_String(member)));
    auto* seq = dynamic_cast<brp_EntitySeqIntObj*>(full.get());
    std::vector<brp_EntitySeqIntObj::Item> items;
    for (int i : indices) items.push_back(seq->Items()[std::size_t(i)]);
    if (dynamic_cast<mes_SeqIntObj*>(seq)) return std::make_shared<mes_SeqIntObj>(seq->Kind(), items);
    return std::make_shared<brp_GeomSeqIntObj>(seq->Kind(), items);
  }
  rgnF_Set const* FindSet(char const* name, cow_String const& object = "Part-1") const {
    return rgnK_FindSet(List(object), name);
  }
  rgnF_Set const* FindSurface(char const* name, cow_String const& object = "Part-1") const {
    return rgnK_FindSurface(List(object), name);
  }
  int NumFaces(char const* name) const {
    auto const* g = dynamic_cast<rgnF_GeomSet const*>(FindSet(name));
    int n = 0;
    if (g)
      for (rgnF_GeomEntry const& e : g->RecoverInput(1000)) n += e.kind == gml_FaceKind;
    return n;
  }
  std::vector<std::string> Records(rgnF_Set const* set) const {
    std::vector<std::string> out;
    if (auto const* m = dynamic_cast<rgnF_MeshSet const*>(set))
      for (rgnF_MeshRecord const& r : m->Records())
        out.push_back(std::to_string(r.entityClass) + ":" + std::to_string(r.instanceId) + ":" +
                      std::to_string(r.code) + ":" + std::to_string(r.sideType));
    return out;
  }
  std::vector<std::string> Texts(wip_Record::Kind kind) const {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
    return out;
  }
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (omu_PrimTuple const& t : omu_ChangeHistory::Instance().Changes()) out.push_back(t.AsString().Std());
    return out;
  }
  // The box's faces that share no edge with face 0 (index 0-based).
  int OppositeFace(int face) const {
    gml_FaceGI const* f = BoxModel().GetFace(face + 1);
    for (int g = 1; g <= BoxModel().NumberOfFaces(); ++g) {
      if (g == face + 1) continue;
      bool shares = false;
      for (gml_EdgeGI const* e : BoxModel().GetFace(g)->Edges())
        for (gml_EdgeGI const* fe : f->Edges()) shares = shares || e == fe;
      if (!shares) return g - 1;
    }
    return -1;
  }
  int AdjacentFace(int face) const {
    int opposite = OppositeFace(face);
    for (int g = 0; g < 6; ++g)
      if (g != face && g != opposite) return g;
    return -1;
  }
  void FaceSet(char const* name, std::vector<int> faces) { Call("Set", {{"name", Str(name)}, {"faces", Seq("faces", faces)}}); }
};

// ---------------------------------------------------------------- Set

TEST_F(SetCommandsTest, SetOfPickedFacesGivesASetObjectOfTheNewFeature) {
  std::unique_ptr<omu_Primitive> r = Call("Set", {{"name", Str("Top")}, {"faces", Seq("faces", {0, 1})}});
  auto* set = dynamic_cast<rgnK_SetIntObj*>(r.get());
  ASSERT_NE(set, nullptr);
  ASSERT_NE(FindSet("Top"), nullptr);
  EXPECT_EQ(int(set->SetId()), FindSet("Top")->GetId());
  EXPECT_EQ(set->BaseShortcut().PythonPath().Std(), "mdb.models['Model-1'].parts['Part-1'].sets['Top']");
  EXPECT_EQ(NumFaces("Top"), 2);
  EXPECT_FALSE(FindSet("Top")->IsInternal());
}

TEST_F(SetCommandsTest, SetOfNodesAndReferencePointsAndInternalMark) {
  Call("Set", {{"name", Str("N")}, {"nodes", Seq("nodes", {0, 3})}, {"internal", Bool(true)}});
  EXPECT_EQ(Records(FindSet("N")), (std::vector<std::string>{"1000:1000:0:116", "1000:1000:3:116"}));
  EXPECT_TRUE(FindSet("N")->IsInternal());
}

struct Refusal {
  char const* label;
  std::vector<char const*> keywords;
  char const* text;
};

class SetRefusalTest : public SetCommandsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SetRefusalTest, RefusedSetLeavesTheModelAsItWas) {
  Keywords kw{{"name", Str("S")}};
  for (char const* k : GetParam().keywords) {
    std::string key(k);
    if (key == "faces") kw.push_back({"faces", Seq("faces", {0})});
    if (key == "xFaces") kw.push_back({"xFaces", Seq("faces", {0})});
    if (key == "nodes") kw.push_back({"nodes", Seq("nodes", {0})});
    if (key == "nodesAndFaces") kw.push_back({"nodes", Tuple({Seq("nodes", {0}), Seq("faces", {0})})});
    if (key == "edges") kw.push_back({"edges", Seq("edges", {0})});
    if (key == "skinFaces") kw.push_back({"skinFaces", Tuple({Tuple({Str("skin"), Seq("faces", {2})})})});
    if (key == "skinEdges") kw.push_back({"skinEdges", Tuple({Tuple({Str("skin"), Seq("edges", {2})})})});
    if (key == "stringerEdges") kw.push_back({"stringerEdges", Tuple({Tuple({Str("str"), Seq("edges", {3})})})});
  }
  int before = List().Count();
  EXPECT_THROW_TEXT(Call("Set", kw), nex_TextException, GetParam().text);
  EXPECT_EQ(List().Count(), before);
  EXPECT_EQ(FindSet("S"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SetRefusalTest,
    ::testing::Values(Refusal{"NameOnly", {}, "Set must contain some entities."},
                      Refusal{"OnlyExcludedFaces", {"xFaces"}, "Set must contain some entities."},
                      Refusal{"GeometryAndMesh", {"faces", "nodes"},
                              "Set containing both geometry and mesh is not yet supported."},
                      Refusal{"SkinsAndFaces", {"faces", "skinFaces"},
                              "Set containing regular geometry and skins is not supported."},
                      Refusal{"StringersAndEdges", {"edges", "stringerEdges"},
                              "Set containing regular geometry and stringers is not supported."},
                      Refusal{"SkinsAndStringers", {"skinEdges", "stringerEdges"},
                              "Set containing both skins and stringers is not supported."},
                      Refusal{"NoMeshSequenceInTheTuple", {"nodesAndFaces"}, "Feature creation failed.\n"}),
    [](::testing::TestParamInfo<Refusal> const& i) { return std::string(i.param.label); });

// A value of the wrong type is the argument list's type error, and nothing
// of it is silently dropped.
struct WrongType {
  char const* label;
  char const* keyword;
  char const* value;  // what the fixture puts under the keyword
  char const* text;
};

class SetWrongTypeTest : public SetCommandsTest, public ::testing::WithParamInterface<WrongType> {};

TEST_P(SetWrongTypeTest, IsATypeErrorAndChangesNothing) {
  std::string v(GetParam().value);
  Value faces = Seq("faces", {2});
  Value value = v == "int"            ? Int(5)
                : v == "nodes"        ? Seq("nodes", {0})
                : v == "face"         ? Value(dynamic_cast<omu_InterfaceObj*>(faces.get())->SequenceItem(0))
                : v == "(int,)"       ? Tuple({Int(3)})
                : v == "((1,faces),)" ? Tuple({Tuple({Int(1), faces})})
                : v == "(('A',1),)"   ? Tuple({Tuple({Str("A"), Int(1)})})
                : v == "('A',faces)"  ? Tuple({Str("A"), faces})
                                      : Str("x");
  int before = List().Count();
  EXPECT_THROW_TEXT(Call("Set", {{"name", Str("S")}, {"faces", Seq("faces", {0})}, {GetParam().keyword, value}}),
                    omu_TypeErrorException, GetParam().text);
  EXPECT_EQ(List().Count(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SetWrongTypeTest,
    ::testing::Values(
        WrongType{"NumberAsCells", "cells", "int", "Set() argument 'cells' must be a sequence of geometry or a tuple of them, not int"},
        WrongType{"MeshAsGeometry", "vertices", "nodes",
                  "Set() argument 'vertices' must be a sequence of geometry or a tuple of them, not MeshNodeArray"},
        WrongType{"OneFaceNotASequence", "xFaces", "face",
                  "Set() argument 'xFaces' must be a sequence of geometry or a tuple of them, not Face"},
        WrongType{"NumberAsReferencePoints", "referencePoints", "int",
                  "Set() argument 'referencePoints' must be a tuple of reference points, not int"},
        WrongType{"NumberAmongReferencePoints", "referencePoints", "(int,)",
                  "Set() argument 'referencePoints' must be a tuple of reference points, not int"},
        WrongType{"SkinNameNotAString", "skinFaces", "((1,faces),)",
                  "Set() argument 'skinFaces' must be a tuple of (name, entities) pairs, not int"},
        WrongType{"SkinEntitiesNotASequence", "skinFaces", "(('A',1),)",
                  "Set() argument 'skinFaces' must be a tuple of (name, entities) pairs, not int"},
        WrongType{"SkinPairNotATuple", "stringerEdges", "('A',faces)",
                  "Set() argument 'stringerEdges' must be a tuple of (name, entities) pairs, not str"},
        WrongType{"GeometryAsNodes", "nodes", "face",
                  "Set() argument 'nodes' must be a sequence of mesh entities or a tuple of them, not Face"},
        WrongType{"NumberAsRegion", "region", "int", "Set() argument 'region' must be Region, not int"}),
    [](::testing::TestParamInfo<WrongType> const& i) { return std::string(i.param.label); });

TEST_F(SetCommandsTest, GeometryOfAnotherKindIsIgnoredAloneAndTakenInATuple) {
  // Edges under "faces" are no faces; inside a tuple every sequence counts.
  EXPECT_THROW_TEXT(Call("Set", {{"name", Str("E")}, {"faces", Seq("edges", {0})}}), nex_TextException,
                    "Set must contain some entities.");
  Call("Set", {{"name", Str("T")}, {"faces", Tuple({Seq("edges", {0}), Seq("faces", {1})})}});
  auto const* g = dynamic_cast<rgnF_GeomSet const*>(FindSet("T"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->RecoverInput(1000).Length(), 2);
  // Nested tuples of reference points give every point, in order.
  std::unique_ptr<omu_Primitive> repo(brp_MakeEntityMember(List(), 1000, cow_String(), OwnerPath("Part-1"),
                                                           "referencePoints"));
  auto* points = static_cast<brp_RefPointReposIntObj*>(repo.get());
  Value r1(points->Subscript(refPoint1)), r2(points->Subscript(refPoint2));
  std::unique_ptr<omu_Primitive> r =
      Call("Set", {{"name", Str("RP")}, {"referencePoints", Tuple({r1, Tuple({Tuple({r2})})})}});
  bool found = false;
  std::unique_ptr<omu_Primitive> back(static_cast<rgnK_SetIntObj*>(r.get())->GetMember("referencePoints", found));
  auto* tuple = dynamic_cast<omu_PrimTuple*>(back.get());
  ASSERT_NE(tuple, nullptr);
  ASSERT_EQ(tuple->Length(), 2);
}

TEST_F(SetCommandsTest, SkinFacesMakeAReinforcementSetWhateverTheFlagSays) {
  Call("Set", {{"name", Str("Skin")},
               {"skinFaces", Tuple({Tuple({Str("A"), Seq("faces", {1})}), Tuple({Str("B"), Seq("faces", {1, 2})})})},
               {"reinforcement", Bool(false)}});
  auto const* g = dynamic_cast<rgnF_GeomSet const*>(FindSet("Skin"));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->IsReinforcement());
  EXPECT_TRUE(g->GetFlags() & rgnC_SKIN);
  cow_List<rgnF_GeomEntry> entries = g->RecoverInput(1000);
  ASSERT_EQ(entries.Length(), 2);
  EXPECT_EQ(entries[0].sideNames, (cow_List<cow_String>{"A", "B"}));
  EXPECT_EQ(entries[1].sideNames, (cow_List<cow_String>{"B"}));
}

TEST_F(SetCommandsTest, SetUnderANameInUseReplacesTheOldOneAfterTheNewOneIsIn) {
  FaceSet("S", {0});
  int oldId = FindSet("S")->GetId();
  FaceSet("S", {1, 2});
  EXPECT_NE(FindSet("S")->GetId(), oldId);
  EXPECT_FALSE(List().Contains(oldId));
  EXPECT_EQ(NumFaces("S"), 2);
  EXPECT_EQ(Changes(), (std::vector<std::string>{"('Remove', 'S')"}));
}

TEST_F(SetCommandsTest, SetFromARegionObjectIgnoresTheOtherEntities) {
  omu_Arguments regionArgs;
  regionArgs.Put(Seq("faces", {3}), "faces");
  auto region = std::make_shared<rgnK_RegionIntObj>(regionArgs);
  Call("Set", {{"name", Str("R")}, {"region", region}, {"faces", Seq("faces", {0, 1})}});
  EXPECT_EQ(NumFaces("R"), 1);
  EXPECT_THROW_TEXT(Call("Set", {{"name", Str("R2")}, {"region", region}, {"faces", Seq("faces", {0})},
                                 {"nodes", Seq("nodes", {0})}}),
                    nex_TextException, "Set containing both geometry and mesh is not yet supported.");
}

// ---------------------------------------------------------------- label sets

TEST_F(SetCommandsTest, ElementLabelsOfTheOrphanMeshAndWhatIsNotFound) {
  Call("SetFromElementLabels", {{"name", Str("E")}, {"elementLabels", Tuple({Int(101), Int(102)})}}, "Mesh-1");
  EXPECT_EQ(Records(FindSet("E", "Mesh-1")), (std::vector<std::string>{"1003:1000:0:116", "1003:1000:1:116"}));
  // Some labels not found: the set of the others, and a warning.
  std::unique_ptr<omu_Primitive> part =
      Call("SetFromNodeLabels", {{"name", Str("N")}, {"nodeLabels", Tuple({Int(101), Int(102), Int(999)})}}, "Mesh-1");
  EXPECT_NE(part, nullptr);
  EXPECT_EQ(Records(FindSet("N", "Mesh-1")).size(), 2u);
  // Nothing found: a warning and no value.
  std::unique_ptr<omu_Primitive> none =
      Call("SetFromElementLabels", {{"name", Str("X")}, {"elementLabels", Tuple({Int(999)})}}, "Mesh-1");
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(FindSet("X", "Mesh-1"), nullptr);
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            (std::vector<std::string>{"Warning: The element set \"N\" was not fully imported.",
                                      "Warning: The element set \"X\" was not imported."}));
}

TEST_F(SetCommandsTest, NodeLabelsPerInstanceOnTheAssemblySkipEmptyPairsAndQuotes) {
  Call("SetFromNodeLabels",
       {{"name", Str("N")},
        {"nodeLabels", Tuple({Tuple({Str("\"Part-1-1\""), Tuple({Int(1), Int(2)})}), Tuple({Str("Part-1-2"), Tuple({})})})}},
       "");
  rgnF_Set const* set = FindSet("N", "");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->InstanceIds(), cow_List<int>::Of(instance1));
  EXPECT_EQ(Records(set).size(), 2u);
}

// ---------------------------------------------------------------- merge and rename

TEST_F(SetCommandsTest, SetByMergeUnitesSetsAndRefusesToMixGeometryAndMesh) {
  FaceSet("A", {0, 1});
  FaceSet("B", {1, 2});
  Call("Set", {{"name", Str("M")}, {"nodes", Seq("nodes", {0})}});
  auto set = [&](char const* name) {
    return Value(new rgnK_SetIntObj(Key(Mem(OwnerPath("Part-1"), "sets"), name), OwnerPath("Part-1"),
                                    unsigned(FindSet(name)->GetId())));
  };
  std::unique_ptr<omu_Primitive> r = Call("SetByMerge", {{"name", Str("AB")}, {"sets", Tuple({set("A"), set("B")})}});
  ASSERT_NE(dynamic_cast<rgnK_SetIntObj*>(r.get()), nullptr);
  EXPECT_EQ(NumFaces("AB"), 3);
  EXPECT_THROW_TEXT(Call("SetByMerge", {{"name", Str("AM")}, {"sets", Tuple({set("A"), set("M")})}}),
                    nex_TextException,
                    "Cannot merge the selected sets. All sets must contain either geometry or mesh exclusively.");
  EXPECT_EQ(FindSet("AM"), nullptr);
  // A merge that makes nothing keeps the old set of the name.
  EXPECT_EQ(Call("SetByMerge", {{"name", Str("A")}, {"sets", Tuple({})}}), nullptr);
  EXPECT_EQ(NumFaces("A"), 2);
}

TEST_F(SetCommandsTest, RenameSetRenamesRecordsAndRefusesAMissingSet) {
  FaceSet("A", {0});
  int id = FindSet("A")->GetId();
  std::unique_ptr<omu_Primitive> r = Call("RenameSet", {}, "Part-1", {Int(0), Str("A"), Str("B")});
  EXPECT_EQ(r->AsString().Std(), "1");
  EXPECT_EQ(FindSet("B")->GetId(), id);
  EXPECT_EQ(FindSet("A"), nullptr);
  EXPECT_EQ(Changes(), (std::vector<std::string>{"('Rename', 'A', 'B')"}));
  EXPECT_THROW_TEXT(Call("RenameSet", {}, "Part-1", {Int(0), Str("Nope"), Str("C")}), nex_TextException,
                    "The set Nope was not found.\n");
}

// ---------------------------------------------------------------- surfaces

TEST_F(SetCommandsTest, SurfaceOfSidedFacesAndItsRefusals) {
  std::unique_ptr<omu_Primitive> r = Call("Surface", {{"name", Str("Surf")}, {"side1Faces", Seq("faces", {0})}});
  ASSERT_NE(dynamic_cast<rgnK_SurfIntObj*>(r.get()), nullptr);
  ASSERT_NE(FindSurface("Surf"), nullptr);
  EXPECT_THROW_TEXT(Call("Surface", {{"name", Str("S2")}, {"side1Faces", Seq("faces", {0})},
                                     {"side2Elements", Seq("elements", {0})}}),
                    nex_TextException, "Surface containing both geometry and mesh is not yet supported.");
  EXPECT_THROW_TEXT(Call("Surface", {{"name", Str("S3")}, {"internal", Bool(true)}}), nex_TextException,
                    "Surface must contain some entities.");
  // Edges under a face keyword are not faces.
  EXPECT_THROW_TEXT(Call("Surface", {{"name", Str("S4")}, {"side1Faces", Seq("edges", {0})}}), nex_TextException,
                    "Surface must contain some entities.");
}

TEST_F(SetCommandsTest, MeshSurfaceStoresElementFaceCodes) {
  Call("MeshSurface", {{"name", Str("MS")}, {"meshSurfaceSeq", Tuple({Tuple({Seq("elements", {5}), Side(gdy_FACE4)})})}});
  EXPECT_EQ(Records(FindSurface("MS")), (std::vector<std::string>{"1002:1000:43:103"}));
}

TEST_F(SetCommandsTest, SurfaceFromLabelsOnTheAssemblyAndNothingOnAPart) {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(Part().ConstGetFeatureList(), 1000);
  int label = mesh->ConstGetElementData().Label(5);
  Keywords kw{{"name", Str("L")},
              {"surfaceLabels", Tuple({Tuple({Str("Part-1-2"), Tuple({Tuple({Int(label), Str("S4")})})})})}};
  EXPECT_EQ(Call("SurfaceFromLabels", kw, "Part-1"), nullptr);
  EXPECT_EQ(FindSurface("L"), nullptr);
  std::unique_ptr<omu_Primitive> r = Call("MeshSurfaceFromLabels", kw, "");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Records(FindSurface("L", "")),
            (std::vector<std::string>{"1002:" + std::to_string(instance2) + ":43:103"}));
}

TEST_F(SetCommandsTest, SurfaceFromLabelsKeepsTheFacesOfAnInstanceNamedTwice) {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(Part().ConstGetFeatureList(), 1000);
  int a = mesh->ConstGetElementData().Label(5), b = mesh->ConstGetElementData().Label(4);
  Call("SurfaceFromLabels",
       {{"name", Str("L")},
        {"surfaceLabels", Tuple({Tuple({Str("Part-1-2"), Tuple({Tuple({Int(a), Str("S4")})})}),
                                 Tuple({Str("Part-1-2"), Tuple({Tuple({Int(b), Str("S1")})})})})}},
       "");
  EXPECT_EQ(Records(FindSurface("L", "")),
            (std::vector<std::string>{"1002:" + std::to_string(instance2) + ":43:103",
                                      "1002:" + std::to_string(instance2) + ":32:100"}));
}

TEST_F(SetCommandsTest, SurfaceFromElsetsFilesFacesUnderEveryInstance) {
  Call("SetFromElementLabels",
       {{"name", Str("E")},
        {"elementLabels", Tuple({Tuple({Str("Part-1-1"), Tuple({Int(1)})}), Tuple({Str("Part-1-2"), Tuple({Int(2)})})})}},
       "");
  auto set = Value(new rgnK_SetIntObj(Key(Mem(OwnerPath(""), "sets"), "E"), OwnerPath(""),
                                      unsigned(FindSet("E", "")->GetId())));
  std::unique_ptr<omu_Primitive> r =
      Call("SurfaceFromElsets", {{"name", Str("ES")}, {"elementSetSeq", Tuple({Tuple({set, Str("S2")})})}}, "");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(FindSurface("ES", "")->InstanceIds(), (cow_List<int>{instance1, instance2}));
}

TEST_F(SetCommandsTest, SurfaceByMergeAndGeometrySurfaceUnderEitherKeyword) {
  Call("GeometrySurface", {{"name", Str("G1")}, {"geometrySurfaceSeq", Tuple({Tuple({Seq("faces", {0}), Side(gdy_SIDE1)})})}});
  Call("GeometrySurface", {{"name", Str("G2")}, {"surfaces", Tuple({Tuple({Seq("faces", {1}), Side(gdy_SIDE2)})})}});
  ASSERT_NE(FindSurface("G1"), nullptr);
  ASSERT_NE(FindSurface("G2"), nullptr);
  auto surf = [&](char const* name) {
    return Value(new rgnK_SurfIntObj(Key(Mem(OwnerPath("Part-1"), "surfaces"), name), OwnerPath("Part-1"),
                                     unsigned(FindSurface(name)->GetId())));
  };
  ASSERT_NE(Call("SurfaceByMerge", {{"name", Str("G12")}, {"surfaces", Tuple({surf("G1"), surf("G2")})}}), nullptr);
  auto const* g = dynamic_cast<rgnF_GeomSet const*>(FindSurface("G12"));
  ASSERT_NE(g, nullptr);
  cow_List<rgnF_GeomEntry> entries = g->RecoverInput(1000);
  ASSERT_EQ(entries.Length(), 2);
  EXPECT_EQ(entries[0].sideCode, int(gdy_SIDE1));
  EXPECT_EQ(entries[1].sideCode, int(gdy_SIDE2));
}

// ---------------------------------------------------------------- clashSets

struct Clash {
  char const* label;
  std::vector<int> a, b;  // face roles: 0 a face, 1 its neighbour, 2 the opposite face, 3.. others
  char const* text;
};

class ClashTest : public SetCommandsTest, public ::testing::WithParamInterface<Clash> {};

TEST_P(ClashTest, VerdictsOfTwoFaceSets) {
  int f = 0, n = AdjacentFace(0), o = OppositeFace(0);
  std::vector<int> others;
  for (int g = 0; g < 6; ++g)
    if (g != f && g != n && g != o) others.push_back(g);
  auto faces = [&](std::vector<int> const& roles) {
    std::vector<int> out;
    for (int r : roles) out.push_back(r == 0 ? f : r == 1 ? n : r == 2 ? o : others[std::size_t(r - 3)]);
    return out;
  };
  FaceSet("A", faces(GetParam().a));
  FaceSet("B", faces(GetParam().b));
  auto set = [&](char const* name) {
    return Value(new rgnK_SetIntObj(Key(Mem(OwnerPath("Part-1"), "sets"), name), OwnerPath("Part-1"),
                                    unsigned(FindSet(name)->GetId())));
  };
  EXPECT_EQ(Call("clashSets", {}, "Part-1", {set("A"), set("B")}), nullptr);
  EXPECT_EQ(Texts(wip_Record::VERBOSE), std::vector<std::string>{GetParam().text});
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, ClashTest,
    ::testing::Values(Clash{"Same", {0, 1}, {1, 0}, "Set 'A' is the same as set 'B'."},
                      Clash{"Subset", {0}, {0, 1}, "Set 'A' is a subset of set 'B'."},
                      Clash{"Superset", {0, 1}, {1}, "Set 'A' is a superset of set 'B'."},
                      Clash{"Shares", {0, 3, 4, 5}, {3, 4, 5, 1}, "Set 'A' shares 3 members with set 'B'."},
                      Clash{"Touches", {0}, {1}, "Set 'A' touches set 'B' in 1 places."},
                      Clash{"Disjoint", {0}, {2}, "Set 'A' is disjoint from set 'B'."}),
    [](::testing::TestParamInfo<Clash> const& i) { return std::string(i.param.label); });

TEST_F(SetCommandsTest, ClashOfMeshSetsSurfacesPicksAndInvalidArguments) {
  Call("SetFromElementLabels", {{"name", Str("E1")}, {"elementLabels", Tuple({Int(101)})}}, "Mesh-1");
  Call("SetFromElementLabels", {{"name", Str("E2")}, {"elementLabels", Tuple({Int(102)})}}, "Mesh-1");
  auto set = [&](char const* name, char const* object) {
    return Value(new rgnK_SetIntObj(Key(Mem(OwnerPath(object), "sets"), name), OwnerPath(object),
                                    unsigned(FindSet(name, object)->GetId())));
  };
  // Neighbouring elements share the four nodes of a face.
  Call("clashSets", {}, "Mesh-1", {set("E1", "Mesh-1"), set("E2", "Mesh-1")});
  // A surface first; a tuple of picks second becomes an internal set.
  Call("Surface", {{"name", Str("Surf")}, {"side1Faces", Seq("faces", {0})}});
  auto surface = Value(new rgnK_SurfIntObj(Key(Mem(OwnerPath("Part-1"), "surfaces"), "Surf"), OwnerPath("Part-1"),
                                           unsigned(FindSurface("Surf")->GetId())));
  int next = List().NextId();
  Call("clashSets", {}, "Part-1", {surface, Tuple({Seq("faces", {OppositeFace(0)})})});
  ASSERT_NE(FindSet(("_G" + std::to_string(next)).c_str()), nullptr);
  EXPECT_TRUE(FindSet(("_G" + std::to_string(next)).c_str())->IsInternal());
  // A set that is gone.
  auto gone = Value(new rgnK_SetIntObj(Key(Mem(OwnerPath("Part-1"), "sets"), "Gone"), OwnerPath("Part-1"), 9999u));
  Call("clashSets", {}, "Part-1", {gone, surface});
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            (std::vector<std::string>{"Set 'E1' touches set 'E2' in 4 places.",
                                      "Set 'Surf' is disjoint from set '_G" + std::to_string(next) + "'."}));
  EXPECT_EQ(Texts(wip_Record::ERROR), std::vector<std::string>{"Set A is invalid"});
}

TEST_F(SetCommandsTest, ClashHighlightsTheCommonEntitiesOnlyFromDebugLevelTwo) {
  FaceSet("A", {0, 1});
  FaceSet("B", {1});
  auto set = [&](char const* name) {
    return Value(new rgnK_SetIntObj(Key(Mem(OwnerPath("Part-1"), "sets"), name), OwnerPath("Part-1"),
                                    unsigned(FindSet(name)->GetId())));
  };
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  typ_DebugFlags::SetDebugFlags(597, 1);
  Call("clashSets", {}, "Part-1", {set("A"), set("B")});
  EXPECT_TRUE(scene.GetGdyEditor()->Highlighted().IsEmpty());
  typ_DebugFlags::SetDebugFlags(597, 2);
  Call("clashSets", {}, "Part-1", {set("A"), set("B")});
  EXPECT_EQ(scene.GetGdyEditor()->Highlighted().HitCount(), 1);
  typ_DebugFlags::SetDebugFlags(597, 0);
  gcu_SetCurrentScene(before);
}

TEST_F(SetCommandsTest, RegionPairsReadSetsRegionsAndGround) {
  FaceSet("A", {0});
  auto set = Value(new rgnK_SetIntObj(Key(Mem(OwnerPath("Part-1"), "sets"), "A"), OwnerPath("Part-1"),
                                      unsigned(FindSet("A")->GetId())));
  omu_Arguments args;
  args.Put(Tuple({Tuple({set, Value(new omu_PrimEnum<rgnC_GroundEnum, 1>(rgnC_GROUND))})}), "pairs");
  args.Begin();
  bas_Mdb mdb = bas_Basis::Fetch();
  cow_List<rgnK_RegionPair> pairs;
  rgnK_ReadRegionPairArray(args, *mdb.GetModel("Model-1")->GetPart("Part-1"), "Part-1", "Model-1", pairs, "pairs");
  args.End("");
  ASSERT_EQ(pairs.Length(), 1);
  EXPECT_EQ(pairs[0].first.GetName().Std(), "A");
  EXPECT_FALSE(pairs[0].firstGround);
  EXPECT_TRUE(pairs[0].secondGround);
  EXPECT_TRUE(pairs[0].second.GetName().IsEmpty());
}

// ---------------------------------------------------------------- deletion and marks

TEST_F(SetCommandsTest, DeleteSetsAndSurfacesByNameSkippingUnknownNames) {
  FaceSet("A", {0});
  FaceSet("B", {1});
  Call("Surface", {{"name", Str("S")}, {"side1Faces", Seq("faces", {0})}});
  std::unique_ptr<omu_Primitive> r = Call("deleteSets", {{"setNames", Tuple({Str("A"), Str("Nope"), Str("S")})}});
  EXPECT_EQ(r->AsString().Std(), "1");
  EXPECT_EQ(FindSet("A"), nullptr);
  EXPECT_NE(FindSet("B"), nullptr);
  EXPECT_NE(FindSurface("S"), nullptr);
  Call("deleteSurfaces", {{"surfaceNames", Tuple({Str("S")})}});
  EXPECT_EQ(FindSurface("S"), nullptr);
}

TEST_F(SetCommandsTest, InternalMarksAreSetReadAndTheirNamesChecked) {
  FaceSet("A", {0});
  EXPECT_EQ(Call("isSetInternal", {{"setName", Str("A")}})->AsString().Std(), "0");
  EXPECT_EQ(Call("markSetInternal", {{"setName", Str("A")}, {"internalSet", Bool(true)}})->AsString().Std(), "1");
  EXPECT_EQ(Call("isSetInternal", {{"setName", Str("A")}})->AsString().Std(), "1");
  EXPECT_TRUE(FindSet("A")->IsInternal());
  EXPECT_THROW_TEXT(Call("isSurfaceInternal", {{"surfaceName", Str("A")}}), nex_TextException,
                    "The surface A was not found.\n");
  EXPECT_THROW_TEXT(Call("markSetInternal", {{"setName", Str("Z")}, {"internalSet", Bool(true)}}), nex_TextException,
                    "The set Z was not found.\n");
}

TEST_F(SetCommandsTest, CommandsNeedingGeometryRefuseAnObjectWithout) {
  bas_Mdb mdb = bas_Basis::Fetch();
  tst_AddPart(mdb, "Empty");
  bas_Basis::Replace(mdb);
  EXPECT_THROW_TEXT(Call("deleteSets", {{"setNames", Tuple({})}}, "Empty"), nex_TextException,
                    "Error getting client data");
  EXPECT_EQ(Call("SetByMerge", {{"name", Str("M")}, {"sets", Tuple({})}}, "Empty"), nullptr);
}

// Faces that carry reinforcement names under an attribute become internal
// face sets named "_" and the set name, in the sorted order of the set
// names; a name no face carries makes no set, and a set of the name is not
// replaced.
TEST_F(SetCommandsTest, FaceSetsFromReinforcementAttributes) {
  auto model = std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  gml_AddReinforcementNames(*model->GetFace(2), "layers", {"skinA"});
  gml_AddReinforcementNames(*model->GetFace(5), "layers", {"skinB", "skinA"});
  gml_AddReinforcementNames(*model->GetFace(6), "other", {"skinA"});
  {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, "Layered", ftr_PART_KIND);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), std::shared_ptr<gml_GeometricModel const>(model))));
    bas_Basis::Replace(mdb);
  }
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = *mdb.GetModel("Model-1")->GetPart("Layered");
  cow_List<cow_String> sets{"Outer", "Inner", "Unused"}, names{"skinB", "skinA", "skinC"};
  rgnK_RegionToolset::TheFragment().InternalGeomSetsOnFacesFromAttrib("layers", part, sets, names);
  ftr_FeatureList const& list = part.ConstGetFeatureList();
  auto faces = [&](char const* name) {
    std::vector<int> out;
    auto const* s = dynamic_cast<rgnF_GeomSet const*>(rgnF_Utils::GetSet(list, name));
    if (s)
      for (rgnF_GeomEntry const& e : s->RecoverInput(1000)) out.push_back(e.index);
    return out;
  };
  EXPECT_EQ(faces("_Inner"), (std::vector<int>{2, 5}));
  EXPECT_EQ(faces("_Outer"), (std::vector<int>{5}));
  EXPECT_EQ(rgnF_Utils::GetSet(list, "_Unused"), nullptr);
  rgnF_Set const* inner = rgnF_Utils::GetSet(list, "_Inner");
  ASSERT_TRUE(inner);
  EXPECT_TRUE(inner->IsInternal());
  EXPECT_FALSE(static_cast<rgnF_GeomSet const*>(inner)->IsReinforcement());
  // Sorted by set name: "_Inner" is appended before "_Outer".
  EXPECT_LT(list.Position(inner->GetId()), list.Position(rgnF_Utils::GetSet(list, "_Outer")->GetId()));
  // Again: the sets of those names stay as they are.
  int count = list.Count();
  rgnK_RegionToolset::TheFragment().InternalGeomSetsOnFacesFromAttrib("layers", part, sets, names);
  EXPECT_EQ(part.ConstGetFeatureList().Count(), count);
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::WARNING).size(), 2u);
}

}  // namespace
