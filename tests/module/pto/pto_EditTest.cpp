// Whether a part may change its modelling space or analysis type, by its
// geometry or its orphan mesh, with the refusal texts; and the shell-normal
// repair before a change to a 2-D space; the reinforcement entries rebuilt
// from the records.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pln.hxx>

#include <string>
#include <vector>

#include "gme_MeshTests.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "gsl_Util.h"
#include "prtF_Blank.h"
#include "prtF_OrphanMesh.h"
#include "pto_Support.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"
#include "tst_Model.h"

namespace {
class PartEditTest : public tst_ModelFixture {};

std::string const kToAnalyticRigid =
    "Parts with type other than analytic rigid cannot change their type to analytic rigid.";
std::string const kPlanar =
    "Cannot change modeling space to 2D Planar. \nOnly parts that are planar in XY plane can be 2D planar.";
std::string const kAxisymmetric =
    "Cannot change modeling space to axisymmetric. Only parts which are planar in XY plane and completely in "
    "positive X can be axisymmetric.";
std::string const kDiscreteRigid =
    "Cannot change the analysis type to Discrete Rigid. \nFor 2D planar or axisymmetric modeling space, only parts "
    "with wire or point features can have discrete rigid analysis type.";
std::string const kEulerian = "Only solid parts can change their analysis type to Eulerian.";
std::string const kMeshEulerian =
    "Cannot assign an Eulerian attribute to an orphan \nmesh part containing non-solid elements.";
std::string const kMeshRigidSolid =
    "Cannot assign a discrete rigid surface attribute to\nan orphan mesh part containing solid element topology.";
std::string const kMesh2DSolid =
    "Cannot assign a 2D modeling space to an orphan\nmesh part containing solid element topology.";
std::string const kMeshRigid2D =
    "Cannot assign a discrete rigid surface attribute to an orphan\nmesh part containing Tri/Quad elements in 2D space.";
std::string const kMesh2DPlane =
    "Cannot assign a 2D modeling space to the orphan mesh.\nThe mesh does not lie in the X-Y plane.";
std::string const kMeshAxiPlane =
    "Cannot assign a axisymmetric modeling space to the orphan mesh.\nThe mesh does not lie in the X-Y plane.";

// What a part holds.
enum class Holds { Nothing, Rectangle, Box, Wire, Hexes, Quads, RaisedQuads, Quad8s, NoMesh };

double T() { return gsl_Util::DistanceResolution(); }

rgnC_Region OwnedRegion(char const* owner, char const* name) { return rgnC_Region(name, owner, 0, rgnC_GEOMETRY, false); }

// One element of the type on nodes at the given z (a hex takes z and z + 1).
std::shared_ptr<gme_Mesh> OneElement(char const* type, int nodes, double z) {
  auto nd = std::make_unique<bme_NodeData>();
  double const corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  std::vector<int> row;
  for (int i = 0; i < nodes; ++i) {
    double const* c = corners[i % 8];
    row.push_back(nd->Append(c[0] + (i >= 8 ? 0.5 : 0), c[1], c[2] + z));
  }
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(1, type, row));
  return std::make_shared<gme_Mesh>(std::move(nd), std::move(ed), gme_Mesh::Orphan);
}

ptoK_Part Part(Holds holds, int space, int analysis, double minX = 0.0, double z = 0.0) {
  ptoK_Part part = pto_MakePart("P", space, analysis);
  switch (holds) {
    case Holds::Nothing: break;
    case Holds::Rectangle:
      ptoK_GetGM(part)->SetBodyAndBBox(
          BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), minX, minX + 2, 0, 1).Shape());
      break;
    case Holds::Box: ptoK_GetGM(part)->SetBodyAndBBox(BRepPrimAPI_MakeBox(1, 1, 1).Shape()); break;
    case Holds::Wire:
      ptoK_GetGM(part)->SetBodyAndBBox(BRepBuilderAPI_MakeEdge(gp_Pnt(minX, 0, 0), gp_Pnt(2, 1, 0)).Shape());
      break;
    default: {
      part.SetPrimaryObjectKind(ftr_ORPHAN_MESH_PART_KIND);
      if (holds == Holds::Hexes) ptoK_SetMesh(part, OneElement("C3D8", 8, 0));
      if (holds == Holds::Quads) ptoK_SetMesh(part, OneElement("S4", 4, 0));
      if (holds == Holds::RaisedQuads) ptoK_SetMesh(part, OneElement("S4", 4, 1));
      if (holds == Holds::Quad8s) ptoK_SetMesh(part, OneElement("S8R", 8, 0));
    }
  }
  return part;
}

