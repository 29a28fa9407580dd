// Wire features through dots: the polyline's segments and isolated points
// with the numbers that lead from the part's edges back to their dots, the
// old chain form, the plane checks of planar and axisymmetric parts, the
// spline and the two-point wire, suppression, copies and stored forms.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <TopoDS.hxx>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cls_ClassMetadata.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_Construct.h"
#include "prtF_WireDots.h"
#include "prt_TestFeatures.h"
#include "prt_Dots.h"
#include "tst_Support.h"

namespace {
std::string ErrorText() { return cax_GetErrorString() ? cax_GetErrorString() : ""; }

gsl_Dot* D(double x, double y, double z = 0) { return new gsl_Dot(gsl_Point(x, y, z)); }
// The same, owned (the two-dot wire takes its dots so).
std::unique_ptr<gsl_Dot> OwnedD(double x, double y, double z = 0) {
  return std::make_unique<gsl_Dot>(gsl_Point(x, y, z));
}

// A dot that cannot be found again, and counts how often it was asked.
class LostDot : public gsl_Dot {
public:
  explicit LostDot(int* asked = nullptr) : gsl_Dot(gsl_Point(1, 1, 0)), asked_(asked) {}
  std::unique_ptr<gsl_Dot> Copy() const override { return std::make_unique<LostDot>(*this); }
  bool Regenerate(ftr_FeatureList const*) override {
    if (asked_) ++*asked_;
    return false;
  }

private:
  int* asked_;
};

// A dot that follows a feature and counts its regenerations.
class FollowingDot : public gsl_Dot {
public:
  FollowingDot(gsl_Point const& p, int owner, int* asked) : gsl_Dot(p, owner), asked_(asked) {}
  std::unique_ptr<gsl_Dot> Copy() const override { return std::make_unique<FollowingDot>(*this); }
  bool Regenerate(ftr_FeatureList const*) override {
    ++*asked_;
    return true;
  }

private:
  int* asked_;
};

// The polyline written as a record of version 800 and read back.
std::unique_ptr<prtF_PolyLineDots> ChainOf(prtF_PolyLineDots const& f) {
  cls_ClassRegistrar old;
  tst_RegisterWithVersion(old, prtF_PolyLineDots::TypeId(), 800);
  cls_Writer w(&old);
  f.DBWrite(w.Root());
  cls_Reader r(w.Bytes());
  EXPECT_EQ(r.Root().Version(), 807);
  return std::unique_ptr<prtF_PolyLineDots>(r.ReadRoot<prtF_PolyLineDots>(prtF_PolyLineDots::TypeId()));
}

class WireDotsTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    cax_ClearError();
    cmdC_GetWIP()->ClearRecords();
  }
  static ftr_Theory Space(int space) {
    ftr_Theory t;
    t.space = space;
    return t;
  }
  gml_GeometricModel const* Model(ftr_PrimaryObject const& p) const {
    return brp_ConstGetGM(p.ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  std::vector<cow_String> Warnings() const { return cmdC_GetWIP()->Texts(wip_Record::WARNING); }
  // The model's edges of a curve kind.
  static std::vector<gml_EdgeGI*> EdgesOf(gml_GeometricModel const& m, int kind) {
    std::vector<gml_EdgeGI*> out;
    for (int i = 1; i <= m.NumberOfEdges(); ++i)
      if (m.GetEdge(i)->CurveKind() == kind) out.push_back(m.GetEdge(i));
    return out;
  }
  ftr_PrimaryObject part{cow_String("Part-1"), ftr_PART_KIND};
  ftr_FeatureList& list = part.GetFeatureList();
};
}  // namespace

