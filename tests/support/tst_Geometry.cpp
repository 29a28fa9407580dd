#include "tst_Geometry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <unistd.h>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <BRepTools.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <STEPControl_Reader.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

TopoDS_Shape tst_Body(tst_BodyKind kind) {
  switch (kind) {
    case tst_Box: return BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
    case tst_Cylinder: return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    case tst_BoxWithHole: {
      TopoDS_Shape box = BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape();
      TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp_Dir(0, 0, 1)), 1.0, 3.0).Shape();
      return BRepAlgoAPI_Cut(box, pin).Shape();
    }
    case tst_LBracket: {
      BRepBuilderAPI_MakePolygon p;
      for (auto xy : {std::pair{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}) p.Add(gp_Pnt(xy.first, xy.second, 0));
      p.Close();
      TopoDS_Face profile = BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
      return BRepPrimAPI_MakePrism(profile, gp_Vec(0, 0, 2)).Shape();
    }
    case tst_TwoCellBlock: {
      TopoDS_Shape block = BRepPrimAPI_MakeBox(2.0, 1.0, 1.0).Shape();
      TopoDS_Shape cut = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(1, 0, 0), gp_Dir(1, 0, 0)), -5, 5, -5, 5).Shape();
      BRepAlgoAPI_Splitter s;
      TopTools_ListOfShape args, tools;
      args.Append(block);
      tools.Append(cut);
      s.SetArguments(args);
      s.SetTools(tools);
      s.Build();
      return s.Shape();
    }
  }
  return TopoDS_Shape();
}

std::string tst_BodyName(tst_BodyKind kind) {
  switch (kind) {
    case tst_Box: return "Box";
    case tst_Cylinder: return "Cylinder";
    case tst_BoxWithHole: return "BoxWithHole";
    case tst_LBracket: return "LBracket";
    case tst_TwoCellBlock: return "TwoCellBlock";
  }
  return "Unknown";
}

std::unique_ptr<gml_GeometricModel> tst_Model(tst_BodyKind kind) {
  return std::make_unique<gml_GeometricModel>(tst_Body(kind));
}

gml_FaceGI* tst_FaceNear(gml_GeometricModel const& model, gsl_Point const& p) {
  gml_FaceGI* best = nullptr;
  double d = std::numeric_limits<double>::infinity();
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    double di = model.GetFace(i)->Centroid().Distance(p);
    if (di < d) {
      d = di;
      best = model.GetFace(i);
    }
  }
  return best;
}

TopoDS_Shape tst_CylinderWithBareSide() {
  TopoDS_Shape body = BRepBuilderAPI_Copy(tst_Body(tst_Cylinder)).Shape();
  BRep_Builder b;
  for (TopExp_Explorer f(body, TopAbs_FACE); f.More(); f.Next()) {
    TopoDS_Face const& face = TopoDS::Face(f.Current());
    if (BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_Plane))) continue;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
      b.UpdateEdge(TopoDS::Edge(e.Current()), Handle(Geom2d_Curve)(), face, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
  }
  return body;
}

TopoDS_Shape tst_PatternedPlate(int nx, int ny) {
  std::vector<TopoDS_Vertex> v(std::size_t((nx + 1) * (ny + 1)));
  auto vi = [&](int i, int j) { return std::size_t(j * (nx + 1) + i); };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) v[vi(i, j)] = BRepBuilderAPI_MakeVertex(gp_Pnt(i, j, 0)).Vertex();
  // Edges along x (i to i+1 at row j) and along y (j to j+1 at column i).
  std::vector<TopoDS_Edge> ex(std::size_t(nx * (ny + 1))), ey(std::size_t((nx + 1) * ny));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) ex[std::size_t(j * nx + i)] = BRepBuilderAPI_MakeEdge(v[vi(i, j)], v[vi(i + 1, j)]).Edge();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i <= nx; ++i)
      ey[std::size_t(j * (nx + 1) + i)] = BRepBuilderAPI_MakeEdge(v[vi(i, j)], v[vi(i, j + 1)]).Edge();
  gp_Pln plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      BRepBuilderAPI_MakeWire w;
      w.Add(ex[std::size_t(j * nx + i)]);
      w.Add(ey[std::size_t(j * (nx + 1) + i + 1)]);
      w.Add(TopoDS::Edge(ex[std::size_t((j + 1) * nx + i)].Reversed()));
      w.Add(TopoDS::Edge(ey[std::size_t(j * (nx + 1) + i)].Reversed()));
      b.Add(shell, BRepBuilderAPI_MakeFace(plane, w.Wire(), true).Face());
    }
  return shell;
}

