#include "sktK_SketchIntObj.h"

#include "nex_Exception.h"
#include "omu_MethodCall.h"
#include "ske_Sketch.h"
#include "sktK_EntityIntObj.h"
#include "sktK_LabelMap.h"
#include "sktK_ReposUtils.h"
#include "omu_CommandException.h"
#include "sktK_SketchArgs.h"
#include "sktK_SketchIntObjMessage.h"

namespace {
char const* const kTexts[] = {
    "Geom from different sketch not allowed",
    "Sketch object belongs to a feature.\nCannot change this Sketch object.\n",
    "Cannot export sketch",
    "Info: Consider increasing sheet size to %s",
    "Invalid modification ignored",
    "Dimension from different sketch not allowed",
    "Vertex from different sketch not allowed",
    "Refresh was called %d times since last visit.",
    "Cannot set fillet to given radius",
    "Cannot perform dimension modification",
    "Not a construction line",
    "Cannot perform fillet",
    "Not a construction point",
    "Section must be closed for this type of export.\n",
    "Section must not self-intersect for this type of export.\n",
    "No section was found.\n",
    "%s1 value out of valid range: %s2 to %s3",
    "Cannot trim the curve",
    "Cannot extend the curve",
    "Cannot break the curve",
};
constexpr int kCount = int(sizeof kTexts / sizeof kTexts[0]);
static_assert(kCount == 20, "the sketch object has 20 numbered texts");

template <typename T>
[[noreturn]] void ThrowOutOfRange(char const* name, T min, T max) {
  atr_String text = sktK_SketchIntObjMessage(sktK_OUT_OF_RANGE);
  text.ReplaceNonTranslated("%s1", name);
  text.ReplaceNonTranslated("%s2", cow_String(min).Text());
  text.ReplaceNonTranslated("%s3", cow_String(max).Text());
  sktK_ThrowText(text);
}

// The pair (x, y) of the sequence argument; false when the sequence is
// absent or not a sequence (the list's own pending error).
bool ReadPair(cow_String const& keyword, omu_Arguments& args, double& x, double& y) {
  omu_PrimTuple pair;
  bool const earlierError = args.Error();
  if (!(keyword.IsEmpty() ? args.Get(pair) : args.Get(pair, keyword.Text()))) return false;
  int const position = args.FirstWord();  // the value read, counted from 1
  pair.Begin();
  bool const read = pair.Length() == 2 && pair.Get(x) && pair.Get(y);
  if (read) return true;
  if (earlierError) return false;
  atr_String m;
  if (!args.MethodName().IsEmpty()) m << args.MethodName() << "() ";
  m << "argument ";
  if (keyword.IsEmpty())
    m << cow_String(position);
  else
    m << "'" << keyword << "'";
  m << " must be a pair of floats (x, y), not " << pair.AsString();
  NEX_THROW(omu_TypeErrorException(m));
}

[[noreturn]] void ThrowNoSketch() { sktK_ThrowText(sktK_LabelMap::LabelString(sktK_SKETCH_GONE)); }

// The entry's sketch as an engine sketch, or the missing-sketch failure.
template <class Sketch>
Sketch* AsEngine(Sketch* s) {
  if (!s || !s->IsA(ske_Sketch::TypeId)) ThrowNoSketch();
  return s;
}

sktK_SketchRepository const& ConstRepository(cow_String const& modelName) {
  if (!bas_Basis::Working().ConstGetModel(modelName)) ThrowNoSketch();
  return sktK_ConstGetSketchRepos(modelName);
}

omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

sktK_SketchIntObj::sktK_SketchIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId)
    : modelName_(modelName), sketchId_(sketchId) {
  SetShortcut(shortcut);
  DescribeType(TypeName(), methods, members, nullptr, kNoMembers);
}

sktK_SketchIntObj::sktK_SketchIntObj(omu_Shortcut const& shortcut, ske_Sketch const* sketch)
    : sketchId_(sketch ? sketch->GetID() : 0u), heldSketch_(sketch) {
  SetShortcut(shortcut);
  DescribeType("FeatureSketch", heldMethods, kNoMembers, nullptr, nullptr);
}

bool sktK_SketchIntObj::ShouldJournal(cow_String const& method) const {
  if (IsHeld()) return true;
  return !(method == "setPrimaryObject" || method == "unsetPrimaryObject" || method == "resetView");
}

cow_String sktK_SketchIntObj::FullRepr() const { return AsString(); }

