#pragma once
// A part holding one 100 x 100 x 20 block from the origin: the part that the
// cut, protrusion and hole tests work on. A fixture may give the part
// another first body.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <sstream>
#include <string>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gmu_Plane.h"
#include "prtF_ModBase.h"
#include "prt_TestFeatures.h"
#include "tst_Support.h"

class prt_BlockFixture : public tst_LibraryFixture {
public:
  static constexpr double Block = 100.0 * 100.0 * 20.0;
  void SetUp() override {
    cax_ClearError();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(new tst_ToolFeature(&list, FirstBody())));
    blockId = list.LastActiveId();
  }
  virtual TopoDS_Shape FirstBody() const { return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 100, 20).Shape(); }
  gml_GeometricModel const* Model() const { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); }
  double Volume() const { return Model() ? Model()->Volume() : 0.0; }
  gml_FaceGI* FaceAt(double x, double y, double z) const {
    return gml_Cast<gml_FaceGI>(Model()->FindAt(gml_FaceKind, gsl_Point(x, y, z)));
  }
  // The plane of the part's face through the point, owned by the first body.
  gmu_Plane PlaneAt(double x, double y, double z) const { return gmu_Plane(*FaceAt(x, y, z), blockId); }
  // What a failed feature leaves as it was: the volume, the faces and the
  // last face id.
  struct State {
    double volume;
    int faces;
    int lastFaceId;
  };
  State PartState() const { return {Volume(), Model()->NumberOfFaces(), Model()->LastPersistentId(gml_FaceKind)}; }
  void ExpectUnchanged(State const& s) const {
    EXPECT_EQ(Volume(), s.volume);
    EXPECT_EQ(Model()->NumberOfFaces(), s.faces);
    EXPECT_EQ(Model()->LastPersistentId(gml_FaceKind), s.lastFaceId);
  }
  // A twin of a failed feature fails the same way and reports not OK.
  void ExpectTwinFails(prtF_ModBase& twin, std::string const& message) {
    cax_ClearError();
    EXPECT_FALSE(twin.Regenerate(list));
    EXPECT_EQ(cax_GetErrorString() ? std::string(cax_GetErrorString()) : std::string(), message);
    EXPECT_FALSE(twin.IsOk());
    std::ostringstream out;
    twin.Print(out);
    EXPECT_NE(out.str().find("\tStatus\tnot OK\n"), std::string::npos);
  }
  ftr_PrimaryObject part{cow_String("Part-1"), ftr_PART_KIND};
  ftr_FeatureList& list = part.GetFeatureList();
  int blockId = 0;
};
