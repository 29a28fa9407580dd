"""Scripts fill cells with tetrahedra: several solids of one part each get
their own cells' tetrahedra whose volumes add up to the solids'; a run
that leaves one cell unmeshed raises naming it and keeps the part's mesh;
the same part gives the same mesh twice; the meshers beneath can neither
end the process nor share state with a script's own Gmsh; the tetrahedra
are as good as Gmsh's own on the same boundary. Every mesh is measured by
the test extension's own code (positive volumes, faces held by at most two
tetrahedra, the shape measure) and checked against the geometry."""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import trevlin
import mgn_testsupport as support

try:
    import gmsh  # Debian's python3-gmsh
except ImportError:  # pragma: no cover - the dependency script installs it
    gmsh = None

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
# The real parts: the folder TREVLIN_REAL_DATA names, else ../shared/data/real
# beside the project's root (as the C++ tests read them).
REAL = os.environ.get("TREVLIN_REAL_DATA") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                            "..", "..", "shared", "data", "real")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3
FIVE = os.path.join(DATA, "mgn_FiveSolids.step")  # four unit cubes and the box with its hole, apart
HALVES = os.path.join(DATA, "mgn_HalfBalls.step")  # the two halves of the unit ball
LINKRODS = os.path.join(REAL, "linkrods.step")
BOX_WITH_HOLE = os.path.join(DATA, "mgn_BoxWithHole.step")
L_BRACKET = os.path.join(DATA, "prt_LBracket.step")
# The program that writes corpus parts as STEP files (DIR NAME...).
CORPUS_WRITER = os.environ.get("TREVLIN_TET_CORPUS_WRITER")

TET, HEX = 5, 7
FREE, STRUCTURED = 1, 2
MODEL = "Tetrahedra"
FAILED = "The mesh could not be generated on part: "


def scaled_jacobian(p):
    """The least scaled Jacobian over the corners, 1 for the regular
    tetrahedron."""
    least = float("inf")
    for c in range(4):
        u, v, w = ([p[k][i] - p[c][i] for i in range(3)] for k in ((c + 1) % 4, (c + 2) % 4, (c + 3) % 4))
        det = (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
               + u[2] * (v[0] * w[1] - v[1] * w[0]))
        lengths = math.sqrt(sum(x * x for x in u) * sum(x * x for x in v) * sum(x * x for x in w))
        least = min(least, abs(det) / lengths * math.sqrt(2.0))
    return least


def gmsh_own_least_shape(path, divisor):
    """The file's box diagonal over `divisor` and the least scaled Jacobian
    of Gmsh's own linear tetrahedra of the file at that element size."""
    gmsh.initialize()
    try:
        gmsh.option.setNumber("General.Terminal", 0)
        gmsh.option.setNumber("General.NumThreads", 1)
        gmsh.model.add("own")
        gmsh.model.occ.importShapes(path)
        gmsh.model.occ.synchronize()
        box = gmsh.model.getBoundingBox(-1, -1)
        size = math.sqrt(sum((box[i + 3] - box[i]) ** 2 for i in range(3))) / divisor
        gmsh.option.setNumber("Mesh.MeshSizeMin", size)
        gmsh.option.setNumber("Mesh.MeshSizeMax", size)
        gmsh.model.mesh.generate(3)
        tags, nodes, _ = gmsh.model.mesh.getNodes()
        at = {int(t): p for t, p in zip(tags, zip(nodes[0::3], nodes[1::3], nodes[2::3]))}
        _, tets = gmsh.model.mesh.getElementsByType(4)
        return size, min(scaled_jacobian([at[int(n)] for n in tets[i:i + 4]]) for i in range(0, len(tets), 4))
    finally:
        gmsh.finalize()


def enclosed_volume(xyz, triangles):
    """The volume inside triangles turned outward, by the divergence
    theorem."""
    total = 0.0
    for i in range(0, len(triangles), 3):
        p, q, r = (xyz[3 * n:3 * n + 3] for n in triangles[i:i + 3])
        total += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0])
                  + p[2] * (q[0] * r[1] - q[1] * r[0])) / 6.0
    return total


def gmsh_volumes(path, size):
    """The volumes of Gmsh's own linear tetrahedra of each solid of the
    file at the element size, sorted."""
    gmsh.initialize()
    try:
        gmsh.option.setNumber("General.Terminal", 0)
        gmsh.model.add("reference")
        gmsh.model.occ.importShapes(path)
        gmsh.model.occ.synchronize()
        gmsh.option.setNumber("Mesh.MeshSizeMin", size)
        gmsh.option.setNumber("Mesh.MeshSizeMax", size)
        gmsh.model.mesh.generate(3)
        tags, nodes, _ = gmsh.model.mesh.getNodes()
        at = {int(t): p for t, p in zip(tags, zip(nodes[0::3], nodes[1::3], nodes[2::3]))}
        out = []
        for _, tag in gmsh.model.getEntities(3):
            total = 0.0
            for kind, _, conn in zip(*gmsh.model.mesh.getElements(3, tag)):
                if kind != 4:
                    continue
                for i in range(0, len(conn), 4):
                    a, b, c, d = (at[int(n)] for n in conn[i:i + 4])
                    u, v, w = ([q[k] - a[k] for k in range(3)] for q in (b, c, d))
                    total += abs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
                                 + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0
            out.append(total)
        return sorted(out)
    finally:
        gmsh.finalize()


class TetVolumesTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.model = self.mdb.Model(name=MODEL)

    def part(self, name, path, seed=None):
        self.model.Part(name=name).ImportGeometry(fileName=path)
        support.set_controls(MODEL, name, TET, FREE)
        if seed:
            support.seed_part(MODEL, name, seed)
        return self.model.parts[name]

    def assertTetrahedra(self, name, path, seed=None, exact=None, check_volume=True):
        """Every element a tetrahedron of positive volume, no face held by
        three, the mesh conforming and on the geometry, and each cell's
        tetrahedra filling exactly the cell's boundary triangles, and the
        volume that of its solid (matched by size) within 0.5 %, or, where
        facets cut curved faces, no further from it than twice Gmsh's own
        mesh of the file at the same element size (unless `check_volume` is
        false)."""
        m = support.tet_measures(MODEL, name)
        self.assertGreater(m["tets"], 0)
        self.assertEqual(m["others"], 0)
        self.assertGreater(m["least_volume"], 0.0)
        self.assertEqual(m["crowded_faces"], 0)
        self.assertEqual(support.check_mesh(MODEL, name, "", []), "", "mesh of %s" % name)
        solids = sorted(support.solid_volumes(path)) if exact is None else sorted(exact)
        for cell, (_, volume, _) in m["cells"].items():
            xyz, triangles = support.tet_hull(MODEL, name, cell)
            enclosed = enclosed_volume(xyz, triangles)
            self.assertAlmostEqual(volume, enclosed, delta=1e-9 * enclosed)
        got = sorted(v for _, v, _ in m["cells"].values())
        self.assertEqual(len(got), len(solids))
        if not check_volume:
            return m
        theirs = gmsh_volumes(path, seed) if seed and gmsh else [None] * len(solids)
        for ours, want, gm in zip(got, solids, theirs):
            allowed = 0.005 * want
            if gm is not None:
                allowed = max(allowed, 2.0 * abs(gm - want))
            self.assertLessEqual(abs(ours - want), allowed, (name, got, solids, theirs))
        return m

    def test_each_solid_of_a_compound_gets_its_own_tetrahedra(self):
        self.assertEqual(len(support.solid_volumes(FIVE)), 5)
        for seed in (1.0, 0.5, 0.35, 0.25, 0.18, 0.125):
            with self.subTest(seed=seed):
                name = "Five%d" % int(seed * 1000)
                p = self.part(name, FIVE, seed)
                self.assertEqual(len(p.cells), 5)
                p.generateMesh()
                self.assertTetrahedra(name, FIVE, seed)

    def test_a_cell_left_unmeshed_fails_the_run_and_the_mesh_stays(self):
        p = self.part("Five", FIVE)
        p.generateMesh()
        p = self.model.parts["Five"]
        before = support.tet_measures(MODEL, "Five")["digest"]
        # Hexahedra cannot fill the box around its hole as one structured
        # block: the four cubes mesh, that cell does not.
        holed = p.cells.findAt(coordinates=(8.0, 0.5, 0.5)).index
        support.set_controls(MODEL, "Five", HEX, STRUCTURED, [holed])
        support.clear_records()
        with self.assertRaises(trevlin.TrevlinError) as raised:
            p.generateMesh()
        text = str(raised.exception)
        self.assertTrue(text.startswith(FAILED + "Five. Failures: "), text)
        self.assertIn(" on cells[%d]" % holed, text)
        for other in set(range(5)) - {holed}:
            self.assertNotIn("cells[%d]" % other, text)
        self.assertNotIn("elements have been generated", text)
        # Nor was success shown on the way.
        self.assertFalse([t for t in support.displays() if "elements have been generated" in t], support.displays())
        self.assertEqual(support.tet_measures(MODEL, "Five")["digest"], before)

    def test_the_same_part_gives_the_same_mesh(self):
        p = self.part("Halves", HALVES, 0.35)
        p.generateMesh()
        first = self.assertTetrahedra("Halves", HALVES, 0.35)
        p = self.model.parts["Halves"]
        p.deleteMesh()
        self.model.parts["Halves"].generateMesh()
        again = support.tet_measures(MODEL, "Halves")
        self.assertEqual((again["tets"], again["digest"]), (first["tets"], first["digest"]))

    @unittest.skipUnless(os.path.exists(LINKRODS), "no real parts beside the project")
    def test_a_mesher_cannot_end_the_process(self):
        # Gmsh's HXT ended the process on this part's boundary: the run
        # ends with a mesh or an error, and the script goes on.
        self.model.Part(name="Rods").ImportGeometry(fileName=LINKRODS)
        support.set_controls(MODEL, "Rods", TET, FREE)
        try:
            self.model.parts["Rods"].generateMesh()
        except trevlin.TrevlinError as error:
            self.assertTrue(str(error).startswith(FAILED + "Rods. Failures: "), str(error))
        else:
            self.assertGreater(len(self.model.parts["Rods"].elements), 0)
        p = self.part("Box", BOX)
        p.generateMesh()
        self.assertTetrahedra("Box", BOX, exact=[6.0])

    def test_a_tetrahedral_run_starts_its_meshers_workers_and_no_other_run_does(self):
        # In a process of its own on one thread: the meshers' workers (by
        # module) that are children of the script after each run.
        script = r"""
import json, os, sys
import trevlin
import mgn_testsupport as support
def workers():
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as f:
                words = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                args = f.read().decode().split("\0")
        except OSError:
            continue
        if int(words[1]) == os.getpid() and words[0] != "Z" and args[0].endswith("trevlin_tet_worker"):
            found.setdefault(os.path.basename(args[1]), []).append(int(pid))
    return {k: sorted(v) for k, v in found.items()}
model = trevlin.mdb.Model(name="W")
model.Part(name="Hex").ImportGeometry(fileName=sys.argv[1])
support.set_controls("W", "Hex", 7, 2)
model.parts["Hex"].generateMesh()
seen = [workers()]
model.Part(name="Tet").ImportGeometry(fileName=sys.argv[1])
support.set_controls("W", "Tet", 5, 1)
for run in range(2):
    if run:
        model.parts["Tet"].deleteMesh()
    model.parts["Tet"].generateMesh()
    seen.append(workers())
print(json.dumps(seen))
"""
        env = dict(os.environ, TREVLIN_THREADS="1")
        done = subprocess.run([sys.executable, "-c", script, BOX], capture_output=True, text=True, env=env, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        hexed, first, second = json.loads(done.stdout.strip().splitlines()[-1])
        self.assertEqual(hexed, {})
        self.assertEqual(sorted(first), ["libtrevlin_tet_gmsh.so", "libtrevlin_tet_hxt.so", "libtrevlin_tet_netgen.so"])
        self.assertEqual([len(v) for v in first.values()], [1, 1, 1])
        # The next run is served by the same ones.
        self.assertEqual(second, first)

    def rods_at_the_default_seed(self):
        self.model.Part(name="Rods").ImportGeometry(fileName=LINKRODS)
        support.set_controls(MODEL, "Rods", TET, FREE)
        self.model.parts["Rods"].generateMesh()
        return support.default_seed_size(MODEL, "Rods")

    @unittest.skipUnless(os.path.exists(LINKRODS), "no real parts beside the project")
    def test_the_link_rods_mesh_soundly_at_the_default_seed(self):
        # The rods' B-spline faces: every free element face on one face of
        # the part, measured by the exact distance to the face where the
        # surface projection stops short.
        self.rods_at_the_default_seed()
        self.assertTetrahedra("Rods", LINKRODS, check_volume=False)

    @unittest.skipUnless(os.path.exists(LINKRODS), "no real parts beside the project")
    @unittest.skipIf(gmsh is None, "Gmsh's Python module is not installed")
    def test_the_link_rods_volume_at_the_default_seed_is_near_gmshs(self):
        # Close to the bound: 1.37 % of the volume is missing, against
        # Gmsh's 0.71 % at the same size.
        seed = self.rods_at_the_default_seed()
        self.assertTetrahedra("Rods", LINKRODS, seed)

    @unittest.skipIf(gmsh is None, "Gmsh's Python module is not installed")
    def test_a_scripts_own_gmsh_and_ours_share_nothing(self):
        p = self.part("Box", BOX)
        p.generateMesh()
        first = support.tet_measures(MODEL, "Box")
        gmsh.initialize()
        try:
            gmsh.option.setNumber("General.Terminal", 0)
            gmsh.model.add("theirs")
            gmsh.model.occ.addBox(0, 0, 0, 1, 1, 1)
            gmsh.model.occ.synchronize()
            gmsh.model.mesh.generate(3)
            theirs = len(gmsh.model.mesh.getElementsByType(4)[0])
            self.assertGreater(theirs, 0)
            # Ours in the middle of theirs: neither disturbs the other.
            self.model.parts["Box"].deleteMesh()
            self.model.parts["Box"].generateMesh()
            self.assertEqual(support.tet_measures(MODEL, "Box")["digest"], first["digest"])
            self.assertEqual(gmsh.model.getCurrent(), "theirs")
            self.assertIn("theirs", gmsh.model.list())
            self.assertEqual(len(gmsh.model.mesh.getElementsByType(4)[0]), theirs)
        finally:
            gmsh.finalize()
        self.model.parts["Box"].deleteMesh()
        self.model.parts["Box"].generateMesh()
        self.assertEqual(support.tet_measures(MODEL, "Box")["digest"], first["digest"])
        self.assertTetrahedra("Box", BOX, exact=[6.0])

    @unittest.skipIf(gmsh is None, "Gmsh's Python module is not installed")
    def test_the_tetrahedra_are_as_good_as_gmshs_on_the_same_boundary(self):
        # The curved cells of the two half balls at three seed sizes: Gmsh's
        # own generate(3) fills each cell's boundary triangles, and its
        # least shape measure is no better than ours.
        for seed in (0.7, 0.35, 0.2):
            name = "Halves%d" % int(seed * 100)
            p = self.part(name, HALVES, seed)
            p.generateMesh()
            ours = self.assertTetrahedra(name, HALVES, seed)
            for cell in range(2):
                with self.subTest(seed=seed, cell=cell):
                    xyz, triangles = support.tet_hull(MODEL, name, cell)
                    theirs = self.gmsh_least_shape(xyz, triangles)
                    self.assertGreaterEqual(ours["cells"][cell][2], theirs - 1e-9)

    @unittest.skipIf(gmsh is None, "Gmsh's Python module is not installed")
    @unittest.skipIf(not CORPUS_WRITER, "TREVLIN_TET_CORPUS_WRITER names no corpus writer")
    def test_the_least_shape_is_no_worse_than_gmshs_own_mesh_at_the_same_size(self):
        # Parts whose least shape fell below that of Gmsh's own mesh of the
        # file at the same element size (the box diagonal over 10 and 20):
        # slivers whose four corners lie on the boundary, on two of its
        # faces, which the flips of two or three tetrahedra and the moves
        # of inner nodes could not mend; and the sphere at 14 and the thin
        # shell at 25, where a raised fill just clearing the bar, or a
        # stalling fill no raise lifts, kept a better fill out.
        folder = tempfile.mkdtemp()
        try:
            subprocess.run([CORPUS_WRITER, folder, "FilletedBlock", "CylinderBooleans", "Sphere", "ThinShell"],
                           check=True, capture_output=True)
            filleted = os.path.join(folder, "FilletedBlock.step")
            cylinders = os.path.join(folder, "CylinderBooleans.step")
            sphere = os.path.join(folder, "Sphere.step")
            shell = os.path.join(folder, "ThinShell.step")
            rows = [(BOX_WITH_HOLE, 10), (BOX_WITH_HOLE, 20), (L_BRACKET, 10), (L_BRACKET, 20), (cylinders, 20),
                    (filleted, 10), (filleted, 20), (sphere, 14), (shell, 25)]
            for index, (path, divisor) in enumerate(rows):
                with self.subTest(part=os.path.basename(path), divisor=divisor):
                    size, theirs = gmsh_own_least_shape(path, divisor)
                    name = "Row%d" % index
                    self.part(name, path, size).generateMesh()
                    ours = self.assertTetrahedra(name, path, size)
                    self.assertGreaterEqual(ours["least_shape"], theirs)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def gmsh_least_shape(self, xyz, triangles):
        gmsh.initialize()
        try:
            gmsh.option.setNumber("General.Terminal", 0)
            gmsh.model.add("same")
            gmsh.model.addDiscreteEntity(2, 1)
            count = len(xyz) // 3
            gmsh.model.mesh.addNodes(2, 1, list(range(1, count + 1)), xyz)
            gmsh.model.mesh.addElementsByType(1, 2, list(range(1, len(triangles) // 3 + 1)),
                                              [n + 1 for n in triangles])
            gmsh.model.geo.addVolume([gmsh.model.geo.addSurfaceLoop([1])])
            gmsh.model.geo.synchronize()
            gmsh.model.mesh.generate(3)
            tags, nodes, _ = gmsh.model.mesh.getNodes()
            at = {int(t): xyz_ for t, xyz_ in zip(tags, zip(nodes[0::3], nodes[1::3], nodes[2::3]))}
            _, tets = gmsh.model.mesh.getElementsByType(4)
            self.assertGreater(len(tets), 0)
            return min(scaled_jacobian([at[int(n)] for n in tets[i:i + 4]]) for i in range(0, len(tets), 4))
        finally:
            gmsh.finalize()


if __name__ == "__main__":
    unittest.main()