cow_String sktK_SketchIntObj::AsString(int) const {
  if (IsHeld()) return BaseShortcut().PythonPath();
  // A deleted sketch is still written by the path it was reached by.
  sktK_SketchRepository const* repos =
      bas_Basis::Working().ConstGetModel(modelName_) ? &sktK_ConstGetSketchRepos(modelName_) : nullptr;
  if (!repos || !repos->IsMember(sketchId_)) return BaseShortcut().PythonPath();
  return sktK_SketchPathOf(modelName_, sketchId_);
}

ske_Sketch const& sktK_LocateSketch(cow_String const& modelName, unsigned sketchId) {
  sktK_SketchRepository const& repos = ConstRepository(modelName);
  if (!repos.IsMember(sketchId)) ThrowNoSketch();
  return *static_cast<ske_Sketch const*>(AsEngine(repos.ConstGet(sketchId).ConstGetSketch()));
}

cow_String sktK_SketchPathOf(cow_String const& modelName, unsigned sketchId) {
  sktK_SketchRepository const& repos = ConstRepository(modelName);
  if (!repos.IsMember(sketchId)) ThrowNoSketch();
  cow_String path("mdb.models");
  path << omu_IndexString(modelName).Text() << ".sketches" << omu_IndexString(repos.GetKey(sketchId)).Text();
  return path;
}

ske_Sketch const& sktK_SketchIntObj::ConstGetSketch() const {
  if (heldSketch_) return *heldSketch_;
  return sktK_LocateSketch(modelName_, sketchId_);
}

ske_Sketch& sktK_LocateSketchForChange(bas_Mdb& mdb, cow_String const& modelName, unsigned sketchId) {
  if (!mdb.ConstGetModel(modelName)) ThrowNoSketch();
  sktK_SketchRepository& repos = sktK_GetSketchRepos(mdb, modelName);
  if (!repos.IsMember(sketchId)) ThrowNoSketch();
  return *static_cast<ske_Sketch*>(AsEngine(repos.Get(sketchId).GetSketch()));
}

ske_Sketch& sktK_SketchIntObj::GetSketch(bas_Mdb& mdb) const {
  if (heldSketch_) sktK_ThrowReadOnly();
  return sktK_LocateSketchForChange(mdb, modelName_, sketchId_);
}

cow_String sktK_SketchIntObj::SketchName() const {
  if (heldSketch_) return cow_String();
  sktK_SketchRepository const& repos = ConstRepository(modelName_);
  if (!repos.IsMember(sketchId_)) ThrowNoSketch();
  return repos.GetKey(sketchId_);
}

cow_String sktK_SketchIntObj::SketchPath() const {
  if (heldSketch_) return BaseShortcut().PythonPath();
  return sktK_SketchPathOf(modelName_, sketchId_);
}

atr_String sktK_SketchIntObjMessage(int number) {
  if (number < 0 || number >= kCount) return atr_String();
  return atr_String(kTexts[number]);
}

void sktK_ThrowText(atr_String const& text) { NEX_THROW(nex_TextException(text)); }

void sktK_ThrowReadOnly() { sktK_ThrowText(sktK_SketchIntObjMessage(sktK_SKETCH_READ_ONLY)); }

void sktK_CheckRealRange(char const* name, double value, double min, double max) {
  if (value < min || value > max) ThrowOutOfRange(name, min, max);
}

void sktK_CheckIntRange(char const* name, int value, int min, int max) {
  if (!(min <= value && value <= max)) ThrowOutOfRange(name, min, max);
}

bool sktK_ReadPoint(cow_String const& keyword, gsl_Point& point, omu_Arguments& args) {
  double x = 0.0, y = 0.0;
  if (!ReadPair(keyword, args, x, y)) return false;
  point = gsl_Point(x, y, 0.0);
  return true;
}

bool sktK_ReadVector(cow_String const& keyword, gsl_Vector& vector, omu_Arguments& args) {
  double x = 0.0, y = 0.0;
  if (!ReadPair(keyword, args, x, y)) return false;
  vector = gsl_Vector(x, y, 0.0);
  return true;
}

int sktK_SketchIntObj::OwnId(omu_InterfaceObj const& object, int otherSketchMessage) const {
  auto const* entity = dynamic_cast<sktK_EntityIntObj const*>(&object);
  if (!entity || entity->ParentSketch() != &ConstGetSketch())
    sktK_ThrowText(sktK_SketchIntObjMessage(otherSketchMessage));
  return entity->EntityId();
}

