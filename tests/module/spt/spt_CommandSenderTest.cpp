// The partition command writer on the STEP block of the procedure fixture:
// for every writer, the exact commands it delivers (primary-object line,
// temporaries, the call with its keywords in order), run by the embedded
// interpreter against the model; the value forms (orientation left out for
// RIGHT, sense, side, interesting points, datums); picks of a wrong kind
// stopping before the call; shared setup lines written once; the coplanar
// limit; the transform; the deleted sketch; and sketch names refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gsl_Plane.h"
#include "skc_Factories.h"
#include "sptK_SketchIntObj.h"
#include "skc_SessionOptions.h"
#include "spt_ProcFixture.h"
#include "sptK_PartitionCommandSender.h"
#include "tst_Embed.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

using Sender = sptK_PartitionCommandSender;
using Hit = Sender::Hit;

class sptCommandSender : public spt_ProcFixture {
public:
  void SetUp() override {
    spt_ProcFixture::SetUp();
    BindSketch("circle", CircleSketch(0.3));
  }
  // Binds the name, for command text, to a sketch object.
  static void BindSketch(char const* name, std::shared_ptr<gml_BaseSketch> sketch) {
    pyt_InterpreterRole::Instance().Bind(name, std::make_shared<sptK_SketchIntObj>(std::move(sketch)));
  }
  static std::shared_ptr<skc_Sketch> CircleSketch(double r) {
    auto s = std::make_shared<skc_Sketch>();
    skc_GeomFactory(s.get()).CreateCircle(gsl_Point(0, 0, 0), gsl_Point(r, 0, 0));
    return s;
  }
  Hit Top() { return Face(0.5, 1, 3); }
  Hit Bottom() { return Face(0.5, 1, 0); }
  Hit Front() { return Face(0.5, 0, 1.5); }
};

// ---------------------------------------------------------------- golden texts

// A writer, the commands it delivers, whether it issued its call, and what
// the model holds afterwards (a Python expression on "p", the part, and its
// value; an empty value: the delivered call fails in the interpreter).
struct Golden {
  char const* name;
  std::function<bool(sptCommandSender&, Sender&)> write;
  std::vector<std::string> sent;
  bool issued;
  char const* effect;
  char const* value;
};

}  // namespace

