#include "sesC_DisplayOptions.h"

#include <algorithm>

bool sesC_DisplayOptions::operator==(sesC_DisplayOptions const& o) const {
  return mesh == o.mesh && geometry == o.geometry && renderStyle == o.renderStyle &&
         translucency == o.translucency && seeds == o.seeds &&
         showSoftVertices == o.showSoftVertices && showSoftEdges == o.showSoftEdges && viewportName.Compare(o.viewportName) == 0 &&
         visibleInstances == o.visibleInstances && hiddenInstances == o.hiddenInstances &&
         frontColor == o.frontColor && backColor == o.backColor && distinguishBackFace == o.distinguishBackFace &&
         edgeSymbolDensity == o.edgeSymbolDensity && faceSymbolDensity == o.faceSymbolDensity &&
         std::equal(highlightColor, highlightColor + 4, o.highlightColor) &&
         std::equal(highlightThickness, highlightThickness + 4, o.highlightThickness) &&
         std::equal(highlightTinyEdgeMarker, highlightTinyEdgeMarker + 4, o.highlightTinyEdgeMarker) &&
         highlightMarker == o.highlightMarker && markerSize == o.markerSize &&
         vectorSymbolSize == o.vectorSymbolSize;
}

void sesC_DisplayOptions::UpdateTimeStamp() {
  static long stamp = 0;
  timeStamp = ++stamp;
}
