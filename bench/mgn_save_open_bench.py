"""Saving and opening a hexahedral mesh through the Python road beside
Gmsh's binary .msh format: the STEP box meshed by p.generateMesh() with
structured hexahedra, n elements on every edge (n^3 bricks), written by
mdb.saveAs and read back by mdb.openMdb; the same grid of nodes and bricks
built in Gmsh's own model, written with Mesh.Binary 1 and read back by
gmsh.open. Times are the best of --repeat runs, the first (cold) run shown
beside them; megabytes are the files' sizes.

    python3 mgn_save_open_bench.py [--edges 40,63,100] [--repeat 3]
"""
import argparse
import os
import tempfile
import time

import trevlin
import mgn_testsupport as support
from mgn_road_bench import BOX, MODEL, fresh

HEX, STRUCTURED = 7, 2


def timed(f, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return times[0], min(times)


def ours(n, directory, repeat):
    model = fresh()
    model.Part(name="Box").ImportGeometry(fileName=BOX)
    support.set_controls(MODEL, "Box", HEX, STRUCTURED)
    support.seed_edges(MODEL, "Box", n)
    model.parts["Box"].generateMesh()
    elements = len(trevlin.mdb.models[MODEL].parts["Box"].elements)
    path = os.path.join(directory, "hex%d.trv" % n)
    save = timed(lambda: trevlin.mdb.saveAs(pathName=path), repeat)
    size = os.path.getsize(path) / 1e6
    opened = timed(lambda: trevlin.mdb.openMdb(pathName=path), repeat)
    if len(trevlin.mdb.models[MODEL].parts["Box"].elements) != elements:
        raise SystemExit("edges %d: the opened part lost elements" % n)
    return elements, size, save, opened


def theirs(n, directory, repeat):
    import gmsh
    gmsh.initialize([], False)
    gmsh.option.setNumber("General.Terminal", 0)
    gmsh.model.add("grid")
    tag = gmsh.model.addDiscreteEntity(3)
    m = n + 1
    coords = []
    for k in range(m):
        for j in range(m):
            for i in range(m):
                coords += (i / n, j / n, k / n)
    gmsh.model.mesh.addNodes(3, tag, list(range(1, m ** 3 + 1)), coords)
    conn = []
    for k in range(n):
        for j in range(n):
            for i in range(n):
                a = 1 + i + m * j + m * m * k
                conn += (a, a + 1, a + 1 + m, a + m, a + m * m, a + 1 + m * m, a + 1 + m + m * m, a + m + m * m)
    gmsh.model.mesh.addElementsByType(tag, 5, [], conn)
    gmsh.option.setNumber("Mesh.Binary", 1)
    path = os.path.join(directory, "hex%d.msh" % n)
    save = timed(lambda: gmsh.write(path), repeat)
    size = os.path.getsize(path) / 1e6
    opened = timed(lambda: gmsh.open(path), repeat)
    gmsh.finalize()
    return size, save, opened


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--edges", type=lambda t: [int(s) for s in t.split(",") if s], default=[40, 63, 100])
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    try:
        import gmsh  # noqa: F401
        have_gmsh = True
    except ImportError:
        have_gmsh = False
    print("%8s %7s | %7s %9s %9s %9s %9s | %7s %9s %9s" % (
        "elements", "MB", "", "save cold", "save", "open cold", "open", "gmsh MB", "save", "open"))
    with tempfile.TemporaryDirectory() as directory:
        for n in args.edges:
            elements, size, save, opened = ours(n, directory, args.repeat)
            row = "%8d %7.1f | %7s %8.3fs %8.3fs %8.3fs %8.3fs" % (
                elements, size, "", save[0], save[1], opened[0], opened[1])
            if have_gmsh:
                gsize, gsave, gopen = theirs(n, directory, args.repeat)
                row += " | %7.1f %8.3fs %8.3fs" % (gsize, gsave[1], gopen[1])
            print(row, flush=True)


if __name__ == "__main__":
    main()
