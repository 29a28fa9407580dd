// Position constraints: identities and texts, coincident points through
// the freedom they use up, edges (flipped, coaxial), faces (with clearance,
// parallel), coordinate systems, the order and cycle rules, the snapshot a
// failure restores, and instance 999's collector.
#include <cmath>

#include "aso_Fixture.h"
#include "asoF_Constraints.h"
#include "asoF_Feature.h"
#include "asoF_Transform.h"
#include "brp_HitRecord.h"
#include "dtf_HitRecord.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "gml_GeometricModel.h"
#include "gmu_AxisLine.h"
#include "nex_Exception.h"

namespace {
class aso_PositionTest : public aso_Fixture {};

double const tol = 1e-6;

void ExpectNear(gsl_Point const& a, gsl_Point const& b) {
  EXPECT_NEAR(a.x(), b.x(), tol);
  EXPECT_NEAR(a.y(), b.y(), tol);
  EXPECT_NEAR(a.z(), b.z(), tol);
}

std::shared_ptr<gsl_Dot const> Dot(double x, double y, double z, int owner = 0) {
  return std::make_shared<gsl_Dot>(gsl_Point(x, y, z), owner);
}

gsl_Matrix Placement(ftr_FeatureList const& list, int id) { return asoF_GetTransform(list.ConstEvaluatedRep(), id); }

asoF_Collector const* CollectorOf(ftr_FeatureList const& list, int instance) {
  return asoF_Utils::ConstGetCollector(list, instance);
}

void SetTogether(ftr_FeatureList& list, int instance, bool on) {
  auto* c = dynamic_cast<asoF_Collector*>(list.Get(asoF_Instance::CollectorIdOf(instance)));
  ASSERT_NE(c, nullptr);
  c->SetRegenConstraintsTogether(on);
}

// Appends a constraint in the working copy; its id, or 0 when refused.
int Append(bas_Mdb& mdb, std::unique_ptr<asoF_Position> constraint) {
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = aso_Assembly(mdb);
  if (!list.RegenerateFeatureAndAppend(std::move(constraint))) return 0;
  return list.Ids().Last();
}

std::shared_ptr<gsl_Plane const> FacePlane(gml_GeometricModel const& model, gsl_Point const& near, int owner) {
  return std::make_shared<gmu_Plane>(*tst_FaceNear(model, near), owner);
}

// The entity type, instance and number of a geometry hit record.
struct Hit {
  int type, instance, number;
  bool operator==(Hit const& o) const { return type == o.type && instance == o.instance && number == o.number; }
};
std::ostream& operator<<(std::ostream& os, Hit const& h) {
  return os << "{" << h.type << ", " << h.instance << ", " << h.number << "}";
}
std::vector<Hit> Hits(gdy_HitRecordList const& records) {
  std::vector<Hit> out;
  for (gdy_HitRecord const& r : records) {
    auto const* b = dynamic_cast<brp_HitRecord const*>(&r);
    out.push_back(b ? Hit{b->EntityType(), b->InstanceId(), b->EntityNumber()} : Hit{-1, -1, -1});
  }
  return out;
}
}  // namespace

TEST_F(aso_PositionTest, KindsCarryTheirTypeIdentifiers) {
  EXPECT_EQ(asoF_Position::TypeId(), 43974660u);
  EXPECT_EQ(asoF_EdgeEdge::TypeId(), 43974661u);
  EXPECT_EQ(asoF_FaceFace::TypeId(), 43974662u);
  EXPECT_EQ(asoF_ContactGeom::TypeId(), 43974663u);
  EXPECT_EQ(asoF_ParallelCsys::TypeId(), 43974665u);
  EXPECT_EQ(asoF_CoincidentPoint::TypeId(), 43974666u);
  EXPECT_EQ(asoF_PositionTypeEnum(asoF_Position::CONS_ALIGN).GetString(), cow_String("CONS_ALIGN"));
  EXPECT_EQ(asoF_PositionTypeEnum(cow_String("CONS_CONTACT")).NumericValue(), 2);
  EXPECT_EQ(asoF_PositionTypeEnum(asoF_Position::CONS_MATE).PermissibleValuesAsString(),
            cow_String("CONS_MATE, CONS_ALIGN, CONS_CONTACT"));
}

