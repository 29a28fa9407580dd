// A model made from another (a copy, or the body after an operation with
// its history) takes over what it can of the first; it must be the model a
// build from nothing gives the same body: the same entities at the same
// indices, the same relations, box and tolerance.
#include <sstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "gml_LocalBoolean.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {
int Index(gml_GeometricComponent const* gc) { return gc ? gc->GetGCIndex() : 0; }

template <class List>
std::vector<int> Indices(List const& list) {
  std::vector<int> out;
  for (gml_GeometricComponent const* gc : list) out.push_back(Index(gc));
  return out;
}

// Every difference between the two models, one line each.
// `shapes` false compares the relations by index alone (models of two
// kernel runs).
std::string Differences(gml_GeometricModel const& a, gml_GeometricModel const& b, bool shapes = true) {
  std::string out;
  auto differ = [&](bool same, char const* what, int i) {
    if (!same) out += std::string(what) + " " + std::to_string(i) + "\n";
  };
  for (int kind = gml_CellKind; kind <= gml_ShellKind; ++kind)
    if (a.NumberOf(kind) != b.NumberOf(kind)) return "counts of kind " + std::to_string(kind) + " differ\n";
  for (int kind : {gml_CellKind, gml_ShellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind})
    for (int i = 1; i <= a.NumberOf(kind); ++i)
      differ(!shapes || a.ShapeOf(kind, i).IsEqual(b.ShapeOf(kind, i)), ("shape of kind " + std::to_string(kind)).c_str(),
             i);
  for (int i = 1; i <= a.NumberOfCells(); ++i) differ(Indices(a.GetCell(i)->Shells()) == Indices(b.GetCell(i)->Shells()), "cell's shells", i);
  for (int i = 1; i <= a.NumberOfShells(); ++i) {
    differ(Index(a.GetShell(i)->Cell()) == Index(b.GetShell(i)->Cell()), "shell's cell", i);
    differ(Indices(a.GetShell(i)->Faces()) == Indices(b.GetShell(i)->Faces()), "shell's faces", i);
  }
  for (int i = 1; i <= a.NumberOfFaces(); ++i) {
    gml_FaceGI const *fa = a.GetFace(i), *fb = b.GetFace(i);
    differ(Index(fa->PtrFrontCell()) == Index(fb->PtrFrontCell()), "face's front cell", i);
    differ(Index(fa->PtrBackCell()) == Index(fb->PtrBackCell()), "face's back cell", i);
    differ(Index(fa->Shell()) == Index(fb->Shell()), "face's shell", i);
    differ(Indices(fa->Loops()) == Indices(fb->Loops()), "face's loops", i);
  }
  for (int i = 1; i <= a.NumberOfLoops(); ++i) {
    gml_LoopGI const *la = a.GetLoop(i), *lb = b.GetLoop(i);
    differ(Index(la->Face()) == Index(lb->Face()), "loop's face", i);
    differ((!shapes || la->Shape().IsEqual(lb->Shape())) && la->IsOuter() == lb->IsOuter(), "loop's wire", i);
    differ(Indices(la->Coedges()) == Indices(lb->Coedges()), "loop's coedges", i);
  }
  for (int i = 1; i <= a.NumberOfCoedges(); ++i) {
    gml_CoedgeGI const *ca = a.GetCoedge(i), *cb = b.GetCoedge(i);
    differ((!shapes || ca->Shape().IsEqual(cb->Shape())) && ca->Sense() == cb->Sense(), "coedge's shape", i);
    differ(Index(ca->Edge()) == Index(cb->Edge()) && Index(ca->Loop()) == Index(cb->Loop()), "coedge's edge", i);
    differ(Index(ca->Partner()) == Index(cb->Partner()), "coedge's partner", i);
    differ(Index(ca->Next()) == Index(cb->Next()) && Index(ca->Previous()) == Index(cb->Previous()), "coedge's ring", i);
  }
  for (int i = 1; i <= a.NumberOfEdges(); ++i) {
    gml_EdgeGI const *ea = a.GetEdge(i), *eb = b.GetEdge(i);
    differ(Indices(ea->Coedges()) == Indices(eb->Coedges()), "edge's coedges", i);
    differ(Index(ea->StartVertex()) == Index(eb->StartVertex()) && Index(ea->EndVertex()) == Index(eb->EndVertex()),
           "edge's vertices", i);
  }
  for (int i = 1; i <= a.NumberOfVertices(); ++i)
    differ(Indices(a.GetVertex(i)->Edges()) == Indices(b.GetVertex(i)->Edges()), "vertex's edges", i);
  differ(a.BBox().Low().IsEqual(b.BBox().Low(), 0.0) && a.BBox().High().IsEqual(b.BBox().High(), 0.0), "box", 0);
  differ(a.Tolerance() == b.Tolerance(), "tolerance", 0);
  for (int i = 1; i <= a.NumberOfCells(); ++i) {
    gsl_BBox ca = a.GetCell(i)->BBox(), cb = b.GetCell(i)->BBox();
    differ(ca.Low().IsEqual(cb.Low(), 0.0) && ca.High().IsEqual(cb.High(), 0.0), "cell's box", i);
  }
  return out;
}

// The ids of every entity of the tracked kinds, by index.
std::vector<int> Ids(gml_GeometricModel const& m) {
  std::vector<int> ids;
  for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind})
    for (int i = 1; i <= m.NumberOf(kind); ++i) ids.push_back(m.GetComponent(kind, i)->PersistentId());
  return ids;
}

// The bar 0..n x 0..1 x 0..1 split by the kernel into n unit cells.
TopoDS_Shape Bar(int n) {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(n, 1, 1)).Shape());
  for (int i = 1; i < n; ++i)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(i, 0, 0), gp_Dir(1, 0, 0)), -5, 5, -5, 5).Shape());
  BRepAlgoAPI_Splitter s;
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  return s.Shape();
}

TEST(ModelRebuild, ACopyIsTheModelOfItsBody) {
  std::vector<TopoDS_Shape> bodies = {Bar(5), tst_Body(tst_BoxWithHole), tst_Body(tst_LBracket),
                                      tst_Body(tst_Cylinder), tst_Body(tst_TwoCellBlock), tst_SplitEdgePrism(),
                                      tst_PatternedPlate(3, 2),
                                      tst_Compound({tst_Body(tst_Box), tst_PatternedPlate(2, 1)})};
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    gml_GeometricModel original(bodies[b]);
    auto copy = original.Copy(false);
    gml_GeometricModel fresh(bodies[b]);
    EXPECT_EQ(Differences(*copy, fresh), "") << "body " << b;
    EXPECT_EQ(Ids(*copy), Ids(original)) << "body " << b;
    // Each component points back to its original.
    for (int kind = gml_CellKind; kind <= gml_ShellKind; ++kind)
      for (int i = 1; i <= copy->NumberOf(kind); ++i)
        ASSERT_EQ(copy->GetComponent(kind, i)->PtrOriginalGC(), original.GetComponent(kind, i));
  }
}