TEST_F(PartEditTest, EditChecksRefuseWithTheirTexts) {
  struct Row {
    char const* name;
    Holds holds;
    int space0, analysis0;  // the part's
    int space, analysis;    // asked for
    double minX, z;
    std::string refusal;  // empty: accepted
  };
  double const t = T();
  std::string const none;
  Row const rows[] = {
      {"analytic rigid asked of a deformable part", Holds::Nothing, 2000, 4001, 2000, 4003, 0, 0, kToAnalyticRigid},
      {"analytic rigid asked of a deformable box", Holds::Box, 2000, 4001, 2000, 4003, 0, 0, kToAnalyticRigid},
      {"analytic rigid stays analytic rigid", Holds::Box, 2000, 4003, 2000, 4003, 0, 0, none},
      {"nothing passes every other rule", Holds::Nothing, 2000, 4001, 2001, 4002, 0, 0, none},
      {"nothing, Eulerian in 2D", Holds::Nothing, 2000, 4001, 2002, 4004, 0, 0, none},
      {"Eulerian box", Holds::Box, 2000, 4001, 2000, 4004, 0, 0, none},
      {"Eulerian sheet", Holds::Rectangle, 2000, 4001, 2000, 4004, 0, 0, kEulerian},
      {"Eulerian wire", Holds::Wire, 2000, 4001, 2000, 4004, 0, 0, kEulerian},
      {"box to 2D planar", Holds::Box, 2000, 4001, 2001, 4001, 0, 0, kPlanar},
      {"sheet in XY to 2D planar", Holds::Rectangle, 2000, 4001, 2001, 4001, -1, 0, none},
      {"sheet raised by t is not in XY", Holds::Rectangle, 2000, 4001, 2001, 4001, 0, t, kPlanar},
      {"sheet raised by t/2 is in XY", Holds::Rectangle, 2000, 4001, 2001, 4001, 0, t / 2, none},
      {"axisymmetric from minX = -t/2", Holds::Rectangle, 2000, 4001, 2002, 4001, -t / 2, 0, none},
      {"axisymmetric from minX = -2t", Holds::Rectangle, 2000, 4001, 2002, 4001, -2 * t, 0, kAxisymmetric},
      {"sheet discrete rigid in 2D", Holds::Rectangle, 2000, 4001, 2001, 4002, 0, 0, kDiscreteRigid},
      {"wire discrete rigid in 2D", Holds::Wire, 2000, 4001, 2001, 4002, 0, 0, none},
      {"3D to 3D accepted", Holds::Box, 2000, 4001, 2000, 4002, 0, 0, none},
      {"planar part to axisymmetric outside positive X", Holds::Rectangle, 2001, 4001, 2002, 4001, -1, 0,
       kAxisymmetric},
      {"planar deformable part, discrete rigid axisymmetric", Holds::Rectangle, 2001, 4001, 2002, 4002, 0, 0,
       kDiscreteRigid},
      {"planar part, discrete rigid axisymmetric", Holds::Rectangle, 2001, 4002, 2002, 4002, 0, 0, kDiscreteRigid},
      {"planar analytic rigid part, discrete rigid axisymmetric", Holds::Rectangle, 2001, 4003, 2002, 4002, 0, 0,
       kDiscreteRigid},
      {"planar Eulerian part, discrete rigid axisymmetric", Holds::Rectangle, 2001, 4004, 2002, 4002, 0, 0,
       kDiscreteRigid},
      {"planar part, discrete rigid planar", Holds::Rectangle, 2001, 4001, 2001, 4002, 0, 0, kDiscreteRigid},
      {"planar part to 3D", Holds::Rectangle, 2001, 4001, 2000, 4002, 0, 0, none},
      {"axisymmetric rigid part stays so", Holds::Rectangle, 2002, 4002, 2002, 4002, 0, 0, none},
      {"axisymmetric part becomes discrete rigid", Holds::Rectangle, 2002, 4001, 2002, 4002, 0, 0, kDiscreteRigid},
      {"axisymmetric part, any space else", Holds::Box, 2002, 4001, 2001, 4001, 0, 0, none},
      {"mesh of hexes, Eulerian", Holds::Hexes, 2000, 4001, 2000, 4004, 0, 0, none},
      {"mesh of quads, Eulerian", Holds::Quads, 2000, 4001, 2000, 4004, 0, 0, kMeshEulerian},
      {"mesh of hexes, discrete rigid", Holds::Hexes, 2000, 4001, 2000, 4002, 0, 0, kMeshRigidSolid},
      {"mesh of hexes, 2D planar", Holds::Hexes, 2000, 4001, 2001, 4001, 0, 0, kMesh2DSolid},
      {"mesh of quads, rigid 2D", Holds::Quads, 2000, 4001, 2001, 4002, 0, 0, kMeshRigid2D},
      {"raised quads, 2D planar", Holds::RaisedQuads, 2000, 4001, 2001, 4001, 0, 0, kMesh2DPlane},
      {"raised quads, axisymmetric", Holds::RaisedQuads, 2000, 4001, 2002, 4001, 0, 0, kMeshAxiPlane},
      {"quads in XY, 2D planar", Holds::Quads, 2000, 4001, 2001, 4001, 0, 0, none},
      {"quad8 mesh, rigid 3D: no element type", Holds::Quad8s, 2000, 4001, 2000, 4002, 0, 0,
       gme_LabelMap::LabelString("gme_DefaultElem_TypeNA").Std()},
      {"orphan-mesh part without its mesh", Holds::NoMesh, 2000, 4001, 2001, 4002, 0, 0, none},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ptoK_Part part = Part(row.holds, row.space0, row.analysis0, row.minX, row.z);
    ftr_Theory before = part.GetTheory();
    if (row.refusal.empty()) {
      EXPECT_TRUE(part.VerifyIfEditIsLegal(bdo_Space(row.space), bdo_Analysis(row.analysis)));
    } else {
      try {
        part.VerifyIfEditIsLegal(bdo_Space(row.space), bdo_Analysis(row.analysis));
        ADD_FAILURE() << "accepted";
      } catch (nex_TextException const& e) {
        EXPECT_EQ(std::string(e.AsString().Text()), row.refusal);
        EXPECT_EQ(e.File().Std(), "module/pto/ker/impl/ptoK_Part");
      }
    }
    EXPECT_TRUE(part.GetTheory() == before);
  }
  EXPECT_FALSE(gme_LabelMap::LabelString("gme_DefaultElem_TypeNA").IsEmpty());
}

