#include "gml_SketchPersist.h"

#include <Standard_Failure.hxx>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "cls_ReadVisitor.h"
#include "cls_Types.h"
#include "cls_WriteVisitor.h"
#include "plt_Libraries.h"
#include "skc_Sketch.h"
#include "skm_SolverLink.h"
#include "ske_Sketch.h"

namespace {

// gml_BaseSketch: identity, placement, ties, counters.
cls_FieldHandle const hId("id", 0), hTransform("transform", 1), hTieIds("tieVertices", 2),
    hTieTexts("tieDescriptors", 3), hCounters("counters", 4),
    // vertices
    hVIds("vertexIds", 5), hVDraw("vertexDrawTypes", 6), hVFlags("vertexFlags", 7), hVXY("vertexPoints", 8),
    // geometries
    hGIds("geomIds", 9), hGKinds("geomKinds", 10), hGDraw("geomDrawTypes", 11), hGFlags("geomFlags", 12),
    hGColors("geomColors", 13), hGDegrees("geomDegrees", 14), hGReals("geomShapes", 15),
    hGVertCounts("geomVertexCounts", 16), hGVerts("geomVertices", 17), hGPoleCounts("geomPoleCounts", 18),
    hGPoles("geomPoles", 19), hGWeights("geomWeights", 20), hGKnotCounts("geomKnotCounts", 21),
    hGKnots("geomKnots", 22), hGMults("geomMultiplicities", 23), hGBack("geomBackgrounds", 24),
    // dimensions
    hDIds("dimIds", 25), hDKinds("dimKinds", 26), hDDraw("dimDrawTypes", 27), hDRefFlag("dimReference", 28),
    hDReals("dimValues", 29), hDRefCounts("dimRefCounts", 30), hDRefs("dimRefs", 31), hDParams("dimParameters", 32),
    // constraints
    hCIds("constraintIds", 33), hCTypes("constraintTypes", 34), hCDraw("constraintDrawTypes", 35),
    hCFlags("constraintFlags", 36), hCRefCounts("constraintRefCounts", 37), hCRefs("constraintRefs", 38),
    hCChildCounts("constraintChildCounts", 39), hCChildren("constraintChildren", 40),
    // parameters
    hPDims("parameterDims", 41), hPValues("parameterValues", 42), hPNames("parameterNames", 43),
    hPExprs("parameterExpressions", 44), hPPrev("parameterPrevious", 45);

// ske_Sketch and skc_Sketch settings.
cls_FieldHandle const hReals("settingsReals", 0), hInts("settingsInts", 1), hGrid("gridTransform", 2),
    hBox("baseBox", 3), hStamp("timeStamp", 4), hAxisLines("axisLines", 5), hImageName("imageName", 6),
    hImage("image", 7);

constexpr unsigned kIdLimit = 2 * skm_Sketch::kReferenceBase;

// The fewest vertices each kind of geometry is made on (arcs: ends and
// centre; circles and ellipses: centre and a point on them).
std::size_t MinVertices(skm_GeomKind kind) {
  switch (kind) {
    case skm_GeomKind::Arc:
    case skm_GeomKind::EllipticalArc:
    case skm_GeomKind::Blend: return 3;
    case skm_GeomKind::Spot:
    case skm_GeomKind::ConstructionLine: return 1;
    default: return 2;
  }
}

[[noreturn]] void Corrupt(char const* what) {
  atr_String m("gml_BaseSketch: the stored sketch is damaged (");
  m << what << ")";
  NEX_THROW(cls_FileException(m));
}

template <class T, class V>
cow_List<T> ToList(V const& v) {
  cow_List<T> l(int(v.size()));
  for (auto const& x : v) l.Append(T(x));
  return l;
}

// Walks one stored column, checking that it holds what the tables need.
template <class T>
class Column {
public:
  Column(cow_List<T> list, char const* what) : list_(std::move(list)), what_(what) {}
  T Next() {
    if (at_ >= list_.Length()) Corrupt(what_);
    return list_[at_++];
  }
  std::vector<T> Take(int n) {
    if (n < 0 || n > list_.Length() - at_) Corrupt(what_);
    std::vector<T> out;
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) out.push_back(list_[at_++]);
    return out;
  }
  int Length() const { return list_.Length(); }
  // Every item used.
  void Done() const {
    if (at_ != list_.Length()) Corrupt(what_);
  }

private:
  cow_List<T> list_;
  char const* what_;
  int at_ = 0;
};

double Finite(double v, char const* what) {
  if (!std::isfinite(v)) Corrupt(what);
  return v;
}

bool ReadBit(int flags, int bit) { return (flags >> bit) & 1; }