TEST_F(sptCommandSender, EachWriterDeliversItsLinesAndCallWithItsKeywordsInOrder) {
  using T = sptCommandSender;
  std::vector<Golden> rows = {
      {"edge_by_param",
       [](T& t, Sender& s) {
         Hit e[] = {t.Edge(0.5, 0, 0), t.Edge(0.5, 2, 0)};
         return s.PartitionEdgeByParam(e, 2, 0.25);
       },
       {"p = mdb.models['Model-1'].parts['Block']\ne = p.edges\npickedEdges = e[8:9]+e[10:11]\n", "p.PartitionEdgeByParam(edges=pickedEdges, parameter=0.25)"},
       true, "len(p.edges)", "14"},
      {"edge_by_point_of_an_interesting_point",
       [](T& t, Sender& s) { return s.PartitionEdgeByPoint(t.Edge(0.5, 0, 0), t.MiddleOf(0.5, 0, 0)); },
       {"p = mdb.models['Model-1'].parts['Block']\n", "p.PartitionEdgeByPoint(edge=p.edges[8], point=p.InterestingPoint(edge=p.edges[8], rule=MIDDLE))"},
       true, "len(p.edges)", "13"},
      {"edge_by_datum_plane",
       [](T& t, Sender& s) {
         Hit e[] = {t.Edge(0.5, 0, 0), t.Edge(0.5, 2, 3)};
         return s.PartitionEdgeByDatumPlane(e, 2, t.DatumPlane());
       },
       {"p = mdb.models['Model-1'].parts['Block']\ne = p.edges\npickedEdges = e[8:9]+e[11:12]\n", "p.PartitionEdgeByDatumPlane(edges=pickedEdges, datumPlane=p.datums[2])"},
       true, "len(p.edges)", "14"},
      {"face_by_shortest_path",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top()};
         return s.PartitionFaceByShortestPath(f, 1, t.Vertex(0, 0, 3), t.Vertex(1, 2, 3));
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[5:6]\n", "p.PartitionFaceByShortestPath(faces=pickedFaces, point1=p.vertices[0], point2=p.vertices[6])"},
       true, "len(p.faces)", "7"},
      {"face_by_datum_plane",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top(), t.Bottom()};
         return s.PartitionFaceByDatumPlane(f, 2, t.DatumPlane());
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[4:6]\n", "p.PartitionFaceByDatumPlane(faces=pickedFaces, datumPlane=p.datums[2])"},
       true, "len(p.faces)", "8"},
      {"face_by_curved_path_params",
       [](T& t, Sender& s) {
         return s.PartitionFaceByCurvedPathEdgeParams(t.Top(), t.Edge(0.5, 0, 3), 0.5, t.Edge(0.5, 2, 3), 0.5);
       },
       {"p = mdb.models['Model-1'].parts['Block']\n", "p.PartitionFaceByCurvedPathEdgeParams(face=p.faces[5], edge1=p.edges[9], parameter1=0.5, edge2=p.edges[11], parameter2=0.5)"},
       true, "len(p.faces)", "7"},
      {"face_by_curved_path_points",
       [](T& t, Sender& s) {
         return s.PartitionFaceByCurvedPathEdgePoints(t.Top(), t.Edge(0.5, 0, 3), t.Vertex(0, 0, 3), t.Edge(0.5, 2, 3),
                                                      t.Vertex(1, 2, 3));
       },
       {"p = mdb.models['Model-1'].parts['Block']\n", "p.PartitionFaceByCurvedPathEdgePoints(face=p.faces[5], edge1=p.edges[9], point1=p.vertices[0], edge2=p.edges[11], point2=p.vertices[6])"},
       true, "len(p.faces)", "7"},
      {"face_by_extend_face",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top()};
         return s.PartitionFaceByExtendFace(f, 1, t.Front());
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[5:6]\n", "p.PartitionFaceByExtendFace(faces=pickedFaces, extendFace=p.faces[2])"},
       true, "len(p.faces)", "6"},
      {"face_by_intersect_face",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top()};
         Hit c[] = {t.Front()};
         return s.PartitionFaceByIntersectFace(f, 1, c, 1);
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[5:6]\npickedCuttingFaces = f[2:3]\n", "p.PartitionFaceByIntersectFace(faces=pickedFaces, cuttingFaces=pickedCuttingFaces)"},
       true, "len(p.faces)", "6"},
      {"face_by_auto",
       [](T& t, Sender& s) { return s.PartitionFaceByAuto(t.Top()); },
       {"p = mdb.models['Model-1'].parts['Block']\n", "p.PartitionFaceByAuto(face=p.faces[5])"},
       true, "len(p.faces)", "6"},
      {"face_by_sketch_without_up_edge",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top()};
         return s.PartitionFaceBySketch(f, 1, nullptr, 0, "circle");
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[5:6]\n", "p.PartitionFaceBySketch(faces=pickedFaces, sketch=circle)"},
       true, "len(p.faces)", "7"},
      {"face_by_sketch_with_up_edge_left",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top()};
         return s.PartitionFaceBySketch(f, 1, t.Edge(0.5, 0, 3), 1, "circle");
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[5:6]\n", "p.PartitionFaceBySketch(faces=pickedFaces, sketchUpEdge=p.edges[9], sketchOrientation=LEFT, sketch=circle)"},
       true, "len(p.faces)", "7"},
      {"face_by_sketch_thru_all",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top(), t.Bottom()};
         return s.PartitionFaceBySketchThruAll(f, 2, t.Top(), false, t.Edge(0.5, 0, 3), 2, "circle");
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[4:6]\n", "p.PartitionFaceBySketchThruAll(faces=pickedFaces, sketchPlane=p.faces[5], sketchPlaneSide=SIDE1, sketchUpEdge=p.edges[9], sketchOrientation=TOP, sketch=circle)"},
       true, "len(p.faces)", "8"},
      {"face_by_sketch_distance",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top(), t.Bottom()};
         return s.PartitionFaceBySketchDistance(f, 2, t.Top(), true, t.DatumAxis(), 3, "circle", 1.0);
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[4:6]\n", "p.PartitionFaceBySketchDistance(faces=pickedFaces, sketchPlane=p.faces[5], sketchPlaneSide=SIDE2, sketchUpEdge=p.datums[3], sketchOrientation=BOTTOM, sketch=circle, distance=1.0)"},
       true, "len(p.faces)", "7"},
      {"face_by_sketch_ref_point",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top(), t.Bottom()};
         return s.PartitionFaceBySketchRefPoint(f, 2, t.Top(), t.Edge(0.5, 0, 3), 0, "circle", t.Vertex(0, 0, 0));
       },
       {"p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[4:6]\n", "p.PartitionFaceBySketchRefPoint(faces=pickedFaces, sketchPlane=p.faces[5], sketchUpEdge=p.edges[9], sketch=circle, point=p.vertices[1])"},
       true, "len(p.faces)", "8"},
      {"cell_by_point_normal",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellByPlanePointNormal(1, c, t.Vertex(0, 0, 0), t.Edge(0, 0, 1.5));
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "p.PartitionCellByPlanePointNormal(cells=pickedCells, point=p.vertices[1], normal=p.edges[0])"},
       true, "len(p.cells)", "1"},
      {"cell_by_point_normal_along_a_datum_axis",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellByPlanePointNormal(1, c, t.Vertex(0, 0, 0), t.DatumAxis());
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "p.PartitionCellByPlanePointNormal(cells=pickedCells, point=p.vertices[1], normal=p.datums[3])"},
       true, "len(p.cells)", "1"},
      {"cell_by_three_points",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellByPlaneThreePoints(1, c, t.Vertex(0, 0, 0), t.Vertex(1, 2, 0), t.Vertex(1, 2, 3));
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "p.PartitionCellByPlaneThreePoints(cells=pickedCells, point1=p.vertices[1], point2=p.vertices[7], point3=p.vertices[6])"},
       true, "len(p.cells)", "2"},
      {"cell_normal_to_edge",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellByPlaneNormalToEdge(1, c, t.Edge(0.5, 0, 0), t.Vertex(0, 0, 0));
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "p.PartitionCellByPlaneNormalToEdge(cells=pickedCells, edge=p.edges[8], point=p.vertices[1])"},
       true, "len(p.cells)", "1"},
      {"cell_by_datum_plane",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellByDatumPlane(1, c, t.DatumPlane());
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "p.PartitionCellByDatumPlane(cells=pickedCells, datumPlane=p.datums[2])"},
       true, "len(p.cells)", "2"},
      {"cell_by_extend_face",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellByExtendFace(1, c, t.Top());
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "p.PartitionCellByExtendFace(cells=pickedCells, extendFace=p.faces[5])"},
       true, "len(p.cells)", "1"},
      {"cell_by_extrude_edge_reverse",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         Hit e[] = {t.Edge(0.5, 0, 3)};
         return s.PartitionCellByExtrudeEdge(1, c, 1, e, t.Edge(0, 1, 3), false);
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "pickedEdges = (p.edges[9],)", "p.PartitionCellByExtrudeEdge(cells=pickedCells, edges=pickedEdges, line=p.edges[1], sense=REVERSE)"},
       true, "len(p.cells)", "1"},
      {"cell_by_sweep_edge",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         Hit e[] = {t.Edge(0.5, 0, 3)};
         return s.PartitionCellBySweepEdge(1, c, 1, e, t.Edge(0, 1, 3));
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "pickedEdges = (p.edges[9],)", "p.PartitionCellBySweepEdge(cells=pickedCells, edges=pickedEdges, sweepPath=p.edges[1])"},
       true, "len(p.cells)", "1"},
      {"cell_by_patch_corners",
       [](T& t, Sender& s) {
         Hit v[] = {t.Vertex(0, 0, 0), t.Vertex(1, 0, 0), t.Vertex(1, 2, 3), t.Vertex(0, 2, 3)};
         return s.PartitionCellByPatchNCorners(t.Cell(), 4, v);
       },
       {"p = mdb.models['Model-1'].parts['Block']\n", "pickedPoints = (p.vertices[1], p.vertices[5], p.vertices[6], p.vertices[2])", "p.PartitionCellByPatchNCorners(cell=p.cells[0], cornerPoints=pickedPoints)"},
       true, "len(p.cells)", "2"},
      {"cell_by_patch_edges",
       [](T& t, Sender& s) {
         Hit e[] = {t.Edge(0, 0, 1.5), t.Edge(0.5, 0, 0), t.Edge(1, 0, 1.5), t.Edge(0.5, 0, 3)};
         return s.PartitionCellByPatchNEdges(t.Cell(), 4, e);
       },
       {"p = mdb.models['Model-1'].parts['Block']\n", "pickedEdges = (p.edges[0], p.edges[8], p.edges[4], p.edges[9])", "p.PartitionCellByPatchNEdges(cell=p.cells[0], edges=pickedEdges)"},
       true, "len(p.cells)", "1"},
      {"cell_by_sketch",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellBySketch(c, 1, t.Top(), t.Edge(0.5, 0, 3), 0, "circle");
       },
       {"p = mdb.models['Model-1'].parts['Block']\nc = p.cells\npickedCells = c[0:1]\n", "p.PartitionCellBySketch(cells=pickedCells, sketchPlane=p.faces[5], sketchUpEdge=p.edges[9], sketch=circle)"},
       true, "len(p.cells)", "1"},
  };
  bas_Mdb const saved = bas_Basis::Fetch();
  for (Golden const& row : rows) {
    SCOPED_TRACE(row.name);
    bas_Basis::Replace(saved);
    Forget();
    Sender sender;
    bool issued = false, failed = false;
    try {
      issued = row.write(*this, sender);
    } catch (nex_Exception const&) {
      failed = true;
    }
    EXPECT_EQ(failed, *row.value == 0);
    if (!failed) EXPECT_EQ(issued, row.issued);
    std::vector<std::string> sent = Sent();
    EXPECT_EQ(sent, row.sent);
    Run(std::string("p = ") + blockPath + "\n");
    std::string value = Eval(row.effect);
    if (*row.value) EXPECT_EQ(value, row.value);
    if (std::getenv("SPT_PRINT")) {
      std::printf("      {\"%s\", ..., {", row.name);
      for (auto const& t : sent) std::printf("%s, ", pybind11::repr(pybind11::str(t)).cast<std::string>().c_str());
      std::printf("}, %s, \"%s\", \"%s\"},\n", issued ? "true" : "false", row.effect, value.c_str());
    }
  }
}