TEST_F(WireDotsTest, TypeIdentifiersAndDescriptions) {
  EXPECT_EQ(prtF_PolyLineDots::TypeId(), 39780391u);
  EXPECT_EQ(prtF_SplineDots::TypeId(), 39780389u);
  EXPECT_EQ(prtF_WireDots::TypeId(), 39780365u);
  gsl_Dot* dots[] = {D(0, 0), D(1, 0)};
  prtF_PolyLineDots poly(ftr_OWNER_ID, &part, prt_TakeDots(dots, 2), false, false);
  gsl_Dot* sdots[] = {D(0, 0), D(1, 0)};
  prtF_SplineDots spline(ftr_OWNER_ID, &part, prt_TakeDots(sdots, 2), false, false);
  prtF_WireDots wire(ftr_OWNER_ID, &part, OwnedD(0, 0), OwnedD(1, 0));
  EXPECT_EQ(poly.GetFeatureType(), 76);
  EXPECT_EQ(spline.GetFeatureType(), 75);
  EXPECT_EQ(wire.GetFeatureType(), 23);
  for (ftr_Feature const* f : {static_cast<ftr_Feature const*>(&poly), static_cast<ftr_Feature const*>(&spline),
                               static_cast<ftr_Feature const*>(&wire)})
    EXPECT_EQ(std::string(f->GetDescription().Text()), "Wire");
  std::ostringstream out;
  poly.Print(out);
  EXPECT_EQ(out.str(), "prtF_PolyLineDots feature, id:\t" + std::to_string(poly.GetId()) + "\n\tStatus\tnot OK\n");
}

// (d0, d1) and (d2, null) without the Boolean: a straight edge numbered 0
// and a zero-radius circle at d2 numbered 0, each leading back to its dots.
TEST_F(WireDotsTest, SegmentAndIsolatedPointLeadBackToTheirDots) {
  gsl_Dot* dots[] = {D(0, 0), D(3, 4), D(7, 1), nullptr};
  auto* poly = new prtF_PolyLineDots(ftr_OWNER_ID, &part, prt_TakeDots(dots, 4), false, false);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(poly))) << ErrorText();
  EXPECT_TRUE(poly->IsOk());
  gml_GeometricModel const& m = *Model(part);
  std::vector<gml_EdgeGI*> lines = EdgesOf(m, gml_LineCurve), circles = EdgesOf(m, gml_CircleCurve);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(lines[0]->Length(), 5.0, 1e-12);
  BRepAdaptor_Curve c(TopoDS::Edge(circles[0]->Shape()));
  EXPECT_NEAR(c.Circle().Radius(), 0.0, 1e-15);
  EXPECT_TRUE(c.Circle().Location().IsEqual(gp_Pnt(7, 1, 0), 1e-12));
  ASSERT_NE(m.GetStringAttribute(circles[0], "VXM_ATTRIB_CWIRE_NUM"), nullptr);
  EXPECT_EQ(*m.GetStringAttribute(circles[0], "VXM_ATTRIB_CWIRE_NUM"), "0");
  EXPECT_EQ(*m.GetStringAttribute(lines[0], "VXM_ATTRIB_LWIRE_NUM"), "0");
  EXPECT_TRUE(gml_IsNonMeshable(m, lines[0]));
  EXPECT_TRUE(gml_IsNonMeshable(m, circles[0]));
  int count = 0;
  gsl_Dot** held = poly->GetDots(count);
  ASSERT_EQ(count, 4);
  gsl_Dot const *first = nullptr, *second = nullptr;
  poly->GetEndDots(*circles[0], first, second);
  EXPECT_EQ(first, held[2]);
  EXPECT_EQ(second, nullptr);
  poly->GetEndDots(*lines[0], first, second);
  EXPECT_EQ(first, held[0]);
  EXPECT_EQ(second, held[1]);
}

