// The session's sketch display on a headless scene: display objects, the
// deferred refresh, the scene's hooks (drawing, area-select, deselect),
// picks and the preselection probe, boxes and extents, and a sketch that
// disappears behind the session's back.
#include <array>
#include <memory>

#include "skt_SessionFixture.h"

namespace {
class skt_DisplayTest : public skt_SessionFixture {
protected:
  // The session on "A", shown in the scene (a fit of the view).
  sktK_Toolset& Shown(bool withGeometry = true) {
    sktK_Toolset& t = StartedOnA(withGeometry);
    t.Orgasm("A", false);
    return t;
  }
  // The screen point of a model point, through the scene's camera (the
  // inverse of the scene's mapping, worked out here for a view down -z
  // with y up).
  g3d_Point Screen(double x, double y) const {
    g3d_Camera const& c = scene_.GetCamera();
    double w = scene_.ViewportWidth(), h = w * c.Height() / c.Width();
    return g3d_Point{float(((x - c.Reference().x) / c.Width() + 0.5) * w),
                     float(((y - c.Reference().y) / c.Height() + 0.5) * h), 0.f};
  }
  // A screen box of half-size b pixels about the model point.
  std::array<g3d_Point, 2> Box(double x, double y, float b = 3.f) const {
    g3d_Point p = Screen(x, y);
    return {g3d_Point{p.x - b, p.y - b, 0.f}, g3d_Point{p.x + b, p.y + b, 1.f}};
  }
};

TEST_F(skt_DisplayTest, LoadDefersOrRefreshesAndHandsOverTheHiddenPages) {
  gdy_Editor* editor = scene_.GetGdyEditor();
  editor->AddPage(5, true);
  editor->AddPage(7, false);
  editor->AddPage(9, false);
  editor->AddPage(11, true);
  sktK_Toolset& t = Shown();
  ske_SketchPDO* pdo = t.SketchPDO();
  ASSERT_NE(pdo, nullptr);
  EXPECT_EQ(pdo->Kind(), 100);
  EXPECT_EQ(pdo->GetSketch(), t.GetSketch());
  EXPECT_EQ(pdo->hiddenPages, (std::vector<int>{7, 9}));
  EXPECT_TRUE(t.GetSketch()->GetIPCalculationsOn());
  sktK_Toolset::ResetRefreshCount();
  t.LoadSketchPDO(sktK_DO_NOT_REFRESH);
  EXPECT_TRUE(t.refreshPending);
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 0);
  t.RefreshSketch();
  EXPECT_FALSE(t.refreshPending);
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 1);
  t.LoadSketchPDO(sktK_DO_REFRESH);
  EXPECT_FALSE(t.refreshPending);
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 2);
  // The scene's refresh drew the sketch: its three geometries (line,
  // circle, spot) among the items.
  int geoms = 0;
  for (gdr_Renderer::Item const& i : scene_.SketchLayerDrawing().Items()) geoms += i.kind == 2;
  EXPECT_EQ(geoms, 3);
}

