#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

#include "gdy_Scene.h"
#include "sktK_DisplayBox.h"
#include "omi_Singleton.h"
#include "sktK_Toolset.h"

namespace {
int& RefreshCounter() {
  static int count = 0;
  return count;
}

// The scene calls the session (when one exists) to draw the sketch layer
// and to select in it.
void Attach(gdy_Scene* scene) {
  scene->SetSketchLayer([](gdr_Renderer& r) {
    if (sktK_Toolset* t = omi_Singleton<sktK_Toolset>::Peek()) t->Sketch(r);
  });
  scene->SetSelectionLayer(
      [](gdr_ASelector& s) {
        if (sktK_Toolset* t = omi_Singleton<sktK_Toolset>::Peek()) t->ASelect(s);
      },
      [](gdr_ASelector& s) {
        if (sktK_Toolset* t = omi_Singleton<sktK_Toolset>::Peek()) t->DSelect(s);
      });
}

gdr_Renderer::Item ItemOf(skm_DisplayRecord const& r) {
  gdr_Renderer::Item item;
  item.kind = r.kind;
  item.id = r.id;
  item.drawType = r.drawType;
  item.highlighted = r.highlighted;
  item.points.reserve(r.points.size());
  for (gp_Pnt2d const& p : r.points) item.points.emplace_back(p.X(), p.Y());
  return item;
}

void Draw(ske_SketchPDO& pdo, gdr_Renderer& renderer) {
  std::vector<skm_DisplayRecord> records;
  pdo.Draft(records);
  for (skm_DisplayRecord const& r : records) renderer.Draw(ItemOf(r));
}

// Brings a retained drawing up to the display object: the records changed
// since it was last brought up, or all of them when it shows another
// object or the object cannot tell.
void Follow(ske_SketchPDO& pdo, gdr_Renderer& renderer) {
  pdo.Load();
  std::vector<skm_Display::RecordKey> keys;
  if (renderer.SyncedSource() != pdo.Serial() || !pdo.DrawChangesSince(renderer.SyncedSequence(), keys)) {
    renderer.Clear();
    for (skm_DisplayRecord const& r : pdo.Records()) renderer.Put(ItemOf(r));
  } else {
    for (skm_Display::RecordKey const& k : keys) {
      if (skm_DisplayRecord const* r = pdo.FindRecord(k.kind, k.id))
        renderer.Put(ItemOf(*r));
      else
        renderer.Erase(k.kind, k.id);
    }
  }
  renderer.SetSynced(pdo.Serial(), pdo.DrawSequence());
}

// The box of what a display object shows, in model coordinates.
gsl_BBox BoxOf(ske_SketchPDO const& pdo, ske_Sketch const& sketch) {
  return sktK_ModelBox(pdo.GetBBox(), sketch.GetTransform());
}

// The selector's box in the sketch's coordinates: its model corners moved
// along the view onto the sketch plane. The centre, the half-size and the
// corners.
void SketchBox(ske_Sketch const& sketch, gdr_ASelector const& s, gsl_Point& centre, double& aperture,
               gp_Pnt2d& low, gp_Pnt2d& high) {
  gp_Trsf inverse = sketch.GetInverseTransform();
  gp_Vec d(s.direction.x(), s.direction.y(), s.direction.z());
  d.Transform(inverse);
  gp_Pnt q[2] = {gp_Pnt(s.modelLow.x, s.modelLow.y, s.modelLow.z).Transformed(inverse),
                 gp_Pnt(s.modelHigh.x, s.modelHigh.y, s.modelHigh.z).Transformed(inverse)};
  if (std::abs(d.Z()) > 1e-12)
    for (gp_Pnt& p : q) p.Translate(d * (-p.Z() / d.Z()));
  centre = gsl_Point((q[0].X() + q[1].X()) / 2, (q[0].Y() + q[1].Y()) / 2, 0.0);
  aperture = std::max(std::abs(q[1].X() - q[0].X()), std::abs(q[1].Y() - q[0].Y())) / 2;
  low = gp_Pnt2d(std::min(q[0].X(), q[1].X()), std::min(q[0].Y(), q[1].Y()));
  high = gp_Pnt2d(std::max(q[0].X(), q[1].X()), std::max(q[0].Y(), q[1].Y()));
}

gru_HitList::Hit HitOf(skm_Pick const& p) {
  return {p.kind == 8 ? 1 : p.kind, p.id, p.point.X(), p.point.Y(), p.point.Z(), p.snap};
}
}  // namespace

