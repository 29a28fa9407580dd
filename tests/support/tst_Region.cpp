#include "tst_Region.h"

#ifdef TST_ASSEMBLY_INSTANCES
#include "asoF_Utils.h"
#include "ptoK_utils.h"
#endif

#include "bas_Mdb.h"
#include "ftr_OwnerId.h"
#include "gml_GeometricModel.h"
#include "msh_Mesh.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"
#include "typ_ArchCompTable.h"

namespace {
bool OnBox(gsl_BBox box, double const* p) {
  box.Enlarge(1e-6);
  return box.Contains(gsl_Point(p[0], p[1], p[2]));
}

// A 1 x 2 x 3 hexahedral mesh of the box tied to the box's components.
std::shared_ptr<gme_Mesh const> BoxMesh(gml_GeometricModel const& model) {
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(1, 2, 3);
  auto* mesh = new msh_Mesh3D(1000, std::make_unique<bme_NodeData>(block->ConstGetNodeData()),
                              std::make_unique<bme_ElementData>(block->ConstGetElementData()));
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  bme_ElementData const& ed = mesh->ConstGetElementData();
  auto dvl = std::make_unique<msh_DVertexArray>();
  for (int v = 1; v <= model.NumberOfVertices(); ++v)
    for (int n = 0; n < nd.NumNodes(); ++n)
      if (OnBox(model.GetVertex(v)->BBox(), nd.Coords(n)))
        dvl->Append(std::make_unique<msh_DVertex>(n, model.GetVertex(v)));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  for (int e = 1; e <= model.NumberOfEdges(); ++e) {
    auto* d = dcel->Append(std::make_unique<msh_DCoedge>(model.EdgeToCoedge(model.GetEdge(e))));
    for (int n = 0; n < nd.NumNodes(); ++n)
      if (OnBox(model.GetEdge(e)->BBox(), nd.Coords(n))) d->Nodes().push_back(n);
  }
  auto dfl = std::make_unique<msh_DFaceArray>();
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    gsl_BBox box = model.GetFace(f)->BBox();
    auto* d = dfl->Append(std::make_unique<msh_DFace>(model.GetFace(f)));
    for (int n = 0; n < nd.NumNodes(); ++n)
      if (OnBox(box, nd.Coords(n))) d->Nodes().push_back(n);
    for (int el = 0; el < ed.NumElements(); ++el) {
      shp_Topology const& t = ed.Topology(el);
      int const* row = ed.Connectivity(el);
      for (int k = 0; k < t.NumFaces(); ++k) {
        bool on = true;
        for (int c = 0; c < t.NumFaceCorners(k) && on; ++c) on = OnBox(box, nd.Coords(row[t.FaceNodes(k)[c]]));
        if (on) d->Append(el, k + 1);
      }
    }
  }
  auto dcl = std::make_unique<msh_DCellArray>();
  auto* cell = dcl->Append(std::make_unique<msh_DCell>(model.GetCell(1)));
  for (int el = 0; el < ed.NumElements(); ++el) cell->Elements().push_back(el);
  mesh->SetDvl(std::move(dvl));
  mesh->SetDcel(std::move(dcel));
  mesh->SetDfl(std::move(dfl));
  mesh->SetDcl(std::move(dcl));
  return std::shared_ptr<gme_Mesh const>(mesh);
}
}  // namespace

tst_BoxFeature::tst_BoxFeature(ftr_FeatureList* list, bool meshed) : gmu_Feature(list, 0) {
  SetDescription("Box");
  Build(meshed);
}

tst_BoxFeature::tst_BoxFeature(cls_ReadVisitor const& r) : gmu_Feature(cls_ReadVisitor(r, gmu_Feature::TypeId())) {
  Build(true);
}

void tst_BoxFeature::Build(bool meshed) {
  std::shared_ptr<gml_GeometricModel const> model(tst_Model(tst_Box).release());
  model_ = model;
  if (meshed) mesh_ = BoxMesh(*model_);
}

bool tst_BoxFeature::Regenerate(ftr_FeatureList& list) {
  brp_SetGM(list.EvaluatedRep(), Key(), model_);
  if (mesh_) list.SetMesh(Key(), std::make_shared<ftr_GmeMeshData>(mesh_));
  return ok_ = true;
}

