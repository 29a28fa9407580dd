// Persistent identity: entities described before a split, a Boolean or a
// repair are found again after it, and removed ones are reported as gone.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <map>
#include <string>
#include <tuple>
#include <typeinfo>

#include "gml_Construct.h"
#include "gml_LocalBoolean.h"
#include "gml_Repair.h"
#include "geu_GeomDescriptor.h"
#include "tst_Geometry.h"

namespace {
std::unique_ptr<geu_GeomDescriptor> Describe(gml_GeometricComponent const* gc) {
  return std::unique_ptr<geu_GeomDescriptor>(geu_MakeDescriptor(*gc));
}

TEST(PersistentIdentity, FreshBodyNumbersIdsByIndex) {
  auto m = tst_Model(tst_LBracket);
  for (int i = 1; i <= m->NumberOfFaces(); ++i) EXPECT_EQ(m->GetFace(i)->PersistentId(), i);
  EXPECT_EQ(m->LastPersistentId(gml_EdgeKind), 18);
  EXPECT_EQ(m->GetLoop(1)->PersistentId(), 0);
}

// Splitting the box by the plane z = 1.5: the top face keeps its id, the
// side faces become two pieces each and the descriptor picks the piece on
// its reference point.
TEST(PersistentIdentity, FacesFoundAgainAfterAPlaneSplit) {
  auto m = tst_Model(tst_Box);
  gml_FaceGI* top = m->GetFace(tst_BoxTopFace);
  int topId = top->PersistentId();
  auto topDesc = Describe(top);
  auto side = Describe(tst_FaceNear(*m, gsl_Point(0, 1, 1.5)));
  auto upper = Describe(tst_FaceNear(*m, gsl_Point(0, 1, 1.5)));
  upper->SetReferencePoint(gsl_Point(0, 1, 2.5));
  auto lower = Describe(tst_FaceNear(*m, gsl_Point(0, 1, 1.5)));
  lower->SetReferencePoint(gsl_Point(0, 1, 0.5));
  auto edge = Describe(m->FindAt(gml_EdgeKind, gsl_Point(0.5, 2, 3)));
  auto corner = Describe(m->FindAt(gml_VertexKind, gsl_Point(1, 2, 3)));
  auto cell = Describe(m->GetCell(1));

  ASSERT_TRUE(gml_Split::CellsByPlane(m.get(), {}, gsl_Point(0, 0, 1.5), gsl_Vector(0, 0, 1)));
  EXPECT_EQ(m->NumberOfCells(), 2);
  EXPECT_EQ(m->NumberOfFaces(), 11);

  gml_FaceGI* again = topDesc->FindFaceUnique(m.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->PersistentId(), topId);
  EXPECT_NEAR(again->Centroid().z(), 3.0, 1e-9);

  gml_FaceGI* up = upper->FindFaceUnique(m.get());
  gml_FaceGI* down = lower->FindFaceUnique(m.get());
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_NEAR(up->Centroid().z(), 2.25, 1e-9);
  EXPECT_NEAR(down->Centroid().z(), 0.75, 1e-9);
  gml_FaceGI* piece = side->FindFaceUnique(m.get());
  ASSERT_NE(piece, nullptr);
  EXPECT_TRUE(piece->Contains(side->ReferencePoint(), 1e-6));
  std::vector<gml_GeometricComponent*> pieces = gml_GetSplitGCs(m.get(), gml_FaceKind, side->PersistentId());
  ASSERT_EQ(pieces.size(), 2u);
  for (auto* p : pieces) EXPECT_NEAR(static_cast<gml_FaceGI*>(p)->Centroid().x(), 0.0, 1e-9);

  // An edge and a vertex the plane does not touch keep their ids.
  ASSERT_NE(edge->FindEdgeUnique(m.get()), nullptr);
  EXPECT_TRUE(edge->FindEdgeUnique(m.get())->Midpoint().IsEqual(gsl_Point(0.5, 2, 3)));
  ASSERT_NE(corner->FindVertexUnique(m.get()), nullptr);
  EXPECT_TRUE(corner->FindVertexUnique(m.get())->Point().IsEqual(gsl_Point(1, 2, 3)));
  // The split cell is found by its reference point (its centroid, z = 1.5,
  // lies on the cut, so both pieces hold it: no unique answer).
  EXPECT_EQ(cell->FindCellUnique(m.get()), nullptr);
  EXPECT_NE(cell->FindEntityUnique(m.get(), true), nullptr);
  // A descriptor answers only for its own kind.
  EXPECT_EQ(topDesc->FindEdgeUnique(m.get()), nullptr);
}

TEST(PersistentIdentity, RemovedFaceIsReportedGone) {
  auto m = tst_Model(tst_Box);
  auto top = Describe(m->GetFace(tst_BoxTopFace));
  auto side = Describe(tst_FaceNear(*m, gsl_Point(0, 1, 1.5)));
  // Cutting away everything above z = 2 removes the top face and trims the sides.
  TopoDS_Shape tool = BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, 2), gp_Pnt(2, 3, 4)).Shape();
  ASSERT_TRUE(gml_Construct::Boolean(tool, m.get(), gml_Subtract));
  EXPECT_EQ(m->NumberOfFaces(), 6);
  EXPECT_NEAR(m->Volume(), 4.0, 1e-9);
  EXPECT_EQ(top->FindFaceUnique(m.get()), nullptr);
  EXPECT_TRUE(m->FindByPersistentId(gml_FaceKind, top->PersistentId()).empty());
  gml_FaceGI* trimmed = side->FindFaceUnique(m.get());
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(trimmed->PersistentId(), side->PersistentId());
  EXPECT_NEAR(trimmed->Centroid().z(), 1.0, 1e-9);
  // The new top face has an id never given out before.
  auto* newTop = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(0.5, 1, 2)));
  ASSERT_NE(newTop, nullptr);
  EXPECT_GT(newTop->PersistentId(), 6);

  // Removing a face by repair reports it gone too, and opens the cell.
  auto bottom = Describe(tst_FaceNear(*m, gsl_Point(0.5, 1, 0)));
  ASSERT_TRUE(gml_Repair::RemoveFaces(m.get(), {static_cast<gml_FaceGI*>(bottom->FindFaceUnique(m.get()))}));
  EXPECT_EQ(bottom->FindFaceUnique(m.get()), nullptr);
  EXPECT_EQ(m->NumberOfCells(), 0);
  EXPECT_EQ(m->NumberOfFaces(), 5);
  EXPECT_EQ(m->GetFreeEdgeEntityList().size(), 4u);
  EXPECT_NE(side->FindFaceUnique(m.get()), nullptr);
}

