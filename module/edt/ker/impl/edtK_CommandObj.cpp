#include "edtK_CommandObj.h"

#include <memory>

#include "brp_HitRecord.h"
#include "cmdK_InterruptMethod.h"
#include "dtf_HitRecord.h"
#include "edtK_Enums.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "omu_Arguments.h"
#include "omu_MethodCall.h"
#include "omu_PrimEnum.h"
#include "rgnK_CommandObj.h"

namespace {
// Positions of the first "=" and the first ")" outside string literals
// (-1 when absent).
void FindOutsideLiterals(std::string const& s, long& equals, long& close) {
  equals = close = -1;
  char quote = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char const c = s[i];
    if (quote) {
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    else if (c == '=' && equals < 0) equals = long(i);
    else if (c == ')' && close < 0) close = long(i);
  }
}

// The first `count` lines of a text, each with its line break.
std::string FirstLines(std::string const& s, int count) {
  std::size_t end = 0;
  for (int k = 0; k < count && end < s.size(); ++k) {
    std::size_t const next = s.find('\n', end);
    end = next == std::string::npos ? s.size() : next + 1;
  }
  std::string out = s.substr(0, end);
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// The variable a line assigns: the text before its "=", trailing blanks
// removed; empty when it assigns nothing or not to a plain identifier.
std::string AssignedName(std::string const& line) {
  long equals = -1, close = -1;
  FindOutsideLiterals(line, equals, close);
  if (equals <= 0) return std::string();
  std::string name = line.substr(0, std::size_t(equals));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  auto const word = [](char c, bool first) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (!first && c >= '0' && c <= '9');
  };
  for (std::size_t i = 0; i < name.size(); ++i)
    if (!word(name[i], i == 0)) return std::string();
  return name;
}

// The second line of a text (without its line break).
std::string SecondLine(std::string const& s) {
  std::size_t const first = s.find('\n');
  if (first == std::string::npos) return std::string();
  std::size_t const end = s.find('\n', first + 1);
  return s.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
}
}  // namespace

cow_String edtK_SelectionExpression(cow_String const& text) {
  std::string const s = text.Std();
  long equals = -1, close = -1;
  FindOutsideLiterals(s, equals, close);
  if (equals > 0 && close >= equals) return cow_String(s.substr(std::size_t(equals + 1), std::size_t(close - equals - 1)).c_str());
  return text;
}

bool edtK_CommandObj::Init() {
  command_ = nullptr;
  display_ = nullptr;
  object_ = nullptr;
  rep_ = nullptr;
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene || !scene->CommandObject() || !scene->PrimaryObject()) return false;
  command_ = scene->CommandObject();
  object_ = static_cast<gdy_Scene const*>(scene)->PrimaryObject();
  rep_ = &object_->ConstGetFeatureList().ConstEvaluatedRep();
  display_ = scene->GetDisplayRepresentation();
  return true;
}

cow_String edtK_CommandObj::Variable() const { return command_ ? command_->TempVariable().Name() : cow_String(); }

void edtK_CommandObj::Send(cow_String const& text) const {
  if (command_ && !text.IsEmpty()) command_->SendCommand(text);
}

void edtK_CommandObj::SendObjectLine() const {
  if (!command_) return;
  cow_String line = command_->GetPrimObjString();
  line << "\n";
  Send(line);
}

void edtK_CommandObj::IssueCall(cow_String const& method, omu_Arguments const& args) const {
  if (!command_) return;
  Send(omu_MethodCall(Variable(), method, args).Text());
}

cow_String edtK_CommandObj::CreateFilteredTemporaries() const {
  if (command_) command_->CreateTemporaries(command_->TempFilter());
  return cow_String();
}

void edtK_CommandObj::NodeCmd(gdy_HitRecord const* datum, double x, double y, double z) {
  if (!Init()) return;
  omu_Arguments args;
  if (datum) {
    command_->CreateTemporaries(32);
    if (!command_->PutDatum(args, *datum, "localCsys")) return;
  }
  omu_PrimTuple xyz(3);
  xyz.Put(x);
  xyz.Put(y);
  xyz.Put(z);
  args.Put(xyz, "coordinates");
  SendObjectLine();
  IssueCall("Node", args);
}