TEST_F(sptCommandSender, OrientationRightIsLeftOutAndEveryOtherIsWritten) {
  char const* const names[] = {"RIGHT", "LEFT", "TOP", "BOTTOM"};
  for (int orientation = 0; orientation < 4; ++orientation) {
    SCOPED_TRACE(names[orientation]);
    for (int writer = 0; writer < 3; ++writer) {
      Forget();
      Sender s;
      Hit f[] = {Top()};
      Hit c[] = {Cell()};
      bool issued = writer == 0   ? s.PartitionFaceBySketch(f, 1, Edge(0.5, 0, 3), orientation, "circle")
                    : writer == 1 ? s.PartitionFaceBySketchThruAll(f, 1, Top(), false, Edge(0.5, 0, 3), orientation,
                                                                   "circle")
                                  : s.PartitionCellBySketch(c, 1, Top(), Edge(0.5, 0, 3), orientation, "circle");
      ASSERT_TRUE(issued);
      std::string call = Sent().back();
      std::string keyword = std::string("sketchOrientation=") + names[orientation];
      EXPECT_EQ(call.find("sketchOrientation") != std::string::npos, orientation != 0) << call;
      if (orientation != 0) EXPECT_NE(call.find(keyword + ", sketch=circle"), std::string::npos) << call;
    }
  }
}

