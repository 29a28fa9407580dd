// Mesh sets and the assembly's sets read from a damaged database: a file
// whose checksum was made to match again but whose stored entity numbers
// changed is refused when they no longer name what they named when saved,
// and the open model stays as it was. The model: a part holding a meshed
// box (6 faces, 24 nodes, 6 hexahedra) with node, element and element-face
// sets, and an assembly whose stored instance shows the box, with a set of
// two of its faces and a node set. Its features are stored, so the parts
// and the assembly rebuild their geometry and meshes when opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cls_Format.h"
#include "ftr_EvaluatedModels.h"
#include "gme_Mesh.h"
#include "pyt_InterpreterRole.h"
#include "rgnF_Set.h"
#include "tst_Embed.h"
#include "tst_Region.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

rgnF_GeomEntry Face(int index) {
  rgnF_GeomEntry e;
  e.kind = 2;
  e.index = index;
  return e;
}

rgnF_MeshSet* MeshSet(char const* name, int flags, int entityClass, int instance, std::vector<int> const& codes) {
  auto* set = new rgnF_MeshSet(nullptr, name, flags);
  for (int code : codes) set->AddRecord(rgnF_MeshRecord{entityClass, instance, code, 116});
  return set;
}

// The stored form of an integer in a list: its tag, then four bytes.
std::string Int(int value) {
  std::string s(1, '\x01');
  for (int k = 0; k < 4; ++k) s += char((unsigned(value) >> (8 * k)) & 0xFF);
  return s;
}

std::string Record(int entityClass, int instance, int code) {
  return Int(entityClass) + Int(instance) + Int(code) + Int(116);
}

class StoredSetsTest : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    tst_RegisterStoredRegionToys();
    pyt_InterpreterRole::Instance().ResetNamespace();
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
      if (c == '/') c = '_';
    path_ = ::testing::TempDir() + "rgn_stored_sets_" + test + ".cae";
    damaged_ = ::testing::TempDir() + "rgn_stored_sets_" + test + "_damaged.cae";

    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& part = tst_AddPart(mdb, "Part-1").GetFeatureList();
    ASSERT_TRUE(part.RegenerateFeatureAndAppend(std::make_unique<tst_StoredBoxFeature>(&part, false)));
    Add(part, MeshSet("Nodes", rgnC_NODES, 1000, ftr_OWNER_ID, {0, 1, 2, 3}));
    Add(part, MeshSet("Elements", rgnC_ELEMENTS, 1003, ftr_OWNER_ID, {4, 5}));
    Add(part, MeshSet("Skin", rgnC_ELEMENTS | rgnC_SURFACE, 1002, ftr_OWNER_ID, {5 * 8 + 2}));
    ftr_FeatureList& assembly = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
    auto instanceOwned = std::make_unique<tst_StoredBoxFeature>(&assembly, true);
    tst_StoredBoxFeature* instance = instanceOwned.get();
    instance->SetName("Part-1-1");
    ASSERT_TRUE(assembly.RegenerateFeatureAndAppend(std::move(instanceOwned)));
    int id = assembly.GetId("Part-1-1");
    auto* faces = new rgnF_GeomSet(nullptr, "Faces");
    faces->AddEntity(id, Face(2));
    faces->AddEntity(id, Face(5));
    Add(assembly, faces);
    Add(assembly, MeshSet("Corners", rgnC_NODES, 1000, id, {7}));
    bas_Basis::Replace(mdb);
    bas_Basis::Current().Save(cow_String(path_));
    std::ifstream in(path_, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    instance_ = id;
  }
  void TearDown() override {
    pyt_InterpreterRole::Instance().ResetNamespace();
    std::remove(path_.c_str());
    std::remove(damaged_.c_str());
    tst_ModelFixture::TearDown();
  }

  static void Add(ftr_FeatureList& list, rgnF_Set* set) {
    set->SetFeatureList(&list);
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(set)));
  }

  // Opens the file from Python; gives the error's text ("" when it opened).
  static std::string Open(std::string const& path) {
    pyt_InterpreterRole& python = pyt_InterpreterRole::Instance();
    EXPECT_TRUE(python.RunCommand(cow_String("try:\n"
                                             "    mdb.openMdb(pathName=r'" + path + "')\n"
                                             "    error = ''\n"
                                             "except Exception as e:\n"
                                             "    error = str(e)\n")));
    std::string shown = python.Evaluate("error").Std();
    return shown.size() >= 2 ? shown.substr(1, shown.size() - 2) : shown;
  }

  // What every set of the part and the assembly holds, with the meshes and
  // the instance's faces the open rebuilt.
  static std::string State() {
    bas_NewModel const* model = bas_Basis::Current().ConstGetModel("Model-1");
    std::string out;
    for (ftr_FeatureList const* list :
         {&model->ConstGetPart("Part-1")->ConstGetFeatureList(), &model->ConstGetRootAssembly().ConstGetFeatureList()}) {
      for (int id : list->Ids()) {
        rgnF_Set const* set = rgnF_Utils::GetSetById(*list, id);
        if (!set) continue;
        out += set->GetName().Std() + ":";
        if (auto const* m = dynamic_cast<rgnF_MeshSet const*>(set))
          for (rgnF_MeshRecord const& r : m->Records()) out += " " + std::to_string(r.code);
        if (auto const* g = dynamic_cast<rgnF_GeomSet const*>(set))
          for (int instance : g->InstanceIds())
            for (rgnF_GeomEntry const& e : g->RecoverInput(instance)) out += " " + std::to_string(e.index);
        out += ";";
      }
      for (int key : {ftr_OWNER_ID, list->GetId("Part-1-1")}) {
        gme_Mesh const* mesh = key ? ftr_ConstGetGmeMesh(*list, key) : nullptr;
        if (mesh) out += " mesh " + std::to_string(mesh->NumNodes()) + "/" + std::to_string(mesh->NumElements());
      }
    }
    return out;
  }

  std::string path_, damaged_;
  std::string bytes_;
  int instance_ = 0;
};

