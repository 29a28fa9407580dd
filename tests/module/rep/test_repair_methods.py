"""The repair methods from Python on damaged bodies built with OpenCASCADE
(gaps, faces apart, reversed faces, a tolerant edge, spline faces, wire
edges), on partitioned boxes and on the real parts: each method makes its
feature with the values it should, or refuses with its exact text and the
part as it was; every result is measured by OpenCASCADE alone (validity,
counts, volumes, areas, free edges, normals)."""
import math
import os
import unittest

import trevlin
import part
import repair
import regionToolset
import rep_testsupport as support
from rep_cases import RepairCase

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
REAL = os.environ.get("TREVLIN_REAL_DATA") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "shared", "data", "real")
REAL_PARTS = ["linkrods.step", "screw.step", "mal_tige.brep"]

METHODS = ["RemoveRedundantEntities", "RepairSmallEdges", "MergeEdges", "RemoveFaces", "RemoveFacesAndStitch",
           "RemoveCells", "AddFaces", "AddCells", "Stitch", "RepairSliver", "RepairSmallFaces",
           "RepairFaceNormals", "RepairInvalidEdges", "ConvertToPrecise", "ConvertToAnalytical", "ReplaceFaces",
           "RemoveWireEdges"]

NOT_FLIPPED = ("No face normals were flipped.\n\nSome possible causes:\n"
               " - It is a solid part having positive or zero volume.\n"
               " - It is a part having non-manifold geometry.\n"
               " - It is a 2D planar or axisymmetric part having all its\n"
               "   normals pointing in the correct (+Z) direction.\n")


