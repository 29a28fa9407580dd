// The orphan-mesh feature: its one hand-over of the mesh to the feature
// list, copies and stored forms before and after it, scaling and mirroring
// of the list's mesh, default labels, the typed accessor, and a mesh-only
// part built from it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cls_ClassMetadata.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "mes_EvaluatedMesh.h"
#include "nex_Exception.h"
#include "prtF_OrphanMesh.h"
#include "prt_MeshChecks.h"
#include "prt_TestFeatures.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Mesh.h"
#include "tst_Model.h"
#include "tst_Support.h"

namespace {

// A cube, a wedge and a tetrahedron, each in a class of its own, all of
// positive volume as given.
struct Solids {
  std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,   // cube bottom
                             0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1,   // cube top
                             2, 0, 0, 3, 0, 0, 2, 1, 0,            // wedge bottom
                             2, 0, 1, 3, 0, 1, 2, 1, 1,            // wedge top
                             4, 0, 0, 5, 0, 0, 4, 1, 0, 4, 0, 1};  // tetrahedron
  int NumNodes() const { return int(xyz.size() / 3); }
  uti_CoordCont3D Coords() const {
    uti_CoordCont3D c(NumNodes());
    for (int i = 0; i < NumNodes(); ++i)
      c.Append(uti_Coord3D(float(xyz[3 * i]), float(xyz[3 * i + 1]), float(xyz[3 * i + 2])));
    return c;
  }
  // The three classes, new; labels given (from `first`) to the classes whose
  // flag is set.
  std::vector<std::unique_ptr<bme_ElementClass>> Classes(bool labelCube = false, bool labelWedge = false,
                                                         int first = 500) const {
    int const cube[] = {0, 1, 2, 3, 4, 5, 6, 7};
    int const wedge[] = {8, 9, 10, 11, 12, 13};
    int const tet[] = {14, 15, 16, 17};
    auto c = std::make_unique<bme_ElementClass>("C3D8R");
    c->Append(cube, labelCube ? first : 0);
    c->Append(cube, labelCube ? first + 1 : 0);
    auto w = std::make_unique<bme_ElementClass>("C3D6");
    w->Append(wedge, labelWedge ? first + 10 : 0);
    auto t = std::make_unique<bme_ElementClass>("C3D4");
    t->Append(tet);
    t->Append(tet);
    t->Append(tet);
    std::vector<std::unique_ptr<bme_ElementClass>> classes;
    classes.push_back(std::move(c));
    classes.push_back(std::move(w));
    classes.push_back(std::move(t));
    return classes;
  }
  std::unique_ptr<prtF_OrphanMesh> Feature(ftr_FeatureList* list, cow_List<int> const& labels = cow_List<int>(),
                                           bool labelCube = false, bool labelWedge = false) const {
    return std::make_unique<prtF_OrphanMesh>(ftr_OWNER_ID, list, 7, NumNodes(), labels, Coords(),
                                             Classes(labelCube, labelWedge));
  }
};

class OrphanMeshTest : public tst_LibraryFixture {
protected:
  gme_Mesh const* ListMesh() const { return ftr_ConstGetGmeMesh(list, ftr_OWNER_ID); }
  prtF_OrphanMesh* Appended(std::unique_ptr<prtF_OrphanMesh> f) {
    EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::move(f)));
    return static_cast<prtF_OrphanMesh*>(list.Get(list.Ids()[list.Count() - 1]));
  }
  ftr_FeatureList list;
};

