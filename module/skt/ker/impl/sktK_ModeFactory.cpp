#include "sktK_ModeFactory.h"

#include <cstring>
#include <functional>
#include <memory>

#include "mmgK_ModeFactory.h"
#include "sktK_ConstructionLineProcedures.h"
#include "sktK_CurveEditProcedures.h"
#include "sktK_CurveProcedures.h"
#include "sktK_DeriveProcedures.h"
#include "sktK_DimensionProcedures.h"
#include "sktK_DrawProcedures.h"
#include "sktK_ExportProcedures.h"
#include "sktK_GridProcedures.h"
#include "sktK_ModifyDimProcedure.h"
#include "sktK_PatternProcedures.h"
#include "sktK_RepositionProcedures.h"
#include "sktK_SketchEditProcedures.h"
#include "sktK_SketchStoreProcedures.h"
#include "sktK_ViewProcedures.h"
#include "sktK_Toolset.h"

namespace {
template <class P>
modC_Procedure* Make() {
  return new P();
}
// The modes in the table's order; the rows of procedures built elsewhere
// are added in their places.
mmgK_ModeRow const modes[] = {
    {"sktK_CircleProc", Make<sktK_SketchCircleProcedure>},
    {"sktK_LineProc", Make<sktK_SketchLineProcedure>},
    {"sktK_ArcSEProc", Make<sktK_ArcSEProcedure>},
    {"sktK_RectangleProc", Make<sktK_RectangleProcedure>},
    {"sktK_ArcCSEProc", Make<sktK_ArcCSEProcedure>},
    {"sktK_Arc3PointsProc", Make<sktK_Arc3PointsProcedure>},
    {"sktK_DeleteProc", Make<sktK_DeleteProcedure>},
    {"sktK_ModifyVtxProc", Make<sktK_ModifyVtxProcedure>},
    {"sktK_ModifyDimProc", Make<sktK_ModifyDimProcedure>},
    {"sktK_CopyProc", Make<sktK_CopyProcedure>},
    {"sktK_OffsetProc", Make<sktK_OffsetProcedure>},
    {"sktK_BlendProc", Make<sktK_BlendProcedure>},
    {"sktK_DimHorProc", Make<sktK_DimHorProcedure>},
    {"sktK_DimVerProc", Make<sktK_DimVerProcedure>},
    {"sktK_DimRadProc", Make<sktK_DimRadProcedure>},
    {"sktK_DimAngProc", Make<sktK_DimAngProcedure>},
    {"sktK_DimOblProc", Make<sktK_DimOblProcedure>},
    {"sktK_UndoRedoProc", Make<sktK_UndoRedoProcedure>},
    {"sktK_LineCons2ptsProc", Make<sktK_LineCons2ptsProcedure>},
    {"sktK_LineConsHorProc", Make<sktK_LineConsHorProcedure>},
    {"sktK_LineConsVerProc", Make<sktK_LineConsVerProcedure>},
    {"sktK_LineConsAngProc", Make<sktK_LineConsAngProcedure>},
    {"sktK_CircleConsProc", Make<sktK_CircleConsProcedure>},
    {"sktK_EllipseProc", Make<sktK_EllipseProcedure>},
    {"sktK_SplineProc", Make<sktK_SplineProcedure>},
    {"sktK_SpotProc", Make<sktK_SpotProcedure>},
    {"sktK_ShiftGridOriginProc", Make<sktK_ShiftGridOriginProcedure>},
    {"sktK_ShiftGridAngleProc", Make<sktK_ShiftGridAngleProcedure>},
    {"sktK_SaveAsProc", Make<sktK_SaveAsProcedure>},
    {"sktK_RetrieveProc", Make<sktK_RetrieveProcedure>},
    {"sktK_ExportAcisProc", [] { return static_cast<modC_Procedure*>(new sktK_ExportAcisProcedure("acis")); }},
    {"sktK_ExportIgesProc", [] { return static_cast<modC_Procedure*>(new sktK_ExportIgesProcedure()); }},
    {"sktK_ExportStepProc", [] { return static_cast<modC_Procedure*>(new sktK_ExportAcisProcedure("step")); }},
    {"sktK_ProjectEdgeProc", Make<sktK_ProjectEdgesProcedure>},
    {"sktK_ProjectReferencesProc", Make<sktK_ProjectReferencesProcedure>},
    {"sktK_ResetViewProc", Make<sktK_ResetViewProcedure>},
    {"sktK_PatternDir1Proc", [] { return static_cast<modC_Procedure*>(new sktK_PatternDirProcedure(1)); }},
    {"sktK_PatternDir2Proc", [] { return static_cast<modC_Procedure*>(new sktK_PatternDirProcedure(2)); }},
    {"sktK_PatternCenterProc", Make<sktK_PatternCenterProcedure>},
    {"sktK_LinearPatternProc", Make<sktK_LinearPatternProcedure>},
    {"sktK_RadialPatternProc", Make<sktK_RadialPatternProcedure>},
    {"sktK_TrimCurveProc", Make<sktK_TrimCurveProcedure>},
    {"sktK_ExtendCurveProc", Make<sktK_ExtendCurveProcedure>},
    {"sktK_BreakCurveProc", Make<sktK_BreakCurveProcedure>},
    {"sktK_MergeCurveProc", Make<sktK_MergeVtxProcedure>},
};
}  // namespace

std::unique_ptr<modC_ModeFactory> sktK_NewModeFactory() { return std::make_unique<sktK_ModeFactory>(); }

sktK_ModeFactory::sktK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory(cow_String("skt"), this); }

// Unregistered so that the registry never holds a factory that is gone.
sktK_ModeFactory::~sktK_ModeFactory() { mmgK_GetModeFactories()->UnregisterFactory(this); }

modC_Procedure* sktK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  return mmgK_MakeFromTable(modes, modeName);
}