class SketchMetadata : public cls_ClassMetadata {
public:
  SketchMetadata(char const* name, unsigned typeId, bool creatable, unsigned parent)
      : cls_ClassMetadata(name, typeId, DefaultVersion, creatable, parent) {}
  void DBWrite(void const* object, cls_WriteVisitor const& w) const override {
    gml_SketchPersist::Write(*static_cast<gml_BaseSketch const*>(object), w);
  }
  void DeleteObject(void const* object) const override { delete static_cast<gml_BaseSketch const*>(object); }
  void* Ctor(cls_ReadVisitor const& r) const override {
    if (!IsCreatable()) return cls_ClassMetadata::Ctor(r);
    return static_cast<void*>(gml_SketchPersist::Read(r).release());
  }
};

void RegisterWithGlobal() { gml_SketchPersist::RegisterClasses(cls_ClassRegistrar::Global()); }

struct StartUpHooks {
  StartUpHooks() { plt_RegisterLibraryHooks("DDB_CoreGeometry", &RegisterWithGlobal, nullptr); }
} const startUpHooks;

}  // namespace

// ---- writing -------------------------------------------------------------------

void gml_SketchPersist::Write(gml_BaseSketch const& s, cls_WriteVisitor const& w) {
  unsigned typeId = s.IsA(skc_Sketch::TypeId) ? skc_SketchTypeId : ske_SketchTypeId;
  if (!s.IsA(skc_Sketch::TypeId) && !s.IsA(ske_Sketch::TypeId))
    NEX_THROW(nex_TextException(atr_String("gml_BaseSketch: this kind of sketch cannot be stored")));
  cls_Uid uid;
  if (!w.StartWrite(typeId, uid)) return;
  cls_WriteVisitor base(w, gml_BaseSketchTypeId);
  base.StartWrite(gml_BaseSketchTypeId, uid);
  WriteBase(s, base);
  if (typeId == skc_SketchTypeId) WriteSettings(static_cast<skc_Sketch const&>(s), w);
  else WriteSettings(static_cast<ske_Sketch const&>(s), w);
}

void gml_SketchPersist::WriteBase(gml_BaseSketch const& s, cls_WriteVisitor const& w) {
  w.WriteUInt(hId, s.sketchId_);
  cow_List<double> m;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) m.Append(s.transform_.Value(r, c));
  w.WriteDoubleList(hTransform, m);
  cow_List<unsigned> tieIds;
  cow_List<cow_String> tieTexts;
  for (auto const& e : s.vertexBackground_) tieIds.Append(e.first), tieTexts.Append(e.second);
  w.WriteUIntList(hTieIds, tieIds);
  w.WriteStringList(hTieTexts, tieTexts);
  WriteStore(s, w);
}

