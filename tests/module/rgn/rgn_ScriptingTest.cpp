// Region scripting on the box part, its assembly of two instances and the
// orphan mesh: the toolset and its Python module, the surface-side
// enumeration, Region objects and the sets and surfaces they create, Set and
// Surface objects, the repositories and the all-sets views.
#include <gtest/gtest.h>

#include <memory>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_SeqFragment.h"
#include "cmdC_WIP.h"
#include "gml_GeometricModel.h"
#include "mes_SeqIntObj.h"
#include "mmgK_ModeFactory.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_History.h"
#include "pyo_Module.h"
#include "rgnK_AllSetDictIntObj.h"
#include "rgnK_Enums.h"
#include "rgnK_Owner.h"
#include "rgnK_PytModule.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionIntObj.h"
#include "rgnK_RegionToolset.h"
#include "rgnK_SetDictIntObj.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"
#include "rgnK_Utils.h"
#include "tst_Geometry.h"
#include "tst_Region.h"
#include "typ_DebugFlags.h"

namespace {

omu_Shortcut Mem(omu_Shortcut const& parent, char const* name) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(parent, cow_String(name)));
}
omu_Shortcut Key(omu_Shortcut const& parent, char const* key) {
  return omu_Shortcut(omu_SimpleDictShortcutImpl(parent, cow_String(key)));
}
omu_Shortcut ModelPath() { return Key(Mem(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"), "Model-1"); }
bas_Shortcut<ftr_PrimaryObject> PartPath(char const* part = "Part-1") {
  return bas_Shortcut<ftr_PrimaryObject>(Key(Mem(ModelPath(), "parts"), part));
}
bas_Shortcut<ftr_PrimaryObject> AssemblyPath() {
  return bas_Shortcut<ftr_PrimaryObject>(Mem(ModelPath(), "rootAssembly"));
}

template <class E>
std::string Message(E const& e) { return e.AsString().Std(); }

class ScriptingTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    omu_ChangeHistory::Instance().Clear();
    omu_CmdHistory::Instance().Clear();
    typ_DebugFlags::SetDebugFlags(597, 0);
  }
  void TearDown() override {
    typ_DebugFlags::SetDebugFlags(597, 0);
    tst_RegionFixture::TearDown();
  }
  // A sequence of the part's entities ("faces", ...) at these indices.
  std::shared_ptr<omu_Primitive> Seq(char const* member, std::vector<int> indices, int owner = 1000,
                                     cow_String instance = cow_String()) {
    ftr_FeatureList const& list = owner == 1000 ? Part().ConstGetFeatureList() : Assembly().ConstGetFeatureList();
    omu_Shortcut path = owner == 1000 ? omu_Shortcut(PartPath())
                                      : Key(Mem(AssemblyPath(), "instances"), instance.Text());
    std::unique_ptr<omu_Primitive> full(brp_MakeEntityMember(list, owner, instance, path, cow_String(member)));
    auto* seq = dynamic_cast<brp_EntitySeqIntObj*>(full.get());
    std::vector<brp_EntitySeqIntObj::Item> items;
    for (int i : indices) items.push_back(seq->Items()[std::size_t(i)]);
    if (dynamic_cast<mes_SeqIntObj*>(seq)) return std::make_shared<mes_SeqIntObj>(seq->Kind(), items);
    return std::make_shared<brp_GeomSeqIntObj>(seq->Kind(), items);
  }
  std::unique_ptr<rgnK_RegionIntObj> Region(std::vector<std::pair<char const*, std::shared_ptr<omu_Primitive>>> kw) {
    omu_Arguments args;
    for (auto const& k : kw) args.Put(k.second, k.first);
    return std::make_unique<rgnK_RegionIntObj>(args);
  }
  // Creates a set from the region on the part in a working copy.
  int CreateSet(rgnK_RegionIntObj& region, char const* name, bool internal = false, char const* part = "Part-1") {
    bas_Mdb mdb = bas_Basis::Fetch();
    int id = region.CreateSet(*mdb.GetModel("Model-1")->GetPart(part), name, internal);
    bas_Basis::Replace(mdb);
    return id;
  }
  rgnK_SetDictIntObj Sets(bas_Shortcut<ftr_PrimaryObject> owner = PartPath()) {
    return rgnK_SetDictIntObj(Mem(owner, "sets"), owner, 5);
  }
  rgnK_SurfDictIntObj Surfaces(bas_Shortcut<ftr_PrimaryObject> owner = PartPath()) {
    return rgnK_SurfDictIntObj(Mem(owner, "surfaces"), owner);
  }
  std::vector<std::string> Keys(omu_DictIntObjABC<cow_String> const& d) {
    std::vector<std::string> out;
    for (cow_String const& k : d.Keys()) out.push_back(k.Std());
    return out;
  }
  std::vector<int> Indices(omu_Owned p) {
    auto* s = dynamic_cast<brp_EntitySeqIntObj*>(p.get());
    return s ? s->Indices() : std::vector<int>{-1};
  }
  std::vector<std::string> Changes() {
    std::vector<std::string> out;
    for (omu_PrimTuple const& t : omu_ChangeHistory::Instance().Changes()) out.push_back(t.AsString().Std());
    return out;
  }
};

}  // namespace

// ---------------------------------------------------------------- start-up

