// Contact constraints and the contact distance solver: a block moved onto
// another stops short by the clearance, touching pairs measure about 0 by
// the retry, the face-edges flag wants a planar movable face, failing pairs
// keep the best distance, a pin slid in a bore rests exactly on its bottom,
// and the regenerate-together mode refuses contacts.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "aso_Fixture.h"
#include "asoF_Constraints.h"
#include "asoF_ContactSolver.h"
#include "asoF_Transform.h"
#include "brp_HitRecord.h"
#include "gml_GeometricModel.h"

namespace {
class aso_ContactTest : public aso_Fixture {};

// A set of every face of the instance.
int FaceSet(bas_Mdb& mdb, int instance, cow_String const& name) {
  ftr_FeatureList& list = aso_Assembly(mdb);
  gml_GeometricModel const& model = *brp_ConstGetGM(list.ConstEvaluatedRep(), instance);
  auto set = std::make_unique<rgnF_GeomSet>(&list, name);
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    rgnF_GeomEntry e;
    e.kind = gml_FaceKind;
    e.index = f;
    set->AddEntity(instance, e);
  }
  bas_WorkingScope working(mdb);
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::move(set)));
  return list.Ids().Last();
}

int Contact(bas_Mdb& mdb, int movable, int movableSet, int fixedSet, gsl_Vector const& dir, double clearance,
            bool isFace = true, bool isFaceEdges = false) {
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = aso_Assembly(mdb);
  if (!list.RegenerateFeatureAndAppend(
          std::make_unique<asoF_ContactGeom>(movable, list, movableSet, fixedSet, dir, clearance, isFace, isFaceEdges)))
    return 0;
  return list.Ids().Last();
}

void SetTogether(ftr_FeatureList& list, int instance, bool on) {
  dynamic_cast<asoF_Collector*>(list.Get(asoF_Instance::CollectorIdOf(instance)))->SetRegenConstraintsTogether(on);
}

gml_InstanceGC Face(ftr_FeatureList const& list, int instance, gsl_Point const& near) {
  return gml_InstanceGC(instance, tst_FaceNear(*brp_ConstGetGM(list.ConstEvaluatedRep(), instance), near));
}
}  // namespace

TEST_F(aso_ContactTest, ABlockMovedOntoAnotherStopsShortByTheClearance) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  int i2 = aso_Instance(mdb, "I2", "P", true, gsl_Matrix::Translation(gsl_Vector(0.25, 0.5, 10)))->GetId();
  for (int i : {i1, i2}) SetTogether(aso_Assembly(mdb), i, false);
  int moving = FaceSet(mdb, i2, "Moving"), fixed = FaceSet(mdb, i1, "Fixed");
  int id = Contact(mdb, i2, moving, fixed, gsl_Vector(0, 0, -2), 0.5);
  ASSERT_NE(id, 0);
  ftr_FeatureList const& list = aso_Assembly(mdb);
  auto const* contact = dynamic_cast<asoF_ContactGeom const*>(list.ConstGet(id));
  EXPECT_EQ(contact->GetDescription(), cow_String("Contact"));
  EXPECT_EQ(contact->GetFixedInstances(), cow_List<int>() << i1);
  EXPECT_GT(contact->LastQueries(), 0);
  // Bottom 10 over a top at 3: 7, less 0.5.
  gsl_Point moved = asoF_GetTransform(list.ConstEvaluatedRep(), i2).Apply(gsl_Point());
  EXPECT_NEAR(moved.z(), 3.5, 1e-6);
  EXPECT_NEAR(moved.x(), 0.25, 1e-9);
  // Contacts never take a collector's freedom.
  EXPECT_TRUE(asoF_Utils::ConstGetCollector(list, i2)->GetConstraintIds().IsEmpty());
  EXPECT_EQ(asoF_Utils::ConstGetCollector(list, i2)->GetTranslationalState(), 3);
  // Its entities: every face of each set, on its instance.
  gdy_HitRecordList movingHits, fixedHits;
  contact->GetFeatureEntities(movingHits, fixedHits);
  for (auto side : {std::make_pair(&movingHits, i2), std::make_pair(&fixedHits, i1)}) {
    ASSERT_EQ(side.first->Length(), 6);
    std::vector<int> numbers;
    for (gdy_HitRecord const& r : *side.first) {
      auto const* face = dynamic_cast<brp_HitRecord const*>(&r);
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->EntityType(), brp_HitRecord::brp_FACE);
      EXPECT_EQ(face->InstanceId(), side.second);
      numbers.push_back(face->EntityNumber());
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  }
}