TEST_F(OrphanMeshTest, TheFirstRegenerationHandsTheMeshOverAndTheSecondChangesNothing) {
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(2, 1, 1);
  ome_Mesh const* given = block.get();
  prtF_OrphanMesh* f = Appended(std::make_unique<prtF_OrphanMesh>(ftr_OWNER_ID, &list, 12, std::move(block)));
  EXPECT_EQ(f->GetFeatureType(), 53);
  EXPECT_EQ(f->GetName(), cow_String("Orphan mesh-1"));
  EXPECT_EQ(f->GetDescription(), cow_String("Orphan mesh"));
  EXPECT_EQ(f->GetMeshPartId(), 12u);
  EXPECT_TRUE(f->IsOk());
  EXPECT_TRUE(f->IsDetachable());
  EXPECT_EQ(f->DynTypeId(), 39780361u);
  // Handed over as it was given, and no longer held.
  EXPECT_EQ(f->GetMesh(), nullptr);
  ASSERT_EQ(ListMesh(), given);
  EXPECT_EQ(ListMesh()->NumNodes(), 12);
  EXPECT_EQ(ListMesh()->NumElements(), 2);
  EXPECT_NE(dynamic_cast<mes_EvaluatedMesh const*>(list.ConstGetMesh(ftr_OWNER_ID)), nullptr);

  EXPECT_TRUE(f->Regenerate(list));
  EXPECT_EQ(ListMesh(), given);

  std::ostringstream out;
  f->Print(out);
  EXPECT_EQ(out.str(), "OrphanMesh Feature, id:\t" + std::to_string(f->GetId()) + "\n\tMesh part id:\t12\n\tStatus\tOK\n");
}

TEST_F(OrphanMeshTest, ACopyTakesTheMeshOnlyWhileTheFeatureHoldsIt) {
  prtF_OrphanMesh before(ftr_OWNER_ID, &list, 3, tst_HexBlock(1, 1, 2));
  std::unique_ptr<ftr_Feature> copy(before.Copy());
  auto const* held = static_cast<prtF_OrphanMesh const*>(copy.get())->GetMesh();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, before.GetMesh());
  EXPECT_TRUE(held->SameContent(*before.GetMesh()));
  EXPECT_EQ(static_cast<prtF_OrphanMesh const*>(copy.get())->GetMeshPartId(), 3u);

  prtF_OrphanMesh* after = Appended(std::make_unique<prtF_OrphanMesh>(before));
  std::unique_ptr<ftr_Feature> late(after->Copy());
  EXPECT_EQ(static_cast<prtF_OrphanMesh const*>(late.get())->GetMesh(), nullptr);
  EXPECT_TRUE(late->Regenerate(list));
  EXPECT_TRUE(ListMesh()->SameContent(*held));
}

TEST_F(OrphanMeshTest, TheStoredFormHoldsTheMeshOnlyBeforeTheRegeneration) {
  Solids solids;
  cow_List<int> labels;
  for (int i = 0; i < solids.NumNodes(); ++i) labels.Append(100 + 3 * i);
  std::unique_ptr<prtF_OrphanMesh> f = solids.Feature(&list, labels);
  std::unique_ptr<prtF_OrphanMesh> read = tst_RoundTrip(*f);
  ASSERT_NE(read->GetMesh(), nullptr);
  EXPECT_TRUE(read->GetMesh()->SameContent(*f->GetMesh()));
  EXPECT_EQ(read->GetMesh()->ConstGetNodeData().Label(5), 115);
  EXPECT_EQ(read->GetMeshPartId(), 7u);
  EXPECT_TRUE(read->IsOk());
  EXPECT_EQ(read->GetName(), f->GetName());
  EXPECT_EQ(read->GetFeatureType(), 53);

  prtF_OrphanMesh* appended = Appended(std::move(f));
  std::unique_ptr<prtF_OrphanMesh> written = tst_RoundTrip(*appended);
  EXPECT_EQ(written->GetMesh(), nullptr);
  EXPECT_EQ(written->GetMeshPartId(), 7u);
  EXPECT_EQ(written->GetId(), appended->GetId());
  // A feature read without its mesh regenerates to nothing.
  EXPECT_TRUE(written->Regenerate(list));

  cls_ClassMetadata const* md = cls_ClassRegistrar::Global().Find(prtF_OrphanMesh::TypeId());
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(md->ParentTypeId(), prtF_Feature::TypeId());
}

// Scale and mirror against the transform written out: each node goes to
// c + s (p - c), mirrored through the plane when asked.
struct PlaneCase {
  char const* name;
  gsl_Point point;
  gsl_Vector normal;
  double scale;
  bool mirror;
};