// Three segments and a point, the Boolean performed: two segments cross;
// every piece keeps its segment's number, and the point's circle its own.
TEST_F(WireDotsTest, SegmentsOfABooleanKeepTheirNumbers) {
  gsl_Dot* dots[] = {D(0, 0), D(4, 0), D(2, -1), D(2, 1), D(5, 5), D(6, 6), D(8, 8), nullptr};
  auto* poly = new prtF_PolyLineDots(ftr_OWNER_ID, &part, prt_TakeDots(dots, 8), true, true);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(poly))) << ErrorText();
  gml_GeometricModel const& m = *Model(part);
  int count = 0;
  gsl_Dot** held = poly->GetDots(count);
  std::vector<gml_EdgeGI*> circles = EdgesOf(m, gml_CircleCurve);
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_NE(m.GetStringAttribute(circles[0], "VXM_ATTRIB_CWIRE_NUM"), nullptr);
  EXPECT_EQ(*m.GetStringAttribute(circles[0], "VXM_ATTRIB_CWIRE_NUM"), "0");
  gsl_Dot const *point = nullptr, *none = nullptr;
  poly->GetEndDots(*circles[0], point, none);
  EXPECT_EQ(point, held[6]);
  EXPECT_EQ(none, nullptr);
  std::vector<gml_EdgeGI*> lines = EdgesOf(m, gml_LineCurve);
  EXPECT_EQ(lines.size(), 5u);  // two crossing segments split in two each
  for (gml_EdgeGI const* e : lines) {
    std::string const* n = m.GetStringAttribute(e, "VXM_ATTRIB_LWIRE_NUM");
    ASSERT_NE(n, nullptr);
    gsl_Dot const *first = nullptr, *second = nullptr;
    poly->GetEndDots(*e, first, second);
    int pair = std::stoi(*n);
    EXPECT_EQ(first, held[2 * pair]);
    EXPECT_EQ(second, held[2 * pair + 1]);
    EXPECT_FALSE(gml_IsNonMeshable(m, e));
  }
}

TEST_F(WireDotsTest, IsolatedPointsAlone) {
  gsl_Dot* dots[] = {D(1, 1), nullptr, nullptr, D(2, 2)};
  auto* poly = new prtF_PolyLineDots(ftr_OWNER_ID, &part, prt_TakeDots(dots, 4), false, false);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(poly))) << ErrorText();
  gml_GeometricModel const& m = *Model(part);
  std::vector<gml_EdgeGI*> circles = EdgesOf(m, gml_CircleCurve);
  ASSERT_EQ(circles.size(), 2u);
  int count = 0;
  gsl_Dot** held = poly->GetDots(count);
  for (gml_EdgeGI* e : circles) {
    gsl_Dot const *first = nullptr, *second = nullptr;
    poly->GetEndDots(*e, first, second);
    BRepAdaptor_Curve c(TopoDS::Edge(e->Shape()));
    gsl_Dot const* expected = c.Circle().Location().X() < 1.5 ? held[0] : held[3];
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, nullptr);
  }
  // The first circle is the wire itself and carries no number.
  int numbered = 0;
  for (gml_EdgeGI* e : circles) numbered += m.GetStringAttribute(e, "VXM_ATTRIB_CWIRE_NUM") ? 1 : 0;
  EXPECT_EQ(numbered, 1);
}