TEST_F(PartEditTest, ShellNormalsAreRepairedOnlyForAChangeToA2DSpace) {
  struct Row {
    char const* name;
    int space;
    bool repaired;
  } const rows[] = {{"the present space", 2001, false}, {"3D", 2000, false}, {"axisymmetric", 2002, true}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    // A sheet facing down: a repair may turn it; without one the model
    // stays the very object it was.
    ptoK_Part part = Part(Holds::Rectangle, 2001, 4001);
    gml_GeometricModel const* before = ptoK_ConstGetGM(part);
    ptoK_Part copy = part;
    part.FixShellNormals(bdo_Space(row.space));
    EXPECT_EQ(ptoK_ConstGetGM(part) != before, row.repaired);
    EXPECT_EQ(ptoK_ConstGetGM(copy), before);  // a copy never sees the repair
    EXPECT_EQ(ptoK_ConstGetGM(part)->NumberOfFaces(), 1);
  }
  ptoK_Part empty = pto_MakePart("E", 2001);
  gml_GeometricModel const* model = ptoK_ConstGetGM(empty);
  empty.FixShellNormals(bdo_AXISYMMETRIC);
  EXPECT_EQ(ptoK_ConstGetGM(empty), model);
}

TEST_F(PartEditTest, MeshContentTests) {
  struct Row {
    char const* name;
    std::shared_ptr<gme_Mesh> mesh;
    bool shells, solids, solidOnly, inXY;
  } const rows[] = {{"hexes", OneElement("C3D8", 8, 0), false, true, true, false},
                    {"quads", OneElement("S4", 4, 0), true, false, false, true},
                    {"raised quads", OneElement("S4", 4, 1e-3), true, false, false, false},
                    {"planar quads", OneElement("CPS4", 4, 0), true, false, false, true},
                    {"continuum shell", OneElement("SC8R", 8, 0), true, false, false, false},
                    {"empty", std::make_shared<gme_Mesh>(), false, false, true, true}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(gme_MeshHasShellElems(*row.mesh), row.shells);
    EXPECT_EQ(gme_MeshHasSolidElems(*row.mesh), row.solids);
    EXPECT_EQ(gme_MeshHasSolidElemsOnly(*row.mesh), row.solidOnly);
    EXPECT_EQ(gme_MeshLiesInXY_Plane(*row.mesh), row.inXY);
  }
}
}  // namespace

