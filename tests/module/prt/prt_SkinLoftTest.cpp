// The skin loft through wire edges of a part: frustums between square
// wires by volume, guide paths against end conditions (whichever was set
// last builds the loft), cuts into a block and shells, the keep-internal
// parameter, the debug dumps, sections and paths left short, the failed
// Boolean that keeps the wire edges, copies, status lines and the stored
// form with its tangency texts.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mem_OwnedAs.h"
#include "omu_CommandException.h"
#include "prtF_SkinLoft.h"
#include "prt_BlockFixture.h"
#include "tst_Geometry.h"
#include "prt_Sketches.h"
#include "typ_DebugFlags.h"

namespace {
double const Frustum = 1750.0 / 3.0;

// A square wire of side `size` centred on (cx, cy) at height z.
TopoDS_Shape SquareWire(double z, double size, double cx = 0, double cy = 0) {
  double h = size / 2;
  return BRepBuilderAPI_MakePolygon(gp_Pnt(cx - h, cy - h, z), gp_Pnt(cx + h, cy - h, z), gp_Pnt(cx + h, cy + h, z),
                                    gp_Pnt(cx - h, cy + h, z), true)
      .Wire();
}

class SkinLoftTest : public prt_PartFixture {
public:
  void TearDown() override { typ_DebugFlags::Reset(); }
  // The part: the shapes joined, as one first feature.
  void Body(std::vector<TopoDS_Shape> const& shapes) { ASSERT_TRUE(Add(new tst_ToolFeature(&list, tst_Compound(shapes)))); }
  // The part's edges through the midpoints of a square's sides.
  cow_List<gml_InstanceGC> Square(double z, double size, double cx = 0, double cy = 0) const {
    double h = size / 2;
    cow_List<gml_InstanceGC> edges;
    for (gsl_Point p : {gsl_Point(cx, cy - h, z), gsl_Point(cx + h, cy, z), gsl_Point(cx, cy + h, z),
                        gsl_Point(cx - h, cy, z)})
      edges.Append(gml_InstanceGC(ftr_OWNER_ID, Model()->FindAt(gml_EdgeKind, p)));
    return edges;
  }
  cow_List<gml_InstanceGC> EdgeAt(gsl_Point const& p) const {
    return {gml_InstanceGC(ftr_OWNER_ID, Model()->FindAt(gml_EdgeKind, p))};
  }
  std::unique_ptr<prtF_SkinLoft> Make(int type, std::vector<cow_List<gml_InstanceGC>> const& sections,
                                      bool keep = false) {
    return std::make_unique<prtF_SkinLoft>(int(ftr_OWNER_ID), type, int(sections.size()), &list, sections.data(),
                                           keep);
  }
  int WireEdges() const { return Model()->NumberOfWireEdges(); }
};

TEST_F(SkinLoftTest, TypeIdentifierAndRegistration) {
  EXPECT_EQ(prtF_SkinLoft::TypeId(), 39780390u);
  ExpectRegistered({prtF_SkinLoft::TypeId()}, prtF_Feature::TypeId());
}

// Square wires 10 and 5 wide, 10 apart: the frustum, its wire edges gone.
TEST_F(SkinLoftTest, FrustumThroughWireEdges) {
  Body({SquareWire(0, 10), SquareWire(10, 5)});
  EXPECT_EQ(WireEdges(), 8);
  auto f = Make(71, {Square(0, 10), Square(10, 5)}, true);
  EXPECT_TRUE(f->IsOk());
  EXPECT_TRUE(f->IsComplete());
  EXPECT_EQ(f->SectionCount(), 2);
  EXPECT_EQ(f->Section(1).Count(), 4);
  ftr_Param const* keep = f->GetParamByName("keepInternalBoundaries");
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(keep->value, 1.0);
  EXPECT_EQ(std::string(keep->text.Text()), "Keep internal boundaries");
  f->SetEndCondition(prtF_TANGENCY_NONE, 0, 0, prtF_TANGENCY_NONE, 0, 0);
  prtF_SkinLoft* kept = f.get();
  ASSERT_TRUE(Add(f.release())) << ErrorText();
  EXPECT_TRUE(kept->IsOk());
  EXPECT_NEAR(Volume(), Frustum, Frustum * 1e-6);
  EXPECT_EQ(WireEdges(), 0);
  std::string id = std::to_string(kept->GetId());
  std::ostringstream out;
  kept->Print(out);
  EXPECT_EQ(out.str(), "SkinLoft feature, id:\t" + id + "\nNmr sections:\t2\n\tStatus\tOK\n");
  kept->Suppress();
  std::ostringstream suppressed;
  kept->Print(suppressed);
  EXPECT_EQ(suppressed.str(), "SkinLoft feature, id:\t" + id + "\nNmr sections:\t2\n\tFeature is suppressed\n\tStatus\tOK\n");
}

// The loft's parents are the features that made its section edges: a block
// added after them and suppressed leaves the loft in place.
TEST_F(SkinLoftTest, ItsParentsAreTheFeaturesThatMadeItsSections) {
  ASSERT_TRUE(Add(new tst_ToolFeature(&list, SquareWire(0, 10))));
  int const lower = list.LastActiveId();
  ASSERT_TRUE(Add(new tst_ToolFeature(&list, SquareWire(10, 5))));
  int const upper = list.LastActiveId();
  AddSmallBlock();
  int const block = list.LastActiveId();
  auto f = Make(71, {Square(0, 10), Square(10, 5)});
  std::vector<int> parents;
  for (int p : f->GetParentIDs()) parents.push_back(p);
  EXPECT_EQ(parents, (std::vector<int>{lower, upper}));
  ASSERT_TRUE(Add(f.release())) << ErrorText();
  int const loft = list.LastActiveId();
  ASSERT_TRUE(list.Suppress(block));
  EXPECT_FALSE(list.ConstGet(loft)->IsSuppressed());
  EXPECT_TRUE(list.ConstGet(loft)->IsOk());
  EXPECT_NEAR(Volume(), Frustum, Frustum * 1e-6);
  ASSERT_TRUE(list.Suppress(upper));
  EXPECT_TRUE(list.ConstGet(loft)->IsSuppressed());
}

// Whichever of SetPaths and SetEndCondition came last decides: paths set
// last build the loft along them and consume the path edge too.
TEST_F(SkinLoftTest, PathsSetLastGuideTheLoft) {
  Body({SquareWire(0, 10), SquareWire(10, 10), BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 10)).Edge()});
  cow_List<gml_InstanceGC> path = EdgeAt(gsl_Point(0, 0, 5));
  ASSERT_FALSE(path[0].IsNull());
  auto f = Make(71, {Square(0, 10), Square(10, 10)});
  f->SetEndCondition(prtF_TANGENCY_RADIAL, 30, 1, prtF_TANGENCY_RADIAL, -30, 1);
  f->SetPaths(1, &path, true);
  EXPECT_TRUE(f->HasPath());
  EXPECT_FALSE(f->AngleDefined());
  EXPECT_TRUE(f->VirtualGuides());
  ASSERT_TRUE(Add(f.release())) << ErrorText();
  EXPECT_NEAR(Volume(), 1000.0, 1.0);  // the square swept along the path
  EXPECT_EQ(WireEdges(), 0);
}

