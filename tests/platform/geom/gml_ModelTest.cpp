// The geometric model on the fixture bodies: component counts, stable
// indices, coedge partners, evaluators against hand values, and findAt.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_Curve.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Circ.hxx>

#include "gml_CreatorAttrib.h"
#include "gml_EdgeArcLengths.h"
#include "gml_EdgeEnds.h"
#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "omi_BlkBitVect.h"
#include "tst_Geometry.h"
#include "utl_Threads.h"

namespace {
struct Counts {
  tst_BodyKind kind;
  int cells, shells, faces, loops, coedges, edges, vertices;
};

class ModelCounts : public ::testing::TestWithParam<Counts> {};

TEST_P(ModelCounts, CountsOfEveryKind) {
  Counts c = GetParam();
  auto m = tst_Model(c.kind);
  EXPECT_EQ(m->NumberOfCells(), c.cells);
  EXPECT_EQ(m->NumberOfShells(), c.shells);
  EXPECT_EQ(m->NumberOfFaces(), c.faces);
  EXPECT_EQ(m->NumberOfLoops(), c.loops);
  EXPECT_EQ(m->NumberOfCoedges(), c.coedges);
  EXPECT_EQ(m->NumberOfEdges(), c.edges);
  EXPECT_EQ(m->NumberOfVertices(), c.vertices);
  EXPECT_EQ(m->NumberOfWireEdges(), 0);
  EXPECT_TRUE(m->GetFreeEdgeEntityList().empty());
  EXPECT_EQ(m->GetFace(0), nullptr);
  EXPECT_EQ(m->GetFace(c.faces + 1), nullptr);
  ASSERT_NE(m->GetFace(c.faces), nullptr);
  EXPECT_EQ(m->GetFace(c.faces)->GetGCIndex(), c.faces);
}

// Two bodies built apart from the same recipe give the same indices.
TEST_P(ModelCounts, IndicesAreDeterministicAcrossBuilds) {
  auto a = tst_Model(GetParam().kind);
  auto b = tst_Model(GetParam().kind);
  for (int i = 1; i <= a->NumberOfFaces(); ++i) {
    EXPECT_TRUE(a->GetFace(i)->Centroid().IsEqual(b->GetFace(i)->Centroid(), 1e-9)) << "face " << i;
    EXPECT_EQ(a->GetFace(i)->PersistentId(), b->GetFace(i)->PersistentId());
  }
  for (int i = 1; i <= a->NumberOfEdges(); ++i)
    EXPECT_TRUE(a->GetEdge(i)->Midpoint().IsEqual(b->GetEdge(i)->Midpoint(), 1e-9)) << "edge " << i;
  for (int i = 1; i <= a->NumberOfVertices(); ++i)
    EXPECT_TRUE(a->GetVertex(i)->Point().IsEqual(b->GetVertex(i)->Point(), 1e-9)) << "vertex " << i;
  for (int i = 1; i <= a->NumberOfCoedges(); ++i) {
    EXPECT_EQ(a->GetCoedge(i)->Edge()->GetGCIndex(), b->GetCoedge(i)->Edge()->GetGCIndex());
    EXPECT_EQ(a->GetCoedge(i)->Face()->GetGCIndex(), b->GetCoedge(i)->Face()->GetGCIndex());
  }
}

// Every coedge of a closed body has a partner on the same edge, the ring of
// partners closes, and loops run head to tail.
TEST_P(ModelCounts, CoedgePartnersAndLoops) {
  auto m = tst_Model(GetParam().kind);
  for (int i = 1; i <= m->NumberOfCoedges(); ++i) {
    gml_CoedgeGI* c = m->GetCoedge(i);
    ASSERT_NE(c->Partner(), nullptr) << "coedge " << i;
    EXPECT_EQ(c->Partner()->Edge(), c->Edge());
    EXPECT_NE(c->Partner(), c);
    gml_CoedgeGI* p = c;
    std::size_t steps = 0;
    do {
      p = p->Partner();
      ++steps;
    } while (p != c && steps <= c->Edge()->Coedges().size());
    EXPECT_EQ(steps, c->Edge()->Coedges().size());
    if (c->Edge()->Coedges().size() == 2) {
      EXPECT_NE(c->Sense(), c->Partner()->Sense());
    }
    EXPECT_EQ(c->Next()->Previous(), c);
    EXPECT_EQ(c->EndVertex(), c->Next()->StartVertex()) << "coedge " << i;
  }
}

// Each coedge's shape is an edge of its loop's wire as the wire holds it
// (the same kernel edge, place and sense), every such edge a coedge's
// once, in the model, in its shallow copy and in its deep copy.
TEST_P(ModelCounts, EachCoedgeIsItsEdgeAsItsWireHoldsIt) {
  auto m = tst_Model(GetParam().kind);
  std::unique_ptr<gml_GeometricModel> copies[] = {m->Copy(false), m->Copy(true)};
  for (gml_GeometricModel const* model : {m.get(), copies[0].get(), copies[1].get()}) {
    ASSERT_EQ(model->NumberOfCoedges(), GetParam().coedges);
    for (int i = 1; i <= model->NumberOfLoops(); ++i) {
      gml_LoopGI const* loop = model->GetLoop(i);
      std::vector<TopoDS_Shape> held;
      for (TopoDS_Iterator it(loop->Shape()); it.More(); it.Next()) held.push_back(it.Value());
      ASSERT_EQ(held.size(), loop->Coedges().size()) << "loop " << i;
      std::vector<bool> met(held.size(), false);
      for (gml_CoedgeGI const* c : loop->Coedges()) {
        TopoDS_Shape const shape = c->Shape();
        EXPECT_TRUE(shape.IsSame(model->ShapeMap(gml_EdgeKind)(c->Edge()->GetGCIndex()))) << "loop " << i;
        EXPECT_EQ(c->Sense(), shape.Orientation() != TopAbs_REVERSED) << "loop " << i;
        std::size_t at = 0;
        while (at < held.size() && (met[at] || !held[at].IsEqual(shape))) ++at;
        ASSERT_LT(at, held.size()) << "loop " << i << ": a coedge not as its wire holds its edge";
        met[at] = true;
      }
    }
  }
}

// The feature each cell, face, edge and vertex records as its maker stays
// its own through the model's shallow and deep copies, and a model made
// afresh from the copy's body starts with none recorded.
TEST_P(ModelCounts, MakersTravelWithCopies) {
  auto m = tst_Model(GetParam().kind);
  auto maker = [](int kind, int i) { return unsigned(100 * kind + i); };
  int const kinds[] = {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind};
  for (int kind : kinds)
    for (int i = 1; i <= m->NumberOf(kind); ++i) gml_SetCreatingFeature(*m->GetComponent(kind, i), maker(kind, i));
  std::unique_ptr<gml_GeometricModel> copies[] = {m->Copy(false), m->Copy(true)};
  for (gml_GeometricModel const* model : {m.get(), copies[0].get(), copies[1].get()})
    for (int kind : kinds) {
      ASSERT_EQ(model->NumberOf(kind), m->NumberOf(kind));
      for (int i = 1; i <= model->NumberOf(kind); ++i)
        EXPECT_EQ(gml_CreatingFeature(model->GetComponent(kind, i)), maker(kind, i)) << kind << " " << i;
    }
  gml_GeometricModel fresh(copies[1]->Body());
  for (int kind : kinds)
    for (int i = 1; i <= fresh.NumberOf(kind); ++i) EXPECT_EQ(gml_CreatingFeature(fresh.GetComponent(kind, i)), 0u);
  EXPECT_EQ(gml_CreatingFeature(nullptr), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ModelCounts,
                         ::testing::Values(Counts{tst_Box, 1, 1, 6, 6, 24, 12, 8},
                                           Counts{tst_Cylinder, 1, 1, 3, 3, 6, 3, 2},
                                           Counts{tst_BoxWithHole, 1, 1, 7, 9, 30, 15, 10},
                                           Counts{tst_LBracket, 1, 1, 8, 8, 36, 18, 12},
                                           Counts{tst_TwoCellBlock, 2, 2, 11, 11, 44, 20, 12}),
                         [](auto const& info) { return tst_BodyName(info.param.kind); });

// findAt on the interior point of every face, the midpoint of every edge and
// the point of every vertex gives back that entity.
class FindAtEveryEntity : public ::testing::TestWithParam<tst_BodyKind> {};

// Expects findAt to give back each entity of `m` by a point on it.
void ExpectFindsEveryEntity(std::unique_ptr<gml_GeometricModel> const& m) {
  for (int i = 1; i <= m->NumberOfFaces(); ++i)
    EXPECT_EQ(m->FindAt(gml_FaceKind, m->GetFace(i)->InteriorPoint()), m->GetFace(i)) << "face " << i;
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    if (m->GetEdge(i)->IsDegenerate()) continue;
    EXPECT_EQ(m->FindAt(gml_EdgeKind, m->GetEdge(i)->Midpoint()), m->GetEdge(i)) << "edge " << i;
  }
  for (int i = 1; i <= m->NumberOfVertices(); ++i)
    EXPECT_EQ(m->FindAt(gml_VertexKind, m->GetVertex(i)->Point()), m->GetVertex(i)) << "vertex " << i;
}

TEST_P(FindAtEveryEntity, FindsEachEntityByAPointOnIt) { ExpectFindsEveryEntity(tst_Model(GetParam())); }

// Expects the box kept for every cell, face, edge and vertex of `m` to be
// the component's own, and none out of range.
void ExpectIndexedBoxesAreOwn(gml_GeometricModel const& m) {
  for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind}) {
    for (int i = 1; i <= m.NumberOf(kind); ++i) {
      gsl_BBox const own = m.GetComponent(kind, i)->BBox();
      gsl_BBox const kept = m.IndexedBox(kind, i);
      EXPECT_EQ(kept.Low().x(), own.Low().x()) << "kind " << kind << " index " << i;
      EXPECT_EQ(kept.Low().y(), own.Low().y()) << "kind " << kind << " index " << i;
      EXPECT_EQ(kept.Low().z(), own.Low().z()) << "kind " << kind << " index " << i;
      EXPECT_EQ(kept.High().x(), own.High().x()) << "kind " << kind << " index " << i;
      EXPECT_EQ(kept.High().y(), own.High().y()) << "kind " << kind << " index " << i;
      EXPECT_EQ(kept.High().z(), own.High().z()) << "kind " << kind << " index " << i;
    }
    EXPECT_TRUE(m.IndexedBox(kind, 0).IsEmpty());
    EXPECT_TRUE(m.IndexedBox(kind, m.NumberOf(kind) + 1).IsEmpty());
  }
  EXPECT_TRUE(m.IndexedBox(gml_CoedgeKind, 1).IsEmpty());
}