// The shapes of each kind come into the model's maps in the order the
// kernel's explorer of that kind meets them, with the orientation it gives
// (a face held internal or external lies forward), for bodies of one solid,
// cells sharing faces, a face inside its cell, nested compounds holding
// solids, sheets, free edges and a vertex, and the real parts; and so they
// do in a model made from one whose body begins with the same children.
TEST(ModelRebuild, EveryKindsShapesComeInTheKernelExplorersOrder) {
  BRep_Builder b;
  TopoDS_Compound loose;
  b.MakeCompound(loose);
  b.Add(loose, BRepBuilderAPI_MakeEdge(gp_Pnt(9, 0, 0), gp_Pnt(9, 1, 0)).Edge());
  b.Add(loose, BRepBuilderAPI_MakeVertex(gp_Pnt(9, 2, 0)).Vertex());
  b.Add(loose, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Face());
  TopoDS_Shape nested = tst_Compound({tst_Compound({Bar(3), loose}), tst_Body(tst_BoxWithHole), Bar(2)});
  std::vector<TopoDS_Shape> bodies = {tst_Body(tst_Box),        tst_Body(tst_Cylinder),   tst_Body(tst_LBracket),
                                      tst_Body(tst_TwoCellBlock), tst_BoxWithInsideFace(), tst_SplitEdgePrism(),
                                      tst_PatternedPlate(3, 2),  loose,                     nested,
                                      tst_ReadShape(tst_RealDataPath("mal_tige.brep")),
                                      tst_ReadShape(tst_RealDataPath("screw.step")),
                                      tst_ReadShape(tst_RealDataPath("linkrods.step"))};
  std::pair<int, TopAbs_ShapeEnum> const kinds[] = {{gml_CellKind, TopAbs_SOLID},
                                                    {gml_ShellKind, TopAbs_SHELL},
                                                    {gml_FaceKind, TopAbs_FACE},
                                                    {gml_EdgeKind, TopAbs_EDGE},
                                                    {gml_VertexKind, TopAbs_VERTEX}};
  auto differences = [&](gml_GeometricModel const& m) {
    std::string out;
    for (auto const& k : kinds) {
      TopTools_IndexedMapOfShape expected;
      TopExp::MapShapes(m.Body(), k.second, expected);
      gml_ShapeTable const& got = m.ShapeMap(k.first);
      if (got.Extent() != expected.Extent()) {
        out += "kind " + std::to_string(k.first) + ": " + std::to_string(got.Extent()) + " shapes, not " +
               std::to_string(expected.Extent()) + "\n";
        continue;
      }
      for (int i = 1; i <= got.Extent(); ++i) {
        TopoDS_Shape want = expected(i);
        if (k.second == TopAbs_FACE &&
            (want.Orientation() == TopAbs_INTERNAL || want.Orientation() == TopAbs_EXTERNAL))
          want.Orientation(TopAbs_FORWARD);
        if (!got(i).IsEqual(want)) out += "kind " + std::to_string(k.first) + " shape " + std::to_string(i) + "\n";
      }
    }
    return out;
  };
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    ASSERT_FALSE(bodies[i].IsNull()) << "body " << i;
    EXPECT_EQ(differences(gml_GeometricModel(bodies[i])), "") << "body " << i;
  }
  gml_GeometricModel first(tst_Compound({Bar(3), tst_Body(tst_BoxWithHole)}));
  TopoDS_Compound longer;
  b.MakeCompound(longer);
  for (TopoDS_Iterator it(first.Body()); it.More(); it.Next()) b.Add(longer, it.Value());
  b.Add(longer, loose);
  b.Add(longer, tst_Body(tst_LBracket));
  gml_GeometricModel next(longer, first, nullptr);
  EXPECT_EQ(differences(next), "");
  EXPECT_EQ(Differences(next, gml_GeometricModel(longer)), "");
}

// Each cell's box is the kernel's box of its solid, read whole, on bodies
// of plane, cylinder and B-spline faces, cells sharing faces, a face inside
// its cell and the real parts, and on the models their faces' splits make
// in turn, each from the one before (which take over the boxes of the
// faces a split left).
TEST(ModelRebuild, EveryCellsBoxIsTheKernelsBoxOfItsSolidThroughFaceSplits) {
  auto differences = [](gml_GeometricModel const& m) {
    std::string out;
    for (int c = 1; c <= m.NumberOfCells(); ++c) {
      Bnd_Box want, got = m.CellKernelBox(c);
      BRepBndLib::Add(m.ShapeOf(gml_CellKind, c), want, false);
      double a[6], b[6];
      want.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
      got.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
      if (want.IsVoid() != got.IsVoid() || !std::equal(a, a + 6, b)) out += "cell " + std::to_string(c) + "\n";
    }
    return out;
  };
  std::vector<TopoDS_Shape> bodies = {tst_Body(tst_Box),        tst_Body(tst_Cylinder),    tst_Body(tst_BoxWithHole),
                                      tst_Body(tst_LBracket),   tst_Body(tst_TwoCellBlock), tst_BoxWithInsideFace(),
                                      tst_PatternedPlate(2, 2), Bar(4),
                                      tst_ReadShape(tst_RealDataPath("mal_tige.brep")),
                                      tst_ReadShape(tst_RealDataPath("screw.step")),
                                      tst_ReadShape(tst_RealDataPath("linkrods.step"))};
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    ASSERT_FALSE(bodies[i].IsNull()) << "body " << i;
    auto model = std::make_unique<gml_GeometricModel>(bodies[i]);
    EXPECT_EQ(differences(*model), "") << "body " << i;
    // The first faces in turn (all of the fixtures'), each split through
    // its centroid across its normal.
    int const faces = std::min(model->NumberOfFaces(), 12);
    int splits = 0;
    for (int f = 1; f <= faces; ++f) {
      gml_FaceGI* face = model->GetFace(f);
      gsl_Point c = face->Centroid();
      gsl_Vector n = face->NormalAtPoint(c);
      gsl_Vector cut = std::fabs(n.x()) < 0.9 ? gsl_Vector(1, 0, 0) : gsl_Vector(0, 1, 0);
      auto tool = geu_MakeInfPlanarShellPointNormal(model->BBox(), gsl_Matrix(), c, cut);
      ASSERT_TRUE(tool);
      std::vector<gml_ToolGeometry*> tools{tool.get()};
      auto made = gml_Split::FaceOf(tools, gsl_Matrix(), &face, 1, gsl_Matrix());
      if (!made) continue;
      ++splits;
      EXPECT_EQ(differences(*made), "") << "body " << i << " face " << f;
      model = std::move(made);
    }
    EXPECT_GT(splits, 0) << "body " << i;
  }
}

// Every cell k of a bar of every n from 2 to 12 split through its middle,
// as a cell partition splits a copy of the part's model: the split model
// is the model of its body built from nothing, and a second split of it
// (the one before the last cell) is too.
TEST(ModelRebuild, ASplitModelIsTheModelOfItsBodyForEveryCellOfEveryBar) {
  for (int n = 2; n <= 12; ++n) {
    gml_GeometricModel bar(Bar(n));
    for (int k = 1; k <= n; ++k) {
      auto copy = bar.Copy(false);
      gml_CellGI* cell = gml_Cast<gml_CellGI>(copy->FindAt(gml_CellKind, gsl_Point(k - 0.5, 0.5, 0.5)));
      ASSERT_NE(cell, nullptr);
      ASSERT_TRUE(gml_Split::CellsByPlane(copy.get(), {cell}, gsl_Point(k - 0.5, 0, 0), gsl_Vector(1, 0, 0)))
          << "n " << n << " k " << k;
      ASSERT_EQ(copy->NumberOfCells(), n + 1);
      EXPECT_EQ(Differences(*copy, gml_GeometricModel(copy->Body())), "") << "n " << n << " k " << k;
      EXPECT_NEAR(copy->Volume(), double(n), 1e-9);
      // Untouched cells keep their ids.
      for (int c = 1; c <= n; ++c) {
        if (c == k) continue;
        auto* now = gml_Cast<gml_CellGI>(copy->FindAt(gml_CellKind, gsl_Point(c - 0.5, 0.5, 0.5)));
        auto* was = gml_Cast<gml_CellGI>(bar.FindAt(gml_CellKind, gsl_Point(c - 0.5, 0.5, 0.5)));
        ASSERT_TRUE(now && was);
        EXPECT_EQ(now->PersistentId(), was->PersistentId()) << "n " << n << " k " << k << " c " << c;
      }
      gml_CellGI* last = gml_Cast<gml_CellGI>(copy->FindAt(gml_CellKind, gsl_Point(n - 0.25, 0.5, 0.5)));
      gml_GeometricModel second(copy->Body(), *copy, nullptr);
      ASSERT_TRUE(last);
      auto again = second.Copy(false);
      ASSERT_TRUE(gml_Split::CellsByPlane(again.get(), {again->GetCell(last->GetGCIndex())},
                                          gsl_Point(n - 0.25, 0, 0), gsl_Vector(1, 0, 0)));
      EXPECT_EQ(Differences(*again, gml_GeometricModel(again->Body())), "") << "n " << n << " k " << k;
    }
  }
}