void edtK_CommandObj::EditNodeCmd(cow_String const& temporaries, cow_String const& selection,
                                  gdy_HitRecord const* datum, gsl_Point const& point, bool offset, int omitted,
                                  bool project) {
  if ((omitted & 7) == 7 && !project) return;
  if (!Init()) return;
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(edtK_SelectionExpression(selection)), "nodes");
  if (datum) {
    command_->CreateTemporaries(32);
    if (!command_->PutDatum(args, *datum, "localCsys")) return;
  }
  static char const* const coordinates[3] = {"coordinate1", "coordinate2", "coordinate3"};
  static char const* const offsets[3] = {"offset1", "offset2", "offset3"};
  double const values[3] = {point.X(), point.Y(), point.Z()};
  for (int k = 0; k < 3; ++k)
    if (!(omitted & (4 >> k))) args.Put(values[k], offset ? offsets[k] : coordinates[k]);
  if (project) args.Put(true, "projectToGeometry");
  Send(temporaries);
  IssueCall("editNode", args);
}

void edtK_CommandObj::ProjectNodeCmd(cow_String const& temporaries, cow_String const& selection,
                                     gdy_HitRecord const& reference) {
  if (!Init()) return;
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(edtK_SelectionExpression(selection)), "nodes");
  char const* const keyword = "projectionReference";
  bool put = false;
  if (auto const* d = dynamic_cast<dtf_HitRecord const*>(&reference)) {
    command_->CreateTemporaries(32);
    put = command_->PutDatum(args, *d, keyword);
  } else if (auto const* g = dynamic_cast<brp_HitRecord const*>(&reference)) {
    brp_HitRecord::brp_CType const type = g->EntityType();
    command_->CreateTemporaries(type == brp_HitRecord::brp_FACE ? 4 : type == brp_HitRecord::brp_EDGE ? 2 : 8);
    if (type == brp_HitRecord::brp_FACE) put = command_->PutFace(args, *g, false, keyword);
    else if (type == brp_HitRecord::brp_EDGE) put = command_->PutEdge(args, *g, keyword);
    else if (type == brp_HitRecord::brp_VERTEX) put = command_->PutVertex(args, *g, keyword);
  } else if (auto const* m = dynamic_cast<gdy_CompositeHit const*>(&reference)) {
    std::vector<int> const numbers = m->Numbers();
    if (numbers.empty()) return;
    if (m->Kind() == gdy_NODE_HIT) {
      command_->UpdateTempFilterForPoint();
      CreateFilteredTemporaries();
      put = command_->PutNode(args, m->Context(), numbers.front(), object_, keyword);
    } else if (m->Kind() == gdy_ELEMEDGE_HIT) {
      command_->UpdateTempFilterForEdge();
      CreateFilteredTemporaries();
      put = command_->PutElemEdge(args, m->Context(), numbers.front(), object_, keyword);
    } else if (m->Kind() == gdy_ELEMFACE_HIT) {
      command_->UpdateTempFilterForFace();
      CreateFilteredTemporaries();
      put = command_->PutElemFace(args, m->Context(), numbers.front(), object_, keyword);
    }
  }
  if (!put) return;
  Send(temporaries);
  IssueCall("projectNode", args);
}

void edtK_CommandObj::AdjustMidsideNodeCmd(cow_String const& temporaries, cow_String const& selection,
                                           double parameter) {
  if (!Init()) return;
  if (!temporaries.IsEmpty()) cmdK_InterruptMethod(temporaries, false).RunCommand();
  Send(temporaries);
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(edtK_SelectionExpression(selection)), "cornerNodes");
  args.Put(parameter, "parameter");
  IssueCall("adjustMidsideNode", args);
}

void edtK_CommandObj::SplitElementCmd(gdy_CompositeHitSet const* elements) {
  if (!elements || elements->NumCompositeHits() == 0 || !Init()) return;
  rgnK_CommandObj region;
  cow_String lines, text;
  region.CreateMeshSequence(elements, 2, *command_, lines, text, false);
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(cow_String("elems1")), "elements");
  Send(lines);
  IssueCall("splitElement", args);
}