// The box kept with a kind's search index is the component's own, whether
// the index was built by a search first or by the box's reading; out of
// range there is none.
TEST_P(FindAtEveryEntity, IndexedBoxesAreTheComponentsOwn) {
  auto m = tst_Model(GetParam());
  m->FindAt(gml_FaceKind, m->GetFace(1)->InteriorPoint());
  ExpectIndexedBoxesAreOwn(*m);
}

// A model of many entities has its boxes measured in blocks on several
// threads: a stack of 111 unit cubes (892 edges, 556 faces and 448
// vertices, each kind over more than one block with a short block last)
// keeps each component's own box at its own index, on one thread and on
// four.
TEST(GeometricModel, BoxesMeasuredInBlocksAreEachComponentsOwn) {
  int const cubes = 111;
  TopTools_ListOfShape arguments, tools;
  arguments.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, cubes)).Shape());
  for (int k = 1; k < cubes; ++k)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, k), gp_Dir(0, 0, 1)), -1.0, 2.0, -1.0, 2.0).Shape());
  BRepAlgoAPI_Splitter splitter;
  splitter.SetArguments(arguments);
  splitter.SetTools(tools);
  splitter.Build();
  ASSERT_TRUE(splitter.IsDone());
  for (int threads : {1, 4}) {
    utl_SetThreads(threads);
    gml_GeometricModel m(splitter.Shape());
    ASSERT_EQ(m.NumberOfCells(), cubes);
    ASSERT_EQ(m.NumberOfEdges(), 8 * cubes + 4);
    ExpectIndexedBoxesAreOwn(m);
  }
  utl_SetThreads(0);
}