// A face split and merged back is still found from a descriptor taken first.
TEST(PersistentIdentity, IdsFollowASplitAndAMerge) {
  auto m = tst_Model(tst_Box);
  auto top = Describe(m->GetFace(tst_BoxTopFace));
  auto bottom = Describe(tst_FaceNear(*m, gsl_Point(0.5, 1, 0)));
  ASSERT_TRUE(gml_Split::FaceByPlane(m.get(), {m->GetFace(tst_BoxTopFace)}, gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0)));
  EXPECT_EQ(m->NumberOfCells(), 1);
  EXPECT_EQ(m->NumberOfFaces(), 7);
  EXPECT_EQ(gml_GetSplitGCs(m.get(), gml_FaceKind, top->PersistentId()).size(), 2u);
  EXPECT_EQ(bottom->FindFaceUnique(m.get())->PersistentId(), bottom->PersistentId());

  auto* cut = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, gsl_Point(0.5, 1, 3)));
  ASSERT_NE(cut, nullptr);
  ASSERT_TRUE(gml_Repair::RemoveEdges(m.get(), {cut}));
  EXPECT_EQ(m->NumberOfFaces(), 6);
  gml_FaceGI* merged = top->FindFaceUnique(m.get());
  ASSERT_NE(merged, nullptr);
  EXPECT_NEAR(merged->Area(), 2.0, 1e-9);
}