void gml_SketchPersist::WriteStore(skm_Sketch const& s, cls_WriteVisitor const& w) {
  w.WriteUIntList(hCounters, {s.nextItem_, s.nextVertex_, s.nextRefItem_, s.nextRefVertex_});

  cow_List<unsigned> vIds;
  cow_List<int> vDraw, vFlags;
  cow_List<double> vXY;
  for (auto const& v : s.vertices_) {
    vIds.Append(v->GetID());
    vDraw.Append(v->GetDrawType());
    vFlags.Append(int(v->FixedFlag()) | int(v->IsSpot()) << 1 | int(v->IsTwistCenter()) << 2);
    vXY.Append(v->Point().X());
    vXY.Append(v->Point().Y());
  }
  w.WriteUIntList(hVIds, vIds);
  w.WriteIntList(hVDraw, vDraw);
  w.WriteIntList(hVFlags, vFlags);
  w.WriteDoubleList(hVXY, vXY);

  cow_List<unsigned> gIds, gVerts;
  cow_List<int> gKinds, gDraw, gFlags, gColors, gDegrees, gVertCounts, gPoleCounts, gKnotCounts, gMults;
  cow_List<double> gReals, gPoles, gWeights, gKnots;
  cow_List<cow_String> gBack;
  for (auto const& g : s.geoms_) {
    gIds.Append(g->GetID());
    gKinds.Append(int(g->Kind()));
    gDraw.Append(g->GetDrawType());
    gFlags.Append(int(g->FixedFlag()) | int(g->CounterClockwise()) << 1 | int(g->centerLine) << 2);
    gColors.Append(g->color);
    gDegrees.Append(g->degree);
    for (double x : {g->MinorRadius(), g->MajorRadius(), g->MajorDirection().X(), g->MajorDirection().Y(), g->Angle()})
      gReals.Append(x);
    gVertCounts.Append(int(g->Vertices().size()));
    for (unsigned v : g->Vertices()) gVerts.Append(v);
    // Poles and weights go together; knots and multiplicities too.
    gPoleCounts.Append(int(g->poles.size()));
    for (std::size_t i = 0; i < g->poles.size(); ++i) {
      gPoles.Append(g->poles[i].X());
      gPoles.Append(g->poles[i].Y());
      gWeights.Append(i < g->weights.size() ? g->weights[i] : 1.0);
    }
    gKnotCounts.Append(int(g->knots.size()));
    for (std::size_t i = 0; i < g->knots.size(); ++i) {
      gKnots.Append(g->knots[i]);
      gMults.Append(i < g->multiplicities.size() ? g->multiplicities[i] : 1);
    }
    gBack.Append(g->background);
  }
  w.WriteUIntList(hGIds, gIds);
  w.WriteIntList(hGKinds, gKinds);
  w.WriteIntList(hGDraw, gDraw);
  w.WriteIntList(hGFlags, gFlags);
  w.WriteIntList(hGColors, gColors);
  w.WriteIntList(hGDegrees, gDegrees);
  w.WriteDoubleList(hGReals, gReals);
  w.WriteIntList(hGVertCounts, gVertCounts);
  w.WriteUIntList(hGVerts, gVerts);
  w.WriteIntList(hGPoleCounts, gPoleCounts);
  w.WriteDoubleList(hGPoles, gPoles);
  w.WriteDoubleList(hGWeights, gWeights);
  w.WriteIntList(hGKnotCounts, gKnotCounts);
  w.WriteDoubleList(hGKnots, gKnots);
  w.WriteIntList(hGMults, gMults);
  w.WriteStringList(hGBack, gBack);

  cow_List<unsigned> dIds, dRefs;
  cow_List<int> dKinds, dDraw, dRefFlag, dRefCounts;
  cow_List<double> dReals;
  cow_List<cow_String> dParams;
  for (auto const& d : s.dims_) {
    dIds.Append(d->GetID());
    dKinds.Append(int(d->Kind()));
    dDraw.Append(d->GetDrawType());
    dRefFlag.Append(d->IsReference());
    dReals.Append(d->GetValue());
    dReals.Append(d->TextPoint().X());
    dReals.Append(d->TextPoint().Y());
    dRefCounts.Append(int(d->References().size()));
    for (unsigned r : d->References()) dRefs.Append(r);
    dParams.Append(d->parameter);
  }
  w.WriteUIntList(hDIds, dIds);
  w.WriteIntList(hDKinds, dKinds);
  w.WriteIntList(hDDraw, dDraw);
  w.WriteIntList(hDRefFlag, dRefFlag);
  w.WriteDoubleList(hDReals, dReals);
  w.WriteIntList(hDRefCounts, dRefCounts);
  w.WriteUIntList(hDRefs, dRefs);
  w.WriteStringList(hDParams, dParams);

  cow_List<unsigned> cIds, cRefs, cChildren;
  cow_List<int> cTypes, cDraw, cFlags, cRefCounts, cChildCounts;
  for (auto const& c : s.constraints_) {
    cIds.Append(c->GetID());
    cTypes.Append(c->Type());
    cDraw.Append(c->GetDrawType());
    cFlags.Append(c->Flag());
    cRefCounts.Append(int(c->References().size()));
    for (unsigned r : c->References()) cRefs.Append(r);
    // Children removed with what they held are not written.
    int children = 0;
    for (unsigned r : c->children)
      if (s.constraints_.Find(r)) cChildren.Append(r), ++children;
    cChildCounts.Append(children);
  }
  w.WriteUIntList(hCIds, cIds);
  w.WriteIntList(hCTypes, cTypes);
  w.WriteIntList(hCDraw, cDraw);
  w.WriteIntList(hCFlags, cFlags);
  w.WriteIntList(hCRefCounts, cRefCounts);
  w.WriteUIntList(hCRefs, cRefs);
  w.WriteIntList(hCChildCounts, cChildCounts);
  w.WriteUIntList(hCChildren, cChildren);

  cow_List<unsigned> pDims;
  cow_List<double> pValues;
  cow_List<cow_String> pNames, pExprs, pPrev;
  for (auto const& p : s.parameters_) {
    pDims.Append(p.dimension);
    pValues.Append(p.value);
    pNames.Append(p.name);
    pExprs.Append(p.expression);
    pPrev.Append(p.previous);
  }
  w.WriteUIntList(hPDims, pDims);
  w.WriteDoubleList(hPValues, pValues);
  w.WriteStringList(hPNames, pNames);
  w.WriteStringList(hPExprs, pExprs);
  w.WriteStringList(hPPrev, pPrev);
}

