#pragma once
// Parts built in code for the geometry quality and size tests: a part of
// any shape (with a stand-in for virtual topology), components as a list,
// and picks of geometry by kind and index.
#include <map>
#include <memory>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>

#include "gdy_CompositeHit.h"
#include "mgt_Fixture.h"
#include "mgt_GeomQuality.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"

// Declares faces of a model virtual, combined from member faces.
class FakeIntegrator : public gml_VirtualCompIntegrator {
public:
  bool HasVirtualComps() const override { return !members_.empty(); }
  std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override {
    auto it = members_.find(gc);
    return it == members_.end() ? std::vector<gml_GeometricComponent*>() : it->second;
  }
  std::map<gml_GeometricComponent const*, std::vector<gml_GeometricComponent*>> members_;
};

// The radius of a face's cylinder; 0 for other faces (the test's own reading
// of the kernel).
inline double CylinderRadius(gml_FaceGI const* f) {
  BRepAdaptor_Surface s(TopoDS::Face(f->Shape()));
  return s.GetType() == GeomAbs_Cylinder ? s.Cylinder().Radius() : 0.0;
}

class mgt_QualityFixture : public mgt_Fixture {
protected:
  // Adds a part of the shape (with the integrator, when given) and gives
  // its handle.
  mgt_MeshPart AddPart(char const* name, TopoDS_Shape const& shape,
                       std::unique_ptr<FakeIntegrator> integrator = nullptr) {
    auto model = std::make_shared<gml_GeometricModel>(shape);
    if (integrator) model->SetVirtualCompIntegrator(std::move(integrator));
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& po = tst_AddPart(mdb, name);
    EXPECT_TRUE(po.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&po.GetFeatureList(), std::shared_ptr<gml_GeometricModel const>(model))));
    bas_Basis::Replace(mdb);
    return mgt_MeshPart(&PartNamed(name), ftr_OWNER_ID);
  }
  // One instance of each named part in the assembly (one change), as an
  // array of their handles in that order.
  mgt_MeshPartArray Instances(std::vector<char const*> const& parts) {
    bas_Mdb mdb = bas_Basis::Fetch();
    std::vector<int> ids;
    for (char const* p : parts) ids.push_back(tst_AddInstance(mdb, cow_String(p) + "-i", p));
    bas_Basis::Replace(mdb);
    mgt_MeshPartArray array;
    for (int id : ids) EXPECT_TRUE(array.Add(mgt_MeshPart(&Assembly(), unsigned(id))));
    return array;
  }
  static gml_GeometricModel const& GM(mgt_MeshPart const& p) { return *p.ConstGetGM(); }
  static mgt_GCList Listed(std::vector<gml_GeometricComponent*> const& gcs, int owner = ftr_OWNER_ID) {
    mgt_GCList l;
    for (gml_GeometricComponent* gc : gcs) l.Append(gml_InstanceGC(owner, gc));
    return l;
  }
  // Faces of the model by the test's own reading: planar faces whose
  // area is given, cylinders by radius.
  static gml_FaceGI* CylinderOf(gml_GeometricModel const& gm, double r) {
    for (int i = 1; i <= gm.NumberOfFaces(); ++i)
      if (std::fabs(CylinderRadius(gm.GetFace(i)) - r) < 1e-9) return gm.GetFace(i);
    return nullptr;
  }
  static gml_FaceGI* FaceWithNormal(gml_GeometricModel const& gm, gsl_Vector const& n) {
    for (int i = 1; i <= gm.NumberOfFaces(); ++i) {
      gml_FaceGI* f = gm.GetFace(i);
      if (f->IsPlanar() && f->NormalAtPoint(f->Centroid()).Dot(n) > 0.999) return f;
    }
    return nullptr;
  }
  // One pick after another, in order.
  static gdy_CompositeHitSet Picks(std::vector<std::pair<int, int>> const& kindAndIndex) {
    gdy_CompositeHitSet hits;
    for (auto const& [kind, index] : kindAndIndex)
      hits.AddCompositeHit(
          std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, kind, gdy_NO_SIDE, ftr_OWNER_ID, index, 0.0));
    return hits;
  }
};
