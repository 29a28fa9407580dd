// The stable time increment and the maximum allowable frequency: the
// calculator on sections, materials and profiles of the model, and the
// verification tool that feeds it section assignment by assignment.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bas_NewModel.h"
#include "kbpC_BeamProfile.h"
#include "kmaC_Material.h"
#include "kseC_Section.h"
#include "mdl_MapString2ObjCow.h"
#include "mgt_MeshVerifyTool.h"
#include "mgt_StableTimeCalc.h"
#include "mgt_VerifyFixture.h"
#include "ptoC_PartAttribute.h"
#include "rgnF_Set.h"

namespace {

double const E = 210000.0, NU = 0.3, RHO = 7.8e-9;
double const C_SOLID = std::sqrt(E * (1 - NU) / (RHO * (1 + NU) * (1 - 2 * NU)));

using Sections = mdl_MapString2ObjCow<kseC_Section>;
using Materials = mdl_MapString2ObjCow<kmaC_Material>;
using Profiles = mdl_MapString2ObjCow<kbpC_BeamProfile>;

std::unique_ptr<kmaC_Material> Steel() {
  auto m = std::make_unique<kmaC_Material>();
  m->density = kmaC_Material::Make(0, {RHO});
  m->elastic = kmaC_Material::Make(0, {E, NU});
  return m;
}

class mgt_StableTimeTest : public mgt_VerifyFixture {
protected:
  void SetUp() override {
    mgt_VerifyFixture::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    AddMeshPart(mdb, "Solid", SolidMesh());
    AddMeshPart(mdb, "Fluid", FluidMesh());
    AddMeshPart(mdb, "Frame", FrameMesh());
    bas_NewModel* model = mdb.GetModel("Model-1");
    auto sections = std::make_unique<Sections>();
    sections->Set("Steel", std::make_unique<kseC_SolidSection>("Steel"));
    sections->Set("NoSuchMaterial", std::make_unique<kseC_SolidSection>("Copper"));
    sections->Set("NoMaterial", std::make_unique<kseC_SolidSection>(""));
    auto layered = std::make_unique<kseC_SolidSection>("Steel,Copper");
    layered->SetMultipleMaterials(true);
    sections->Set("Layered", std::move(layered));
    sections->Set("Plain", std::make_unique<kseC_SolidSection>("Steel,Copper"));
    sections->Set("Composite", std::make_unique<kseC_CompositeSolidSection>("Steel,Copper"));
    sections->Set("Water", std::make_unique<kseC_SolidSection>("Water"));
    sections->Set("Beam", std::make_unique<kseC_BeamSection>("Tube", "Steel"));
    sections->Set("FlatBeam", std::make_unique<kseC_BeamSection>("Flat", "Steel"));
    auto own = std::make_unique<kseC_BeamSection>("Tube", "");
    own->SetOwnMaterial(RHO, {E}, NU, 0, 0);
    sections->Set("OwnBeam", std::move(own));
    sections->Set("Truss", std::make_unique<kseC_TrussSection>("Steel", 0.5));
    model->SetExtension(bas_NewModel::sectionCmd(), std::move(sections));
    auto materials = std::make_unique<Materials>();
    materials->Set("Steel", Steel());
    auto water = std::make_unique<kmaC_Material>();
    water->density = kmaC_Material::Make(0, {1.0});
    water->acousticMedium = kmaC_Material::Make(0, {4.0});
    materials->Set("Water", std::move(water));
    model->SetExtension(bas_NewModel::materialCmd(), std::move(materials));
    auto profiles = std::make_unique<Profiles>();
    profiles->Set("Tube", std::make_unique<kbpC_PipeProfile>(std::vector<double>{1.0, 0.1}));
    profiles->Set("Flat", std::make_unique<kbpC_RectangularProfile>(std::vector<double>{1.0, 0.0}));
    model->SetExtension(bas_NewModel::profileCmd(), std::move(profiles));
    bas_Basis::Replace(mdb);
    Set("Solid", "All", {0, 1, 2});
    Set("Solid", "First", {0});
    Set("Solid", "Second", {1});
    Set("Fluid", "All", {0, 1, 2});
    Set("Frame", "All", {0, 1});
  }

