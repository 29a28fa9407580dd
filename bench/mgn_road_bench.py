"""Meshing through the Python road, as a script does it:
- p.generateMesh() on the STEP box with tetrahedra, its edges seeded n
  elements each (controls and seeds set from C++ by the tests' extension),
  then counting the elements by type through p.elements; elements per
  second of each, which should stay within a small factor across sizes;
- a.generateMesh() on an assembly of n independent instances of the STEP
  bracket: the time per instance should stay flat;
- p.generateMesh() on the STEP box with a skin on every face and a stringer
  on every edge, seeded n elements an edge (hexahedra), beside the same box
  without them: the time the skin and stringer elements add, per element;
- p.generateMesh() on the STEP box seeded 8 an edge with k dependent
  instances made before it: the time the instances add, per instance;
- edge partitions of the STEP box cut in two cells, the lower cell meshed
  hexahedra seeded n an edge, each partition splitting an edge of the
  upper cell: the mesh is tied again to the rebuilt geometry at each one;
  beside the same partitions of the unmeshed box, the time the tie adds
  per mesh element (first partition cold, then the best of the next);
- p.generateMesh() on the STEP box with a hole with its default controls
  (swept hexahedra from the automatically partitioned holed face) at global
  seed sizes h: elements grow as 1/h^3, elements per second should stay
  within a small factor.

    python3 mgn_road_bench.py [--seeds 8,16,32] [--instances 4,16,64]
                              [--holed-sizes 0.05,0.025,0.0125]
                              [--skinned 8,16,32] [--dependents 10,100,1000]
                              [--retied 8,16,32]
"""
import argparse
import collections
import os
import time

import trevlin
import mgn_testsupport as support
from partition import MIDDLE

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "tests", "data")
BOX = os.path.join(DATA, "prt_Box.step")
BRACKET = os.path.join(DATA, "prt_LBracket.step")
HOLED = os.path.join(DATA, "mgn_BoxWithHole.step")
MODEL = "MeshBench"


def fresh():
    mdb = trevlin.mdb
    for key in list(mdb.models.keys()):
        if key != "Model-1":
            del mdb.models[key]
    return mdb.Model(name=MODEL)


def part_row(n):
    model = fresh()
    model.Part(name="Box").ImportGeometry(fileName=BOX)
    support.set_controls(MODEL, "Box", 5, 1)  # tetrahedra, free
    support.seed_edges(MODEL, "Box", n)
    start = time.perf_counter()
    model.parts["Box"].generateMesh()
    meshed = time.perf_counter() - start
    start = time.perf_counter()
    counts = collections.Counter(e.type for e in model.parts["Box"].elements)
    read = time.perf_counter() - start
    elements = sum(counts.values())
    return elements, meshed, elements / meshed, read, elements / read


def assembly_row(n):
    model = fresh()
    model.Part(name="Bracket").ImportGeometry(fileName=BRACKET)
    assembly = model.rootAssembly
    for i in range(n):
        assembly.Instance(name="I%d" % i, part=model.parts["Bracket"], dependent=False)
    start = time.perf_counter()
    assembly.generateMesh()
    meshed = time.perf_counter() - start
    elements = sum(len(assembly.instances["I%d" % i].elements) for i in range(n))
    return n, elements, meshed * 1e3, meshed / n * 1e3


def box_mesh_time(n, reinforced=False, dependents=0):
    model = fresh()
    p = model.Part(name="Box")
    p.ImportGeometry(fileName=BOX)
    if reinforced:
        p.Skin(name="S", faces=p.faces)
        p.Stringer(name="T", edges=p.edges)
    for i in range(dependents):
        model.rootAssembly.Instance(name="D%d" % i, part=p, dependent=True)
    support.seed_edges(MODEL, "Box", n)
    start = time.perf_counter()
    p.generateMesh()
    meshed = time.perf_counter() - start
    extra = sum(1 for e in p.elements if len(e.connectivity) < 8)
    return meshed, extra


def best_of(runs, **kwargs):
    times = [box_mesh_time(**kwargs) for _ in range(runs)]
    return min(t for t, _ in times), times[0][1]


def skinned_row(n):
    bare, _ = best_of(3, n=n)
    skinned, extra = best_of(3, n=n, reinforced=True)
    return n, extra, bare * 1e3, skinned * 1e3, (skinned - bare) / extra * 1e6


def dependents_row(k):
    alone, _ = best_of(3, n=8)
    shown, _ = best_of(1, n=8, dependents=k)
    return k, alone * 1e3, shown * 1e3, (shown - alone) / k * 1e3