TopoDS_Shape Block(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

std::string CellText(gml_GeometricModel const& m, int cell) {
  std::string const* text = m.GetStringAttribute(m.GetCell(cell), "material");
  return text ? *text : "(none)";
}

// Every face, edge and vertex of `before` is one entity of `after` with
// its own id.
void ExpectEarlierIdsKept(gml_GeometricModel const& before, gml_GeometricModel const& after) {
  for (int kind : {gml_FaceKind, gml_EdgeKind, gml_VertexKind})
    for (int i = 1; i <= before.NumberOf(kind); ++i) {
      int const id = before.GetComponent(kind, i)->PersistentId();
      std::vector<gml_GeometricComponent*> found = after.FindByPersistentId(kind, id);
      ASSERT_EQ(found.size(), 1u) << "kind " << kind << " id " << id;
      EXPECT_EQ(found[0]->PersistentId(), id) << "kind " << kind;
    }
}

// A cell's text stays on the cell a fuse makes from it, whether the boss
// joins the body on the face it stands on or through the kernel's
// whole-body fuse; the cell takes the id the fuse gives it and every other
// entity keeps its own, boss after boss.
TEST(PersistentIdentity, CellTextsFollowTheCellABossIsUnitedWith) {
  struct Road {
    char const* name;
    TopoDS_Shape first, second;
    bool local;
  };
  auto cylinder = [](double x, double y) {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 2), gp_Dir(0, 0, 1)), 1.0, 1.0).Shape();
  };
  Road const roads[] = {
      {"block standing on the top face", Block(1, 1, 2, 3, 3, 3), Block(6, 6, 2, 8, 8, 4), true},
      {"block sunk into the top face", Block(1, 1, 1, 3, 3, 3), Block(6, 6, 1, 8, 8, 4), false},
      {"cylinder standing on the top face", cylinder(2, 2), cylinder(7, 7), false},
  };
  for (Road const& road : roads) {
    SCOPED_TRACE(road.name);
    gml_GeometricModel base(Block(0, 0, 0, 10, 10, 2));
    base.SetStringAttribute(base.GetCell(1), "material", "steel");
    base.SetStringAttribute(base.GetCell(1), "colour", "grey");
    ASSERT_EQ(gml_LocalBoolean::Unite(road.first, base) != nullptr, road.local);
    std::unique_ptr<gml_GeometricModel> once = gml_Construct::BooleanCopy(road.first, base, gml_Unite);
    ASSERT_NE(once, nullptr);
    ASSERT_EQ(once->NumberOfCells(), 1);
    EXPECT_EQ(CellText(*once, 1), "steel");
    std::string const* colour = once->GetStringAttribute(once->GetCell(1), "colour");
    EXPECT_EQ(colour ? *colour : "(none)", "grey");
    EXPECT_EQ(once->GetCell(1)->PersistentId(), 2);
    ExpectEarlierIdsKept(base, *once);

    ASSERT_EQ(gml_LocalBoolean::Unite(road.second, *once) != nullptr, road.local);
    std::unique_ptr<gml_GeometricModel> twice = gml_Construct::BooleanCopy(road.second, *once, gml_Unite);
    ASSERT_NE(twice, nullptr);
    ASSERT_EQ(twice->NumberOfCells(), 1);
    EXPECT_EQ(CellText(*twice, 1), "steel");
    EXPECT_EQ(twice->GetCell(1)->PersistentId(), 3);
    ExpectEarlierIdsKept(*once, *twice);
  }
}

// Cells a bridge fuses into one take the texts of the largest earlier id,
// as merged faces do; a cell the tool leaves alone keeps its id and text.
TEST(PersistentIdentity, CellsFusedIntoOneTakeTheTextsOfTheLastCell) {
  gml_GeometricModel base(
      tst_Compound({Block(0, 0, 0, 4, 4, 2), Block(6, 0, 0, 10, 4, 2), Block(0, 6, 0, 4, 10, 2)}));
  ASSERT_EQ(base.NumberOfCells(), 3);
  char const* const texts[] = {"steel", "brass", "copper"};
  for (int c = 1; c <= 3; ++c) base.SetStringAttribute(base.GetCell(c), "material", texts[c - 1]);
  std::unique_ptr<gml_GeometricModel> bridged =
      gml_Construct::BooleanCopy(Block(3, 1, 1, 7, 3, 3), base, gml_Unite);
  ASSERT_NE(bridged, nullptr);
  ASSERT_EQ(bridged->NumberOfCells(), 2);
  std::map<std::string, int> idOf;
  for (int c = 1; c <= 2; ++c) idOf[CellText(*bridged, c)] = bridged->GetCell(c)->PersistentId();
  ASSERT_EQ(idOf.size(), 2u);
  ASSERT_EQ(idOf.count("copper"), 1u);
  EXPECT_EQ(idOf["copper"], base.GetCell(3)->PersistentId());
  ASSERT_EQ(idOf.count("brass"), 1u);
  EXPECT_GT(idOf["brass"], 3);
}

