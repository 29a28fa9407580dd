// A row of bosses on a bored plate: the plate [0, 3k] x [0, 3] x [0, 1]
// with k bosses [3i + 1, 3i + 2] x [1, 2] x [1, 3] on it and a bore of
// radius tst_BoreRadius through it at (3i + 2.6, 1.5) beside each. Header
// only: the repair tests and benchmarks share it.
#pragma once

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>

constexpr double tst_BoreRadius = 0.25;

inline TopoDS_Shape tst_BossRow(int k) {
  TopTools_ListOfShape plate, bosses, bores;
  plate.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(3.0 * k, 3, 1)).Shape());
  for (int i = 0; i < k; ++i) {
    bosses.Append(BRepPrimAPI_MakeBox(gp_Pnt(3 * i + 1, 1, 1), gp_Pnt(3 * i + 2, 2, 3)).Shape());
    bores.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3 * i + 2.6, 1.5, -1), gp::DZ()), tst_BoreRadius, 3).Shape());
  }
  BRepAlgoAPI_Fuse fuse;
  fuse.SetArguments(plate);
  fuse.SetTools(bosses);
  fuse.Build();
  TopTools_ListOfShape body;
  body.Append(fuse.Shape());
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(body);
  cut.SetTools(bores);
  cut.Build();
  return cut.Shape();
}