TEST_F(OrphanMeshTest, ScaleAndMirrorScalesAboutThePlaneAndKeepsEveryElementRightSideOut) {
  PlaneCase const cases[] = {
      {"z plane at origin, mirrored", gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1), 1.0, true},
      {"z plane raised, scaled and mirrored", gsl_Point(0.5, 0.5, 2.0), gsl_Vector(0, 0, 1), 2.0, true},
      {"-z plane, scaled", gsl_Point(1, 1, 1), gsl_Vector(0, 0, -1), 0.5, false},
      {"x plane, mirrored", gsl_Point(1.5, 0, 0), gsl_Vector(1, 0, 0), 1.0, true},
      {"oblique plane, scaled and mirrored", gsl_Point(1, -2, 0.5), gsl_Vector(1, 1, 1), 3.0, true},
      {"oblique plane, scaled", gsl_Point(0, 0, 0), gsl_Vector(0, 2, 1), 1.5, false},
  };
  for (PlaneCase const& c : cases) {
    SCOPED_TRACE(c.name);
    list = ftr_FeatureList();
    Solids solids;
    prtF_OrphanMesh* f = Appended(solids.Feature(&list));
    std::unique_ptr<gme_Mesh> before(ListMesh()->Copy());
    std::vector<double> volumes;
    for (int e = 0; e < before->NumElements(); ++e) {
      volumes.push_back(tst_SignedVolume(*before, e));
      ASSERT_GT(volumes.back(), 0.0) << e;
    }

    ASSERT_TRUE(f->ScaleAndMirror(c.scale, gsl_Plane(c.point, c.normal), c.mirror));
    gme_Mesh const& after = *ListMesh();
    gsl_Vector n = c.normal.Normalized();
    for (int i = 0; i < before->NumNodes(); ++i) {
      double const* p = before->ConstGetNodeData().Coords(i);
      gsl_Vector d(p[0] - c.point.x(), p[1] - c.point.y(), p[2] - c.point.z());
      if (c.mirror) d = d - n * (2.0 * d.Dot(n));
      double const want[3] = {c.point.x() + c.scale * d.x(), c.point.y() + c.scale * d.y(),
                              c.point.z() + c.scale * d.z()};
      double const* got = after.ConstGetNodeData().Coords(i);
      for (int k = 0; k < 3; ++k) {
        // A plane along the z axis needs no rotation: the result is exact.
        if (n.IsParallel(gsl_Vector(0, 0, 1), 1e-12)) EXPECT_EQ(got[k], want[k]) << i << " " << k;
        else EXPECT_NEAR(got[k], want[k], 1e-12) << i << " " << k;
      }
    }
    for (int e = 0; e < after.NumElements(); ++e)
      EXPECT_NEAR(tst_SignedVolume(after, e), volumes[std::size_t(e)] * std::pow(c.scale, 3), 1e-9) << e;
  }
}

TEST_F(OrphanMeshTest, ScaleAndMirrorRefusesWhatWouldCollapseOrInvertTheMeshAndLeavesItAsItWas) {
  Solids solids;
  prtF_OrphanMesh* f = Appended(solids.Feature(&list));
  std::unique_ptr<gme_Mesh> before(ListMesh()->Copy());
  gsl_Plane const z(gsl_Point(), gsl_Vector(0, 0, 1));
  struct Refusal {
    char const* name;
    double scale;
    gsl_Plane plane;
  };
  Refusal const refusals[] = {{"zero scale", 0.0, z},
                              {"negative scale", -1.0, z},
                              {"not a number", std::nan(""), z},
                              {"infinite scale", INFINITY, z},
                              {"plane without a direction", 1.0, gsl_Plane(gsl_Point(), gsl_Vector(0, 0, 0))}};
  for (Refusal const& r : refusals) {
    for (bool mirror : {false, true}) {
      SCOPED_TRACE(r.name);
      EXPECT_FALSE(f->ScaleAndMirror(r.scale, r.plane, mirror));
      EXPECT_TRUE(ListMesh()->SameContent(*before));
    }
  }
  // A list without the instance's mesh has nothing to scale.
  list.DeleteMesh(ftr_OWNER_ID);
  EXPECT_FALSE(f->ScaleAndMirror(2.0, z, true));
  EXPECT_EQ(ListMesh(), nullptr);
}