TEST_F(aso_PositionTest, TheSpecificationNamesTheMovableAndTheFixedInstances) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  int i2 = aso_Instance(mdb, "I2", "P", true)->GetId();
  int i3 = aso_Instance(mdb, "I3", "P", true)->GetId();
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  int global = Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(0, 0, 0, i2), Dot(5, 0, 0)));
  ASSERT_NE(global, 0);
  ftr_FeatureList const& list = aso_Assembly(mdb);
  auto const* c = dynamic_cast<asoF_Position const*>(list.ConstGet(global));
  EXPECT_EQ(c->GetFeatureType(), 57);
  EXPECT_EQ(c->GetSpecDescription(), cow_String("Coincident Point constraint\n   Movable instance: I2\n   Fixed instances: Global"));
  EXPECT_EQ(c->GetName(), cow_String("Coincident Point-1"));
  // An edge owned by a feature that hangs on two collectors names both.
  auto tool = std::make_unique<asoF_Feature>(&aso_Assembly(mdb));
  tool->AppendParentID(asoF_Instance::CollectorIdOf(i1));
  tool->AppendParentID(asoF_Instance::CollectorIdOf(i3));
  {
    bas_WorkingScope working(mdb);
    ASSERT_TRUE(aso_Assembly(mdb).RegenerateFeatureAndAppend(std::move(tool)));
  }
  int toolId = aso_Assembly(mdb).Ids().Last();
  auto line = std::make_shared<gsl_StLine>(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  struct Owned : gsl_StLine {
    Owned(gsl_StLine const& l, int owner) : gsl_StLine(l), owner(owner) {}
    std::unique_ptr<gsl_StLine> Copy() const override { return std::make_unique<Owned>(*this); }
    int OwnerFeatureId() const override { return owner; }
    int owner;
  };
  auto fixedLine = std::make_shared<Owned>(*line, toolId);
  asoF_EdgeEdge parallel(i2, aso_Assembly(mdb), line, fixedLine, false, false, 0.0);
  EXPECT_EQ(parallel.GetFixedInstances(), cow_List<int>() << i1 << i3);
  EXPECT_EQ(parallel.GetSpecDescription(), cow_String("Parallel Edge constraint\n   Movable instance: I2\n   Fixed instances: I1, I3"));
  EXPECT_EQ(parallel.GetDescription(), cow_String("Parallel Edge"));
  EXPECT_EQ(parallel.GetParamByName("flip")->text, cow_String("Flip alignment direction"));
  EXPECT_EQ(parallel.GetParamByName("clearance"), nullptr);
}

// One point fixes the translation; a second at the same distance leaves a
// rotation about the line through both; a third swings the instance about it.
TEST_F(aso_PositionTest, CoincidentPointsUseUpTheFreedomOfAFreeInstance) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i2 = aso_Instance(mdb, "I2", "P", true)->GetId();
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  ASSERT_NE(Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(0, 0, 0, i2), Dot(10, 0, 0))), 0);
  asoF_Collector const* c = CollectorOf(aso_Assembly(mdb), i2);
  EXPECT_EQ(c->GetTranslationalState(), 0);
  EXPECT_EQ(c->GetRotationalState(), 3);
  ExpectNear(c->TransPoint(), gsl_Point(10, 0, 0));
  ASSERT_NE(Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(1, 0, 0, i2), Dot(10, 1, 0))), 0);
  c = CollectorOf(aso_Assembly(mdb), i2);
  EXPECT_EQ(c->GetRotationalState(), 1);
  ASSERT_NE(Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(0, 0, 3, i2), Dot(13, 0, 0))), 0);
  // A point the swing cannot reach is refused.
  EXPECT_EQ(Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(0, 2, 0, i2), Dot(20, 20, 20))), 0);
  for (int pass = 0; pass < 2; ++pass) {
    gsl_Matrix m = Placement(aso_Assembly(mdb), i2);
    ExpectNear(m.Apply(gsl_Point(0, 0, 0)), gsl_Point(10, 0, 0));
    ExpectNear(m.Apply(gsl_Point(1, 0, 0)), gsl_Point(10, 1, 0));
    ExpectNear(m.Apply(gsl_Point(0, 0, 3)), gsl_Point(13, 0, 0));
    // The collector replays the same placement.
    ASSERT_TRUE(aso_Regenerate(mdb));
  }
}