// Ids a body brings along (an assembly Boolean's), however far apart, are
// the entities' own: each is found by its id, an id given twice goes to the
// first entity and the second takes the next after the largest, entities
// without one follow; a split then carries them as it carries any.
TEST(PersistentIdentity, IdsTakenFromTheBodyAreFoundWhateverTheirSize) {
  auto m = tst_Model(tst_Box);
  int const n = m->NumberOfFaces();
  ASSERT_EQ(n, 6);
  std::vector<int> const given = {2000000000, 7, 123456789, 7, 0, 40};
  std::vector<cax_StringAttribute> attributes;
  for (int i = 1; i <= n; ++i)
    if (given[std::size_t(i - 1)] > 0)
      attributes.push_back({m->GetFace(i)->Shape(), "VXM_PERS_ID", std::to_string(given[std::size_t(i - 1)])});
  m->TakePersistentIds(attributes);
  std::vector<int> const expected = {2000000000, 7, 123456789, 2000000001, 2000000002, 40};
  for (int i = 1; i <= n; ++i) {
    int const id = expected[std::size_t(i - 1)];
    EXPECT_EQ(m->GetFace(i)->PersistentId(), id) << "face " << i;
    std::vector<gml_GeometricComponent*> found = m->FindByPersistentId(gml_FaceKind, id);
    ASSERT_EQ(found.size(), 1u) << "id " << id;
    EXPECT_EQ(found[0], m->GetFace(i));
  }
  EXPECT_EQ(m->LastPersistentId(gml_FaceKind), 2000000002);
  EXPECT_TRUE(m->FindByPersistentId(gml_FaceKind, 8).empty());
  EXPECT_TRUE(m->FindByPersistentId(gml_FaceKind, 2000000003).empty());

  // The top face split in two: both pieces stand for its id, every other
  // face keeps its own.
  gml_FaceGI* top = m->GetFace(tst_BoxTopFace);
  int const topId = top->PersistentId();
  ASSERT_TRUE(gml_Split::FaceByPlane(m.get(), {top}, gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0)));
  EXPECT_EQ(m->FindByPersistentId(gml_FaceKind, topId).size(), 2u);
  for (int id : expected)
    if (id != topId) EXPECT_EQ(m->FindByPersistentId(gml_FaceKind, id).size(), 1u) << "id " << id;
  EXPECT_GT(m->LastPersistentId(gml_FaceKind), 2000000002);
}

// A row of four unit cells; the middle one [1, 2] cut by y = 0.5. The cut
// reaches the faces it shares with its neighbours, which are split with it
// so the mesh of cells stays conforming; the far cell [3, 4] is not touched
// at all, and every entity the cut misses keeps its id.
TEST(PersistentIdentity, CellSplitReachesOnlyTheCellsItCuts) {
  auto m = std::make_unique<gml_GeometricModel>(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 4.0, 1.0, 1.0).Shape());
  auto cellAt = [&](double x, double y) { return gml_Cast<gml_CellGI>(m->FindAt(gml_CellKind, gsl_Point(x, y, 0.5))); };
  for (int i = 1; i <= 3; ++i)
    ASSERT_TRUE(gml_Split::CellsByPlane(m.get(), {cellAt(i + 0.5, 0.5)}, gsl_Point(i, 0, 0), gsl_Vector(1, 0, 0)));
  ASSERT_EQ(m->NumberOfCells(), 4);
  TopoDS_Shape far = cellAt(3.5, 0.5)->Shape();
  std::vector<std::tuple<int, int, gsl_Point>> untouched;
  for (int kind : {gml_FaceKind, gml_EdgeKind, gml_VertexKind})
    for (int i = 1; i <= m->NumberOf(kind); ++i) {
      gml_GeometricComponent* c = m->GetComponent(kind, i);
      gsl_BBox b = c->BBox();
      if (b.Low().y() > 0.5 || b.High().y() < 0.5 || b.High().x() < 1 || b.Low().x() > 2) untouched.push_back({kind, c->PersistentId(), b.Center()});
    }

  ASSERT_TRUE(gml_Split::CellsByPlane(m.get(), {cellAt(1.5, 0.5)}, gsl_Point(0, 0.5, 0), gsl_Vector(0, 1, 0)));
  EXPECT_EQ(m->NumberOfCells(), 5);
  EXPECT_TRUE(cellAt(3.5, 0.5)->Shape().IsSame(far));
  EXPECT_NEAR(cellAt(1.5, 0.25)->Volume() + cellAt(1.5, 0.75)->Volume(), 1.0, 1e-9);
  // The shared faces x = 1 and x = 2: two pieces each, each between two cells.
  for (double x : {1.0, 2.0})
    for (double y : {0.25, 0.75}) {
      auto* f = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(x, y, 0.5)));
      ASSERT_NE(f, nullptr);
      EXPECT_NE(f->PtrFrontCell(), nullptr);
      EXPECT_NE(f->PtrBackCell(), nullptr);
      EXPECT_NE(f->PtrFrontCell(), f->PtrBackCell());
      EXPECT_NEAR(f->Area(), 0.5, 1e-9);
    }
  for (auto const& [kind, id, centre] : untouched) {
    std::vector<gml_GeometricComponent*> now = m->FindByPersistentId(kind, id);
    ASSERT_EQ(now.size(), 1u) << "kind " << kind << " id " << id;
    EXPECT_TRUE(now[0]->BBox().Center().IsEqual(centre)) << "kind " << kind << " id " << id;
  }
}

