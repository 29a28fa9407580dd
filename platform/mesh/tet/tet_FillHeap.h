#pragma once
// The heap of one volume fill in the meshers' worker (see tet_Worker.cpp).
//
// The meshers' results depend on where their blocks lie and on what the
// blocks held before: HXT reads entries it never wrote and a word before
// an array's start, and blocks' addresses order some of Gmsh's sets. On
// the process's own heap both follow everything that ran before the fill
// (the module's path, the caller's environment, the start of the
// library), so one boundary gave different tetrahedra in different worker
// processes. Once started, every block the process asks for comes from
// memory of its own that holds nothing else, handed out in the order
// asked, zeroed: the same request then lays out and reads the same heap
// in every process. Blocks made before the start are freed and resized
// as before.
void tet_StartFillHeap();