void gml_SketchPersist::WriteSettings(ske_Sketch const& s, cls_WriteVisitor const& w) {
  w.WriteDoubleList(hReals, {s.sheetSize_, s.gridSize_, s.textHeight_});
  w.WriteIntList(hInts, {s.sheetAuto_, s.gridAuto_, s.gridOn_, s.constructionsOn_, s.dimensionsOn_, s.gridFrequency_,
                         s.precision_, s.view, s.ConstrainByDim});
  gp_Trsf2d const& t = s.toGrid_;
  w.WriteDoubleList(hGrid, {std::atan2(t.Value(2, 1), t.Value(1, 1)), t.Value(1, 3), t.Value(2, 3)});
  cow_List<double> box;
  if (!s.baseBox_.IsVoid()) {
    double x0, y0, x1, y1;
    s.baseBox_.Get(x0, y0, x1, y1);
    box = {x0, y0, x1, y1};
  }
  w.WriteDoubleList(hBox, box);
}

void gml_SketchPersist::WriteSettings(skc_Sketch const& s, cls_WriteVisitor const& w) {
  skc_DisplayOptions const& d = s.display_;
  w.WriteDoubleList(hReals, {d.gridSize, d.sheetSize, d.dimensionTextHeight});
  w.WriteIntList(hInts, {d.sheetAuto, d.gridAuto, d.grid, d.minorGrid, d.constructionGeometry, d.displayDimensions,
                         d.displayDimensionsName, d.displayConstraints, d.gridFrequency, d.decimalPlaces,
                         d.numMinorGridIntervals, d.viewKind});
  gp_Trsf2d const& t = d.gridTransform;
  w.WriteDoubleList(hGrid, {std::atan2(t.Value(2, 1), t.Value(1, 1)), t.Value(1, 3), t.Value(2, 3)});
  w.WriteDouble(hStamp, double(s.timeStamp_));
  w.WriteUIntList(hAxisLines, {unsigned(s.axisLines_[0]), unsigned(s.axisLines_[1])});
  // The background image: show flag, origin, scales, translucency.
  gdr_Image const& image = d.image;
  float x, y, xScale, yScale;
  image.getPosition(x, y, xScale, yScale);
  w.WriteString(hImageName, image.getImageName());
  w.WriteDoubleList(hImage, {image.getShowImage() ? 1.0 : 0.0, x, y, xScale, yScale, image.getTranslucency()});
}

// ---- reading -------------------------------------------------------------------

std::unique_ptr<gml_BaseSketch> gml_SketchPersist::Read(cls_ReadVisitor const& r) {
  std::unique_ptr<gml_BaseSketch> s;
  if (r.TypeId() == skc_SketchTypeId) s = std::make_unique<skc_Sketch>();
  else if (r.TypeId() == ske_SketchTypeId) s.reset(new ske_Sketch());
  else Corrupt("kind of sketch");
  cls_ReadVisitor base(r, gml_BaseSketchTypeId);
  if (base.IsEmpty()) Corrupt("no sketch section");
  ReadBase(*s, base);
  if (r.TypeId() == skc_SketchTypeId) ReadSettings(static_cast<skc_Sketch&>(*s), r);
  else ReadSettings(static_cast<ske_Sketch&>(*s), r);
  gml_BaseSketch::ReserveId(s->sketchId_);
  return s;
}

void gml_SketchPersist::ReadBase(gml_BaseSketch& s, cls_ReadVisitor const& r) {
  s.sketchId_ = r.ReadUInt(hId);
  cow_List<double> m = r.ReadDoubleList(hTransform);
  if (m.Length() != 12) Corrupt("placement");
  for (double v : m) Finite(v, "placement");
  gp_Trsf t;
  try {
    t.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  } catch (Standard_Failure const&) {
    Corrupt("placement");
  }
  s.transform_ = t;
  cow_List<unsigned> tieIds = r.ReadUIntList(hTieIds);
  cow_List<cow_String> tieTexts = r.ReadStringList(hTieTexts);
  if (tieIds.Length() != tieTexts.Length()) Corrupt("reference ties");
  ReadStore(s, r);
  s.vertexBackground_.clear();
  for (int i = 0; i < tieIds.Length(); ++i) {
    if (!s.FindVertex(tieIds[i])) Corrupt("reference ties");
    s.vertexBackground_[tieIds[i]] = tieTexts[i];
  }
}