  // Solid: a unit hex, a hex of edge 2, a pyramid. Fluid: an AC3D4 and an
  // AC3D10 on a corner tet whose node box has diagonal 1, and a C3D4.
  // Frame: two B31 of length 1 and 3.
  static std::shared_ptr<gme_Mesh const> SolidMesh() {
    auto nd = std::make_unique<bme_NodeData>();
    double const cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (auto const& p : cube) nd->Append(p[0], p[1], p[2]);
    for (auto const& p : cube) nd->Append(5 + 2 * p[0], 2 * p[1], 2 * p[2]);
    nd->Append(0.5, 0.5, 2);
    auto ed = std::make_unique<bme_ElementData>();
    ed->AddClass(bme_ElementClass::ConstructObject(2, "C3D8R", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                                                                 12, 13, 14, 15}));
    ed->AddClass(bme_ElementClass::ConstructObject(1, "C3D5", std::vector<int>{4, 5, 6, 7, 16}));
    return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
  }
  static std::shared_ptr<gme_Mesh const> FluidMesh() {
    auto nd = std::make_unique<bme_NodeData>();
    double a = 1 / std::sqrt(3.0);
    double const p[10][3] = {{0, 0, 0},         {a, 0, 0},         {0, a, 0},         {0, 0, a},
                             {a / 2, 0, 0},     {a / 2, a / 2, 0}, {0, a / 2, 0},     {0, 0, a / 2},
                             {a / 2, 0, a / 2}, {0, a / 2, a / 2}};
    for (auto const& q : p) nd->Append(q[0], q[1], q[2]);
    auto ed = std::make_unique<bme_ElementData>();
    ed->AddClass(bme_ElementClass::ConstructObject(1, "AC3D4", std::vector<int>{0, 1, 2, 3}));
    ed->AddClass(bme_ElementClass::ConstructObject(1, "AC3D10", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ed->AddClass(bme_ElementClass::ConstructObject(1, "C3D4", std::vector<int>{0, 1, 2, 3}));
    return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
  }
  static std::shared_ptr<gme_Mesh const> FrameMesh() {
    auto nd = std::make_unique<bme_NodeData>();
    nd->Append(0, 0, 0);
    nd->Append(1, 0, 0);
    nd->Append(4, 0, 0);
    auto ed = std::make_unique<bme_ElementData>();
    ed->AddClass(bme_ElementClass::ConstructObject(2, "B31", std::vector<int>{0, 1, 1, 2}));
    return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
  }

  void Set(char const* part, char const* name, std::vector<int> const& elements) {
    auto* s = new rgnF_MeshSet(nullptr, name, rgnC_ELEMENTS);
    for (int e : elements) s->AddRecord(rgnF_MeshRecord{1003, 1000, e, 116});
    AddSet(part, s);
  }
  // Replaces the part's section assignments by (set, section) pairs.
  void Assign(char const* part, std::vector<std::pair<char const*, char const*>> const& pairs) {
    bas_Mdb mdb = bas_Basis::Fetch();
    auto* p = dynamic_cast<ptoK_Part*>(mdb.GetModel("Model-1")->GetPart(part));
    ASSERT_NE(p, nullptr);
    ptoC_PartAttributeList list;
    for (auto const& pr : pairs)
      list.Append(
          std::make_unique<ptoC_SectionAssignment>(rgnC_Region(pr.first, part, 0, rgnC_ELEMENTS, false), pr.second));
    p->GetSectionAssignments() = list;
    bas_Basis::Replace(mdb);
  }
  bas_NewModel const* Model() const { return bas_Basis::Current().ConstGetModel("Model-1"); }

  // The values of criterion 8 or 9 on the whole part, with the tool.
  std::vector<float> Compute(char const* part, gme_MQMType criterion, unsigned& reason, unsigned& unsupported) {
    mgt_MeshVerifyTool tool(Object(part), false);
    tool.SetModel(Model(), "Model-1");
    EXPECT_TRUE(tool.SetPart(mgt_MeshPart(&Object(part), 1000)));
    tool.Compute(criterion);
    cow_List<float> v;
    tool.GetValues(1000, v);
    reason = tool.GetFailureReason();
    unsupported = tool.NumElements(1000) - unsigned(v.Length());
    omu_Varray<int> none;
    EXPECT_TRUE(tool.GetUnsupportedElements(1000, none));
    // Listed only beside stored values.
    EXPECT_EQ(unsigned(none.Length()), v.IsEmpty() ? 0u : unsupported);
    EXPECT_EQ(tool.NumElements(1000), unsigned(mgt_MeshPart(&Object(part), 1000).ConstGetMesh()->NumElements()));
    return v.ToVector();
  }
};

// A hex of edge L takes L / c; the pyramid, a type the library refuses,
// stays without value while the hexes keep theirs.
TEST_F(mgt_StableTimeTest, HexahedraTakeTheClosedFormAndARefusedTypeNone) {
  Assign("Solid", {{"All", "Steel"}});
  unsigned reason = 0, unsupported = 0;
  std::vector<float> v = Compute("Solid", gme_MQM_TimeIncrement, reason, unsupported);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0], 1.0 / C_SOLID, 1e-6 / C_SOLID);
  EXPECT_NEAR(v[1], 2.0 / C_SOLID, 2e-6 / C_SOLID);
  EXPECT_EQ(reason, unsigned(mgt_STF_ElementType));
  EXPECT_EQ(unsupported, 1u);
}