// A search after the boxes were read finds every entity still: the search
// tree is made over the boxes kept.
TEST_P(FindAtEveryEntity, FindsEachEntityAfterItsBoxesWereRead) {
  auto m = tst_Model(GetParam());
  for (int kind : {gml_FaceKind, gml_EdgeKind, gml_VertexKind})
    for (int i = 1; i <= m->NumberOf(kind); ++i) m->IndexedBox(kind, i);
  ExpectFindsEveryEntity(m);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FindAtEveryEntity,
                         ::testing::Values(tst_Box, tst_Cylinder, tst_BoxWithHole, tst_LBracket, tst_TwoCellBlock),
                         [](auto const& info) { return tst_BodyName(info.param); });

TEST(GeometricModel, FindAtUsesTheToleranceAndMissesOffTheBody) {
  auto m = tst_Model(tst_Box);
  gml_FaceGI* top = m->GetFace(tst_BoxTopFace);
  EXPECT_NEAR(top->Centroid().z(), 3.0, 1e-12);
  EXPECT_EQ(m->FindAt(gml_FaceKind, gsl_Point(0.5, 1, 3)), top);
  EXPECT_EQ(m->FindAt(gml_FaceKind, gsl_Point(0.5, 1, 3 + 1e-8)), top);
  EXPECT_EQ(m->FindAt(gml_FaceKind, gsl_Point(0.5, 1, 3.1)), nullptr);
  EXPECT_EQ(m->FindAt(gml_FaceKind, gsl_Point(0.5, 1, 3.1), 0.2), top);
  EXPECT_EQ(m->FindAt(gml_FaceKind, gsl_Point(5, 5, 3)), nullptr);
  EXPECT_EQ(m->FindAt(gml_FaceKind, gsl_Point(0.5, 1, 1.5)), nullptr);  // inside, on no face
  EXPECT_EQ(m->FindAt(gml_CellKind, gsl_Point(0.5, 1, 1.5)), m->GetCell(1));
  EXPECT_EQ(m->FindAt(gml_CellKind, gsl_Point(0.5, 1, 4)), nullptr);
  EXPECT_EQ(m->FindAllAt(gml_FaceKind, gsl_Point(0, 0, 0)).size(), 3u);
  EXPECT_EQ(m->FindAllAt(gml_EdgeKind, gsl_Point(0, 0, 0)).size(), 3u);
  EXPECT_EQ(m->FindAt(gml_CoedgeKind, gsl_Point(0, 0, 0)), nullptr);

  auto hole = tst_Model(tst_BoxWithHole);
  EXPECT_EQ(hole->FindAt(gml_FaceKind, gsl_Point(2, 2, 1)), nullptr);  // over the hole
  EXPECT_EQ(hole->FindAt(gml_CellKind, gsl_Point(2, 2, 0.5)), nullptr);
  auto* bore = gml_Cast<gml_FaceGI>(hole->FindAt(gml_FaceKind, gsl_Point(1, 2, 0.5)));
  ASSERT_NE(bore, nullptr);
  EXPECT_EQ(bore->SurfaceKind(), gml_CylinderSurface);
}

// Normals point out of the material, areas and boxes match the box's sizes.
TEST(GeometricModel, BoxFacesHaveHandNormalsAreasAndBoxes) {
  auto m = tst_Model(tst_Box);
  gsl_Point centre(0.5, 1.0, 1.5);
  double sizes[3] = {1, 2, 3};
  for (int i = 1; i <= 6; ++i) {
    gml_FaceGI* f = m->GetFace(i);
    gsl_Point c = f->Centroid();
    gsl_Vector out = c - centre;
    int axis = std::fabs(out.x()) > 0.1 ? 0 : std::fabs(out.y()) > 0.1 ? 1 : 2;
    double u = 0, v = 0;
    f->ClosestPoint(c, &u, &v);
    gsl_Vector n = f->NormalAt(u, v);
    EXPECT_NEAR(n[axis], out[axis] > 0 ? 1.0 : -1.0, 1e-12) << "face " << i;
    EXPECT_NEAR(f->Area(), 6.0 / sizes[axis], 1e-9);
    EXPECT_EQ(f->SurfaceKind(), gml_PlaneSurface);
    EXPECT_EQ(f->PtrFrontCell(), m->GetCell(1));
    EXPECT_EQ(f->PtrBackCell(), nullptr);
    gsl_BBox b = f->BBox();
    EXPECT_NEAR(b.High()[axis] - b.Low()[axis], 0.0, 1e-9);
    EXPECT_NEAR(b.Low()[axis], out[axis] > 0 ? sizes[axis] : 0.0, 1e-9);
  }
  EXPECT_NEAR(m->Volume(), 6.0, 1e-9);
  EXPECT_NEAR(m->Area(), 22.0, 1e-9);
  EXPECT_TRUE(m->BBox().Low().IsEqual(gsl_Point(0, 0, 0)));
  EXPECT_TRUE(m->BBox().High().IsEqual(gsl_Point(1, 2, 3)));
}