void gml_SketchPersist::ReadStore(skm_Sketch& s, cls_ReadVisitor const& r) {
  s.Clear();
  cow_List<unsigned> counters = r.ReadUIntList(hCounters);
  if (counters.Length() != 4) Corrupt("counters");
  // Regular ids lie below the reference range, reference ids below twice its
  // start; the solver indexes items by id, so a wild id is a damaged record.
  if (counters[0] > skm_Sketch::kReferenceBase || counters[1] > skm_Sketch::kReferenceBase ||
      counters[2] > kIdLimit || counters[3] > kIdLimit)
    Corrupt("counters");

  Column<unsigned> vIds(r.ReadUIntList(hVIds), "vertex ids");
  Column<int> vDraw(r.ReadIntList(hVDraw), "vertex draw types"), vFlags(r.ReadIntList(hVFlags), "vertex flags");
  Column<double> vXY(r.ReadDoubleList(hVXY), "vertex points");
  for (int i = 0, n = vIds.Length(); i < n; ++i) {
    unsigned id = vIds.Next();
    if (id == 0 || id >= kIdLimit || s.vertices_.Find(id)) Corrupt("vertex id");
    std::unique_ptr<skm_Vertex> v(s.NewVertex());
    v->SetID(id);
    v->SetDrawType(vDraw.Next());
    int flags = vFlags.Next();
    if (ReadBit(flags, 0)) v->Fix();
    v->SetSpot(ReadBit(flags, 1));
    v->SetTwistCenter(ReadBit(flags, 2));
    double x = Finite(vXY.Next(), "vertex points");
    v->SetPoint(gp_Pnt2d(x, Finite(vXY.Next(), "vertex points")));
    v->SetOwner(&s);
    s.vertices_.Insert(std::move(v));
  }
  vDraw.Done(), vFlags.Done(), vXY.Done();

  Column<unsigned> gIds(r.ReadUIntList(hGIds), "geometry ids"), gVerts(r.ReadUIntList(hGVerts), "geometry vertices");
  Column<int> gKinds(r.ReadIntList(hGKinds), "geometry kinds"), gDraw(r.ReadIntList(hGDraw), "geometry draw types"),
      gFlags(r.ReadIntList(hGFlags), "geometry flags"), gColors(r.ReadIntList(hGColors), "geometry colours"),
      gDegrees(r.ReadIntList(hGDegrees), "geometry degrees"),
      gVertCounts(r.ReadIntList(hGVertCounts), "geometry vertices"),
      gPoleCounts(r.ReadIntList(hGPoleCounts), "geometry poles"),
      gKnotCounts(r.ReadIntList(hGKnotCounts), "geometry knots"), gMults(r.ReadIntList(hGMults), "geometry knots");
  Column<double> gReals(r.ReadDoubleList(hGReals), "geometry shapes"), gPoles(r.ReadDoubleList(hGPoles), "geometry poles"),
      gWeights(r.ReadDoubleList(hGWeights), "geometry poles"), gKnots(r.ReadDoubleList(hGKnots), "geometry knots");
  Column<cow_String> gBack(r.ReadStringList(hGBack), "geometry ties");
  for (int i = 0, n = gIds.Length(); i < n; ++i) {
    unsigned id = gIds.Next();
    int kind = gKinds.Next();
    if (kind < 0 || kind > int(skm_GeomKind::Blend)) Corrupt("geometry kind");
    if (id == 0 || id >= kIdLimit || s.geoms_.Find(id) || s.vertices_.Find(id)) Corrupt("geometry id");
    std::unique_ptr<skm_Geom> g(s.NewGeom(skm_GeomKind(kind)));
    g->SetID(id);
    g->SetKind(skm_GeomKind(kind));
    g->SetDrawType(gDraw.Next());
    int flags = gFlags.Next();
    if (ReadBit(flags, 0)) g->Fix();
    g->SetCounterClockwise(ReadBit(flags, 1));
    g->centerLine = ReadBit(flags, 2);
    g->color = gColors.Next();
    g->degree = gDegrees.Next();
    double shape[5];
    for (double& x : shape) x = Finite(gReals.Next(), "geometry shapes");
    g->SetMinorRadius(shape[0]);
    g->SetMajorRadius(shape[1]);
    if (std::hypot(shape[2], shape[3]) > skm_Sketch::kVectorTol) g->SetMajorDirection(gp_Dir2d(shape[2], shape[3]));
    g->SetAngle(shape[4]);
    g->EditVertices() = gVerts.Take(gVertCounts.Next());
    if (g->Vertices().size() < MinVertices(skm_GeomKind(kind))) Corrupt("geometry vertices");
    for (unsigned v : g->Vertices())
      if (!s.vertices_.Find(v)) Corrupt("geometry vertex");
    int poles = gPoleCounts.Next();
    if (poles < 0) Corrupt("geometry poles");
    std::vector<double> xy = gPoles.Take(2 * poles);
    for (int k = 0; k < poles; ++k)
      g->poles.emplace_back(Finite(xy[2 * k], "geometry poles"), Finite(xy[2 * k + 1], "geometry poles"));
    g->weights = gWeights.Take(poles);
    int knots = gKnotCounts.Next();
    g->knots = gKnots.Take(knots);
    g->multiplicities = gMults.Take(knots);
    g->background = gBack.Next();
    g->SetOwner(&s);
    for (unsigned v : g->Vertices()) s.vertices_.Find(v)->AddOwner(id);
    s.geoms_.Insert(std::move(g));
  }
  gVerts.Done(), gKinds.Done(), gDraw.Done(), gFlags.Done(), gColors.Done(), gDegrees.Done(), gVertCounts.Done();
  gPoleCounts.Done(), gKnotCounts.Done(), gMults.Done(), gReals.Done(), gPoles.Done(), gWeights.Done(), gKnots.Done();
  gBack.Done();

  // Dimensions and constraints name vertices, geometries (or the axes).
  auto known = [&](unsigned id) {
    return s.vertices_.Find(id) || s.geoms_.Find(id) || id == skm_SolverLink::kXAxis || id == skm_SolverLink::kYAxis;
  };
  auto taken = [&](unsigned id) {
    return id == 0 || id >= kIdLimit || s.vertices_.Find(id) || s.geoms_.Find(id) || s.dims_.Find(id) ||
           s.constraints_.Find(id);
  };

  Column<unsigned> dIds(r.ReadUIntList(hDIds), "dimension ids"), dRefs(r.ReadUIntList(hDRefs), "dimension references");
  Column<int> dKinds(r.ReadIntList(hDKinds), "dimension kinds"), dDraw(r.ReadIntList(hDDraw), "dimension draw types"),
      dRefFlag(r.ReadIntList(hDRefFlag), "dimension flags"), dRefCounts(r.ReadIntList(hDRefCounts), "dimension references");
  Column<double> dReals(r.ReadDoubleList(hDReals), "dimension values");
  Column<cow_String> dParams(r.ReadStringList(hDParams), "dimension parameters");
  for (int i = 0, n = dIds.Length(); i < n; ++i) {
    unsigned id = dIds.Next();
    int kind = dKinds.Next();
    if (kind < 0 || kind > int(skm_DimKind::MinorRadius)) Corrupt("dimension kind");
    if (taken(id)) Corrupt("dimension id");
    std::unique_ptr<skm_Dim> d(s.NewDim(skm_DimKind(kind)));
    d->SetID(id);
    d->SetKind(skm_DimKind(kind));
    d->SetDrawType(dDraw.Next());
    d->SetReference(dRefFlag.Next() != 0);
    double value = Finite(dReals.Next(), "dimension values");
    if (d->IsReference()) d->TakeMeasure(value);
    else if (d->RefusalOf(value)) Corrupt("dimension values");
    else d->SetValue(value);
    double tx = Finite(dReals.Next(), "dimension values");
    d->SetTextPoint(gp_Pnt2d(tx, Finite(dReals.Next(), "dimension values")));
    std::vector<unsigned> refs = dRefs.Take(dRefCounts.Next());
    if (refs.empty()) Corrupt("dimension references");
    for (unsigned ref : refs)
      if (!known(ref)) Corrupt("dimension reference");
    d->SetReferences(std::move(refs));
    d->parameter = dParams.Next();
    d->SetOwner(&s);
    s.dims_.Insert(std::move(d));
  }
  dRefs.Done(), dKinds.Done(), dDraw.Done(), dRefFlag.Done(), dRefCounts.Done(), dReals.Done(), dParams.Done();

  Column<unsigned> cIds(r.ReadUIntList(hCIds), "constraint ids"), cRefs(r.ReadUIntList(hCRefs), "constraint references"),
      cChildren(r.ReadUIntList(hCChildren), "constraint children");
  Column<int> cTypes(r.ReadIntList(hCTypes), "constraint types"), cDraw(r.ReadIntList(hCDraw), "constraint draw types"),
      cFlags(r.ReadIntList(hCFlags), "constraint flags"), cRefCounts(r.ReadIntList(hCRefCounts), "constraint references"),
      cChildCounts(r.ReadIntList(hCChildCounts), "constraint children");
  for (int i = 0, n = cIds.Length(); i < n; ++i) {
    unsigned id = cIds.Next();
    if (taken(id)) Corrupt("constraint id");
    std::unique_ptr<skm_Constraint> c(s.NewConstraint());
    c->SetID(id);
    c->SetType(cTypes.Next());
    c->SetDrawType(cDraw.Next());
    c->SetFlag(cFlags.Next() != 0);
    std::vector<unsigned> refs = cRefs.Take(cRefCounts.Next());
    if (refs.empty()) Corrupt("constraint references");
    for (unsigned ref : refs)
      if (!known(ref)) Corrupt("constraint reference");
    c->SetReferences(std::move(refs));
    c->children = cChildren.Take(cChildCounts.Next());
    c->SetOwner(&s);
    s.InsertConstraint(std::move(c));
  }
  cRefs.Done(), cChildren.Done(), cTypes.Done(), cDraw.Done(), cFlags.Done(), cRefCounts.Done(), cChildCounts.Done();
  s.IndexAllUsers();
  for (auto const& c : s.constraints_)
    for (unsigned child : c->children)
      if (!s.constraints_.Find(child)) Corrupt("constraint children");

  Column<unsigned> pDims(r.ReadUIntList(hPDims), "parameters");
  Column<double> pValues(r.ReadDoubleList(hPValues), "parameters");
  Column<cow_String> pNames(r.ReadStringList(hPNames), "parameters"), pExprs(r.ReadStringList(hPExprs), "parameters"),
      pPrev(r.ReadStringList(hPPrev), "parameters");
  std::set<std::string> names;
  for (int i = 0, n = pNames.Length(); i < n; ++i) {
    skm_Parameter p;
    p.name = pNames.Next();
    if (p.name.IsEmpty() || !names.insert(p.name.Std()).second) Corrupt("parameter name");
    p.dimension = pDims.Next();
    if (p.dimension && !s.dims_.Find(p.dimension)) Corrupt("parameter dimension");
    p.value = Finite(pValues.Next(), "parameters");
    p.expression = pExprs.Next();
    p.previous = pPrev.Next();
    s.parameters_.push_back(p);
  }
  pDims.Done(), pValues.Done(), pExprs.Done(), pPrev.Done();

  // Counters never fall behind what was read.
  s.nextItem_ = counters[0], s.nextVertex_ = counters[1], s.nextRefItem_ = counters[2], s.nextRefVertex_ = counters[3];
  if (s.nextItem_ == 0) s.nextItem_ = 1;
  if (s.nextRefItem_ <= skm_Sketch::kReferenceBase) s.nextRefItem_ = skm_Sketch::kReferenceBase + 1;
  if (s.nextRefVertex_ <= skm_Sketch::kReferenceBase) s.nextRefVertex_ = skm_Sketch::kReferenceBase + 1;
  auto bump = [&](unsigned id) {
    if (id >= skm_Sketch::kReferenceBase) s.nextRefItem_ = std::max(s.nextRefItem_, id + 1);
    else s.nextItem_ = std::max(s.nextItem_, id + 1);
  };
  for (auto const& v : s.vertices_) bump(v->GetID());
  for (auto const& g : s.geoms_) bump(g->GetID());
  for (auto const& d : s.dims_) bump(d->GetID());
  for (auto const& c : s.constraints_) bump(c->GetID());
  s.gridValid_ = false;
  s.Touch();
}