// A cell split made into a new model gives what the split of a copy in
// place gives (indices, relations, ids, marks), for every cell of bars of
// every n from 2 to 12, and leaves its source as it was.
TEST(ModelRebuild, ACellSplitIntoANewModelIsTheSplitOfACopy) {
  for (int n = 2; n <= 12; ++n) {
    gml_GeometricModel bar(Bar(n));
    bar.SetColor("grey");
    bar.SetGoodBody(false);
    for (int k = 1; k <= n; ++k) {
      gsl_Point middle(k - 0.5, 0.5, 0.5);
      auto copy = bar.Copy(false);
      auto* cell = gml_Cast<gml_CellGI>(copy->FindAt(gml_CellKind, middle));
      ASSERT_TRUE(cell && gml_Split::CellsByPlane(copy.get(), {cell}, gsl_Point(k - 0.5, 0, 0), gsl_Vector(1, 0, 0)));
      TopoDS_Shape tool = gml_MakePlaneTool(gsl_Point(k - 0.5, 0, 0), gsl_Vector(1, 0, 0), 2.0 * n);
      auto made = gml_Split::CellsOf(bar, {gml_Cast<gml_CellGI>(bar.FindAt(gml_CellKind, middle))}, tool);
      ASSERT_TRUE(made) << "n " << n << " k " << k;
      EXPECT_EQ(Differences(*made, gml_GeometricModel(made->Body())), "") << "n " << n << " k " << k;
      // The two splits ran apart: the same entities by place, with the same ids.
      EXPECT_EQ(Ids(*made), Ids(*copy)) << "n " << n << " k " << k;
      for (int c = 1; c <= made->NumberOfCells() && c <= copy->NumberOfCells(); ++c)
        EXPECT_TRUE(made->GetCell(c)->Centroid().IsEqual(copy->GetCell(c)->Centroid(), 1e-9));
      EXPECT_EQ(made->Color(), "grey");
      EXPECT_FALSE(made->IsGoodBody());
      EXPECT_EQ(bar.NumberOfCells(), n);
    }
    EXPECT_EQ(Differences(bar, gml_GeometricModel(bar.Body())), "");
  }
}

// Every cell of bars of every n from 2 to 12 split in turn, each split
// made into a new model from the one before, every model of the lineage
// kept: the ids of every earlier model's cells and faces lead, in the last
// model and in each later one, to exactly the pieces that lie in them.
TEST(ModelRebuild, EveryEarlierIdLeadsToItsPiecesThroughSplitsInTurn) {
  auto centroid = [](gml_GeometricModel const& m, int kind, int i) {
    return kind == gml_CellKind ? m.GetCell(i)->Centroid() : m.GetFace(i)->Centroid();
  };
  for (int n = 2; n <= 12; ++n) {
    std::vector<std::unique_ptr<gml_GeometricModel>> lineage;
    lineage.push_back(std::make_unique<gml_GeometricModel>(Bar(n)));
    for (int k = 1; k <= n; ++k) {
      gml_GeometricModel const& last = *lineage.back();
      auto* cell = gml_Cast<gml_CellGI>(last.FindAt(gml_CellKind, gsl_Point(k - 0.5, 0.5, 0.5)));
      ASSERT_TRUE(cell) << "n " << n << " k " << k;
      TopoDS_Shape tool = gml_MakePlaneTool(gsl_Point(k - 0.5, 0, 0), gsl_Vector(1, 0, 0), 2.0 * n);
      auto made = gml_Split::CellsOf(last, {cell}, tool);
      ASSERT_TRUE(made) << "n " << n << " k " << k;
      ASSERT_EQ(made->NumberOfCells(), n + k);
      EXPECT_EQ(Differences(*made, gml_GeometricModel(made->Body())), "") << "n " << n << " k " << k;
      lineage.push_back(std::move(made));
    }
    // Boxes and centroids of every model's cells and faces, by kind and index.
    struct Places {
      std::vector<gsl_BBox> boxes[2];
      std::vector<gsl_Point> centroids[2];
    };
    std::vector<Places> places(lineage.size());
    int const kinds[2] = {gml_CellKind, gml_FaceKind};
    for (std::size_t m = 0; m < lineage.size(); ++m)
      for (int k = 0; k < 2; ++k)
        for (int i = 1; i <= lineage[m]->NumberOf(kinds[k]); ++i) {
          places[m].boxes[k].push_back(lineage[m]->GetComponent(kinds[k], i)->BBox());
          places[m].centroids[k].push_back(centroid(*lineage[m], kinds[k], i));
        }
    for (std::size_t a = 0; a < lineage.size(); ++a)
      for (std::size_t b = a; b < lineage.size(); ++b) {
        gml_GeometricModel const &was = *lineage[a], &now = *lineage[b];
        for (int k = 0; k < 2; ++k)
          for (int i = 1; i <= was.NumberOf(kinds[k]); ++i) {
            std::vector<int> expected;
            for (int j = 1; j <= now.NumberOf(kinds[k]); ++j)
              if (places[a].boxes[k][std::size_t(i - 1)].Contains(places[b].centroids[k][std::size_t(j - 1)], 1e-7))
                expected.push_back(j);
            std::vector<int> found;
            for (gml_GeometricComponent const* gc :
                 now.FindByPersistentId(kinds[k], was.GetComponent(kinds[k], i)->PersistentId()))
              found.push_back(gc->GetGCIndex());
            EXPECT_EQ(found, expected) << "n " << n << " models " << a << ", " << b << " kind " << kinds[k] << " " << i;
          }
      }
  }
}

// Faces split on bodies of one solid and of solids beside sheets: the
// rebuild takes nothing over there that it should not.
TEST(ModelRebuild, AFaceSplitModelIsTheModelOfItsBody) {
  std::vector<TopoDS_Shape> bodies = {tst_Body(tst_Box), tst_Body(tst_BoxWithHole), Bar(4),
                                      tst_Compound({Bar(3), tst_PatternedPlate(2, 2)})};
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    gml_GeometricModel original(bodies[b]);
    for (int f = 1; f <= original.NumberOfFaces(); ++f) {
      auto copy = original.Copy(false);
      gml_FaceGI* face = copy->GetFace(f);
      gsl_Point c = face->Centroid();
      gsl_Vector n = face->NormalAtPoint(c);
      gsl_Vector cut = std::fabs(n.x()) < 0.9 ? gsl_Vector(1, 0, 0) : gsl_Vector(0, 1, 0);
      if (!gml_Split::FaceByPlane(copy.get(), {face}, c, cut)) continue;
      EXPECT_EQ(Differences(*copy, gml_GeometricModel(copy->Body())), "") << "body " << b << " face " << f;
    }
  }
}

