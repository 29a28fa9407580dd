#pragma once
// The parts that the part-feature tests work on: an empty part
// (prt_PartFixture) and one holding a 100 x 100 x 20 block from the origin
// (prt_BlockFixture), for the cut, protrusion and hole tests. A block
// fixture may give the part another first body.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <initializer_list>
#include <sstream>
#include <string>

#include "cls_ClassMetadata.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gmu_Plane.h"
#include "prtF_ModBase.h"
#include "prtF_Revolve.h"
#include "prt_TestFeatures.h"
#include "tst_Support.h"

class prt_PartFixture : public tst_LibraryFixture {
public:
  void SetUp() override { cax_ClearError(); }
  gml_GeometricModel const* Model() const { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); }
  double Volume() const { return Model() ? Model()->Volume() : 0.0; }
  bool Add(ftr_Feature* f) { return list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)); }
  // A small block away from the origin, so a failure has something to keep.
  void AddSmallBlock() {
    ASSERT_TRUE(Add(new tst_ToolFeature(&list, BRepPrimAPI_MakeBox(gp_Pnt(50, 50, 50), 1, 2, 3).Shape())));
  }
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
  template <class Feature>
  void ExpectTwinFails(Feature& twin, std::string const& message) {
    cax_ClearError();
    EXPECT_FALSE(twin.Regenerate(list));
    EXPECT_EQ(cax_GetErrorString() ? std::string(cax_GetErrorString()) : std::string(), message);
    EXPECT_FALSE(twin.IsOk());
    std::ostringstream out;
    twin.Print(out);
    EXPECT_NE(out.str().find("\tStatus\tnot OK\n"), std::string::npos);
  }
  // The status line `text` and the id, then "Status OK", before and after
  // the feature is suppressed.
  template <class Feature>
  static void ExpectStatusLines(Feature& f, std::string const& text) {
    std::string id = std::to_string(f.GetId());
    std::ostringstream out;
    f.Print(out);
    EXPECT_EQ(out.str(), text + id + "\n\tStatus\tOK\n");
    f.Suppress();
    std::ostringstream suppressed;
    f.Print(suppressed);
    EXPECT_EQ(suppressed.str(), text + id + "\n\tFeature is suppressed\n\tStatus\tOK\n");
  }
  // Each class is registered as creatable, below `parent`.
  static void ExpectRegistered(std::initializer_list<unsigned> types, unsigned parent) {
    for (unsigned t : types) {
      cls_ClassMetadata const* md = cls_ClassRegistrar::Global().Find(t);
      ASSERT_NE(md, nullptr) << t;
      EXPECT_TRUE(md->IsCreatable()) << t;
      EXPECT_EQ(md->ParentTypeId(), parent) << t;
    }
  }
  static void ExpectHelix(prtF_HelicalFields const& h, prtF_HelicalFields const& want) {
    EXPECT_EQ(h.hasPitch, want.hasPitch);
    EXPECT_EQ(h.pitch, want.pitch);
    EXPECT_EQ(h.flipRevolve, want.flipRevolve);
    EXPECT_EQ(h.flipPitch, want.flipPitch);
    EXPECT_EQ(h.normalToPath, want.normalToPath);
  }

  ftr_PrimaryObject part{cow_String("Part-1"), ftr_PART_KIND};
  ftr_FeatureList& list = part.GetFeatureList();
};

class prt_BlockFixture : public prt_PartFixture {
public:
  static constexpr double Block = 100.0 * 100.0 * 20.0;
  void SetUp() override {
    prt_PartFixture::SetUp();
    ASSERT_TRUE(Add(new tst_ToolFeature(&list, FirstBody())));
    blockId = list.LastActiveId();
  }
  virtual TopoDS_Shape FirstBody() const { return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 100, 20).Shape(); }
  gml_FaceGI* FaceAt(double x, double y, double z) const {
    return gml_Cast<gml_FaceGI>(Model()->FindAt(gml_FaceKind, gsl_Point(x, y, z)));
  }
  // The plane of the part's face through the point, owned by the first body.
  gmu_Plane PlaneAt(double x, double y, double z) const { return gmu_Plane(*FaceAt(x, y, z), blockId); }
  int blockId = 0;
};
