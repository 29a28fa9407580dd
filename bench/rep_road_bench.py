"""Repairs through the Python road, as a script does them, on a patterned
plate (k square bosses on a top of c x c tiles, c the ceiling of the
square root of k, each boss top in two triangles) written as
separate faces, each moved 0.001 out along its normal, and read back
(once from STEP, checked, then from BREP for each timed run: reading
10,000 separate faces from STEP takes minutes, BREP seconds):
- p.Stitch(desiredTolerance=0.01): the faces sewn into one closed body;
- p.ConvertToPrecise() on the stitched plate;
- p.RemoveRedundantEntities(edgeList=<the k diagonals>) on the stitched
  plate: each boss top one face again.
Each is timed on a freshly read part: the first run in the process (cold)
beside the best of the next ones (steady), at three sizes (about 1,000,
3,000 and 10,000 faces); faces per second, and the growth exponent of the
steady time between sizes (1 is linear), beside the exponent n log n
shows over the same sizes; times are processor seconds
beside wall seconds. With Gmsh's Python module
installed, its healShapes(sewFaces=True) on the same file is timed beside
the stitch in a process of its own (given up after 300 s).

    python3 rep_road_bench.py [--bosses 144,441,1444] [--runs 3] [--repairs Stitch,...]
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
import time

import trevlin
import repair  # noqa: F401  (the module the methods come with)
import rep_testsupport as support

GAP = 0.001

GMSH = r"""
import sys, time, gmsh
gmsh.initialize(); gmsh.option.setNumber("General.Terminal", 0)
gmsh.model.occ.importShapes(sys.argv[1]); gmsh.model.occ.synchronize()
t = time.process_time()
gmsh.model.occ.healShapes(tolerance=float(sys.argv[2]), fixDegenerated=False, fixSmallEdges=False,
                          fixSmallFaces=False, sewFaces=True, makeSolids=False)
gmsh.model.occ.synchronize()
print(time.process_time() - t, len(gmsh.model.getEntities(2)), len(gmsh.model.getEntities(3)))
gmsh.finalize()
"""


def fresh(model, path):
    if "Plate" in model.parts.keys():
        del model.parts["Plate"]
    p = model.Part(name="Plate")
    p.ImportGeometry(fileName=path)
    return model.parts["Plate"]


def stitched(model, path):
    p = fresh(model, path)
    p.Stitch(desiredTolerance=10 * GAP)
    return model.parts["Plate"]


REFUSED = {}


def run(label, prepare, call, runs):
    """(cold, steady) pairs of (wall, cpu) seconds: the first run and the
    best of the others. The work runs on one thread, so on a shared
    machine its processor time is the figure to compare. A repair the
    part refuses after its work (a precise conversion that cannot lower
    the stitched plate's tolerance) is timed all the same and its text
    kept in REFUSED."""
    times = []
    for _ in range(runs):
        p = prepare()
        t, c = time.perf_counter(), time.process_time()
        try:
            call(p)
        except trevlin.TrevlinError as e:
            REFUSED[label] = str(e)
        times.append((time.perf_counter() - t, time.process_time() - c))
    steady = min(times[1:], key=lambda x: x[1]) if len(times) > 1 else times[0]
    return times[0], steady


def gmsh_heal(path):
    try:
        out = subprocess.run([sys.executable, "-c", GMSH, path, str(10 * GAP)], capture_output=True, text=True,
                             timeout=300)
        seconds, faces, volumes = out.stdout.split()
        return float(seconds), int(faces), int(volumes)
    except Exception:  # no Gmsh here, or it failed: left out
        return None


def main():
    args = argparse.ArgumentParser()
    args.add_argument("--bosses", default="144,441,1444")
    args.add_argument("--runs", type=int, default=3)
    args.add_argument("--repairs", default="Stitch,ConvertToPrecise,RemoveRedundantEntities")
    opts = args.parse_args()
    model = trevlin.mdb.Model(name="Bench")
    work = tempfile.mkdtemp()
    rows = []
    for k in [int(x) for x in opts.bosses.split(",")]:
        step = os.path.join(work, "plate_%d.step" % k)
        path = os.path.join(work, "plate_%d.brep" % k)
        diagonals = support.write_plate_faces(step, k, GAP)
        support.write_plate_faces(path, k, GAP)
        tiles = math.ceil(math.sqrt(k)) ** 2
        faces = 5 + tiles + 6 * k
        t = time.perf_counter()
        fresh(model, step)
        step_read = time.perf_counter() - t
        assert support.report("Bench", "Plate")["faces"] == faces
        p = stitched(model, path)
        r = support.report("Bench", "Plate")
        assert (r["shells"], r["free_edges"], r["faces"]) == (1, 0, faces), {x: r[x] for x in ("shells", "free_edges", "faces")}

        def diagonal_edges(q):
            return q.edges.findAt(*[(d,) for d in diagonals])

        chosen = opts.repairs.split(",")
        results = {}
        if "Stitch" in chosen:
            results["Stitch"] = run("Stitch", lambda: fresh(model, path),
                                    lambda q: q.Stitch(desiredTolerance=10 * GAP), opts.runs)
        if "ConvertToPrecise" in chosen:
            results["ConvertToPrecise"] = run("ConvertToPrecise", lambda: stitched(model, path),
                                              lambda q: q.ConvertToPrecise(), opts.runs)
        picks = {}

        def prepare_redundant():
            q = stitched(model, path)
            picks["edges"] = diagonal_edges(q)
            return q

        if "RemoveRedundantEntities" in chosen:
            results["RemoveRedundantEntities"] = run(
                "RemoveRedundantEntities", prepare_redundant,
                lambda q: q.RemoveRedundantEntities(edgeList=picks["edges"]), opts.runs)
            r = support.report("Bench", "Plate")
            assert (r["shells"], r["faces"], r["valid"]) == (1, faces - k, True), \
                {x: r[x] for x in ("shells", "faces", "valid")}
        assert "RemoveRedundantEntities" not in REFUSED and "Stitch" not in REFUSED, REFUSED
        row = {"bosses": k, "faces": faces, "step_read_wall_s": step_read, "refused": dict(REFUSED)}
        for name, (cold, steady) in results.items():
            row[name] = {"cold_wall_s": cold[0], "cold_cpu_s": cold[1], "steady_wall_s": steady[0],
                         "steady_cpu_s": steady[1], "faces_per_cpu_s": faces / steady[1]}
        row["gmsh_heal"] = gmsh_heal(path) if "Stitch" in chosen else None
        rows.append(row)
        print(json.dumps(row), flush=True)
    for name in chosen:
        # Each step between sizes, then the whole range (what a small
        # size's noise moves least).
        steps = list(zip(rows, rows[1:])) + ([(rows[0], rows[-1])] if len(rows) > 2 else [])
        for a, b in steps:
            span = math.log(b["faces"] / a["faces"])
            growth = math.log(b[name]["steady_cpu_s"] / a[name]["steady_cpu_s"]) / span
            # The exponent n log n shows over the same sizes, for reference.
            nlogn = 1 + math.log(math.log(b["faces"]) / math.log(a["faces"])) / span
            print("%s: %d -> %d faces, steady processor time grows as faces^%.2f (n log n: ^%.2f)" %
                  (name, a["faces"], b["faces"], growth, nlogn))


if __name__ == "__main__":
    main()