TEST(PersistentIdentity, FaceSplitBetweenTwoPoints) {
  auto m = tst_Model(tst_Box);
  ASSERT_TRUE(gml_Split::FaceBetweenPoints(m.get(), m->GetFace(tst_BoxTopFace), gsl_Point(0, 0, 3), gsl_Point(1, 2, 3)));
  EXPECT_EQ(m->NumberOfFaces(), 7);
  EXPECT_EQ(m->NumberOfCells(), 1);
  EXPECT_NE(m->FindAt(gml_EdgeKind, gsl_Point(0.5, 1, 3)), nullptr);
  // Points off the face are refused and the model is left alone.
  EXPECT_FALSE(gml_Split::FaceBetweenPoints(m.get(), m->GetFace(1), gsl_Point(9, 9, 9), gsl_Point(8, 8, 8)));
  EXPECT_EQ(m->NumberOfFaces(), 7);
}

TEST(PersistentIdentity, CopiesKeepIdsAndPointBack) {
  auto m = tst_Model(tst_BoxWithHole);
  for (bool deep : {false, true}) {
    std::unique_ptr<gml_GeometricModel> c(m->Copy(deep));
    ASSERT_EQ(c->NumberOfFaces(), m->NumberOfFaces());
    EXPECT_EQ(c->Body().IsSame(m->Body()), !deep);
    for (int i = 1; i <= m->NumberOfFaces(); ++i) {
      EXPECT_EQ(c->GetFace(i)->PersistentId(), m->GetFace(i)->PersistentId());
      EXPECT_EQ(c->GetFace(i)->PtrOriginalGC(), m->GetFace(i));
    }
    auto d = Describe(m->GetFace(3));
    EXPECT_EQ(d->FindFaceUnique(c.get()), c->GetFace(3));
    c->ResetOriginalGCs();
    EXPECT_EQ(c->GetFace(1)->PtrOriginalGC(), nullptr);
  }
}