void tst_ExpectSameBody(gml_GeometricModel const& a, gml_GeometricModel const& b) {
  EXPECT_EQ(a.NumberOfCells(), b.NumberOfCells());
  EXPECT_EQ(a.NumberOfFaces(), b.NumberOfFaces());
  EXPECT_EQ(a.NumberOfEdges(), b.NumberOfEdges());
  EXPECT_EQ(a.NumberOfVertices(), b.NumberOfVertices());
  EXPECT_NEAR(a.Volume(), b.Volume(), 1e-6);
}

tst_TempDir::tst_TempDir() {
  char templ[] = "/tmp/trevlin-test-XXXXXX";
  if (char* d = mkdtemp(templ)) path_ = d;
}

tst_TempDir::~tst_TempDir() {
  for (auto const& f : files_) std::remove(f.c_str());
  if (!path_.empty()) rmdir(path_.c_str());
}

std::string tst_TempDir::File(std::string const& name) {
  files_.push_back(path_ + "/" + name);
  return files_.back();
}

TopoDS_Shape tst_SplitEdgePrism() {
  gp_Pnt const corner[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  auto at = [&](int i, double z) { return gp_Pnt(corner[i % 3].X(), corner[i % 3].Y(), z); };
  auto face = [](std::vector<gp_Pnt> const& points) {
    BRepBuilderAPI_MakePolygon polygon;
    for (gp_Pnt const& p : points) polygon.Add(p);
    polygon.Close();
    return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
  };
  BRepBuilderAPI_Sewing sewing;
  sewing.Add(face({at(0, 0), at(2, 0), at(1, 0)}));
  sewing.Add(face({at(0, 2), at(1, 2), at(2, 2)}));
  for (int i = 0; i < 3; ++i)
    sewing.Add(face({at(i, 0), at(i + 1, 0), at(i + 1, 1), at(i + 1, 2), at(i, 2), at(i, 1)}));
  sewing.Perform();
  BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(sewing.SewedShape()));
  TopoDS_Solid result = solid.Solid();
  BRepLib::OrientClosedSolid(result);
  return result;
}

std::unique_ptr<gml_GeometricModel> tst_SewnSolid(std::vector<std::vector<gp_Pnt>> const& faces) {
  BRepBuilderAPI_Sewing sewing(1e-6);
  for (auto const& pts : faces) {
    BRepBuilderAPI_MakePolygon poly;
    for (gp_Pnt const& p : pts) poly.Add(p);
    poly.Close();
    sewing.Add(BRepBuilderAPI_MakeFace(poly.Wire(), true).Face());
  }
  sewing.Perform();
  TopExp_Explorer shells(sewing.SewedShape(), TopAbs_SHELL);
  ShapeFix_Solid fix(BRepBuilderAPI_MakeSolid(TopoDS::Shell(shells.Current())).Solid());
  fix.Perform();
  return std::make_unique<gml_GeometricModel>(fix.Solid());
}

std::unique_ptr<gml_GeometricModel> tst_PolygonFace(std::vector<std::array<double, 2>> const& points) {
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& p : points) polygon.Add(gp_Pnt(p[0], p[1], 0.0));
  polygon.Close();
  return std::make_unique<gml_GeometricModel>(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face());
}

TopoDS_Shape tst_BoxWithInsideFace() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
  TopoDS_Face inner = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 1.5), gp_Dir(0, 0, 1)), 0.2, 0.8, 0.5, 1.5).Face();
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next()) builder.Add(shell, ex.Current());
  builder.Add(shell, inner.Oriented(TopAbs_INTERNAL));
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  return solid;
}

gml_FaceGI* tst_InsideFace(gml_CellGI const* cell) {
  for (gml_FaceGI* f : cell->Faces())
    if (f->PtrFrontCell() == cell && f->PtrBackCell() == cell) return f;
  return nullptr;
}

TopoDS_Shape tst_ReadShape(std::string const& path) {
  TopoDS_Shape shape;
  if (path.size() > 5 && path.substr(path.size() - 5) == ".brep") {
    BRep_Builder b;
    BRepTools::Read(shape, path.c_str(), b);
    return shape;
  }
  STEPControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return shape;
  reader.TransferRoots();
  return reader.OneShape();
}

TopoDS_Shape tst_Compound(std::vector<TopoDS_Shape> const& shapes) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (TopoDS_Shape const& s : shapes) b.Add(c, s);
  return c;
}

TopoDS_Shape tst_ChamferedBox() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
  BRepFilletAPI_MakeChamfer chamfer(box);
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    GProp_GProps p;
    BRepGProp::LinearProperties(e.Current(), p);
    gp_Pnt c = p.CentreOfMass();
    if ((c.Y() < 1e-9 && c.Z() > 10 - 1e-9) || (c.Y() > 10 - 1e-9 && c.Z() < 1e-9))
      chamfer.Add(0.02, TopoDS::Edge(e.Current()));
  }
  return chamfer.Shape();
}

int tst_CountShapes(TopoDS_Shape const& shape, TopAbs_ShapeEnum type) {
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(shape, type, m);
  return m.Extent();
}
