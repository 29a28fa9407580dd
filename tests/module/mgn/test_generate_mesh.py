"""Scripts mesh STEP parts and instances: generateMesh() with the techniques
the default controls and the meshability graph choose, or those the cells'
controls (set from C++) ask for; generateMesh(regions=...) and deleteMesh();
a part that cannot be meshed raises, naming the failures, and keeps its
mesh. Every mesh is checked: positive volumes, conforming across cells,
boundary nodes on the geometry."""
import collections
import os
import shutil
import tempfile
import unittest

import trevlin
import mgn_testsupport as support
from partition import MIDDLE

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3
BRACKET = os.path.join(DATA, "prt_LBracket.step")  # an L profile extruded, one cell
HOLED = os.path.join(DATA, "mgn_BoxWithHole.step")  # 0..4 x 0..4 x 0..1, a hole of radius 1
RING = os.path.join(DATA, "mgn_Ring.step")  # radii 1 and 2 about z, 0 <= z <= 1
CYLINDER = os.path.join(DATA, "mgn_Cylinder.step")  # radius 1 about z, 0 <= z <= 2
# The box with a sheet on x = 0.5 away from it (y -5..-4, z 4..5) and one on
# y = 1 crossing it, neither joined to it.
SHEETS = os.path.join(DATA, "spt_BoxAndSheets.step")
# CAD-made parts: the folder TREVLIN_REAL_DATA names, else beside the
# project's root.
REAL = os.environ.get("TREVLIN_REAL_DATA") or os.path.join(DATA, "..", "..", "..", "shared", "data", "real")
TIGE = os.path.join(REAL, "mal_tige.brep")
TAPERED = os.path.join(DATA, "mgn_TaperedBlock.step")  # 2 x 2 at z = 0 to 1 x 1 at z = 1.5  # a plate of two bosses drilled through, 8 faces

# Mesh controls: topologies and techniques.
TET, HEX = 5, 7
FREE, STRUCTURED, SWEEP = 1, 2, 3

MODEL = "Meshing"


def types(obj):
    return collections.Counter(e.type for e in obj.elements)


def hexahedron_volume(corners):
    """The volume of a brick of straight edges, as six tetrahedra about its
    diagonal from corner 0 to corner 6."""
    def tet(a, b, c, d):
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        w = [d[i] - a[i] for i in range(3)]
        return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0
    c = corners
    return abs(sum(tet(c[0], c[a], c[b], c[6]) for a, b in ((1, 2), (2, 3), (3, 7), (7, 4), (4, 5), (5, 1))))


class MeshingTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.model = self.mdb.Model(name=MODEL)
        support.clear_records()

    def part(self, name, path):
        self.model.Part(name=name).ImportGeometry(fileName=path)
        return self.model.parts[name]

    def block(self, name, cuts=2, lower_only=False):
        """The box cut at z = 1.5 and then at y = 1 into four cells of
        1 x 1 x 1.5 (or two of 1 x 2 x 1.5 with one cut; three cells when
        only the lower one is cut at y = 1)."""
        p = self.part(name, BOX)
        for along in ((0.0, 0.0, 1.5), (0.0, 1.0, 0.0))[:cuts]:
            edge = p.edges.findAt(coordinates=along)
            cells = p.cells
            if lower_only and p.cells and len(p.cells) == 2:
                low = p.cells.findAt(coordinates=(0.5, 1.0, 0.75)).index
                cells = p.cells[low:low + 1]
            self.assertTrue(p.PartitionCellByPlaneNormalToEdge(
                cells=cells, edge=edge, point=p.InterestingPoint(edge=edge, rule=MIDDLE)))
            p = self.model.parts[name]
        expected = {1: (2, 11), 2: (3, 16) if lower_only else (4, 20)}[cuts]
        self.assertEqual((len(p.cells), len(p.faces)), expected)
        return p

    def assertSound(self, name=None, instance="", incompatible=()):
        faults = support.check_mesh(MODEL, name or "", instance, list(incompatible))
        self.assertEqual(faults, "", "mesh of %s" % (name or instance))

    def generate_or_skip(self, p, fault):
        """Meshes the part; a run that fails with the text of a known fault of
        the meshing beneath (named in `fault`) skips the test instead."""
        try:
            p.generateMesh()
        except trevlin.TrevlinError as error:
            if str(error) in fault:
                self.skipTest("%s: %s" % (fault[str(error)], error))
            raise

    def assertShown(self, count, owner):
        shown = support.displays()
        self.assertTrue(shown, "nothing displayed")
        self.assertEqual(shown[-1], "%d elements have been generated on %s" % (count, owner))

    def assertReinforcedBox(self, obj, n):
        """The box meshed n a side with hexahedra carries one skin element on
        each hexahedron face on x = 0 and one stringer element on each
        hexahedron edge on x = y = 0, and no more."""
        xyz = [node.coordinates for node in obj.nodes]
        on_face = {i for i, c in enumerate(xyz) if abs(c[0]) < 1e-9}
        on_line = {i for i in on_face if abs(xyz[i][1]) < 1e-9}
        hexes = [e.connectivity for e in obj.elements if len(e.connectivity) == 8]
        self.assertEqual(len(hexes), n ** 3)
        faces = {frozenset(h) & on_face for h in hexes}
        edges = {frozenset(h) & on_line for h in hexes}
        skin = [frozenset(e.connectivity) for e in obj.elements if len(e.connectivity) == 4]
        stringer = [frozenset(e.connectivity) for e in obj.elements if len(e.connectivity) == 2]
        self.assertEqual(sorted(map(sorted, skin)), sorted(sorted(f) for f in faces if len(f) == 4))
        self.assertEqual(len(skin), n * n)
        self.assertEqual(sorted(map(sorted, stringer)), sorted(sorted(e) for e in edges if len(e) == 2))
        self.assertAlmostEqual(sum(abs(xyz[a][2] - xyz[b][2]) for a, b in map(sorted, stringer)), 3.0)