void sktK_SketchIntObj::ReadId(omu_PrimTuple& from, char const* keyword, ItemKind kind, int& id) const {
  auto get = [&](char const* typeName) -> omu_InterfaceObj* {
    if (keyword) return static_cast<omu_Arguments&>(from).Get(typeName, keyword, nullptr);
    return from.Get(typeName, static_cast<omu_InterfaceObj*>(nullptr));
  };
  switch (kind) {
    case Geometry:
    case GeometryOrDimension:
      if (omu_InterfaceObj* o = get(sktK_GeomIntObj::TypeName())) {
        id = OwnId(*o, sktK_GEOM_OTHER_SKETCH);
      } else if (kind == GeometryOrDimension && from.Alternative()) {
        if (omu_InterfaceObj* d = get(sktK_DimIntObj::TypeName())) id = OwnId(*d, sktK_DIM_OTHER_SKETCH);
      }
      return;
    case Dimension:
      if (omu_InterfaceObj* o = get(sktK_DimIntObj::TypeName())) id = OwnId(*o, sktK_DIM_OTHER_SKETCH);
      return;
    case Vertex:
    case VertexOrInteger:
      if (omu_InterfaceObj* o = get(sktK_VertIntObj::TypeName())) {
        id = OwnId(*o, sktK_VERTEX_OTHER_SKETCH);
      } else if (kind == VertexOrInteger && from.Alternative()) {
        int given = 0;
        if (from.Get(given)) id = given;
      }
      return;
  }
}

int sktK_SketchIntObj::ReadIds(omu_Arguments& args, char const* keyword, ItemKind kind,
                               std::unique_ptr<int[]>& ids) const {
  omu_PrimTuple sequence;
  if (!(keyword ? args.Get(sequence, keyword) : args.Get(sequence))) return 0;
  int const n = sequence.Length();
  if (n == 0) return 0;
  std::unique_ptr<int[]> read(new int[std::size_t(n)]());
  sequence.SetMethodName(args.MethodName());
  sequence.Begin();
  for (int i = 0; i < n; ++i) ReadId(sequence, nullptr, kind, read[std::size_t(i)]);
  sequence.End();  // an element of another kind: its type error
  ids = std::move(read);
  return n;
}

void sktK_SketchIntObj::ReadGeometryId(omu_Arguments& args, int& id) const { ReadId(args, nullptr, Geometry, id); }
void sktK_SketchIntObj::ReadGeometryId(omu_Arguments& args, char const* keyword, int& id) const {
  ReadId(args, keyword, Geometry, id);
}
void sktK_SketchIntObj::ReadDimensionId(omu_Arguments& args, int& id) const { ReadId(args, nullptr, Dimension, id); }
void sktK_SketchIntObj::ReadDimensionId(omu_Arguments& args, char const* keyword, int& id) const {
  ReadId(args, keyword, Dimension, id);
}
void sktK_SketchIntObj::ReadVertexId(omu_Arguments& args, int& id) const {
  ReadId(args, nullptr, VertexOrInteger, id);
}
void sktK_SketchIntObj::ReadVertexId(omu_Arguments& args, char const* keyword, int& id) const {
  ReadId(args, keyword, Vertex, id);
}

int sktK_SketchIntObj::ReadGeometryIds(omu_Arguments& args, std::unique_ptr<int[]>& ids) const {
  return ReadIds(args, nullptr, Geometry, ids);
}
int sktK_SketchIntObj::ReadGeometryIds(omu_Arguments& args, char const* keyword, std::unique_ptr<int[]>& ids) const {
  return ReadIds(args, keyword, Geometry, ids);
}
int sktK_SketchIntObj::ReadEntityIds(omu_Arguments& args, std::unique_ptr<int[]>& ids) const {
  return ReadIds(args, nullptr, GeometryOrDimension, ids);
}
int sktK_SketchIntObj::ReadEntityIds(omu_Arguments& args, char const* keyword, std::unique_ptr<int[]>& ids) const {
  return ReadIds(args, keyword, GeometryOrDimension, ids);
}
int sktK_SketchIntObj::ReadVertexIds(omu_Arguments& args, std::unique_ptr<int[]>& ids) const {
  return ReadIds(args, nullptr, VertexOrInteger, ids);
}
int sktK_SketchIntObj::ReadVertexIds(omu_Arguments& args, char const* keyword, std::unique_ptr<int[]>& ids) const {
  return ReadIds(args, keyword, VertexOrInteger, ids);
}
