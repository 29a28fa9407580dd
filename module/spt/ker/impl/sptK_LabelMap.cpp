#include "sptK_LabelMap.h"

#include "omi_Singleton.h"

sptK_LabelMap::sptK_LabelMap()
    : atr_LabelMap({
          {1, "sptK_NoGdyEditor", "No gdy editor."},
          {2, "sptK_NoAutoVT",
           "The autopartition feature is unsupported for parts \nor part instances containing virtual topology."},
          {3, "sptK_NoObject", "There is no part or assembly to partition."},
          {4, "sptK_NoFaces", "At least one face must be given to partition."},
          {5, "sptK_NoCuttingFaces", "At least one cutting face must be given."},
          {6, "sptK_NotCurrent",
           "The picked entities are not of the current geometry of this part or assembly; take them from it again."},
          {7, "sptK_EdgeNotOnFace", "The edges must be edges of the face to partition."},
          {8, "sptK_NoDatumPlane", "The datum plane cannot be found in this part or assembly."},
          {9, "sptK_NotOneObject", "The entities must all belong to one part or instance."},
          {10, "sptK_NoCells", "At least one cell must be given to partition."},
          {11, "sptK_NoLine", "The normal must be a straight edge or a datum axis of this part."},
          {12, "sptK_NoEdges", "At least one edge must be given to partition."},
          {13, "sptK_PatchPoints", "There must be 3-5 points."},
          {14, "sptK_PatchEdges", "There must be 3-5 edges."},
          {15, "sptK_EdgesNoChain", "The edges must form one connected chain."},
          {16, "sptK_EdgesNoLoop", "The edges must form one closed loop."},
          {17, "sptK_SweepPath",
           "The sweep path must start on the profile and leave it steeply enough, and may not be a virtual edge."},
          {18, "sptK_NoSketch", "A sketch must be given."},
          {19, "sptK_NoSketchPlane", "The sketch plane must be a planar face or a datum plane of this part."},
          {20, "sptK_FaceAuto_FaceUnchanged", "The selected face was not partitioned."},
          {21, "sptK_NoProjection", "The edges of the part cannot be projected onto this kind of sketch."},
          {22, "sptK_BadOrigin", "The origin must be three numbers (X, Y, Z)."},
          {23, "sptK_BadSketchName", "The sketch variable must be a Python identifier; nothing was issued for "},
          {28, "sptK_NothingPicked", "Nothing was picked; pick again."},
          {24, "sptK_DependentInstances",
           "Dependent part instances cannot be edited or assigned mesh attributes.\n\nTry the operation on the "
           "associated part, or select \"Make Independent\"\nfrom the instance in the Model Tree."},
          {25, "sptK_AllLocked", "All part instances in the assembly are locked."},
          {26, "sptK_SomeLocked", "Some of the selected regions belong to locked part instances."},
          {27, "sptK_BottomUpMesh",
           "Some of the selected cells have meshes that\nwere generated using the bottom-up technique.\n\nYou must "
           "manually delete the affected bottom-up\nmeshes before performing the partition."},
          {30, "sptK_NoProjectedEdges", "Some edges must be specified"},
          {29, "sptK_PointOffEdge",
           "A partition cannot follow a point that lies off its edge (the CENTER rule); pick a vertex or another rule."},
      }) {}

atr_String sptK_LabelMap::Text(char const* key) { return omi_Singleton<sptK_LabelMap>::Instance()->LabelString(key); }