// The plane checks: a polyline only warns, the spline and the two-point
// wire fail; the two-point wire's warnings end with a full stop.
TEST_F(WireDotsTest, AxisymmetricAndPlanarPointChecks) {
  ftr_PrimaryObject axi(cow_String("Axi"), ftr_PART_KIND, Space(ftr_Theory::AXISYMMETRIC));
  std::string const negative = "Axisymmetric wire point does not lie in positive X";
  gsl_Dot* dots[] = {D(-1, 0), D(2, 0)};
  auto* poly = new prtF_PolyLineDots(ftr_OWNER_ID, &axi, prt_TakeDots(dots, 2), false, false);
  EXPECT_TRUE(axi.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(poly))) << ErrorText();
  EXPECT_EQ(ErrorText(), negative);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(std::string(Warnings()[0].Text()), negative);
  EXPECT_EQ(Model(axi)->NumberOfWireEdges(), 1);

  cax_ClearError();
  cmdC_GetWIP()->ClearRecords();
  gsl_Dot* sdots[] = {D(1, 0), D(-1, 1), D(2, 3)};
  prtF_SplineDots spline(ftr_OWNER_ID, &axi, prt_TakeDots(sdots, 3), false, false);
  EXPECT_FALSE(spline.Regenerate(axi.GetFeatureList()));
  EXPECT_FALSE(spline.IsOk());
  EXPECT_EQ(ErrorText(), negative);
  EXPECT_EQ(Warnings().size(), 1u);

  cax_ClearError();
  cmdC_GetWIP()->ClearRecords();
  prtF_WireDots wire(ftr_OWNER_ID, &axi, OwnedD(1, 0), OwnedD(-1, 1));
  EXPECT_FALSE(wire.Regenerate(axi.GetFeatureList()));
  EXPECT_EQ(ErrorText(), negative);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(std::string(Warnings()[0].Text()), negative + ".");

  ftr_PrimaryObject planar(cow_String("Flat"), ftr_PART_KIND, Space(ftr_Theory::TWO_D_PLANAR));
  cax_ClearError();
  cmdC_GetWIP()->ClearRecords();
  prtF_WireDots lifted(ftr_OWNER_ID, &planar, OwnedD(1, 0, 0.5), OwnedD(2, 1));
  EXPECT_FALSE(lifted.Regenerate(planar.GetFeatureList()));
  EXPECT_EQ(ErrorText(), "Planar wire point does not lie on XY plane");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(std::string(Warnings()[0].Text()), "Planar wire point does not lie on XY plane.");
  // A point below x = 0 is fine in a planar part.
  cax_ClearError();
  prtF_WireDots left(ftr_OWNER_ID, &planar, OwnedD(-1, 0), OwnedD(2, 1));
  EXPECT_TRUE(left.Regenerate(planar.GetFeatureList())) << ErrorText();
}

TEST_F(WireDotsTest, FailuresOfTheSplineAndTheTwoPointWire) {
  int asked = 0;
  prtF_WireDots noEnd(ftr_OWNER_ID, &part, std::make_unique<LostDot>(&asked), nullptr);
  EXPECT_FALSE(noEnd.Regenerate(list));
  EXPECT_EQ(ErrorText(), "NULL wire end point");
  EXPECT_EQ(asked, 0);  // nothing regenerated before the check
  prtF_WireDots lost(ftr_OWNER_ID, &part, OwnedD(0, 0), std::make_unique<LostDot>(&asked));
  EXPECT_FALSE(lost.Regenerate(list));
  EXPECT_EQ(ErrorText(), "Can't regenerate wire end point");

  gsl_Dot* withNull[] = {D(0, 0), nullptr, D(2, 1)};
  prtF_SplineDots holed(ftr_OWNER_ID, &part, prt_TakeDots(withNull, 3), false, false);
  EXPECT_FALSE(holed.Regenerate(list));
  EXPECT_EQ(ErrorText(), "Spline through point is NULL");
  gsl_Dot* withLost[] = {D(0, 0), new LostDot(), D(2, 1)};
  prtF_SplineDots lostSpline(ftr_OWNER_ID, &part, prt_TakeDots(withLost, 3), false, false);
  EXPECT_FALSE(lostSpline.Regenerate(list));
  EXPECT_EQ(ErrorText(), "Cannot regenerate spline through point");
  gsl_Dot* polyLost[] = {D(0, 0), new LostDot()};
  prtF_PolyLineDots lostPoly(ftr_OWNER_ID, &part, prt_TakeDots(polyLost, 2), false, false);
  EXPECT_FALSE(lostPoly.Regenerate(list));
  EXPECT_EQ(ErrorText(), "Cannot regenerate polyline through point");
}

