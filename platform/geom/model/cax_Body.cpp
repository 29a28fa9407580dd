#include "cax_Body.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <type_traits>
#include <unordered_set>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESControl_Reader.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Shell.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_TShape.hxx>
#include <Transfer_TransientProcess.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XSControl_Reader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include "cax_ChildRun.h"
#include "cax_IgesSections.h"
#include "cax_KernelSignals.h"
#include "cax_StepEntities.h"
#include "cax_StepReader.h"
#include "cax_TranslatorLog.h"
#include "gsl_Util.h"
#include "nex_Exception.h"

namespace {
struct ErrorState {
  int number = cax_NoError;
  std::string text;
};
ErrorState& Error() {
  static ErrorState e;
  return e;
}
char const kBlobMagic[] = "TRVBODY1";
}  // namespace

void cax_ClearError() {
  Error().number = cax_NoError;
  Error().text.clear();
}
int cax_GetErrorNumber() { return Error().number; }
char const* cax_GetErrorString() { return Error().text.empty() ? nullptr : Error().text.c_str(); }

void cax_SetError(int number, char const* text) {
  Error().number = number;
  Error().text = text ? text : "";
}

void cax_SetError(char const* text) {
  if (Error().number == cax_NoError) Error().number = cax_KernelError;
  Error().text = text ? text : "";
}

namespace {
// A signal inside the operation jumps back here and leaves as an exception.
bool RunCatchingSignals(std::function<bool()> const& operation) {
  cax_GuardedScope scope;
  OCC_CATCH_SIGNALS
  return operation();
}
}  // namespace

bool cax_RunGuarded(std::function<bool()> const& operation) {
  cax_InstallKernelSignals();
  try {
    return RunCatchingSignals(operation);
  } catch (std::bad_alloc const&) {
    cax_SetError(cax_OutOfMemoryError, "Out of memory");
  } catch (Standard_OutOfMemory const&) {
    cax_SetError(cax_OutOfMemoryError, "Out of memory");
  } catch (nex_OutOfMemoryException const&) {
    cax_SetError(cax_OutOfMemoryError, "Out of memory");
  } catch (Standard_Failure const& f) {
    // The kernel's own words when they say something to a user.
    std::string text = f.GetMessageString() ? f.GetMessageString() : "";
    if (text.empty() || cax_IsKernelJargon(text)) text = "the geometry kernel failed on a damaged shape";
    cax_SetError(cax_KernelError, text.c_str());
  }
  return false;
}

namespace {
int NumberOfFaces(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return 0;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  return faces.Extent();
}
}  // namespace

void cax_Body::SetShape(TopoDS_Shape const& s) {
  // Colours are kept by face number; another set of faces cannot keep them.
  if (!colours_.empty() && NumberOfFaces(s) != NumberOfFaces(shape_)) colours_.clear();
  shape_ = s;
}

std::size_t cax_Body::KeyOf(TopoDS_Shape const& entity, std::string const& name) {
  std::size_t h = std::hash<void const*>()(entity.TShape().get());
  h ^= std::size_t(entity.Location().HashCode(IntegerLast())) * 0x9e3779b97f4a7c15ULL;
  return h ^ (std::hash<std::string>()(name) << 1);
}

void cax_Body::SetStringAttribute(TopoDS_Shape const& entity, std::string const& name, std::string const& value) {
  std::size_t key = KeyOf(entity, name);
  auto range = index_.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    cax_StringAttribute& a = strings_[it->second];
    if (a.name == name && a.entity.IsSame(entity)) {
      a.value = value;
      return;
    }
  }
  index_.emplace(key, strings_.size());
  strings_.push_back({entity, name, value});
}

void cax_Body::AppendStringAttribute(TopoDS_Shape const& entity, std::string const& name, std::string const& value) {
  index_.emplace(KeyOf(entity, name), strings_.size());
  strings_.push_back({entity, name, value});
}

void cax_Body::RemoveStringAttributes(std::string const& name) {
  strings_.erase(std::remove_if(strings_.begin(), strings_.end(),
                                [&](cax_StringAttribute const& a) { return a.name == name; }),
                 strings_.end());
  Reindex();
}

