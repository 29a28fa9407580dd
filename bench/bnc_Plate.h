#pragma once
// The plate the benchmarks share: n x n unit squares in z = 0 sewn along
// their edges into one shell.
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

inline TopoDS_Shape bnc_Plate(int n) {
  std::vector<TopoDS_Vertex> v(std::size_t((n + 1) * (n + 1)));
  auto vi = [&](int i, int j) { return std::size_t(j * (n + 1) + i); };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) v[vi(i, j)] = BRepBuilderAPI_MakeVertex(gp_Pnt(i, j, 0)).Vertex();
  std::vector<TopoDS_Edge> ex(std::size_t(n * (n + 1))), ey(std::size_t((n + 1) * n));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i < n; ++i) ex[std::size_t(j * n + i)] = BRepBuilderAPI_MakeEdge(v[vi(i, j)], v[vi(i + 1, j)]).Edge();
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= n; ++i) ey[std::size_t(j * (n + 1) + i)] = BRepBuilderAPI_MakeEdge(v[vi(i, j)], v[vi(i, j + 1)]).Edge();
  gp_Pln plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      BRepBuilderAPI_MakeWire w;
      w.Add(ex[std::size_t(j * n + i)]);
      w.Add(ey[std::size_t(j * (n + 1) + i + 1)]);
      w.Add(TopoDS::Edge(ex[std::size_t((j + 1) * n + i)].Reversed()));
      w.Add(TopoDS::Edge(ey[std::size_t(j * (n + 1) + i)].Reversed()));
      b.Add(shell, BRepBuilderAPI_MakeFace(plane, w.Wire(), true).Face());
    }
  return shell;
}