def split_times(n, meshed, splits=4):
    model = fresh()
    p = model.Part(name="Box")
    p.ImportGeometry(fileName=BOX)
    edge = p.edges.findAt(coordinates=(0.0, 0.0, 1.5))
    p.PartitionCellByPlaneNormalToEdge(cells=p.cells, edge=edge, point=p.InterestingPoint(edge=edge, rule=MIDDLE))
    elements = 0
    if meshed:
        support.set_controls(MODEL, "Box", 7, 2)  # hexahedra, structured
        support.seed_edges(MODEL, "Box", n)
        p.generateMesh(regions=(p.cells.findAt(coordinates=(0.5, 1.0, 0.75)),))
        elements = len(p.elements)
    low, high, times = 1.5, 3.0, []
    for _ in range(splits):
        edge = p.edges.findAt(coordinates=(0.0, 0.0, (low + high) / 2))
        start = time.perf_counter()
        p.PartitionEdgeByParam(edges=(edge,), parameter=0.5)
        times.append(time.perf_counter() - start)
        high = (low + high) / 2
    if meshed and len(p.elements) != elements:
        raise RuntimeError("the mesh did not follow the partitions")
    return elements, times[0], min(times[1:])


def retied_row(n):
    _, bare_cold, bare = split_times(n, False)
    elements, cold, steady = split_times(n, True)
    return n, elements, bare_cold * 1e3, cold * 1e3, bare * 1e3, steady * 1e3, (steady - bare) / elements * 1e6


def holed_row(size):
    model = fresh()
    model.Part(name="Holed").ImportGeometry(fileName=HOLED)
    support.seed_part(MODEL, "Holed", size)
    start = time.perf_counter()
    model.parts["Holed"].generateMesh()
    meshed = time.perf_counter() - start
    counts = collections.Counter(e.type for e in model.parts["Holed"].elements)
    elements = sum(counts.values())
    hexes = counts.get("C3D8R", 0)
    return size, elements, hexes, meshed, elements / meshed


def main():
    parser = argparse.ArgumentParser()
    numbers = lambda t: [int(s) for s in t.split(",") if s]
    parser.add_argument("--seeds", type=numbers, default=[8, 16, 32])
    parser.add_argument("--instances", type=numbers, default=[4, 16, 64])
    parser.add_argument("--holed-sizes", type=lambda t: [float(s) for s in t.split(",") if s],
                        default=[0.05, 0.025, 0.0125])
    parser.add_argument("--skinned", type=numbers, default=[8, 16, 32])
    parser.add_argument("--dependents", type=numbers, default=[10, 100, 1000])
    parser.add_argument("--retied", type=numbers, default=[8, 16, 32])
    args = parser.parse_args()
    rows = []
    for n in args.seeds:
        rows.append(part_row(n))
        print("seeds %-3d %8d tets  generateMesh %7.3f s (%8.0f elements/s)  by type %6.3f s (%8.0f elements/s)"
              % ((n,) + rows[-1]), flush=True)
    if len(rows) > 1:
        print("largest/smallest elements per second: generateMesh %.2f, by type %.2f"
              % (rows[-1][2] / rows[0][2], rows[-1][4] / rows[0][4]))
    rows = []
    for n in args.instances:
        rows.append(assembly_row(n))
        print("instances %-4d %8d elements  a.generateMesh %9.1f ms (%7.2f ms/instance)" % rows[-1], flush=True)
    if len(rows) > 1:
        print("largest/smallest per instance: %.2f" % (rows[-1][3] / rows[0][3]))
    box_mesh_time(4)  # the first meshing of the session warms the library up
    rows = []
    for n in args.skinned:
        rows.append(skinned_row(n))
        print("skinned box seeds %-3d %7d skin+stringer elements  bare %8.1f ms  reinforced %8.1f ms"
              "  (%6.2f us per reinforcement element)" % rows[-1], flush=True)
    if len(rows) > 1:
        print("skinned largest/smallest us per reinforcement element: %.2f" % (rows[-1][4] / rows[0][4]))
    rows = []
    for k in args.dependents:
        rows.append(dependents_row(k))
        print("dependents %-5d box alone %7.1f ms  with them %8.1f ms  (%6.3f ms per instance)" % rows[-1],
              flush=True)
    if len(rows) > 1:
        print("dependents largest/smallest ms per instance: %.2f" % (rows[-1][3] / rows[0][3]))
    rows = []
    for n in args.retied:
        rows.append(retied_row(n))
        print("retied seeds %-3d %7d elements  split cold: bare %7.2f ms meshed %7.2f ms  steady: bare %7.2f ms"
              " meshed %7.2f ms  (%6.3f us per element)" % rows[-1], flush=True)
    if len(rows) > 1:
        print("retied largest/smallest us per element: %.2f" % (rows[-1][6] / rows[0][6]))
    rows = []
    for size in args.holed_sizes:
        rows.append(holed_row(size))
        print("holed box seed %-6g %8d elements (%8d C3D8R)  generateMesh %8.3f s (%8.0f elements/s)" % rows[-1],
              flush=True)
    if len(rows) > 1:
        print("holed box largest/smallest elements per second: %.2f" % (rows[-1][4] / rows[0][4]))


if __name__ == "__main__":
    main()