void cax_Body::RenameStringAttributes(std::string const& from, std::string const& to) {
  std::vector<cax_StringAttribute> kept, renamed;
  kept.reserve(strings_.size());
  for (cax_StringAttribute& a : strings_) {
    if (a.name == from) {
      renamed.push_back(std::move(a));
      renamed.back().name = to;
    } else if (a.name != to) {
      kept.push_back(std::move(a));
    }
  }
  for (cax_StringAttribute& a : renamed) kept.push_back(std::move(a));
  strings_ = std::move(kept);
  Reindex();
}

void cax_Body::Reindex() {
  index_.clear();
  index_.reserve(strings_.size());
  for (std::size_t i = 0; i < strings_.size(); ++i) index_.emplace(KeyOf(strings_[i].entity, strings_[i].name), i);
}

void cax_Body::AddStringAttributes(std::vector<cax_StringAttribute> const& attributes) {
  for (cax_StringAttribute const& a : attributes) SetStringAttribute(a.entity, a.name, a.value);
}

cax_BODY cax_Body_CreateBody(TopoDS_Shape const& shape) { return new cax_Body(shape); }

void cax_Entity_SetStringAttribute(cax_BODY body, TopoDS_Shape const& entity, char const* name, char const* value) {
  if (body && !entity.IsNull() && name) body->SetStringAttribute(entity, name, value ? value : "");
}

cax_BODY cax_CopyBody(cax_BODY body) {
  if (!body) return nullptr;
  cax_BODY copy = nullptr;
  cax_RunGuarded([&] {
    if (body->IsNull()) {
      copy = new cax_Body(TopoDS_Shape());
      return true;
    }
    BRepBuilderAPI_Copy deep(body->Shape());
    copy = new cax_Body(deep.Shape());
    copy->SetFaceColours(body->FaceColours());
    for (cax_StringAttribute const& a : body->StringAttributes())
      copy->AppendStringAttribute(deep.ModifiedShape(a.entity), a.name, a.value);
    return true;
  });
  return copy;
}

void cax_DeleteBody(cax_BODY body) { delete body; }

namespace {
bool TransformBody(cax_BODY body, gp_Trsf const& t) {
  if (!body || body->IsNull()) {
    cax_SetError(cax_BadInputError, "No body");
    return false;
  }
  return cax_RunGuarded([&] {
    BRepBuilderAPI_Transform tr(body->Shape(), t, true);
    if (!tr.IsDone()) return false;
    body->SetShape(tr.Shape());
    return true;
  });
}
}  // namespace

bool cax_ScaleBody(cax_BODY body, double factor, gsl_Point const& origin) {
  if (factor <= 0.0) {
    cax_SetError(cax_BadInputError, "The scale factor must be positive");
    return false;
  }
  gp_Trsf t;
  t.SetScale(gp_Pnt(origin.x(), origin.y(), origin.z()), factor);
  return TransformBody(body, t);
}

bool cax_MirrorBody(cax_BODY body, gsl_Point const& origin, gsl_Vector const& normal) {
  if (normal.IsZero()) {
    cax_SetError(cax_BadInputError, "The mirror plane needs a normal");
    return false;
  }
  gp_Trsf t;
  t.SetMirror(gp_Ax2(gp_Pnt(origin.x(), origin.y(), origin.z()), gp_Dir(normal.x(), normal.y(), normal.z())));
  return TransformBody(body, t);
}

int cax_NumberOfCells(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return 0;
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(shape, TopAbs_SOLID, m);
  return m.Extent();
}

bool cax_CheckBody(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return false;
  bool ok = false;
  cax_RunGuarded([&] {
    ok = BRepCheck_Analyzer(shape).IsValid();
    return ok;
  });
  return ok;
}