TEST_F(ScriptingTest, StartUpMakesTheToolsetItsModuleFragmentAndFactoryAndFinaliseRemovesThem) {
  auto* toolset = omi_Singleton<rgnK_RegionToolset>::Peek();
  ASSERT_NE(toolset, nullptr);
  ASSERT_NE(toolset->Fragment(), nullptr);
  pyo_Module* module = pyo_Module::Find("regionToolset");
  ASSERT_EQ(module, static_cast<pyo_Module*>(toolset->PytModule()));
  EXPECT_EQ(module->ImportKind(), pyo_Module::ImportAll);
  std::vector<std::string> types;
  for (cow_String const& t : module->Types()) types.push_back(t.Std());
  EXPECT_EQ(types, (std::vector<std::string>{"Set", "Surface", "Region"}));
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("rgn"));
  EXPECT_EQ(mmgK_GetModeFactories()->MakeProcedure("rgn", "rgnK_NoSuchProc"), nullptr);
  EXPECT_NE(rgnK_RegionHighlighter::HighlighterFor("mdb.models.$.rootAssembly.allSurfaces.?"), nullptr);
  bool found = false;
  std::unique_ptr<omu_Primitive> sets(
      ftr_PrimaryObjFragment::DispatchMember(const_cast<ftr_PrimaryObject*>(&Part()), PartPath(), "sets", found));
  EXPECT_TRUE(found);
  ASSERT_NE(dynamic_cast<rgnK_SetDictIntObj*>(sets.get()), nullptr);
  EXPECT_EQ(dynamic_cast<rgnK_SetDictIntObj*>(sets.get())->BaseShortcut().PythonPath(),
            "mdb.models['Model-1'].parts['Part-1'].sets");

  // Taken down by the balancing finalise, brought up again by the next start.
  int count = 0;
  CAE_Trevlin_finalize(count);
  EXPECT_FALSE(omi_Singleton<rgnK_RegionToolset>::Exists());
  EXPECT_EQ(pyo_Module::Find("regionToolset"), nullptr);
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered("rgn"));
  EXPECT_THROW(rgnK_RegionToolset::TheFragment(), nex_TextException);
  CAE_Trevlin_initialize(count);
  EXPECT_TRUE(omi_Singleton<rgnK_RegionToolset>::Exists());
  EXPECT_NE(pyo_Module::Find("regionToolset"), nullptr);
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("rgn"));
}

// ---------------------------------------------------------------- enumeration

TEST(SurfaceEnm, TextsAndValuesFollowTheTable) {
  omu_PrimEnum<rgnK_SurfaceEnm, 1> e;
  EXPECT_TRUE(e.SetValue("S1"));
  EXPECT_EQ(e.NumericValue(), 0);
  EXPECT_TRUE(e.SetValue("CIRCUMF"));
  EXPECT_EQ(e.NumericValue(), 10);
  EXPECT_FALSE(e.SetValue("s1"));
  EXPECT_EQ(e.GetString(), "CIRCUMF");
  EXPECT_EQ(e.PermissibleValues().Count(), 11);
  EXPECT_EQ(*e.PermissibleValues().Find("CIRCUMF"), 10u);
  std::unique_ptr<omu_Primitive> copy(e.Copy());
  EXPECT_TRUE(*copy == e);
  try {
    omu_PrimEnum<rgnK_SurfaceEnm, 1> bad(static_cast<rgnK_SurfaceEnm>(11));
    FAIL();
  } catch (omu_ValueErrorException const& x) {
    EXPECT_EQ(Message(x).rfind("omu_PrimEnum(Enum) - Enum value not allowed: 11  Permissible: S1, S2", 0), 0u)
        << Message(x);
  }
}

// ---------------------------------------------------------------- Region objects

TEST_F(ScriptingTest, RegionTextNamesItsKeywordsInTheirOrder) {
  auto empty = Region({});
  EXPECT_EQ(empty->FullRepr(), "Region()");
  auto faces = Seq("faces", {0, 5});
  auto onlyFaces = Region({{"faces", faces}});
  EXPECT_EQ(onlyFaces->FullRepr(), cow_String("Region(faces=") << faces->AsRepr() << ")");
  auto cells = Seq("cells", {0});
  auto vertices = Seq("vertices", {1});
  auto both = Region({{"vertices", vertices}, {"cells", cells}});
  EXPECT_EQ(both->FullRepr(),
            cow_String("Region(cells=") << cells->AsRepr() << ",vertices=" << vertices->AsRepr() << ")");
  std::unique_ptr<omu_Primitive> copy(both->Copy());
  EXPECT_EQ(static_cast<rgnK_RegionIntObj*>(copy.get())->FullRepr(), both->FullRepr());
  auto elements = Seq("elements", {0, 1});
  EXPECT_EQ(Region({{"elements", elements}})->FullRepr(), cow_String("Region(elements=") << elements->AsRepr() << ")");
}

TEST_F(ScriptingTest, RegionChecksTheKindOfEdgesOnly) {
  try {
    Region({{"edges", Seq("faces", {0})}});
    FAIL();
  } catch (nex_TextException const& e) {
    EXPECT_EQ(Message(e), "Wrong entity type on 'edges'");
  }
  EXPECT_NO_THROW(Region({{"faces", Seq("edges", {0})}}));
  // An unknown keyword is the argument list's error.
  EXPECT_ANY_THROW(Region({{"bogus", Seq("faces", {0})}}));
}