TEST(GeometricModel, CurvedFacesAndEdgesEvaluate) {
  auto m = tst_Model(tst_Cylinder);
  auto* side = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(1, 0, 1)));
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->SurfaceKind(), gml_CylinderSurface);
  EXPECT_NEAR(side->Area(), 4 * M_PI, 1e-6);
  gsl_Vector n = side->NormalAtPoint(gsl_Point(0, 1, 1));
  EXPECT_NEAR(n.y(), 1.0, 1e-9);
  EXPECT_NEAR(m->Volume(), 2 * M_PI, 1e-6);
  auto* rim = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, gsl_Point(0, -1, 2)));
  ASSERT_NE(rim, nullptr);
  EXPECT_EQ(rim->CurveKind(), gml_CircleCurve);
  EXPECT_TRUE(rim->IsClosed());
  EXPECT_NEAR(rim->Length(), 2 * M_PI, 1e-6);
  gml_Range r = rim->ParamRange();
  EXPECT_NEAR(rim->ArcLength(r.low, r.low + r.Length() / 4), M_PI / 2, 1e-6);
  EXPECT_NEAR(rim->PointAt(rim->ParamAtLength(M_PI)).Distance(rim->PointAt(r.low)), 2.0, 1e-6);
  // The seam edge has both its coedges on the side face.
  auto* seam = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, gsl_Point(1, 0, 1)));
  ASSERT_NE(seam, nullptr);
  ASSERT_EQ(seam->Coedges().size(), 2u);
  EXPECT_EQ(seam->Coedges()[0]->Face(), side);
  EXPECT_EQ(seam->Coedges()[1]->Face(), side);
  EXPECT_EQ(seam->Faces().size(), 1u);

  // The bore of the holed box faces into the hole, out of the material.
  auto hole = tst_Model(tst_BoxWithHole);
  auto* bore = gml_Cast<gml_FaceGI>(hole->FindAt(gml_FaceKind, gsl_Point(1, 2, 0.5)));
  ASSERT_NE(bore, nullptr);
  EXPECT_NEAR(bore->NormalAtPoint(gsl_Point(1, 2, 0.5)).x(), 1.0, 1e-9);
  EXPECT_NEAR(hole->Volume(), 16 - M_PI, 1e-6);
  auto* top = gml_Cast<gml_FaceGI>(hole->FindAt(gml_FaceKind, gsl_Point(0.5, 0.5, 1)));
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->Loops().size(), 2u);
  EXPECT_NE(top->Loops()[0]->IsOuter(), top->Loops()[1]->IsOuter());
  EXPECT_NEAR(top->Area(), 16 - M_PI, 1e-6);

  EXPECT_NEAR(tst_Model(tst_LBracket)->Volume(), 10.0, 1e-9);
}

// A unit-high prism on a closed B-spline through five points unevenly
// spaced, so the curve's speed varies along it.
TopoDS_Shape UnevenSplinePrism() {
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, 5);
  gp_Pnt const at[5] = {{0, 0, 0}, {4, 0, 0}, {4.5, 0.5, 0}, {2, 3, 0}, {0.2, 1, 0}};
  for (int i = 0; i < 5; ++i) points->SetValue(i + 1, at[i]);
  GeomAPI_Interpolate spline(points, true, 1e-7);
  spline.Perform();
  if (!spline.IsDone()) return TopoDS_Shape();
  return BRepPrimAPI_MakePrism(
      BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(spline.Curve()))), gp_Vec(0, 0, 1));
}

// The closest points of many points, each search started from the last
// answer, are the points' own closest points: on the curved B-spline sides
// of a loft through three squares and on a cylinder, for a grid of points
// off the face taken row by row and then in a scattered order.
// Every edge of curved bodies (circles, a cone's apex and a sphere's poles,
// which are degenerate, a closed interpolated B-spline of uneven speed)
// answers its length and the parameters at arc lengths through one curve
// made once: lengths as the kernel's linear properties measure them, the
// arc from the start to each answer as long as asked, the ends clamped,
// and each answer the edge's own.
TEST(GeometricModel, EdgeArcLengthsMeasureEveryEdgeAlongItsCurve) {
  TopoDS_Shape const prism = UnevenSplinePrism();
  ASSERT_FALSE(prism.IsNull());
  std::vector<TopoDS_Shape> const bodies = {tst_Body(tst_Cylinder), BRepPrimAPI_MakeCone(1.0, 0.0, 2.0).Shape(),
                                            BRepPrimAPI_MakeSphere(1.5).Shape(),
                                            BRepPrimAPI_MakeTorus(3.0, 1.0).Shape(), prism};
  int degenerate = 0, measured = 0;
  for (TopoDS_Shape const& body : bodies) {
    gml_GeometricModel model(body);
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI const* edge = model.GetEdge(i);
      TopoDS_Edge const e = TopoDS::Edge(edge->Shape());
      gml_EdgeArcLengths const along(*edge);
      gml_Range const r = edge->ParamRange();
      EXPECT_EQ(along.Length(), edge->Length());
      if (edge->IsDegenerate()) {
        ++degenerate;
        EXPECT_EQ(along.Length(), 0.0);
        EXPECT_EQ(along.ParamAt(0.5), r.low);
        continue;
      }
      GProp_GProps whole;
      BRepGProp::LinearProperties(e, whole);
      double const length = along.Length();
      EXPECT_NEAR(length, whole.Mass(), 1e-6 * whole.Mass());
      double first = 0, last = 0;
      Handle(Geom_Curve) const curve = BRep_Tool::Curve(e, first, last);
      for (int k = -1; k <= 9; ++k) {
        double const s = length * k / 8.0;
        double const t = along.ParamAt(s);
        EXPECT_EQ(t, edge->ParamAtLength(s));
        if (k <= 0) {
          EXPECT_EQ(t, r.low);
        } else if (k >= 8) {
          EXPECT_EQ(t, r.high);
        } else {
          GProp_GProps part;
          BRepGProp::LinearProperties(BRepBuilderAPI_MakeEdge(curve, r.low, t).Edge(), part);
          EXPECT_NEAR(part.Mass(), s, 1e-6 * length) << i << " " << k;
          ++measured;
        }
      }
    }
  }
  EXPECT_EQ(degenerate, 3);  // the cone's apex and the sphere's two poles
  EXPECT_EQ(measured, 11 * 7);  // eleven edges with a curve, seven inner lengths each
}