// The box's solid with its shell's faces in the order given, the one at
// place `other` (none when negative) remade on its own wires or reversed.
TopoDS_Shape Reshelled(TopoDS_Shape const& solid, std::vector<int> const& order, int other, bool reversed) {
  TopoDS_Iterator shellAt(solid);
  std::vector<TopoDS_Shape> faces;
  for (TopoDS_Iterator it(shellAt.Value()); it.More(); it.Next()) faces.push_back(it.Value());
  BRep_Builder b;
  TopoDS_Shape shell = shellAt.Value().EmptyCopied();
  for (std::size_t p = 0; p < order.size(); ++p) {
    TopoDS_Shape face = faces[std::size_t(order[p])];
    if (int(p) == other && reversed) {
      face.Reverse();
    } else if (int(p) == other) {
      TopoDS_Shape remade = face.EmptyCopied();
      for (TopoDS_Iterator w(face, false, false); w.More(); w.Next()) b.Add(remade, w.Value());
      face = remade;
    }
    b.Add(shell, face);
  }
  TopoDS_Shape made = solid.EmptyCopied();
  b.Add(made, shell);
  return made;
}

// A body whose faces an operation put in another order, remade or turned
// over, for every order of the box's six faces: the model made from the
// box's model is the model of the body.
TEST(ModelRebuild, AModelOfFacesReorderedRemadeOrTurnedIsTheModelOfItsBody) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(1, 2, 3)).Shape();
  gml_GeometricModel original(box);
  ASSERT_EQ(original.NumberOfFaces(), 6);
  std::vector<int> order = {0, 1, 2, 3, 4, 5};
  int bodies = 0;
  do {
    for (int other = -1; other < 6; ++other)
      for (bool reversed : {false, true}) {
        if (other < 0 && reversed) continue;
        TopoDS_Shape body = Reshelled(box, order, other, reversed);
        gml_GeometricModel next(body, original, nullptr);
        std::string label;
        for (int f : order) label += std::to_string(f);
        ASSERT_EQ(Differences(next, gml_GeometricModel(body)), "")
            << "order " << label << " other " << other << " reversed " << reversed;
        ++bodies;
      }
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(bodies, 720 * 13);
}
}  // namespace

namespace {
// Raises the tolerance of the vertex of the cell nearest the origin of its box.
void RaiseVertexTolerance(gml_GeometricModel const& m, int cell, double tolerance) {
  gsl_BBox box = m.GetCell(cell)->BBox();
  auto* v = gml_Cast<gml_VertexGI>(m.FindAt(gml_VertexKind, box.Low()));
  ASSERT_TRUE(v);
  BRep_Builder().UpdateVertex(TopoDS::Vertex(v->Shape()), tolerance);
}
}  // namespace

// The model's tolerance is the largest of its entities' after a split that
// keeps, splits or drops the entity that holds it: a vertex of the first,
// a middle or the last cell of bars of every n from 2 to 12 made tolerant,
// then every cell split in turn into a new model.
TEST(ModelRebuild, TheToleranceIsTheLargestOfTheEntitiesLeftAfterASplit) {
  for (int n = 2; n <= 12; ++n)
    for (int tolerant : {1, (n + 1) / 2, n})
      for (int k = 1; k <= n; ++k) {
        gml_GeometricModel bar(Bar(n));
        int cell = Index(bar.FindAt(gml_CellKind, gsl_Point(tolerant - 0.5, 0.5, 0.5)));
        ASSERT_GT(cell, 0);
        RaiseVertexTolerance(bar, cell, 0.01);
        gml_GeometricModel before(bar.Body(), bar, nullptr);
        ASSERT_DOUBLE_EQ(before.Tolerance(), 0.01);
        auto* target = gml_Cast<gml_CellGI>(before.FindAt(gml_CellKind, gsl_Point(k - 0.5, 0.5, 0.5)));
        ASSERT_TRUE(target);
        TopoDS_Shape tool = gml_MakePlaneTool(gsl_Point(k - 0.5, 0, 0), gsl_Vector(1, 0, 0), 2.0 * n);
        auto made = gml_Split::CellsOf(before, {target}, tool);
        ASSERT_TRUE(made) << "n " << n << " tolerant " << tolerant << " k " << k;
        gml_GeometricModel fresh(made->Body());
        EXPECT_EQ(Differences(*made, fresh), "") << "n " << n << " tolerant " << tolerant << " k " << k;
        EXPECT_GE(made->Tolerance(), 0.01) << "n " << n << " tolerant " << tolerant << " k " << k;
      }
}

namespace {
// Entities of two models made by separate kernel runs that differ in count,
// or by index in their boxes, one line each.
std::string PlaceDifferences(gml_GeometricModel const& a, gml_GeometricModel const& b) {
  std::string out;
  for (int kind = gml_CellKind; kind <= gml_ShellKind; ++kind)
    if (a.NumberOf(kind) != b.NumberOf(kind)) return "counts of kind " + std::to_string(kind) + " differ\n";
  for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind})
    for (int i = 1; i <= a.NumberOf(kind); ++i) {
      gsl_BBox ba = a.GetComponent(kind, i)->BBox(), bb = b.GetComponent(kind, i)->BBox();
      if (!ba.Low().IsEqual(bb.Low(), 1e-9) || !ba.High().IsEqual(bb.High(), 1e-9))
        out += "place of kind " + std::to_string(kind) + " " + std::to_string(i) + "\n";
    }
  return out;
}
}  // namespace

// A face split made into a new model gives what the split of a copy in
// place gives (indices, relations, ids, marks) for every face of bodies of
// one solid, of cells and of solids beside sheets, and leaves its source as
// it was; a plane that parts no face gives no model.
TEST(ModelRebuild, AFaceSplitIntoANewModelIsTheSplitOfACopy) {
  std::vector<TopoDS_Shape> bodies = {tst_Body(tst_Box), tst_Body(tst_BoxWithHole), tst_Body(tst_Cylinder), Bar(4),
                                      tst_Compound({Bar(3), tst_PatternedPlate(2, 2)})};
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    gml_GeometricModel original(bodies[b]);
    original.SetColor("grey");
    int splits = 0;
    for (int f = 1; f <= original.NumberOfFaces(); ++f) {
      gml_FaceGI* face = original.GetFace(f);
      gsl_Point c = face->Centroid();
      gsl_Vector n = face->NormalAtPoint(c);
      gsl_Vector cut = std::fabs(n.x()) < 0.9 ? gsl_Vector(1, 0, 0) : gsl_Vector(0, 1, 0);
      auto tool = geu_MakeInfPlanarShellPointNormal(original.BBox(), gsl_Matrix(), c, cut);
      ASSERT_TRUE(tool);
      std::vector<gml_ToolGeometry*> tools{tool.get()};
      auto copy = original.Copy(false);
      gml_FaceGI* mine = copy->GetFace(f);
      bool inPlace = gml_Split::Face(tools, gsl_Matrix(), &mine, 1, gsl_Matrix());
      auto made = gml_Split::FaceOf(tools, gsl_Matrix(), &face, 1, gsl_Matrix());
      ASSERT_EQ(bool(made), inPlace) << "body " << b << " face " << f;
      EXPECT_EQ(Differences(original, gml_GeometricModel(original.Body())), "") << "body " << b << " face " << f;
      if (!made) continue;
      ++splits;
      EXPECT_GT(made->NumberOfFaces(), original.NumberOfFaces());
      EXPECT_EQ(Differences(*made, gml_GeometricModel(made->Body())), "") << "body " << b << " face " << f;
      // The two splits ran apart: the same entities by place.
      EXPECT_EQ(PlaceDifferences(*made, *copy), "") << "body " << b << " face " << f;
      EXPECT_EQ(Ids(*made), Ids(*copy)) << "body " << b << " face " << f;
      EXPECT_EQ(made->Color(), "grey");
    }
    EXPECT_GT(splits, 0) << "body " << b;
  }
  // A plane beside the box parts nothing.
  gml_GeometricModel box(tst_Body(tst_Box));
  gml_FaceGI* face = box.GetFace(1);
  auto far = geu_MakeInfPlanarShellPointNormal(box.BBox(), gsl_Matrix(), gsl_Point(100, 100, 100), gsl_Vector(1, 0, 0));
  std::vector<gml_ToolGeometry*> tools{far.get()};
  EXPECT_EQ(gml_Split::FaceOf(tools, gsl_Matrix(), &face, 1, gsl_Matrix()), nullptr);
  EXPECT_EQ(box.NumberOfFaces(), 6);
}