double cax_MaxTolerance(TopoDS_Shape const& shape) {
  double t = 0.0;
  if (shape.IsNull()) return t;
  for (TopExp_Explorer e(shape, TopAbs_VERTEX); e.More(); e.Next())
    t = std::max(t, BRep_Tool::Tolerance(TopoDS::Vertex(e.Current())));
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next())
    t = std::max(t, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
    t = std::max(t, BRep_Tool::Tolerance(TopoDS::Face(e.Current())));
  return t;
}

bool cax_HasTolerantEntities(TopoDS_Shape const& shape) {
  return cax_MaxTolerance(shape) > gsl_Util::DistanceResolution();
}

namespace {
bool FixBody(cax_BODY body, bool solid) {
  if (!body || body->IsNull()) {
    cax_SetError(cax_BadInputError, "No body");
    return false;
  }
  return cax_RunGuarded([&] {
    Handle(ShapeFix_Shape) fix = new ShapeFix_Shape(body->Shape());
    fix->FixSolidMode() = solid ? 1 : 0;
    fix->Perform();
    TopoDS_Shape s = fix->Shape();
    if (s.IsNull()) return false;
    body->SetShape(s);
    return true;
  });
}
}  // namespace

bool cax_Repair_Fix3DBody(cax_BODY body) { return FixBody(body, true); }
bool cax_Repair_Fix2DBody(cax_BODY body) { return FixBody(body, false); }

bool cax_Repair_RemoveInvalidGeometry(cax_BODY body) {
  if (!body || body->IsNull()) {
    cax_SetError(cax_BadInputError, "No body");
    return false;
  }
  return cax_RunGuarded([&] {
    // Keep the faces the checker accepts; heal what is left.
    BRepCheck_Analyzer check(body->Shape(), false);
    if (check.IsValid()) return true;
    TopoDS_Compound kept;
    BRep_Builder b;
    b.MakeCompound(kept);
    int n = 0;
    for (TopExp_Explorer e(body->Shape(), TopAbs_FACE); e.More(); e.Next())
      if (BRepCheck_Analyzer(e.Current(), false).IsValid()) {
        b.Add(kept, e.Current());
        ++n;
      }
    if (n == 0) return false;
    cax_Body healed(kept);
    if (!FixBody(&healed, false)) return false;
    body->SetShape(healed.Shape());
    return true;
  });
}

std::string cax_WriteBodyToBlob(TopoDS_Shape const& shape) {
  std::ostringstream os(std::ios::binary);
  os.write(kBlobMagic, sizeof kBlobMagic - 1);
  if (!cax_RunGuarded([&] {
        BinTools::Write(shape, os, false, false, BinTools_FormatVersion_CURRENT);
        return true;
      }))
    return std::string();
  return os.str();
}

namespace {
// Every shape of the graph has a type and an orientation of the enumerations
// and a shape beneath it; nothing else of the kernel may look at it before.
// Orientations are not composed on the way down (that reads a table by them).
// The stored orientation as a plain number: loading a damaged value as the
// enumeration would itself be undefined. Its place in the shape is found
// once, by the bytes two orientations change.
unsigned RawOrientation(TopoDS_Shape const& s) {
  static std::size_t const at = [] {
    TopoDS_Shape a, b;
    a.Orientation(TopAbs_FORWARD);
    b.Orientation(TopAbs_EXTERNAL);
    unsigned char ba[sizeof(TopoDS_Shape)], bb[sizeof(TopoDS_Shape)];
    std::memcpy(ba, static_cast<void const*>(&a), sizeof ba);
    std::memcpy(bb, static_cast<void const*>(&b), sizeof bb);
    std::size_t k = 0;
    while (k < sizeof ba && ba[k] == bb[k]) ++k;
    return k - k % sizeof(TopAbs_Orientation);
  }();
  std::underlying_type_t<TopAbs_Orientation> v;
  std::memcpy(&v, reinterpret_cast<unsigned char const*>(static_cast<void const*>(&s)) + at, sizeof v);
  return unsigned(v);
}

bool IsSoundGraph(TopoDS_Shape const& s, std::unordered_set<TopoDS_TShape const*>& seen, int depth) {
  if (s.TShape().IsNull() || depth > 1000) return false;
  if (RawOrientation(s) > unsigned(TopAbs_EXTERNAL)) return false;
  if (unsigned(s.TShape()->ShapeType()) > unsigned(TopAbs_SHAPE)) return false;
  if (!seen.insert(s.TShape().get()).second) return true;
  for (TopoDS_Iterator it(s, false, false); it.More(); it.Next())
    if (!IsSoundGraph(it.Value(), seen, depth + 1)) return false;
  return true;
}
}  // namespace