TEST_F(OrphanMeshTest, DefaultLabelsKeepTheUsersAndNumberTheRestFromOne) {
  Solids solids;
  cow_List<int> labels;
  for (int i = 0; i < solids.NumNodes(); ++i) labels.Append(1000 - i);
  struct LabelCase {
    char const* name;
    bool userNodes, labelCube, labelWedge;
    std::vector<int> cube, wedge, tet;
  };
  LabelCase const cases[] = {
      {"nothing labelled", false, false, false, {1, 2}, {3}, {4, 5, 6}},
      {"user nodes, no element labels", true, false, false, {1, 2}, {3}, {4, 5, 6}},
      {"first class labelled", true, true, false, {500, 501}, {1}, {2, 3, 4}},
      {"second class labelled", false, false, true, {1, 2}, {510}, {3, 4, 5}},
      {"two classes labelled", true, true, true, {500, 501}, {510}, {1, 2, 3}},
  };
  for (LabelCase const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<prtF_OrphanMesh> f(solids.Feature(&list, c.userNodes ? labels : cow_List<int>(), c.labelCube,
                                                      c.labelWedge));
    f->AssignDefaultLabels();
    ome_Mesh const& mesh = *f->GetMesh();
    for (int i = 0; i < mesh.NumNodes(); ++i)
      EXPECT_EQ(mesh.ConstGetNodeData().Label(i), c.userNodes ? 1000 - i : i + 1) << i;
    std::vector<int> const* want[] = {&c.cube, &c.wedge, &c.tet};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < mesh.GetElementClass(k).NumElements(); ++i)
        EXPECT_EQ(mesh.GetElementClass(k).Label(i), (*want[k])[std::size_t(i)]) << k << " " << i;
  }

  // Labels that are not the user's, or no longer one per node, give way.
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(1, 1, 1);
  cow_List<int> user;
  for (int i = 0; i < block->NumNodes(); ++i) user.Append(50 + i);
  block->GetNodeData().SetUserNodeLabels(user);
  block->GetNodeData().Append(9, 9, 9);
  for (int i = 0; i < block->NumNodes(); ++i) block->GetNodeData().SetLabel(i, 70 + 2 * i);
  prtF_OrphanMesh relabelled(ftr_OWNER_ID, &list, 0, std::move(block));
  relabelled.AssignDefaultLabels();
  for (int i = 0; i < relabelled.GetMesh()->NumNodes(); ++i)
    EXPECT_EQ(relabelled.GetMesh()->ConstGetNodeData().Label(i), i + 1);
}