int sktK_Toolset::GetRefreshCount() { return RefreshCounter(); }
void sktK_Toolset::ResetRefreshCount() { RefreshCounter() = 0; }

ske_SketchPDO* sktK_Toolset::SketchPDO() {
  ske_Sketch* sketch = GetSketch();
  if (!sketch) {
    sketchPDO.reset();
    return nullptr;
  }
  // A database copy made for change replaces the sketch object: never draw
  // through the old one.
  if (sketchPDO && sketchPDO->GetSketch() != sketch) sketchPDO->SetSketch(sketch);
  return sketchPDO.get();
}

void sktK_Toolset::LoadSketchPDO(sktK_DoRefreshEnm refresh) {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    gdy_Editor const* editor = scene->GetGdyEditor();
    std::vector<int> hidden;
    for (int i = 0; i < editor->GetNumPages(); ++i)
      if (!editor->GetVisiblePage(i)) hidden.push_back(editor->GetPage(i));
    pdo->hiddenPages = hidden;
  }
  pdo->Load();
  if (refresh) RefreshSketch();
  else refreshPending = true;
}

void sktK_Toolset::ClearSOL(sktK_DoRefreshEnm refresh) {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  preselectionSuspended = false;
  selection.Clear();
  pdo->ClearSelection();
  pdo->selectionState = 0;
  LoadSketchPDO(refresh);
}

void sktK_Toolset::ShowSketchPDO(bool fit) {
  ske_Sketch* sketch = GetSketchForChange();
  if (!sketch) return;
  if (!sketchPDO || sketchPDO->GetSketch() != sketch) sketchPDO = std::make_unique<ske_SketchPDO>(sketch, 100);
  if (fit) FitSketchView();
  sketch->SetIPCalculationsOn(true);
  sketch->RecalculateIPsDims();
  LoadSketchPDO(sktK_DO_REFRESH);
}

void sktK_Toolset::RefreshScene() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(true)) {
    Attach(scene);
    scene->Refresh();
  }
  ++RefreshCounter();
  refreshPending = false;
}

void sktK_Toolset::RefreshSketch() {
  overlayRefresh = true;
  RefreshScene();
  if (overlayRefresh) RefreshOverlay();
  overlayRefresh = false;
}

void sktK_Toolset::RefreshOverlay() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(true)) scene->RefreshOverlay();
}

void sktK_Toolset::SetPreview(std::unique_ptr<ske_Sketch> sketch) {
  ClearPreview();
  previewSketch = std::move(sketch);
  if (!previewSketch) return;
  previewPDO = std::make_unique<ske_SketchPDO>(previewSketch.get(), 101);
  previewPDO->Load();
}

void sktK_Toolset::ClearPreview() {
  previewPDO.reset();
  previewSketch.reset();
}

gsl_BBox sktK_Toolset::GetBBox() const {
  gsl_BBox box;
  ske_Sketch const* sketch = GetSketch();
  if (sketchPDO && sketch) {
    box = BoxOf(*sketchPDO, *sketch);
    if (previewPDO) box.Add(BoxOf(*previewPDO, *previewSketch));
  }
  box.Add(sessionBox);
  return box;
}

void sktK_Toolset::RecalculateExtent() {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  g3d_Camera camera = sketchCamera;
  gsl_BBox box = BoxOf(*pdo, *pdo->GetSketch());
  if (previewPDO) box.Add(BoxOf(*previewPDO, *previewSketch));
  g3d_Sphere sphere;
  if (!box.IsEmpty()) {
    gsl_Point c = box.Center();
    sphere.center = g3d_Point{float(c.x()), float(c.y()), float(c.z())};
    float r = float(box.Size() / 2);
    sphere.radius = r == 0.f ? 1.f : r;
  } else {
    sphere.radius = 1.f;
  }
  g3d_Point const& e = camera.Eye();
  g3d_Point const& ref = camera.Reference();
  g3d_Point c = sphere.center;
  camera.SetLocation(g3d_Point{c.x - (ref.x - e.x), c.y - (ref.y - e.y), c.z - (ref.z - e.z)}, c, camera.Up());
  camera.Fit(sphere);
  sketchCamera = camera;
}