TEST_F(aso_PositionTest, AFlippedEdgeToEdgeRunsAgainstItsOwnSense) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i2 = aso_Instance(mdb, "I2", "P", true, gsl_Matrix::Translation(gsl_Vector(3, 4, 5)))->GetId();
  gml_GeometricModel const& model = *brp_ConstGetGM(aso_Assembly(mdb).ConstEvaluatedRep(), i2);
  auto edge = aso_EdgeLine(model, gsl_Point(0, 0, 0), gsl_Point(0, 0, 3), i2);
  ASSERT_NE(edge, nullptr);
  gsl_Vector own = edge->Direction();
  auto fixed = std::make_shared<gsl_StLine>(gsl_Point(7, 7, 0), own);
  int id = Append(mdb, std::make_unique<asoF_EdgeEdge>(i2, aso_Assembly(mdb), edge, fixed, true, true, 0.0));
  ASSERT_NE(id, 0);
  ftr_FeatureList const& list = aso_Assembly(mdb);
  auto const* c = dynamic_cast<asoF_EdgeEdge const*>(list.ConstGet(id));
  EXPECT_EQ(c->GetDescription(), cow_String("Edge to Edge"));
  EXPECT_TRUE(c->IsSatisfied(list));
  gsl_Matrix m = Placement(list, i2);
  gsl_Vector now = m.Apply(own);
  EXPECT_NEAR(now.Dot(own), -1.0, 1e-9);
  gsl_Point on = m.Apply(edge->Point());
  EXPECT_NEAR(on.x(), 7, tol);
  EXPECT_NEAR(on.y(), 7, tol);
}

TEST_F(aso_PositionTest, CoaxialCylindersEndOnOneAxis) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "Cyl", tst_Model(tst_Cylinder));
  int i1 = aso_Instance(mdb, "I1", "Cyl", true)->GetId();
  gsl_Matrix start = asoF_Concatenate(asoF_AxisRotation(gsl_Point(), gsl_Vector(1, 0, 0), 0.7),
                                      gsl_Matrix::Translation(gsl_Vector(5, 3, 1)));
  int i2 = aso_Instance(mdb, "I2", "Cyl", true, start)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  gml_GeometricModel const& model = *brp_ConstGetGM(list.ConstEvaluatedRep(), i2);
  gml_FaceGI const* side = nullptr;
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (!model.GetFace(f)->IsPlanar()) side = model.GetFace(f);
  ASSERT_NE(side, nullptr);
  auto movable = std::make_shared<gmu_AxisLine>(*side, i2);
  auto fixed = std::make_shared<gmu_AxisLine>(*side, i1);
  int id = Append(mdb, std::make_unique<asoF_EdgeEdge>(i2, list, movable, fixed, false, true, 0.0));
  ASSERT_NE(id, 0);
  EXPECT_EQ(aso_Assembly(mdb).ConstGet(id)->GetDescription(), cow_String("Coaxial"));
  gsl_Matrix m = Placement(aso_Assembly(mdb), i2);
  for (double z : {0.0, 2.0}) {
    gsl_Point p = m.Apply(gsl_Point(0, 0, z));
    EXPECT_NEAR(p.x(), 0, tol);
    EXPECT_NEAR(p.y(), 0, tol);
  }
}