namespace {
// The edges where the plane through `at` normal to `normal` crosses the face.
TopoDS_Shape SectionOf(gml_FaceGI const& face, gsl_Point const& at, gsl_Vector const& normal, double size) {
  TopoDS_Shape plane = gml_MakePlaneTool(at, normal, size);
  BRepAlgoAPI_Section section(face.Shape(), plane, false);
  section.ComputePCurveOn1(true);
  section.Approximation(true);
  section.Build();
  return section.IsDone() ? section.Shape() : TopoDS_Shape();
}

// The model of the whole body split by the kernel along the edges, from
// `model` through the splitter's history; null when no face was parted.
std::unique_ptr<gml_GeometricModel> WholeBodySplit(gml_GeometricModel const& model, TopoDS_Shape const& edges) {
  TopTools_ListOfShape args, tools;
  args.Append(model.Body());
  tools.Append(edges);
  BRepAlgoAPI_Splitter s;
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  if (!s.IsDone() || tst_CountShapes(s.Shape(), TopAbs_FACE) <= tst_CountShapes(model.Body(), TopAbs_FACE))
    return nullptr;
  return std::make_unique<gml_GeometricModel>(s.Shape(), model, s.History());
}

// The split of the face by a plane through its centroid, made by the
// model's face split and by the kernel's whole-body splitter: the same
// entities at the same places, related alike, with the same ids; "" when
// they agree.
std::string FaceSplitAgainstWholeBody(gml_GeometricModel const& model, int f, gsl_Point const& at,
                                      gsl_Vector const& normal, int& splits) {
  gml_FaceGI* face = model.GetFace(f);
  TopoDS_Shape edges = SectionOf(*face, at, normal, 4.0 * model.BBox().Diagonal().Length());
  if (edges.IsNull() || tst_CountShapes(edges, TopAbs_EDGE) == 0) return "";
  int added = -1;
  auto made = gml_SplitFacesAddingOf(model, {face}, edges, added);
  auto whole = WholeBodySplit(model, edges);
  if (bool(made) != bool(whole)) return "made " + std::to_string(bool(made)) + " whole " + std::to_string(bool(whole));
  if (!made) return added == 0 ? "" : "failed";
  ++splits;
  std::string out = Differences(*made, gml_GeometricModel(made->Body())) + Differences(*made, *whole, false) +
                    PlaceDifferences(*made, *whole);
  if (Ids(*made) != Ids(*whole)) out += "ids\n";
  return out;
}
}  // namespace

// Every face of bodies of one solid, of cells sharing faces, of solids
// beside sheets and of the real parts (B-spline faces, fillets, threads),
// split through its centroid: the split made on the faces near the cut
// gives the whole-body split's model.
TEST(ModelRebuild, AFaceSplitNearItsFacesIsTheWholeBodySplit) {
  std::vector<TopoDS_Shape> bodies = {tst_Body(tst_Box),       tst_Body(tst_BoxWithHole), tst_Body(tst_Cylinder),
                                      tst_Body(tst_LBracket),  tst_Body(tst_TwoCellBlock), Bar(4),
                                      tst_SplitEdgePrism(),    tst_Compound({Bar(3), tst_PatternedPlate(2, 2)}),
                                      tst_ReadShape(tst_RealDataPath("mal_tige.brep")),
                                      tst_ReadShape(tst_RealDataPath("screw.step")),
                                      tst_ReadShape(tst_RealDataPath("linkrods.step"))};
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    ASSERT_FALSE(bodies[b].IsNull()) << "body " << b;
    gml_GeometricModel original(bodies[b]);
    int splits = 0;
    for (int f = 1; f <= original.NumberOfFaces(); ++f) {
      gml_FaceGI* face = original.GetFace(f);
      gsl_Point c = face->Centroid();
      gsl_Vector n = face->NormalAtPoint(c);
      for (gsl_Vector cut : {gsl_Vector(1, 0, 0), gsl_Vector(0, 1, 0), gsl_Vector(0, 0, 1)}) {
        if (std::fabs(n.Dot(cut)) > 0.9) continue;
        EXPECT_EQ(FaceSplitAgainstWholeBody(original, f, c, cut, splits), "") << "body " << b << " face " << f;
      }
    }
    EXPECT_GT(splits, 0) << "body " << b;
    // The kernel's whole-body split of the parts read from STEP (the last
    // two) raises tolerances of their shared entities in place.
    if (b + 2 < bodies.size())
      EXPECT_EQ(Differences(original, gml_GeometricModel(original.Body())), "") << "body " << b;
  }
}

namespace {
// The plate 0..n x 0..1 x 0..0.1 with its top split at x = i + 0.5 for i
// below `cuts`, each split made from the one before.
std::vector<std::unique_ptr<gml_GeometricModel>> TopSplitsInTurn(int n, int cuts) {
  std::vector<std::unique_ptr<gml_GeometricModel>> lineage;
  lineage.push_back(
      std::make_unique<gml_GeometricModel>(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(n, 1, 0.1)).Shape()));
  for (int i = 0; i < cuts; ++i) {
    gml_GeometricModel const& last = *lineage.back();
    auto* top = gml_Cast<gml_FaceGI>(last.FindAt(gml_FaceKind, gsl_Point(i + 0.5, 0.5, 0.1)));
    if (!top) break;
    int added = -1;
    auto made = gml_SplitFacesAddingOf(last, {top}, SectionOf(*top, gsl_Point(i + 0.5, 0, 0), gsl_Vector(1, 0, 0), 4.0 * n),
                                       added);
    if (!made) break;
    lineage.push_back(std::move(made));
  }
  return lineage;
}

// The model's top split at x from `was`; null when it is not split.
std::unique_ptr<gml_GeometricModel> TopSplitAt(gml_GeometricModel const& was, double x, int n) {
  auto* top = gml_Cast<gml_FaceGI>(was.FindAt(gml_FaceKind, gsl_Point(x, 0.5, 0.1)));
  if (!top) return nullptr;
  int added = -1;
  return gml_SplitFacesAddingOf(was, {top}, SectionOf(*top, gsl_Point(x, 0, 0), gsl_Vector(1, 0, 0), 4.0 * n), added);
}

// Where the face, edge and vertex ids of `was` lead in `now`, against the
// entities of their kind whose box's centre lies in their box (themselves,
// or the pieces they were split into): one line for each that differs.
std::string IdsLeadingAstray(gml_GeometricModel const& was, gml_GeometricModel const& now) {
  std::ostringstream out;
  for (int kind : {gml_FaceKind, gml_EdgeKind, gml_VertexKind})
    for (int i = 1; i <= was.NumberOf(kind); ++i) {
      gsl_BBox const box = was.GetComponent(kind, i)->BBox();
      std::vector<int> expected;
      for (int j = 1; j <= now.NumberOf(kind); ++j)
        if (box.Contains(now.GetComponent(kind, j)->BBox().Center(), 1e-7)) expected.push_back(j);
      std::vector<int> found;
      for (gml_GeometricComponent const* gc : now.FindByPersistentId(kind, was.GetComponent(kind, i)->PersistentId()))
        found.push_back(gc->GetGCIndex());
      if (found != expected)
        out << "kind " << kind << " " << i << ": " << ::testing::PrintToString(found) << " for "
            << ::testing::PrintToString(expected) << "\n";
    }
  return out.str();
}
}  // namespace