namespace {
TEST_F(PartEditTest, ACompressedCopyCarriesOnlyTheShapeOrTheMesh) {
  // A part of geometry: one compressed feature with the same faces.
  ptoK_Part box = Part(Holds::Box, 2000, 4002);
  box.SetValidity(false);
  std::unique_ptr<ptoK_Part> copy = box.CopyCompress("Box-copy");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName().Std(), "Box-copy");
  EXPECT_TRUE(copy->GetTheory() == box.GetTheory());
  EXPECT_EQ(copy->IsValid(), box.IsValid());
  ftr_FeatureList const& list = copy->ConstGetFeatureList();
  ASSERT_EQ(list.Count(), 1);
  ftr_Feature const* only = list.ConstGet(list.Ids()[0]);
  ASSERT_TRUE(only);
  EXPECT_EQ(only->DynTypeId(), prtF_BlankCompressed::TypeId());
  ASSERT_TRUE(ptoK_ConstGetGM(*copy));
  EXPECT_EQ(ptoK_ConstGetGM(*copy)->NumberOfFaces(), ptoK_ConstGetGM(box)->NumberOfFaces());
  EXPECT_NEAR(ptoK_ConstGetGM(*copy)->Volume(), 1.0, 1e-9);
  EXPECT_EQ(box.ConstGetFeatureList().Count(), 0);  // the source is unchanged

  // A part of an orphan mesh: a copy of the mesh.
  ptoK_Part mesh = Part(Holds::Hexes, 2000, 4001);
  std::unique_ptr<ptoK_Part> meshCopy = mesh.CopyCompress("Mesh-copy");
  ASSERT_TRUE(meshCopy);
  ASSERT_TRUE(ptoK_ConstGetMesh(*meshCopy));
  EXPECT_NE(ptoK_ConstGetMesh(*meshCopy), ptoK_ConstGetMesh(mesh));
  EXPECT_EQ(ptoK_ConstGetMesh(*meshCopy)->NumElements(), 1);
  EXPECT_TRUE(meshCopy->HasOrphanMesh());
  EXPECT_EQ(meshCopy->ConstGetFeatureList().Count(), 1);