TEST_F(aso_PositionTest, FaceToFaceKeepsTheClearanceAndParallelFacesOnlyTurn) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  gsl_Matrix start = asoF_Concatenate(asoF_AxisRotation(gsl_Point(), gsl_Vector(0, 1, 0), 0.4),
                                      gsl_Matrix::Translation(gsl_Vector(2, 1, 9)));
  int i2 = aso_Instance(mdb, "I2", "P", true, start)->GetId();
  int i3 = aso_Instance(mdb, "I3", "P", true, start)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  gml_GeometricModel const& model = *brp_ConstGetGM(list.ConstEvaluatedRep(), i1);
  // I2's bottom (z = 0) against I1's top (z = 3), 2 apart.
  int mate = Append(mdb, std::make_unique<asoF_FaceFace>(i2, list, FacePlane(model, gsl_Point(0.5, 1, 0), i2),
                                           FacePlane(model, gsl_Point(0.5, 1, 3), i1), true, 2.0));
  ASSERT_NE(mate, 0);
  EXPECT_EQ(aso_Assembly(mdb).ConstGet(mate)->GetDescription(), cow_String("Face to Face"));
  gsl_Matrix m = Placement(aso_Assembly(mdb), i2);
  gsl_Vector n = m.Apply(gsl_Vector(0, 0, 1));
  EXPECT_NEAR(std::fabs(n.z()), 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(m.Apply(gsl_Point(0.3, 0.2, 0)).z() - 3.0), 2.0, tol);
  // Parallel faces: the turn keeps the movable face's point where it was.
  gml_FaceGI const* bottom = tst_FaceNear(model, gsl_Point(0.5, 1, 0));
  gsl_Point pivot = start.Apply(gmu_Plane(*bottom, i3).PointOn());
  int parallel =
      Append(mdb, std::make_unique<asoF_FaceFace>(i3, aso_Assembly(mdb), FacePlane(model, gsl_Point(0.5, 1, 0), i3),
                                                  FacePlane(model, gsl_Point(0.5, 1, 3), i1), false));
  ASSERT_NE(parallel, 0);
  EXPECT_EQ(aso_Assembly(mdb).ConstGet(parallel)->GetDescription(), cow_String("Parallel Face"));
  gsl_Matrix p = Placement(aso_Assembly(mdb), i3);
  // The bottom's outward normal (local -z) now runs along the top's (+z).
  EXPECT_NEAR(p.Apply(gsl_Vector(0, 0, 1)).z(), -1.0, 1e-9);
  ExpectNear(p.Apply(gmu_Plane(*bottom, i3).PointOn()), pivot);
}

TEST_F(aso_PositionTest, CoincidentCoordinateSystemsTurnTheAxesAndKeepTheOrigins) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& part = aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int datumFeature = part.ConstGetFeatureList().Ids().Last();
  ftr_GetEvalDatum(ftr_OWNER_ID, part.GetFeatureList().EvaluatedRep())
      ->Add(datumFeature, std::make_shared<dtu_DatumCsys>(gsl_Point(1, 0, 0), gsl_Vector(1, 0, 0), gsl_Vector(0, 1, 0)));
  cow_String datumName = part.ConstGetFeatureList().ConstGet(datumFeature)->GetName();
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  gsl_Matrix start = asoF_Concatenate(asoF_AxisRotation(gsl_Point(), gsl_Vector(1, 1, 0), 1.1),
                                      gsl_Matrix::Translation(gsl_Vector(4, 0, 2)));
  int i2 = aso_Instance(mdb, "I2", "P", true, start)->GetId();
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  dtmC_DatumRef movable(cow_List<cow_String>() << "I2" << datumName), fixed(cow_List<cow_String>() << "I1" << datumName);
  // The references are resolved in the working copy (where the part is).
  bas_WorkingScope working(mdb);
  ASSERT_TRUE(
      aso_Assembly(mdb).RegenerateFeatureAndAppend(std::make_unique<asoF_ParallelCsys>(i2, assembly, movable, fixed)));
  int id = aso_Assembly(mdb).Ids().Last();
  auto const* c = dynamic_cast<asoF_Position const*>(aso_Assembly(mdb).ConstGet(id));
  EXPECT_EQ(c->GetFixedInstances(), cow_List<int>() << i1);
  EXPECT_EQ(c->GetDescription(), cow_String("Coincident Csys"));
  gsl_Matrix m = Placement(aso_Assembly(mdb), i2);
  EXPECT_NEAR(m.Apply(gsl_Vector(1, 0, 0)).x(), 1.0, 1e-9);
  EXPECT_NEAR(m.Apply(gsl_Vector(0, 1, 0)).y(), 1.0, 1e-9);
  ExpectNear(m.Apply(gsl_Point(1, 0, 0)), start.Apply(gsl_Point(1, 0, 0)));
  // Its entities: a coordinate-system datum record on each side.
  gdy_HitRecordList movableHits, fixedHits;
  c->GetFeatureEntities(movableHits, fixedHits);
  ASSERT_EQ(movableHits.Length(), 1);
  ASSERT_EQ(fixedHits.Length(), 1);
  for (auto side : {std::make_pair(&movableHits[0], i2), std::make_pair(&fixedHits[0], i1)}) {
    auto const* record = dynamic_cast<dtf_HitRecord const*>(side.first);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->DatumKind(), dtf_HitRecord::dtf_CSYS);
    EXPECT_EQ(record->FeatureId(), datumFeature);
    EXPECT_EQ(record->InstanceId(), side.second);
  }
  // A reference that names no datum fails.
  dtmC_DatumRef none(cow_List<cow_String>() << "I1" << "Nothing");
  EXPECT_FALSE(
      aso_Assembly(mdb).RegenerateFeatureAndAppend(std::make_unique<asoF_ParallelCsys>(i2, assembly, none, fixed)));
}