namespace {
gp_Trsf2d GridTransform(cow_List<double> const& g) {
  if (g.Length() != 3) Corrupt("grid");
  gp_Trsf2d rot, move;
  rot.SetRotation(gp_Pnt2d(0, 0), Finite(g[0], "grid"));
  move.SetTranslation(gp_Vec2d(Finite(g[1], "grid"), Finite(g[2], "grid")));
  return move * rot;
}
}  // namespace

void gml_SketchPersist::ReadSettings(ske_Sketch& s, cls_ReadVisitor const& r) {
  cow_List<double> reals = r.ReadDoubleList(hReals);
  cow_List<int> ints = r.ReadIntList(hInts);
  if (reals.Length() != 3 || ints.Length() != 9) Corrupt("settings");
  s.sheetSize_ = Finite(reals[0], "settings"), s.gridSize_ = Finite(reals[1], "settings");
  s.textHeight_ = Finite(reals[2], "settings");
  s.sheetAuto_ = ints[0], s.gridAuto_ = ints[1], s.gridOn_ = ints[2], s.constructionsOn_ = ints[3];
  s.dimensionsOn_ = ints[4], s.gridFrequency_ = ints[5], s.precision_ = ints[6], s.view = ints[7];
  s.ConstrainByDim = ints[8];
  s.toGrid_ = GridTransform(r.ReadDoubleList(hGrid));
  cow_List<double> box = r.ReadDoubleList(hBox);
  s.baseBox_.SetVoid();
  if (box.Length() == 4) {
    for (double v : box) Finite(v, "base box");
    s.baseBox_.Update(box[0], box[1], box[2], box[3]);
  } else if (box.Length() != 0) {
    Corrupt("base box");
  }
}

