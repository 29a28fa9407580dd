#pragma once
// A part holding one 100 x 100 x 20 block from the origin: the part that the
// cut, protrusion and hole tests work on.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "prt_TestFeatures.h"
#include "tst_Support.h"

class prt_BlockFixture : public tst_LibraryFixture {
public:
  static constexpr double Block = 100.0 * 100.0 * 20.0;
  void SetUp() override {
    cax_ClearError();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        new tst_ToolFeature(&list, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 100, 20).Shape())));
    blockId = list.LastActiveId();
  }
  gml_GeometricModel const* Model() const { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); }
  double Volume() const { return Model() ? Model()->Volume() : 0.0; }
  ftr_FeatureList list;
  int blockId = 0;
};