struct FailureCase {
  char const* name;
  std::vector<std::pair<char const*, char const*>> assignments;
  unsigned values;
  unsigned reason;
};

// What each fault of section and material turns into; later assignments
// win over earlier ones, and elements in no assignment give reason 4.
TEST_F(mgt_StableTimeTest, FailuresOfSectionsAndMaterials) {
  std::vector<FailureCase> const cases = {
      {"SectionNotInRepository", {{"All", "Missing"}}, 0, mgt_STF_Section},
      {"MaterialNotInRepository", {{"All", "NoSuchMaterial"}}, 0, mgt_STF_Material},
      {"SectionWithoutMaterialName", {{"All", "NoMaterial"}}, 0, mgt_STF_Material},
      {"MultiMaterialTakesTheFirstName", {{"All", "Layered"}}, 2, mgt_STF_ElementType},
      {"CommaWithoutMultiMaterial", {{"All", "Plain"}}, 0, mgt_STF_Section},
      {"CommaOnComposite", {{"All", "Composite"}}, 0, mgt_STF_Section},
      {"ElementsInNoAssignment", {{"First", "Steel"}}, 1, mgt_STF_Section},
      {"LaterAssignmentWins", {{"First", "Steel"}, {"All", "Missing"}}, 0, mgt_STF_Section},
      {"EarlierAssignmentCoversTheRest", {{"All", "Missing"}, {"First", "Steel"}, {"Second", "Steel"}}, 2,
       mgt_STF_Section},
      {"NoAssignment", {}, 0, mgt_STF_Section},
  };
  for (FailureCase const& c : cases) {
    SCOPED_TRACE(c.name);
    Assign("Solid", c.assignments);
    unsigned reason = 0, unsupported = 0;
    std::vector<float> v = Compute("Solid", gme_MQM_TimeIncrement, reason, unsupported);
    EXPECT_EQ(v.size(), c.values);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(unsupported, 3u - c.values);
  }
}