  // A part made by its orphan-mesh feature: the copy's one feature is an
  // orphan-mesh feature of the part's own id, and the mesh it gave its list
  // is a copy, node for node and label for label; the source keeps its own.
  ptoK_Part made = pto_MakePart("Made");
  made.SetPrimaryObjectKind(ftr_ORPHAN_MESH_PART_KIND);
  ftr_FeatureList& madeList = made.GetFeatureList();
  ASSERT_TRUE(madeList.RegenerateFeatureAndAppend(std::make_unique<prtF_OrphanMesh>(
      ftr_OWNER_ID, &madeList, ftr_OWNER_ID, tst_HexBlock(3, 2, 1, 0.5, 0, 0))));
  gme_Mesh const* source = ptoK_ConstGetMesh(made);
  ASSERT_TRUE(source);
  std::unique_ptr<ptoK_Part> madeCopy = made.CopyCompress("Made-copy");
  ASSERT_TRUE(madeCopy);
  EXPECT_EQ(madeCopy->PrimaryObjectKind(), ftr_ORPHAN_MESH_PART_KIND);
  ftr_FeatureList const& copyList = madeCopy->ConstGetFeatureList();
  ASSERT_EQ(copyList.Count(), 1);
  auto const* feature = dynamic_cast<prtF_OrphanMesh const*>(copyList.ConstGet(copyList.Ids()[0]));
  ASSERT_TRUE(feature);
  EXPECT_EQ(feature->GetInstId(), unsigned(ftr_OWNER_ID));
  EXPECT_EQ(feature->GetMeshPartId(), unsigned(ftr_OWNER_ID));
  EXPECT_EQ(feature->GetMesh(), nullptr);  // handed to the list when appended
  gme_Mesh const* copied = ptoK_ConstGetMesh(*madeCopy);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied, source);
  EXPECT_TRUE(dynamic_cast<ome_Mesh const*>(copied));
  ASSERT_EQ(copied->NumNodes(), source->NumNodes());
  ASSERT_EQ(copied->NumElements(), source->NumElements());
  bme_NodeData const& a = source->ConstGetNodeData();
  bme_NodeData const& b = copied->ConstGetNodeData();
  for (int n = 0; n < source->NumNodes(); ++n) {
    EXPECT_EQ(b.Label(n), a.Label(n));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b.Coords(n)[k], a.Coords(n)[k]);
  }
  EXPECT_EQ(made.ConstGetFeatureList().Count(), 1);  // the source is unchanged
  EXPECT_EQ(ptoK_ConstGetMesh(made), source);

  // Neither: the theory, the name and the validity, and no feature.
  ptoK_Part none = Part(Holds::Nothing, 2001, 4002);
  std::unique_ptr<ptoK_Part> noneCopy = none.CopyCompress("None-copy");
  ASSERT_TRUE(noneCopy);
  EXPECT_TRUE(noneCopy->GetTheory() == none.GetTheory());
  EXPECT_EQ(noneCopy->ConstGetFeatureList().Count(), 0);
  EXPECT_FALSE(noneCopy->HasGeometry(true));
}

// A user's copy of a part is a new list in the mesh undo history: steps of
// the source are not the copy's, and the copy's are not the source's. A
// working copy is the same list.
TEST_F(PartEditTest, ACompressedCopyHasItsOwnMeshUndoSteps) {
  ptoK_Part mesh = Part(Holds::Hexes, 2000, 4001);
  std::unique_ptr<ptoK_Part> copy = mesh.CopyCompress("Mesh-copy");
  ASSERT_TRUE(copy);
  ftr_FeatureList& source = mesh.GetFeatureList();
  ftr_FeatureList& copied = copy->GetFeatureList();
  EXPECT_NE(copied.MeshOwner(), source.MeshOwner());
  ptoK_Part working(mesh);
  EXPECT_EQ(working.ConstGetFeatureList().MeshOwner(), source.MeshOwner());

  cow_List<int> const scope({ftr_OWNER_ID});
  auto& history = *gme_MeshUndoHistory::Instance();
  for (ftr_FeatureList* list : {&source, &copied}) {
    gme_MeshUndoWrapper wrapper;
    wrapper.Set(std::make_unique<gme_MeshReplaceUndo>());
    mes_SetMesh(*list, ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1).release()), wrapper);
    ASSERT_TRUE(history.HasUndo(*list, scope));
  }
  std::size_t const copyNodes = std::size_t(ptoK_ConstGetMesh(*copy)->NumNodes());
  // Undoing the source's step twice: the second finds no step of its own.
  ASSERT_TRUE(history.Undo(source, scope));
  EXPECT_FALSE(history.HasUndo(source, scope));
  EXPECT_FALSE(history.Undo(source, scope));
  EXPECT_TRUE(history.HasUndo(copied, scope));
  EXPECT_EQ(std::size_t(ptoK_ConstGetMesh(*copy)->NumNodes()), copyNodes);
  ASSERT_TRUE(history.Undo(copied, scope));
  EXPECT_FALSE(history.HasUndo(copied, scope));
}
}  // namespace