// B is held to A first; a constraint on A held to B then fails, unless A's
// collector regenerates its constraints together.
TEST_F(aso_PositionTest, AConstraintOnAnInstanceThatAnEarlierOneHoldsFails) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int a = aso_Instance(mdb, "A", "P", true)->GetId();
  int b = aso_Instance(mdb, "B", "P", true)->GetId();
  SetTogether(aso_Assembly(mdb), a, false);
  SetTogether(aso_Assembly(mdb), b, false);
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  ASSERT_NE(Append(mdb, std::make_unique<asoF_CoincidentPoint>(b, assembly, Dot(0, 0, 0, b), Dot(1, 2, 3, a))), 0);
  EXPECT_EQ(Append(mdb, std::make_unique<asoF_CoincidentPoint>(a, assembly, Dot(1, 0, 0, a), Dot(0, 0, 3, b))), 0);
  SetTogether(aso_Assembly(mdb), a, true);
  EXPECT_NE(Append(mdb, std::make_unique<asoF_CoincidentPoint>(a, assembly, Dot(1, 0, 0, a), Dot(0, 0, 3, b))), 0);
}

TEST_F(aso_PositionTest, TwoInstancesHeldToEachOtherCannotBothBeResumed) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int a = aso_Instance(mdb, "A", "P", true)->GetId();
  int b = aso_Instance(mdb, "B", "P", true)->GetId();
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  int first = Append(mdb, std::make_unique<asoF_CoincidentPoint>(b, assembly, Dot(0, 0, 0, b), Dot(1, 2, 3, a)));
  ASSERT_NE(first, 0);
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = aso_Assembly(mdb);
  ASSERT_TRUE(list.Suppress(first));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<asoF_CoincidentPoint>(a, assembly, Dot(1, 0, 0, a), Dot(0, 0, 3, b))));
  int second = list.Ids().Last();
  ASSERT_TRUE(list.Suppress(second));
  ASSERT_TRUE(list.Resume(first));
  try {
    list.Resume(second);
    FAIL() << "the second resume closes a cycle";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(std::string(e.AsString()),
              "A cyclic dependency will be created by resuming this constraint feature.\nSuppressing other "
              "constraint feature(s) may resolve the cyclic dependency.");
  }
  EXPECT_TRUE(list.ConstGet(second)->IsSuppressed());
  EXPECT_FALSE(list.ConstGet(first)->IsSuppressed());
}

TEST_F(aso_PositionTest, AFailedRegenerationLeavesTheCollectorAsItWas) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i2 = aso_Instance(mdb, "I2", "P", true)->GetId();
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  ASSERT_NE(Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(0, 0, 0, i2), Dot(10, 0, 0))), 0);
  ASSERT_NE(Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(1, 0, 0, i2), Dot(10, 1, 0))), 0);
  asoF_CollectorData before(CollectorOf(aso_Assembly(mdb), i2));
  cow_List<int> listed = CollectorOf(aso_Assembly(mdb), i2)->GetConstraintIds();
  gsl_Matrix placed = Placement(aso_Assembly(mdb), i2);
  EXPECT_EQ(Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(0, 0, 3, i2), Dot(10, 0, 7))), 0);
  asoF_Collector const* c = CollectorOf(aso_Assembly(mdb), i2);
  EXPECT_EQ(c->GetTranslationalState(), before.tdof);
  EXPECT_EQ(c->GetRotationalState(), before.rdof);
  EXPECT_EQ(c->TransPoint().x(), before.transPoint.x());
  EXPECT_EQ(c->TransPoint().y(), before.transPoint.y());
  EXPECT_EQ(c->TransPoint().z(), before.transPoint.z());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(c->RotAxis()[k], before.rotAxis[k]);
    EXPECT_EQ(c->TransAxis()[k], before.transAxis[k]);
  }
  EXPECT_EQ(c->GetConstraintIds(), listed);
  gsl_Matrix after = Placement(aso_Assembly(mdb), i2);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(after(r, k), placed(r, k));
}