// The last check of a Region comes after every list is read: the objects
// read so far go with the refused object, and its copies own their own.
TEST_F(ScriptingTest, ARefusedRegionFreesWhatItRead) {
  std::unique_ptr<omu_Primitive> repo(brp_MakeEntityMember(Part().ConstGetFeatureList(), 1000, cow_String(),
                                                           PartPath(), "referencePoints"));
  auto points = std::make_shared<omu_PrimTuple>();
  points->Put(std::shared_ptr<omu_Primitive>(static_cast<brp_RefPointReposIntObj*>(repo.get())->Subscript(refPoint2)));
  auto skins = std::make_shared<omu_PrimTuple>();
  auto pair = std::make_unique<omu_PrimTuple>(2, '(');
  pair->Put("Skin-A");
  pair->Put(Seq("faces", {0, 1})->Copy());
  skins->Put(std::move(pair));
  EXPECT_THROW(Region({{"edges", Seq("faces", {0})}, {"referencePoints", points}, {"skinFaces", skins}}),
               nex_TextException);
  auto region = Region({{"referencePoints", points}, {"skinFaces", skins}});
  std::unique_ptr<omu_Primitive> copy(region->Copy());
  region.reset();
  auto const* kept = static_cast<rgnK_RegionIntObj const*>(copy.get());
  ASSERT_EQ(kept->RefPoints().Length(), 1);
  EXPECT_EQ(static_cast<brp_RefPointIntObj const*>(kept->RefPoints()[0])->Id(), refPoint2);
  EXPECT_EQ(kept->Named(rgnK_RegionIntObj::SKIN_FACES).Length(), 2);
}

TEST_F(ScriptingTest, RegionOfReferencePointsAndElementsTextAndHits) {
  std::unique_ptr<omu_Primitive> repo(brp_MakeEntityMember(Part().ConstGetFeatureList(), 1000, cow_String(),
                                                           PartPath(), "referencePoints"));
  std::shared_ptr<omu_Primitive> r(static_cast<brp_RefPointReposIntObj*>(repo.get())->Subscript(refPoint2));
  auto points = std::make_shared<omu_PrimTuple>();
  points->Put(r);
  auto elements = Seq("elements", {1});
  auto region = Region({{"elements", elements}, {"referencePoints", points}});
  EXPECT_EQ(region->FullRepr(), cow_String("Region(referencePoints=(")
                                    << r->AsRepr() << ",),elements=" << elements->AsRepr() << ")");
  // Faces first, then one hit per reference point.
  auto withFaces = Region({{"referencePoints", points}, {"faces", Seq("faces", {0, 2})}});
  gdy_CompositeHitSet hits;
  withFaces->GetCompositeHits(hits);
  ASSERT_EQ(hits.NumCompositeHits(), 2);
  EXPECT_EQ(hits.GetCompositeHit(0)->Context().kind, gdy_FACE_HIT);
  EXPECT_EQ(hits.GetCompositeHit(1)->Context().kind, gdy_REFPOINT_HIT);
}

TEST_F(ScriptingTest, RegionRefusesValuesOfTheWrongTypeAndKeepsNothing) {
  struct Case {
    char const* keyword;
    std::shared_ptr<omu_Primitive> value;
    char const* text;
  };
  auto notPoints = std::make_shared<omu_PrimTuple>();
  notPoints->Put(3);
  for (Case const& c :
       {Case{"faces", Seq("nodes", {0}), "Region() argument 'faces' must be a sequence of geometry, not MeshNodeArray"},
        Case{"side1Elements", Seq("faces", {0}),
             "Region() argument 'side1Elements' must be a sequence of mesh entities, not FaceArray"},
        Case{"referencePoints", notPoints,
             "Region() argument 'referencePoints' must be a tuple of reference points, not int"}}) {
    try {
      Region({{"cells", Seq("cells", {0})}, {c.keyword, c.value}});
      ADD_FAILURE() << c.keyword;
    } catch (omu_TypeErrorException const& e) {
      EXPECT_EQ(Message(e), c.text);
    }
  }
}

TEST_F(ScriptingTest, RegionMembersAreCopiesOrEmptyTuples) {
  auto region = Region({{"faces", Seq("faces", {2, 3})}});
  bool found = false;
  std::unique_ptr<omu_Primitive> a(region->GetMember("faces", found)), b(region->GetMember("faces", found));
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(Indices(std::move(a)), (std::vector<int>{2, 3}));
  std::unique_ptr<omu_Primitive> edges(region->GetMember("edges", found));
  auto* tuple = dynamic_cast<omu_PrimTuple*>(edges.get());
  ASSERT_NE(tuple, nullptr);
  EXPECT_EQ(tuple->Length(), 0);
  std::unique_ptr<omu_Primitive> flag(region->GetMember("reinforcement", found));
  EXPECT_EQ(flag->AsString(), "False");
  EXPECT_EQ(region->MemberList().Length(), 33);
}

TEST_F(ScriptingTest, SkinEntitiesForceReinforcementAndCarryEveryName) {
  auto faces = Seq("faces", {1});
  omu_PrimTuple skins;
  for (char const* name : {"Skin-A", "Skin-B"}) {
    auto pair = std::make_unique<omu_PrimTuple>(2, '(');
    pair->Put(name);
    pair->Put(faces->Copy());
    skins.Put(std::move(pair));
  }
  auto region = Region({{"skinFaces", std::shared_ptr<omu_Primitive>(skins.Copy())},
                        {"reinforcement", std::make_shared<omu_PrimBoolean>(false)}});
  EXPECT_TRUE(region->Reinforcement());
  EXPECT_TRUE(region->Skin());
  ASSERT_EQ(region->Named(rgnK_RegionIntObj::SKIN_FACES).Length(), 1);
  cow_List<cow_String> const* names = region->Names(rgnK_RegionIntObj::SKIN_FACES).Find(0);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->Length(), 2);
  gdy_CompositeHitSet hits;
  region->GetCompositeHits(hits);
  ASSERT_EQ(hits.NumCompositeHits(), 2);
  EXPECT_EQ(hits.GetCompositeHit(0)->Context().reinforcementKind, gdy_SKIN_HIT);
  EXPECT_TRUE(region->FullRepr().StartsWith("Region(skinFaces=(('Skin-A'"));

  int id = CreateSet(*region, "Skin");
  auto const* set = dynamic_cast<rgnF_GeomSet const*>(rgnK_GetRegion(Part().ConstGetFeatureList(), id));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetFlags(), rgnC_GEOMETRY | rgnC_SKIN);
  EXPECT_TRUE(set->IsReinforcement());
  ASSERT_EQ(set->RecoverInput(1000).Length(), 1);
  EXPECT_EQ(set->RecoverInput(1000)[0].sideNames.Length(), 2);
}