TEST_F(skt_DisplayTest, SuspendedPreselectionDrawsNothingAndAreaSelectPicks) {
  sktK_Toolset& t = Shown();
  t.SketchPDO()->SetPickFilter(6, 0, 0);
  // A fresh session's area-select is the probe: it preselects.
  EXPECT_TRUE(t.preselectProbe);
  auto box = Box(5, 0);
  scene_.ASelectBox(box.data(), 0);
  EXPECT_EQ(t.selection.Count(), 0);
  EXPECT_EQ(t.SketchPDO()->highlightedGeom, line_);
  // Suspended: the sketch layer draws nothing, and the same area-select picks.
  t.SuspendPreselection();
  EXPECT_FALSE(t.SketchPDO()->preselection);
  scene_.Refresh();
  EXPECT_TRUE(scene_.SketchLayerDrawing().Items().empty());
  scene_.ASelectBox(box.data(), 0);
  ASSERT_EQ(t.selection.Count(), 1);
  EXPECT_EQ(t.selection[0].kind, 2);
  EXPECT_EQ(t.selection[0].id, line_);
  t.ResumePreselection();
  EXPECT_TRUE(t.SketchPDO()->preselection);
  scene_.Refresh();
  EXPECT_FALSE(scene_.SketchLayerDrawing().Items().empty());
  // Deselect takes the line out again; ClearSOL empties everything.
  scene_.DSelectBox(box.data(), 0);
  EXPECT_EQ(t.selection.Count(), 0);
  EXPECT_EQ(t.SketchPDO()->GetNumSelected(), 0);
  t.preselectProbe = false;
  scene_.ASelectBox(Box(35, 0).data(), 0);
  EXPECT_EQ(t.selection.Count(), 1);
  t.SuspendPreselection();
  t.SketchPDO()->selectionState = 3;
  t.ClearSOL(sktK_DO_NOT_REFRESH);
  EXPECT_EQ(t.selection.Count(), 0);
  EXPECT_EQ(t.SketchPDO()->GetNumSelected(), 0);
  EXPECT_EQ(t.SketchPDO()->selectionState, 0);
  EXPECT_FALSE(t.preselectionSuspended);
  EXPECT_TRUE(t.refreshPending);
}

TEST_F(skt_DisplayTest, PicksSetTheFilterAndSelectInsideTheScreenBox) {
  struct Case {
    void (sktK_Toolset::*pick)(g3d_Point const*);
    int filter;
    double x, y;
    int kind;
  };
  for (Case c : {Case{&sktK_Toolset::PickSketchGeom, 6, 5, 0, 2}, Case{&sktK_Toolset::PickSketchVertex, 1, 10, 0, 1},
                 Case{&sktK_Toolset::PickSketchPoint, 8, 20, 3, 1}}) {
    SCOPED_TRACE(c.filter);
    omi_Singleton<sktK_Toolset>::Finalize();
    sktK_Toolset& t = Shown();
    auto box = Box(c.x, c.y);
    std::size_t before = scene_.AreaSelections().size();
    (t.*c.pick)(box.data());
    EXPECT_EQ(t.SketchPDO()->FilterClasses(), c.filter);
    EXPECT_EQ(t.SketchPDO()->FilterKinds(), 0);
    EXPECT_EQ(t.SketchPDO()->FilterNumber(), 0);
    ASSERT_EQ(scene_.AreaSelections().size(), before + 1);
    EXPECT_EQ(scene_.AreaSelections().back().screenLow, box[0]);
    EXPECT_EQ(scene_.AreaSelections().back().aperture, 0);
    // A pick, not a preselection, also before any probe has run.
    ASSERT_EQ(t.selection.Count(), 1);
    EXPECT_EQ(t.selection[0].kind, c.kind);
  }
}

TEST_F(skt_DisplayTest, PreselectionProbeBox) {
  sktK_Toolset& t = Shown();
  float cursor[2] = {100.f, 50.f};
  t.PreselectAt(cursor);
  ASSERT_EQ(scene_.AreaSelections().size(), 1u);
  gdr_ASelector const& s = scene_.AreaSelections().back();
  EXPECT_EQ(s.screenLow, (g3d_Point{98.f, 48.f, 0.f}));
  EXPECT_EQ(s.screenHigh, (g3d_Point{102.f, 52.f, 1.f}));
  EXPECT_EQ(s.aperture, 0);
  EXPECT_FALSE(t.preselectProbe);
  t.SetPreselectionBox(0.5f);
  t.PreselectAt(cursor);
  EXPECT_EQ(scene_.AreaSelections().back().screenHigh, (g3d_Point{100.5f, 50.5f, 1.f}));
  // No probe without preselection or with a box not above 0.
  std::size_t n = scene_.AreaSelections().size();
  t.SetPreselectionBox(0.f);
  t.PreselectAt(cursor);
  t.SetPreselectionBox(2.f);
  t.SetPreselection(false);
  EXPECT_FALSE(t.SketchPDO()->preselection);
  t.PreselectAt(cursor);
  EXPECT_EQ(scene_.AreaSelections().size(), n);
  // The probe over the circle highlights it.
  t.SetPreselection(true);
  t.SketchPDO()->SetPickFilter(6, 0, 0);
  g3d_Point p = Screen(35, 0);
  float at[2] = {p.x, p.y};
  t.PreselectAt(at);
  EXPECT_EQ(t.SketchPDO()->highlightedGeom, circle_);
  EXPECT_EQ(t.selection.Count(), 0);
}

