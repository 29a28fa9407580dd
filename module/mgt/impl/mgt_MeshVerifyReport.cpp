// The texts of mesh verification: summaries per instance, the no-mesh
// message and the report of every check of one element, printed block by
// block on the verbose channel.
#include <cctype>
#include <cstdio>

#include "cmdC_WIP.h"
#include "gme_Mesh.h"
#include "mgt_LabelMap.h"
#include "mgt_MeshVerifyTool.h"
#include "msh_Mesh.h"

cow_String mgt_FormatCheckValue(float value, int criterion) {
  double v = value;
  char const* format;
  if (criterion == gme_MQM_MinAngle || criterion == gme_MQM_MaxAngle)
    format = v < 0.01 ? "%1.4f" : "%1.2f";
  else if (criterion == gme_MQM_ShapeFactor)
    format = v < 0.00001 ? "%8.2e" : "%f";
  else if (v < 0.001)
    format = "%1.2e";
  else if (v < 0.01)
    format = "%1.5f";
  else if (v < 0.1)
    format = "%1.4f";
  else if (v < 1)
    format = "%1.3f";
  else if (v < 100)
    format = "%1.2f";
  else if (v < 1000)
    format = "%1.1f";
  else if (v < 1000000)
    format = "%1.0f";
  else
    format = "%1.2e";
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return cow_String(buf);
}

void mgt_GetShapeLabel(atr_String& text, gme_BasicElementShape shape) {
  char const* key = nullptr;
  switch (shape) {
    case gme_Hex: key = "mgt_hex_shape"; break;
    case gme_Tet: key = "mgt_tet_shape"; break;
    case gme_Wedge: key = "mgt_wedge_shape"; break;
    case gme_Quad: key = "mgt_quad_shape"; break;
    case gme_Tri: key = "mgt_tri_shape"; break;
    case gme_Line: key = "mgt_line_shape"; break;
    case gme_PointShape: key = "mgt_point_shape"; break;
    default: break;
  }
  text = key ? mgt_LabelMap::LabelString(key) : atr_String();
}

namespace {

void Print(atr_String const& text) { cmdC_GetWIP()->Verbose(text); }

atr_String FirstLower(atr_String text) {
  std::string s(text.Text());
  if (!s.empty()) s[0] = char(std::tolower((unsigned char)s[0]));
  return atr_String(std::string_view(s));
}

atr_String Lower(atr_String text) {
  std::string s(text.Text());
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return atr_String(std::string_view(s));
}

cow_String Count(unsigned n) { return cow_String(n); }
cow_String Real(float v) { return cow_String(v); }

// The label key and the comparison sign of a criterion's summary.
void CriterionWords(gme_MQMType criterion, char const*& key, char const*& sign) {
  switch (criterion) {
    case gme_MQM_MinAngle: key = "mgt_VerifyMesh_SAC"; sign = "<"; return;
    case gme_MQM_MaxAngle: key = "mgt_VerifyMesh_LAC"; sign = ">"; return;
    case gme_MQM_AspectRatio: key = "mgt_VerifyMesh_ARC"; sign = ">"; return;
    case gme_MQM_ShapeFactor: key = "mgt_VerifyMesh_SFC"; sign = "<"; return;
    case gme_MQM_ShortestEdge: key = "mgt_VerifyMesh_ShortestEdge"; sign = "<"; return;
    case gme_MQM_LongestEdge: key = "mgt_VerifyMesh_LongestEdge"; sign = ">"; return;
    case gme_MQM_TimeIncrement: key = "mgt_VerifyMesh_TimeIncrement"; sign = "<"; return;
    case gme_MQM_MaxFrequency: key = "mgt_VerifyMesh_MaxFrequency"; sign = "<"; return;
    default: key = "mgt_VerifyMesh_ADC"; sign = ">"; return;
  }
}

}  // namespace