// End conditions set last shape the loft's ends and leave the path edge;
// the stored paths are still written and read back.
TEST_F(SkinLoftTest, EndConditionsSetLastShapeTheEnds) {
  Body({SquareWire(0, 10), SquareWire(10, 10), BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 10)).Edge()});
  cow_List<gml_InstanceGC> path = EdgeAt(gsl_Point(0, 0, 5));
  auto f = Make(71, {Square(0, 10), Square(10, 10)});
  f->SetPaths(1, &path, false);
  f->SetEndCondition(prtF_TANGENCY_RADIAL, 30, 1, prtF_TANGENCY_RADIAL, -30, 1);
  EXPECT_FALSE(f->HasPath());
  EXPECT_TRUE(f->AngleDefined());
  EXPECT_EQ(f->PathCount(), 1);
  std::unique_ptr<prtF_SkinLoft> back = tst_RoundTrip(*f);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->HasPath());
  EXPECT_EQ(back->PathCount(), 1);
  EXPECT_EQ(back->Path(0).Count(), 1);
  EXPECT_EQ(back->StartCondition(), prtF_TANGENCY_RADIAL);
  EXPECT_EQ(back->EndAngle(), -30.0);
  prtF_SkinLoft* kept = f.get();
  ASSERT_TRUE(Add(f.release())) << ErrorText();
  EXPECT_TRUE(kept->IsOk());
  EXPECT_GT(Volume(), 1000.0 + 1.0);  // leaning out at both ends bulges it
  EXPECT_EQ(WireEdges(), 1);          // the path edge stays
}