namespace {
cls_FieldHandle const hAsInstance("_asInstance", 0);
}  // namespace

unsigned tst_StoredBoxFeature::TypeId() { return unsigned(typ_ArchCompTable::TypeId(950, 2)); }

tst_StoredBoxFeature::tst_StoredBoxFeature(ftr_FeatureList* list, bool asInstance)
    : tst_BoxFeature(list, true), asInstance_(asInstance) {}

tst_StoredBoxFeature::tst_StoredBoxFeature(cls_ReadVisitor const& r)
    : tst_BoxFeature(r), asInstance_(r.ReadBool(hAsInstance)), uid_(r.GetUid()) {}

void tst_StoredBoxFeature::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gmu_Feature::DBWrite(cls_WriteVisitor(w, gmu_Feature::TypeId()));
  w.WriteBool(hAsInstance, asInstance_);
}

void tst_RegisterStoredRegionToys() {
  cls_ClassRegistrar& reg = cls_ClassRegistrar::Global();
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<tst_StoredBoxFeature>>("tst_StoredBoxFeature", 800, gmu_Feature::TypeId()));
  reg.AddAttribute(hAsInstance, cls_AttrBool, 1, cls_CollSingle);
}

tst_RefPointFeature::tst_RefPointFeature(ftr_FeatureList* list, double x, double y, double z) : ftr_Feature(list) {
  xyz_[0] = x;
  xyz_[1] = y;
  xyz_[2] = z;
}

bool tst_RefPointFeature::Regenerate(ftr_FeatureList& list) {
  auto table = std::make_shared<ftr_RefPointTable>();
  if (auto const* old = list.ConstEvaluatedRep().Get<ftr_RefPointTable>(ftr_OWNER_ID, "ref_PointTable"))
    table->points = old->points;
  ftr_RefPointTable::Point p;
  for (int k = 0; k < 3; ++k) p.xyz[k] = xyz_[k];
  table->points.Set(GetId(), p);
  list.EvaluatedRep().Set(ftr_OWNER_ID, table);
  return ok_ = true;
}

int tst_AddInstance(bas_Mdb& mdb, cow_String const& name, cow_String const& part) {
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
#ifdef TST_ASSEMBLY_INSTANCES
  bas_WorkingScope working(mdb);
  ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, "Model-1");
  if (!repo.IsMember(part)) return 0;
  asoF_PartInstance const* made =
      asoF_Utils::CreateInstance(list, name, "Model-1", repo.ConstGet(part), repo, gsl_Matrix(), true, true, false);
  return made ? made->GetId() : 0;
#else
  ftr_PrimaryObject const* placed = mdb.GetModel("Model-1")->ConstGetPart(part);
  if (!placed || !list.RegenerateFeatureAndAppend(std::make_unique<tst_InstanceFeature>(&list, name, *placed)))
    return 0;
  return list.GetId(name);
#endif
}

tst_InstanceFeature::tst_InstanceFeature(ftr_FeatureList* list, cow_String const& name, ftr_PrimaryObject const& part)
    : ftr_PartInstanceBase(list), partName_(part.GetName()) {
  SetName(name);
  ftr_EvaluatedRep const& rep = part.ConstGetFeatureList().ConstEvaluatedRep();
  for (char const* kind : {"brp_EvaluatedGeom", "ref_PointTable"})
    if (ftr_DataHandle h = rep.GetHandle(ftr_OWNER_ID, kind)) data_.push_back(h);
  if (auto const* m = dynamic_cast<ftr_GmeMeshData const*>(part.ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID)))
    mesh_ = std::make_shared<ftr_GmeMeshData>(m->MeshHandle());
}

bool tst_InstanceFeature::Regenerate(ftr_FeatureList& list) {
  for (ftr_DataHandle const& h : data_) list.EvaluatedRep().Set(GetId(), h);
  if (mesh_) list.SetMesh(GetId(), mesh_);
  return ok_ = true;
}