// Picks of a kind their keyword does not take: the writer stops before the
// call; what it issued before stays issued.
struct WrongKind {
  char const* name;
  std::function<bool(sptCommandSender&, Sender&)> write;
  std::vector<std::string> sent;
};

TEST_F(sptCommandSender, APickOfAWrongKindStopsBeforeTheCall) {
  using T = sptCommandSender;
  std::string const prim = "p = mdb.models['Model-1'].parts['Block']\n";
  std::string const faces = prim + "f = p.faces\npickedFaces = f[5:6]\n";
  std::string const cells = prim + "c = p.cells\npickedCells = c[0:1]\n";
  std::vector<WrongKind> rows = {
      {"up_edge_a_vertex",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top()};
         return s.PartitionFaceBySketch(f, 1, t.Vertex(0, 0, 3), 0, "circle");
       },
       {faces}},
      {"sketch_plane_an_edge",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top()};
         return s.PartitionFaceBySketchThruAll(f, 1, t.Edge(0.5, 0, 3), false, t.Edge(0.5, 0, 3), 0, "circle");
       },
       {faces}},
      {"datum_plane_a_datum_axis",
       [](T& t, Sender& s) {
         Hit f[] = {t.Top()};
         return s.PartitionFaceByDatumPlane(f, 1, t.DatumAxis());
       },
       {faces}},
      {"point_an_edge",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellByPlaneThreePoints(1, c, t.Vertex(0, 0, 0), t.Edge(0.5, 0, 0), t.Vertex(1, 2, 3));
       },
       {cells}},
      {"normal_a_face",
       [](T& t, Sender& s) {
         Hit c[] = {t.Cell()};
         return s.PartitionCellByPlanePointNormal(1, c, t.Vertex(0, 0, 0), t.Top());
       },
       {cells}},
      {"an_entity_that_is_not_there",
       [](T& t, Sender& s) { return s.PartitionFaceByAuto(t.Rec(brp_HitRecord::brp_FACE, 7)); }, {prim}},
      {"patch_cell_a_face",
       [](T& t, Sender& s) {
         Hit v[] = {t.Vertex(0, 0, 0), t.Vertex(1, 0, 0), t.Vertex(1, 2, 3)};
         return s.PartitionCellByPatchNCorners(t.Top(), 3, v);
       },
       {prim}},
      {"transform_on_a_vertex",
       [](T& t, Sender& s) {
         return !s.MakeSketchTransform(t.Vertex(0, 0, 3), false, nullptr, 0, gsl_Point(0, 0, 0)).IsEmpty();
       },
       {prim}},
      {"transform_with_an_up_edge_that_is_a_face",
       [](T& t, Sender& s) {
         return !s.MakeSketchTransform(t.Top(), false, t.Front(), 0, gsl_Point(0, 0, 0)).IsEmpty();
       },
       {prim}},
  };
  int faceCount = BlockModel().NumberOfFaces();
  for (WrongKind const& row : rows) {
    SCOPED_TRACE(row.name);
    Forget();
    Sender s;
    EXPECT_FALSE(row.write(*this, s));
    EXPECT_EQ(Sent(), row.sent);
  }
  EXPECT_EQ(BlockModel().NumberOfFaces(), faceCount);
}