// A spline through four dots passes through each, free at both ends
// whatever the smooth-closed flag; closed, it comes back to its start.
TEST_F(WireDotsTest, SplineThroughItsDots) {
  for (bool closed : {false, true}) {
    ftr_PrimaryObject p(cow_String("S"), ftr_PART_KIND);
    std::vector<gsl_Point> points{gsl_Point(0, 0, 0), gsl_Point(1, 2, 0), gsl_Point(3, 1, 1), gsl_Point(4, 3, 0)};
    gsl_Dot* dots[] = {new gsl_Dot(points[0]), new gsl_Dot(points[1]), new gsl_Dot(points[2]), new gsl_Dot(points[3])};
    auto* spline = new prtF_SplineDots(ftr_OWNER_ID, &p, prt_TakeDots(dots, 4), true, closed);
    ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(spline))) << ErrorText();
    gml_GeometricModel const& m = *Model(p);
    ASSERT_EQ(m.NumberOfEdges(), 1);
    for (gsl_Point const& q : points) EXPECT_NEAR(m.FindAt(gml_EdgeKind, q, 1e-7) ? 0.0 : 1.0, 0.0, 0.0);
    BRepAdaptor_Curve c(TopoDS::Edge(m.GetEdge(1)->Shape()));
    EXPECT_EQ(c.IsPeriodic(), closed);
  }
}

TEST_F(WireDotsTest, TwoPointWireAndItsParents) {
  int asked = 0;
  auto* wire = new prtF_WireDots(ftr_OWNER_ID, &part, std::make_unique<FollowingDot>(gsl_Point(0, 0, 0), 7, &asked),
                                 std::make_unique<gsl_Dot>(gsl_Point(0, 3, 4)));
  EXPECT_EQ(wire->GetParentIDs().Length(), 1);
  EXPECT_EQ(wire->GetParentIDs()[0], 7);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(wire))) << ErrorText();
  EXPECT_EQ(asked, 1);
  EXPECT_NEAR(Model(part)->GetEdge(1)->Length(), 5.0, 1e-12);
}

// Suppressing a polyline takes away its own wire edges and no others.
TEST_F(WireDotsTest, SuppressionRemovesOnlyItsOwnEdges) {
  gsl_Dot* a[] = {D(0, 0), D(1, 0), D(0, 1), D(1, 1)};
  gsl_Dot* b[] = {D(0, 5), D(1, 5)};
  auto* first = new prtF_PolyLineDots(ftr_OWNER_ID, &part, prt_TakeDots(a, 4), false, false);
  auto* second = new prtF_PolyLineDots(ftr_OWNER_ID, &part, prt_TakeDots(b, 2), false, false);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(first))) << ErrorText();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(second))) << ErrorText();
  EXPECT_EQ(Model(part)->NumberOfEdges(), 3);
  first->Suppress();
  ASSERT_EQ(Model(part)->NumberOfEdges(), 1);
  EXPECT_NEAR(Model(part)->GetEdge(1)->StartVertex()->Point().y(), 5.0, 1e-12);
  // Through the list: the replay leaves it out as well.
  first->Resume();
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Model(part)->NumberOfEdges(), 3);
  ASSERT_TRUE(list.Suppress(second->GetId()));
  EXPECT_EQ(Model(part)->NumberOfEdges(), 2);
}

TEST_F(WireDotsTest, CopiesOwnTheirDots) {
  gsl_Dot* dots[] = {D(0, 0), D(1, 0), D(2, 2), nullptr};
  auto poly = std::make_unique<prtF_PolyLineDots>(ftr_OWNER_ID, &part, prt_TakeDots(dots, 4), true, true);
  std::unique_ptr<ftr_Feature> copy(poly->Copy());
  poly.reset();
  auto* c = dynamic_cast<prtF_PolyLineDots*>(copy.get());
  int count = 0;
  gsl_Dot** held = c->GetDots(count);
  ASSERT_EQ(count, 4);
  EXPECT_TRUE(held[2]->GetPoint().IsEqual(gsl_Point(2, 2, 0)));
  EXPECT_EQ(held[3], nullptr);
  EXPECT_TRUE(c->GetMergeWire());
  EXPECT_TRUE(c->GetPerformBoolean());
}