// A face named in several pairs, through sequences taken one by one, is one
// entity with every name in the order given; one named twice in a pair
// takes the name twice.
TEST_F(ScriptingTest, SkinNamesJoinOnOneEntityAcrossSequences) {
  auto pairs = std::make_shared<omu_PrimTuple>();
  for (auto const& p : std::vector<std::pair<char const*, std::vector<int>>>{{"A", {0, 1}}, {"B", {1, 2}}, {"C", {2, 2}}}) {
    auto pair = std::make_unique<omu_PrimTuple>(2, '(');
    pair->Put(p.first);
    pair->Put(Seq("faces", p.second)->Copy());
    pairs->Put(std::move(pair));
  }
  auto region = Region({{"skinFaces", pairs}});
  omu_ObjList const& faces = region->Named(rgnK_RegionIntObj::SKIN_FACES);
  ASSERT_EQ(faces.Length(), 3);
  std::vector<cow_List<cow_String>> expected{{"A"}, {"A", "B"}, {"B", "C", "C"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<brp_EntityIntObj const*>(faces[i])->Index(), i);
    cow_List<cow_String> const* names = region->Names(rgnK_RegionIntObj::SKIN_FACES).Find(i);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(*names, expected[std::size_t(i)]) << i;
  }
}

// Excluded edges given beside named skin faces do not shift the faces'
// names onto other entities.
TEST_F(ScriptingTest, SkinFaceNamesSurviveExcludedEdges) {
  auto pairs = std::make_shared<omu_PrimTuple>();
  auto pair = std::make_unique<omu_PrimTuple>(2, '(');
  pair->Put("Skin-A");
  pair->Put(Seq("faces", {1})->Copy());
  pairs->Put(std::move(pair));
  int id = CreateSet(*Region({{"skinFaces", pairs}, {"xEdges", Seq("edges", {0, 2})}}), "Skin");
  auto const* set = dynamic_cast<rgnF_GeomSet const*>(rgnK_GetRegion(Part().ConstGetFeatureList(), id));
  ASSERT_NE(set, nullptr);
  bool named = false;
  for (rgnF_GeomEntry const& e : set->RecoverInput(1000)) {
    if (e.kind == gml_FaceKind) {
      EXPECT_EQ(e.sideNames, (cow_List<cow_String>{"Skin-A"}));
      named = true;
    } else {
      EXPECT_TRUE(e.sideNames.IsEmpty()) << e.kind;
    }
  }
  EXPECT_TRUE(named);
}