// The top of a plate 0..n x 0..1 x 0..0.1 for every n from 2 to 12 split at
// x = i + 0.5 in turn, each split made from the one before: every face,
// edge and vertex id of each model leads, in every later one, to the
// entities of its kind whose box's centre lies in its box (itself, or the
// pieces it was split into).
TEST(ModelRebuild, EveryEarlierIdLeadsToItsPiecesThroughFaceSplitsInTurn) {
  for (int n = 2; n <= 12; ++n) {
    auto lineage = TopSplitsInTurn(n, n);
    ASSERT_EQ(lineage.size(), std::size_t(n) + 1) << "n " << n;
    for (std::size_t i = 0; i < lineage.size(); ++i) ASSERT_EQ(lineage[i]->NumberOfFaces(), 6 + int(i));
    for (std::size_t a = 0; a < lineage.size(); ++a)
      for (std::size_t b = a; b < lineage.size(); ++b)
        EXPECT_EQ(IdsLeadingAstray(*lineage[a], *lineage[b]), "") << "n " << n << " models " << a << ", " << b;
  }
}

// Splits made from earlier models of a line of face splits, two in turn
// from each (and two such pairs from the last): each branch's ids lead to
// its own pieces, and the line's to its own, whichever was made first.
TEST(ModelRebuild, IdsLeadToTheirPiecesInEveryBranchOfFaceSplits) {
  for (int n = 2; n <= 12; ++n) {
    auto lineage = TopSplitsInTurn(n, n - 1);
    ASSERT_EQ(lineage.size(), std::size_t(n)) << "n " << n;
    std::size_t const count = lineage.size();
    std::vector<std::vector<std::unique_ptr<gml_GeometricModel>>> branches;
    for (std::size_t a = 0; a <= count; ++a) {
      gml_GeometricModel const& from = *lineage[std::min(a, count - 1)];
      branches.emplace_back();
      for (double x : {n - 0.25, n - 0.125}) {
        auto made = TopSplitAt(branches.back().empty() ? from : *branches.back().back(), x, n);
        ASSERT_TRUE(made) << "n " << n << " from " << a << " at " << x;
        branches.back().push_back(std::move(made));
      }
      // The line goes on after the first branch from its last model.
      if (a + 1 == count) {
        auto made = TopSplitAt(*lineage.back(), n - 0.5, n);
        ASSERT_TRUE(made) << "n " << n;
        lineage.push_back(std::move(made));
      }
    }
    for (std::size_t a = 0; a < lineage.size(); ++a)
      for (std::size_t b = a; b < lineage.size(); ++b)
        EXPECT_EQ(IdsLeadingAstray(*lineage[a], *lineage[b]), "") << "n " << n << " models " << a << ", " << b;
    for (std::size_t a = 0; a < branches.size(); ++a) {
      gml_GeometricModel const& from = *lineage[std::min(a, count - 1)];
      auto const& branch = branches[a];
      EXPECT_EQ(branch[0]->NumberOfFaces(), from.NumberOfFaces() + 1) << "n " << n << " branch " << a;
      EXPECT_EQ(IdsLeadingAstray(from, *branch[0]), "") << "n " << n << " branch " << a;
      EXPECT_EQ(IdsLeadingAstray(from, *branch[1]), "") << "n " << n << " branch " << a;
      EXPECT_EQ(IdsLeadingAstray(*branch[0], *branch[1]), "") << "n " << n << " branch " << a;
    }
  }
}

namespace {
// The shells and wires of the body whose closed mark is not what the
// kernel's check finds, one line each.
std::string ShellMarks(TopoDS_Shape const& body) {
  std::string out;
  for (TopAbs_ShapeEnum kind : {TopAbs_SHELL, TopAbs_WIRE}) {
    int i = 0;
    for (TopExp_Explorer s(body, kind); s.More(); s.Next(), ++i)
      if (s.Current().Closed() != BRep_Tool::IsClosed(s.Current().Oriented(TopAbs_FORWARD)))
        out += (kind == TopAbs_SHELL ? "shell " : "wire ") + std::to_string(i) +
               (s.Current().Closed() ? " marked closed\n" : " marked open\n");
  }
  return out;
}
}  // namespace

// Every face of bodies of one solid, of cells sharing faces and of a solid
// with a hole, then the tops of plates of every n from 2 to 12 in turn,
// split through their centroids: each shell of the split body is marked
// closed exactly when every edge bounds two of its faces, and each wire
// when its edges close.
TEST(ModelRebuild, TheShellsAndWiresOfAFaceSplitAreMarkedClosedAsTheyAre) {
  std::vector<TopoDS_Shape> bodies = {tst_Body(tst_Box), tst_Body(tst_BoxWithHole), tst_Body(tst_LBracket),
                                      tst_Body(tst_TwoCellBlock), Bar(4), tst_SplitEdgePrism()};
  int splits = 0;
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    gml_GeometricModel original(bodies[b]);
    for (int f = 1; f <= original.NumberOfFaces(); ++f) {
      gml_FaceGI* face = original.GetFace(f);
      gsl_Point c = face->Centroid();
      gsl_Vector n = face->NormalAtPoint(c);
      gsl_Vector cut = std::fabs(n.x()) < 0.9 ? gsl_Vector(1, 0, 0) : gsl_Vector(0, 1, 0);
      TopoDS_Shape edges = SectionOf(*face, c, cut, 4.0 * original.BBox().Diagonal().Length());
      int added = -1;
      auto made = gml_SplitFacesAddingOf(original, {face}, edges, added);
      if (!made) continue;
      ++splits;
      EXPECT_EQ(ShellMarks(made->Body()), "") << "body " << b << " face " << f;
    }
  }
  EXPECT_GT(splits, 20);
  for (int n = 2; n <= 12; ++n) {
    auto model = std::make_unique<gml_GeometricModel>(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(n, 1, 0.1)).Shape());
    for (int i = 0; i < n; ++i) {
      auto* top = gml_Cast<gml_FaceGI>(model->FindAt(gml_FaceKind, gsl_Point(i + 0.5, 0.5, 0.1)));
      ASSERT_TRUE(top) << "n " << n << " i " << i;
      TopoDS_Shape edges = SectionOf(*top, gsl_Point(i + 0.5, 0, 0), gsl_Vector(1, 0, 0), 4.0 * n);
      int added = -1;
      auto next = gml_SplitFacesAddingOf(*model, {top}, edges, added);
      ASSERT_TRUE(next) << "n " << n << " i " << i;
      EXPECT_EQ(ShellMarks(next->Body()), "") << "n " << n << " i " << i;
      model = std::move(next);
    }
  }
}

namespace {
// Tool i on a plate 0..9 x 0..3 x 0..1, with the Boolean that takes it: a
// block on the top, a block on that block's top, a round hole through the
// plate and one blind from the bottom, along the plate in turn.
std::pair<TopoDS_Shape, int> SpliceTool(int i) {
  double x = 3.0 * (i / 4) + 0.5;
  gp_Dir const up(0, 0, 1);
  switch (i % 4) {
    case 0: return {BRepPrimAPI_MakeBox(gp_Pnt(x, 1, 1), gp_Pnt(x + 1, 2, 2)).Shape(), gml_Unite};
    case 1: return {BRepPrimAPI_MakeBox(gp_Pnt(x + 0.2, 1.2, 2), gp_Pnt(x + 0.8, 1.8, 2.5)).Shape(), gml_Unite};
    case 2: return {BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x + 2, 0.7, -0.5), up), 0.2, 2).Shape(), gml_Subtract};
    default: return {BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x + 2, 2.3, -0.5), up), 0.25, 0.9).Shape(), gml_Subtract};
  }
}