// A box, the box turned and moved by its placement (its edges keep their
// curves under a location), and edges on trimmed lines running either way.
std::vector<TopoDS_Shape> StraightBodies() {
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0.3, -1.0, 2.0), gp_Dir(1, 2, 3)), 0.7);
  gp_Trsf move;
  move.SetTranslation(gp_Vec(-5.5, 0.25, 1e3));
  TopoDS_Shape const box = BRepPrimAPI_MakeBox(gp_Pnt(-1.5, 0.1, 3.0), 2.7, 0.013, 41.0).Shape();
  TopoDS_Shape const placed = BRepBuilderAPI_Transform(box, move * turn, false).Shape();
  Handle(Geom_Line) const line = new Geom_Line(gp_Pnt(1, 2, 3), gp_Dir(-1, 0.5, 2));
  TopoDS_Edge const forward = BRepBuilderAPI_MakeEdge(new Geom_TrimmedCurve(line, -3.25, 7.5)).Edge();
  TopoDS_Edge const backward = BRepBuilderAPI_MakeEdge(new Geom_TrimmedCurve(line, 7.5, -3.25, false)).Edge();
  return {box, placed, BRepBuilderAPI_MakeWire(forward).Wire(), BRepBuilderAPI_MakeWire(backward).Wire()};
}

// Every edge's box is the kernel's box of its shape, bit for bit: on the
// fixture bodies as made, placed by a location (turned and moved) and
// meshed, and on the straight bodies (trimmed lines either way).
TEST(GeometricModel, EdgeBoxesAreTheKernelsBoxes) {
  gp_Trsf turn, move;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)), 0.7);
  move.SetTranslation(gp_Vec(10.5, -3.25, 1e3));
  std::vector<TopoDS_Shape> bodies = StraightBodies();
  for (tst_BodyKind kind : {tst_Box, tst_Cylinder, tst_BoxWithHole, tst_LBracket, tst_TwoCellBlock}) {
    TopoDS_Shape const body = tst_Body(kind);
    TopoDS_Shape const meshed = BRepBuilderAPI_Transform(body, move, true).Shape();
    BRepMesh_IncrementalMesh(meshed, 0.05);
    bodies.insert(bodies.end(), {body, BRepBuilderAPI_Transform(body, move * turn, false).Shape(), meshed});
  }
  int checked = 0;
  for (std::size_t n = 0; n < bodies.size(); ++n) {
    gml_GeometricModel const m(bodies[n]);
    for (int i = 1; i <= m.NumberOfEdges(); ++i, ++checked) {
      Bnd_Box b;
      BRepBndLib::Add(m.GetEdge(i)->Shape(), b, false);
      gsl_BBox const kernel = gml_TightBox(b);
      gsl_BBox const own = m.GetEdge(i)->BBox();
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(own.Low()[k], kernel.Low()[k]) << "body " << n << " edge " << i << " axis " << k;
        EXPECT_EQ(own.High()[k], kernel.High()[k]) << "body " << n << " edge " << i << " axis " << k;
      }
    }
  }
  EXPECT_EQ(checked, 2 * 12 + 2 + 3 * (12 + 3 + 15 + 18 + 20));
}

// Straight edges answer exactly what the kernel's arc lengths along their
// curve answer: the edges of a box, of a box turned and moved by its
// placement (the edges keep their curves under a location), and edges on
// trimmed lines running either way, at every eighth of their length and
// past both ends.
TEST(GeometricModel, EdgeArcLengthsOfStraightEdgesAreTheKernelsOwn) {
  std::vector<TopoDS_Shape> const bodies = StraightBodies();
  int checked = 0;
  for (TopoDS_Shape const& body : bodies) {
    gml_GeometricModel model(body);
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI const* edge = model.GetEdge(i);
      ASSERT_EQ(edge->CurveKind(), gml_LineCurve);
      BRepAdaptor_Curve const curve(TopoDS::Edge(edge->Shape()));
      double const length = GCPnts_AbscissaPoint::Length(curve);
      gml_EdgeArcLengths const along(*edge);
      EXPECT_EQ(along.Length(), length);
      EXPECT_EQ(edge->Length(), length);
      for (int k = -1; k <= 9; ++k) {
        double const s = length * k / 8.0;
        double const expected = k <= 0   ? curve.FirstParameter()
                                : k >= 8 ? curve.LastParameter()
                                         : GCPnts_AbscissaPoint(curve, s, curve.FirstParameter()).Parameter();
        EXPECT_EQ(along.ParamAt(s), expected) << i << " " << k;
        EXPECT_EQ(edge->ParamAtLength(s), expected);
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12 + 12 + 1 + 1);
}

// Curved edges answer exactly the parameter the kernel's arc length search
// from the start answers, bit for bit (seeds and the gap searches sit
// there): a cylinder's circles, a cone's base, a sphere's meridian, a
// torus's two circles, the closed B-splines of uneven speed of a prism and
// the arcs of a quarter cylinder, at every 64th of their length.
TEST(GeometricModel, EdgeArcLengthsOfCurvedEdgesAreTheKernelsOwn) {
  TopoDS_Shape const prism = UnevenSplinePrism();
  ASSERT_FALSE(prism.IsNull());
  std::vector<TopoDS_Shape> const bodies = {tst_Body(tst_Cylinder), BRepPrimAPI_MakeCone(1.0, 0.0, 2.0).Shape(),
                                            BRepPrimAPI_MakeSphere(1.5).Shape(),
                                            BRepPrimAPI_MakeTorus(3.0, 1.0).Shape(), prism,
                                            BRepPrimAPI_MakeCylinder(1.0, 2.0, M_PI / 2).Shape()};
  int edges = 0, splines = 0;
  for (std::size_t n = 0; n < bodies.size(); ++n) {
    gml_GeometricModel const model(bodies[n]);
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI const* edge = model.GetEdge(i);
      if (edge->IsDegenerate() || edge->CurveKind() == gml_LineCurve) continue;
      ++edges;
      gml_EdgeArcLengths const along(*edge);
      BRepAdaptor_Curve const curve(TopoDS::Edge(edge->Shape()));
      splines += curve.GetType() == GeomAbs_BSplineCurve;
      double const length = GCPnts_AbscissaPoint::Length(curve);
      EXPECT_EQ(along.Length(), length) << n << " " << i;
      for (int k = 1; k < 64; ++k) {
        double const s = length * k / 64.0;
        GCPnts_AbscissaPoint const kernel(curve, s, curve.FirstParameter());
        ASSERT_TRUE(kernel.IsDone()) << n << " " << i << " " << k;
        EXPECT_EQ(along.ParamAt(s), kernel.Parameter()) << n << " " << i << " " << k;
      }
    }
  }
  EXPECT_EQ(edges, 2 + 1 + 1 + 2 + 2 + 2);
  EXPECT_GE(splines, 1);
}