TEST_F(OrphanMeshTest, NodesAndElementsThatDoNotFitAreRefusedAndNothingIsTaken) {
  Solids solids;
  cow_List<int> shortLabels;
  shortLabels.Append(1);
  // Whole label lists, one with a label below 1 and one with a label twice.
  cow_List<int> zeroLabels, twiceLabels;
  for (int i = 0; i < 18; ++i) {
    zeroLabels.Append(i == 7 ? 0 : i + 1);
    twiceLabels.Append(i == 11 ? 3 : i + 1);
  }
  struct Bad {
    char const* name;
    int nodes;
    cow_List<int> labels;
    bool nullClass;
    char const* text;
  };
  Bad const cases[] = {
      {"fewer coordinates than nodes", 30, cow_List<int>(), false, "The orphan mesh has 30 nodes but 18 node coordinates."},
      {"a label list of another length", 18, shortLabels, false, "The orphan mesh has 18 nodes but 1 node labels."},
      {"a node label below 1", 18, zeroLabels, false, "The orphan mesh has node label 0, below 1."},
      {"a node label twice", 18, twiceLabels, false, "The orphan mesh has node label 3 twice."},
      {"an element past the last node", 17, cow_List<int>(), false,
       "An element of the orphan mesh refers to node 17, which the mesh does not have."},
      {"a missing class", 18, cow_List<int>(), true, "An element class of the orphan mesh is missing."},
      {"a negative node count", -1, cow_List<int>(), false,
       "An orphan mesh needs a node count and element classes of 0 or more."},
  };
  for (Bad const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<bme_ElementClass>> classes = solids.Classes();
    if (c.nullClass) classes[1].reset();
    EXPECT_THROW_TEXT(
        (void)prtF_OrphanMesh(ftr_OWNER_ID, &list, 0, c.nodes, c.labels, solids.Coords(), std::move(classes)),
        nex_TextException, c.text);
  }
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(OrphanMeshTest, TheAccessorFindsOrphanMeshFeaturesByNameAndIdentifier) {
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, BRepPrimAPI_MakeBox(1, 1, 1).Shape())));
  int tool = list.Ids()[0];
  int first = Appended(std::make_unique<prtF_OrphanMesh>(ftr_OWNER_ID, &list, 1, tst_QuadBlock(2, 2)))->GetId();
  int second = Appended(std::make_unique<prtF_OrphanMesh>(ftr_OWNER_ID, &list, 2, tst_QuadBlock(1, 1)))->GetId();
  using Accessor = ftr_Accessor<prtF_OrphanMesh>;
  EXPECT_EQ(Accessor::GetIds(list, false), (cow_List<int>{first, second}));
  EXPECT_EQ(Accessor::GetNumber(list, false), 2);
  EXPECT_EQ(Accessor::GetNames(list, false), (cow_List<cow_String>{"Orphan mesh-1", "Orphan mesh-2"}));
  ASSERT_NE(Accessor::ConstGetActive(list, cow_String("Orphan mesh-2")), nullptr);
  EXPECT_EQ(Accessor::ConstGetActive(list, cow_String("Orphan mesh-2"))->GetMeshPartId(), 2u);
  EXPECT_EQ(Accessor::ConstGetActive(list, first)->GetMeshPartId(), 1u);

  ASSERT_TRUE(list.Suppress(first, false));
  EXPECT_EQ(Accessor::ConstGetActive(list, cow_String("Orphan mesh-1")), nullptr);
  EXPECT_EQ(Accessor::ConstGetActive(list, first), nullptr);
  EXPECT_NE(Accessor::ConstGet(list, cow_String("Orphan mesh-1"), false), nullptr);
  EXPECT_EQ(Accessor::GetActiveIds(list), (cow_List<int>{second}));
  EXPECT_EQ(Accessor::GetNumberActive(list), 1);
  EXPECT_EQ(Accessor::GetActiveNames(list), (cow_List<cow_String>{"Orphan mesh-2"}));
  EXPECT_EQ(Accessor::GetName(list, first), cow_String("Orphan mesh-1"));
  EXPECT_EQ(Accessor::GetId(list, cow_String("Orphan mesh-1")), first);

  EXPECT_EQ(Accessor::GetName(list, tool), cow_String());
  EXPECT_EQ(Accessor::GetName(list, 999), cow_String());
  EXPECT_EQ(Accessor::GetId(list, list.ConstGet(tool)->GetName()), 0);
  EXPECT_EQ(Accessor::GetId(list, cow_String("no such feature")), 0);
  EXPECT_EQ(Accessor::ConstGet(list, tool, false), nullptr);
}

class MeshOnlyPartTest : public tst_ModelFixture {};

TEST_F(MeshOnlyPartTest, APartHoldingOnlyAnOrphanMeshKeepsItThroughItsRegeneration) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  ftr_Theory theory;
  ptoK_Part part(theory, "Mesh-only", ftr_ORPHAN_MESH_PART_KIND);
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_OrphanMesh>(ftr_OWNER_ID, &list, 1000, tst_HexBlock(3, 2, 1))));
  EXPECT_EQ(part.PrimaryObjectKind(), 131);
  EXPECT_TRUE(part.HasOrphanMesh());
  EXPECT_FALSE(part.HasGeometry(true));
  ASSERT_NE(ptoK_ConstGetMesh(part), nullptr);
  EXPECT_EQ(ptoK_ConstGetMesh(part)->NumElements(), 6);

  // The replay runs the feature, which holds no mesh now: the part keeps its own.
  EXPECT_TRUE(part.Regenerate(model));
  ASSERT_NE(ptoK_ConstGetMesh(part), nullptr);
  EXPECT_EQ(ptoK_ConstGetMesh(part)->NumElements(), 6);

  auto* f = static_cast<prtF_OrphanMesh*>(list.Get(list.Ids()[0]));
  ASSERT_TRUE(f->ScaleAndMirror(2.0, gsl_Plane(gsl_Point(), gsl_Vector(0, 0, 1)), true));
  EXPECT_TRUE(part.Regenerate(model));
  EXPECT_EQ(ptoK_ConstGetMesh(part)->ConstGetNodeData().Coords(ptoK_ConstGetMesh(part)->NumNodes() - 1)[2], -2.0);
}

}  // namespace