void edtK_CommandObj::CombineElementCmd(gdy_CompositeHit const* first, gdy_CompositeHit const* second) {
  if (!first || !second) return;
  std::vector<int> const a = first->Numbers(), b = second->Numbers();
  if (a.empty() || b.empty()) return;
  gdy_CompositeHitSet hits;
  auto both =
      std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, first->InstanceId());
  both->AddHit(a.front());
  both->AddHit(b.front());
  hits.AddCompositeHit(std::move(both));
  if (!Init()) return;
  rgnK_CommandObj region;
  cow_String lines, text;
  region.CreateMeshSequence(&hits, 2, *command_, lines, text, false);
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(cow_String("elems1")), "elements");
  Send(lines);
  IssueCall("combineElement", args);
}

bool edtK_CommandObj::PutEdge(omu_Arguments& args, gdy_CompositeHit const& edge) const {
  std::vector<int> const numbers = edge.Numbers();
  if (numbers.empty()) return false;
  command_->UpdateTempFilterForEdge();
  CreateFilteredTemporaries();
  return command_->PutElemEdge(args, edge.Context(), numbers.front(), object_, "edge");
}

void edtK_CommandObj::EdgeCall(char const* method, omu_Arguments const& args) const {
  SendObjectLine();
  IssueCall(method, args);
}

void edtK_CommandObj::SwapMeshEdgeCmd(gdy_CompositeHit const& edge) {
  omu_Arguments args;
  if (!Init() || !PutEdge(args, edge)) return;
  EdgeCall("swapMeshEdge", args);
}

void edtK_CommandObj::SplitMeshEdgeCmd(gdy_CompositeHit const& edge, int mode, double parameter) {
  omu_Arguments args;
  if (!Init() || !PutEdge(args, edge)) return;
  if (mode == 2) args.Put(parameter, "parameter");
  EdgeCall("splitMeshEdge", args);
}

void edtK_CommandObj::CollapseMeshEdgeCmd(gdy_CompositeHit const& edge, bool average, bool reverse) {
  omu_Arguments args;
  if (!Init() || !PutEdge(args, edge)) return;
  edtK_CollapseMethodEnm const method = average ? edtK_AVERAGE : reverse ? edtK_REVERSE : edtK_FORWARD;
  args.Put(std::make_unique<omu_PrimEnum<edtK_CollapseMethodEnm, 1>>(method), "collapseMethod");
  EdgeCall("collapseMeshEdge", args);
}

void edtK_CommandObj::OrientElementsCmd(cow_String const& temporaries, cow_String const& selection,
                                        gdy_CompositeHit const& reference) {
  if (!Init()) return;
  std::vector<int> const numbers = reference.Numbers();
  if (numbers.empty()) return;
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(edtK_SelectionExpression(selection)), "pickedElements");
  bool put = false;
  if (reference.Kind() == gdy_ELEMEDGE_HIT) {
    command_->UpdateTempFilterForEdge();
    CreateFilteredTemporaries();
    put = command_->PutElemEdge(args, reference.Context(), numbers.front(), object_, "referenceRegion");
  } else {
    command_->UpdateTempFilterForFace();
    CreateFilteredTemporaries();
    put = command_->PutElemFace(args, reference.Context(), numbers.front(), object_, "referenceRegion");
  }
  if (!put) return;
  Send(temporaries);
  IssueCall("orientElements", args);
}

void edtK_CommandObj::GenerateMeshByOffsetCmd(cow_String const& temporaries, cow_String const& region,
                                              edtK_OffsetValues const& v) {
  if (!Init()) return;
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(region), "region");
  bool const shell = v.meshType == 1;
  args.Put(std::make_unique<omu_PrimEnum<gme_OffsetType, 1>>(shell ? gme_OffsetType(1) : gme_OffsetType(0)),
           "meshType");
  args.Put(v.thickness, shell ? "distanceBetweenLayers" : "totalThickness");
  args.Put(v.numLayers, "numLayers");
  if (v.direction >= 0)
    args.Put(std::make_unique<omu_PrimEnum<gme_OffsetOrient, 1>>(gme_OffsetOrient(v.direction)), "offsetDirection");
  if (v.hasInitialOffset) args.Put(v.initialOffset, "initialOffset");
  if (v.constantThicknessCorners) args.Put(true, "constantThicknessCorners");
  if (v.shareNodes) args.Put(true, "shareNodes");
  if (v.deleteBaseElements) args.Put(true, "deleteBaseElements");
  if (v.transferSurfaces) args.Put(true, "transferSurfaces");
  Send(temporaries);
  IssueCall("generateMeshByOffset", args);
}

