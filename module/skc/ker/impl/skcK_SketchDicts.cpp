#include "skcK_SketchDicts.h"

#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "skcK_EntityIntObj.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skc_Sketch.h"

namespace {
omu_ArgDesc const findAtArgs[] = {
    {"coordinates", omu_ARG_TUPLE, true, nullptr, "the point (x, y); an empty tuple: the origin", nullptr,
     "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};

// The search point: (x, y, 0), the origin for an empty tuple.
gsl_Point SearchPoint(omu_Arguments const& args) {
  omu_PrimTuple const t = args.Sequence("coordinates");
  if (t.Length() == 0) return gsl_Point(0.0, 0.0, 0.0);
  auto const* x = dynamic_cast<omu_PrimNumber const*>(t.ItemAt(0));
  auto const* y = t.Length() == 2 ? dynamic_cast<omu_PrimNumber const*>(t.ItemAt(1)) : nullptr;
  if (!x || !y) {
    atr_String m(args.MethodName());
    m << "() argument 'coordinates' must be a pair of floats (x, y), not " << t.AsString();
    NEX_THROW(omu_TypeErrorException(m));
  }
  return gsl_Point(x->AsDouble(), y->AsDouble(), 0.0);
}

[[noreturn]] void NotFound(char const* what, gsl_Point const& p, char const* end) {
  atr_String text(what);
  text << " not found at location (" << cow_String(p.x()) << ", " << cow_String(p.y()) << ")" << end;
  NEX_THROW(nex_TextException(text));
}

bool Visible(skc_Geom const* g) { return g && !g->internal; }
}  // namespace

skcK_EntityDictIntObj::skcK_EntityDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName,
                                             unsigned sketchId, char const* typeName, methodTable const* methods)
    : modelName_(modelName), sketchId_(sketchId) {
  SetShortcut(shortcut);
  DescribeType(typeName, methods ? methods : kNoMethods, kNoMembers);
  ConstGetSketch();
}

skc_Sketch const& skcK_EntityDictIntObj::ConstGetSketch() const {
  skc_Sketch const* sketch =
      bas_Basis::Working().ConstGetModel(modelName_) ? skcK_GetConstSketchById(modelName_, sketchId_) : nullptr;
  if (!sketch) NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  return *sketch;
}

void skcK_EntityDictIntObj::DeleteKey(int const&) {
  atr_String text("'");
  text << TypeString() << "' object does not support item deletion";
  NEX_THROW(omu_TypeErrorException(text));
}

omu_Shortcut skcK_EntityDictIntObj::EntryPath(int key) const {
  return omu_Shortcut(omu_SimpleDictShortcutImpl(BaseShortcut(), cow_String(key), ""));
}

// Geometry.

omu_InterfaceObj::methodTable const skcK_GeomDictIntObj::methods[] = {
    {"findAt", OMU_METHOD(skcK_GeomDictIntObj, findAt), 0, findAtArgs, "The geometry through the point."},
    {nullptr, nullptr}};

skcK_GeomDictIntObj::skcK_GeomDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName,
                                         unsigned sketchId)
    : skcK_EntityDictIntObj(shortcut, modelName, sketchId, "SketchGeometries", methods) {}

cow_List<int> skcK_GeomDictIntObj::Keys() const { return ConstGetSketch().GetGeomIds(false); }

bool skcK_GeomDictIntObj::HasKey(int const& key) const { return Visible(ConstGetSketch().ConstGetGeom(key)); }

omu_Owned skcK_GeomDictIntObj::Subscript(int const& key) {
  if (!HasKey(key)) return nullptr;
  return std::make_unique<skcK_GeomIntObj>(ModelName(), SketchId(), key);
}

omu_Owned skcK_GeomDictIntObj::findAt(omu_Arguments& args) {
  gsl_Point const p = SearchPoint(args);
  skc_Sketch const& sketch = ConstGetSketch();
  skm_Point const at(p.x(), p.y(), 0.0);
  skc_Geom const* construction = nullptr;
  skc_Geom const* other = nullptr;
  skc_Geom const* found = nullptr;
  // The index gives the geometries near the point in table order: the
  // walk's answers, without walking the whole table.
  for (skc_Geom const* g : sketch.GeomsNear(at)) {
    if (!Visible(g) || !g->IsPointOn(at)) continue;
    int const draw = g->GetDrawType();
    if (draw == 0 || draw == 5) {
      found = g;
      break;
    }
    if (draw == 2) {
      if (!construction) construction = g;
    } else if (!other) {
      other = g;
    }
  }
  if (!found) found = construction ? construction : other;
  if (!found) NotFound("Sketch geometry", p, ".");
  return std::make_unique<skcK_GeomIntObj>(ModelName(), SketchId(), int(found->GetID()), true, p);
}

// Vertices.

omu_InterfaceObj::methodTable const skcK_VertDictIntObj::methods[] = {
    {"findAt", OMU_METHOD(skcK_VertDictIntObj, findAt), 0, findAtArgs, "The vertex at the point."},
    {nullptr, nullptr}};

skcK_VertDictIntObj::skcK_VertDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName,
                                         unsigned sketchId)
    : skcK_EntityDictIntObj(shortcut, modelName, sketchId, "SketchVertices", methods) {}

cow_List<int> skcK_VertDictIntObj::Keys() const { return ConstGetSketch().GetVertexIds(); }

bool skcK_VertDictIntObj::HasKey(int const& key) const { return ConstGetSketch().ConstGetVertex(key) != nullptr; }

omu_Owned skcK_VertDictIntObj::Subscript(int const& key) {
  if (!HasKey(key)) return nullptr;
  return std::make_unique<skcK_VertIntObj>(ModelName(), SketchId(), key);
}

omu_Owned skcK_VertDictIntObj::findAt(omu_Arguments& args) {
  gsl_Point const p = SearchPoint(args);
  int const id = ConstGetSketch().FindVertex(p, 2);
  if (id <= 0) NotFound("Sketch vertex", p, "");
  return std::make_unique<skcK_VertIntObj>(ModelName(), SketchId(), id);
}

// Dimensions and constraints.

skcK_DimDictIntObj::skcK_DimDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId)
    : skcK_EntityDictIntObj(shortcut, modelName, sketchId, "SketchDimensions", nullptr) {}

cow_List<int> skcK_DimDictIntObj::Keys() const { return ConstGetSketch().GetDimensionIds(); }

bool skcK_DimDictIntObj::HasKey(int const& key) const { return ConstGetSketch().ConstGetDimension(key) != nullptr; }

omu_Owned skcK_DimDictIntObj::Subscript(int const& key) {
  if (!HasKey(key)) return nullptr;
  return std::make_unique<skcK_DimIntObj>(EntryPath(key), ModelName(), SketchId(), key);
}

skcK_ConDictIntObj::skcK_ConDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId)
    : skcK_EntityDictIntObj(shortcut, modelName, sketchId, "SketchConstraints", nullptr) {}

cow_List<int> skcK_ConDictIntObj::Keys() const { return ConstGetSketch().GetConstraintIds(); }

bool skcK_ConDictIntObj::HasKey(int const& key) const {
  return ConstGetSketch().ConstGetConstraint(key) != nullptr;
}

omu_Owned skcK_ConDictIntObj::Subscript(int const& key) {
  if (!HasKey(key)) return nullptr;
  return std::make_unique<skcK_ConIntObj>(EntryPath(key), ModelName(), SketchId(), key);
}