class RepairMethodsTest(RepairCase):

    def part(self, fixture="box", name="P", path=None):
        p = self.model.Part(name=name)
        p.ImportGeometry(fileName=path or self.fixtures[fixture])
        return self.model.parts[name]

    def current(self, name="P"):
        return self.model.parts[name]

    def report(self, name="P"):
        return support.report("Rep", name)

    def state(self, name="P"):
        p = self.current(name)
        r = self.report(name)
        return (p.features.keys(), len(p.faces), len(p.edges), r["faces"], r["edges"], round(r["volume"], 9),
                round(r["area"], 9))

    def assertRefused(self, call, text, name="P"):
        """The call raises exactly the text and changes nothing."""
        before = self.state(name)
        with self.assertRaises(Exception) as raised:
            call()
        self.assertEqual(str(raised.exception), text)
        self.assertEqual(self.state(name), before)

    def fields(self, feature, name="P"):
        return support.feature("Rep", name, feature.name)

    def test_the_module_imports_and_every_method_is_offered(self):
        self.assertEqual([n for n in dir(repair) if not n.startswith("_") and callable(getattr(repair, n))], [])
        p = self.part()
        for name in METHODS:
            self.assertIn(name, dir(p))
            self.assertIn(name, dir(self.model.rootAssembly))

    def test_remove_faces_returns_the_feature_and_deletes_cells_by_default(self):
        p = self.part()
        made = p.RemoveFaces(faceList=p.faces[0:1])
        self.assertEqual(made.name, "Remove faces-1")
        self.assertEqual(repr(made), "mdb.models['Rep'].parts['P'].features['Remove faces-1']")
        self.assertEqual(self.current().features.keys()[-1], "Remove faces-1")
        self.assertEqual(self.current().features[made.name].id, made.id)
        f = self.fields(made)
        self.assertTrue(f["deleteCells"])
        self.assertEqual(f["entities"], [1000])
        r = self.report()
        self.assertEqual((r["solids"], r["shells"], r["faces"], r["free_edges"]), (0, 1, 5, 4))
        self.assertAlmostEqual(r["area"], 500.0, places=6)
        kept = p.RemoveFaces(faceList=self.current().faces[0:1], deleteCells=False)
        self.assertFalse(self.fields(kept)["deleteCells"])

    def test_defaults_of_merge_replace_and_add_faces(self):
        p = self.part()
        # The merges and replacements may fail here; the values are read
        # from the feature the call makes, so they are checked on a
        # successful call of each below where the geometry allows.
        p.PartitionEdgeByParam(edges=(p.edges.findAt(coordinates=(5.0, 0.0, 0.0)),), parameter=0.5)
        p = self.current()
        self.assertEqual(len(p.edges), 13)
        halves = (p.edges.findAt(coordinates=(2.5, 0.0, 0.0)), p.edges.findAt(coordinates=(7.5, 0.0, 0.0)))
        made = p.MergeEdges(edgeList=halves)
        self.assertTrue(self.fields(made)["extendSelection"])
        r = self.report()
        self.assertEqual((r["edges"], r["faces"], r["valid"]), (12, 6, True))
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)

    def test_refusals_give_their_texts_and_change_nothing(self):
        p = self.part()
        top = p.faces.findAt(coordinates=(5.0, 5.0, 10.0))
        for call, text in [
                (lambda: p.RepairSmallEdges(edgeList=()), "No entities selected."),
                (lambda: p.RepairSmallEdges(edgeList=p.faces[0:1]), "Wrong argument type."),
                (lambda: p.MergeEdges(edgeList=p.vertices[0:2]), "Wrong argument type."),
                (lambda: p.RemoveFaces(faceList=()), "No entities selected."),
                (lambda: p.RemoveFaces(faceList=p.edges[0:1]), "Wrong argument type."),
                (lambda: p.RemoveCells(cellList=p.faces[0:1]), "Wrong argument type."),
                (lambda: p.AddFaces(edgeList=()), "No edges selected."),
                (lambda: p.AddFaces(edgeList=p.edges[0:1], maxFairingIteration=-1),
                 "Wrong value for maximum fairing iteration.\nPass a positive value."),
                (lambda: p.ReplaceFaces(faceList=()), "Face list is empty."),
                (lambda: p.ReplaceFaces(faceList=(top,), maxFairingIteration=-1),
                 "Wrong value for maximum fairing iteration.\nPass a positive value."),
                (lambda: p.RemoveWireEdges(wireEdgeList=()), "No entities selected."),
                (lambda: p.RemoveRedundantEntities(vertexList=p.edges[0:1]), "Wrong argument type."),
                (lambda: p.RemoveRedundantEntities(edgeList=p.vertices[0:1]), "Wrong argument type."),
                (lambda: p.RepairInvalidEdges(edgeList=p.faces[0:1]), "Wrong argument type."),
                (lambda: p.RepairSliver(face=(top,), point1=(0.0, 0.0, 10.0)),
                 "Remove sliver failed.\n\nInput data incorrect."),
                (lambda: p.RepairSliver(face=(top,), point2=p.vertices[0]),
                 "Remove sliver failed.\n\nInput data incorrect."),
                (lambda: p.RepairSliver(face=p.edges[0:1], point1=(0, 0, 10), point2=(10, 0, 10)),
                 "Wrong argument type."),
                (lambda: p.RepairFaceNormals(), NOT_FLIPPED),
                (lambda: p.RepairSmallFaces(faceList=(top,)),
                 "Repair small faces failed.\n\nSome possible causes of failure:\n"
                 " - The part has more than one cell.\n - Invalid entities result from the operation."),
                (lambda: p.RepairSmallEdges(edgeList=p.edges[0:1]),
                 "Repair small edges failed.\n\nSome possible causes of failure:\n"
                 " - The part has more than one cell.\n - Invalid entities result from the operation.\n"
                 " - The selected edges are wire edges."),
                (lambda: p.RemoveRedundantEntities(), "None of the selected vertices\nor edges are redundant."),
                (lambda: p.RemoveWireEdges(wireEdgeList=p.edges[0:1]), "Remove wire edges failed."),
                (lambda: p.AddCells(faceList=p.faces[0:1]), "Solid from shell failed."),
                (lambda: p.ConvertToAnalytical(), "Convert to analytical failed."),
                (lambda: p.ReplaceFaces(faceList=(top, p.faces.findAt(coordinates=(5.0, 5.0, 0.0)))),
                 "Replace face failed; reason unknown.")]:
            with self.subTest(text=text):
                self.assertRefused(call, text)

    def test_entities_of_two_instances_are_refused(self):
        p = self.part()
        a = self.model.rootAssembly
        a.Instance(name="A", part=p, dependent=False)
        a.Instance(name="B", part=p, dependent=False)
        both = a.instances["A"].faces[0:1] + a.instances["B"].faces[0:1]
        before = a.features.keys()
        for call, text in [
                (lambda: a.RemoveFaces(faceList=both), "All selected entities must belong to\nthe same part or instance."),
                (lambda: a.ReplaceFaces(faceList=both), "All selected entities must belong\nto the same part or instance."),
                (lambda: a.AddFaces(edgeList=a.instances["A"].edges[0:1] + a.instances["B"].edges[0:1]),
                 "All selected entities must belong\nto the same part or instance."),
                (lambda: a.RepairSmallEdges(edgeList=a.instances["A"].edges[0:1] + a.instances["B"].edges[0:1]),
                 "All selected entities must belong to\nthe same part or instance.")]:
            with self.subTest(text=text):
                with self.assertRaises(Exception) as raised:
                    call()
                self.assertEqual(str(raised.exception), text)
                self.assertEqual(self.model.rootAssembly.features.keys(), before)

    def test_a_repair_of_an_instance_changes_that_instance_alone(self):
        p = self.part()
        a = self.model.rootAssembly
        a.Instance(name="A", part=p, dependent=False)
        a.Instance(name="B", part=p, dependent=False)
        a = self.model.rootAssembly
        made = a.RemoveFaces(faceList=a.instances["A"].faces[0:1])
        self.assertEqual(repr(made), "mdb.models['Rep'].rootAssembly.features['%s']" % made.name)
        self.assertEqual(self.model.rootAssembly.features.keys()[-1], made.name)
        a = self.model.rootAssembly
        self.assertEqual((len(a.instances["A"].faces), len(a.instances["B"].faces)), (5, 6))
        self.assertEqual(len(self.current().faces), 6)

    def test_redundant_edges_and_vertices_of_partitions_go(self):
        p = self.part()
        top = p.faces.findAt(coordinates=(5.0, 5.0, 10.0))
        self.assertTrue(p.PartitionFaceByShortestPath(faces=p.faces[top.index:top.index + 1],
                                                      point1=p.vertices.findAt(coordinates=(0.0, 0.0, 10.0)),
                                                      point2=p.vertices.findAt(coordinates=(10.0, 10.0, 10.0))))
        p = self.current()
        p.PartitionEdgeByParam(edges=(p.edges.findAt(coordinates=(0.0, 5.0, 0.0)),), parameter=0.5)
        p = self.current()
        self.assertEqual((len(p.faces), len(p.edges), len(p.vertices)), (7, 14, 9))
        made = p.RemoveRedundantEntities(vertexList=(p.vertices.findAt(coordinates=(0.0, 5.0, 0.0)),),
                                         edgeList=(p.edges.findAt(coordinates=(5.0, 5.0, 10.0)),))
        f = self.fields(made)
        self.assertEqual((f["entities"], f["vertices"], f["removeVertices"]), ([1000], [1000], True))
        r = self.report()
        self.assertEqual((r["faces"], r["edges"], r["vertices"], r["valid"]), (6, 12, 8, True))
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)

    def test_invalid_edges_of_the_whole_part_or_picked(self):
        p = self.part("tolerant")
        made = p.RepairInvalidEdges()
        self.assertEqual(self.fields(made)["entities"], [])
        picked = self.current().RepairInvalidEdges(edgeList=self.current().edges[0:2])
        self.assertEqual(self.fields(picked)["entities"], [1000, 1000])
        r = self.report()
        self.assertTrue(r["valid"])
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)

    def test_face_normals_of_an_inside_out_box_point_outwards(self):
        p = self.part("inside_out")
        self.assertEqual(self.report()["inward_faces"], 6)
        p.RepairFaceNormals()
        r = self.report()
        self.assertEqual((r["inward_faces"], r["faces"], r["solids"], r["valid"]), (0, 6, 1, True))
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)
        # Now nothing is left to turn.
        self.assertRefused(lambda: self.current().RepairFaceNormals(), NOT_FLIPPED)

    def test_a_planar_part_faces_up_after_the_repair(self):
        p = self.model.Part(name="P", dimensionality=part.TWO_D_PLANAR)
        p.ImportGeometry(fileName=self.fixtures["down_face"])
        self.assertEqual(self.report()["normals_z"], [-1.0])
        self.current().RepairFaceNormals()
        r = self.report()
        self.assertEqual((r["normals_z"], r["faces"], r["valid"]), ([1.0], 1, True))
        self.assertAlmostEqual(r["area"], 100.0, places=9)
        self.assertRefused(lambda: self.current().RepairFaceNormals(), NOT_FLIPPED)

    def test_two_reversed_faces_are_turned_when_the_box_is_read(self):
        # The checker refuses such a body, so reading it heals it first.
        support.clear_records()
        self.part("reversed")
        self.assertEqual(len(support.warnings()), 1)
        r = self.report()
        self.assertEqual((r["inward_faces"], r["solids"], r["valid"]), (0, 1, True))
        self.assertRefused(lambda: self.current().RepairFaceNormals(), NOT_FLIPPED)

    def test_virtual_topology_refuses_face_normals_but_not_conversion(self):
        p = self.part()
        p.ignoreEntity(entities=(p.edges.findAt(coordinates=(5.0, 0.0, 10.0)),))
        self.assertRefused(lambda: self.current().RepairFaceNormals(),
                           "This operation is not supported on geometry with virtual topology.")
        made = self.current().ConvertToPrecise()
        self.assertEqual(self.current().features.keys()[-1], made.name)

    def test_a_thin_sliver_between_two_points_is_cut_off(self):
        p = self.part()
        top = p.faces.findAt(coordinates=(5.0, 5.0, 10.0))
        made = p.RepairSliver(face=(top,), point1=(0.0, 0.02, 10.0), point2=(10.0, 0.02, 10.0))
        self.assertTrue(self.fields(made)["points"])
        r = self.report()
        self.assertEqual((r["faces"], r["edges"], r["solids"], r["valid"]), (6, 12, 1, True))
        self.assertAlmostEqual(r["volume"], 1000.0, delta=5.0)
        # Across the middle neither half is a sliver: refused, nothing cut.
        top = self.current().faces.findAt(coordinates=(5.0, 5.0, 10.0))
        self.assertRefused(lambda: self.current().RepairSliver(face=(top,), point1=(0.0, 5.0, 10.0),
                                                               point2=(10.0, 5.0, 10.0)),
                           "Remove sliver failed.\n\nSome possible causes of failure:\n"
                           " - The part has more than one cell.\n - Invalid entities result from the operation.")

    def test_stitch_refusals_carry_the_kernels_reason(self):
        self.part("wires")
        for gap in (None, 0.0, 0.5):
            with self.subTest(gap=gap):
                p = self.current()
                call = (lambda: p.Stitch()) if gap is None else (lambda: p.Stitch(desiredTolerance=gap))
                self.assertRefused(call, "Stitch failed.\n\nCannot stitch a part that contains wires")
        p = self.part("box", name="Closed")
        self.assertRefused(lambda: p.Stitch(), "Stitch failed.\n\nPart does not have any free edges to stitch",
                           name="Closed")
        self.assertRefused(lambda: p.Stitch(desiredTolerance=-1.0),
                           "Stitch failed.\n\nPart does not have any free edges to stitch", name="Closed")
        made = p.Stitch(desiredTolerance=0.0)
        f = support.feature("Rep", "Closed", made.name)
        self.assertEqual((f["gap"], f["kind"], f["all_free"]), (0.0, 0, False))
        r = self.report("Closed")
        self.assertEqual((r["solids"], r["faces"], r["valid"]), (1, 6, True))

    def test_separate_faces_become_one_closed_shell_then_a_solid(self):
        for fixture, gap in (("faces", None), ("gapped", 0.01)):
            with self.subTest(fixture=fixture):
                p = self.part(fixture, name=fixture)
                r = self.report(fixture)
                self.assertEqual((r["shells"], r["free_edges"]), (0, 24))
                made = p.Stitch() if gap is None else p.Stitch(desiredTolerance=gap)
                f = support.feature("Rep", fixture, made.name)
                # Every coedge was free: the kernel is told so.
                self.assertEqual((f["gap"], f["kind"], f["all_free"]), (-1.0 if gap is None else gap, 0, True))
                r = self.report(fixture)
                self.assertEqual((r["shells"], r["faces"], r["free_edges"], r["valid"]), (1, 6, 0, True))
                p = self.current(fixture)
                cells = p.AddCells(faceList=p.faces[0:1])
                self.assertEqual(support.feature("Rep", fixture, cells.name)["sides"], [0])
                r = self.report(fixture)
                self.assertEqual((r["solids"], r["inward_faces"], r["valid"]), (1, 0, True))
                # The gapped faces were moved out by 0.002.
                self.assertGreater(r["volume"], 1000.0 - 1e-6)
                self.assertLess(r["volume"], 10.004 ** 3 + 1e-6)

    def test_curved_faces_given_apart_are_stitched_closed(self):
        # A cylinder's three faces apart (the sewing of plane faces passes
        # them over).
        p = self.part("cylinder_faces")
        self.assertEqual((self.report()["shells"], self.report()["faces"]), (0, 3))
        p.Stitch()
        r = self.report()
        self.assertEqual((r["shells"], r["faces"], r["valid"]), (1, 3, True))
        p = self.current()
        p.AddCells(faceList=p.faces[0:1])
        r = self.report()
        self.assertEqual((r["solids"], r["valid"]), (1, True))
        self.assertAlmostEqual(r["volume"], math.pi * 25.0 * 10.0, delta=1e-3)

    def test_a_plate_given_as_separate_faces_is_stitched_closed_for_every_boss_count(self):
        # k bosses on c x c tiles; the plate's four sides each meet c tiles,
        # so their top edges are cut at the tiles' corners.
        for k in range(2, 13):
            with self.subTest(bosses=k):
                name = "Plate%d" % k
                path = os.path.join(self.dir, name + ".brep")
                support.write_plate_faces(path, k, 0.001)
                p = self.model.Part(name=name)
                p.ImportGeometry(fileName=path)
                c = math.ceil(math.sqrt(k))
                faces = 5 + c * c + 6 * k
                self.assertEqual(self.report(name)["faces"], faces)
                self.current(name).Stitch(desiredTolerance=0.01)
                r = self.report(name)
                self.assertEqual((r["shells"], r["faces"], r["free_edges"], r["valid"]), (1, faces, 0, True))
                # A closed shell of genus 0 whose k holed tiles hold two
                # loops each: V - E + F - (loops - F) = 2.
                self.assertEqual(r["vertices"] - r["edges"] + r["faces"] - k, 2)
                p = self.current(name)
                p.AddCells(faceList=p.faces[0:1])
                r = self.report(name)
                self.assertEqual((r["solids"], r["valid"]), (1, True))
                # Turned outwards (a positive volume); the faces lie 0.001
                # out from the plate's.
                volume = (3.0 * c) ** 2 + 2.0 * k
                self.assertGreater(r["volume"], volume)
                self.assertLess(r["volume"], volume + 0.0011 * r["area"])

    def test_add_cells_by_one_face_and_its_side(self):
        p = self.part("faces")
        p.Stitch()
        p = self.current()
        made = p.AddCells(face=p.faces[0:1], flipside=regionToolset.SIDE2)
        self.assertEqual(self.fields(made)["sides"], [1])

    def test_a_round_goes_with_its_neighbours_closing_the_gap(self):
        p = self.part("filleted")
        self.assertEqual(self.report()["faces"], 7)
        on = 8.0 + 2.0 * math.sqrt(0.5)
        p.RemoveFacesAndStitch(faceList=(p.faces.findAt(coordinates=(on, on, 5.0)),))
        r = self.report()
        self.assertEqual((r["faces"], r["edges"], r["solids"], r["valid"]), (6, 12, 1, True))
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)

    def test_a_cell_becomes_its_shell(self):
        p = self.part()
        made = p.RemoveCells(cellList=p.cells[0:1])
        self.assertEqual(self.current().features.keys()[-1], made.name)
        r = self.report()
        self.assertEqual((r["solids"], r["shells"], r["faces"], r["free_edges"]), (0, 1, 6, 0))

    def test_wire_edges_go_and_the_open_box_closes_again(self):
        p = self.part("wires")
        wire = p.edges.findAt(coordinates=(25.0, 0.0, 0.0))
        p.RemoveWireEdges(wireEdgeList=(wire,))
        r = self.report()
        self.assertEqual((r["edges"], r["solids"]), (12, 1))
        p = self.current()
        p.RemoveFaces(faceList=(p.faces.findAt(coordinates=(5.0, 5.0, 10.0)),))
        p = self.current()
        rim = [p.edges.findAt(coordinates=c) for c in ((5.0, 0.0, 10.0), (10.0, 5.0, 10.0), (5.0, 10.0, 10.0),
                                                       (0.0, 5.0, 10.0))]
        made = p.AddFaces(edgeList=tuple(rim), maxFairingIteration=0)
        f = self.fields(made)
        self.assertEqual((f["iterations"], f["mba"], f["entities"]), (0, True, [1000] * 4))
        r = self.report()
        self.assertEqual((r["faces"], r["free_edges"], r["valid"]), (6, 0, True))
        self.assertAlmostEqual(r["area"], 600.0, places=6)

    def test_a_tolerant_edge_is_precise_after_conversion(self):
        p = self.part("tolerant")
        self.assertGreaterEqual(self.report()["max_edge_tolerance"], 0.05)
        p.ConvertToPrecise()
        r = self.report()
        self.assertLess(r["max_edge_tolerance"], 1e-4)
        self.assertEqual((r["faces"], r["edges"], r["solids"], r["valid"]), (6, 12, 1, True))
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)

    def test_spline_faces_become_a_cylinder_and_planes(self):
        p = self.part("splines")
        self.assertEqual(set(self.report()["surfaces"]), {"BSpline"})
        p.ConvertToAnalytical()
        r = self.report()
        self.assertEqual(sorted(r["surfaces"]), ["Cylinder", "Plane", "Plane"])
        self.assertTrue(r["valid"])
        # The edges are on their circles and line exactly.
        self.assertLess(r["max_edge_tolerance"], 1e-5)
        self.assertEqual(r["solids"], 1)
        self.assertAlmostEqual(r["volume"], math.pi * 25 * 10, delta=1e-3 * math.pi * 250)

    def test_replaced_faces_give_way_to_one_face_over_their_boundary(self):
        # One face: its boundary is all its edges, a plane again.
        p = self.part()
        made = p.ReplaceFaces(faceList=(p.faces.findAt(coordinates=(5.0, 5.0, 10.0)),))
        f = self.fields(made)
        self.assertEqual((f["stitch"], f["iterations"], f["entities"]), (False, 1500, [1000]))
        r = self.report()
        self.assertEqual((r["faces"], r["edges"], r["solids"], r["free_edges"], r["valid"]), (6, 12, 1, 0, True))
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)
        # Two adjacent faces: their shared edge leaves the boundary, so one
        # face spans the six other edges of the pair.
        p = self.current()
        pair = (p.faces.findAt(coordinates=(5.0, 5.0, 10.0)), p.faces.findAt(coordinates=(5.0, 0.0, 5.0)))
        made = p.ReplaceFaces(faceList=pair, stitch=True, maxFairingIteration=2)
        f = self.fields(made)
        self.assertEqual((f["stitch"], f["iterations"], f["entities"]), (True, 2, [1000, 1000]))
        r = self.report()
        self.assertEqual((r["faces"], r["edges"], r["solids"], r["free_edges"], r["valid"]), (5, 11, 1, 0, True))
        # The new face runs between the pair's far edges, near the plane
        # through them (which would leave 500) and the pair (1000); it is
        # smaller than the pair it replaces.
        self.assertGreater(r["volume"], 500.0)
        self.assertLess(r["volume"], 1100.0)
        self.assertLess(r["area"], 600.0)

    def test_real_parts_stay_sound_through_whole_part_repairs(self):
        for name in REAL_PARTS:
            path = os.path.join(REAL, name)
            with self.subTest(part=name):
                p = self.part(name="Real", path=path)
                before = self.report("Real")
                self.assertTrue(before["valid"])
                # A conversion that cannot lower the largest tolerance is
                # refused, the part left as it was; one that can lowers it.
                try:
                    self.current("Real").ConvertToPrecise()
                except Exception as e:
                    self.assertEqual(str(e), "Convert to precise failed.")
                    self.assertEqual(self.report("Real"), before)
                else:
                    self.assertLess(self.report("Real")["max_edge_tolerance"], before["max_edge_tolerance"])
                for call in (lambda q: q.RepairInvalidEdges(), lambda q: q.Stitch(desiredTolerance=0.0)):
                    call(self.current("Real"))
                    r = self.report("Real")
                    self.assertTrue(r["valid"])
                    self.assertEqual((r["solids"], r["faces"]), (before["solids"], before["faces"]))
                    self.assertAlmostEqual(r["volume"], before["volume"], delta=1e-3 * before["volume"])
                self.assertRefused(lambda: self.current("Real").RepairFaceNormals(), NOT_FLIPPED, name="Real")


if __name__ == "__main__":
    unittest.main()
