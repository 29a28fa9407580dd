#pragma once

// The id of an object's own entry wherever entries are kept by id: its own
// results in its feature list, its own mesh in its mesh store, its own
// components beside those of its instances (which use their feature ids).
constexpr int ftr_OWNER_ID = 1000;