TEST_F(WireDotsTest, StoredFormsRoundTrip) {
  gsl_Dot* dots[] = {D(0, 0), D(1, 0), D(2, 2), nullptr};
  prtF_PolyLineDots poly(ftr_OWNER_ID, &part, prt_TakeDots(dots, 4), true, false);
  ASSERT_TRUE(poly.Regenerate(list)) << ErrorText();
  std::unique_ptr<prtF_PolyLineDots> p = tst_RoundTrip(poly);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->IsOk());
  EXPECT_TRUE(p->GetMergeWire());
  EXPECT_FALSE(p->GetPerformBoolean());
  EXPECT_FALSE(p->IsChain());
  int count = 0;
  gsl_Dot** held = p->GetDots(count);
  ASSERT_EQ(count, 4);
  EXPECT_TRUE(held[1]->GetPoint().IsEqual(gsl_Point(1, 0, 0)));
  EXPECT_EQ(held[3], nullptr);

  gsl_Dot* sdots[] = {D(0, 0), D(1, 1), D(2, 0)};
  prtF_SplineDots spline(ftr_OWNER_ID, &part, prt_TakeDots(sdots, 3), false, true);
  std::unique_ptr<prtF_SplineDots> s = tst_RoundTrip(spline);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->NmrDots(), 3);
  EXPECT_TRUE(s->GetSmoothClosed());
  EXPECT_FALSE(s->IsOk());

  prtF_WireDots wire(ftr_OWNER_ID, &part, OwnedD(0, 0), nullptr);
  std::unique_ptr<prtF_WireDots> w = tst_RoundTrip(wire);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->First()->GetPoint().IsEqual(gsl_Point(0, 0, 0)));
  EXPECT_EQ(w->Second(), nullptr);
  EXPECT_EQ(w->ModellingSpace(), bdo_THREE_D);
}

// A record of version 800: a chain a, b, c that performs the Boolean. Its
// first regeneration turns it into the pairs (a, b), (b, c).
TEST_F(WireDotsTest, ChainOfVersion800BecomesPairs) {
  gsl_Dot* dots[] = {D(0, 0), D(2, 0), D(2, 2)};
  prtF_PolyLineDots chain(ftr_OWNER_ID, &part, prt_TakeDots(dots, 3), false, false);
  std::unique_ptr<prtF_PolyLineDots> back = ChainOf(chain);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsChain());
  EXPECT_TRUE(back->GetPerformBoolean());
  auto* f = back.release();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  EXPECT_FALSE(f->IsChain());
  int count = 0;
  gsl_Dot** held = f->GetDots(count);
  ASSERT_EQ(count, 4);
  EXPECT_TRUE(held[1]->GetPoint().IsEqual(held[2]->GetPoint()));
  EXPECT_NE(held[1], held[2]);
  gml_GeometricModel const& m = *Model(part);
  EXPECT_EQ(m.NumberOfEdges(), 2);
  EXPECT_EQ(m.NumberOfVertices(), 3);  // the Boolean joined the segments at b
  EXPECT_FALSE(gml_IsNonMeshable(m, m.GetEdge(1)));
  std::unique_ptr<prtF_PolyLineDots> again = tst_RoundTrip(*f);
  EXPECT_FALSE(again->IsChain());
}

// A chain too short, or with a gap, cannot become pairs: it stays as stored.
TEST_F(WireDotsTest, ChainThatCannotBecomePairs) {
  for (int n : {1, 3}) {
    gsl_Dot* dots[] = {D(0, 0), nullptr, D(2, 2)};
    if (n == 1) {
      delete dots[2];
      dots[2] = nullptr;
    }
    prtF_PolyLineDots chain(ftr_OWNER_ID, &part, prt_TakeDots(dots, n), false, false);
    std::unique_ptr<prtF_PolyLineDots> stored = ChainOf(chain);
    cax_ClearError();
    EXPECT_FALSE(stored->Regenerate(list));
    EXPECT_EQ(ErrorText(), "Cannot regenerate polyline through point");
    EXPECT_TRUE(stored->IsChain());
    int count = 0;
    stored->GetDots(count);
    EXPECT_EQ(count, n);
  }
}
