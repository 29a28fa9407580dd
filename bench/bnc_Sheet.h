#pragma once
// The sheet the benchmarks share: a geometric model of 10,000 unit squares
// in z = 0, 100 to a row, made once.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <memory>

#include "gml_GeometricModel.h"

constexpr int bnc_SheetFaces = 10000;

inline std::shared_ptr<gml_GeometricModel const> bnc_Sheet() {
  static std::shared_ptr<gml_GeometricModel const> model = [] {
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (int i = 0; i < bnc_SheetFaces; ++i) {
      double x = 2.0 * (i % 100), y = 2.0 * (i / 100);
      builder.Add(compound, BRepBuilderAPI_MakeFace(gp_Pln(), x, x + 1.0, y, y + 1.0).Face());
    }
    return std::shared_ptr<gml_GeometricModel const>(new gml_GeometricModel(compound));
  }();
  return model;
}