TEST_F(skt_DisplayTest, BoxesAndExtents) {
  sktK_Toolset& t = Session();
  gsl_BBox session(gsl_Point(-1, -2, -3), gsl_Point(4, 5, 6));
  t.SetSessionBox(session);
  // Without a display object: the session box.
  EXPECT_LT(t.GetBBox().Low().Distance(session.Low()), 1e-9);
  EXPECT_LT(t.GetBBox().High().Distance(session.High()), 1e-9);
  Shown();
  gsl_BBox box = t.GetBBox();
  EXPECT_LT(box.Low().Distance(gsl_Point(-1, -5, -3)), 1e-9);
  EXPECT_LT(box.High().Distance(gsl_Point(35, 5, 6)), 1e-9);
  // The preview's box counts, and the preview belongs to the session.
  auto preview = std::make_unique<ske_Sketch>();
  preview->CreateLine(gsl_Point(0, 0, 0), gsl_Point(50, 20, 0));
  t.SetPreview(std::move(preview));
  ASSERT_NE(t.previewPDO, nullptr);
  EXPECT_EQ(t.previewPDO->Kind(), 101);
  EXPECT_LT(t.GetBBox().High().Distance(gsl_Point(50, 20, 6)), 1e-9);
  gdr_Renderer r;
  t.Paint(r);
  EXPECT_TRUE(t.painting);
  std::size_t both = r.Items().size();
  t.ClearPreview();
  EXPECT_EQ(t.previewPDO, nullptr);
  EXPECT_EQ(t.previewSketch, nullptr);
  gdr_Renderer r2;
  t.Draft(r2);
  EXPECT_FALSE(t.painting);
  EXPECT_LT(r2.Items().size(), both);
  // The extent: the sketch camera re-centred on the sphere about the box,
  // its view direction and distance kept, then fitted; the scene untouched.
  g3d_Camera before = scene_.GetCamera();
  g3d_Camera* c = t.GetSketchCamera();
  EXPECT_EQ(scene_.GetCamera(), before);
  EXPECT_FLOAT_EQ(c->Reference().x, 17.5f);
  EXPECT_FLOAT_EQ(c->Reference().y, 0.f);
  EXPECT_TRUE(c->IsValid());
}

TEST_F(skt_DisplayTest, EmptySketchExtentIsTheUnitSphereAtTheOrigin) {
  sktK_Toolset& t = Shown(false);
  ASSERT_NE(t.SketchPDO(), nullptr);
  t.sketchCamera.SetLocation(g3d_Point{7.f, 8.f, 20.f}, g3d_Point{7.f, 8.f, 9.f}, g3d_Vector{0.f, 1.f, 0.f});
  t.RecalculateExtent();
  g3d_Camera expected;
  expected.SetLocation(g3d_Point{7.f, 8.f, 20.f}, g3d_Point{7.f, 8.f, 9.f}, g3d_Vector{0.f, 1.f, 0.f});
  expected.Fit(g3d_Sphere{g3d_Point{0.f, 0.f, 0.f}, 1.f});
  EXPECT_EQ(t.sketchCamera.Reference(), (g3d_Point{0.f, 0.f, 0.f}));
  EXPECT_EQ(t.sketchCamera.Width(), expected.Width());
  EXPECT_EQ(t.sketchCamera.Eye(), expected.Eye());
}