// Acoustic crossing time: box diagonal 1, K = 4, rho = 1 gives 0.5, and a
// maximum allowable frequency of 0.2, or 0.4 for second order; a
// non-acoustic class fails on its type.
TEST_F(mgt_StableTimeTest, MaximumAllowableFrequencyOfAcousticElements) {
  Assign("Fluid", {{"All", "Water"}});
  unsigned reason = 0, unsupported = 0;
  std::vector<float> v = Compute("Fluid", gme_MQM_MaxFrequency, reason, unsupported);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0], 0.2f, 1e-6);
  EXPECT_NEAR(v[1], 0.4f, 1e-6);
  EXPECT_EQ(reason, unsigned(mgt_STF_ElementType));
  EXPECT_EQ(unsupported, 1u);

  gme_Mesh const* mesh = mgt_MeshPart(&Object("Fluid"), 1000).ConstGetMesh();
  mgt_StableTimeCalc calc(Model(), mesh);
  calc.SetMode(mgt_StableTimeCalc::MaxFrequency);
  bme_FEMElemList c3d4(mesh);
  c3d4.AddElem(2);
  EXPECT_FALSE(calc.ComputeRegion(c3d4, "Water"));
  EXPECT_TRUE(calc.ElementTypeFailed());
  EXPECT_FALSE(calc.MaterialFailed());
  EXPECT_TRUE(calc.GetElements().IsEmpty());
  // In the increment mode the acoustic medium gives code 250.
  mgt_StableTimeCalc increment(Model(), mesh);
  bme_FEMElemList first(mesh);
  first.AddElem(0);
  EXPECT_TRUE(increment.ComputeRegion(first, "Water"));
  EXPECT_EQ(increment.GetMaterialCode(), 250);
  cow_List<float> values;
  ASSERT_TRUE(increment.GetValues(first.Bits(), values));
  // Shortest altitude of the corner tet a / sqrt(3), over c = 2.
  EXPECT_NEAR(values[0], (1 / std::sqrt(3.0)) / std::sqrt(3.0) / 2.0, 1e-6);
}

// Beams: the profile's area is needed (zero area fails on the material);
// a beam with its own material data; a truss takes its area.
TEST_F(mgt_StableTimeTest, BeamsAndTrusses) {
  double const c = std::sqrt(E / RHO);
  struct BeamCase {
    char const* section;
    unsigned values;
    unsigned reason;
  };
  for (BeamCase const& b : {BeamCase{"Beam", 2, 0}, BeamCase{"OwnBeam", 2, 0}, BeamCase{"Truss", 2, 0},
                            BeamCase{"FlatBeam", 0, mgt_STF_Material}}) {
    SCOPED_TRACE(b.section);
    Assign("Frame", {{"All", b.section}});
    unsigned reason = 9, unsupported = 9;
    std::vector<float> v = Compute("Frame", gme_MQM_TimeIncrement, reason, unsupported);
    ASSERT_EQ(v.size(), b.values);
    EXPECT_EQ(reason, b.reason);
    if (b.values == 2) {
      EXPECT_NEAR(v[0], 1.0 / c, 1e-6 / c);
      EXPECT_NEAR(v[1], 3.0 / c, 3e-6 / c);
    }
  }
  gme_Mesh const* mesh = mgt_MeshPart(&Object("Frame"), 1000).ConstGetMesh();
  mgt_StableTimeCalc calc(Model(), mesh);
  bme_FEMElemList all(mesh);
  all.SetAll();
  ASSERT_TRUE(calc.ComputeRegion(all, "Beam"));
  EXPECT_NEAR(calc.GetSectionValues()[0], 0.2 * M_PI * 0.95, 1e-6);
  EXPECT_EQ(calc.GetMaterialCode(), 100);
  ASSERT_TRUE(calc.ComputeRegion(all, "Truss"));
  EXPECT_FLOAT_EQ(calc.GetThickness(), 0.5f);
}

// A profile of the kind with the dimensions (or rows) given.
template <class P>
std::shared_ptr<kbpC_BeamProfile const> Profile(std::vector<double> dims) {
  return std::make_shared<P>(std::move(dims));
}
std::shared_ptr<kbpC_BeamProfile const> Arbitrary(std::vector<std::vector<double>> rows) {
  return std::make_shared<kbpC_ArbitraryProfile>(std::move(rows));
}