bool cax_IsSoundBody(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return false;
  std::unordered_set<TopoDS_TShape const*> seen;
  bool sound = false;
  cax_RunGuarded([&] {
    sound = IsSoundGraph(shape, seen, 0);
    return sound;
  });
  return sound;
}

TopoDS_Shape cax_ReadBodyFromBlob(std::string const& blob) {
  TopoDS_Shape s;
  std::size_t m = sizeof kBlobMagic - 1;
  if (blob.size() < m || blob.compare(0, m, kBlobMagic) != 0) {
    cax_SetError(cax_FileError, "The record does not hold a body");
    return s;
  }
  std::istringstream is(blob.substr(m), std::ios::binary);
  bool ok;
  {
    // The reader's complaints ("File was not written with this version...")
    // stay off standard output.
    cax_TranslatorLog quiet;
    ok = cax_RunGuarded([&] {
      BinTools::Read(s, is);
      return !is.bad();
    });
  }
  if (ok && !s.IsNull() && !cax_IsSoundBody(s)) ok = false;
  if (!ok) {
    if (cax_GetErrorNumber() != cax_OutOfMemoryError) cax_SetError(cax_FileError, "The record does not hold a body");
    return TopoDS_Shape();
  }
  return s;
}

namespace {
std::string Extension(std::string const& path) {
  std::size_t dot = path.find_last_of('.');
  std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = path.substr(dot + 1);
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return e;
}

// The reason a file could not be read, as the error text.
void ReadError(std::string const& reason) { cax_SetError(cax_FileError, reason.c_str()); }

// Why `path` cannot be read as a body file, or empty when it can be opened.
std::string Unreadable(std::string const& path) {
  if (path.find('\0') != std::string::npos) return "the path holds a NUL byte";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::string("the file cannot be found (") + std::strerror(errno) + ")";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_size == 0) return "the file is empty";
  std::ifstream probe(path, std::ios::binary);
  if (!probe) return std::string("the file cannot be opened (") + std::strerror(errno) + ")";
  return std::string();
}

std::string Status(IFSelect_ReturnStatus status, char const* kind) {
  switch (status) {
    case IFSelect_RetVoid: return std::string("the file holds no ") + kind + " data";
    case IFSelect_RetFail: return std::string("the ") + kind + " reader could not parse the file";
    default: return std::string("the file is not a readable ") + kind + " file";
  }
}

std::string Clear(std::string reason, std::string const& complaint);

std::string WithComplaint(std::string reason, cax_TranslatorLog const& log) {
  return Clear(std::move(reason), log.FirstComplaint());
}

// The first failure the translator recorded, naming its entity ("#33: ..."),
// or empty.
std::string FirstFail(Interface_CheckIterator const& checks, Handle(Interface_InterfaceModel) const& model) {
  for (checks.Start(); checks.More(); checks.Next()) {
    Handle(Interface_Check) const& c = checks.Value();
    if (c.IsNull() || c->NbFails() == 0) continue;
    std::string text;
    for (int i = 1; i <= c->NbFails() && text.empty(); ++i)
      if (!cax_IsKernelJargon(c->CFail(i))) text = c->CFail(i);
    if (c->HasEntity() && !model.IsNull()) {
      Handle(TCollection_HAsciiString) label = model->StringLabel(c->Entity());
      if (!label.IsNull()) text = std::string(label->ToCString()) + (text.empty() ? "" : ": " + text);
    }
    if (text.empty()) text = "an entity the translator does not name";
    return text;
  }
  return std::string();
}