// Every edge of straight bodies (turned and moved ones, trimmed lines run
// either way) and of curved ones (circles, degenerate apexes and poles, a
// closed B-spline of uneven speed) reads its range and its end tangents in
// one go exactly as the edge answers them one at a time (the open arcs of a
// quarter cylinder turn between their ends), and the tangents
// point along the kernel's own derivative at the range's ends.
TEST(GeometricModel, EdgeEndsAreTheEdgesOwnRangeAndEndTangents) {
  TopoDS_Shape const prism = UnevenSplinePrism();
  ASSERT_FALSE(prism.IsNull());
  std::vector<TopoDS_Shape> bodies = StraightBodies();
  for (TopoDS_Shape const& b : {tst_Body(tst_Cylinder), BRepPrimAPI_MakeCone(1.0, 0.0, 2.0).Shape(),
                                BRepPrimAPI_MakeSphere(1.5).Shape(), prism,
                                BRepPrimAPI_MakeCylinder(1.0, 2.0, M_PI / 2).Shape()})
    bodies.push_back(b);
  auto same = [](gsl_Vector const& a, gsl_Vector const& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); };
  int degenerate = 0, checked = 0;
  for (std::size_t n = 0; n < bodies.size(); ++n) {
    gml_GeometricModel const model(bodies[n]);
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI const* edge = model.GetEdge(i);
      gml_EdgeEnds const ends(*edge);
      gml_Range const r = edge->ParamRange();
      EXPECT_EQ(ends.Range().low, r.low) << n << " " << i;
      EXPECT_EQ(ends.Range().high, r.high) << n << " " << i;
      ASSERT_EQ(ends.IsDegenerate(), edge->IsDegenerate()) << n << " " << i;
      if (ends.IsDegenerate()) {
        ++degenerate;
        continue;
      }
      EXPECT_TRUE(same(ends.TangentAtLow(), edge->TangentAt(r.low))) << n << " " << i;
      EXPECT_TRUE(same(ends.TangentAtHigh(), edge->TangentAt(r.high))) << n << " " << i;
      BRepAdaptor_Curve const curve(TopoDS::Edge(edge->Shape()));
      for (bool low : {true, false}) {
        gp_Pnt p;
        gp_Vec d;
        curve.D1(low ? r.low : r.high, p, d);
        gsl_Vector const t = low ? ends.TangentAtLow() : ends.TangentAtHigh();
        EXPECT_NEAR(t.x() * d.X() + t.y() * d.Y() + t.z() * d.Z(), d.Magnitude(), 1e-9 * d.Magnitude())
            << n << " " << i << " " << low;
        EXPECT_NEAR(t.x() * t.x() + t.y() * t.y() + t.z() * t.z(), 1.0, 1e-12);
      }
      ++checked;
    }
  }
  EXPECT_EQ(degenerate, 3);
  EXPECT_EQ(checked, 26 + 3 + 2 + 1 + 3 + 9);
}

// Tangents of straight edges and normals of planar faces are what the
// kernel's curve and surface derivatives answer at the point's own
// parameters, on the straight bodies.
TEST(GeometricModel, TangentsOfLinesAndNormalsOfPlanesAreTheKernelsOwn) {
  std::vector<TopoDS_Shape> const bodies = StraightBodies();
  auto same = [](gsl_Vector const& a, gp_Vec const& b) { return a.x() == b.X() && a.y() == b.Y() && a.z() == b.Z(); };
  int edges = 0, normals = 0;
  for (TopoDS_Shape const& body : bodies) {
    gml_GeometricModel model(body);
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI const* edge = model.GetEdge(i);
      BRepAdaptor_Curve const curve(TopoDS::Edge(edge->Shape()));
      for (int k = 0; k <= 4; ++k) {
        double const t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / 4.0;
        gp_Pnt p;
        gp_Vec d;
        curve.D1(t, p, d);
        EXPECT_TRUE(same(edge->TangentAt(t), d.Normalized())) << i << " " << k;
      }
      ++edges;
    }
    for (int i = 1; i <= model.NumberOfFaces(); ++i) {
      gml_FaceGI const* face = model.GetFace(i);
      TopoDS_Face const f = TopoDS::Face(face->Shape());
      ShapeAnalysis_Surface analysis(BRep_Tool::Surface(f));
      BRepAdaptor_Surface const surface(f, false);
      for (gml_VertexGI const* v : face->Vertices()) {
        gsl_Point const q = v->Point();
        gp_Pnt2d const uv = analysis.ValueOfUV(gp_Pnt(q.x(), q.y(), q.z()), 1e-7);
        gp_Pnt p;
        gp_Vec du, dv;
        surface.D1(uv.X(), uv.Y(), p, du, dv);
        gp_Vec n = du.Crossed(dv);
        if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
        EXPECT_TRUE(same(face->NormalAtPoint(q), n.Normalized())) << i;
        ++normals;
      }
    }
  }
  EXPECT_EQ(edges, 12 + 12 + 1 + 1);
  EXPECT_EQ(normals, 2 * 6 * 4);
}