struct ProfileCase {
  char const* name;
  std::shared_ptr<kbpC_BeamProfile const> profile;
  double area;  // 0: refused
};

TEST_F(mgt_StableTimeTest, ProfileAreas) {
  double const pi = 3.141592653589793;
  std::vector<ProfileCase> const cases = {
      {"Circle", Profile<kbpC_CircularProfile>({1.0}), pi},
      {"Pipe", Profile<kbpC_PipeProfile>({1.0, 0.1}), 0.2 * pi * (1 - 0.05)},
      {"Rectangle", Profile<kbpC_RectangularProfile>({2.0, 3.0}), 6.0},
      {"BoxUniform", Profile<kbpC_BoxProfile>({4.0, 2.0, 1.0, 0.1}), (2.0 - 0.2) * 0.2 + 0.2 * 4.0},
      {"Box", Profile<kbpC_BoxProfile>({4.0, 2.0, 0.0, 0.1, 0.2, 0.3, 0.4}), (2.0 - 0.2 - 0.4) * 0.4 + 0.6 * 4.0},
      {"Generalized", Profile<kbpC_GeneralizedProfile>({7.5}), 7.5},
      {"Hexagon", Profile<kbpC_HexagonalProfile>({1.0, 0.1}),
       2.598076211 * (1.0 - (1.0 - 0.115470054) * (1.0 - 0.115470054))},
      {"Ibeam", Profile<kbpC_IbeamProfile>({0.5, 2.0, 1.0, 1.5, 0.1, 0.2, 0.05}), (2.0 - 0.3) * 0.05 + 0.2 * 1.5 + 0.1},
      {"Lbeam", Profile<kbpC_LbeamProfile>({1.0, 2.0, 0.1, 0.2}), 0.8 * 0.1 + 0.2 * 2.0},
      {"Tbeam", Profile<kbpC_TbeamProfile>({1.0, 2.0, 0.5, 0.1, 0.2}), 1.9 * 0.2 + 0.1},
      {"Trapezoid", Profile<kbpC_TrapezoidalProfile>({1.0, 2.0, 3.0}), 4.0},
      {"Arbitrary", Arbitrary({{0, 0, 0}, {3, 4, 0.1}, {3, 0, 0.2}}), 5 * 0.1 + 4 * 0.2},
      {"ArbitraryOneRow", Arbitrary({{0, 0, 1}}), 0},
      {"ArbitraryTwoColumns", Arbitrary({{0, 0}, {1, 1}}), 0},
      {"ZeroArea", Profile<kbpC_RectangularProfile>({1.0, 0.0}), 0},
      {"BaseClass", Profile<kbpC_BeamProfile>({1.0}), 0},
  };
  bas_Mdb mdb = bas_Basis::Fetch();
  auto profiles = std::make_unique<Profiles>();
  for (ProfileCase const& c : cases) profiles->Set(c.name, c.profile);
  mdb.GetModel("Model-1")->SetExtension(bas_NewModel::profileCmd(), std::move(profiles));
  bas_Basis::Replace(mdb);
  mgt_StableTimeCalc calc(Model(), nullptr);
  for (ProfileCase const& c : cases) {
    float area = -1;
    EXPECT_EQ(calc.ComputeProfileArea(c.name, area), c.area > 0) << c.name;
    if (c.area > 0) {
      EXPECT_NEAR(area, c.area, 1e-5) << c.name;
    }
  }
  float area = -1;
  EXPECT_FALSE(calc.ComputeProfileArea("Unknown", area));
}

struct MaterialCase {
  char const* name;
  std::function<void(kmaC_Material&)> make;
  int code;
  std::vector<float> properties;
};