tst_OrphanMeshFeature::tst_OrphanMeshFeature(ftr_FeatureList* list) : ftr_Feature(list) {
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(2, 1, 1);
  bme_NodeData& nd = mesh->GetNodeData();
  for (int n = 0; n < nd.NumNodes(); ++n) nd.SetLabel(n, 101 + n);
  bme_ElementData& ed = mesh->GetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c)
    for (int i = 0; i < ed.Class(c).NumElements(); ++i) ed.MutableClass(c).SetLabel(i, 101 + ed.GlobalIndex(c, i));
  mesh_ = std::shared_ptr<gme_Mesh const>(mesh.release());
}

rgnF_GeomEntry tst_GeomEntry(int kind, int index) {
  rgnF_GeomEntry e;
  e.kind = kind;
  e.index = index;
  return e;
}

bool tst_OrphanMeshFeature::Regenerate(ftr_FeatureList& list) {
  list.SetMesh(ftr_OWNER_ID, std::make_shared<ftr_GmeMeshData>(mesh_));
  return ok_ = true;
}

void tst_RegionFixture::SetUp() {
  tst_ModelFixture::SetUp();
  tst_RegisterStoredRegionToys();
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = tst_AddPart(mdb, "Part-1");
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_BoxFeature>(&list, true)));
  auto rp1 = std::make_unique<tst_RefPointFeature>(&list, 2, 0, 0);
  rp1->SetName("RP-1");
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(rp1)));
  refPoint1 = list.GetId("RP-1");
  auto rp2 = std::make_unique<tst_RefPointFeature>(&list, 3, 0, 0);
  rp2->SetName("RP-2");
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(rp2)));
  refPoint2 = list.GetId("RP-2");
  ftr_PrimaryObject& meshPart = tst_AddPart(mdb, "Mesh-1", ftr_ORPHAN_MESH_PART_KIND);
  ASSERT_TRUE(meshPart.GetFeatureList().RegenerateFeatureAndAppend(
      std::make_unique<tst_OrphanMeshFeature>(&meshPart.GetFeatureList())));
  instance1 = tst_AddInstance(mdb, "Part-1-1", "Part-1");
  instance2 = tst_AddInstance(mdb, "Part-1-2", "Part-1");
  ASSERT_GT(instance1, 0);
  ASSERT_GT(instance2, 0);
  bas_Basis::Replace(mdb);
}

ftr_PrimaryObject const& tst_RegionFixture::Part() const {
  return *bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Part-1");
}
ftr_PrimaryObject const& tst_RegionFixture::MeshPart() const {
  return *bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Mesh-1");
}
ftr_PrimaryObject const& tst_RegionFixture::Assembly() const {
  return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly();
}
gml_GeometricModel const& tst_RegionFixture::BoxModel() const {
  return *brp_ConstGetGM(Part().ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
}

namespace {
ftr_FeatureList& ListOf(bas_Mdb& mdb, cow_String const& object) {
  bas_NewModel* model = mdb.GetModel("Model-1");
  return object.IsEmpty() ? model->GetRootAssembly().GetFeatureList() : model->GetPart(object)->GetFeatureList();
}
}  // namespace

int tst_RegionFixture::AddSet(cow_String const& object, rgnF_Set* set) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = ListOf(mdb, object);
  set->SetFeatureList(&list);
  cow_String name = set->GetName();
  bool surface = set->IsSurfaceRegion();
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(set)));
  bas_Basis::Replace(mdb);
  bas_NewModel const* model = bas_Basis::Current().ConstGetModel("Model-1");
  ftr_FeatureList const& now = object.IsEmpty() ? model->ConstGetRootAssembly().ConstGetFeatureList()
                                                : model->ConstGetPart(object)->ConstGetFeatureList();
  rgnF_Set const* added = surface ? rgnF_Utils::GetSurface(now, name) : rgnF_Utils::GetSet(now, name);
  return added ? added->GetId() : 0;
}

void tst_RegionFixture::Change(cow_String const& object, void (*change)(ftr_FeatureList&, int), int arg) {
  bas_Mdb mdb = bas_Basis::Fetch();
  change(ListOf(mdb, object), arg);
  bas_Basis::Replace(mdb);
}

bool tst_ModelFeature::Regenerate(ftr_FeatureList& list) {
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, model_);
  return ok_ = true;
}

bool tst_MeshFeature::Regenerate(ftr_FeatureList& list) {
  list.SetMesh(ftr_OWNER_ID, std::make_shared<ftr_GmeMeshData>(mesh_));
  return ok_ = true;
}