TEST_F(aso_PositionTest, DeletingAConstraintTakesItOutOfItsCollector) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i2 = aso_Instance(mdb, "I2", "P", true)->GetId();
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  int id = Append(mdb, std::make_unique<asoF_CoincidentPoint>(i2, assembly, Dot(0, 0, 0, i2), Dot(10, 0, 0)));
  ASSERT_NE(id, 0);
  EXPECT_EQ(CollectorOf(aso_Assembly(mdb), i2)->GetConstraintIds(), cow_List<int>() << id);
  EXPECT_EQ(asoF_Utils::NmrConstraints(aso_Assembly(mdb), i2), 1);
  EXPECT_EQ(ftr_Accessor<asoF_Position>::GetNumber(aso_Assembly(mdb), false), 1);
  bas_WorkingScope working(mdb);
  ASSERT_TRUE(aso_Assembly(mdb).Delete(id));
  EXPECT_TRUE(CollectorOf(aso_Assembly(mdb), i2)->GetConstraintIds().IsEmpty());
  ExpectNear(Placement(aso_Assembly(mdb), i2).Apply(gsl_Point()), gsl_Point());
}

// Instance 999's collector is 1001: constraints hang on it, and a feature
// that hangs on 1001 names 999 among its fixed instances.
TEST_F(aso_PositionTest, Instance999sConstraintsHangOnCollector1001) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  ftr_FeatureList& list = aso_Assembly(mdb);
  while (list.NextId() < 999) ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<asoF_Feature>(&list)));
  int i999 = aso_Instance(mdb, "I999", "P", true)->GetId();
  ASSERT_EQ(i999, 999);
  int other = aso_Instance(mdb, "Other", "P", true)->GetId();
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  asoF_CoincidentPoint held(i999, assembly, Dot(0, 0, 0, i999), Dot(4, 0, 0));
  EXPECT_EQ(held.GetCollectorId(), 1001);
  EXPECT_TRUE(held.GetParentIDs().Contains(1001));
  EXPECT_EQ(asoF_Position::InstanceOfCollector(1001), 999);
  auto line = std::make_shared<gsl_StLine>(gsl_Point(), gsl_Vector(1, 0, 0));
  struct OnCollector : gsl_StLine {
    using gsl_StLine::gsl_StLine;
    std::unique_ptr<gsl_StLine> Copy() const override { return std::make_unique<OnCollector>(*this); }
    int OwnerFeatureId() const override { return 999; }
  };
  auto onInstance = std::make_shared<OnCollector>(gsl_Point(), gsl_Vector(1, 0, 0));
  asoF_EdgeEdge edge(other, list, line, onInstance, false, false, 0.0);
  EXPECT_TRUE(edge.GetParentIDs().Contains(1001));
  EXPECT_EQ(edge.GetFixedInstances(), cow_List<int>() << 999);
  int id = Append(mdb, std::make_unique<asoF_CoincidentPoint>(i999, assembly, Dot(0, 0, 0, i999), Dot(4, 0, 0)));
  ASSERT_NE(id, 0);
  EXPECT_EQ(CollectorOf(aso_Assembly(mdb), 999)->GetConstraintIds(), cow_List<int>() << id);
  ExpectNear(Placement(aso_Assembly(mdb), 999).Apply(gsl_Point()), gsl_Point(4, 0, 0));
}