// The material codes and property arrays of every kind of definition.
TEST_F(mgt_StableTimeTest, MaterialCodesAndPropertyArrays) {
  std::vector<double> row(30);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = double(i + 1);
  auto first = [](int n) {
    std::vector<float> v;
    for (int i = 1; i <= n; ++i) v.push_back(float(i));
    return v;
  };
  auto cat = [](std::vector<float> a, std::vector<float> const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  auto elastic = [row](int kind) { return [row, kind](kmaC_Material& m) { m.elastic = kmaC_Material::Make(kind, row); }; };
  auto hyper = [row](int kind, int order, bool flag = false) {
    return [row, kind, order, flag](kmaC_Material& m) {
      m.hyperelastic = kmaC_Material::Make(kind, row);
      m.hyperelastic->order = order;
      m.hyperelastic->flag = flag;
    };
  };
  std::vector<MaterialCase> const cases = {
      {"Isotropic", elastic(0), 100, first(2)},
      {"EngineeringConstants", elastic(1), 101, first(9)},
      {"Anisotropic", elastic(2), 103, first(21)},
      {"Lamina", elastic(3), 9001, first(9)},
      {"Orthotropic", elastic(4), 102, first(6)},
      {"Traction", elastic(5), 125, first(3)},
      {"CoupledTraction", elastic(6), 126, first(6)},
      {"ShortIsotropicRow", [](kmaC_Material& m) { m.elastic = kmaC_Material::Make(0, {1.0}); }, 0, {}},
      {"ArrudaBoyce", hyper(0, 1), 118, cat({1}, first(3))},
      {"MooneyRivlin", hyper(2, 1), 105, cat({1}, first(3))},
      {"OgdenOrder2", hyper(4, 2), 107, cat({2}, first(6))},
      {"PolynomialOrder2", hyper(5, 2), 105, cat({2}, first(7))},
      {"VanDerWaals", hyper(8, 1), 119, cat({1}, first(5))},
      {"ReducedOrder1", hyper(3, 4), 105, {1, 1, 0, 2}},
      {"ReducedOrder2", hyper(6, 2), 105, {2, 1, 0, 2, 0, 0, 3, 4}},
      {"ReducedOrder3", hyper(9, 1), 105, {3, 1, 0, 2, 0, 0, 3, 0, 0, 0, 4, 5, 6}},
      {"ReducedOrder7", hyper(6, 7), 0, {}},
      {"FlaggedHyperelastic", hyper(0, 1, true), 0, {}},
      {"ElasticKindOutsideFallsThrough", [row](kmaC_Material& m) {
         m.elastic = kmaC_Material::Make(9, row);
         m.hyperfoam = kmaC_Material::Make(0, row);
         m.hyperfoam->order = 2;
       }, 109, cat({2}, first(6))},
      {"HyperelasticKindOutsideFallsThrough", [row](kmaC_Material& m) {
         m.hyperelastic = kmaC_Material::Make(7, row);
         m.acousticMedium = kmaC_Material::Make(0, {4.0});
       }, 250, {4, 0}},
      {"AcousticWithDrag", [](kmaC_Material& m) {
         m.acousticMedium = kmaC_Material::Make(0, {4.0});
         m.acousticMedium->flag = true;
         m.acousticMedium->table2 = {{0.25}};
       }, 250, {4, 0.25f}},
      {"Nothing", [](kmaC_Material&) {}, 0, {}},
  };
  gme_Mesh const* mesh = mgt_MeshPart(&Object("Solid"), 1000).ConstGetMesh();
  bme_FEMElemList one(mesh);
  one.AddElem(0);
  for (MaterialCase const& c : cases) {
    SCOPED_TRACE(c.name);
    bas_Mdb mdb = bas_Basis::Fetch();
    auto materials = std::make_unique<Materials>();
    auto m = std::make_unique<kmaC_Material>();
    m->density = kmaC_Material::Make(0, {1.0});
    c.make(*m);
    materials->Set("Steel", std::move(m));
    mdb.GetModel("Model-1")->SetExtension(bas_NewModel::materialCmd(), std::move(materials));
    bas_Basis::Replace(mdb);
    mgt_StableTimeCalc calc(Model(), mesh);
    bool ok = calc.ComputeRegion(one, "Steel");
    EXPECT_EQ(calc.GetMaterialCode(), c.code);
    if (c.code == 0) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(calc.MaterialFailed());
    } else {
      EXPECT_EQ(calc.GetMaterialProperties(), c.properties);
    }
  }
}