char const* const saved =
    "Nodes: 0 1 2 3;Elements: 4 5;Skin: 42; mesh 24/6Faces: 2 5;Corners: 7; mesh 24/6";

// Saved and opened as it is, every set comes back with its numbers, and
// the part and the instance have their meshes again.
TEST_F(StoredSetsTest, ASoundFileOpensWithEverySetAsSaved) {
  ASSERT_EQ(State(), saved);
  EXPECT_EQ(Open(path_), "");
  EXPECT_EQ(State(), saved);
  // Saved again after the open, the file holds the same record and opens.
  bas_Basis::Current().Save(cow_String(path_));
  EXPECT_EQ(Open(path_), "");
  EXPECT_EQ(State(), saved);
}

struct Damage {
  char const* label;
  char const* set;  // the damage is in this set's record
  std::string (*from)(int instance);
  std::string (*to)(int instance);
  char const* message;
};

void PrintTo(Damage const& d, std::ostream* os) { *os << d.label; }

Damage const damages[] = {
    {"NodePastTheMesh", "Nodes", [](int) { return Record(1000, 1000, 3); }, [](int) { return Record(1000, 1000, 99); },
     "set Nodes of part Part-1 names 3 of the part's mesh entities, where it named 4 when saved"},
    {"ElementPastTheMesh", "Elements", [](int) { return Record(1003, 1000, 5); },
     [](int) { return Record(1003, 1000, 6); },
     "set Elements of part Part-1 names 1 of the part's mesh entities, where it named 2 when saved"},
    {"ElementFacePastTheMesh", "Skin", [](int) { return Record(1002, 1000, 42); },
     [](int) { return Record(1002, 1000, 6 * 8); },
     "surface Skin of part Part-1 names 0 of the part's mesh entities, where it named 1 when saved"},
    {"NegativeNodeNumber", "Nodes", [](int) { return Record(1000, 1000, 2); },
     [](int) { return Record(1000, 1000, -1); }, "part Part-1: set Nodes stores mesh entity number -1, below 0"},
    {"UnknownEntityClass", "Elements", [](int) { return Record(1003, 1000, 4); },
     [](int) { return Record(1007, 1000, 4); },
     "part Part-1: set Elements stores a mesh entity of unknown class 1007"},
    {"RecordOfNoInstance", "Corners", [](int i) { return Record(1000, i, 7); },
     [](int i) { return Record(1000, i + 100, 7); },
     "set Corners of the assembly names 0 of its instances' mesh entities, where it named 1 when saved"},
    {"AssemblyNodePastTheMesh", "Corners", [](int i) { return Record(1000, i, 7); },
     [](int i) { return Record(1000, i, 24); },
     "set Corners of the assembly names 0 of its instances' mesh entities, where it named 1 when saved"},
    {"AssemblyFacePastTheInstance", "Faces", [](int) { return Int(2) + Int(5); }, [](int) { return Int(2) + Int(7); },
     "set Faces of the assembly names 1 of its instances' entities, where it named 2 when saved"},
};