TEST_F(SkinLoftTest, CutShellAndTheKeepParameter) {
  Body({BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 100, 20).Shape(), SquareWire(5, 10, 50, 50),
        SquareWire(15, 10, 50, 50)});
  auto cut = Make(72, {Square(5, 10, 50, 50), Square(15, 10, 50, 50)}, true);
  EXPECT_EQ(cut->GetParamByName("keepInternalBoundaries"), nullptr);
  prtF_SkinLoft* kept = cut.get();
  ASSERT_TRUE(Add(cut.release())) << ErrorText();
  EXPECT_NEAR(Volume(), 200000.0 - 1000.0, 1e-6);
  EXPECT_FALSE(kept->GetKeepInternalBoundaries());
  EXPECT_EQ(kept->GetParamByName("keepInternalBoundaries"), nullptr);  // never added to a cut
}

TEST_F(SkinLoftTest, ShellLoftAndAStoredLoftWithoutTheParameter) {
  Body({SquareWire(0, 10), SquareWire(10, 5)});
  auto shell = Make(73, {Square(0, 10), Square(10, 5)});
  // A loft of type 73 or 71 that lost its parameter gains it as false.
  shell->SetEndCondition(prtF_TANGENCY_NONE, 0, 0, prtF_TANGENCY_NONE, 0, 0);
  auto bare = Make(72, {Square(0, 10), Square(10, 5)});
  bare->SetFeatureType(71);
  EXPECT_EQ(bare->GetParamByName("keepInternalBoundaries"), nullptr);
  EXPECT_FALSE(bare->GetKeepInternalBoundaries());
  ftr_Param const* gained = bare->GetParamByName("keepInternalBoundaries");
  ASSERT_NE(gained, nullptr);
  EXPECT_EQ(gained->value, 0.0);
  ASSERT_TRUE(Add(shell.release())) << ErrorText();
  EXPECT_EQ(Model()->NumberOfCells(), 0);
  EXPECT_EQ(Model()->NumberOfFaces(), 4);
  EXPECT_EQ(WireEdges(), 0);
}

TEST_F(SkinLoftTest, DebugFlagWritesTheModelBeforeAndAfter) {
  Body({SquareWire(0, 10), SquareWire(10, 5)});
  std::remove("before.sat");
  std::remove("after.sat");
  // At level 1 nothing is written (the cut fails and leaves the part).
  typ_DebugFlags::SetDebugFlags(607, 1);
  auto cut = Make(72, {Square(0, 10), Square(10, 5)});
  EXPECT_FALSE(cut->Regenerate(list));
  EXPECT_FALSE(std::ifstream("before.sat").good());
  EXPECT_FALSE(std::ifstream("after.sat").good());
  typ_DebugFlags::SetDebugFlags(607, 2);
  auto f = Make(71, {Square(0, 10), Square(10, 5)});
  ASSERT_TRUE(f->Regenerate(list)) << ErrorText();
  std::ifstream before("before.sat"), after("after.sat");
  EXPECT_TRUE(before.good());
  EXPECT_TRUE(after.good());
  std::string first;
  EXPECT_TRUE(std::getline(before, first) && !first.empty());
  std::remove("before.sat");
  std::remove("after.sat");
}

