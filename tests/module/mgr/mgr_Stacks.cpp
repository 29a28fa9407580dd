#include "mgr_Stacks.h"

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Compound.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>
#include <cmath>

#include "gml_Lists.h"

TopoDS_Shape mgr_PrismStackShape(std::vector<std::array<double, 2>> const& profile, int n) {
  // Built vertex by vertex, so that neighbouring layers share their face and
  // no shape carries a location (chained sweeps would pile them up).
  std::size_t const m = profile.size();
  std::vector<std::vector<TopoDS_Vertex>> v(std::size_t(n) + 1);
  for (int k = 0; k <= n; ++k)
    for (auto const& p : profile) v[std::size_t(k)].push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], k)).Vertex());
  auto ring = [&](std::size_t k) {  // the horizontal edges of level k
    std::vector<TopoDS_Edge> e;
    for (std::size_t i = 0; i < m; ++i) e.push_back(BRepBuilderAPI_MakeEdge(v[k][i], v[k][(i + 1) % m]).Edge());
    return e;
  };
  auto face = [](std::vector<TopoDS_Edge> const& edges) {
    BRepBuilderAPI_MakeWire wire;
    for (TopoDS_Edge const& e : edges) wire.Add(e);
    return BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
  };
  BRep_Builder builder;
  TopoDS_Compound stack;
  builder.MakeCompound(stack);
  std::vector<TopoDS_Edge> below = ring(0);
  TopoDS_Face bottom = face(below);
  for (std::size_t k = 0; k < std::size_t(n); ++k) {
    std::vector<TopoDS_Edge> above = ring(k + 1);
    TopoDS_Face top = face(above);
    std::vector<TopoDS_Edge> up;
    for (std::size_t i = 0; i < m; ++i) up.push_back(BRepBuilderAPI_MakeEdge(v[k][i], v[k + 1][i]).Edge());
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    // Faces turned outwards: the ends' wires run counter-clockwise seen from
    // above, the sides' round from the lower edge up.
    builder.Add(shell, bottom.Reversed());
    builder.Add(shell, top);
    for (std::size_t i = 0; i < m; ++i) builder.Add(shell, face({below[i], up[(i + 1) % m], above[i], up[i]}));
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    builder.Add(stack, solid);
    below = above;
    bottom = top;
  }
  return stack;
}

std::unique_ptr<gml_GeometricModel> mgr_PrismStack(std::vector<std::array<double, 2>> const& profile, int n) {
  return std::make_unique<gml_GeometricModel>(mgr_PrismStackShape(profile, n));
}

std::vector<std::array<double, 2>> mgr_Square() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }

std::vector<std::array<double, 2>> mgr_Pentagon() {
  std::vector<std::array<double, 2>> points;
  for (int k = 0; k < 5; ++k) {
    double const a = 2.0 * M_PI * k / 5;
    points.push_back({std::cos(a), std::sin(a)});
  }
  return points;
}

std::unique_ptr<gml_GeometricModel> mgr_BoxStack(int n) { return mgr_PrismStack(mgr_Square(), n); }

std::unique_ptr<gml_GeometricModel> mgr_PentagonStack(int n) { return mgr_PrismStack(mgr_Pentagon(), n); }

std::unique_ptr<gml_GeometricModel> mgr_BoxGrid(int nx, int ny) {
  TopoDS_Shape block = BRepPrimAPI_MakeBox(double(nx), double(ny), 1.0).Shape();
  TopTools_ListOfShape args, tools;
  args.Append(block);
  for (int i = 1; i < nx; ++i)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(i, 0, 0), gp_Dir(1, 0, 0)), -100, 100, -100, 100).Shape());
  for (int j = 1; j < ny; ++j)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, j, 0), gp_Dir(0, 1, 0)), -100, 100, -100, 100).Shape());
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return std::make_unique<gml_GeometricModel>(split.Shape());
}

gml_CellGI* mgr_CellAt(gml_GeometricModel const& model, double x, double y, double z) {
  for (int i = 1; i <= model.NumberOfCells(); ++i)
    if (model.GetCell(i)->Contains(gsl_Point(x, y, z), 1e-7)) return model.GetCell(i);
  return nullptr;
}

gml_FaceGI* mgr_SharedFace(gml_CellGI const* a, gml_CellGI const* b) {
  for (gml_FaceGI* f : gml_GetCellFaces(a))
    if ((f->PtrFrontCell() == a && f->PtrBackCell() == b) || (f->PtrFrontCell() == b && f->PtrBackCell() == a))
      return f;
  return nullptr;
}