TopoDS_Shape FirstSolid(TopoDS_Shape const& body) {
  TopExp_Explorer s(body, TopAbs_SOLID);
  return s.More() ? s.Current() : TopoDS_Shape();
}

std::vector<TopoDS_Shape> Children(TopoDS_Shape const& s) {
  std::vector<TopoDS_Shape> out;
  for (TopoDS_Iterator it(s); it.More(); it.Next()) out.push_back(it.Value());
  return out;
}

// What turned the one solid of `before` into that of `after`, read from
// the two bodies: the shell that differs, its faces that differ at the same
// place, and its faces beyond the old ones; the history of the replaced
// faces, and of the solid where the operation kept it.
Handle(BRepTools_History) SpliceBetween(gml_GeometricModel const& before, gml_GeometricModel const& after,
                                        bool solidKept, gml_Splice& splice) {
  splice.solid = FirstSolid(before.Body());
  splice.united = FirstSolid(after.Body());
  Handle(BRepTools_History) history = new BRepTools_History();
  std::vector<TopoDS_Shape> was = Children(splice.solid), is = Children(splice.united);
  for (std::size_t s = 0; s < was.size() && s < is.size(); ++s) {
    if (was[s].IsEqual(is[s])) continue;
    std::vector<TopoDS_Shape> old = Children(was[s]), now = Children(is[s]);
    for (std::size_t f = 0; f < now.size(); ++f) {
      if (f >= old.size()) {
        splice.added.push_back(now[f]);
      } else if (!old[f].IsEqual(now[f])) {
        TopoDS_Shape const& held = before.ShapeOf(gml_FaceKind, before.ComponentOf(old[f])->GetGCIndex());
        splice.replaced.emplace_back(held, now[f]);
        history->AddModified(held, now[f]);
      }
    }
  }
  if (solidKept) history->AddModified(splice.solid, splice.united);
  return history;
}

// Every loop that is not the wire its face holds at its place (the outer
// one the kernel's choice), one line each.
std::string LoopMismatches(gml_GeometricModel const& m) {
  std::string out;
  for (int f = 1; f <= m.NumberOfFaces(); ++f) {
    TopoDS_Shape const face = m.ShapeOf(gml_FaceKind, f);
    std::vector<TopoDS_Shape> const wires = Children(face);
    TopoDS_Wire const outer = BRepTools::OuterWire(TopoDS::Face(face));
    auto const& loops = m.GetFace(f)->Loops();
    if (loops.size() != wires.size()) {
      out += "face " + std::to_string(f) + " has " + std::to_string(loops.size()) + " loops\n";
      continue;
    }
    for (std::size_t l = 0; l < loops.size(); ++l)
      if (!loops[l]->Shape().IsEqual(wires[l]) || loops[l]->IsOuter() != wires[l].IsSame(outer))
        out += "face " + std::to_string(f) + " loop " + std::to_string(l) + "\n";
  }
  return out;
}

// Whether the components are the shapes listed (none when null), each once.
template <class List>
bool SameShapes(List const& components, TopTools_ListOfShape const* shapes) {
  if (!shapes) return components.empty();
  if (int(components.size()) != shapes->Extent()) return false;
  for (gml_GeometricComponent const* gc : components) {
    bool found = false;
    for (TopTools_ListOfShape::Iterator it(*shapes); it.More() && !found; it.Next()) found = it.Value().IsSame(gc->Shape());
    if (!found) return false;
  }
  return true;
}

// Every relation list of the model against the kernel's own maps of its
// body: a shell's faces, a face's wires, a loop's edges, an edge's uses by
// faces and a vertex's edges, each by count and membership.
std::string RelationMismatches(gml_GeometricModel const& m) {
  std::string out;
  auto say = [&](char const* what, int i) { out += std::string(what) + " " + std::to_string(i) + "\n"; };
  TopoDS_Shape const body = m.Body();
  for (int s = 1; s <= m.NumberOfShells(); ++s) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(m.ShapeOf(gml_ShellKind, s), TopAbs_FACE, faces);
    auto const& listed = m.GetShell(s)->Faces();
    bool same = int(listed.size()) == faces.Extent();
    for (gml_FaceGI const* f : listed) same = same && faces.Contains(f->Shape());
    if (!same) say("shell's faces", s);
  }
  TopTools_IndexedDataMapOfShapeListOfShape facesOfEdge, edgesOfVertex;
  TopExp::MapShapesAndUniqueAncestors(body, TopAbs_EDGE, TopAbs_FACE, facesOfEdge);
  TopExp::MapShapesAndUniqueAncestors(body, TopAbs_VERTEX, TopAbs_EDGE, edgesOfVertex);
  for (int f = 1; f <= m.NumberOfFaces(); ++f) {
    std::size_t wires = 0;
    for (TopoDS_Iterator it(m.ShapeOf(gml_FaceKind, f)); it.More(); it.Next()) ++wires;
    if (m.GetFace(f)->Loops().size() != wires) say("face's loops", f);
    for (gml_LoopGI const* l : m.GetFace(f)->Loops()) {
      std::size_t edges = 0;
      for (TopoDS_Iterator it(l->Shape()); it.More(); it.Next()) ++edges;
      if (l->Coedges().size() != edges || l->Face() != m.GetFace(f)) say("loop's coedges", l->GetGCIndex());
    }
  }
  for (int e = 1; e <= m.NumberOfEdges(); ++e) {
    gml_EdgeGI const* edge = m.GetEdge(e);
    std::vector<gml_FaceGI*> listed;
    for (gml_CoedgeGI const* c : edge->Coedges())
      if (std::find(listed.begin(), listed.end(), c->Face()) == listed.end()) listed.push_back(c->Face());
    if (!SameShapes(listed, facesOfEdge.Seek(edge->Shape()))) say("edge's coedges", e);
  }
  for (int v = 1; v <= m.NumberOfVertices(); ++v) {
    gml_VertexGI const* vertex = m.GetVertex(v);
    if (!SameShapes(vertex->Edges(), edgesOfVertex.Seek(vertex->Shape()))) say("vertex's edges", v);
  }
  return out;
}

// A pyramid on a regular polygon of n sides (its apex on n edges).
TopoDS_Shape Pyramid(int n) {
  BRepBuilderAPI_MakePolygon base;
  for (int i = 0; i < n; ++i) base.Add(gp_Pnt(4 * std::cos(2 * M_PI * i / n), 4 * std::sin(2 * M_PI * i / n), 0));
  base.Close();
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(base.Wire());
  loft.AddVertex(BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 3)).Vertex());
  loft.Build();
  return loft.Shape();
}
}  // namespace

