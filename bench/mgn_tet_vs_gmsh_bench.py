"""Tetrahedra of real parts, fixtures and (with TREVLIN_TET_CORPUS naming the
directory mgn_write_tet_corpus wrote them to) four corpus parts through the
Python road beside Gmsh's own generate(3) on the same file at the same
element size, in one run:
- ours: p.generateMesh() with tetrahedral controls on every cell and the
  part seeded at the box diagonal over a divisor, the whole run timed (face
  triangles, the tetrahedra in the meshers' worker, the merge); cold (the
  first run of this process, which starts the worker) and steady (the same
  part again after deleteMesh);
- Gmsh: a process of its own per row (Gmsh's linear algebra and ours do
  not share a process) importing the file, Mesh.MeshSizeMin and Max at the
  same size, one thread, generate(3) with its default volume algorithm
  (Delaunay) and with HXT, cold (the first generate) and steady (again
  after clearing the mesh).
- Gmsh's HXT again at an equal element count: its size scaled by the cube
  root of the counts' ratio (twice at most, until within 3 %), the column
  "vs HXT" our steady time over its steady time there, scaled to our
  count, and "cpu" the same for processor time (the figure to trust on a
  loaded machine).
With --free-faces the cells forbid mapped faces (the structured-algorithm
permission 2), so every face takes free triangles. With --cube, a unit cube (a STEP file written by Gmsh) leads the parts; its
divisors (--cube-divisors) give about 10^4, 10^5 and 10^6 tetrahedra; a
part named "file=d1/d2/d3" in --parts takes divisors of its own, and
"real:file" is a file of the real parts' folder. After each
part's rows the exponent of our steady time and HXT's in the count, between
the first and the last row of 50,000 tetrahedra or more (all rows where
fewer than two are). The library's thread count is TREVLIN_THREADS (default
the machine's cores); Gmsh runs on one. With --threads 1,8 ours runs on each
count in turn, each run's processor time (ours and the meshers' workers)
and its steady speed-up over the first count printed, the last count's
run kept for the row beside Gmsh.
With --repeat N each steady figure (ours and Gmsh's, wall and processor
time) is the median of N runs after the cold one; the shares are the
last run's.
For each: tetrahedra, seconds, processor seconds of the steady run
(ours: this process and the meshers' workers with what they ran; Gmsh:
its process), tetrahedra per second, the least and the
median scaled Jacobian (one measure, computed here for both), how far the
tetrahedra's volume is from the solids' (Gmsh's measure of the file's
solids; a mesh much finer than Gmsh's at the same size shows here) and
the peak memory (ours: this process and the meshers' worker; Gmsh: its
process);
for ours also the shares of the steady run spent on the cells' boundary
triangles and in the volume meshers (with the conversion of their fills),
the rest being seeds, the faces' own meshes and the merge.

    python3 mgn_tet_vs_gmsh_bench.py [--divisors 10,20,40] [--parts a.step,...]
        [--cube] [--cube-divisors 26,56,121] [--no-delaunay] [--free-faces] [--threads 1,8] [--repeat 5]
"""
import argparse
import json
import math
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import trevlin
import mgn_testsupport as support

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(HERE, "..", "tests", "data")
# The real parts: ../shared/data/real beside the project's root.
REAL = os.environ.get("TREVLIN_REAL_DATA") or os.path.join(HERE, "..", "..", "shared", "data", "real")
# Corpus parts of the tetrahedral tests, as STEP files (mgn_write_tet_corpus).
CORPUS = os.environ.get("TREVLIN_TET_CORPUS")
PARTS = [os.path.join(REAL, "screw.step"), os.path.join(REAL, "linkrods.step"), os.path.join(REAL, "mal_tige.brep"),
         os.path.join(DATA, "mgn_HalfBalls.step"), os.path.join(DATA, "mgn_BoxWithHole.step"),
         os.path.join(DATA, "prt_LBracket.step")]
if CORPUS:
    PARTS += [os.path.join(CORPUS, name + ".step") for name in ("FilletedBlock", "CylinderBooleans", "HelicalSweep", "ThinShell")]
MODEL = "TetBench"
# Steady runs a row takes (--repeat), their median kept.
REPEAT = 1