// Each kind hands out the entity its movable and fixed geometry stands for
// on the owner instance: edges, faces (also the face of an axis), vertices
// and edge points; geometry given by values adds nothing.
TEST_F(aso_PositionTest, EachKindHandsOutTheHitRecordsOfItsEntities) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  aso_AddPart(mdb, "Cyl", tst_Model(tst_Cylinder));
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  int i2 = aso_Instance(mdb, "I2", "P", true, gsl_Matrix::Translation(gsl_Vector(3, 4, 5)))->GetId();
  int c1 = aso_Instance(mdb, "C1", "Cyl", true)->GetId();
  int c2 = aso_Instance(mdb, "C2", "Cyl", true, gsl_Matrix::Translation(gsl_Vector(9, 0, 0)))->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  gml_GeometricModel const& box = *brp_ConstGetGM(list.ConstEvaluatedRep(), i2);
  gml_GeometricModel const& cyl = *brp_ConstGetGM(list.ConstEvaluatedRep(), c2);
  auto edge = aso_EdgeLine(box, gsl_Point(0, 0, 0), gsl_Point(0, 0, 3), i2);
  auto fixedEdge = aso_EdgeLine(box, gsl_Point(0, 0, 0), gsl_Point(0, 0, 3), i1);
  ASSERT_TRUE(edge && fixedEdge);
  gml_EdgeGI const* e = dynamic_cast<gmu_StLine const&>(*edge).Edge().FindEdgeUnique(&box);
  gml_FaceGI const* bottom = tst_FaceNear(box, gsl_Point(0.5, 1, 0));
  gml_FaceGI const* top = tst_FaceNear(box, gsl_Point(0.5, 1, 3));
  gml_FaceGI const* side = nullptr;
  for (int f = 1; f <= cyl.NumberOfFaces(); ++f)
    if (!cyl.GetFace(f)->IsPlanar()) side = cyl.GetFace(f);
  ASSERT_TRUE(e && bottom && top && side);
  gml_VertexGI const* corner = e->StartVertex();
  int const V = brp_HitRecord::brp_VERTEX, E = brp_HitRecord::brp_EDGE, F = brp_HitRecord::brp_FACE;
  struct Row {
    char const* name;
    asoF_Position* constraint;
    std::vector<Hit> movable, fixed;
  } rows[] = {
      {"edge_to_edge_on_two_instances", new asoF_EdgeEdge(i2, list, edge, fixedEdge, false, true, 0.0),
       {{E, i2, e->GetGCIndex()}}, {{E, i1, e->GetGCIndex()}}},
      {"edge_onto_a_line_of_values",
       new asoF_EdgeEdge(i2, list, edge, std::make_shared<gsl_StLine>(gsl_Point(), gsl_Vector(0, 0, 1)), false, false,
                         0.0),
       {{E, i2, e->GetGCIndex()}}, {}},
      {"coaxial_axes_name_their_faces",
       new asoF_EdgeEdge(c2, list, std::make_shared<gmu_AxisLine>(*side, c2), std::make_shared<gmu_AxisLine>(*side, c1),
                         false, true, 0.0),
       {{F, c2, side->GetGCIndex()}}, {{F, c1, side->GetGCIndex()}}},
      {"face_to_face", new asoF_FaceFace(i2, list, FacePlane(box, gsl_Point(0.5, 1, 0), i2),
                                         FacePlane(box, gsl_Point(0.5, 1, 3), i1), true, 1.0),
       {{F, i2, bottom->GetGCIndex()}}, {{F, i1, top->GetGCIndex()}}},
      {"parallel_faces_onto_a_plane_of_values",
       new asoF_FaceFace(i2, list, FacePlane(box, gsl_Point(0.5, 1, 0), i2),
                         std::make_shared<gsl_Plane>(gsl_Point(), gsl_Vector(1, 0, 0)), false),
       {{F, i2, bottom->GetGCIndex()}}, {}},
      {"vertex_onto_a_point_on_an_edge",
       new asoF_CoincidentPoint(i2, mdb.GetModel("Model-1")->GetRootAssembly(),
                                std::make_shared<gmu_Dot>(*corner, i2, i2), std::make_shared<gmu_Dot>(*e, 0.5, i1, i1)),
       {{V, i2, corner->GetGCIndex()}}, {{E, i1, e->GetGCIndex()}}},
      {"points_of_values", new asoF_CoincidentPoint(i2, mdb.GetModel("Model-1")->GetRootAssembly(), Dot(0, 0, 0, i2),
                                                    Dot(1, 1, 1)),
       {}, {}},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<asoF_Position> constraint(row.constraint);
    gdy_HitRecordList movable, fixed;
    constraint->GetFeatureEntities(movable, fixed);
    EXPECT_EQ(Hits(movable), row.movable);
    EXPECT_EQ(Hits(fixed), row.fixed);
  }
}