TEST_F(ScriptingTest, NamedEntitiesOfARegionDecideWhichPlainEntitiesCount) {
  auto named = [](char const* name, std::shared_ptr<omu_Primitive> const& seq) {
    auto pairs = std::make_shared<omu_PrimTuple>();
    auto pair = std::make_unique<omu_PrimTuple>(2, '(');
    pair->Put(name);
    pair->Put(seq->Copy());
    pairs->Put(std::move(pair));
    return pairs;
  };
  auto kinds = [&](char const* set) {
    std::vector<int> out;
    auto const* g = dynamic_cast<rgnF_GeomSet const*>(rgnK_FindSet(Part().ConstGetFeatureList(), set));
    if (g)
      for (rgnF_GeomEntry const& e : g->RecoverInput(1000)) out.push_back(e.kind);
    return out;
  };
  // Skins: only the skin entities, the plain faces and edges take no part.
  CreateSet(*Region({{"faces", Seq("faces", {0, 1})}, {"edges", Seq("edges", {0})},
                     {"skinEdges", named("S", Seq("edges", {4}))}}),
            "Skin");
  EXPECT_EQ(kinds("Skin"), (std::vector<int>{gml_CoedgeKind}));
  // Stringers: the stringer edges with the plain faces, not the plain edges.
  CreateSet(*Region({{"faces", Seq("faces", {0})}, {"edges", Seq("edges", {0})},
                     {"stringerEdges", named("T", Seq("edges", {4}))}}),
            "Stringer");
  EXPECT_EQ(kinds("Stringer"), (std::vector<int>{gml_CoedgeKind, gml_FaceKind}));
  auto const* g = dynamic_cast<rgnF_GeomSet const*>(rgnK_FindSet(Part().ConstGetFeatureList(), "Stringer"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetFlags(), rgnC_GEOMETRY | rgnC_STRINGER);
  EXPECT_EQ(g->RecoverInput(1000)[0].sideNames, (cow_List<cow_String>{"T"}));
}

TEST_F(ScriptingTest, RegionMakesGeometricAndMeshSetsAndNothingFromNothing) {
  auto empty = Region({});
  EXPECT_EQ(CreateSet(*empty, "None"), 0);
  EXPECT_EQ(CreateSet(*Region({{"xFaces", Seq("faces", {0})}}), "X"), 0);
  int id = CreateSet(*Region({{"faces", Seq("faces", {0, 5})}, {"edges", Seq("edges", {3})}}), "Geom");
  ASSERT_GT(id, 0);
  rgnK_Region r(Part(), "Model-1", rgnC_Region("Geom", "Part-1", 0, rgnC_GEOMETRY, false));
  EXPECT_EQ(r.NumFaces(), 2);
  EXPECT_EQ(r.NumEdges(), 1);
  int meshId = CreateSet(*Region({{"elements", Seq("elements", {0, 1, 1})}, {"nodes", Seq("nodes", {4})}}), "Mesh");
  EXPECT_EQ(meshId, Part().ConstGetFeatureList().GetId("Mesh"));
  auto const* mesh = dynamic_cast<rgnF_MeshSet const*>(rgnK_FindSet(Part().ConstGetFeatureList(), "Mesh"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetNumEntities(), 3);  // the repeated element once
  EXPECT_EQ(mesh->GetFlags(), rgnC_NODES | rgnC_ELEMENTS);
  bas_Mdb mdb = bas_Basis::Fetch();
  EXPECT_EQ(Region({{"faces", Seq("faces", {0})}})->CreateSurface(*mdb.GetModel("Model-1")->GetPart("Part-1"), "S", false),
            0);
}

TEST_F(ScriptingTest, ExcludedEntitiesOfARegionAreLeftOutOfItsSet) {
  // The top face with one of its vertices excluded.
  gml_FaceGI const* top = BoxModel().GetFace(tst_BoxTopFace);
  int vertex = top->Edges()[0]->StartVertex()->GetGCIndex();
  CreateSet(*Region({{"faces", Seq("faces", {tst_BoxTopFace - 1})}}), "Top");
  CreateSet(*Region({{"faces", Seq("faces", {tst_BoxTopFace - 1})}, {"xVertices", Seq("vertices", {vertex - 1})}}),
            "TopLessVertex");
  rgnK_Region whole(Part(), "Model-1", rgnC_Region("Top", "Part-1", 0, rgnC_GEOMETRY, false));
  rgnK_Region less(Part(), "Model-1", rgnC_Region("TopLessVertex", "Part-1", 0, rgnC_GEOMETRY, false));
  ASSERT_TRUE(whole.IsValid() && less.IsValid());

  // The vertex is stored with the excluded mark and not kept.
  auto const* set = dynamic_cast<rgnF_GeomSet const*>(less.GetSet());
  ASSERT_NE(set, nullptr);
  int marked = 0;
  for (rgnF_GeomEntry const& e : set->RecoverInput(1000)) {
    bool excluded = e.kind == gml_VertexKind && e.index == vertex;
    EXPECT_EQ(rgnK_IsExcludedLowerDimEntity(e.sideCode), excluded);
    EXPECT_EQ(rgnK_GetSurfType(e.sideCode), gdy_NO_SIDE);
    EXPECT_EQ(e.keptMark, excluded ? 0 : 1);
    marked += excluded;
  }
  EXPECT_EQ(marked, 1);

  // The region reports it as its only excluded entity and leaves its node out.
  gdy_CompositeHitSet excludedHits, noneExcluded;
  less.GetExcludedCompositeHits(excludedHits, false, false);
  whole.GetExcludedCompositeHits(noneExcluded, false, false);
  EXPECT_EQ(excludedHits.NumCompositeHits(), 1);
  EXPECT_EQ(noneExcluded.NumCompositeHits(), 0);
  rgnK_Region::IdMap all, fewer;
  whole.GetNodeIds(all, 1000, false);
  less.GetNodeIds(fewer, 1000, false);
  ASSERT_TRUE(all.Find(1000) && fewer.Find(1000));
  EXPECT_EQ(all.Find(1000)->Length(), 6);
  EXPECT_EQ(fewer.Find(1000)->Length(), 5);
  for (int n : *fewer.Find(1000)) EXPECT_TRUE(all.Find(1000)->Contains(n));
}

TEST_F(ScriptingTest, CreatingSetsStampsTheListPerKindNotPerSet) {
  double before = Part().ConstGetFeatureList().GetTimeStamp(ftr_TS_ASPECT3);
  int id = CreateSet(*Region({{"nodes", Seq("nodes", {4})}}), "Nodes");
  ASSERT_GT(id, 0);
  ftr_FeatureList const& list = Part().ConstGetFeatureList();
  EXPECT_GT(list.GetTimeStamp(ftr_TS_ASPECT3), before);
  EXPECT_GE(list.GetTimeStamp(ftr_TS_ALL), list.GetTimeStamp(ftr_TS_ASPECT3));
  EXPECT_EQ(list.GetInstanceTimeStamp(id), 0.0);
  // Replacing it stamps again.
  double first = list.GetTimeStamp(ftr_TS_ASPECT3);
  int again = CreateSet(*Region({{"nodes", Seq("nodes", {5})}}), "Nodes");
  ftr_FeatureList const& now = Part().ConstGetFeatureList();
  EXPECT_GT(now.GetTimeStamp(ftr_TS_ASPECT3), first);
  EXPECT_EQ(now.GetInstanceTimeStamp(again), 0.0);
}

TEST_F(ScriptingTest, ARegionOfGeometryAndMeshIsRefusedAndChangesNothing) {
  CreateSet(*Region({{"faces", Seq("faces", {0})}}), "Mixed");
  int before = Part().ConstGetFeatureList().Count();
  auto mixed = Region({{"faces", Seq("faces", {1})}, {"elements", Seq("elements", {0})}});
  EXPECT_THROW(CreateSet(*mixed, "Mixed"), nex_TextException);
  EXPECT_EQ(Part().ConstGetFeatureList().Count(), before);
  EXPECT_TRUE(Changes().empty());
  auto sided = Region({{"side1Faces", Seq("faces", {1})}, {"side1Elements", Seq("elements", {0})}});
  bas_Mdb mdb = bas_Basis::Fetch();
  EXPECT_EQ(sided->CreateSurface(*mdb.GetModel("Model-1")->GetPart("Part-1"), "S", false), 0);
}

TEST_F(ScriptingTest, ReplacingByNameKeepsTheOldSetUntilTheNewOneIsIn) {
  int first = CreateSet(*Region({{"faces", Seq("faces", {0})}}), "Top");
  int second = CreateSet(*Region({{"faces", Seq("faces", {1, 2})}}), "Top");
  EXPECT_NE(first, second);
  ftr_FeatureList const& list = Part().ConstGetFeatureList();
  EXPECT_FALSE(list.Contains(first));
  EXPECT_EQ(list.GetId("Top"), second);
  EXPECT_EQ(Changes(), (std::vector<std::string>{"('Remove', 'Top')"}));
  // A name held by a feature that is no set is refused, and nothing changes.
  int count = list.Count();
  EXPECT_THROW(CreateSet(*Region({{"faces", Seq("faces", {0})}}), "RP-1"), nex_TextException);
  EXPECT_EQ(Part().ConstGetFeatureList().Count(), count);
}

TEST_F(ScriptingTest, GeometrySurfacesKeepTheirSides) {
  auto region = Region({{"side1Faces", Seq("faces", {0})}, {"side2Faces", Seq("faces", {3})}});
  bas_Mdb mdb = bas_Basis::Fetch();
  int id = region->CreateSurface(*mdb.GetModel("Model-1")->GetPart("Part-1"), "Skin", false);
  bas_Basis::Replace(mdb);
  ASSERT_GT(id, 0);
  rgnK_SurfDictIntObj surfaces = Surfaces();
  EXPECT_EQ(Keys(surfaces), (std::vector<std::string>{"Skin"}));
  std::unique_ptr<omu_Primitive> surface(surfaces.Subscript("Skin"));
  bool found = false;
  std::unique_ptr<omu_Primitive> sides(static_cast<rgnK_SurfIntObj*>(surface.get())->GetMember("sides", found));
  EXPECT_EQ(sides->AsString(), "(SIDE1, SIDE2)");
  EXPECT_EQ(Indices(static_cast<rgnK_SurfIntObj*>(surface.get())->GetMember("faces", found)),
            (std::vector<int>{0, 3}));
  try {
    surfaces.Subscript("Nope");
    FAIL();
  } catch (omu_KeyErrorException const& e) {
    EXPECT_EQ(Message(e), "Unknown key Nope");
  }
}

TEST_F(ScriptingTest, MeshSurfacesFromSidedElements) {
  auto region = Region({{"face3Elements", Seq("elements", {0, 1})}});
  bas_Mdb mdb = bas_Basis::Fetch();
  int id = region->CreateSurface(*mdb.GetModel("Model-1")->GetPart("Part-1"), "Faces", false);
  bas_Basis::Replace(mdb);
  auto const* set = dynamic_cast<rgnF_MeshSet const*>(rgnK_GetRegion(Part().ConstGetFeatureList(), id));
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsSurfaceRegion());
  ASSERT_EQ(set->Records().Length(), 2);
  EXPECT_EQ(set->Records()[1].code, 1 * 8 + 2);
  EXPECT_EQ(set->Records()[1].sideType, gdy_FACE3);
}

// ---------------------------------------------------------------- Set objects

TEST_F(ScriptingTest, SetObjectsResolveTheirSetAtEveryRequest) {
  int id = CreateSet(*Region({{"faces", Seq("faces", {4, 1})}, {"vertices", Seq("vertices", {0})}}), "Pick");
  rgnK_SetIntObj set(Key(Mem(PartPath(), "sets"), "Pick"), PartPath(), unsigned(id));
  rgnK_Region region = set.CreateRegionObject();
  ASSERT_TRUE(region.IsValid());
  EXPECT_EQ(region.GetDescription().GetPath(), cow_List<cow_String>::Of("Part-1"));
  EXPECT_EQ(region.GetOwnerList(), region.GetAccessorList());
  bool found = false;
  EXPECT_EQ(Indices(set.GetMember("faces", found)), (std::vector<int>{4, 1}));
  EXPECT_EQ(Indices(set.GetMember("vertices", found)), (std::vector<int>{0}));
  EXPECT_EQ(Indices(set.GetMember("cells", found)), (std::vector<int>{}));
  std::unique_ptr<omu_Primitive> instances(set.GetMember("instances", found));
  EXPECT_EQ(instances->AsString(), "[1000]");
  std::unique_ptr<omu_Primitive> nodes(set.GetMember("nodes", found));
  EXPECT_GT(static_cast<brp_EntitySeqIntObj*>(nodes.get())->SequenceLength(), 0);
  std::unique_ptr<omu_Primitive> rps(set.GetMember("referencePoints", found));
  EXPECT_EQ(rps->AsString(), "()");

  Sets().Remove("Pick");
  EXPECT_EQ(set.GetSet(), nullptr);
  EXPECT_EQ(set.GetMember("faces", found), nullptr);
  EXPECT_EQ(set.GetMember("instances", found), nullptr);
  EXPECT_FALSE(set.CreateRegionObject().IsValid());
}

TEST_F(ScriptingTest, ReferencePointsOfAGeometricSetAndNoneOfAMeshSet) {
  omu_PrimTuple rps;
  {
    std::unique_ptr<omu_Primitive> repo(brp_MakeEntityMember(Part().ConstGetFeatureList(), 1000, cow_String(),
                                                             PartPath(), "referencePoints"));
    auto* r = static_cast<brp_RefPointReposIntObj*>(repo.get());
    rps.Put(r->Subscript(refPoint2));
  }
  auto region = Region({{"referencePoints", std::shared_ptr<omu_Primitive>(rps.Copy())}});
  bool found = false;
  std::unique_ptr<omu_Primitive> back(region->GetMember("referencePoints", found));
  EXPECT_EQ(static_cast<omu_PrimTuple*>(back.get())->Length(), 1);
  int id = CreateSet(*region, "RPs");
  rgnK_SetIntObj set(Key(Mem(PartPath(), "sets"), "RPs"), PartPath(), unsigned(id));
  std::unique_ptr<omu_Primitive> points(set.GetMember("referencePoints", found));
  auto* tuple = static_cast<omu_PrimTuple*>(points.get());
  ASSERT_EQ(tuple->Length(), 1);
  EXPECT_EQ(static_cast<brp_RefPointIntObj*>(tuple->ItemAt(0))->Id(), refPoint2);

  int mesh = CreateSet(*Region({{"nodes", Seq("nodes", {0})}}), "N");
  rgnK_SetIntObj nodeSet(Key(Mem(PartPath(), "sets"), "N"), PartPath(), unsigned(mesh));
  EXPECT_EQ(nodeSet.GetMember("referencePoints", found), nullptr);
  EXPECT_EQ(Indices(nodeSet.GetMember("vertices", found)), (std::vector<int>{}));
}

TEST_F(ScriptingTest, ASetSeenThroughAnInstanceReadsThePartsSet) {
  int id = CreateSet(*Region({{"faces", Seq("faces", {2})}}), "Side");
  rgnK_SetIntObj set(Key(Mem(AssemblyPath(), "allSets"), "Part-1-2.Side"), AssemblyPath(), instance2, "Assembly",
                     unsigned(id));
  rgnK_Region region = set.CreateRegionObject();
  ASSERT_TRUE(region.IsValid());
  EXPECT_EQ(region.GetDescription().GetPath(), (cow_List<cow_String>{"Assembly", "Part-1-2"}));
  bool found = false;
  std::unique_ptr<omu_Primitive> instances(set.GetMember("instances", found));
  EXPECT_EQ(instances->AsString(), cow_String("[") << instance2 << "]");
  std::unique_ptr<omu_Primitive> faces(set.GetMember("faces", found));
  auto* seq = static_cast<brp_EntitySeqIntObj*>(faces.get());
  ASSERT_EQ(seq->SequenceLength(), 1);
  EXPECT_EQ(seq->Items()[0].source->InstanceName(), "Part-1-2");
}

// ---------------------------------------------------------------- repositories

TEST_F(ScriptingTest, SetRepositoryListsSortedKeysAndHidesInternalSets) {
  CreateSet(*Region({{"faces", Seq("faces", {0})}}), "B");
  CreateSet(*Region({{"faces", Seq("faces", {1})}}), "A");
  CreateSet(*Region({{"faces", Seq("faces", {2})}}), "_PickedSet9", true);
  CreateSet(*Region({{"nodes", Seq("nodes", {2})}}), "Nodes");
  rgnK_SetDictIntObj sets = Sets();
  EXPECT_EQ(Keys(sets), (std::vector<std::string>{"A", "B", "Nodes"}));
  EXPECT_EQ(sets.Length(), 3);
  EXPECT_EQ(sets.Count(), 3);
  EXPECT_TRUE(sets.HasKey("_PickedSet9"));
  std::unique_ptr<omu_Primitive> internal(sets.Subscript("_PickedSet9"));
  EXPECT_NE(dynamic_cast<rgnK_SetIntObj*>(internal.get()), nullptr);
  EXPECT_EQ(internal->AsString(), "mdb.models['Model-1'].parts['Part-1'].sets['_PickedSet9']");
  // Values list the sets in the reverse of the feature list's order.
  std::unique_ptr<omu_PrimList> values(sets.Values());
  ASSERT_EQ(values->Length(), 3);
  EXPECT_EQ(values->ItemAt(0)->AsString(), "mdb.models['Model-1'].parts['Part-1'].sets['Nodes']");
  EXPECT_EQ(rgnK_SetDictIntObj(Mem(PartPath(), "sets"), PartPath(), 1).Keys().Length(), 1);
  EXPECT_EQ(rgnK_SetDictIntObj(Mem(PartPath(), "sets"), PartPath(), 0).Keys().Length(), 2);
  typ_DebugFlags::SetDebugFlags(597, 1);
  EXPECT_EQ(Keys(sets), (std::vector<std::string>{"A", "B", "Nodes", "_PickedSet9"}));
  try {
    sets.Subscript("Missing");
    FAIL();
  } catch (omu_KeyErrorException const& e) {
    EXPECT_EQ(Message(e), "Unknown key Missing");
  }
}

TEST_F(ScriptingTest, RenamingRecordsTheChangesAndRefusalsLeaveTheModelAlone) {
  CreateSet(*Region({{"faces", Seq("faces", {0})}}), "Old");
  int target = CreateSet(*Region({{"faces", Seq("faces", {1})}}), "New");
  omu_ChangeHistory::Instance().Clear();
  rgnK_SetDictIntObj sets = Sets();
  std::unique_ptr<omu_Primitive> one(sets.ChangeKey("Old", "New"));
  EXPECT_EQ(one->AsString(), "1");
  EXPECT_EQ(Keys(sets), (std::vector<std::string>{"New"}));
  EXPECT_FALSE(Part().ConstGetFeatureList().Contains(target));
  EXPECT_EQ(Changes(), (std::vector<std::string>{"('Remove', 'New')", "('Rename', 'Old', 'New', -99)"}));
  // Onto itself: the set stays.
  std::unique_ptr<omu_Primitive>(sets.ChangeKey("New", "New"));
  EXPECT_EQ(Keys(sets), (std::vector<std::string>{"New"}));

  bas_Mdb const before = bas_Basis::Current();
  try {
    sets.ChangeKey("Gone", "X");
    FAIL();
  } catch (omu_KeyErrorException const& e) {
    EXPECT_EQ(Message(e), "Key not found Gone");
  }
  EXPECT_THROW(sets.ChangeKey("New", "bad.name"), omu_ValueErrorException);
  EXPECT_EQ(Keys(sets), (std::vector<std::string>{"New"}));

  rgnK_SetDictIntObj through(Mem(Key(Mem(AssemblyPath(), "instances"), "Part-1-1"), "sets"), AssemblyPath(),
                             instance1, "Assembly", 5);
  EXPECT_EQ(Keys(through), (std::vector<std::string>{"New"}));
  cmdC_GetWIP()->ClearRecords();
  EXPECT_EQ(through.ChangeKey("New", "Other"), nullptr);
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::ERROR),
            (std::vector<cow_String>{"Cannot rename a part set from an instance"}));
  EXPECT_EQ(through.Remove("New"), 0);
  EXPECT_EQ(Keys(sets), (std::vector<std::string>{"New"}));
}

