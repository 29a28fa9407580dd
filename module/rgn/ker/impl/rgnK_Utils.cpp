#include "rgnK_Utils.h"

#include <string_view>
#include <unordered_set>

#include "brp_HitRecord.h"
#include "ftr_FeatureList.h"
#include "modC_Step.h"
#include "rgnK_Entities.h"
#include "rgnK_SetProc.h"

namespace {
std::size_t const npos = std::string_view::npos;
}

cow_String rgnK_GetLastLine(cow_String const& text, unsigned int& start) {
  std::string_view t = text.View();
  std::size_t s = 0;
  std::size_t nl = t.find('\n');
  // Move past each newline while the position after it is inside the text.
  while (nl != npos && nl + 1 < t.size()) {
    s = nl + 1;
    nl = t.find('\n', s);
  }
  start = unsigned(s);
  std::size_t from = s == 0 ? 0 : s - 1;
  return cow_String(t.substr(from));
}

cow_String rgnK_GetStartKeyword(cow_String const& text) {
  std::string_view t = text.View();
  std::size_t eq = t.find('=');
  std::size_t blank = t.find(' ');
  if (blank != npos && blank != 0 && (eq == npos || blank < eq)) return cow_String(t.substr(0, blank));
  if (eq != npos) return cow_String(t.substr(0, eq));
  return text;
}

cow_String rgnK_ReplaceKeywordLastLine(cow_String const& text, cow_String const& keyword) {
  unsigned int start = 0;
  cow_String last = rgnK_GetLastLine(text, start);
  // The keyword of the last line begins with the newline before it, so the
  // replacement takes that newline away and it is written again below.
  cow_String old = rgnK_GetStartKeyword(last);
  std::string line = last.Std();
  std::size_t at = old.IsEmpty() ? npos : line.find(old.Std());
  if (at != npos) line.replace(at, old.Length(), keyword.Std());
  std::size_t before = start == 0 ? 0 : start - 1;
  cow_String out(text.View().substr(0, before));
  out << "\n" << std::string_view(line);
  return out;
}

cow_String rgnK_CreateTempGCString(cow_String const& commandLines, cow_String const& regionExpression,
                                   cow_String const& variableName, bool singleInstance) {
  if (singleInstance) return rgnK_ReplaceKeywordLastLine(commandLines, variableName);
  std::string_view e = regionExpression.View();
  std::size_t eq = e.find('=');
  std::size_t close = e.find(')');
  cow_String inner = regionExpression;
  if (eq != npos && eq != 0 && close != npos && close != 0 && close >= eq)
    inner = cow_String(e.substr(eq + 1, close - eq - 1));
  cow_String out = commandLines;
  out << variableName << " = " << inner;
  return out;
}

namespace {
// The lines of a text, each with its newline (the last may have none).
std::vector<std::string_view> Lines(std::string_view t) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t nl = t.find('\n', pos);
    std::size_t end = nl == npos ? t.size() : nl + 1;
    lines.push_back(t.substr(pos, end - pos));
    pos = end;
  }
  return lines;
}
// A line without its newline, so that a last line without one matches.
std::string_view Bare(std::string_view line) {
  return !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
}
}  // namespace

cow_String rgnK_RemoveDuplicateLines(cow_String const& text, cow_String const& other) {
  std::unordered_set<std::string_view> known;
  std::string_view o = other.View();
  for (std::string_view line : Lines(o)) known.insert(Bare(line));
  cow_String out;
  for (std::string_view line : Lines(text.View()))
    if (!known.count(Bare(line))) out << line;
  return out;
}

bool rgnK_SameHitRecord(gdy_HitRecord const& a, gdy_HitRecord const& b) {
  brp_HitRecord const* ga = dynamic_cast<brp_HitRecord const*>(&a);
  brp_HitRecord const* gb = dynamic_cast<brp_HitRecord const*>(&b);
  if (ga || gb)
    return ga && gb && ga->EntityType() == gb->EntityType() && ga->InstanceId() == gb->InstanceId() &&
           ga->EntityNumber() == gb->EntityNumber() && ga->Context().surfType == gb->Context().surfType &&
           ga->Context().reinforcementName == gb->Context().reinforcementName;
  rgnK_RefHitRecord const* ra = dynamic_cast<rgnK_RefHitRecord const*>(&a);
  rgnK_RefHitRecord const* rb = dynamic_cast<rgnK_RefHitRecord const*>(&b);
  if (ra || rb) return ra && rb && ra->FeatureId() == rb->FeatureId() && ra->InstanceId() == rb->InstanceId();
  return false;
}

int rgnK_RemoveHitRecordsFoundIn(gdy_HitRecordList& records, gdy_HitRecordList const& others) {
  if (others.IsEmpty()) return 0;
  return records.RemoveIf([&](gdy_HitRecord const& r) {
    for (gdy_HitRecord const& o : others)
      if (rgnK_SameHitRecord(r, o)) return true;
    return false;
  });
}

bool rgnK_AnalyticalRigidSelection(modC_PickStep const* step, ftr_FeatureList const& list) {
  if (!step) return false;
  gdy_CompositeHitSet const& hits = *step->ConstPickHitSet();
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    int kind = h->Kind();
    bool geometric = kind == gdy_CELL_HIT || kind == gdy_FACE_HIT || kind == gdy_EDGE_HIT || kind == gdy_VERTEX_HIT;
    if (geometric && h->HitCount() > 0 && list.GetTheory(h->InstanceId()).type == ftr_Theory::ANALYTIC_RIGID)
      return true;
  }
  return false;
}

bool rgnK_ValidSelectionForRegionType(modC_PickStep const* step, ftr_FeatureList const& list,
                                      unsigned int regionType) {
  if (!step) return true;
  gdy_CompositeHitSet const& hits = *step->ConstPickHitSet();
  if (regionType == 1 || regionType == 2 || regionType == 7) return rgnK_ValidAnalyticalRigidSelection(list, hits);
  if (regionType == 3) {
    std::unordered_set<int> instances;
    for (int i = 0; i < hits.NumCompositeHits(); ++i)
      if (hits.GetCompositeHit(i)->HitCount() > 0) instances.insert(hits.GetCompositeHit(i)->InstanceId());
    return instances.size() < 2;
  }
  return true;
}

cow_String rgnK_SurfTypeText(int surfType) {
  static char const* const texts[] = {"S1", "S2", "S3", "S4", "S5", "S6", "SPOS", "SNEG", "END1", "END2", "CIRCUMF",
                                      "BOTH"};
  if (surfType >= gdy_FACE1 && surfType <= gdy_BOTHSIDES) return cow_String(texts[surfType - gdy_FACE1]);
  return cow_String();
}