class StoredSetDamageTest : public StoredSetsTest, public ::testing::WithParamInterface<Damage> {};

// Each damaged file is refused with its exact text, and the model that was
// open stays as it was.
TEST_P(StoredSetDamageTest, TheOpenIsRefusedAndTheModelKept) {
  Damage const& d = GetParam();
  std::size_t name = bytes_.find(d.set);
  ASSERT_NE(name, std::string::npos);
  std::string from = d.from(instance_);
  // A record's own fields come before those of the feature it extends.
  std::size_t at = bytes_.rfind(from, name);
  ASSERT_NE(at, std::string::npos) << d.label;
  std::string data = bytes_;
  data.replace(at, from.size(), d.to(instance_));
  std::vector<uint8_t> file(data.begin(), data.end());
  cls_Format::Reseal(file);
  std::ofstream(damaged_, std::ios::binary).write(reinterpret_cast<char const*>(file.data()), long(file.size()));
  std::string before = State();
  EXPECT_EQ(Open(damaged_), std::string("Corrupt database file: ") + d.message);
  EXPECT_EQ(State(), before);
}

INSTANTIATE_TEST_SUITE_P(Records, StoredSetDamageTest, ::testing::ValuesIn(damages),
                         [](::testing::TestParamInfo<Damage> const& i) { return std::string(i.param.label); });

// A mesh that is not rebuilt on open (one that meshing left in the part,
// not a feature) leaves its sets nothing to compare: the file opens and the
// sets keep their numbers.
TEST_F(StoredSetsTest, ASetOfAMeshNotRebuiltOnOpenOpensAsSaved) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = tst_AddPart(mdb, "Meshed").GetFeatureList();
  ftr_FeatureList const& box = mdb.ConstGetModel("Model-1")->ConstGetPart("Part-1")->ConstGetFeatureList();
  list.SetMesh(ftr_OWNER_ID, std::make_shared<ftr_GmeMeshData>(
                                 dynamic_cast<ftr_GmeMeshData const*>(box.ConstGetMesh(ftr_OWNER_ID))->MeshHandle()));
  Add(list, MeshSet("Loose", rgnC_NODES, 1000, ftr_OWNER_ID, {20, 23}));
  bas_Basis::Replace(mdb);
  bas_Basis::Current().Save(cow_String(path_));
  EXPECT_EQ(Open(path_), "");
  ftr_FeatureList const& back = bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Meshed")->ConstGetFeatureList();
  EXPECT_EQ(ftr_ConstGetGmeMesh(back, ftr_OWNER_ID), nullptr);
  auto const* loose = dynamic_cast<rgnF_MeshSet const*>(rgnF_Utils::GetSet(back, "Loose"));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Records(), (cow_List<rgnF_MeshRecord>{{1000, ftr_OWNER_ID, 20, 116}, {1000, ftr_OWNER_ID, 23, 116}}));
}

}  // namespace