// A failed Boolean (nothing left to cut once the wires go) leaves the part
// as it was, wire edges and all.
TEST_F(SkinLoftTest, FailedBooleanKeepsTheWireEdges) {
  Body({SquareWire(0, 10), SquareWire(10, 5)});
  State before = PartState();
  auto cut = Make(72, {Square(0, 10), Square(10, 5)});
  cax_ClearError();
  EXPECT_FALSE(cut->Regenerate(list));
  EXPECT_EQ(ErrorText(), "Can't perform the boolean");
  EXPECT_FALSE(cut->IsOk());
  ExpectUnchanged(before);
  EXPECT_EQ(WireEdges(), 8);
  EXPECT_EQ(Model()->NumberOfEdges(), 8);
  // The same loft as a solid then builds on the part as it was.
  auto solid = Make(71, {Square(0, 10), Square(10, 5)});
  ASSERT_TRUE(Add(solid.release())) << ErrorText();
  EXPECT_NEAR(Volume(), Frustum, Frustum * 1e-6);
}

TEST_F(SkinLoftTest, FailuresKeepThePart) {
  Body({SquareWire(0, 10), SquareWire(10, 5), BRepBuilderAPI_MakeEdge(gp_Pnt(20, 0, 0), gp_Pnt(20, 0, 10)).Edge(),
        BRepBuilderAPI_MakeEdge(gp_Pnt(-20, 0, 0), gp_Pnt(-20, 0, 10)).Edge()});
  State before = PartState();
  auto cut = Make(72, {Square(0, 10), Square(10, 5)});
  // Two guide paths cannot be built: the loft's own message.
  auto guided = Make(71, {Square(0, 10), Square(10, 5)});
  cow_List<gml_InstanceGC> paths[2] = {EdgeAt(gsl_Point(20, 0, 5)), EdgeAt(gsl_Point(-20, 0, 5))};
  cow_List<gml_InstanceGC> const* given = paths;
  guided->SetPaths(2, given, false);
  cax_ClearError();
  EXPECT_FALSE(guided->Regenerate(list));
  EXPECT_EQ(ErrorText(), "Loft feature failed");
  ExpectUnchanged(before);
  // An edge that is gone: false, no message.
  auto solid = Make(71, {Square(0, 10), Square(10, 5)});
  ASSERT_TRUE(Add(solid.release())) << ErrorText();
  std::unique_ptr<prtF_SkinLoft> stale = mem_OwnedAs<prtF_SkinLoft>(cut->Copy());
  cax_ClearError();
  EXPECT_FALSE(stale->Regenerate(list));
  EXPECT_EQ(ErrorText(), "");
  EXPECT_FALSE(stale->IsOk());
}