TEST_F(sptCommandSender, WithoutASceneCommandObjectNothingIsWritten) {
  scene_.SetCommandObject(nullptr);
  Sender s;
  Hit f[] = {Top()};
  EXPECT_FALSE(s.PartitionFaceByDatumPlane(f, 1, DatumPlane()));
  EXPECT_TRUE(s.MakeSketchTransform(Top(), false, nullptr, 0, gsl_Point(0, 0, 0)).IsEmpty());
  EXPECT_TRUE(Sent().empty());
  // Without a display representation, only the primary-object line.
  Show(bas_CurrentPartSource("Model-1", "Block"), blockPath);
  scene_.SetDisplayRepresentation(nullptr);
  EXPECT_FALSE(s.PartitionFaceByAuto(Top()));
  EXPECT_EQ(Sent(), std::vector<std::string>{"p = mdb.models['Model-1'].parts['Block']\n"});
}

TEST_F(sptCommandSender, SharedSetupLinesOfIntersectingFacesAreWrittenOnce) {
  Sender s;
  Hit f[] = {Top(), Bottom()};
  Hit c[] = {Front(), Face(0, 1, 1.5), Top()};
  ASSERT_TRUE(s.PartitionFaceByIntersectFace(f, 2, c, 3));
  std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0],
            "p = mdb.models['Model-1'].parts['Block']\nf = p.faces\npickedFaces = f[4:6]\n"
            "pickedCuttingFaces = f[0:1]+f[2:3]+f[5:6]\n");
  EXPECT_EQ(sent[1], "p.PartitionFaceByIntersectFace(faces=pickedFaces, cuttingFaces=pickedCuttingFaces)");
  // The same in mask form: the repository line is shared there too.
  omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_MASK);
  Forget();
  ASSERT_TRUE(s.PartitionFaceByIntersectFace(f, 2, c, 3));
  std::string temporaries = Sent()[0];
  EXPECT_EQ(temporaries.find("f = p.faces\n"), temporaries.rfind("f = p.faces\n")) << temporaries;
  EXPECT_EQ(temporaries.find("p = mdb"), temporaries.rfind("p = mdb")) << temporaries;
}

