#include "brp_EntitySeq.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "gdy_CommandSequence.h"
#include "gdy_CompositeHit.h"
#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_ThreeNumbers.h"

bool brp_SeqSource::SameRepository(brp_SeqSource const& o) const {
  if (this == &o) return true;
  if (kind_ != o.kind_) return false;
  cow_String path = repository_.PythonPath();
  return !path.IsEmpty() && path == o.repository_.PythonPath();
}

char const* brp_SeqTypeName(int kind) {
  switch (kind) {
    case gdy_CELL_HIT: return "CellArray";
    case gdy_FACE_HIT: return "FaceArray";
    case gdy_EDGE_HIT: return "EdgeArray";
    case gdy_VERTEX_HIT: return "VertexArray";
    case gdy_NODE_HIT: return "MeshNodeArray";
    case gdy_ELEMENT_HIT: return "MeshElementArray";
    default: return "EntityArray";
  }
}

char const* brp_EntityTypeName(int kind) {
  switch (kind) {
    case gdy_CELL_HIT: return "Cell";
    case gdy_FACE_HIT: return "Face";
    case gdy_EDGE_HIT: return "Edge";
    case gdy_VERTEX_HIT: return "Vertex";
    case gdy_NODE_HIT: return "MeshNode";
    case gdy_ELEMENT_HIT: return "MeshElement";
    default: return "Entity";
  }
}

namespace {

std::unique_ptr<omu_PrimTuple> PointTuple(double const p[3]) {
  auto t = std::make_unique<omu_PrimTuple>(3);
  for (int i = 0; i < 3; ++i) t->Put(p[i]);
  return t;
}

// A tuple of three numbers.
bool ReadPoint(omu_Primitive const& v, double out[3]) {
  if (!omu_ReadThreeNumbers(&v, out)) return false;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(out[i])) return false;
  return true;
}

// A position: a point, or a tuple of a point and optionally a normal.
bool ReadPosition(omu_Primitive const& v, double point[3], double normal[3], bool& hasNormal) {
  hasNormal = false;
  if (ReadPoint(v, point)) return true;
  auto const* t = dynamic_cast<omu_PrimTuple const*>(&v);
  if (!t || t->Length() < 1 || t->Length() > 2 || !ReadPoint(*t->ItemAt(0), point)) return false;
  if (t->Length() == 2) {
    if (!ReadPoint(*t->ItemAt(1), normal)) return false;
    hasNormal = true;
  }
  return true;
}

atr_String PointText(double const p[3]) {
  atr_String text("(");
  text << cow_String(p[0]) << ", " << cow_String(p[1]) << ", " << cow_String(p[2]) << ")";
  return text;
}

}  // namespace

// Entities.

omu_InterfaceObj::memberTable const brp_EntityIntObj::members[] = {
    {"index", OMU_GETTER(brp_EntityIntObj, GetIndex), nullptr},
    {"pointOn", OMU_GETTER(brp_EntityIntObj, GetPointOn), nullptr},
    {"instanceName", OMU_GETTER(brp_EntityIntObj, GetInstanceName), nullptr},
    {nullptr, nullptr, nullptr}};

brp_EntityIntObj::brp_EntityIntObj(std::shared_ptr<brp_SeqSource const> source, int index)
    : source_(std::move(source)), index_(index) {
  DescribeType(brp_EntityTypeName(source_->Kind()), nullptr, members);
  if (source_->Repository().HasValue())
    SetShortcut(omu_Shortcut(omu_SimpleDictShortcutImpl(source_->Repository(), index_)));
}

omu_Owned brp_EntityIntObj::GetMember(cow_String const& name, bool& found) {
  // The index and the instance name are the handle's own; the rest is read
  // from the geometry (mesh).
  if (name != "index" && name != "instanceName") source_->CheckCurrent(index_);
  return omu_InterfaceObj::GetMember(name, found);
}

omu_Owned brp_EntityIntObj::CallMethod(cow_String const& name, omu_Arguments& args, bool& found) {
  source_->CheckCurrent(index_);
  return omu_InterfaceObj::CallMethod(name, args, found);
}

omu_Owned brp_EntityIntObj::GetIndex() { return std::make_unique<omu_PrimNumber>(index_); }

omu_Owned brp_EntityIntObj::GetPointOn() {
  double p[3];
  source_->PointOn(index_, p);
  auto t = std::make_unique<omu_PrimTuple>(1);
  t->Put(PointTuple(p));
  return t;
}

omu_Owned brp_EntityIntObj::GetInstanceName() {
  if (source_->InstanceName().IsEmpty()) return std::make_unique<omu_PrimNone>();
  return std::make_unique<omu_PrimString>(source_->InstanceName());
}

bool brp_EntityIntObj::operator==(omu_Primitive const& o) const {
  auto const* e = dynamic_cast<brp_EntityIntObj const*>(&o);
  return e && e->index_ == index_ && source_->SameRepository(*e->source_);
}

// Sequences.