def median_of(values):
    return sorted(values)[len(values) // 2]


def volume(xyz, tets):
    """The tetrahedra's volume."""
    total = 0.0
    for i in range(0, len(tets), 4):
        p = [xyz[3 * n:3 * n + 3] for n in tets[i:i + 4]]
        u, v, w = ([p[k][j] - p[0][j] for j in range(3)] for k in (1, 2, 3))
        total += abs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
                     + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0
    return total


def shapes(xyz, tets):
    """The least and the median over the tetrahedra of their least corner
    scaled Jacobian (1 for the regular tetrahedron)."""
    out = []
    for i in range(0, len(tets), 4):
        p = [xyz[3 * n:3 * n + 3] for n in tets[i:i + 4]]
        least = float("inf")
        for c in range(4):
            u, v, w = ([p[k][j] - p[c][j] for j in range(3)] for k in ((c + 1) % 4, (c + 2) % 4, (c + 3) % 4))
            det = (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
                   + u[2] * (v[0] * w[1] - v[1] * w[0]))
            lengths = math.sqrt(sum(x * x for x in u) * sum(x * x for x in v) * sum(x * x for x in w))
            least = min(least, abs(det) / lengths * math.sqrt(2.0) if lengths > 0 else 0.0)
        out.append(least)
    out.sort()
    return (out[0], out[len(out) // 2]) if out else (float("nan"), float("nan"))


GMSH_CHILD = r"""
import json, resource, sys, time
import gmsh
path, size, algorithm, repeat = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
gmsh.option.setNumber("General.NumThreads", 1)
gmsh.model.occ.importShapes(path)
gmsh.model.occ.synchronize()
gmsh.option.setNumber("Mesh.MeshSizeMin", size)
gmsh.option.setNumber("Mesh.MeshSizeMax", size)
gmsh.option.setNumber("Mesh.Algorithm3D", algorithm)
times, cpu = [], []
for run in range(1 + repeat):
    gmsh.model.mesh.clear()
    start, processor = time.perf_counter(), time.process_time()
    gmsh.model.mesh.generate(3)
    times.append(time.perf_counter() - start)
    cpu.append(time.process_time() - processor)
tags, coords, _ = gmsh.model.mesh.getNodes()
at = {int(t): i for i, t in enumerate(tags)}
_, conn = gmsh.model.mesh.getElementsByType(4)
gmsh.finalize()
median_of = lambda v: sorted(v)[len(v) // 2]
print(json.dumps({"cold": times[0], "steady": median_of(times[1:]), "cpu": median_of(cpu[1:]), "xyz": list(coords), "tets": [at[int(n)] for n in conn],
                  "peak": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0}))
"""


def gmsh_row(path, size, algorithm, solids):
    out = subprocess.run([sys.executable, "-c", GMSH_CHILD, path, repr(size), str(algorithm), str(REPEAT)],
                         capture_output=True, text=True, timeout=1800)
    if out.returncode != 0:
        return None
    r = json.loads(out.stdout.strip().splitlines()[-1])
    r["count"] = len(r["tets"]) // 4
    r["least"], r["median"] = shapes(r["xyz"], r["tets"])
    r["off"] = volume(r["xyz"], r["tets"]) / solids - 1.0
    return r


def equal_count_hxt(path, size, count, solids, first):
    """Gmsh's HXT at about `count` tetrahedra, from its row `first` at
    `size`: the size scaled by the cube root of the counts' ratio."""
    r = first
    for attempt in range(2):
        if r is None or abs(r["count"] / float(count) - 1.0) <= 0.03:
            break
        size *= (r["count"] / float(count)) ** (1.0 / 3.0)
        r = gmsh_row(path, size, 10, solids)
    return r


def write_cube(folder):
    """A unit cube as a STEP file, written by Gmsh."""
    path = os.path.join(folder, "unit_cube.step")
    code = ("import gmsh, sys\ngmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
            "gmsh.model.occ.addBox(0, 0, 0, 1, 1, 1)\ngmsh.model.occ.synchronize()\ngmsh.write(sys.argv[1])\n")
    subprocess.run([sys.executable, "-c", code, path], check=True, capture_output=True)
    return path


def exponent(rows, key="steady"):
    """The exponent of time (`key`: steady wall or processor seconds) in count between the first and the last of the
    rows of 50,000 tetrahedra or more (all rows where fewer than two are)."""
    rows = [r for r in rows if r and "error" not in r]
    big = [r for r in rows if r["count"] >= 50000]
    rows = big if len(big) >= 2 else rows
    if len(rows) < 2 or rows[0]["count"] == rows[-1]["count"]:
        return float("nan")
    return math.log(rows[-1][key] / rows[0][key]) / math.log(rows[-1]["count"] / float(rows[0]["count"]))


def diagonal(path):
    """The box diagonal and the volume of the file's solids, from Gmsh's
    own reader in a process of its own."""
    code = ("import gmsh, math, sys\ngmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
            "gmsh.model.occ.importShapes(sys.argv[1])\ngmsh.model.occ.synchronize()\n"
            "b = gmsh.model.getBoundingBox(-1, -1)\nprint(math.sqrt(sum((b[i + 3] - b[i]) ** 2 for i in range(3))))\n"
            "print(sum(gmsh.model.occ.getMass(3, t) for _, t in gmsh.model.getEntities(3)))\n")
    words = subprocess.run([sys.executable, "-c", code, path], check=True, capture_output=True,
                           text=True).stdout.split()
    return float(words[-2]), float(words[-1])


def tree_cpu():
    """Processor seconds of this process, its ended children and its live
    descendants (the meshers' workers and what they waited for)."""
    total = sum(getattr(resource.getrusage(who), f) for who in (resource.RUSAGE_SELF, resource.RUSAGE_CHILDREN)
                for f in ("ru_utime", "ru_stime"))
    parents, ticks = {}, {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    words = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            parents[int(entry)] = int(words[1])
            ticks[int(entry)] = sum(int(w) for w in words[11:15])
    mine, grown = {os.getpid()}, True
    while grown:
        more = {p for p, parent in parents.items() if parent in mine} - mine
        grown = bool(more)
        mine |= more
    mine.discard(os.getpid())
    return total + sum(ticks[p] for p in mine) / float(os.sysconf("SC_CLK_TCK"))


def ours_row(path, size, index, solids, structured=0):
    mdb = trevlin.mdb
    for key in list(mdb.models.keys()):
        if key != "Model-1":
            del mdb.models[key]
    model = mdb.Model(name=MODEL)
    name = "P%d" % index
    model.Part(name=name).ImportGeometry(fileName=path)
    support.set_controls(MODEL, name, 5, 1, structured=structured)
    support.seed_part(MODEL, name, size)
    times, cpu = [], []
    for run in range(1 + REPEAT):
        if run:
            model.parts[name].deleteMesh()
        # The scan of the process tree (milliseconds) stays out of the timed run.
        processor = tree_cpu()
        start = time.perf_counter()
        try:
            model.parts[name].generateMesh()
        except trevlin.TrevlinError as error:
            return {"error": str(error)[:120]}
        times.append(time.perf_counter() - start)
        cpu.append(tree_cpu() - processor)
    xyz, tets = support.tet_mesh(MODEL, name)
    least, median = shapes(xyz, tets)
    spent = support.tet_times(MODEL, name)
    # The shares are the last run's.
    boundary = sum(t[0] for t in spent) / times[-1]
    volume_share = sum(t[1] + t[2] for t in spent) / times[-1]
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0 + support.tet_worker_peak_megabytes()
    return {"cold": times[0], "steady": median_of(times[1:]), "cpu": median_of(cpu[1:]), "count": len(tets) // 4, "least": least, "median": median,
            "peak": peak, "boundary": boundary, "volume": volume_share, "off": volume(xyz, tets) / solids - 1.0}


def shares(r):
    if not r or "boundary" not in r:
        return "%5s %5s" % ("", "")
    return "%4.0f%% %4.0f%%" % (100 * r["boundary"], 100 * r["volume"])


def cells(r):
    if r is None:
        return "%8s %8s %8s %8s %9s %6s %6s %7s %7s" % ("failed", "", "", "", "", "", "", "", "")
    if "error" in r:
        return "%-77s" % r["error"][:77]
    return "%8d %8.3f %8.3f %8.3f %9.3g %6.3f %6.3f %+6.2f%% %7.0f" % (
        r["count"], r["cold"], r["steady"], r["cpu"], r["count"] / r["steady"], r["least"], r["median"], 100 * r["off"], r["peak"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--divisors", default="10,20,40")
    parser.add_argument("--parts", default=",".join(PARTS))
    parser.add_argument("--cube", action="store_true")
    parser.add_argument("--cube-divisors", default="26,56,121")
    parser.add_argument("--no-delaunay", action="store_true")
    parser.add_argument("--free-faces", action="store_true")
    parser.add_argument("--threads", default="")
    parser.add_argument("--repeat", type=int, default=1)
    args = parser.parse_args()
    global REPEAT
    REPEAT = max(1, args.repeat)
    counts = [int(x) for x in args.threads.split(",") if x]
    print("threads: %s; load: %s" % (os.environ.get("TREVLIN_THREADS", "machine's cores"),
                                      " ".join("%.2f" % x for x in os.getloadavg())))
    folder = tempfile.mkdtemp()
    jobs = [(os.path.join(REAL, p.split("=")[0][5:]) if p.startswith("real:") else p.split("=")[0],
             p.split("=")[1].replace("/", ",") if "=" in p else args.divisors)
            for p in args.parts.split(",") if p]
    if args.cube:
        jobs.insert(0, (write_cube(folder), args.cube_divisors))
    head = "%8s %8s %8s %8s %9s %6s %6s %7s %7s" % ("tets", "cold s", "steady s", "cpu s", "tets/s", "least", "median", "volume",
                                                "peak MB")
    print("%-16s %4s %8s | ours %s %5s %5s | Gmsh Delaunay %s | Gmsh HXT %s | ratio | HXT at our count %s | vs HXT | cpu" %
          ("part", "div", "size", head, "bound", "vol", head, head, head))
    index = 0
    for path, divisors in jobs:
        if not os.path.exists(path):
            print("%-16s missing: %s" % (os.path.basename(path), path))
            continue
        d, solids = diagonal(path)
        ours_rows, hxt_rows = [], []
        for divisor in (int(x) for x in divisors.split(",")):
            size = d / divisor
            index += 1
            if counts:
                # Ours on each thread count first, the last kept for the row.
                firsts = None
                for threads in counts:
                    os.environ["TREVLIN_THREADS"] = str(threads)
                    index += 1
                    ours = ours_row(path, size, index, solids, 2 if args.free_faces else 0)
                    made = ours and "error" not in ours
                    firsts = firsts or ours
                    print("%-16s %4d %8.4g | ours on %2d threads %s | processor s %7.2f | steady speed-up %5.2f; load %s" %
                          (os.path.basename(path)[:16], divisor, size, threads, cells(ours),
                           ours.get("cpu", float("nan")),
                           firsts["steady"] / ours["steady"] if made and "steady" in firsts else float("nan"),
                           " ".join("%.2f" % x for x in os.getloadavg())))
                    sys.stdout.flush()
            else:
                ours = ours_row(path, size, index, solids, 2 if args.free_faces else 0)
            delaunay = None if args.no_delaunay else gmsh_row(path, size, 1, solids)
            hxt = gmsh_row(path, size, 10, solids)
            made = ours and "error" not in ours
            ratio = (ours["steady"] / delaunay["steady"]) if made and delaunay else float("nan")
            equal = equal_count_hxt(path, size, ours["count"], solids, hxt) if made else None
            versus = (ours["steady"] / (equal["steady"] * ours["count"] / float(equal["count"]))
                      if made and equal else float("nan"))
            cpu = (ours["cpu"] / (equal["cpu"] * ours["count"] / float(equal["count"]))
                   if made and equal else float("nan"))
            ours_rows.append(ours)
            hxt_rows.append(equal)
            print("%-16s %4d %8.4g | ours %s %s | Gmsh Delaunay %s | Gmsh HXT %s | %5.2f | HXT at our count %s | %5.2f | %5.2f" %
                  (os.path.basename(path)[:16], divisor, size, cells(ours), shares(ours), cells(delaunay), cells(hxt),
                   ratio, cells(equal), versus, cpu))
            sys.stdout.flush()
        print("%-16s exponent of the steady time in the count: ours %.2f, Gmsh HXT %.2f (processor time: %.2f, "
              "%.2f); load %s" % (os.path.basename(path)[:16], exponent(ours_rows), exponent(hxt_rows),
                                  exponent(ours_rows, "cpu"), exponent(hxt_rows, "cpu"),
               " ".join("%.2f" % x for x in os.getloadavg())))
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