TEST_F(ScriptingTest, RemovingSetsAndSummaries) {
  rgnK_SetDictIntObj sets = Sets();
  std::unique_ptr<omu_Primitive> empty(sets.Summary());
  EXPECT_EQ(empty->AsString(1), "EMPTY REPOSITORY");
  CreateSet(*Region({{"cells", Seq("cells", {0})}}), "Body");
  std::unique_ptr<omu_Primitive> table(sets.Summary());
  EXPECT_EQ(table->AsString(), "[['Body', '0', '1', '0', '1', 'Geometry', '1', '0', '1']]");
  int flag = 0;
  std::unique_ptr<omu_Primitive> row(sets.SummaryRow("Body", flag));
  EXPECT_EQ(flag, -99);
  flag = 5;
  std::unique_ptr<omu_Primitive> none(sets.SummaryRow("Nope", flag));
  EXPECT_EQ(none->AsString(), "[]");
  EXPECT_EQ(flag, 5);
  EXPECT_EQ(sets.Remove("Nope"), 0);
  EXPECT_EQ(sets.Remove("Body"), 1);
  EXPECT_TRUE(Keys(sets).empty());
  std::vector<cow_String> history = omu_CmdHistory::Instance().Entries().ToVector();
  EXPECT_EQ(history, (std::vector<cow_String>{"mdb.models['Model-1'].parts['Part-1'].allSets",
                                              "mdb.models['Model-1'].rootAssembly.allSets"}));
}