namespace {
omu_ArgDesc const maskArgs[] = {{"mask", omu_ARG_ANY, true, nullptr, "a mask that getMask gave", nullptr},
                                {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const findArgs[] = {
    {"positions", omu_ARG_ANY, false, nullptr, "points (x, y, z), or tuples of a point and a normal", nullptr,
     nullptr, omu_REST_OF_POSITIONS},
    {"coordinates", omu_ARG_TUPLE, false, "none", "the point of one entity", nullptr, "a tuple of three floats",
     omu_BY_KEYWORD},
    {"normal", omu_ARG_TUPLE, false, "none", "a normal that tells faces on the point apart", nullptr,
     "a tuple of three floats", omu_BY_KEYWORD},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const brp_EntitySeqIntObj::methods[] = {
    {"findAt", OMU_METHOD(brp_EntitySeqIntObj, findAt), 0, findArgs,
     "The entities at the positions (a sequence), or the one entity at the coordinates (or None)."},
    {"getSequenceFromMask", OMU_METHOD(brp_EntitySeqIntObj, getSequenceFromMask), 0, maskArgs,
     "The entities of the part or instance that the mask names."},
    {"getMask", OMU_METHOD(brp_EntitySeqIntObj, getMask), 0, omu_NoArguments,
     "A text that names the entities of the sequence."},
    {nullptr, nullptr}};

brp_EntitySeqIntObj::brp_EntitySeqIntObj(int kind, std::vector<Item> items) : kind_(kind), items_(std::move(items)) {
  DescribeType(brp_SeqTypeName(kind_), methods, nullptr);
}

brp_EntitySeqIntObj::brp_EntitySeqIntObj(std::shared_ptr<brp_SeqSource const> const& source) : kind_(source->Kind()) {
  DescribeType(brp_SeqTypeName(kind_), methods, nullptr);
  int n = source->Count();
  items_.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) items_.push_back({source, i});
  SetShortcut(source->Repository());
}

std::vector<int> brp_EntitySeqIntObj::Indices() const {
  std::vector<int> out;
  out.reserve(items_.size());
  for (Item const& i : items_) out.push_back(i.index);
  return out;
}

std::unique_ptr<brp_EntitySeqIntObj> brp_EntitySeqIntObj::MakeSequence(std::vector<Item> items) const {
  return std::make_unique<brp_EntitySeqIntObj>(kind_, std::move(items));
}

omu_Owned brp_EntitySeqIntObj::SequenceItem(int index) {
  if (index < 0 || index >= SequenceLength()) NEX_THROW(omu_IndexErrorException(atr_String("index out of range")));
  Item const& item = items_[std::size_t(index)];
  return item.source->MakeEntity(item.index);
}

omu_Owned brp_EntitySeqIntObj::SequenceSlice(int start, int stop, int step) {
  if (step == 0) NEX_THROW(omu_ValueErrorException(atr_String("slice step cannot be zero")));
  std::vector<Item> out;
  int n = SequenceLength();
  for (int i = start; step > 0 ? i < stop : i > stop; i += step)
    if (i >= 0 && i < n) out.push_back(items_[std::size_t(i)]);
  return MakeSequence(std::move(out));
}

bool brp_EntitySeqIntObj::ReadItems(omu_Primitive const& value, int kind, std::vector<Item>& out) {
  if (auto const* s = dynamic_cast<brp_EntitySeqIntObj const*>(&value)) {
    if (s->kind_ != kind) return false;
    out.insert(out.end(), s->items_.begin(), s->items_.end());
    return true;
  }
  if (auto const* e = dynamic_cast<brp_EntityIntObj const*>(&value)) {
    if (e->Kind() != kind) return false;
    out.push_back({e->Source(), e->Index()});
    return true;
  }
  if (auto const* t = dynamic_cast<omu_PrimTuple const*>(&value)) {
    std::vector<Item> items;
    for (int i = 0; i < t->Length(); ++i)
      if (!ReadItems(*t->ItemAt(i), kind, items)) return false;
    out.insert(out.end(), items.begin(), items.end());
    return true;
  }
  return false;
}

omu_Owned brp_EntitySeqIntObj::AddOperation(omu_Primitive const& other) {
  std::vector<Item> items = items_;
  if (dynamic_cast<omu_PrimTuple const*>(&other) || !ReadItems(other, kind_, items)) {
    atr_String text("unsupported operand type(s) for +: '");
    text << TypeString() << "' and '" << other.TypeString() << "'";
    NEX_THROW(omu_TypeErrorException(text));
  }
  // Entities of two parts never join (instances of an assembly do).
  auto owner = [](Item const& i) {
    std::string path = i.source->Repository().PythonPath().Std();
    return path.substr(0, path.rfind('.'));
  };
  for (Item const& i : items)
    if (i.source->InstanceName().IsEmpty() && items.front().source->InstanceName().IsEmpty() &&
        owner(i) != owner(items.front())) {
      atr_String text("Entities of ");
      text << owner(items.front()).c_str() << " and of " << owner(i).c_str()
           << " cannot be joined: a sequence holds the entities of one part";
      NEX_THROW(omu_ValueErrorException(text));
    }
  return MakeSequence(std::move(items));
}

omu_Owned brp_EntitySeqIntObj::findAt(omu_Arguments& args) {
  // The distinct sources, in order; the search runs in each and keeps the
  // entities this sequence holds.
  std::vector<brp_SeqSource const*> sources;
  std::map<std::pair<brp_SeqSource const*, int>, std::size_t> held;
  for (std::size_t k = 0; k < items_.size(); ++k) {
    Item const& i = items_[k];
    if (held.emplace(std::make_pair(i.source.get(), i.index), k).second &&
        std::find(sources.begin(), sources.end(), i.source.get()) == sources.end())
      sources.push_back(i.source.get());
  }
  auto find = [&](double const p[3], double const* normal, Item& found) {
    for (auto const* s : sources) {
      int index = s->FindAt(p, normal);
      auto it = index < 0 ? held.end() : held.find(std::make_pair(s, index));
      if (it == held.end()) continue;
      found = items_[it->second];
      return true;
    }
    return false;
  };
  auto bad = [&](char const* what) {
    atr_String text("findAt() ");
    text << what;
    NEX_THROW(omu_TypeErrorException(text));
  };

  double point[3], normal[3];
  omu_Primitive const* coordinates = args.Value("coordinates");
  omu_Primitive const* normalValue = args.Value("normal");
  if (coordinates && !ReadPoint(*coordinates, point)) bad("argument 'coordinates' must be a tuple of three floats");
  if (normalValue && !ReadPoint(*normalValue, normal)) bad("argument 'normal' must be a tuple of three floats");
  bool hasPoint = coordinates != nullptr, hasNormal = normalValue != nullptr;
  omu_PrimTuple const given = args.Sequence("positions");
  std::vector<omu_Primitive const*> positions;
  for (int i = 0; i < given.Length(); ++i) positions.push_back(given.ItemAt(i));
  if (hasPoint || hasNormal) {
    if (!hasPoint) bad("missing required argument 'coordinates'");
    if (!positions.empty()) bad("takes either positions or the keyword 'coordinates', not both");
    Item found{};
    if (!find(point, hasNormal ? normal : nullptr, found)) return std::make_unique<omu_PrimNone>();
    return found.source->MakeEntity(found.index);
  }
  if (positions.empty()) bad("missing required argument 'coordinates'");
  std::vector<Item> out;
  for (omu_Primitive const* p : positions) {
    bool withNormal = false;
    if (!ReadPosition(*p, point, normal, withNormal))
      bad("positions must be points (x, y, z) or tuples of a point and a normal");
    Item found{};
    if (!find(point, withNormal ? normal : nullptr, found)) {
      atr_String text("findAt(): no ");
      text << brp_EntityTypeName(kind_) << " at " << PointText(point);
      NEX_THROW(omu_ValueErrorException(text));
    }
    out.push_back(found);
  }
  return MakeSequence(std::move(out));
}

omu_Owned brp_EntitySeqIntObj::getSequenceFromMask(omu_Arguments& args) {
  omu_Primitive* value = args.Value("mask");
  // A text, or a tuple of one text.
  if (auto const* t = dynamic_cast<omu_PrimTuple const*>(value); t && t->Length() == 1) value = t->ItemAt(0);
  auto const* s = dynamic_cast<omu_PrimString const*>(value);
  if (!s) NEX_THROW(omu_TypeErrorException(atr_String("getSequenceFromMask() argument 'mask' must be str")));
  std::vector<Item> out;
  for (int i : gdy_ReadSequenceMask(s->Value())) {
    if (i >= SequenceLength()) {
      atr_String text("The mask selects entity ");
      text << cow_String(i) << " of a sequence of " << cow_String(SequenceLength());
      NEX_THROW(omu_IndexErrorException(text));
    }
    out.push_back(items_[std::size_t(i)]);
  }
  return MakeSequence(std::move(out));
}

omu_Owned brp_EntitySeqIntObj::getMask(omu_Arguments&) {
  for (Item const& i : items_)
    if (!i.source->SameRepository(*items_.front().source))
      NEX_THROW(omu_ValueErrorException(atr_String("getMask() needs entities of one part or instance")));
  cow_List<int> indices;
  for (Item const& i : items_) indices.Append(i.index);
  cow_String literal = gdy_createCommandSequenceInMask(cow_String(), indices);
  // The literal without its quotes.
  return std::make_unique<omu_PrimString>(cow_String(literal.View().substr(1, literal.Length() - 2)));
}

bool brp_EntitySeqIntObj::operator==(omu_Primitive const& o) const {
  auto const* s = dynamic_cast<brp_EntitySeqIntObj const*>(&o);
  if (!s || s->kind_ != kind_ || s->items_.size() != items_.size()) return false;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].index != s->items_[i].index || !items_[i].source->SameRepository(*s->items_[i].source)) return false;
  return true;
}

cow_String brp_EntitySeqIntObj::FullRepr() const {
  cow_String path = BaseShortcut().PythonPath();
  if (!path.IsEmpty()) return path;
  cow_String text("<");
  text << TypeString() << " of " << long(items_.size()) << ">";
  return text;
}