void sktK_Toolset::ClearSketchScene(bool keep) {
  g3d_Camera saved = savedCamera;
  bool inView = inSketchView, moved = cameraMoved;
  ClearSketchPDO();
  if (gcu_GetCurrentScene(false)) RestoreCamera(keep);
  savedCamera = saved;
  inSketchView = inView;
  cameraMoved = moved;
  RecalculateExtent();
  started = false;
}

void sktK_Toolset::ASelect(gdr_ASelector& selector) {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  gsl_Point centre;
  double aperture = 0;
  gp_Pnt2d low, high;
  SketchBox(*pdo->GetSketch(), selector, centre, aperture, low, high);
  if (preselection && preselectProbe && !preselectionSuspended) {
    pdo->PreSelect(centre, aperture);
    return;
  }
  std::vector<skm_Pick> const found =
      selector.aperture == kAreaAperture ? pdo->PickInside(low, high) : pdo->PickAllAt(skm_FromGsl(centre), aperture);
  std::vector<gru_HitList::Hit> hits;
  hits.reserve(found.size());
  for (skm_Pick const& p : found) hits.push_back(HitOf(p));
  selection.Offer(hits);
  SyncDisplaySelection();
}

void sktK_Toolset::DSelect(gdr_ASelector& selector) {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  gsl_Point centre;
  double aperture = 0;
  gp_Pnt2d low, high;
  SketchBox(*pdo->GetSketch(), selector, centre, aperture, low, high);
  for (skm_Pick const& p : pdo->PickAllAt(skm_FromGsl(centre), aperture))
    if (selection.Remove(HitOf(p))) {
      SyncDisplaySelection();
      return;
    }
}

void sktK_Toolset::SyncDisplaySelection() {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  pdo->ClearSelection();
  for (gru_HitList::Hit const& h : selection.Hits())
    pdo->AppendSelection({h.kind, h.id, gsl_Point(h.x, h.y, h.z), h.snap});
}

void sktK_Toolset::SelectInBox(g3d_Point const* box, bool area, bool remove) {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  preselectProbe = false;
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene) return;
  Attach(scene);
  if (remove)
    scene->DSelectBox(box, 0);
  else
    scene->ASelectBox(box, area ? kAreaAperture : 0);
}

void sktK_Toolset::Paint(gdr_Renderer& renderer) {
  painting = true;
  DrawShown(renderer);
}

void sktK_Toolset::Draft(gdr_Renderer& renderer) {
  painting = false;
  DrawShown(renderer);
}

void sktK_Toolset::DrawShown(gdr_Renderer& renderer) {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  Draw(*pdo, renderer);
  if (previewPDO) Draw(*previewPDO, renderer);
}

void sktK_Toolset::Sketch(gdr_Renderer& renderer) {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo || preselectionSuspended) {
    renderer.Clear();
    return;
  }
  Follow(*pdo, renderer);
  overlayRefresh = false;
}

void sktK_Toolset::PickInBox(g3d_Point const* box, int filter) {
  ske_SketchPDO* pdo = SketchPDO();
  if (!pdo) return;
  pdo->SetPickFilter(filter, 0, 0);
  // An explicit pick is no probe, also before the first probe has run.
  preselectProbe = false;
  if (gdy_Scene* scene = gcu_GetCurrentScene(true)) {
    Attach(scene);
    scene->ASelectBox(box, 0);
  }
}

void sktK_Toolset::PreselectAt(float const* cursor) {
  if (!preselection || !(preselectionBox > 0)) return;
  float const b = preselectionBox, x = cursor[0], y = cursor[1];
  g3d_Point box[2] = {g3d_Point{x - b, y - b, 0.f}, g3d_Point{x + b, y + b, 1.f}};
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene) return;
  Attach(scene);
  preselectProbe = true;
  scene->ASelectBox(box, 0);
  preselectProbe = false;
}

void sktK_Toolset::SuspendPreselection() {
  preselectionSuspended = true;
  if (sketchPDO) sketchPDO->preselection = false;
}

void sktK_Toolset::ResumePreselection() {
  preselectionSuspended = false;
  if (sketchPDO) sketchPDO->preselection = true;
}