// An entry without an instance: in the second of three sections it ends
// that section, the third is filled; in SetPaths it ends all later paths.
// Such a loft is not OK and fails every regeneration.
TEST_F(SkinLoftTest, EntriesWithoutAnInstance) {
  Body({SquareWire(0, 10), SquareWire(5, 8), SquareWire(10, 5), BRepBuilderAPI_MakeEdge(gp_Pnt(20, 0, 0), gp_Pnt(20, 0, 10)).Edge()});
  cow_List<gml_InstanceGC> middle = Square(5, 8);
  cow_List<gml_InstanceGC> broken;
  broken.Append(middle[0]);
  broken.Append(gml_InstanceGC(0, middle[1].Component()));
  broken.Append(middle[2]);
  auto f = Make(71, {Square(0, 10), broken, Square(10, 5)});
  EXPECT_FALSE(f->IsOk());
  EXPECT_FALSE(f->IsComplete());
  EXPECT_EQ(f->Section(0).Count(), 4);
  EXPECT_EQ(f->Section(1).Count(), 1);
  EXPECT_EQ(f->Section(2).Count(), 4);
  State before = PartState();
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(f->Regenerate(list));
    ExpectUnchanged(before);
  }
  auto p = Make(71, {Square(0, 10), Square(10, 5)});
  EXPECT_TRUE(p->IsOk());
  cow_List<gml_InstanceGC> paths[3] = {EdgeAt(gsl_Point(20, 0, 5)), {gml_InstanceGC()}, EdgeAt(gsl_Point(20, 0, 5))};
  cow_List<gml_InstanceGC> const* given = paths;
  p->SetPaths(3, given, false);
  EXPECT_FALSE(p->IsOk());
  ASSERT_EQ(p->PathCount(), 3);
  EXPECT_EQ(p->Path(0).Count(), 1);
  EXPECT_EQ(p->Path(1).Count(), 0);
  EXPECT_EQ(p->Path(2).Count(), 0);
  EXPECT_FALSE(p->Regenerate(list));
  ExpectUnchanged(before);
}

// A loft left short, in a section or in its paths, stays short through its
// stored form: read back it fails as the written one does, and a whole
// loft reads back whole.
TEST_F(SkinLoftTest, ALoftLeftShortStaysShortThroughItsStoredForm) {
  Body({SquareWire(0, 10), SquareWire(5, 8), SquareWire(10, 5), BRepBuilderAPI_MakeEdge(gp_Pnt(20, 0, 0), gp_Pnt(20, 0, 10)).Edge()});
  cow_List<gml_InstanceGC> middle = Square(5, 8);
  cow_List<gml_InstanceGC> broken;
  broken.Append(middle[0]);
  broken.Append(gml_InstanceGC(0, middle[1].Component()));
  auto sections = Make(71, {Square(0, 10), broken, Square(10, 5)});
  auto paths = Make(71, {Square(0, 10), Square(10, 5)});
  cow_List<gml_InstanceGC> given[2] = {EdgeAt(gsl_Point(20, 0, 5)), {gml_InstanceGC()}};
  paths->SetPaths(2, given, false);
  auto whole = Make(71, {Square(0, 10), Square(5, 8), Square(10, 5)});
  State before = PartState();
  for (prtF_SkinLoft const* f : {sections.get(), paths.get(), whole.get()}) {
    SCOPED_TRACE(f == whole.get() ? "whole" : f == paths.get() ? "paths" : "sections");
    std::unique_ptr<prtF_SkinLoft> back = tst_RoundTrip(*f);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->IsComplete(), f->IsComplete());
    EXPECT_EQ(back->SectionCount(), f->SectionCount());
    if (f->IsComplete()) continue;
    EXPECT_EQ(back->Section(1).Count(), f->Section(1).Count());
    EXPECT_FALSE(back->Regenerate(list));
    EXPECT_FALSE(back->IsOk());
    ExpectUnchanged(before);
    // And so does a copy of the read one.
    std::unique_ptr<prtF_SkinLoft> copy = mem_OwnedAs<prtF_SkinLoft>(back->Copy());
    EXPECT_FALSE(copy->IsComplete());
  }
  EXPECT_TRUE(whole->IsComplete());
}