void edtK_CommandObj::WrapMeshCmd(cow_String const& text, double radius) {
  if (!Init()) return;
  omu_Arguments args;
  args.Put(radius, "radius");
  Send(text);
  IssueCall("wrapMesh", args);
}

void edtK_CommandObj::ElementCmd(int shape, int const* labels, int count, int instanceId) {
  if (!Init()) return;
  command_->CreateTemporaries(512);
  omu_Arguments args;
  if (!command_->PutNodeTuple(args, labels, count, instanceId, object_, "nodes")) return;
  args.Put(std::make_unique<omu_PrimEnum<gme_ElementTypeValues, 1>>(gme_ElementTypeValues(shape)), "elemShape");
  SendObjectLine();
  IssueCall("Element", args);
}

namespace {
omu_Arguments MergeArguments(cow_String const& selection, double tolerance, bool removeDuplicateElements) {
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(edtK_SelectionExpression(selection)), "nodes");
  args.Put(tolerance, "tolerance");
  if (!removeDuplicateElements) args.Put(false, "removeDuplicateElements");
  return args;
}
}  // namespace

void edtK_CommandObj::MergeNodesCmd(cow_String const& temporaries, cow_String const& selection, double tolerance,
                                    bool removeDuplicateElements) {
  if (!Init()) return;
  Send(temporaries);
  IssueCall("mergeNodes", MergeArguments(selection, tolerance, removeDuplicateElements));
}

bool edtK_CommandObj::PreviewMergeNodesCmd(cow_String const& temporaries, cow_String const& selection,
                                           double tolerance, bool removeDuplicateElements) {
  if (!Init()) return false;
  if (!temporaries.IsEmpty() && !cmdK_InterruptMethod(temporaries, false).RunCommand()) return false;
  std::string arguments = MergeArguments(selection, tolerance, removeDuplicateElements).AsString(0).Std();
  if (!arguments.empty() && arguments.front() == '(') arguments.erase(0, 1);
  if (!arguments.empty() && arguments.back() == ')') arguments.pop_back();
  cow_String text = Variable();
  text << "._previewMergeNodes(" << cow_String(arguments.c_str()) << ")";
  return cmdK_InterruptMethod(text, false).RunCommand();
}

void edtK_CommandObj::MergeNodePairCmd(cow_String const& temporaries, int first, int second,
                                       bool removeDuplicateElements) {
  std::string const name = AssignedName(SecondLine(temporaries.Std()));
  if (name.empty() || !Init()) return;
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(cow_String((name + "[" + std::to_string(first) + "]").c_str())), "node1");
  args.Put(std::make_unique<omu_PrimExpr>(cow_String((name + "[" + std::to_string(second) + "]").c_str())), "node2");
  if (!removeDuplicateElements) args.Put(false, "removeDuplicateElements");
  Send(cow_String(FirstLines(temporaries.Std(), 2).c_str()));
  IssueCall("mergeNodes", args);
}

void edtK_CommandObj::DeletionCmd(char const* method, char const* keyword, cow_String const& temporaries,
                                  cow_String const& selection, bool optionGiven, bool value) {
  if (!Init()) return;
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(edtK_SelectionExpression(selection)), keyword);
  if (optionGiven) args.Put(value, "deleteUnreferencedNodes");
  Send(temporaries);
  IssueCall(method, args);
}

void edtK_CommandObj::DeleteElementCmd(cow_String const& temporaries, cow_String const& selection, bool optionGiven,
                                       bool value) {
  DeletionCmd("deleteElement", "elements", temporaries, selection, optionGiven, value);
}

void edtK_CommandObj::DeleteNodeCmd(cow_String const& temporaries, cow_String const& selection, bool optionGiven,
                                    bool value) {
  DeletionCmd("deleteNode", "nodes", temporaries, selection, optionGiven, value);
}