TEST_F(sptCommandSender, ProjectionPastTheCoplanarLimitWarnsAndWritesNothing) {
  skc_SessionOptions& options = *omi_Singleton<skc_SessionOptions>::Instance();
  int const limit = options.maxCoplanarEntities;
  Sender s;
  // Bound by the transform, as the procedures do.
  ASSERT_EQ(s.MakeSketchTransform(Top(), false, nullptr, 0, gsl_Point(0.5, 1, 3)).Std(), "transform");
  gsl_Plane top(gsl_Point(0, 0, 3), gsl_Vector(0, 0, 1));
  // The top face has four edges in its plane: every limit from 0 to 6.
  for (int max = 0; max <= 6; ++max) {
    SCOPED_TRACE(max);
    options.maxCoplanarEntities = max;
    Forget();
    cmdC_GetWIP()->ClearRecords();
    bool issued = s.projectReferencesOntoSketch("circle", top);
    EXPECT_EQ(issued, max >= 4);
    if (max < 4) {
      EXPECT_TRUE(Sent().empty());
      EXPECT_EQ(Texts(wip_Record::WARNING), std::vector<std::string>{Sender::CoplanarLimitWarning()});
    } else {
      EXPECT_EQ(Sent(), (std::vector<std::string>{"p = mdb.models['Model-1'].parts['Block']\n",
                                                  "p.projectReferencesOntoSketch(sketch=circle, filter=COPLANAR_EDGES)"}));
      EXPECT_TRUE(Texts(wip_Record::WARNING).empty());
    }
  }
  options.maxCoplanarEntities = limit;
  EXPECT_EQ(std::string(Sender::CoplanarLimitWarning()),
            "The limit for coplanar entities has been exceeded; therefore,\nno entities will be automatically "
            "projected onto this sketch.\nUse the sketch project tools to manually project edges onto this sketch.");
}

TEST_F(sptCommandSender, TheSketchTransformIsBoundToItsVariable) {
  Sender s;
  cow_String name = s.MakeSketchTransform(Top(), true, Edge(0.5, 0, 3), 2, gsl_Point(0.5, 1, 3));
  ASSERT_EQ(name.Std(), "transform");
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "p = mdb.models['Model-1'].parts['Block']\n",
                        "transform = p.MakeSketchTransform(sketchPlane=p.faces[5], sketchPlaneSide=SIDE2, "
                        "sketchUpEdge=p.edges[9], sketchOrientation=TOP, origin=(0.5, 1.0, 3.0))"}));
  // Three rows of four: the sketch's axes and its origin on the plane.
  EXPECT_EQ(Eval("len(transform)"), "12");
  EXPECT_EQ(Eval("transform[3], transform[7], transform[11]"), "(0.5, 1.0, 3.0)");
}

TEST_F(sptCommandSender, ADeletedSketchIsNamedAsAQuotedString) {
  Sender s;
  for (char const* name : {"__profile__", "it's", "a\"b", "x'] ; import os; #"}) {
    SCOPED_TRACE(name);
    Forget();
    try {
      s.DeleteSketch(name);
    } catch (nex_Exception const&) {
      // The model keeps no sketches by name: the statement is refused by
      // the interpreter, after its text was handed over.
    }
    ASSERT_EQ(Sent().size(), 1u);
    std::string literal = omu_PrimString(name).AsString(0).Std();
    EXPECT_EQ(Sent()[0], "del mdb.models['Model-1'].sketches[" + literal + "]");
    // The subscript reads back as the name itself.
    EXPECT_EQ(pybind11::eval(literal).cast<std::string>(), name);
  }
}

TEST_F(sptCommandSender, ASketchNameThatIsNotAnIdentifierIsRefusedWithNothingIssued) {
  Hit f[] = {Top()};
  Hit c[] = {Cell()};
  for (char const* name : {"s 1", "", "1s", "circle.x", "circle)#", "__import__('os')", "a\nb"}) {
    SCOPED_TRACE(name);
    Forget();
    cmdC_GetWIP()->ClearRecords();
    Sender s;
    EXPECT_FALSE(s.PartitionFaceBySketch(f, 1, nullptr, 0, name));
    EXPECT_FALSE(s.PartitionFaceBySketchThruAll(f, 1, Top(), false, Edge(0.5, 0, 3), 0, name));
    EXPECT_FALSE(s.PartitionFaceBySketchDistance(f, 1, Top(), false, Edge(0.5, 0, 3), 0, name, 1.0));
    EXPECT_FALSE(s.PartitionFaceBySketchRefPoint(f, 1, Top(), Edge(0.5, 0, 3), 0, name, Vertex(0, 0, 0)));
    EXPECT_FALSE(s.PartitionCellBySketch(c, 1, Top(), Edge(0.5, 0, 3), 0, name));
    ASSERT_TRUE(s.Bind(false));
    EXPECT_FALSE(s.projectReferencesOntoSketch(name, gsl_Plane(gsl_Point(0, 0, 3), gsl_Vector(0, 0, 1))));
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(Texts(wip_Record::ERROR).size(), 6u);
    EXPECT_EQ(Texts(wip_Record::ERROR)[0].rfind("The sketch variable must be a Python identifier", 0), 0u);
  }
  EXPECT_EQ(BlockModel().NumberOfFaces(), 6);
}