class GenerateMeshTest(MeshingTest):
    def test_step_parts_mesh_with_their_default_techniques(self):
        for name, path, cells in (("Box", BOX, 1), ("Bracket", BRACKET, 1), ("Block", None, 4),
                                  ("Holed", HOLED, 1)):
            with self.subTest(name):
                support.clear_records()
                p = self.part(name, path) if path else self.block(name)
                self.assertEqual(len(p.cells), cells)
                self.assertEqual(len(p.elements), 0)
                self.assertIsNone(p.generateMesh())
                p = self.model.parts[name]
                if name == "Holed":
                    # Swept along the hole from the holed face, which the
                    # automatic partition cuts into pieces first.
                    self.assertEqual(set(types(p)), {"C3D8R"})
                    self.assertEqual(support.check_swept_mesh(MODEL, name), "")
                self.assertGreater(len(p.elements), 0)
                self.assertGreater(len(p.nodes), 0)
                self.assertSound(name)
                self.assertShown(len(p.elements), "part: " + name)
                # The sequences reach the stored mesh.
                element = p.elements[0]
                self.assertEqual(repr(element), repr(p) + ".elements[0]")
                self.assertTrue(all(0 <= n < len(p.nodes) for n in element.connectivity))

    def test_a_cad_made_drilled_plate_sweeps_to_hexahedra(self):
        # The default controls: swept along the holes from the holed face.
        p = self.part("Tige", TIGE)
        self.assertEqual((len(p.cells), len(p.faces)), (1, 8))
        self.assertIsNone(p.generateMesh())
        p = self.model.parts["Tige"]
        self.assertEqual(set(types(p)), {"C3D8R"})
        self.assertSound("Tige")
        self.assertShown(len(p.elements), "part: Tige")

    def test_a_tapered_block_is_swept_by_the_general_sweep(self):
        # Its side edges meet no common direction: the general sweep.
        p = self.part("Tapered", TAPERED)
        self.assertEqual((len(p.cells), len(p.faces)), (1, 6))
        support.set_controls(MODEL, "Tapered", HEX, SWEEP)
        self.assertIsNone(p.generateMesh())
        p = self.model.parts["Tapered"]
        self.assertEqual(set(types(p)), {"C3D8R"})
        self.assertSound("Tapered")
        self.assertShown(len(p.elements), "part: Tapered")

    def test_controls_set_from_cpp_choose_the_elements(self):
        # (part, file, controls per cell as (topology, technique), element types)
        cases = (
            ("BoxTet", BOX, [(TET, FREE)], {"C3D4"}),
            ("BoxHex", BOX, [(HEX, STRUCTURED)], {"C3D8R"}),
            ("BracketTet", BRACKET, [(TET, FREE)], {"C3D4"}),
            ("BracketHex", BRACKET, [(HEX, SWEEP)], {"C3D8R"}),
            ("HoledTet", HOLED, [(TET, FREE)], {"C3D4"}),
            ("HoledHex", HOLED, [(HEX, SWEEP)], {"C3D8R"}),
            ("BlockTet", None, [(TET, FREE)] * 4, {"C3D4"}),
            ("BlockHex", None, [(HEX, STRUCTURED)] * 4, {"C3D8R"}),
        )
        for name, path, controls, expected in cases:
            with self.subTest(name):
                p = self.part(name, path) if path else self.block(name)
                for cell, (topology, technique) in enumerate(controls):
                    support.set_controls(MODEL, name, topology, technique, [cell])
                p.generateMesh()
                p = self.model.parts[name]
                self.assertEqual(set(types(p)), expected)
                self.assertSound(name)
                if controls[0] == (HEX, SWEEP):
                    self.assertEqual(support.check_swept_mesh(MODEL, name), "")

    def test_mixed_controls_mesh_each_cell_by_its_own(self):
        # Hexahedra below z = 1.5, tetrahedra above: the two meet node for
        # node on their incompatible interface; below it one hexahedral cell,
        # or two side by side that share the nodes of their common edge on
        # the interface.
        for name, cuts in (("Mixed", 1), ("Mixed3", 2)):
            with self.subTest(name):
                p = self.block(name, cuts=cuts, lower_only=True)
                ys = (1.0,) if cuts == 1 else (0.5, 1.5)
                low = [p.cells.findAt(coordinates=(0.5, y, 0.75)).index for y in ys]
                high = [p.cells.findAt(coordinates=(0.5, 1.0, 2.25)).index]
                interface = [p.faces.findAt(coordinates=(0.5, y, 1.5)).index for y in ys]
                self.assertEqual(len(set(low + high)), cuts + 1)
                support.set_controls(MODEL, name, HEX, STRUCTURED, low)
                support.set_controls(MODEL, name, TET, FREE, high)
                p.generateMesh()
                p = self.model.parts[name]
                self.assertEqual(set(types(p)), {"C3D8R", "C3D4"})
                for element in p.elements:
                    above = element.pointOn[0][2] > 1.5
                    self.assertEqual(element.type, "C3D4" if above else "C3D8R")
                self.assertSound(name, incompatible=interface)

    def test_structured_cells_take_their_seeds(self):
        # Every count from 1 to 12 an edge: n^3 bricks a cell.
        for n in range(1, 13):
            with self.subTest(n=n):
                name = "Seeded%d" % n
                p = self.block(name)
                support.set_controls(MODEL, name, HEX, STRUCTURED)
                support.seed_edges(MODEL, name, n)
                p.generateMesh()
                p = self.model.parts[name]
                self.assertEqual(len(p.elements), 4 * n ** 3)
                self.assertSound(name)

    def test_iterated_elements_and_nodes_answer_as_their_objects(self):
        # Eight thousand nodes: the loop's shared node numbers grow several
        # times; every element's nodes and every node's coordinates must
        # be the item's own, also read from items kept after the loop.
        p = self.block("Read")
        support.set_controls(MODEL, "Read", HEX, STRUCTURED)
        support.seed_edges(MODEL, "Read", 12)
        p.generateMesh()
        p = self.model.parts["Read"]
        elements, nodes = p.elements, p.nodes
        connectivity = [e.connectivity for e in elements]
        coordinates = [n.coordinates for n in nodes]
        kept = list(elements)
        self.assertGreater(len(nodes), 8000)
        self.assertEqual(len(connectivity), len(elements))
        for i in range(len(elements)):
            self.assertEqual(connectivity[i], elements[i].connectivity, i)
        for i in range(len(nodes)):
            self.assertEqual(coordinates[i], nodes[i].coordinates, i)
        used = sorted({n for c in connectivity for n in c})
        self.assertEqual(used, list(range(len(nodes))))
        del elements, nodes, connectivity
        self.assertEqual([e.connectivity for e in kept[::997]],
                         [p.elements[i].connectivity for i in range(0, len(kept), 997)])

    def test_regions_mesh_only_the_given_cells(self):
        p = self.block("Block")
        support.set_controls(MODEL, "Block", HEX, STRUCTURED)
        p.generateMesh()
        whole = len(self.model.parts["Block"].elements)
        p.deleteMesh()
        p = self.model.parts["Block"]
        self.assertEqual(len(p.elements), 0)
        self.assertEqual(len(p.nodes), 0)
        p.generateMesh(regions=p.cells[1:2])
        p = self.model.parts["Block"]
        one = len(p.elements)
        self.assertGreater(one, 0)
        self.assertEqual(one, whole // 4)
        # The others join it, conforming, with the whole run's seeds; a cell
        # named twice is meshed once.
        p.generateMesh(regions=(p.cells[0], p.cells[2:4], p.cells[0]))
        p = self.model.parts["Block"]
        self.assertEqual(len(p.elements), whole)
        self.assertSound("Block")

    def test_delete_mesh_of_regions_keeps_the_rest(self):
        p = self.block("Block")
        support.set_controls(MODEL, "Block", HEX, STRUCTURED)
        p.generateMesh()
        whole = len(self.model.parts["Block"].elements)
        self.assertIsNone(p.deleteMesh(regions=p.cells[0:1]))
        p = self.model.parts["Block"]
        self.assertEqual(len(p.elements), whole - whole // 4)
        # The cell meshes again and joins the rest.
        p.generateMesh(regions=p.cells[0:1])
        p = self.model.parts["Block"]
        self.assertEqual(len(p.elements), whole)
        self.assertSound("Block")
        p.deleteMesh()
        p = self.model.parts["Block"]
        self.assertEqual((len(p.nodes), len(p.elements)), (0, 0))
        # Nothing left to delete: nothing happens.
        p.deleteMesh()
        p.deleteMesh(regions=p.cells)

    def test_a_part_that_cannot_be_meshed_raises_and_keeps_its_mesh(self):
        p = self.part("Holed", HOLED)
        support.set_controls(MODEL, "Holed", TET, FREE)
        p.generateMesh()
        p = self.model.parts["Holed"]
        before = (len(p.nodes), len(p.elements), types(p))
        # Hexahedra cannot fill the box around its hole as one structured block.
        support.set_controls(MODEL, "Holed", HEX, STRUCTURED)
        with self.assertRaises(trevlin.TrevlinError) as raised:
            p.generateMesh()
        text = str(raised.exception)
        self.assertTrue(text.startswith("The mesh could not be generated on part: Holed. Failures: "), text)
        self.assertTrue(text.endswith(" on cells[0]."), text)
        p = self.model.parts["Holed"]
        self.assertEqual((len(p.nodes), len(p.elements), types(p)), before)
        self.assertSound("Holed")

    def test_an_interrupted_run_raises_and_keeps_the_mesh(self):
        # The user interrupts at each check in turn: wherever the run stops,
        # the call raises the interruption and the mesh stays.
        p = self.part("Box", BOX)
        support.set_controls(MODEL, "Box", TET, FREE)
        p.generateMesh()
        before = len(self.model.parts["Box"].elements)
        support.seed_edges(MODEL, "Box", 6)
        try:
            for check in range(1, 40):
                with self.subTest(check=check):
                    support.schedule_interrupt(check)
                    try:
                        self.model.parts["Box"].generateMesh()
                    except trevlin.TrevlinError as error:
                        self.assertEqual(str(error), "Operation interrupted by the user")
                        self.assertEqual(len(self.model.parts["Box"].elements), before)
                    else:
                        break  # the run made fewer checks than that
            self.assertGreater(check, 3)
        finally:
            support.schedule_interrupt(0)
        self.assertSound("Box")

    def test_regions_must_be_cells_faces_or_edges_of_the_part(self):
        p = self.part("Box", BOX)
        other = self.part("Other", BOX)
        with self.assertRaises(TypeError):
            p.generateMesh(regions=p.vertices[0:1])
        with self.assertRaises(TypeError):
            p.generateMesh(regions="cells")
        with self.assertRaises(trevlin.TrevlinError) as raised:
            p.generateMesh(regions=other.cells)
        self.assertEqual(str(raised.exception), "The regions must be entities of the present geometry of "
                                                "mdb.models['%s'].parts['Box']." % MODEL)
        with self.assertRaises(trevlin.TrevlinError) as raised:
            p.generateMesh(regions=())
        self.assertEqual(str(raised.exception), "No regions to mesh were given.")
        p.deleteMesh(regions=())
        self.assertEqual(len(self.model.parts["Box"].elements), 0)

    def test_faces_of_a_solid_are_meshed_with_their_cell(self):
        # Given alone, a face of a solid meshes its cell: the mesh of the
        # whole part. An edge alone gets no mesh of its own: the call fails
        # naming it and keeps the mesh, meshed or not; with a face of its
        # cell it adds nothing and fails nothing.
        failure = "The mesh could not be generated on part: Box. Failures: meshing technique on %s."
        for controls in ((HEX, STRUCTURED), (TET, FREE)):
            with self.subTest(controls=controls):
                name = "Box"
                if name in self.model.parts.keys():
                    del self.model.parts[name]
                p = self.part(name, BOX)
                support.set_controls(MODEL, name, *controls)
                p.generateMesh()
                p = self.model.parts[name]
                whole = (len(p.nodes), len(p.elements))
                shape = {"C3D8R" if controls[0] == HEX else "C3D4"}
                for meshed in (False, True):
                    if not meshed:
                        p.deleteMesh()
                    p = self.model.parts[name]
                    before = (len(p.nodes), len(p.elements))
                    for regions, text in ((p.edges[2:3], "edges[2]"), ((p.edges[2], p.edges[5]), "edges[2], edges[5]")):
                        with self.assertRaises(trevlin.TrevlinError) as raised:
                            p.generateMesh(regions=regions)
                        self.assertEqual(str(raised.exception), failure % text)
                        p = self.model.parts[name]
                        self.assertEqual((len(p.nodes), len(p.elements)), before)
                    for regions in (p.faces[1:2], p.faces[0], (p.faces[1], p.faces[3]), (p.faces[1], p.edges[3]),
                                    (p.edges[3], p.faces[1]), (p.faces[1], p.edges[3:5], p.faces[1]),
                                    (p.faces[1], p.cells[0])):
                        with self.subTest(meshed=meshed, regions=repr(regions)):
                            self.assertIsNone(p.generateMesh(regions=regions))
                            p = self.model.parts[name]
                            self.assertEqual(set(types(p)), shape)
                            if controls[0] == HEX:
                                self.assertEqual((len(p.nodes), len(p.elements)), whole)
                            self.assertSound(name)

    def test_faces_without_their_cells_mesh_those_cells_and_edges_are_named(self):
        # Two cells, the lower one below z = 1.5: its bottom face given
        # without it meshes that cell alone, the face between them both; an
        # edge of it alone is named (once, though given twice).
        name = "Block"
        p = self.block(name, cuts=1)
        support.set_controls(MODEL, name, HEX, STRUCTURED)
        bottom = p.faces.findAt(coordinates=(0.5, 1.0, 0.0))
        between = p.faces.findAt(coordinates=(0.5, 1.0, 1.5))
        edge = p.edges.findAt(coordinates=(0.0, 0.0, 0.75))
        upper = p.cells.findAt(coordinates=(0.5, 1.0, 2.25))
        failure = "The mesh could not be generated on part: Block. Failures: meshing technique on %s."
        for regions in ((edge,), (edge, edge)):
            with self.assertRaises(trevlin.TrevlinError) as raised:
                p.generateMesh(regions=regions)
            self.assertEqual(str(raised.exception), failure % ("edges[%d]" % edge.index))
            p = self.model.parts[name]
            self.assertEqual(len(p.elements), 0)

        def below(p):
            return {e.index for e in p.elements
                    if max(p.nodes[n].coordinates[2] for n in e.connectivity) <= 1.5 + 1e-9}

        for regions in ((bottom,), (edge, bottom), (bottom, edge, bottom)):
            with self.subTest(regions=repr(regions)):
                p.deleteMesh()
                p = self.model.parts[name]
                self.assertIsNone(p.generateMesh(regions=regions))
                p = self.model.parts[name]
                self.assertEqual(set(types(p)), {"C3D8R"})
                self.assertEqual(len(below(p)), len(p.elements))
                self.assertAlmostEqual(sum(hexahedron_volume([p.nodes[n].coordinates for n in e.connectivity])
                                           for e in p.elements), 1.0 * 2.0 * 1.5, places=9)
        one = len(self.model.parts[name].elements)
        p.deleteMesh()
        p = self.model.parts[name]
        p.generateMesh(regions=(between,))
        p = self.model.parts[name]
        self.assertEqual((len(below(p)), len(p.elements)), (one, 2 * one))
        self.assertSound(name)
        p.deleteMesh()
        p = self.model.parts[name]
        p.generateMesh(regions=(bottom, edge, upper))
        p = self.model.parts[name]
        self.assertEqual((len(below(p)), len(p.elements)), (one, 2 * one))
        p.generateMesh()
        self.assertEqual(len(self.model.parts[name].elements), 2 * one)
        self.assertSound(name)

    def test_faces_of_cad_made_solids_given_alone_mesh_with_their_cell(self):
        # Each face alone, and all of them, give the mesh of the whole part:
        # hexahedra within 1 % of the solid's volume by BRepGProp.
        for name, path in (("Tige", TIGE), ("Holed", HOLED)):
            with self.subTest(name):
                p = self.part(name, path)
                solid = support.solid_volumes(path)
                self.assertEqual(len(solid), 1)
                p.generateMesh()
                whole = len(self.model.parts[name].elements)
                p = self.model.parts[name]
                for regions in [p.faces[i:i + 1] for i in range(len(p.faces))] + [p.faces]:
                    p.deleteMesh()
                    p = self.model.parts[name]
                    self.assertIsNone(p.generateMesh(regions=regions))
                    p = self.model.parts[name]
                    self.assertEqual(set(types(p)), {"C3D8R"}, repr(regions))
                    self.assertEqual(len(p.elements), whole, repr(regions))
                    volume = sum(hexahedron_volume([p.nodes[n].coordinates for n in e.connectivity])
                                 for e in p.elements)
                    self.assertLess(abs(volume - solid[0]), 0.01 * solid[0], repr(regions))
                    self.assertSound(name)

    def test_skins_and_stringers_made_by_script_get_their_elements(self):
        # A skin on the face x = 0 and a stringer on its edge x = y = 0: each
        # run, whole or on the cells again, gives one skin element on each
        # hexahedron face on x = 0 and one stringer element on each
        # hexahedron edge on the line, and no more.
        p = self.part("Box", BOX)
        p.Skin(name="S", faces=p.faces.findAt(((0.0, 1.0, 1.5),)))
        p.Stringer(name="T", edges=p.edges.findAt(((0.0, 0.0, 1.5),)))
        for n in range(2, 6):
            support.seed_edges(MODEL, "Box", n)
            for run in (lambda: p.generateMesh(), lambda: p.generateMesh(regions=p.cells)):
                run()
                self.assertReinforcedBox(p, n)
        self.assertSound("Box")

    def test_a_part_without_geometry_has_nothing_to_mesh(self):
        p = self.model.Part(name="Empty")
        with self.assertRaises(trevlin.TrevlinError) as raised:
            p.generateMesh()
        self.assertEqual(str(raised.exception), "There is no geometry to mesh on part: Empty.")
        p.deleteMesh()
        self.assertEqual(len(self.model.parts["Empty"].elements), 0)

    def test_generate_and_delete_are_offered_on_parts_and_the_assembly(self):
        p = self.part("Box", BOX)
        for obj in (p, self.model.rootAssembly):
            self.assertIn("generateMesh", dir(obj))
            self.assertIn("deleteMesh", dir(obj))


class AssemblyTest(MeshingTest):
    def box_and_unmeshable_box(self):
        """Instances B-1 of a box and H-1 of a box whose cell asks for
        structured hexahedra (the instance copies the part's cells with
        their controls) while its four x edges ask for exactly 3, 3, 3 and
        5 elements: a seed conflict."""
        box = self.part("Box", BOX)
        jammed = self.part("Jammed", BOX)
        support.set_controls(MODEL, "Jammed", HEX, STRUCTURED)
        a = self.model.rootAssembly
        a.Instance(name="B-1", part=box, dependent=False)
        a.Instance(name="H-1", part=jammed, dependent=False)
        for y, z, n in ((0.0, 0.0, 3), (2.0, 0.0, 3), (0.0, 3.0, 3), (2.0, 3.0, 5)):
            support.seed_edge_exactly(MODEL, (0.5, y, z), n, instance="H-1")
        return a

    def test_the_assembly_meshes_every_independent_instance(self):
        box = self.part("Box", BOX)
        bracket = self.part("Bracket", BRACKET)
        a = self.model.rootAssembly
        a.Instance(name="B-1", part=box, dependent=False)
        a.Instance(name="H-1", part=bracket, dependent=False)
        self.assertIsNone(a.generateMesh())
        for name in ("B-1", "H-1"):
            instance = a.instances[name]
            self.assertGreater(len(instance.elements), 0, name)
            self.assertSound(instance=name)
        self.assertEqual(len(self.model.parts["Box"].elements), 0)
        self.assertShown(len(a.instances["H-1"].elements), "instance: H-1")
        a.deleteMesh(regions=(a.instances["B-1"],))
        self.assertEqual(len(a.instances["B-1"].elements), 0)
        self.assertGreater(len(a.instances["H-1"].elements), 0)
        a.generateMesh(regions=a.instances["B-1"].cells)
        self.assertGreater(len(a.instances["B-1"].elements), 0)
        a.deleteMesh()
        self.assertEqual(len(a.instances["H-1"].elements), 0)

    def test_an_instance_that_cannot_be_meshed_leaves_every_instance_as_it_was(self):
        a = self.box_and_unmeshable_box()
        failure = ("The mesh could not be generated on instance: H-1. Failures: seed conflict; "
                   "internal seed conflict on edges[11].")
        with self.assertRaises(trevlin.TrevlinError) as raised:
            a.generateMesh()
        self.assertEqual(str(raised.exception), failure)
        self.assertEqual(len(a.instances["B-1"].elements), 0)
        a.generateMesh(regions=a.instances["B-1"])
        meshed = len(a.instances["B-1"].elements)
        self.assertGreater(meshed, 0)
        with self.assertRaises(trevlin.TrevlinError) as raised:
            a.generateMesh(regions=(a.instances["B-1"], a.instances["H-1"].cells))
        self.assertEqual(str(raised.exception), failure)
        self.assertEqual((len(a.instances["B-1"].elements), len(a.instances["H-1"].elements)), (meshed, 0))

    def test_a_failing_instance_leaves_the_earlier_cells_unmeshed(self):
        # B-1's cell is meshed first, then H-1 fails: B-1 loses its new mesh
        # and its cell is not held meshed, so it meshes again as new.
        a = self.box_and_unmeshable_box()
        with self.assertRaises(trevlin.TrevlinError):
            a.generateMesh(regions=(a.instances["B-1"].cells, a.instances["H-1"].cells))
        self.assertEqual(len(a.instances["B-1"].elements), 0)
        self.assertEqual(support.meshed_cells(MODEL, instance="B-1"), [])
        a.generateMesh(regions=a.instances["B-1"].cells)
        self.assertGreater(len(a.instances["B-1"].elements), 0)
        self.assertEqual(support.meshed_cells(MODEL, instance="B-1"), [0])
        self.assertSound(instance="B-1")
        # A failure after it keeps the cell meshed, as its mesh is kept.
        with self.assertRaises(trevlin.TrevlinError):
            a.generateMesh(regions=(a.instances["B-1"].cells, a.instances["H-1"].cells))
        self.assertEqual(support.meshed_cells(MODEL, instance="B-1"), [0])
        self.assertGreater(len(a.instances["B-1"].elements), 0)

    def test_a_dependent_instance_is_meshed_on_its_part(self):
        box = self.part("Box", BOX)
        a = self.model.rootAssembly
        a.Instance(name="B-1", part=box, dependent=True)
        with self.assertRaises(trevlin.TrevlinError) as raised:
            a.generateMesh()
        self.assertIn("no independent instance", str(raised.exception))
        with self.assertRaises(trevlin.TrevlinError) as raised:
            a.generateMesh(regions=a.instances["B-1"].cells)
        self.assertEqual(str(raised.exception),
                         "The instance 'B-1' is dependent: its mesh is the mesh of its part 'Box'.")


    def test_a_dependent_instance_shows_its_parts_mesh_as_soon_as_it_is_made(self):
        # The instances are made before the part has a mesh; each meshing
        # of the part, after a change of its geometry too, and each deletion
        # shows on them at once, and an instance of another part keeps its own.
        box = self.part("Box", BOX)
        other = self.part("Other", BOX)
        a = self.model.rootAssembly
        for name in ("D-1", "D-2"):
            a.Instance(name=name, part=box, dependent=True)
        a.Instance(name="O-1", part=other, dependent=False)
        a.generateMesh(regions=a.instances["O-1"])
        own = [e.connectivity for e in a.instances["O-1"].elements]

        def shown(obj):
            return ([n.coordinates for n in obj.nodes], [(e.type, e.connectivity) for e in obj.elements])

        def assert_follow():
            part = shown(box)
            for name in ("D-1", "D-2"):
                self.assertEqual(shown(a.instances[name]), part, name)
            self.assertEqual([e.connectivity for e in a.instances["O-1"].elements], own)
            return part

        for n in (2, 3):
            support.seed_edges(MODEL, "Box", n)
            box.generateMesh()
            self.assertEqual(len(assert_follow()[1]), n ** 3)
        box.PartitionEdgeByParam(edges=(box.edges[0],), parameter=0.25)
        box.generateMesh()
        self.assertEqual(len(a.instances["D-1"].edges), len(box.edges))
        self.assertGreater(len(assert_follow()[1]), 0)
        box.deleteMesh()
        self.assertEqual(assert_follow(), ([], []))

    def test_an_independent_instance_mesh_carries_its_parts_skins_and_stringers(self):
        # The part's skin on x = 0 and stringer on x = y = 0 get their
        # elements on the instance's mesh at each run, whole or on the
        # instance again, and no more; the part itself stays unmeshed.
        p = self.part("Box", BOX)
        p.Skin(name="S", faces=p.faces.findAt(((0.0, 1.0, 1.5),)))
        p.Stringer(name="T", edges=p.edges.findAt(((0.0, 0.0, 1.5),)))
        a = self.model.rootAssembly
        a.Instance(name="I-1", part=p, dependent=False)
        for n in range(2, 6):
            support.seed_edges(MODEL, "", n, instance="I-1")
            for _ in range(2):
                a.generateMesh(regions=a.instances["I-1"])
                self.assertReinforcedBox(a.instances["I-1"], n)
        self.assertEqual(len(p.elements), 0)
        self.assertSound(instance="I-1")

    def test_a_meshed_parts_change_ties_its_mesh_again_or_deletes_it(self):
        # The lower cell of two is meshed; dependent instances follow each
        # change of the part at once. An edge split on the upper cell leaves
        # the mesh on the geometry it lay on (tied to the rebuilt one); one
        # on the lower cell takes geometry from under it: the mesh goes,
        # with a warning, and the part meshes again.
        box = self.block("Box", cuts=1)
        a = self.model.rootAssembly
        for name in ("D-1", "D-2"):
            a.Instance(name=name, part=box, dependent=True)
        support.set_controls(MODEL, "Box", HEX, STRUCTURED)
        support.seed_edges(MODEL, "Box", 2)
        box.generateMesh(regions=(box.cells.findAt(coordinates=(0.5, 1.0, 0.75)),))
        meshed = [n.coordinates for n in box.nodes]
        self.assertEqual(len(box.elements), 8)

        def assert_follow(edges):
            self.assertEqual(len(box.edges), edges)
            for name in ("D-1", "D-2"):
                self.assertEqual(len(a.instances[name].edges), edges, name)
                self.assertEqual([n.coordinates for n in a.instances[name].nodes],
                                 [n.coordinates for n in box.nodes], name)
                self.assertEqual(len(a.instances[name].elements), len(box.elements), name)

        before = len(box.edges)
        box.PartitionEdgeByParam(edges=(box.edges.findAt(coordinates=(0.0, 0.0, 2.25)),), parameter=0.5)
        assert_follow(before + 1)
        self.assertEqual([n.coordinates for n in box.nodes], meshed)
        self.assertEqual(support.warnings(), [])
        # The upper cell meshes beside it.
        box.generateMesh(regions=(box.cells.findAt(coordinates=(0.5, 1.0, 2.25)),))
        assert_follow(before + 1)
        self.assertGreater(len(box.elements), 8)
        self.assertEqual([n.coordinates for n in box.nodes][:len(meshed)], meshed)
        self.assertSound("Box")

        # A quarter up the edge lies between its nodes (two elements): the
        # lower cell's mesh goes, the upper one's stays as it was.
        upper = self.element_points(box, lambda c: c[2] > 1.5 - 1e-9)
        box.PartitionEdgeByParam(edges=(box.edges.findAt(coordinates=(0.0, 0.0, 0.75)),), parameter=0.25)
        assert_follow(before + 2)
        self.assertEqual(self.element_points(box), upper)
        self.assertEqual(support.warnings(),
                         ["The mesh of part Box was deleted on 1 region: its geometry no longer matches the mesh"])
        box.generateMesh()
        assert_follow(before + 2)
        self.assertGreater(len(box.elements), 8)
        self.assertSound("Box")

    def test_a_split_of_meshed_edges_keeps_the_mesh_where_it_ends_on_nodes(self):
        # The lower cell of two meshed with n hexahedra an edge, for every n
        # from 2 to 12: splits of its edges at nodes (one on its own, one on
        # the face the upper cell shares) keep the mesh node for node, the
        # new vertices on the nodes there and each edge holding its run of
        # them; the upper cell then meshes beside it. A split between nodes
        # deletes the mesh, with the warning.
        lower, upper = (0.5, 1.0, 0.75), (0.5, 1.0, 2.25)
        for n in range(2, 13):
            self.model = self.mdb.Model(name=MODEL)
            support.clear_records()
            box = self.block("Box", cuts=1)
            support.set_controls(MODEL, "Box", HEX, STRUCTURED)
            support.seed_edges(MODEL, "Box", n)
            box.generateMesh(regions=(box.cells.findAt(coordinates=lower),))
            nodes = [n.coordinates for n in box.nodes]
            elements = [e.connectivity for e in box.elements]
            edges = len(box.edges)
            box.PartitionEdgeByParam(edges=(box.edges.findAt(coordinates=(0.0, 0.0, 0.75)),), parameter=1.0 / n)
            box.PartitionEdgeByParam(edges=(box.edges.findAt(coordinates=(0.5, 0.0, 1.5)),),
                                     parameter=(n - 1.0) / n)
            self.assertEqual(len(box.edges), edges + 2, n)
            self.assertEqual(support.warnings(), [], n)
            self.assertEqual([n.coordinates for n in box.nodes], nodes, n)
            self.assertEqual([e.connectivity for e in box.elements], elements, n)

            ties, chains = support.discrete_ties(MODEL, "Box")
            corners = {i: v.pointOn[0] for i, v in enumerate(box.vertices) if v.pointOn[0][2] < 1.5 + 1e-9}
            self.assertEqual(len(corners), 10, n)
            self.assertEqual(sorted(ties), sorted(corners), n)
            for i, point in corners.items():
                self.assertSequenceAlmostEqual(ties[i], point)
            # 14 edges on the lower cell, each a run from corner to corner
            # through no other corner: together every node on its edges.
            runs = [chain for held in chains.values() for chain in held]
            self.assertEqual((len(chains), len(runs)), (14, 14), n)
            at = lambda p: [i for i, c in corners.items() if max(abs(p[k] - c[k]) for k in range(3)) < 1e-9]
            for run in runs:
                self.assertEqual([len(at(run[0])), len(at(run[-1]))], [1, 1], (n, run))
                self.assertEqual([p for p in run[1:-1] if at(p)], [], (n, run))
            self.assertEqual(sum(len(run) - 1 for run in runs), 12 * n, n)

            # (A partition drops the seeds: the upper cell takes the default.)
            box.generateMesh(regions=(box.cells.findAt(coordinates=upper),))
            self.assertGreater(len(box.elements), n ** 3, n)
            self.assertEqual([n.coordinates for n in box.nodes][:len(nodes)], nodes, n)
            self.assertSound("Box")
            upper_mesh = self.element_points(box, lambda c: c[2] > 1.5 - 1e-9)
            box.PartitionEdgeByParam(edges=(box.edges.findAt(coordinates=(1.0, 0.0, 0.75)),), parameter=0.5 / n)
            self.assertEqual(self.element_points(box), upper_mesh, n)
            self.assertEqual(support.warnings(),
                             ["The mesh of part Box was deleted on 1 region: its geometry no longer matches the mesh"],
                             n)

    def test_a_split_of_a_meshed_face_or_cell_keeps_the_mesh_of_the_cells_it_misses(self):
        # Four cells of 1 x 1 x 1.5 meshed with n hexahedra an edge, every n
        # from 2 to 7. A split of the front upper cell's top face at x = 0.5
        # takes that cell's mesh; for odd n it also splits the top edge the
        # back upper cell shares between nodes, and that cell's mesh goes
        # too. The rest stays element for element; the cells left bare mesh
        # beside it. A cell split of the front lower cell then splits the
        # faces it shares with two more cells: only the back upper one keeps
        # its mesh, element for element (for even n), and the rest meshes
        # beside it.
        def inside(y, z):
            return lambda c: (y - 1e-9 <= c[1] <= y + 1 + 1e-9) and (z - 1e-9 <= c[2] <= z + 1.5 + 1e-9)

        for n in range(2, 8):
            self.model = self.mdb.Model(name=MODEL)
            support.clear_records()
            box = self.block("Box")
            support.set_controls(MODEL, "Box", HEX, STRUCTURED)
            support.seed_edges(MODEL, "Box", n)
            box.generateMesh()
            cells = {(y, z): self.element_points(box, inside(y, z)) for y in (0, 1) for z in (0, 1.5)}
            self.assertEqual(sorted(len(c) for c in cells.values()), [n ** 3] * 4, n)
            top = box.faces.findAt(coordinates=(0.5, 0.5, 3.0))
            self.assertTrue(box.PartitionFaceByCurvedPathEdgeParams(
                face=top, edge1=box.edges.findAt(coordinates=(0.5, 0.0, 3.0)), parameter1=0.5,
                edge2=box.edges.findAt(coordinates=(0.5, 1.0, 3.0)), parameter2=0.5))
            gone = [(0, 1.5)] if n % 2 == 0 else [(0, 1.5), (1, 1.5)]
            kept = sorted(e for key, c in cells.items() if key not in gone for e in c)
            self.assertEqual(self.element_points(box), kept, n)
            self.assertEqual(support.warnings(), ["The mesh of part Box was deleted on %d region%s: its geometry no "
                                                  "longer matches the mesh" % (len(gone), "s" * (len(gone) > 1))], n)
            box.generateMesh(regions=tuple(box.cells.findAt(coordinates=(0.5, y + 0.5, z + 0.75)) for y, z in gone))
            self.assertSound("Box")
            mesh = self.element_points(box)
            self.assertEqual([e for e in kept if e in set(mesh)], kept, n)
            self.assertEqual(len(mesh), len(kept) + sum(len(self.element_points(box, inside(*k))) for k in gone), n)

            back_upper = self.element_points(box, inside(1, 1.5))
            support.clear_records()
            edge = box.edges.findAt(coordinates=(0.5, 0.0, 0.0))
            self.assertTrue(box.PartitionCellByPlaneNormalToEdge(
                cells=(box.cells.findAt(coordinates=(0.5, 0.5, 0.75)),), edge=edge,
                point=box.InterestingPoint(edge=edge, rule=MIDDLE)))
            # For odd n the cut also splits an edge of the back upper cell
            # between nodes: nothing is left then.
            self.assertEqual(self.element_points(box), back_upper if n % 2 == 0 else [], n)
            self.assertEqual(support.warnings(), ["The mesh of part Box was deleted%s: its geometry no longer matches "
                                                  "the mesh" % (" on 3 regions" if n % 2 == 0 else "")], n)
            bare = [(0.25, 0.5, 0.75), (0.75, 0.5, 0.75), (0.5, 0.5, 2.25), (0.5, 1.5, 0.75)]
            box.generateMesh(regions=tuple(box.cells.findAt(coordinates=c)
                                           for c in bare + [(0.5, 1.5, 2.25)] * (n % 2)))
            self.assertSound("Box")
            mesh = set(self.element_points(box))
            self.assertEqual([e for e in back_upper if e in mesh], back_upper if n % 2 == 0 else [], n)

    def test_a_sheet_given_alone_is_meshed_with_shell_elements(self):
        # A face that bounds no cell, picked on its own, meshes by its
        # controls (quadrilaterals, structured on this square): n by n
        # elements on the sheet's plane, together its area, conforming (each
        # element edge held by two elements, 4n on the border once), beside
        # no other element.
        for n in range(2, 13):
            self.model = self.mdb.Model(name=MODEL)
            support.clear_records()
            p = self.part("S", SHEETS)
            support.seed_edges(MODEL, "S", n)
            p.generateMesh(regions=(p.faces.findAt(coordinates=(0.5, -4.5, 4.5)),))
            self.assertShown(n * n, "part: S")
            self.assertEqual(types(p), {"S4R": n * n}, n)
            held = collections.Counter(frozenset((e.connectivity[i], e.connectivity[(i + 1) % 4]))
                                       for e in p.elements for i in range(4))
            self.assertEqual(collections.Counter(held.values()), {1: 4 * n, 2: 2 * n * (n - 1)}, n)
            area = 0.0
            for e in p.elements:
                a, b, c, d = (p.nodes[i].coordinates for i in e.connectivity)
                self.assertTrue(all(abs(q[0] - 0.5) < 1e-9 for q in (a, b, c, d)), n)
                area += abs((c[1] - a[1]) * (d[2] - b[2]) - (c[2] - a[2]) * (d[1] - b[1])) / 2
            self.assertAlmostEqual(area, 1.0, places=9)

    def test_a_split_keeps_the_mesh_of_the_sheets_it_misses(self):
        # The box meshed with n hexahedra an edge and its two sheets with
        # shell elements (faces bounding no cell are regions of their own),
        # every n from 2 to 7. A split of the far sheet takes that sheet's
        # mesh alone: the box and the crossing sheet keep theirs element for
        # element, with the warning for one region. The far sheet's halves
        # mesh again beside them; a split of the box's cell then takes the
        # cell's mesh and keeps both sheets' element for element.
        far_at = (0.5, -4.5, 4.5)

        def pieces(p):
            def sheet(row):
                if len(row) == 8:
                    return "box"
                return "cross" if all(abs(c[1] - 1.0) < 1e-9 for c in row) else "far"
            out = {"box": [], "cross": [], "far": []}
            for row in self.element_points(p):
                out[sheet(row)].append(row)
            return out

        for n in range(2, 8):
            self.model = self.mdb.Model(name=MODEL)
            support.clear_records()
            p = self.part("S", SHEETS)
            support.set_controls(MODEL, "S", HEX, STRUCTURED)
            support.seed_edges(MODEL, "S", n)
            p.generateMesh(regions=(p.cells[0], p.faces.findAt(coordinates=far_at),
                                    p.faces.findAt(coordinates=(4.0, 1.0, 4.0))))
            self.assertSound("S")
            meshed = pieces(p)
            self.assertEqual(len(meshed["box"]), n ** 3, n)
            self.assertEqual(len(meshed["far"]), n * n, n)
            self.assertGreater(len(meshed["cross"]), 0, n)

            far = p.faces.findAt(coordinates=far_at)
            self.assertTrue(p.PartitionFaceByCurvedPathEdgeParams(
                face=far, edge1=p.edges.findAt(coordinates=(0.5, -5.0, 4.5)), parameter1=0.5,
                edge2=p.edges.findAt(coordinates=(0.5, -4.0, 4.5)), parameter2=0.5))
            p = self.model.parts["S"]
            self.assertEqual(pieces(p), dict(meshed, far=[]), n)
            self.assertEqual(support.warnings(),
                             ["The mesh of part S was deleted on 1 region: its geometry no longer matches the mesh"],
                             n)
            p.generateMesh(regions=tuple(p.faces.findAt(coordinates=(0.5, -4.5, z)) for z in (4.25, 4.75)))
            self.assertSound("S")
            remeshed = pieces(p)
            self.assertEqual((remeshed["box"], remeshed["cross"]), (meshed["box"], meshed["cross"]), n)
            self.assertGreater(len(remeshed["far"]), 0, n)

            support.clear_records()
            edge = p.edges.findAt(coordinates=(0.0, 0.0, 1.5))
            self.assertTrue(p.PartitionCellByPlaneNormalToEdge(cells=p.cells, edge=edge,
                                                               point=p.InterestingPoint(edge=edge, rule=MIDDLE)))
            p = self.model.parts["S"]
            self.assertEqual(len(p.cells), 2, n)
            self.assertEqual(pieces(p), dict(remeshed, box=[]), n)
            self.assertEqual(support.warnings(),
                             ["The mesh of part S was deleted on 1 region: its geometry no longer matches the mesh"],
                             n)

    def test_a_cell_split_of_a_meshed_real_part_keeps_the_mesh_of_the_other_cell(self):
        # The CAD-made rod cut in two across its straight edge at its middle
        # and meshed with tetrahedra; a second cut of the right half takes
        # that half's mesh only. The left half keeps its elements (through
        # save and open too), whose volume is the left cell's (BRepGProp)
        # within the meshing's error, and the halves of the right half mesh
        # beside it.
        p = self.part("Rod", TIGE)
        edge = p.edges.findAt(coordinates=(118.73530197143981, 57.4706039428711, 20.0))
        self.assertTrue(p.PartitionCellByPlaneNormalToEdge(cells=p.cells, edge=edge,
                                                           point=p.InterestingPoint(edge=edge, rule=MIDDLE)))
        p = self.model.parts["Rod"]
        self.assertEqual(len(p.cells), 2)
        middle = max(v.pointOn[0][0] for v in p.vertices if v.pointOn[0][0] < 150)
        support.seed_part(MODEL, "Rod", 12.0)
        p.generateMesh()
        self.assertSound("Rod")
        left = self.element_points(p, lambda c: c[0] <= middle + 1e-3)
        self.assertGreater(len(left), 100)
        self.assertLess(len(left), len(p.elements))
        edge = p.edges.findAt(coordinates=((middle + 208.735301971431) / 2, 57.4706039428711, 20.0))
        support.clear_records()
        self.assertTrue(p.PartitionCellByPlaneNormalToEdge(cells=(p.cells.findAt(coordinates=(200.0, 30.0, 10.0)),),
                                                           edge=edge, point=p.InterestingPoint(edge=edge, rule=MIDDLE)))
        self.assertEqual(len(p.cells), 3)
        self.assertEqual(self.element_points(p), left)
        self.assertEqual(support.warnings(),
                         ["The mesh of part Rod was deleted on 1 region: its geometry no longer matches the mesh"])
        # Saved and opened, the mesh kept comes back as it was.
        directory = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, directory, True)
        path = os.path.join(directory, "split.trv")
        trevlin.mdb.saveAs(pathName=path)
        trevlin.mdb.openMdb(pathName=path)
        self.model = trevlin.mdb.models[MODEL]
        p = self.model.parts["Rod"]
        self.assertEqual(self.element_points(p), left)

        def tet(a, b, c, d):
            u, v, w = ([q[i] - a[i] for i in range(3)] for q in (b, c, d))
            return abs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                       u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0
        self.assertLessEqual({len(e) for e in left}, {4, 8})
        meshed = sum(tet(*e) if len(e) == 4 else hexahedron_volume(e) for e in left)
        cell = p.cells.findAt(coordinates=(40.0, 30.0, 10.0))
        self.assertAlmostEqual(meshed / p.getVolume(cells=(cell,)), 1.0, delta=0.01)
        p.generateMesh(regions=tuple(p.cells.findAt(coordinates=(x, 30.0, 10.0)) for x in (150.0, 200.0)))
        self.assertSound("Rod")
        mesh = set(self.element_points(p))
        self.assertTrue(all(e in mesh for e in left))
        self.assertGreater(len(mesh), len(left))

    @staticmethod
    def element_points(obj, keep=lambda c: True):
        """The elements as the points of their nodes in order (rounded to
        1e-9), sorted; only those whose every node's point `keep` takes."""
        xyz = [tuple(round(c, 9) for c in n.coordinates) for n in obj.nodes]
        rows = (tuple(xyz[i] for i in e.connectivity) for e in obj.elements)
        return sorted(row for row in rows if all(keep(c) for c in row))

    def assertSequenceAlmostEqual(self, got, expected):
        self.assertEqual(len(got), len(expected))
        for a, b in zip(got, expected):
            self.assertAlmostEqual(a, b, places=9)

    def test_independent_instances_share_their_part_until_one_changes(self):
        """Two independent instances of a box of two cells borrow its model
        until one changes it in place: seeds, mesh controls, a seam crack
        and a meshing of one show neither on the other nor on the part, and
        seeds, controls and a meshing of the part show on neither instance."""
        box = self.block("Box", cuts=1)
        a = self.model.rootAssembly
        for name in ("A-1", "A-2"):
            a.Instance(name=name, part=box, dependent=False)
        crack = (0.5, 1.0, 1.5)  # the face between the cells

        def state(part="", instance=""):
            where = {"part": part, "instance": instance}
            return (support.edge_seeds(MODEL, **where), support.cell_controls(MODEL, **where),
                    support.is_seam_crack(MODEL, crack, **where), support.meshed_cells(MODEL, **where),
                    len((a.instances[instance] if instance else box).elements))

        plain = state(part="Box")
        self.assertEqual(plain[2:], (False, [], 0))
        self.assertEqual([support.borrows(MODEL, n) for n in ("A-1", "A-2")], [True, True])
        self.assertEqual(state(instance="A-1"), plain)
        changes = (
            ("seeds", lambda: support.seed_edges(MODEL, "", 2, instance="A-1")),
            ("controls", lambda: support.set_controls(MODEL, "", TET, FREE, instance="A-1")),
            ("seam crack", lambda: self.assertTrue(support.seam_crack(MODEL, crack, instance="A-1"))),
            ("meshing", lambda: a.generateMesh(regions=a.instances["A-1"])),
        )
        for what, change in changes:
            change()
            self.assertFalse(support.borrows(MODEL, "A-1"), what)
            self.assertTrue(support.borrows(MODEL, "A-2"), what)
            self.assertEqual(state(instance="A-2"), plain, what)
            self.assertEqual(state(part="Box"), plain, what)
        changed = state(instance="A-1")
        self.assertEqual(changed[:4], ([2] * len(plain[0]), [(TET, FREE)] * 2, True, [0, 1]))
        self.assertGreater(changed[4], 0)
        # The mesh opens along the crack: free element faces on both sides.
        self.assertSound(instance="A-1", incompatible=[box.faces.findAt(coordinates=crack).index])
        self.assertEqual(set(types(a.instances["A-1"])), {"C3D4"})

        # The part's changes: the instance that still borrows takes a copy
        # of its own first.
        support.seed_edges(MODEL, "Box", 3)
        self.assertFalse(support.borrows(MODEL, "A-2"))
        support.set_controls(MODEL, "Box", HEX, STRUCTURED)
        box.generateMesh()
        self.assertEqual(len(box.elements), 2 * 27)
        self.assertEqual(state(instance="A-2"), plain)
        self.assertEqual(state(instance="A-1"), changed)
        # Meshed on its own, A-2 takes none of the part's or A-1's seeds.
        a.generateMesh(regions=a.instances["A-2"])
        self.assertSound(instance="A-2")
        self.assertEqual(state(instance="A-2")[:3], plain[:3])
        self.assertEqual(state(instance="A-1"), changed)

    def test_an_independent_instance_made_later_borrows_until_meshed(self):
        # Instances made after the part's controls take them (they travel
        # with copies); a part with a generated mesh lends its model to none.
        box = self.part("Box", BOX)
        support.set_controls(MODEL, "Box", HEX, STRUCTURED)
        a = self.model.rootAssembly
        a.Instance(name="B-1", part=box, dependent=False)
        self.assertTrue(support.borrows(MODEL, "B-1"))
        self.assertEqual(support.cell_controls(MODEL, instance="B-1"), [(HEX, STRUCTURED)])
        support.seed_edges(MODEL, "", 2, instance="B-1")
        a.generateMesh()
        self.assertEqual(types(a.instances["B-1"]), {"C3D8R": 8})
        self.assertEqual(support.edge_seeds(MODEL, "Box"), [0] * 12)
        self.assertEqual(len(box.elements), 0)
        # Saved and opened, the instance's mesh comes back on a model of its own.
        directory = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, directory, True)
        path = os.path.join(directory, "later.trv")
        trevlin.mdb.saveAs(pathName=path)
        trevlin.mdb.openMdb(pathName=path)
        a = trevlin.mdb.models[MODEL].rootAssembly
        self.assertFalse(support.borrows(MODEL, "B-1"))
        self.assertEqual(len(a.instances["B-1"].elements), 8)
        self.assertSound(instance="B-1")