void mgt_ReportNoMesh(mgt_MeshPart const& part) {
  if (part.HasMesh()) return;
  atr_String text;
  if (part.IsPartInstance())
    text = mgt_LabelMap::LabelString("mgt_VerifyMesh_NoPIMeshErr").ReplaceNonTranslated("%PI_NAME", part.GetName());
  else
    text = mgt_LabelMap::LabelString("mgt_VerifyMesh_NoPartMeshErr").ReplaceNonTranslated("%PART", part.GetName());
  Print(text);
}

void mgt_MeshVerifyTool::PrintHeader(unsigned instance, bool analysis) const {
  mgt_MeshPart part = PartOf(instance);
  atr_String text("\n");
  if (RegionMode()) {
    text << mgt_LabelMap::LabelString("mgt_VerifyMesh_PIRegions")
                .ReplaceNonTranslated("%PI_NAME", part.GetName())
                .ReplaceNonTranslated("%NUM_RGNS", Count(unsigned(NumRegions(int(instance)))));
  } else if (analysis && ElementMode()) {
    if (part.IsPartInstance())
      text << mgt_LabelMap::LabelString("mgt_VerifyMesh_PIElemRegions")
                  .ReplaceNonTranslated("%PI_NAME", part.GetName())
                  .ReplaceNonTranslated("%NUM_ELEM", Count(NumElements(instance)));
    else
      text << mgt_LabelMap::LabelString("mgt_VerifyMesh_PartElemRegions")
                  .ReplaceNonTranslated("%PART", part.GetName())
                  .ReplaceNonTranslated("%NUM_ELEM", Count(NumElements(instance)));
  } else {
    text << mgt_LabelMap::LabelString(part.IsPartInstance() ? "mgt_VerifyMesh_PartInst" : "mgt_VerifyMesh_Part")
         << part.GetName();
  }
  Print(text);
}

void mgt_MeshVerifyTool::WriteFailedElementsSummary(unsigned instance, float threshold, unsigned failed) const {
  if (!Computed(instance) || !(PartMode() || RegionMode() || ElementMode())) return;
  unsigned n = NumElements(instance);
  if (*evaluated_.Find(instance) == 0 && UnsupportedElements(instance)) return;
  PrintHeader(instance, false);
  mgt_MeshPart part = PartOf(instance);
  atr_String shapeLabel;
  mgt_GetShapeLabel(shapeLabel, shape_);
  if (n > 0) {
    float average = 0.0f, worst = 0.0f;
    unsigned worstElement = 0;
    GetAverageAndWorst(instance, average, worst, worstElement);
    float percent = float(failed) / float(n) * 100.0f;
    char const* key;
    char const* sign;
    CriterionWords(criterion_, key, sign);
    atr_String label = mgt_LabelMap::LabelString(key);
    char const* line = shape_ != gme_NoShape ? (PartMode() ? "mgt_VerifyMesh_Elems" : "mgt_VerifyMesh_ElemRgn")
                                             : (PartMode() ? "mgt_VerifyMesh_ElemsNoShape" : "mgt_VerifyMesh_ElemRgnNoShape");
    atr_String text = mgt_LabelMap::LabelString(line);
    if (shape_ != gme_NoShape) text.ReplaceNonTranslated("%SHAPE", shapeLabel);
    text.ReplaceNonTranslated("%NUM", Count(n))
        .ReplaceNonTranslated("%CRITERIA", label)
        .ReplaceNonTranslated("%GTLT", sign)
        .ReplaceNonTranslated("%THRESHOLD", Real(threshold))
        .ReplaceNonTranslated("%DISTNUM", Count(failed))
        .ReplaceNonTranslated("%PCT", Real(percent));
    Print(text);
    char const* second = criterion_ == gme_MQM_ShortestEdge   ? "mgt_VerifyMesh_ShortEdgeAvgWorst"
                         : criterion_ == gme_MQM_LongestEdge  ? "mgt_VerifyMesh_LongEdgeAvgWorst"
                         : criterion_ == gme_MQM_TimeIncrement ? "mgt_VerifyMesh_TimeIncAvgWorst"
                         : criterion_ == gme_MQM_MaxFrequency ? "mgt_VerifyMesh_FrequencyAvgWorst"
                                                              : "mgt_VerifyMesh_AvgWorst";
    atr_String avg = mgt_LabelMap::LabelString(second);
    avg.ReplaceNonTranslated("%CRITERIA", Lower(label))
        .ReplaceNonTranslated("%AVGVAL", mgt_FormatCheckValue(average, criterion_))
        .ReplaceNonTranslated("%WORSTVAL", mgt_FormatCheckValue(worst, criterion_));
    Print(avg);
    return;
  }
  atr_String shape = FirstLower(shapeLabel);
  atr_String text;
  if (part.IsPart()) {
    text = mgt_LabelMap::LabelString(shape_ != gme_NoShape ? "mgt_VerifyMesh_PartNoElemsOfShape"
                                                           : "mgt_VerifyMesh_PartNoElems");
    if (shape_ != gme_NoShape) text.ReplaceNonTranslated("%SHAPE", shape);
    text.ReplaceNonTranslated("%PART", part.GetName());
  } else {
    text = mgt_LabelMap::LabelString(shape_ != gme_NoShape ? "mgt_VerifyMesh_NoElemsOfShape" : "mgt_VerifyMesh_NoElems");
    if (shape_ != gme_NoShape) text.ReplaceNonTranslated("%SHAPE", shape);
    text.ReplaceNonTranslated("%PI_NAME", part.GetName());
  }
  Print(text);
}