namespace {
TEST_F(PartEditTest, UnlockingLiftsTheLocksAndRegeneratesADatabaseLockedPart) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  struct Row {
    char const* name;
    bool database;
  } const rows[] = {{"locked", false}, {"database-locked", true}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ptoK_Part part = pto_MakePart("P");
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ToyFeature>(&part.GetFeatureList(), 2.0)));
    auto* toy = static_cast<tst_ToyFeature*>(part.GetFeatureList().Get(part.GetFeatureList().Ids()[0]));
    int runs = toy->runs;
    if (row.database)
      part.SetDatabaseLocked();
    else
      part.Lock();
    part.GetFeatureList().SetValidityCheck(false);
    atr_String message("Unlocked.");
    EXPECT_TRUE(part.UnLock(model, "Model-1", message));
    EXPECT_EQ(message.Std(), "Unlocked.");
    EXPECT_FALSE(part.IsLocked());
    EXPECT_FALSE(part.DatabaseLockedFlag());
    EXPECT_TRUE(part.ConstGetFeatureList().ValidityCheck());
    toy = static_cast<tst_ToyFeature*>(part.GetFeatureList().Get(part.GetFeatureList().Ids()[0]));
    EXPECT_EQ(toy->runs, row.database ? runs + 1 : runs);
  }
}

TEST_F(PartEditTest, RewiringMovesRegionOwnersOnlyForAName) {
  ptoK_Part part = pto_MakePart("P");
  part.GetSectionAssignments().Append(std::make_unique<ptoC_SectionAssignment>(OwnedRegion("Old", "Set-1"), "Steel"));
  part.RewirePart(cow_String());
  EXPECT_EQ(part.ConstGetSectionAssignments().ConstGet(0).Region().GetOwnerName().Std(), "Old");
  part.RewirePart("New");
  EXPECT_EQ(part.ConstGetSectionAssignments().ConstGet(0).Region().GetOwnerName().Std(), "New");
}

TEST_F(PartEditTest, AModelCopyRewiresEveryPartAndLeavesNoneSharing) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  ptoK_Part a = Part(Holds::Box, 2000, 4001);
  a.GetSectionAssignments().Append(std::make_unique<ptoC_SectionAssignment>(OwnedRegion("A", "Set-1"), "Steel"));
  repo.Insert("A", a);
  repo.Insert("B", Part(Holds::Box, 2000, 4001));
  bas_NewModel copy(model);
  ptoK_PartReposRewireCB(copy, cow_String("ignored"));
  auto* copied = dynamic_cast<ptoK_PartRepository*>(&copy.GetPartCmd());
  ASSERT_TRUE(copied);
  std::vector<ftr_FeatureList const*> lists;
  for (unsigned id : copied->IDs()) lists.push_back(&copied->ConstGet(id).ConstGetFeatureList());
  for (unsigned id : repo.IDs()) lists.push_back(&repo.ConstGet(id).ConstGetFeatureList());
  for (std::size_t i = 0; i < lists.size(); ++i)
    for (std::size_t j = i + 1; j < lists.size(); ++j) EXPECT_NE(lists[i], lists[j]);
  EXPECT_EQ(copied->ConstGet("A").ConstGetSectionAssignments().ConstGet(0).Region().GetOwnerName().Std(), "A");
}