// Relation lists of every length a vertex, a face and a shell can have on
// pyramids of 3 to 12 sides, in a model built from nothing, in its copy
// once the original is gone, in the copy rebuilt on the body of a cut
// through its base (the entities it leaves taken over, the new ones
// walked), and in a model derived from that one once it is gone: each is
// the list the kernel's maps of the body give.
TEST(ModelRebuild, EveryRelationListIsTheKernelsOnPyramidsOfEverySideCount) {
  for (int n = 3; n <= 12; ++n) {
    TopoDS_Shape const pyramid = Pyramid(n);
    ASSERT_FALSE(pyramid.IsNull()) << n;
    auto original = std::make_unique<gml_GeometricModel>(pyramid);
    EXPECT_EQ(original->NumberOfFaces(), n + 1) << n;
    EXPECT_EQ(RelationMismatches(*original), "") << n;
    std::unique_ptr<gml_GeometricModel> copy = original->Copy(false);
    copy->ResetOriginalGCs();
    original.reset();
    EXPECT_EQ(RelationMismatches(*copy), "") << n;
    BRepAlgoAPI_Cut cut(copy->Body(), BRepPrimAPI_MakeBox(gp_Pnt(-0.5, -0.5, -1), gp_Pnt(0.5, 0.5, 0.5)).Shape());
    ASSERT_TRUE(cut.IsDone()) << n;
    copy->SetBodyAndBBox(cut.Shape(), cut.History());
    EXPECT_EQ(copy->NumberOfFaces(), n + 1 + 5) << n;
    EXPECT_EQ(RelationMismatches(*copy), "") << n;
    EXPECT_EQ(Differences(*copy, gml_GeometricModel(cut.Shape())), "") << n;
    BRepAlgoAPI_Cut again(copy->Body(), BRepPrimAPI_MakeBox(gp_Pnt(1.5, -0.25, -1), gp_Pnt(2, 0.25, 0.25)).Shape());
    ASSERT_TRUE(again.IsDone()) << n;
    std::unique_ptr<gml_GeometricModel> derived = copy->Derive(again.Shape(), again.History());
    copy.reset();
    EXPECT_EQ(derived->NumberOfFaces(), n + 1 + 10) << n;
    EXPECT_EQ(RelationMismatches(*derived), "") << n;
    EXPECT_EQ(Differences(*derived, gml_GeometricModel(again.Shape())), "") << n;
  }
}

// Bosses and round holes joined and cut in turn by the local Booleans, each
// result spliced from the model before it: every one is the model that the
// operation's history gives its body over a walk of the whole body (the
// same entities at the same indices, relations, box, tolerance and
// persistent ids), and, but for the ids, the model built from nothing; its
// loops stay on their faces' wires once the model before it is gone.
TEST(ModelRebuild, ASplicedModelIsTheModelItsHistoryGivesForEveryBossAndHole) {
  auto model = std::make_unique<gml_GeometricModel>(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(9, 3, 1)).Shape());
  model->SetCellsFaceOutward(true);
  for (int i = 0; i < 12; ++i) {
    auto [tool, op] = SpliceTool(i);
    std::unique_ptr<gml_GeometricModel> next = op == gml_Unite ? gml_LocalBoolean::Unite(tool, *model)
                                                               : gml_LocalBoolean::Subtract(tool, *model);
    ASSERT_TRUE(next) << "tool " << i;
    gml_Splice splice;
    Handle(BRepTools_History) history = SpliceBetween(*model, *next, op == gml_Subtract, splice);
    EXPECT_EQ(splice.replaced.size(), i % 4 == 2 ? 2u : 1u) << "tool " << i;
    gml_GeometricModel walked(next->Body(), *model, history);
    gml_GeometricModel spliced(next->Body(), *model, history, splice);
    for (gml_GeometricModel const* m : {next.get(), &spliced}) {
      EXPECT_EQ(Differences(*m, walked), "") << "tool " << i;
      EXPECT_EQ(Ids(*m), Ids(walked)) << "tool " << i;
      for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind}) {
        EXPECT_EQ(m->LastPersistentId(kind), walked.LastPersistentId(kind)) << "tool " << i << " kind " << kind;
        for (int id = 1; id <= walked.LastPersistentId(kind); ++id)
          EXPECT_EQ(m->PersistentIds().Resolve(kind, id), walked.PersistentIds().Resolve(kind, id))
              << "tool " << i << " kind " << kind << " id " << id;
      }
      for (int c = 1; c <= walked.NumberOfCells(); ++c) {
        Bnd_Box a = m->CellKernelBox(c), b = walked.CellKernelBox(c);
        EXPECT_TRUE(a.CornerMin().IsEqual(b.CornerMin(), 0.0) && a.CornerMax().IsEqual(b.CornerMax(), 0.0) &&
                    a.GetGap() == b.GetGap())
            << "tool " << i << " cell " << c;
      }
    }
    EXPECT_EQ(Differences(*next, gml_GeometricModel(next->Body())), "") << "tool " << i;
    model = std::move(next);
    // The earlier model and its body are gone.
    EXPECT_EQ(LoopMismatches(*model), "") << "tool " << i;
  }
  EXPECT_EQ(model->NumberOfFaces(), 6 + 3 * (5 + 5 + 1 + 2));
}

// A copy whose original is gone, and then a rebuild of it on the body of a
// cut through its top, its hole and the hole's side, keep every loop on the
// wire its face holds.
TEST(ModelRebuild, ACopyAndItsRebuildKeepEveryLoopOnItsFacesWire) {
  auto original = std::make_unique<gml_GeometricModel>(tst_Body(tst_BoxWithHole));
  std::unique_ptr<gml_GeometricModel> copy = original->Copy(false);
  copy->ResetOriginalGCs();
  original.reset();
  EXPECT_EQ(LoopMismatches(*copy), "");
  int const facesBefore = copy->NumberOfFaces();
  {
    BRepAlgoAPI_Cut cut(copy->Body(), BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, 0.5), gp_Pnt(2.5, 10, 3)).Shape());
    ASSERT_TRUE(cut.IsDone());
    copy->SetBodyAndBBox(cut.Shape(), cut.History());
  }
  EXPECT_NE(copy->NumberOfFaces(), facesBefore);
  EXPECT_EQ(LoopMismatches(*copy), "");
}

// A block standing at the centre of each planar face of a real part (the
// rod mal_tige.brep: tilted faces, B-spline faces beside them) and a round
// blind hole there: each local union and cut is the model its history
// gives its body over a walk of the whole body, index by index.
TEST(ModelRebuild, ASplicedRealPartIsTheModelItsHistoryGives) {
  TopoDS_Shape const read = tst_ReadShape(tst_RealDataPath("mal_tige.brep"));
  gml_GeometricModel model(read);
  model.SetCellsFaceOutward(true);
  int spliced = 0;
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    gml_FaceGI const* face = model.GetFace(f);
    gsl_Point c = face->Centroid();
    if (!face->IsPlanar() || !face->Contains(c, model.Tolerance())) continue;
    gsl_Vector n = face->NormalAtPoint(c);
    gp_Ax2 at(gp_Pnt(c.x(), c.y(), c.z()), gp_Dir(n.x(), n.y(), n.z()));
    double s = 0.05 * std::sqrt(face->Area());
    gp_Ax2 corner = at;
    corner.SetLocation(at.Location().Translated(-s * gp_Vec(at.XDirection()) - s * gp_Vec(at.YDirection())));
    TopoDS_Shape boss = BRepPrimAPI_MakeBox(corner, 2 * s, 2 * s, s).Shape();
    gp_Ax2 down(at.Location().Translated(s * gp_Vec(at.Direction())), at.Direction().Reversed());
    TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(down, 0.5 * s, 2 * s).Shape();
    for (int op : {gml_Unite, gml_Subtract}) {
      std::unique_ptr<gml_GeometricModel> next =
          op == gml_Unite ? gml_LocalBoolean::Unite(boss, model) : gml_LocalBoolean::Subtract(hole, model);
      if (!next) continue;
      ++spliced;
      gml_Splice splice;
      Handle(BRepTools_History) history = SpliceBetween(model, *next, op == gml_Subtract, splice);
      gml_GeometricModel walked(next->Body(), model, history);
      EXPECT_EQ(Differences(*next, walked), "") << "face " << f << " op " << op;
      EXPECT_EQ(Ids(*next), Ids(walked)) << "face " << f << " op " << op;
    }
  }
  EXPECT_GE(spliced, 2);
}
