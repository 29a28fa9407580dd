#pragma once
// The patterned plate the part benchmarks share: the plate
// [0, c * pitch]^2 x [0, 1] with k square bosses of height 2 on it, made in
// one fuse (c columns, the ceiling of the square root of k).
#include <cmath>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>

constexpr double bnc_PlatePitch = 3.0, bnc_BossSide = 1.0;

inline int bnc_PlateColumns(int k) { return int(std::ceil(std::sqrt(double(k)))); }

// The lower-left corner of boss i on the plate's top.
inline void bnc_BossCorner(int k, int i, double& x, double& y) {
  int c = bnc_PlateColumns(k);
  x = (i % c) * bnc_PlatePitch + 1.0;
  y = (i / c) * bnc_PlatePitch + 1.0;
}

inline TopoDS_Shape bnc_PatternedPlate(int k) {
  int c = bnc_PlateColumns(k);
  TopTools_ListOfShape plate, bosses;
  plate.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(c * bnc_PlatePitch, c * bnc_PlatePitch, 1)).Shape());
  for (int i = 0; i < k; ++i) {
    double x, y;
    bnc_BossCorner(k, i, x, y);
    bosses.Append(BRepPrimAPI_MakeBox(gp_Pnt(x, y, 1), gp_Pnt(x + bnc_BossSide, y + bnc_BossSide, 3)).Shape());
  }
  BRepAlgoAPI_Fuse fuse;
  fuse.SetArguments(plate);
  fuse.SetTools(bosses);
  fuse.Build();
  return fuse.IsDone() ? fuse.Shape() : TopoDS_Shape();
}