// The parts of a user's copy of a model are lists of their own in the mesh
// undo history: a step on a source part is not the copy's to undo.
TEST_F(PartEditTest, APartOfACopiedModelHasItsOwnMeshUndoSteps) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("M", Part(Holds::Hexes, 2000, 4001));
  ftr_FeatureList& source = repo.Get("M").GetFeatureList();
  cow_List<int> const scope({ftr_OWNER_ID});
  auto& history = *gme_MeshUndoHistory::Instance();
  gme_MeshUndoWrapper wrapper;
  wrapper.Set(std::make_unique<gme_MeshReplaceUndo>());
  mes_SetMesh(source, ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1).release()), wrapper);
  ASSERT_TRUE(history.HasUndo(source, scope));

  bas_NewModel copy(model);
  ptoK_PartReposRewireCB(copy, cow_String("ignored"));
  auto* copied = dynamic_cast<ptoK_PartRepository*>(&copy.GetPartCmd());
  ASSERT_TRUE(copied);
  ftr_FeatureList& list = copied->Get("M").GetFeatureList();
  EXPECT_NE(list.MeshOwner(), source.MeshOwner());
  EXPECT_FALSE(history.HasUndo(list, scope));
  EXPECT_FALSE(history.Undo(list, scope));
  int const nodes = ptoK_ConstGetMesh(copied->ConstGet("M"))->NumNodes();
  EXPECT_TRUE(history.HasUndo(source, scope));  // the source keeps its step
  ASSERT_TRUE(history.Undo(source, scope));
  EXPECT_EQ(ptoK_ConstGetMesh(copied->ConstGet("M"))->NumNodes(), nodes);
}

// Each reinforcement record is found through the set of its region: skins
// and stringers keep their kind, a record whose set is gone is left out.
TEST_F(PartEditTest, ReinforcementEntriesFollowTheirRecordsSets) {
  ptoK_Part part = pto_MakePart("Panel");
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<rgnF_GeomSet>(nullptr, "_Skin-1", rgnC_GEOMETRY | rgnC_SURFACE | rgnC_SKIN, 1)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<rgnF_GeomSet>(nullptr, "_Str-1", rgnC_GEOMETRY | rgnC_STRINGER, 1)));
  int skin = list.GetId("_Skin-1", ftr_NAMES_SURFACE), stringer = list.GetId("_Str-1", ftr_NAMES_SET);
  ASSERT_GT(skin, 0);
  ASSERT_GT(stringer, 0);
  auto region = [](char const* name) { return rgnC_Region(name, "Panel", 0, rgnC_GEOMETRY, false); };
  part.GetReinforcements().Set("Skin-1", rnfF_Reinforcement(region("_Skin-1"), 0, "S", "", ""));
  part.GetReinforcements().Set("Str-1", rnfF_Reinforcement(region("_Str-1"), 0, "S", "", ""));
  part.GetReinforcements().Set("Gone", rnfF_Reinforcement(region("_Gone"), 0, "S", "", ""));
  double stamp = list.GetReinforcementTimeStamp();
  part.UpdateReinforcements();
  cow_List<gdy_Reinforcement> const* entries = list.GetReinforcements(ftr_OWNER_ID);
  ASSERT_NE(entries, nullptr);
  std::vector<gdy_Reinforcement> got;
  for (gdy_Reinforcement const& e : *entries) got.push_back(e);
  std::vector<gdy_Reinforcement> const want = {{skin, "Skin-1", true}, {stringer, "Str-1", false}};
  EXPECT_EQ(got, want);
  EXPECT_GT(list.GetReinforcementTimeStamp(), stamp);
}
}  // namespace