TEST_F(SkinLoftTest, CopiesAssignmentAndTheStoredForm) {
  TopoDS_Shape spine = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 10)).Edge();
  Body({SquareWire(0, 10), SquareWire(10, 5), spine});
  cow_List<gml_InstanceGC> path = EdgeAt(gsl_Point(0, 0, 5));
  auto f = Make(73, {Square(0, 10), Square(10, 5)});
  f->SetPaths(1, &path, true);
  f->SetEndCondition(prtF_TANGENCY_NORMAL, 1.5, 2.5, prtF_TANGENCY_SPECIFIED, 3.5, 4.5);
  // Without the has-path flag a copy has no paths.
  std::unique_ptr<prtF_SkinLoft> copy = mem_OwnedAs<prtF_SkinLoft>(f->Copy());
  EXPECT_EQ(copy->PathCount(), 0);
  EXPECT_TRUE(copy->Uid() == f->Uid());
  EXPECT_EQ(copy->Section(1).Count(), 4);
  EXPECT_EQ(copy->EndMagnitude(), 4.5);
  auto other = Make(71, {Square(0, 10)});
  cls_Uid otherUid = other->Uid();
  *other = *f;
  EXPECT_TRUE(other->Uid() == otherUid);
  EXPECT_EQ(other->SectionCount(), 2);
  EXPECT_EQ(other->GetFeatureType(), 73);
  std::unique_ptr<prtF_SkinLoft> back = tst_RoundTrip(*f);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->Uid() == f->Uid());
  EXPECT_EQ(back->GetFeatureType(), 73);
  EXPECT_EQ(back->IsOk(), f->IsOk());
  EXPECT_EQ(back->SectionCount(), 2);
  EXPECT_EQ(back->Section(0).Count(), 4);
  EXPECT_EQ(back->PathCount(), 1);
  EXPECT_FALSE(back->HasPath());
  EXPECT_TRUE(back->VirtualGuides());
  EXPECT_TRUE(back->AngleDefined());
  EXPECT_EQ(back->StartCondition(), prtF_TANGENCY_NORMAL);
  EXPECT_EQ(back->EndCondition(), prtF_TANGENCY_SPECIFIED);
  EXPECT_EQ(back->StartAngle(), 1.5);
  EXPECT_EQ(back->StartMagnitude(), 2.5);
  EXPECT_EQ(back->EndAngle(), 3.5);
  EXPECT_EQ(back->EndMagnitude(), 4.5);
  // The read loft builds as the written one.
  ASSERT_TRUE(Add(back.release())) << ErrorText();
  EXPECT_EQ(Model()->NumberOfCells(), 0);
  EXPECT_GT(Model()->NumberOfFaces(), 0);
}

// Tangency texts outside the table, or none at all, fail the read with
// the enumeration's value error.
TEST_F(SkinLoftTest, StoredConditionOutsideTheTable) {
  Body({SquareWire(0, 10), SquareWire(10, 5)});
  auto f = Make(71, {Square(0, 10), Square(10, 5)});
  struct Case {
    char const* name;
    char const* start;  // null: not stored
    std::string message;
  } const cases[] = {
      {"unknown text", "SIDEWAYS",
       "omu_PrimEnum(const cow_String&) - str not allowed: SIDEWAYS  Permissible: "},
      {"absent", nullptr, "omu_PrimEnum(const cow_String&) - str not allowed: 0  Permissible: "},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Writer w;
    cls_WriteVisitor root = w.Root();
    ASSERT_TRUE(root.StartWrite(prtF_SkinLoft::TypeId(), cls_Uid()));
    f->prtF_Feature::DBWrite(cls_WriteVisitor(root, prtF_Feature::TypeId()));
    if (c.start) root.WriteString(cls_FieldHandle("_startcond", 6), cow_String(c.start));
    root.WriteString(cls_FieldHandle("_endcond", 7), cow_String("NONE"));
    cls_Reader reader(w.Bytes());
    try {
      std::unique_ptr<prtF_SkinLoft> read(reader.ReadRoot<prtF_SkinLoft>(prtF_SkinLoft::TypeId()));
      ADD_FAILURE() << "read";
    } catch (omu_ValueErrorException const& e) {
      std::string what = e.what();
      EXPECT_EQ(what.substr(0, c.message.size()), c.message);
      EXPECT_NE(what.find("NONE"), std::string::npos);
    }
  }
}
}  // namespace