TEST(GeometricModel, ClosestPointsOfManyPointsAreEachPointsOwn) {
  auto square = [](double h, double z) {
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(-h, -h, z), gp_Pnt(h, -h, z), gp_Pnt(h, h, z), gp_Pnt(-h, h, z), true);
    return polygon.Wire();
  };
  BRepOffsetAPI_ThruSections loft(true, false);
  loft.AddWire(square(1.0, 0.0));
  loft.AddWire(square(0.6, 0.8));
  loft.AddWire(square(0.9, 1.6));
  loft.Build();
  ASSERT_TRUE(loft.IsDone());
  gml_GeometricModel lofted(loft.Shape());
  auto cylinder = tst_Model(tst_Cylinder);
  int faces = 0;
  for (gml_GeometricModel const* m : {&lofted, cylinder.get()})
    for (int i = 1; i <= m->NumberOfFaces(); ++i) {
      gml_FaceGI const* f = m->GetFace(i);
      if (f->IsPlanar()) continue;
      ++faces;
      gsl_BBox const box = f->BBox();
      double const size = box.Size();
      std::vector<gsl_Point> points;
      gml_Range u, v;
      f->ParamRange(u, v);
      for (int a = 0; a <= 12; ++a)
        for (int b = 0; b <= 12; ++b) {
          gsl_Point const on = f->PointAt(u.low + u.Length() * a / 12, v.low + v.Length() * b / 12);
          gsl_Vector const off = f->NormalAt(u.low + u.Length() * a / 12, v.low + v.Length() * b / 12);
          double const d = 0.02 * size * ((a + b) % 5 - 2);
          points.emplace_back(on.x() + d * off.x(), on.y() + d * off.y(), on.z() + d * off.z());
        }
      std::vector<gsl_Point> scattered;
      for (std::size_t k = 0; k < points.size(); ++k) scattered.push_back(points[(k * 37) % points.size()]);
      for (std::vector<gsl_Point> const* set : {&points, &scattered}) {
        std::vector<gsl_Point> const near = f->ClosestPoints(*set);
        ASSERT_EQ(near.size(), set->size());
        for (std::size_t k = 0; k < set->size(); ++k)
          EXPECT_LT(near[k].Distance(f->ClosestPoint((*set)[k])), 1e-6 * size) << "face " << i << " point " << k;
      }
    }
  EXPECT_GE(faces, 5);
  EXPECT_TRUE(lofted.GetFace(1)->ClosestPoints({}).empty());
}

// The closest point of an edge lies on the edge: a point beyond an end of
// a straight edge or of an arc is nearest that end, not the curve's
// extension, and points on the edge are their own closest points.
TEST(GeometricModel, EdgeClosestPointStaysOnTheEdge) {
  struct Case {
    char const* name;
    gsl_Point p, closest;
    bool arc;
  };
  Case const cases[] = {
      {"beyond the end of a straight edge", {5, 0, 0}, {3, 0, 0}, false},
      {"before the start of a straight edge", {-1, 0.5, 0}, {0, 0, 0}, false},
      {"beside a straight edge", {1, 2, 0}, {1, 0, 0}, false},
      {"on a straight edge", {2, 0, 0}, {2, 0, 0}, false},
      {"on the circle beyond an arc's end", {-1, 0, 0}, {0, 1, 0}, true},
      {"on the circle before an arc's start", {0, -1, 0}, {1, 0, 0}, true},
      {"beside an arc", {2, 2, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, true},
  };
  auto l = tst_Model(tst_LBracket);
  auto* straight = gml_Cast<gml_EdgeGI>(l->FindAt(gml_EdgeKind, gsl_Point(1.5, 0, 0)));
  ASSERT_NE(straight, nullptr);
  ASSERT_NEAR(straight->Length(), 3.0, 1e-9);
  // A quarter of the unit circle from (1, 0) to (0, 1).
  gp_Circ const circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  gml_GeometricModel quarter(TopoDS_Shape(BRepBuilderAPI_MakeEdge(circle, 0.0, M_PI / 2).Edge()));
  gml_EdgeGI* arc = quarter.GetEdge(1);
  ASSERT_NE(arc, nullptr);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gml_EdgeGI const* e = c.arc ? arc : straight;
    double t = 0.0;
    gsl_Point q = e->ClosestPoint(c.p, &t);
    EXPECT_LT(q.Distance(c.closest), 1e-9);
    EXPECT_LT(e->PointAt(t).Distance(q), 1e-9);
    gml_Range r = e->ParamRange();
    EXPECT_GE(t, r.low - 1e-12);
    EXPECT_LE(t, r.high + 1e-12);
    EXPECT_NEAR(e->DistanceTo(c.p), c.p.Distance(c.closest), 1e-9);
    EXPECT_EQ(e->Contains(c.p, 1e-7), c.p.Distance(c.closest) < 1e-7);
  }
}