// Every component of every kind, linked by a copy or by hand, is cleared by
// a reset, and a model linked again after a reset is cleared again.
TEST(PersistentIdentity, ResettingALinkedModelClearsEveryLink) {
  auto m = tst_Model(tst_BoxWithHole);
  auto linked = [](gml_GeometricModel const& model) {
    int n = 0;
    for (int kind = gml_CellKind; kind <= gml_ShellKind; ++kind)
      for (int i = 1; i <= model.NumberOf(kind); ++i) n += model.GetComponent(kind, i)->PtrOriginalGC() ? 1 : 0;
    return n;
  };
  int all = 0;
  for (int kind = gml_CellKind; kind <= gml_ShellKind; ++kind) all += m->NumberOf(kind);
  for (bool deep : {false, true}) {
    std::unique_ptr<gml_GeometricModel> c(m->Copy(deep));
    EXPECT_EQ(linked(*c), all) << deep;
    c->ResetOriginalGCs();
    EXPECT_EQ(linked(*c), 0) << deep;
  }
  // A model no copy made, given links by hand: one a kind, then the last
  // of each kind after the first reset.
  auto fresh = tst_Model(tst_BoxWithHole);
  EXPECT_EQ(linked(*fresh), 0);
  for (int round = 0; round < 2; ++round) {
    for (int kind = gml_CellKind; kind <= gml_ShellKind; ++kind) {
      int const at = round == 0 ? 1 : fresh->NumberOf(kind);
      fresh->GetComponent(kind, at)->SetOriginalGC(m->GetComponent(kind, at));
    }
    EXPECT_EQ(linked(*fresh), gml_ShellKind) << round;
    fresh->ResetOriginalGCs();
    EXPECT_EQ(linked(*fresh), 0) << round;
  }
}

TEST(Descriptors, PlainDescriptorFindsNothingAndCopiesKeepEverything) {
  auto m = tst_Model(tst_Box);
  geu_GeomDescriptor plain(*m->GetFace(1));
  EXPECT_EQ(plain.FindEntityUnique(m.get()), nullptr);
  EXPECT_EQ(plain.FindFaceUnique(m.get()), nullptr);

  gml_EdgeGI* e = m->GetEdge(1);
  geu_EdgeDescriptor d(*e, 7);
  geu_EdgeDescriptor copy(d);
  std::unique_ptr<geu_GeomDescriptor> clone(d.Copy());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy.Word(i), d.Word(i));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.EdgeWord(i), d.EdgeWord(i));
  EXPECT_EQ(copy.Owner(), 7);
  EXPECT_TRUE(copy.StartPoint().IsEqual(e->StartVertex()->Point()));
  EXPECT_TRUE(copy.EndPoint().IsEqual(e->EndVertex()->Point()));
  EXPECT_EQ(copy.Pair().first, e->Faces()[0]->PersistentId());
  EXPECT_EQ(copy.Pair().second, e->Faces()[1]->PersistentId());
  EXPECT_EQ(clone->DynTypeId(), geu_EdgeDescriptor::TypeId());
  EXPECT_EQ(clone->FindEdgeUnique(m.get()), e);
  EXPECT_EQ(geu_MakeDescriptor(*m->GetLoop(1)), nullptr);
}
// Every entity of a CAD-made bracket, described, copies through its
// descriptor's base as the same kind, which finds the same entity; the
// kinds made only by their readers copy as their own kind too.
TEST(Descriptors, EveryKindCopiesAsItselfThroughItsBase) {
  auto m = tst_Model(tst_LBracket);
  int copied = 0;
  for (int kind : {gml_VertexKind, gml_EdgeKind, gml_FaceKind, gml_CellKind}) {
    for (int i = 1; i <= m->NumberOf(kind); ++i) {
      gml_GeometricComponent* gc = m->GetComponent(kind, i);
      std::unique_ptr<geu_GeomDescriptor> d = Describe(gc);
      ASSERT_NE(d, nullptr) << kind << " " << i;
      geu_GeomDescriptor const& held = *d;
      std::unique_ptr<geu_GeomDescriptor> copy = held.Copy();
      EXPECT_EQ(typeid(*copy), typeid(held)) << kind << " " << i;
      EXPECT_EQ(copy->DynTypeId(), held.DynTypeId());
      EXPECT_EQ(copy->FindEntityUnique(m.get()), gc) << kind << " " << i;
      ++copied;
    }
  }
  EXPECT_EQ(copied, m->NumberOfVertices() + m->NumberOfEdges() + m->NumberOfFaces() + m->NumberOfCells());
  std::unique_ptr<geu_GeomDescriptor> const others[] = {
      std::make_unique<geu_GeomDescriptor>(), std::make_unique<geu_CurvDescriptor>(),
      std::make_unique<geu_DotDescriptor>(), std::make_unique<geu_SurfDescriptor>()};
  for (auto const& d : others) {
    std::unique_ptr<geu_GeomDescriptor> copy = d->Copy();
    EXPECT_EQ(typeid(*copy), typeid(*d));
  }
}
}  // namespace