void mgt_MeshVerifyTool::WriteAnalysisChecksSummary(unsigned instance, unsigned errors, unsigned warnings) const {
  mgt_MeshPart part = PartOf(instance);
  if (!(part.IsPartInstance() || part.IsPart()) || !Computed(instance)) return;
  unsigned n = NumElements(instance);
  float pe = n == 0 ? 100.0f : float(errors) / float(n) * 100.0f;
  float pw = n == 0 ? 100.0f : float(warnings) / float(n) * 100.0f;
  PrintHeader(instance, true);
  atr_String text = mgt_LabelMap::LabelString(ElementMode() ? "mgt_VerifyMesh_SolverChecksElemRegion"
                                                            : "mgt_VerifyMesh_SolverChecksRegion");
  text.ReplaceNonTranslated("%NUM_ERRORS", Count(errors))
      .ReplaceNonTranslated("%PCT_ERRORS", Real(pe))
      .ReplaceNonTranslated("%NUM_WARNINGS", Count(warnings))
      .ReplaceNonTranslated("%PCT_WARNINGS", Real(pw));
  if (!ElementMode()) text.ReplaceNonTranslated("%NUM", Count(n));
  Print(text);
}

void mgt_MeshVerifyTool::WriteAllElementChecks(unsigned instance, unsigned element) const {
  mgt_MeshPart part = PartOf(instance);
  if (!(part.IsPartInstance() || part.IsPart())) return;
  gme_Mesh const* mesh = part.ConstGetMesh();
  if (!mesh) {
    mgt_ReportNoMesh(part);
    return;
  }
  if (element >= unsigned(mesh->NumElements())) return;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  int cls, index;
  ed.GetClassAndElemIndex(int(element), cls, index);
  bme_ElementClass const& c = ed.Class(cls);
  gme_BasicElementShape shape = mgt_GetElementClassShape(c);
  atr_String shapeText;
  mgt_GetShapeLabel(shapeText, shape);
  auto const* native = dynamic_cast<msh_Mesh const*>(mesh);
  bool preview = shape == gme_Tri && native && native->IsPreviewClass(cls);
  if (preview)
    shapeText = mgt_LabelMap::LabelString(c.Topology().TopologyCode() == 3 ? "mgt_TriPreviewShape"
                                                                           : "mgt_QuadPreviewShape");
  double metrics[6] = {0, 0, 0, 0, 0, 0};
  float timeIncrement = -1.0f, frequency = -1.0f;
  if (shape != gme_PointShape) {
    if (shape != gme_Line) mesh->GetQualityMetrics(int(element), metrics);
    mgt_MeshVerifyTool single(*object_, true);
    single.SetModel(model_, modelName_);
    bme_FEMElemList one(mesh);
    one.AddElem(element);
    single.AddElements(int(instance), one);
    cow_List<float> v;
    if (single.Compute(gme_MQM_TimeIncrement) == 1 && single.GetValues(instance, v)) timeIncrement = v[0];
    v.Clear();
    if (single.Compute(gme_MQM_MaxFrequency) == 1 && single.GetValues(instance, v)) frequency = v[0];
  }
  bool unsupported = false;
  gme_SolverQualityType check = mesh->GetSolverQualityChecks(int(element), unsupported);
  atr_String checks;
  if (unsupported) {
    checks = mgt_LabelMap::LabelString("mgt_not_supported");
    if (!preview) checks << c.GetElemType();
  } else {
    checks = check == gme_SQ_Pass      ? mgt_LabelMap::LabelString("mgt_pass")
             : check == gme_SQ_Warning ? mgt_LabelMap::LabelString("mgt_warning")
             : check == gme_SQ_Error   ? mgt_LabelMap::LabelString("mgt_error")
                                       : atr_String();
  }
  int label = c.HasLabels() ? c.Label(index) : int(element) + 1;
  atr_String title("\n");
  if (part.IsPartInstance())
    title << mgt_LabelMap::LabelString("mgt_VerifyMesh_PIElementTitle").ReplaceNonTranslated("%PI_NAME", part.GetName());
  else
    title << mgt_LabelMap::LabelString("mgt_VerifyMesh_PartElementTitle").ReplaceNonTranslated("%PART", part.GetName());
  title.ReplaceNonTranslated("%ELEM_ID", Count(unsigned(label))).ReplaceNonTranslated("%SHAPE", FirstLower(shapeText));
  Print(title);
  atr_String na = mgt_LabelMap::LabelString("mgt_VerifyMesh_NA");
  cow_String timeText = timeIncrement < 0 ? cow_String(na) : mgt_FormatCheckValue(timeIncrement, gme_MQM_TimeIncrement);
  cow_String freqText = frequency < 0 ? cow_String(na) : mgt_FormatCheckValue(frequency, gme_MQM_MaxFrequency);
  char const* key = shape == gme_Tri || shape == gme_Tet ? "mgt_VerifyMesh_Element"
                    : shape == gme_Line                 ? "mgt_VerifyMesh_LineElem"
                    : shape == gme_PointShape           ? "mgt_VerifyMesh_PointElem"
                                                        : "mgt_VerifyMesh_Element_NoSF";
  atr_String body = mgt_LabelMap::LabelString(key);
  body.ReplaceNonTranslated("%SHAPE_FACTOR", mgt_FormatCheckValue(float(metrics[3]), gme_MQM_ShapeFactor))
      .ReplaceNonTranslated("%MIN_ANG", mgt_FormatCheckValue(float(metrics[0]), gme_MQM_MinAngle))
      .ReplaceNonTranslated("%MAX_ANG", mgt_FormatCheckValue(float(metrics[1]), gme_MQM_MaxAngle))
      .ReplaceNonTranslated("%ASPECT_RATIO", mgt_FormatCheckValue(float(metrics[2]), gme_MQM_AspectRatio))
      .ReplaceNonTranslated("%TIMEINC", timeText)
      .ReplaceNonTranslated("%MAXFREQ", freqText)
      .ReplaceNonTranslated("%SHORTEST_EDGE", mgt_FormatCheckValue(float(metrics[4]), gme_MQM_ShortestEdge))
      .ReplaceNonTranslated("%LONGEST_EDGE", mgt_FormatCheckValue(float(metrics[5]), gme_MQM_LongestEdge))
      .ReplaceNonTranslated("%SOLVER_CHECKS", checks);
  Print(body);
}