// The shared face of two cells has one in front and one behind, and its
// normal points out of the front one.
TEST(GeometricModel, SharedFaceOfTwoCells) {
  auto m = tst_Model(tst_TwoCellBlock);
  auto* mid = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(1, 0.5, 0.5)));
  ASSERT_NE(mid, nullptr);
  ASSERT_NE(mid->PtrFrontCell(), nullptr);
  ASSERT_NE(mid->PtrBackCell(), nullptr);
  EXPECT_NE(mid->PtrFrontCell(), mid->PtrBackCell());
  EXPECT_TRUE(gml_FrontCell(mid, mid->PtrFrontCell()));
  EXPECT_FALSE(gml_FrontCell(mid, mid->PtrBackCell()));
  gsl_Vector n = mid->NormalAtPoint(gsl_Point(1, 0.5, 0.5));
  EXPECT_LT(n.Dot(mid->PtrFrontCell()->Centroid() - gsl_Point(1, 0.5, 0.5)), 0.0);
  EXPECT_GT(n.Dot(mid->PtrBackCell()->Centroid() - gsl_Point(1, 0.5, 0.5)), 0.0);
  for (gml_EdgeGI* e : mid->Edges()) EXPECT_EQ(e->Coedges().size(), 3u);
  std::vector<gml_FaceGI*> faces = gml_GetCellFaces(m->GetCell(1));
  EXPECT_EQ(faces.size(), 6u);
  EXPECT_TRUE(gml_GetCellFaces(nullptr).empty());
  gml_FaceList list(faces);
  EXPECT_TRUE(list.Member(mid));
  gml_TopologyQuery q(m.get());
  EXPECT_EQ(q.AdjacentFaces(mid).size(), 8u);
  EXPECT_EQ(q.FaceEdges(mid).size(), 4u);
  EXPECT_NEAR(m->GetCell(1)->Volume() + m->GetCell(2)->Volume(), 2.0, 1e-9);
}

TEST(GeometricModel, FacetsCoverEachFace) {
  auto m = tst_Model(tst_Cylinder);
  ASSERT_TRUE(m->GenerateFacets(2));
  for (int i = 1; i <= m->NumberOfFaces(); ++i) {
    std::vector<gsl_Point> nodes;
    std::vector<int> tris;
    ASSERT_TRUE(m->GetFace(i)->Facets(nodes, tris));
    double area = 0;
    for (std::size_t t = 0; t < tris.size(); t += 3) {
      gsl_Point const &a = nodes[std::size_t(tris[t])], &b = nodes[std::size_t(tris[t + 1])],
                      &c = nodes[std::size_t(tris[t + 2])];
      gsl_Vector cr = (b - a).Cross(c - a);
      area += cr.Length() / 2;
      // Counter-clockwise about the face's normal.
      EXPECT_GT(cr.Dot(m->GetFace(i)->NormalAtPoint(a)), 0.0);
    }
    EXPECT_NEAR(area, m->GetFace(i)->Area(), 0.05 * m->GetFace(i)->Area());
  }
}

// Every square of a 4 by 3 grid of faces: its neighbours across an edge
// and, through the vertices, its diagonal neighbours too.
TEST(GeometricModel, ConnectedFacesOfEveryFaceOfAGrid) {
  int const nx = 4, ny = 3;
  gml_GeometricModel m(tst_PatternedPlate(nx, ny));
  ASSERT_EQ(m.NumberOfFaces(), nx * ny);
  auto cellOf = [&](gml_FaceGI const* f, int& i, int& j) {
    gsl_Point c = f->Centroid();
    i = int(std::floor(c.x()));
    j = int(std::floor(c.y()));
  };
  for (int k = 1; k <= m.NumberOfFaces(); ++k) {
    int i = 0, j = 0;
    cellOf(m.GetFace(k), i, j);
    for (bool corners : {false, true}) {
      omi_BlkBitVect bits;
      gml_GetConnectedFaces(m.GetFace(k), bits, corners);
      std::size_t want = 0;
      for (int a = 1; a <= m.NumberOfFaces(); ++a) {
        int x = 0, y = 0;
        cellOf(m.GetFace(a), x, y);
        int dx = std::abs(x - i), dy = std::abs(y - j);
        bool near = dx <= 1 && dy <= 1 && dx + dy > 0 && (corners || dx + dy == 1);
        EXPECT_EQ(bits.Test(uint32_t(a)), near) << "face " << k << " and " << a << (corners ? " by vertices" : "");
        want += near ? 1 : 0;
      }
      EXPECT_EQ(bits.Count(), want);
    }
  }
  omi_BlkBitVect none;
  gml_GetConnectedFaces(nullptr, none, true);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(GeometricModel, EmptyModelAnswersNothing) {
  gml_GeometricModel m;
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.NumberOfFaces(), 0);
  EXPECT_EQ(m.FindAt(gml_FaceKind, gsl_Point()), nullptr);
  EXPECT_FALSE(m.GenerateFacets());
  EXPECT_FALSE(m.HasVirtualComps());
}
}  // namespace

// A sheet that cuts into a box without parting it stays inside the one
// cell: the cell is on both sides, and the face's loop runs head to tail
// on the face as it lies.
TEST(GeometricModel, AFaceInsideItsCellKeepsItsLoop) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(2, 1, 1)).Shape();
  TopoDS_Shape fin = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(1, 0, 0), gp_Dir(1, 0, 0)), -1.0, 0.5, -1.0, 2.0).Shape();
  BRepAlgoAPI_Splitter splitter;
  TopTools_ListOfShape arguments, tools;
  arguments.Append(box);
  tools.Append(fin);
  splitter.SetArguments(arguments);
  splitter.SetTools(tools);
  splitter.Build();
  ASSERT_TRUE(splitter.IsDone());
  gml_GeometricModel m(splitter.Shape());
  ASSERT_EQ(m.NumberOfCells(), 1);
  auto* inside = gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, gsl_Point(1, 0.25, 0.5)));
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->PtrFrontCell(), m.GetCell(1));
  EXPECT_EQ(inside->PtrBackCell(), m.GetCell(1));
  EXPECT_EQ(inside->Shape().Orientation(), TopAbs_FORWARD);
  ASSERT_EQ(inside->Loops().size(), 1u);
  std::vector<gml_CoedgeGI*> const& loop = inside->Loops().front()->Coedges();
  ASSERT_EQ(loop.size(), 4u);
  for (gml_CoedgeGI const* c : loop) {
    ASSERT_NE(c->StartVertex(), nullptr);
    EXPECT_EQ(c->EndVertex(), c->Next()->StartVertex());
  }
  EXPECT_NEAR(inside->Area(), 0.5, 1e-9);
}