// Values of the requested elements: 0 for those without value; results
// of later regions merge in element order.
TEST_F(mgt_StableTimeTest, ValuesOfRequestedElements) {
  gme_Mesh const* mesh = mgt_MeshPart(&Object("Solid"), 1000).ConstGetMesh();
  mgt_StableTimeCalc calc(Model(), mesh);
  bme_FEMElemList second(mesh), first(mesh), all(mesh);
  second.AddElem(1);
  first.AddElem(0);
  all.SetAll();
  EXPECT_TRUE(calc.ComputeRegion(second, "Steel"));
  EXPECT_TRUE(calc.ComputeRegion(first, "Steel"));
  cow_List<float> v;
  EXPECT_FALSE(calc.GetValues(all.Bits(), v));
  ASSERT_EQ(v.Length(), 3);
  EXPECT_NEAR(v[0], 1.0 / C_SOLID, 1e-6 / C_SOLID);
  EXPECT_NEAR(v[1], 2.0 / C_SOLID, 2e-6 / C_SOLID);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_TRUE(calc.GetValues(calc.GetElements().Bits(), v));
  EXPECT_EQ(v.Length(), 2);
  EXPECT_FALSE(calc.GetValues(omi_BlkBitVect(), v));
  EXPECT_FALSE(calc.ComputeRegion(bme_FEMElemList(mesh), "Steel"));
  EXPECT_FALSE(calc.ComputeRegion(first, ""));
  gme_Mesh const* other = mgt_MeshPart(&Object("Frame"), 1000).ConstGetMesh();
  bme_FEMElemList foreign(other);
  foreign.AddElem(0);
  EXPECT_FALSE(calc.ComputeRegion(foreign, "Steel"));
  EXPECT_TRUE(calc.Failed());
  EXPECT_FALSE(calc.SectionFailed());
  EXPECT_EQ(mgt_CountedBytes(std::size_t(-1) / 2, 4), std::size_t(-1));
}

// The element report gives the increment of an element with a section.
TEST_F(mgt_StableTimeTest, ElementReportShowsTheIncrement) {
  Assign("Solid", {{"All", "Steel"}});
  mgt_MeshVerifyTool tool(Object("Solid"), false);
  tool.SetModel(Model(), "Model-1");
  tool.WriteAllElementChecks(1000, 0);
  std::vector<cow_String> lines = Verbose();
  ASSERT_EQ(lines.size(), 2u);
  std::string expected = "Stable time increment: " + std::string(mgt_FormatCheckValue(float(1 / C_SOLID), 8).Text()) +
                         ",  Max frequency: NA";
  EXPECT_NE(lines[1].View().find(expected), std::string::npos) << lines[1].Text();
  EXPECT_FALSE(tool.HasSectionAssignments());  // nothing selected
  ASSERT_TRUE(tool.SetPart(mgt_MeshPart(&Object("Solid"), 1000)));
  EXPECT_TRUE(tool.HasSectionAssignments());
  bool explicitLib = false, acoustic = false;
  EXPECT_TRUE(tool.GetElementLibraries(explicitLib, acoustic));
  EXPECT_TRUE(explicitLib);
  EXPECT_FALSE(acoustic);
  mgt_MeshVerifyTool fluid(Object("Fluid"), false);
  EXPECT_FALSE(fluid.GetElementLibraries(explicitLib, acoustic));  // no model
  fluid.SetModel(Model(), "Model-1");
  ASSERT_TRUE(fluid.SetPart(mgt_MeshPart(&Object("Fluid"), 1000)));
  EXPECT_FALSE(fluid.HasSectionAssignments());
  EXPECT_TRUE(fluid.GetElementLibraries(1000, explicitLib, acoustic));
  EXPECT_TRUE(acoustic);
}

}  // namespace