class RevolvedPartsTest(MeshingTest):
    """Cells whose controls ask for the sweep technique: the ring and the
    solid cylinder are swept along their axis from an annulus and a disc
    partitioned into four-sided pieces, so both get hexahedra only (topology
    7 gives the cylinder, which touches its axis, no revolved region); the
    swept-mesh checker passes on both."""

    def test_ring_and_solid_cylinder_by_the_sweep_technique(self):
        for name, path in (("Ring", RING), ("Cylinder", CYLINDER)):
            with self.subTest(name):
                p = self.part(name, path)
                support.set_controls(MODEL, name, HEX, SWEEP)
                self.assertIsNone(p.generateMesh())
                p = self.model.parts[name]
                self.assertEqual(set(types(p)), {"C3D8R"})
                self.assertEqual(support.check_swept_mesh(MODEL, name), "")
                self.assertSound(name)
                self.assertShown(len(p.elements), "part: " + name)

    def test_seeded_ring_and_cylinder_get_the_seeded_counts(self):
        # n elements round every circle and along every straight edge: the
        # ring's four pieces are n/4 by r in each of n layers, the disc's
        # middle piece n/4 by n/4 and the four round it n/4 by r.
        for name, path, middle in (("Ring", RING, lambda n: 0), ("Cylinder", CYLINDER, lambda n: (n // 4) ** 2)):
            for n in (4, 8, 12):
                with self.subTest(name, n=n):
                    p = self.part("%s%d" % (name, n), path)
                    support.set_controls(MODEL, p.name, HEX, SWEEP)
                    support.seed_edges(MODEL, p.name, n)
                    self.assertIsNone(p.generateMesh())
                    p = self.model.parts[p.name]
                    elements = len(p.elements)
                    self.assertEqual(elements % n, 0)
                    across = (elements // n - middle(n)) // n
                    self.assertGreaterEqual(across, 1)
                    self.assertEqual(elements, n * (middle(n) + n * across))
                    self.assertEqual(set(types(p)), {"C3D8R"})
                    self.assertEqual(support.check_swept_mesh(MODEL, p.name), "")
                    self.assertSound(p.name)


class FeaturePartsTest(MeshingTest):
    """Parts made by features from a sketch's profile (an L plate with a
    hole extruded, a rectangle beside the sketch's centre line turned a
    quarter and a whole turn) meshed from the script under the default
    controls: hexahedra only, every corner Jacobian positive and the mesh
    conforming on the geometry, the mesh's volume within 1 % of the solid's
    (OpenCASCADE's), and along each straight edge longer than two seeds
    element edges of 0.7 to 1.5 seeds (none longer than 1.5 seeds on the
    curved ones, whose counts the turning raises)."""

    L_PLATE = [(0, 0), (6, 0), (6, 2), (2, 2), (2, 6), (0, 6)]
    SECTION = [(1, 0), (2, 0), (2, 1), (1, 1)]

    def assertSeedsHeld(self, name):
        h = support.default_seed_size(MODEL, name)
        self.assertGreater(h, 0.0)
        _, edges = support.discrete_ties(MODEL, name)
        self.assertTrue(edges)
        for index, chains in edges.items():
            for chain in chains:
                steps = [sum((a[k] - b[k]) ** 2 for k in range(3)) ** 0.5 for a, b in zip(chain, chain[1:])]
                length = sum(steps)
                chord = sum((chain[0][k] - chain[-1][k]) ** 2 for k in range(3)) ** 0.5
                with self.subTest(edge=index, length=length):
                    self.assertLessEqual(max(steps), 1.5 * h)
                    if length > 2 * h and abs(length - chord) < 1e-9 * length:
                        median = sorted(steps)[len(steps) // 2]
                        self.assertGreaterEqual(median, 0.7 * h)

    def mesh_feature_part(self, name, build):
        self.model.Part(name=name)
        build(name)
        p = self.model.parts[name]
        self.assertEqual(len(p.cells), 1)
        self.assertIsNone(p.generateMesh())
        p = self.model.parts[name]
        self.assertEqual(set(types(p)), {"C3D8R"})
        self.assertSound(name)
        self.assertShown(len(p.elements), "part: " + name)
        mesh, solid = support.volumes(MODEL, name)
        self.assertAlmostEqual(mesh / solid, 1.0, delta=0.01)
        self.assertSeedsHeld(name)
        return p

    def test_an_extruded_holed_l_plate_meshes_with_hexahedra(self):
        self.mesh_feature_part(
            "ExtrudedL", lambda name: support.extrude_profile(MODEL, name, self.L_PLATE, [(1, 1, 0.5)], 1.5))

    def test_a_section_turned_about_the_centre_line_meshes_with_hexahedra(self):
        for angle in (90.0, 360.0):
            with self.subTest(angle=angle):
                name = "Turned%d" % angle
                self.mesh_feature_part(name, lambda n: support.revolve_profile(MODEL, n, self.SECTION, angle))


if __name__ == "__main__":
    unittest.main()