void gml_SketchPersist::ReadSettings(skc_Sketch& s, cls_ReadVisitor const& r) {
  cow_List<double> reals = r.ReadDoubleList(hReals);
  cow_List<int> ints = r.ReadIntList(hInts);
  if (reals.Length() != 3 || ints.Length() != 12) Corrupt("settings");
  skc_DisplayOptions& d = s.display_;
  d.gridSize = Finite(reals[0], "settings"), d.sheetSize = Finite(reals[1], "settings");
  d.dimensionTextHeight = Finite(reals[2], "settings");
  d.sheetAuto = ints[0], d.gridAuto = ints[1], d.grid = ints[2], d.minorGrid = ints[3];
  d.constructionGeometry = ints[4], d.displayDimensions = ints[5], d.displayDimensionsName = ints[6];
  d.displayConstraints = ints[7], d.gridFrequency = ints[8], d.decimalPlaces = ints[9];
  d.numMinorGridIntervals = ints[10], d.viewKind = ints[11];
  d.gridTransform = GridTransform(r.ReadDoubleList(hGrid));
  s.timeStamp_ = long(Finite(r.ReadDouble(hStamp), "settings"));
  // Sketches written before axis lines were kept have none.
  cow_List<unsigned> axes = r.ReadUIntList(hAxisLines);
  if (axes.Length() != 0 && axes.Length() != 2) Corrupt("axis lines");
  for (int i = 0; i < axes.Length(); ++i) {
    if (axes[i] != 0 && !s.FindGeom(axes[i])) Corrupt("axis lines");
    s.axisLines_[i] = int(axes[i]);
  }
  // Sketches written before the image was kept have the default image.
  d.image = gdr_Image();
  d.image.setImageName(r.ReadString(hImageName));
  cow_List<double> image = r.ReadDoubleList(hImage);
  if (image.Length() == 0) return;
  if (image.Length() != 6) Corrupt("image");
  for (double v : image) Finite(v, "image");
  d.image.setShowImage(image[0] != 0.0);
  d.image.setPosition(float(image[1]), float(image[2]));
  d.image.setScale(float(image[3]), float(image[4]));
  d.image.setTranslucency(float(image[5]));
}