// A pin (radius 0.5) in a long block's bore (radius 1), both along x and on
// one axis, pushed along x while sinking 0.01 a unit: it comes to rest on
// the bore's bottom 0.5 lower, 50 along, exactly (the pair is solved in
// closed form; a sampled search closes in on such a grazing contact too
// slowly to land on it).
TEST_F(aso_ContactTest, APinSlidInABoreRestsOnItsBottom) {
  bas_Mdb mdb = bas_Basis::Fetch();
  // Seams turned off the bottom, so that no sample of a face lies there.
  gp_Dir const seam(0, std::sin(0.3), std::cos(0.3));
  TopoDS_Shape bore = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-2, 0, 0), gp_Dir(1, 0, 0), seam), 1, 104).Shape();
  TopoDS_Shape block = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(-1, -2, -2), 100, 4, 4).Shape(), bore).Shape();
  TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), seam), 0.5, 4).Shape();
  aso_AddPart(mdb, "Block", std::make_unique<gml_GeometricModel>(block));
  aso_AddPart(mdb, "Pin", std::make_unique<gml_GeometricModel>(pin));
  int fixedId = aso_Instance(mdb, "Block-1", "Block", true)->GetId();
  int pinId = aso_Instance(mdb, "Pin-1", "Pin", true)->GetId();
  for (int i : {fixedId, pinId}) SetTogether(aso_Assembly(mdb), i, false);
  int moving = FaceSet(mdb, pinId, "Moving"), fixed = FaceSet(mdb, fixedId, "Fixed");
  ASSERT_NE(Contact(mdb, pinId, moving, fixed, gsl_Vector(1, 0, -0.01), 0.0), 0);
  gsl_Point moved = asoF_GetTransform(aso_Assembly(mdb).ConstEvaluatedRep(), pinId).Apply(gsl_Point());
  EXPECT_NEAR(moved.z(), -0.5, 1e-9);
  EXPECT_NEAR(moved.x(), 50.0, 1e-7);
}

TEST_F(aso_ContactTest, TheRegenerateTogetherModeRefusesContacts) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  int i2 = aso_Instance(mdb, "I2", "P", true, gsl_Matrix::Translation(gsl_Vector(0, 0, 10)))->GetId();
  int moving = FaceSet(mdb, i2, "Moving"), fixed = FaceSet(mdb, i1, "Fixed");
  EXPECT_EQ(Contact(mdb, i2, moving, fixed, gsl_Vector(0, 0, -1), 0.0), 0);
  SetTogether(aso_Assembly(mdb), i2, false);
  EXPECT_NE(Contact(mdb, i2, moving, fixed, gsl_Vector(0, 0, -1), 0.0), 0);
}

// The solver on pairs of faces: distances, the retry, the face-edges step
// and a failing pair.
TEST_F(aso_ContactTest, TheSolverMeasuresPairsOfComponents) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  aso_AddPart(mdb, "Cyl", tst_Model(tst_Cylinder));
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  int above = aso_Instance(mdb, "Above", "P", true, gsl_Matrix::Translation(gsl_Vector(0, 0, 10)))->GetId();
  int touching = aso_Instance(mdb, "Touching", "P", true, gsl_Matrix::Translation(gsl_Vector(0, 0, 3)))->GetId();
  int cylinder = aso_Instance(mdb, "C", "Cyl", true, gsl_Matrix::Translation(gsl_Vector(0.5, 1, 6)))->GetId();
  ftr_FeatureList const& list = aso_Assembly(mdb);
  gml_InstanceGC top = Face(list, i1, gsl_Point(0.5, 1, 3));
  asoF_ContactSolver& solver = *asoF_TheContactSolver::Instance();
  gsl_Vector down(0, 0, -1);

  double d = DBL_MAX;
  EXPECT_TRUE(solver.ComputeDistance(Face(list, above, gsl_Point(0.5, 1, 0)), top, list, down, true, false, d));
  EXPECT_NEAR(d, 7.0, 1e-6);

  // Touching faces: measured again with the fixed face pushed away.
  solver.ResetCount();
  d = DBL_MAX;
  EXPECT_TRUE(solver.ComputeDistance(Face(list, touching, gsl_Point(0.5, 1, 0)), top, list, down, true, false, d));
  EXPECT_NEAR(d, 0.0, 1e-6);
  EXPECT_EQ(solver.NumQueries(), 2);

  // A failing pair (moving away) leaves the best distance so far.
  d = 1.5;
  EXPECT_FALSE(solver.ComputeDistance(Face(list, above, gsl_Point(0.5, 1, 0)), top, list, gsl_Vector(0, 0, 1), true,
                                      false, d));
  EXPECT_EQ(d, 1.5);
  // A farther pair does not beat the best either.
  EXPECT_FALSE(solver.ComputeDistance(Face(list, above, gsl_Point(0.5, 1, 0)), top, list, down, true, false, d));
  EXPECT_EQ(d, 1.5);

  // The face-edges step wants a planar movable face.
  gml_GeometricModel const& cyl = *brp_ConstGetGM(list.ConstEvaluatedRep(), cylinder);
  gml_FaceGI* side = nullptr;
  for (int f = 1; f <= cyl.NumberOfFaces(); ++f)
    if (!cyl.GetFace(f)->IsPlanar()) side = cyl.GetFace(f);
  ASSERT_NE(side, nullptr);
  d = DBL_MAX;
  EXPECT_FALSE(solver.ComputeDistance(gml_InstanceGC(cylinder, side), top, list, down, false, true, d));
  // Its planar bottom (z = 6) reaches the top face's edges after 3.
  d = DBL_MAX;
  EXPECT_TRUE(solver.ComputeDistance(Face(list, cylinder, gsl_Point(0, 0, 0)), top, list, down, false, true, d));
  EXPECT_NEAR(d, 3.0, 1e-6);
  // The curved side against the box's top, face to face: the cylinder's
  // rim (z = 6) meets it after 3.
  d = DBL_MAX;
  EXPECT_TRUE(solver.ComputeDistance(gml_InstanceGC(cylinder, side), top, list, down, true, false, d));
  EXPECT_NEAR(d, 3.0, 1e-5);
}