// Empty when the translated shape holds at least as many solids as the
// STEP model defines (instances of one solid count each); otherwise how
// many it made: a solid the translator dropped must not go unnoticed.
std::string LostSolids(Handle(Interface_InterfaceModel) const& model, TopoDS_Shape const& shape) {
  if (model.IsNull()) return std::string();
  int defined = 0;
  for (int i = 1; i <= model->NbEntities(); ++i)
    if (model->Value(i)->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep))) ++defined;
  TopTools_IndexedMapOfShape solids;
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  if (solids.Extent() >= defined) return std::string();
  return "made " + std::to_string(solids.Extent()) + " of the file's " + std::to_string(defined) + " solids";
}

// Reads and translates a STEP or IGES file through `r` (`read` reads it,
// `transfer` translates its roots and gives the shape). A file with entities
// the translator could not read or translate is refused, not half read.
template <class Read, class Transfer>
bool Translate(XSControl_Reader& r, Read read, Transfer transfer, char const* kind, TopoDS_Shape& result,
               std::string& reason, cax_TranslatorLog const& log) {
  IFSelect_ReturnStatus status = read();
  if (status != IFSelect_RetDone) {
    if (reason.empty()) reason = WithComplaint(Status(status, kind), log);
    return false;
  }
  std::string fail = FirstFail(r.WS()->ModelCheckList(false), r.Model());
  if (!fail.empty()) {
    reason = std::string("the ") + kind + " file has a damaged entity: " + fail;
    return false;
  }
  result = transfer();
  fail = FirstFail(r.WS()->MapReader()->CheckList(false), r.Model());
  if (!fail.empty()) {
    reason = std::string("the ") + kind + " translator could not translate an entity: " + fail;
    result.Nullify();
    return false;
  }
  if (result.IsNull()) {
    reason = WithComplaint(std::string("the ") + kind + " file holds no shape that could be translated", log);
    return false;
  }
  std::string lost = std::strcmp(kind, "STEP") == 0 ? LostSolids(r.Model(), result) : std::string();
  if (!lost.empty()) {
    reason = "the STEP translator " + lost;
    result.Nullify();
    return false;
  }
  return true;
}