// ---- classes -------------------------------------------------------------------

void gml_SketchPersist::RegisterClasses(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<SketchMetadata>("gml_BaseSketch", gml_BaseSketchTypeId, false, cls_NoParent));
  reg.AddAttribute(hId, cls_AttrUInt, 1, cls_CollSingle);
  for (cls_FieldHandle const* h : {&hTransform, &hVXY, &hGReals, &hGPoles, &hGWeights, &hGKnots, &hDReals, &hPValues})
    reg.AddAttribute(*h, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  for (cls_FieldHandle const* h : {&hTieIds, &hCounters, &hVIds, &hGIds, &hGVerts, &hDIds, &hDRefs, &hCIds, &hCRefs,
                                   &hCChildren, &hPDims})
    reg.AddAttribute(*h, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  for (cls_FieldHandle const* h : {&hVDraw, &hVFlags, &hGKinds, &hGDraw, &hGFlags, &hGColors, &hGDegrees, &hGVertCounts,
                                   &hGPoleCounts, &hGKnotCounts, &hGMults, &hDKinds, &hDDraw, &hDRefFlag, &hDRefCounts,
                                   &hCTypes, &hCDraw, &hCFlags, &hCRefCounts, &hCChildCounts})
    reg.AddAttribute(*h, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  for (cls_FieldHandle const* h : {&hTieTexts, &hGBack, &hDParams, &hPNames, &hPExprs, &hPPrev})
    reg.AddAttribute(*h, cls_AttrObject, cls_ListTypeId, cls_CollStringList);

  reg.AddClassMD(std::make_unique<SketchMetadata>("ske_Sketch", ske_SketchTypeId, true, gml_BaseSketchTypeId));
  reg.AddAttribute(hReals, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hInts, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hGrid, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hBox, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);

  reg.AddClassMD(std::make_unique<SketchMetadata>("skc_Sketch", skc_SketchTypeId, true, gml_BaseSketchTypeId));
  reg.AddAttribute(hReals, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hInts, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hGrid, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hStamp, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hAxisLines, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(hImageName, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hImage, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
}

gml_SketchWrapper::gml_SketchWrapper(cls_ReadVisitor const& r) : sketch_(gml_SketchPersist::Read(r)) {}

void gml_SketchWrapper::DBWrite(cls_WriteVisitor const& w) const {
  if (sketch_) gml_SketchPersist::Write(*sketch_, w);
}
