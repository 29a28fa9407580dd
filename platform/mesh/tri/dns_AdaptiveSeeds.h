#pragma once
// Seeds of an edge density from an adaptive size field.
class bgm_AdaptiveSize;
class dns_EdgeDensity;

// Seeds the density's edge so that its elements follow the field's target
// sizes (the number of elements is the rounded integral of 1 / size along
// the edge, at least one). False, and the density unchanged, when a point
// of the edge lies outside the field or a size there is not positive.
bool dns_SetAdaptiveSeeds(dns_EdgeDensity& density, bgm_AdaptiveSize const& size);