TEST_F(ScriptingTest, CommandPathsNameTheViewsThatChange) {
  omu_Arguments args;
  rgnK_RegionFragment& fragment = rgnK_RegionToolset::TheFragment();
  cow_String part = PartPath().PythonPath();
  EXPECT_EQ(fragment.CommandPath(part, "Set", args),
            cow_String(part) << ".sets\n" << part << ".allSets\nmdb.models['Model-1'].rootAssembly.allSets");
  cow_String assembly = AssemblyPath().PythonPath();
  EXPECT_EQ(fragment.CommandPath(assembly, "deleteSurfaces", args),
            cow_String(assembly) << ".surfaces\n" << assembly << ".allSurfaces\n" << assembly << ".allSurfaces");
  cow_String sets = cow_String(part) << ".sets";
  EXPECT_EQ(Sets().CommandPath(sets, "", args),
            cow_String(sets) << "\n" << part << ".allSets\nmdb.models['Model-1'].rootAssembly.allSets");
}

TEST_F(ScriptingTest, AllSetsOfTheAssemblyListEachInstancesSets) {
  CreateSet(*Region({{"faces", Seq("faces", {0})}}), "F");
  CreateSet(*Region({{"faces", Seq("faces", {1})}}), "_G9", true);
  bas_Mdb mdb = bas_Basis::Fetch();
  auto* asmObj = &mdb.GetModel("Model-1")->GetRootAssembly();
  ASSERT_GT(Region({{"faces", Seq("faces", {3}, instance1, "Part-1-1")}})->CreateSet(*asmObj, "Own", false), 0);
  bas_Basis::Replace(mdb);

  rgnK_AllSetDictIntObj all(Mem(AssemblyPath(), "allSets"), AssemblyPath(), false);
  EXPECT_EQ(Keys(all), (std::vector<std::string>{"Own", "Part-1-1.F", "Part-1-2.F"}));
  EXPECT_EQ(all.Length(), 3);
  std::unique_ptr<omu_Primitive> entry(all.Subscript("Part-1-2.F"));
  auto* set = dynamic_cast<rgnK_SetIntObj*>(entry.get());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->InstanceId(), instance2);
  EXPECT_EQ(set->PathName(), "");
  EXPECT_EQ(all.Subscript("Part-1-3.F"), nullptr);
  EXPECT_EQ(all.Remove("Own"), 0);
  EXPECT_EQ(all.ChangeKey("Own", "X"), nullptr);
  rgnK_AllSetDictIntObj internal(Mem(AssemblyPath(), "allInternalSets"), AssemblyPath(), true);
  EXPECT_EQ(Keys(internal), (std::vector<std::string>{"Part-1-1._G9", "Part-1-2._G9"}));
  rgnK_AllSurfDictIntObj surfaces(Mem(AssemblyPath(), "allSurfaces"), AssemblyPath(), false);
  std::unique_ptr<omu_Primitive> summary(surfaces.Summary());
  EXPECT_EQ(summary->AsString(1), "EMPTY REPOSITORY");
}