int Channel(double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// The colours of the faces of `shape` that the document gives: a face's own
// surface (or general) colour, else that of a shell or solid it lies in.
void CollectFaceColours(Handle(TDocStd_Document) const& doc, TopoDS_Shape const& shape,
                        std::vector<cax_FaceColour>& out) {
  Handle(XCAFDoc_ColorTool) tool = XCAFDoc_DocumentTool::ColorTool(doc->Main());
  if (tool.IsNull()) return;
  // Each lookup below searches the document's shapes; a file that defines
  // no colour needs none (10,000 faces took minutes).
  TDF_LabelSequence defined;
  tool->GetColors(defined);
  if (defined.IsEmpty()) return;
  auto colourOf = [&](TopoDS_Shape const& s, Quantity_Color& c) {
    return tool->GetColor(s, XCAFDoc_ColorSurf, c) || tool->GetColor(s, XCAFDoc_ColorGen, c);
  };
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  std::vector<bool> coloured(std::size_t(faces.Extent()) + 1, false);
  std::vector<cax_FaceColour> found(std::size_t(faces.Extent()) + 1);
  auto record = [&](int i, Quantity_Color const& c) {
    found[std::size_t(i)] = cax_FaceColour{i, Channel(c.Red()), Channel(c.Green()), Channel(c.Blue())};
    coloured[std::size_t(i)] = true;
  };
  for (int i = 1; i <= faces.Extent(); ++i) {
    Quantity_Color c;
    if (colourOf(faces(i), c)) record(i, c);
  }
  // A colour of a shell, then of a solid, reaches the faces without their own.
  for (TopAbs_ShapeEnum kind : {TopAbs_SHELL, TopAbs_SOLID}) {
    TopTools_IndexedMapOfShape holders;
    TopExp::MapShapes(shape, kind, holders);
    for (int h = 1; h <= holders.Extent(); ++h) {
      Quantity_Color c;
      if (!colourOf(holders(h), c)) continue;
      for (TopExp_Explorer e(holders(h), TopAbs_FACE); e.More(); e.Next()) {
        int i = faces.FindIndex(e.Current());
        if (i > 0 && !coloured[std::size_t(i)]) record(i, c);
      }
    }
  }
  for (int i = 1; i <= faces.Extent(); ++i)
    if (coloured[std::size_t(i)]) out.push_back(found[std::size_t(i)]);
}

// A document of its own for a document reader, freed with its handle (no
// application needed).
Handle(TDocStd_Document) NewDocument() {
  Handle(TDocStd_Document) doc = new TDocStd_Document("MDTV-XCAF");
  XCAFDoc_DocumentTool::Set(doc->Main(), false);
  return doc;
}

// Stops the kernel's BREP reader once its stream has failed: a damaged
// count would otherwise keep its loops reading nothing for billions of turns.
class StreamWatch : public Message_ProgressIndicator {
public:
  explicit StreamWatch(std::istream const& in) : in_(in) {}
  Standard_Boolean UserBreak() override { return in_.fail(); }
  void Show(Message_ProgressScope const&, Standard_Boolean) override {}

private:
  std::istream const& in_;
};

// The bytes of a file, telling when a reader has asked for more than there are.
class FileBytes : public std::streambuf {
public:
  explicit FileBytes(std::string text) : text_(std::move(text)) {
    char* b = text_.data();
    setg(b, b, b + text_.size());
  }
  bool Exhausted() const { return exhausted_.load(); }

protected:
  int_type underflow() override {
    exhausted_.store(true);
    return traits_type::eof();
  }

private:
  std::string text_;
  std::atomic<bool> exhausted_{false};
};

// Some loops of the kernel's BREP reader go on reading a stream at its end
// (a truncated vertex or edge). Once the reader has run past the end and
// is still busy a moment later, the file is cut short: say so and end.
class CutShortWatch {
public:
  CutShortWatch(FileBytes const& bytes, std::function<void()> cutShort)
      : thread_([this, &bytes, cutShort] {
          std::unique_lock<std::mutex> lock(mutex_);
          while (!done_) {
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            if (!done_ && bytes.Exhausted()) {
              if (seen_++ >= 5) cutShort();
            }
          }
        }) {}
  ~CutShortWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  int seen_ = 0;
  std::thread thread_;
};

std::string Clear(std::string reason, std::string const& complaint) {
  return complaint.empty() || cax_IsKernelJargon(complaint) ? reason : reason + ": " + complaint;
}

struct ReadOutcome {
  TopoDS_Shape shape;
  std::vector<cax_FaceColour> colours;
  std::string reason;  // why the file could not be read (when no shape)
};

std::string Encode(ReadOutcome const& o);

// Reads a STEP, IGES or BREP body file in this process. With `colours`,
// STEP and IGES files go through their document readers, which give the
// faces' colours too.
ReadOutcome ReadBodyHere(std::string const& path, bool colours, cax_ChildFinish const& finish) {
  ReadOutcome out;
  std::string& reason = out.reason;
  TopoDS_Shape& result = out.shape;
  std::string ext = Extension(path);
  bool step = ext == "step" || ext == "stp", iges = ext == "iges" || ext == "igs";
  std::string text;
  if (step) {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (iges) {
    std::ifstream in(path, std::ios::binary);
    std::string fault = cax_IgesSectionFault(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!fault.empty()) {
      reason = fault;
      return out;
    }
  }
  // Our own reader of the STEP text, in place of the kernel's parser.
  auto readStep = [&](XSControl_Reader& r) {
    std::string fault = cax_ReadStepText(text, path.c_str(), r.WS());
    if (fault.empty()) return IFSelect_RetDone;
    reason = "the STEP reader could not parse the file: " + fault;
    return IFSelect_RetError;
  };
  bool ok;
  {
    // The translators print their progress and complaints: keep them off
    // standard output, and use the complaints as the reason.
    cax_TranslatorLog log;
    ok = cax_RunGuarded([&] {
      if (step && colours) {
        STEPCAFControl_Reader r;
        r.SetColorMode(true);
        Handle(TDocStd_Document) doc = NewDocument();
        bool read = Translate(
            r.ChangeReader(), [&] { return readStep(r.ChangeReader()); },
            [&] { return r.Transfer(doc) ? r.ChangeReader().OneShape() : TopoDS_Shape(); }, "STEP", result, reason,
            log);
        if (read) CollectFaceColours(doc, result, out.colours);
        return read;
      }
      if (iges && colours) {
        IGESCAFControl_Reader r;
        r.SetColorMode(true);
        Handle(TDocStd_Document) doc = NewDocument();
        bool read = Translate(
            r, [&] { return r.ReadFile(path.c_str()); },
            [&] { return r.Transfer(doc) ? r.OneShape() : TopoDS_Shape(); }, "IGES", result, reason, log);
        if (read) CollectFaceColours(doc, result, out.colours);
        return read;
      }
      if (step || iges) {
        std::unique_ptr<XSControl_Reader> r;
        if (step)
          r = std::make_unique<STEPControl_Reader>();
        else
          r = std::make_unique<IGESControl_Reader>();
        return Translate(
            *r, [&] { return step ? readStep(*r) : r->ReadFile(path.c_str()); },
            [&] {
              r->TransferRoots();
              return r->OneShape();
            },
            step ? "STEP" : "IGES", result, reason, log);
      }
      std::ifstream file(path, std::ios::binary);
      FileBytes bytes{std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
      std::istream in(&bytes);
      Handle(StreamWatch) watch = new StreamWatch(in);
      BRep_Builder b;
      {
        CutShortWatch cut(bytes, [&] {
          ReadOutcome cutShort;
          cutShort.reason = "the BREP file is cut short: it ends before its last shape";
          finish(Encode(cutShort));
        });
        BRepTools::Read(result, in, b, watch->Start());
      }
      if (in.fail() || result.IsNull()) {
        result.Nullify();
        std::ifstream head(path, std::ios::binary);
        std::string line;
        bool brep = false;
        for (int k = 0; k < 3 && std::getline(head, line); ++k)
          brep = brep || (line.rfind("CASCADE Topology V", 0) == 0 && line.find("Matra-Datavision") != std::string::npos);
        reason = brep && bytes.Exhausted() ? "the BREP file is cut short: it ends before its last shape"
                 : brep                    ? "the BREP file is damaged: its text does not follow the format"
                                           : Clear("the file is not a readable BREP file", log.FirstComplaint());
        return false;
      }
      return true;
    });
    if (!ok && reason.empty()) {
      char const* kernel = cax_GetErrorString();
      std::string what = step ? "STEP translator" : iges ? "IGES translator" : "BREP reader";
      reason = Clear("the " + what + " failed on a damaged entity", kernel ? kernel : "");
      if (reason.find(':') == std::string::npos) reason = Clear(reason, log.FirstComplaint());
    }
  }
  if (!ok) {
    if (cax_GetErrorNumber() == cax_OutOfMemoryError) {
      struct stat st;
      std::size_t bytes = ::stat(path.c_str(), &st) == 0 ? std::size_t(st.st_size) : 0;
      reason = "the reader asked for more memory than a file of its size may take (" +
               std::to_string(cax_FileReadLimits(bytes).memory >> 20) + " MB): a count in it may be damaged";
    }
    out.shape.Nullify();
    out.colours.clear();
  }
  return out;
}

// The outcome of a read as bytes, for the reading process to hand back.
void PutField(std::string& out, std::string const& field) {
  out += std::to_string(field.size());
  out += '\n';
  out += field;
}

bool GetField(std::string const& in, std::size_t& at, std::string& field) {
  std::size_t nl = in.find('\n', at);
  if (nl == std::string::npos) return false;
  std::size_t n = std::strtoull(in.c_str() + at, nullptr, 10);
  if (nl + 1 + n > in.size()) return false;
  field = in.substr(nl + 1, n);
  at = nl + 1 + n;
  return true;
}

std::string Encode(ReadOutcome const& o) {
  std::string out, colours;
  PutField(out, o.reason);
  PutField(out, o.shape.IsNull() ? std::string() : cax_WriteBodyToBlob(o.shape));
  for (cax_FaceColour const& c : o.colours)
    colours += std::to_string(c.face) + ' ' + std::to_string(c.red) + ' ' + std::to_string(c.green) + ' ' +
               std::to_string(c.blue) + ' ';
  PutField(out, colours);
  return out;
}

bool Decode(std::string const& in, ReadOutcome& o) {
  std::size_t at = 0;
  std::string blob, colours;
  if (!GetField(in, at, o.reason) || !GetField(in, at, blob) || !GetField(in, at, colours)) return false;
  if (!blob.empty()) {
    o.shape = cax_ReadBodyFromBlob(blob);
    if (o.shape.IsNull()) return false;
  }
  std::istringstream c(colours);
  cax_FaceColour f;
  while (c >> f.face >> f.red >> f.green >> f.blue) o.colours.push_back(f);
  return true;
}

// Reads a body file in a process of its own, bounded in time and memory
// by the file's size (see cax_ChildRun.h): nothing a damaged file makes the
// kernel's readers do (loop, grow, end the process, print) reaches ours.
TopoDS_Shape ReadBody(std::string const& path, std::vector<cax_FaceColour>* colours) {
  std::string reason = Unreadable(path);
  if (!reason.empty()) {
    ReadError(reason);
    return TopoDS_Shape();
  }
  struct stat st;
  ::stat(path.c_str(), &st);
  cax_ChildOutcome child =
      cax_RunInChild([&](cax_ChildFinish const& finish) { return Encode(ReadBodyHere(path, colours != nullptr, finish)); },
                     cax_FileReadLimits(std::size_t(st.st_size)));
  ReadOutcome o;
  if (child.ending == cax_ChildOutcome::NOT_STARTED) {
    // No process to spare: read here, unbounded, rather than not at all.
    o = ReadBodyHere(path, colours != nullptr, [](std::string const&) {});
  } else if (child.ending != cax_ChildOutcome::FINISHED) {
    ReadError(child.ending == cax_ChildOutcome::TIMED_OUT ? child.reason + " (the bound for a file of this size)"
                                                          : child.reason);
    return TopoDS_Shape();
  } else if (!Decode(child.output, o)) {
    ReadError("the reader's result could not be taken over");
    return TopoDS_Shape();
  }
  if (o.shape.IsNull()) {
    ReadError(o.reason.empty() ? "the file holds no shape" : o.reason);
    return TopoDS_Shape();
  }
  if (colours) colours->insert(colours->end(), o.colours.begin(), o.colours.end());
  return o.shape;
}
}  // namespace

TopoDS_Shape cax_ReadBodyFile(std::string const& path, std::vector<cax_FaceColour>& colours) {
  return ReadBody(path, &colours);
}

TopoDS_Shape cax_ReadBodyFile(std::string const& path) { return ReadBody(path, nullptr); }

bool cax_WriteBodyFile(TopoDS_Shape const& shape, std::string const& path) {
  bool ok = !shape.IsNull() && cax_RunGuarded([&] { return bool(BRepTools::Write(shape, path.c_str())); });
  if (!ok && cax_GetErrorNumber() != cax_OutOfMemoryError) {
    std::string text = "Cannot write the body file " + path;
    cax_SetError(cax_FileError, text.c_str());
  }
  return ok;
}

bool cax_WriteStepFile(TopoDS_Shape const& shape, std::string const& path) {
  bool ok = !shape.IsNull() && cax_RunGuarded([&] {
    cax_TranslatorLog quiet;
    STEPControl_Writer w;
    if (w.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) return false;
    return w.Write(path.c_str()) == IFSelect_RetDone;
  });
  if (!ok && cax_GetErrorNumber() != cax_OutOfMemoryError) {
    std::string text = "Cannot write the body file " + path;
    cax_SetError(cax_FileError, text.c_str());
  }
  return ok;
}