TEST_F(skt_DisplayTest, SketchDeletedBehindTheSessionsBackLeavesNothing) {
  sktK_Toolset& t = Shown();
  ASSERT_NE(t.sketchPDO, nullptr);
  sktK_GetSketchRepos(bas_Basis::Changing(), "M").Remove("A");
  gdr_Renderer r;
  t.Sketch(r);
  EXPECT_EQ(t.sketchPDO, nullptr);
  EXPECT_TRUE(r.Items().empty());
  t.Paint(r);
  EXPECT_TRUE(t.painting);
  t.Draft(r);
  EXPECT_FALSE(t.painting);
  EXPECT_TRUE(r.Items().empty());
  auto box = Box(5, 0);
  scene_.ASelectBox(box.data(), 0);
  t.PickSketchGeom(box.data());
  scene_.DSelectBox(box.data(), 0);
  EXPECT_EQ(t.selection.Count(), 0);
  sktK_Toolset::ResetRefreshCount();
  t.refreshPending = false;
  t.LoadSketchPDO(sktK_DO_REFRESH);
  t.ClearSOL(sktK_DO_REFRESH);
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 0);
  EXPECT_FALSE(t.refreshPending);
  EXPECT_EQ(t.SketchPDO(), nullptr);
}

TEST_F(skt_DisplayTest, ClearSketchSceneKeepsTheNameAndTheSavedCamera) {
  sktK_Toolset& t = Shown();
  g3d_Camera odd;
  odd.SetLocation(g3d_Point{1.f, 2.f, 3.f}, g3d_Point{0.f, 0.f, 0.f}, g3d_Vector{0.f, 0.f, 1.f});
  t.savedCamera = odd;
  t.inSketchView = true;
  t.cameraMoved = true;
  t.keepView = true;
  t.ClearSketchScene(false);
  EXPECT_EQ(t.sketchPDO, nullptr);
  EXPECT_FALSE(t.started);
  EXPECT_EQ(t.sketchName, "A");
  EXPECT_EQ(t.savedCamera, odd);
  EXPECT_TRUE(t.inSketchView);
  EXPECT_TRUE(t.cameraMoved);
  EXPECT_EQ(scene_.GetCamera(), odd);
  // The sketch can be shown again.
  t.Orgasm("A", false);
  EXPECT_NE(t.SketchPDO(), nullptr);
}

TEST_F(skt_DisplayTest, EditsThroughTheSessionKeepUndoAndLeaveDatabaseCopiesAlone) {
  sktK_Toolset& t = Shown();
  t.SetUndoMark();
  ske_Sketch const* shared = t.GetSketch();
  bas_Mdb const snapshot = bas_Basis::Current();
  // The session's edit unshares the sketch from the snapshot, marks kept.
  t.GroupClear();
  ske_Sketch* edited = sktK_GetNamedSketchForChange("A");
  ASSERT_NE(edited, nullptr);
  {
    bas_WorkingScope scope(snapshot);
    EXPECT_EQ(sktK_GetNamedSketch("A"), shared);
  }
  EXPECT_NE(edited, shared);
  EXPECT_EQ(edited->NmrUndoMarks(), 1);
  edited->CreateLine(gsl_Point(0, 10, 0), gsl_Point(10, 10, 0));
  EXPECT_EQ(t.GetSketch()->NmrGeoms(), 4);
  {
    bas_WorkingScope scope(snapshot);
    EXPECT_EQ(sktK_GetNamedSketch("A")->NmrGeoms(), 3);
  }
  // The display object follows the edited sketch.
  EXPECT_EQ(t.SketchPDO()->GetSketch(), t.GetSketch());
  EXPECT_TRUE(edited->Undo());
  EXPECT_EQ(t.GetSketch()->NmrGeoms(), 3);
}
}  // namespace
