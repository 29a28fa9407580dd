#pragma once
// The interaction and preview a pick or point step asks of the sketch
// display object; each step maps it to the display's rubber-band mode.
enum SketchModeType : int {};
