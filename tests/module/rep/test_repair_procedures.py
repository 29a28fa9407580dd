"""The repair modes of the mode factory "rep", run headless on
damaged bodies built with OpenCASCADE and on the real parts: the dialogs
each shows and the answers it keeps, the picks and options, the command
delivered and run by the interpreter, the messages, and the part measured
by OpenCASCADE alone."""
import math
import os
import unittest

import trevlin
import part
from partition import MIDDLE
import repair
import rep_testsupport as support
from rep_cases import RepairCase

REAL = os.environ.get("TREVLIN_REAL_DATA") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "shared", "data", "real")

NOTICE = ("The validity of the geometry may have changed after repair.\n"
          "Select Update Validity on the part from the model tree.")
DIALOG = "modG_DontShowAgainWarningForm"
MIDDLE_RULE, PARAMETER_RULE = 0, 3  # rules of interesting points
STATUS = 101

# mode, the dialog's form value, the method written
MODES = [("repK_StitchProcedure", 6, "Stitch(desiredTolerance=0.0001)"),
         ("repK_FaceNormalsProcedure", 8, "RepairFaceNormals()"),
         ("repK_ConvertToPreciseProcedure", 7, "ConvertToPrecise()"),
         ("repK_ConvertToAnalyticalProcedure", 5, "ConvertToAnalytical()")]

SELECTION_MODES = ["repK_RemoveEntitiesProc", "repK_RemoveCellsProc", "repK_ShellingProc", "repK_AddFacesProc",
                   "repK_AddCellsProc", "repK_InvalidEdgesProcedure", "repK_RemoveSliverFacesProc",
                   "repK_SmallEdgesProc", "repK_SmallFacesProc", "repK_MergeEdgesProc", "repK_ReplaceFacesProc",
                   "repK_AssemblyRemoveWireEdgesProc",
                   "repK_RemoveWireEdgesProc", "repK_RemoveAttachmentsProc"]
MESH_DIALOG = "modG_DeleteMeshWarningForm"
WIRE_QUESTION = ("This function will create a Remove Wire Edges feature\nin the assembly feature list.\n\n"
                 "If you wish to delete all the wires previously created with\nan assembly Wire feature, you "
                 "should instead delete that\nWire feature.\n\nOK to continue?")
ATTACHMENT_QUESTION = ("This function will create a Remove Attachments feature\nin the part\\assembly feature "
                       "list.\n\nIf you wish to delete all the attachments previously created,\nyou should "
                       "instead delete the individual attachment features.\n\nOK to continue?")


class ProcedureCase(RepairCase):
    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        support.show_dialogs(True)

    def setUp(self):
        super().setUp()
        support.show_dialogs(False)

    def part(self, fixture, name="P", path=None):
        p = self.model.Part(name=name)
        p.ImportGeometry(fileName=path or self.fixtures[fixture])
        return name

    def run_mode(self, mode, name="P", answers=(), picks=(), toggles=None, fail_on=""):
        return support.run_mode("Rep", name, mode, list(answers), list(picks), toggles or {}, fail_on)

    def call(self, name, method):
        return "p = mdb.models['Rep'].parts['%s']\np.%s" % (name, method)

    def assertRepaired(self, out, name, method, message):
        self.assertTrue(out["ended"])
        self.assertEqual(out["sent"], [self.call(name, method)])
        self.assertEqual(out["verbose"], [message])
        self.assertEqual(out["display"], [NOTICE])
        self.assertEqual([s for s in out["steps"] if s[0] != 98], [])

    def assertStopped(self, out, text, sent=()):
        """The status error is the last step, and no success is reported."""
        self.assertTrue(out["ended"])
        self.assertEqual(out["steps"][-1], (STATUS, "modG_ErrorForm", text))
        self.assertEqual(out["sent"], list(sent))
        self.assertEqual(out["verbose"], [])
        self.assertEqual(out["display"], [])

    def split_face(self, name, at, first, second):
        """The part's face at `at` split by the shortest path between the
        vertices at `first` and `second`."""
        p = self.model.parts[name]
        face = p.faces.findAt(coordinates=at)
        p.PartitionFaceByShortestPath(faces=p.faces[face.index:face.index + 1],
                                      point1=p.vertices.findAt(coordinates=first),
                                      point2=p.vertices.findAt(coordinates=second))

    def partitioned_box(self):
        """A box whose top is split along a diagonal and whose edge at
        (0, 5, 0) is split in two: one redundant edge, one redundant vertex."""
        name = self.part("box")
        self.split_face(name, (5.0, 5.0, 10.0), (0.0, 0.0, 10.0), (10.0, 10.0, 10.0))
        p = self.model.parts[name]
        p.PartitionEdgeByParam(edges=(p.edges.findAt(coordinates=(0.0, 5.0, 0.0)),), parameter=0.5)
        p = self.model.parts[name]
        vertex = p.vertices.findAt(coordinates=(0.0, 5.0, 0.0)).index + 1
        edge = p.edges.findAt(coordinates=(5.0, 5.0, 10.0)).index + 1
        return name, vertex, edge


class RepairProceduresTest(ProcedureCase):
    def test_mode_names_are_whole_and_case_sensitive(self):
        self.part("box")
        for mode in [m for m, _, _ in MODES] + SELECTION_MODES:
            for wrong in (mode.replace("repK", "repk"), mode + " ", mode[:-1], mode.lower()):
                out = self.run_mode(wrong)
                self.assertFalse(out["made"], wrong)
                self.assertEqual(out["sent"], [])
            self.assertTrue(self.run_mode(mode)["made"], mode)

    def test_each_kind_shows_its_dialog_and_a_non_zero_answer_hides_only_it(self):
        support.show_dialogs(True)
        self.part("box")
        for i, (mode, value, _) in enumerate(MODES):
            # An answer 0 keeps the dialog.
            out = self.run_mode(mode, answers=[0])
            self.assertEqual(out["steps"][0], (98, DIALOG, value), mode)
            out = self.run_mode(mode, answers=[1])
            self.assertEqual(out["steps"][0], (98, DIALOG, value), mode)
            # Hidden from now on for this kind, still shown for the later ones.
            self.assertNotIn(98, [s[0] for s in self.run_mode(mode)["steps"]], mode)
            for later, later_value, _ in MODES[i + 1:]:
                out = self.run_mode(later, answers=[0])
                self.assertEqual(out["steps"][0], (98, DIALOG, later_value), later)

    def test_stitch_joins_six_separate_faces(self):
        name = self.part("faces")
        self.assertEqual(support.report("Rep", name)["free_edges"], 24)
        out = self.run_mode("repK_StitchProcedure", name)
        self.assertRepaired(out, name, "Stitch(desiredTolerance=0.0001)", "\nThe geometry has been stitched.")
        r = support.report("Rep", name)
        self.assertTrue(r["valid"])
        self.assertEqual((r["faces"], r["edges"], r["vertices"], r["free_edges"]), (6, 12, 8, 0))
        self.assertAlmostEqual(r["area"], 600.0, places=6)
        self.assertEqual(self.model.parts[name].features.keys()[-1][:6], "Stitch")

    def test_stitch_outcomes_are_checked_on_the_part(self):
        # Nothing to stitch: nothing sent.
        for fixture in ("box", "wires"):
            name = self.part(fixture, fixture)
            before = self.model.parts[name].features.keys()
            self.assertStopped(self.run_mode("repK_StitchProcedure", name),
                               "Part does not have any free or\nimprecise edges to stitch")
            self.assertEqual(self.model.parts[name].features.keys(), before)
        # Gaps wider than the tolerance stay open: sent, then reported.
        name = self.part("gapped", "G")
        self.assertStopped(self.run_mode("repK_StitchProcedure", name),
                           "Some free edges remain after\nthe completion of stitch",
                           [self.call(name, "Stitch(desiredTolerance=0.0001)")])
        self.assertEqual(support.report("Rep", name)["free_edges"], 24)

    def test_convert_to_precise_only_when_needed(self):
        name = self.part("box", "B")
        before = self.model.parts[name].features.keys()
        self.assertStopped(self.run_mode("repK_ConvertToPreciseProcedure", name),
                           "Part is already valid and precise.\n\nNo further action required.")
        self.assertEqual(self.model.parts[name].features.keys(), before)
        name = self.part("tolerant", "T")
        self.assertAlmostEqual(support.report("Rep", name)["max_edge_tolerance"], 0.05)
        out = self.run_mode("repK_ConvertToPreciseProcedure", name)
        self.assertRepaired(out, name, "ConvertToPrecise()", "\nThe geometry has been re-computed.")
        r = support.report("Rep", name)
        self.assertTrue(r["valid"])
        self.assertLess(r["max_edge_tolerance"], 1e-3)
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)

    def test_face_normals_and_conversion_to_analytical(self):
        name = self.part("inside_out", "I")
        self.assertEqual(support.report("Rep", name)["inward_faces"], 6)
        out = self.run_mode("repK_FaceNormalsProcedure", name)
        self.assertRepaired(out, name, "RepairFaceNormals()", "\nFace normals have been repaired.")
        r = support.report("Rep", name)
        self.assertEqual(r["inward_faces"], 0)
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)
        name = self.part("splines", "S")
        out = self.run_mode("repK_ConvertToAnalyticalProcedure", name)
        self.assertRepaired(out, name, "ConvertToAnalytical()",
                            "\nThe geometry has been converted to analytical representation.")
        r = support.report("Rep", name)
        self.assertEqual(sorted(r["surfaces"]), ["Cylinder", "Plane", "Plane"])
        self.assertAlmostEqual(r["volume"], 250 * 3.141592653589793, places=4)

    def test_a_failing_method_shows_its_text_and_no_success(self):
        for mode, fixture, text in [
                ("repK_ConvertToAnalyticalProcedure", "box", "Convert to analytical failed."),
                ("repK_FaceNormalsProcedure", "box", support_not_flipped())]:
            name = self.part(fixture, mode[5:9])
            before = support.report("Rep", name)
            method = [m for n, _, m in MODES if n == mode][0]
            self.assertStopped(self.run_mode(mode, name), text, [self.call(name, method)])
            self.assertEqual(support.report("Rep", name), before)

    def test_prerequisites_in_order(self):
        self.model.Part(name="E")
        out = self.run_mode("repK_StitchProcedure", "E")
        self.assertEqual(out["warnings"], ["Part contains no geometry. Add a shell or solid feature first."])
        # The lock is tested first.
        support.lock("Rep", "E", True)
        name = self.part("faces", "F")
        support.lock("Rep", name, True)
        for target in ("E", name):
            for mode, _, _ in MODES:
                out = self.run_mode(mode, target)
                self.assertEqual(out["warnings"], ["The part is locked and cannot be modified."], mode)
                self.assertEqual((out["steps"], out["sent"], out["display"]), ([], [], []))
                self.assertTrue(out["ended"])
        support.lock("Rep", name, False)
        self.assertEqual(len(self.run_mode("repK_StitchProcedure", name)["sent"]), 1)

    def test_redundant_entities_picked_go_and_the_toggle_is_kept(self):
        toggle = "Remove Redundant Edge Vertices"
        # (picked kinds, toggle) -> the selections written, in order
        cases = [((12, 11), True, ["vertexList = v[{v}:{v1}]", "edgeList = e[{e}:{e1}]"]),
                 ((12, 11), False, ["vertexList = v[{v}:{v1}]", "edgeList = e[{e}:{e1}]",
                                    "removeEdgeVertices=False"]),
                 ((11,), True, ["edgeList = e[{e}:{e1}]"]),
                 ((12,), True, ["vertexList = v[{v}:{v1}]"]),
                 ((12,), False, ["vertexList = v[{v}:{v1}]", "removeEdgeVertices=False"])]
        for kinds, on, written in cases:
            self.setUp()
            name, vertex, edge = self.partitioned_box()
            numbers = {12: [vertex], 11: [edge]}
            out = self.run_mode("repK_RemoveEntitiesProc", name, picks=[[(k, numbers[k]) for k in kinds]],
                                toggles={toggle: on})
            args = ", ".join(written).format(v=vertex - 1, v1=vertex, e=edge - 1, e1=edge)
            lines = "".join(l for k, l in ((12, "v = p.vertices\n"), (11, "e = p.edges\n")) if k in kinds)
            self.assertEqual(out["sent"], ["p = mdb.models['Rep'].parts['%s']\n%sp.RemoveRedundantEntities(%s)"
                                           % (name, lines, args)], (kinds, on))
            self.assertEqual(out["verbose"], ["\nThe redundant entities from the selection were removed."])
            self.assertEqual(out["display"], [NOTICE])
            # The selection starts again after the repair.
            self.assertEqual(out["steps"][0][:2], (97, "pick"))
            self.assertEqual(out["steps"][-1][2], "(unanswered)")
            r = support.report("Rep", name)
            self.assertTrue(r["valid"])
            # Only what was picked goes: the split edge at (0, 5, 0) stays
            # split unless its vertex was picked too.
            if 11 in kinds:
                self.assertEqual((r["faces"], r["edges"]), (6, 12 if 12 in kinds else 13))
            if 12 in kinds:
                self.assertEqual(r["vertices"], 8)
            self.assertAlmostEqual(r["volume"], 1000.0, places=6)
            # The next procedure starts with the toggle as it was left.
            again = self.run_mode("repK_RemoveEntitiesProc", name, picks=[[]], toggles={toggle: True})
            self.assertEqual(again["steps"][0][2], [(toggle, on)])
            self.assertEqual(again["sent"], [])
            self.assertEqual(again["display"], [])

    def test_sets_are_chosen_from_the_list_instead_of_picks(self):
        name, vertex, edge = self.partitioned_box()
        p = self.model.parts[name]
        p.Set(name="Seam", edges=p.edges[edge - 1:edge])
        p.Set(name="Top", faces=p.faces[0:1])
        out = self.run_mode("repK_RemoveEntitiesProc", name, picks=["Seam"],
                            toggles={"Remove Redundant Edge Vertices": True})
        self.assertEqual(out["steps"][1], (97, "set", ["Seam", "Top"]))
        self.assertEqual(out["sent"], [self.call(name, "RemoveRedundantEntities(edgeList = e[%d:%d])"
                                                 % (edge - 1, edge)).replace("\np.", "\ne = p.edges\np.")])
        self.assertEqual(out["verbose"], ["\nThe redundant entities from the selection were removed."])
        self.assertEqual(out["display"], [NOTICE])
        r = support.report("Rep", name)
        self.assertTrue(r["valid"])
        # The seam goes; the split edge at (0, 5, 0), not in the set, stays.
        self.assertEqual((r["faces"], r["edges"]), (6, 13))
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)
        # A face set: the method's failure, then the list comes first
        # again and a pick flips back to the viewport.
        failed = ("Repair small faces failed.\n\nSome possible causes of failure:\n"
                  " - The part has more than one cell.\n - Invalid entities result from the operation.")
        before = support.report("Rep", name)
        out = self.run_mode("repK_SmallFacesProc", name, picks=["Top", [(10, [1])]])
        self.assertEqual(out["steps"][:4], [(97, "set", ["Seam", "Top"]), (99, "modG_ErrorForm", failed),
                                            (97, "pick", []), (99, "modG_ErrorForm", failed)])
        self.assertEqual(out["sent"], [self.call(name, "RepairSmallFaces(faceList = f[0:1])")
                                       .replace("\np.", "\nf = p.faces\np.")] * 2)
        self.assertEqual((out["verbose"], out["display"]), ([], []))
        self.assertEqual(support.report("Rep", name), before)

    def test_merge_edges_checks_the_selection_first(self):
        toggle = "Extend Selection"
        wires = "All the selected edges are wires.\nMerge edges will not work for wire entities."
        shells = ("Extend selection option cannot be used with edges of shells faces.\n"
                  "Please unselect this option and try again.")
        one = "Select more than one edge or use the extend selection option."
        extended = "\nRelevant edges have been added to the selection and merged."
        merged = "\nSelected edges have been merged."

        def halves(name):
            p = self.model.parts[name]
            p.PartitionEdgeByParam(edges=(p.edges.findAt(coordinates=(5.0, 0.0, 0.0)),), parameter=0.5)
            p = self.model.parts[name]
            return [p.edges.findAt(coordinates=(2.5, 0.0, 0.0)).index + 1,
                    p.edges.findAt(coordinates=(7.5, 0.0, 0.0)).index + 1]

        # fixture, picked (all halves, the first, or fixed numbers), toggle,
        # the refusal or the message, edges afterwards
        cases = [("box", "both", True, extended, 12), ("box", "first", True, extended, 12),
                 ("box", "both", False, merged, 12), ("box", "first", False, one, 13),
                 ("wires", [13], True, wires, 13), ("wires", [13], False, wires, 13),
                 ("faces", [1, 2], True, shells, 12)]
        for fixture, picked, on, text, edges in cases:
            with self.subTest(fixture=fixture, picked=picked, on=on):
                self.setUp()
                name = self.part(fixture)
                if fixture == "faces":
                    self.model.parts[name].Stitch()
                if fixture == "box":
                    numbers = halves(name)
                    numbers = numbers if picked == "both" else numbers[:1]
                else:
                    numbers = picked
                out = self.run_mode("repK_MergeEdgesProc", name, picks=[[(11, numbers)]], toggles={toggle: on})
                if text.startswith("\n"):
                    self.assertEqual(len(out["sent"]), 1)
                    self.assertTrue(out["sent"][0].endswith(", extendSelection=%s)" % on), out["sent"])
                    self.assertEqual(out["verbose"], [text])
                    self.assertEqual(out["display"], [NOTICE])
                else:
                    self.assertEqual(out["steps"][1], (99, "modG_ErrorForm", text))
                    self.assertEqual((out["sent"], out["verbose"], out["display"]), ([], [], []))
                r = support.report("Rep", name)
                self.assertEqual(r["edges"], edges)
                self.assertTrue(r["valid"])
                # The next merge starts with the toggle as it was left.
                again = self.run_mode("repK_MergeEdgesProc", name, picks=[[]], toggles={toggle: True})
                self.assertEqual(again["steps"][0][2], [(toggle, on)])

    def test_picked_edges_and_faces_are_repaired_or_the_methods_text_shown(self):
        name = self.part("tolerant", "T")
        edge = self.model.parts[name].edges.findAt(coordinates=(5.0, 0.0, 0.0)).index + 1
        out = self.run_mode("repK_InvalidEdgesProcedure", name, picks=[[(11, [edge])]])
        self.assertEqual(out["sent"], [self.call(name, "RepairInvalidEdges(edgeList = e[%d:%d])"
                                                 % (edge - 1, edge)).replace("\np.", "\ne = p.edges\np.")])
        self.assertEqual(out["display"], [NOTICE])
        self.assertEqual(out["verbose"], [])
        r = support.report("Rep", name)
        self.assertTrue(r["valid"])
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)
        # A 10-long edge of a box is not small; a face of a box is not
        # small: the failure text comes back, the selection is offered again.
        name = self.part("box", "B")
        before = support.report("Rep", name)
        for mode, kind, text in [
                ("repK_SmallEdgesProc", 11, "Repair small edges failed.\n\nSome possible causes of failure:\n"
                 " - The part has more than one cell.\n - Invalid entities result from the operation.\n"
                 " - The selected edges are wire edges."),
                ("repK_SmallFacesProc", 10, "Repair small faces failed.\n\nSome possible causes of failure:\n"
                 " - The part has more than one cell.\n - Invalid entities result from the operation.")]:
            out = self.run_mode(mode, name, picks=[[(kind, [1])]])
            self.assertEqual(len(out["sent"]), 1, mode)
            self.assertEqual(out["steps"][1], (99, "modG_ErrorForm", text), mode)
            # Back to the selection, still running.
            self.assertEqual(out["steps"][2][2], "(unanswered)", mode)
            self.assertFalse(out["ended"])
            self.assertEqual((out["verbose"], out["display"]), ([], []), mode)
            self.assertEqual(support.report("Rep", name), before)

    def test_writers_golden_texts_run_in_the_interpreter(self):
        head = "p = mdb.models['Rep'].parts['P']\n"
        on = 8.0 + 2.0 * math.sqrt(0.5)

        def stitched(name):
            self.model.parts[name].Stitch()

        def redundant(name):
            p = self.model.parts[name]
            p.PartitionEdgeByParam(edges=(p.edges.findAt(coordinates=(0.0, 5.0, 0.0)),), parameter=0.5)
            p = self.model.parts[name]
            return {"v": p.vertices.findAt(coordinates=(0.0, 5.0, 0.0)).index,
                    "e": p.edges.findAt(coordinates=(0.0, 2.5, 0.0)).index}

        def face(point):
            return lambda name: {"f": self.model.parts[name].faces.findAt(coordinates=point).index}

        # writer, fixture, preparation (gives indices), hits, flag, the
        # texts delivered, the body afterwards (a subset of the report)
        cases = [
            ("Stitch", "faces", None, [], False, [head + "p.Stitch(desiredTolerance=0.0001)"],
             {"free_edges": 0, "shells": 1}),
            ("RemoveRedundantEntities", "box", redundant, [(1001, "e")], True,
             [head + "e = p.edges\np.RemoveRedundantEntities(edgeList = e[{e}:{e1}])"], {"valid": True}),
            ("RemoveRedundantEntities", "box", redundant, [(1000, "v"), (1001, "e")], False,
             [head + "v = p.vertices\ne = p.edges\np.RemoveRedundantEntities(vertexList = v[{v}:{v1}], "
              "edgeList = e[{e}:{e1}], removeEdgeVertices=False)"], {"edges": 12, "vertices": 8}),
            ("AddCells", "faces", stitched, [(1002, 1), (1002, 2)], True,
             [head + "f = p.faces\np.AddCells(faceList = f[0:2])"], {"solids": 1, "inward_faces": 0}),
            ("AddCells", "faces", stitched, [(1002, 1)], False,
             [head + "f = p.faces\np.AddCells(faceList = f[0:1], flipped=False)"], {"solids": 1, "inward_faces": 0}),
            ("RemoveFaces", "filleted", face((on, on, 5.0)), [(1002, "f")], True,
             [head + "f = p.faces\np.RemoveFacesAndStitch(faceList = f[{f}:{f1}])"], {"faces": 6, "solids": 1}),
            ("RemoveFaces", "box", None, [(1002, 1)], False,
             [head + "f = p.faces\np.RemoveFaces(faceList = f[0:1], deleteCells=True)"], {"faces": 5, "solids": 0}),
            ("RemoveCells", "box", None, [(1003, 1)], False,
             [head + "c = p.cells\np.RemoveCells(cellList = c[0:1])"], {"faces": 6, "solids": 0}),
        ]
        for writer, fixture, prepare, hits, flag, texts, body in cases:
            with self.subTest(writer=writer, hits=hits, flag=flag):
                self.setUp()
                name = self.part(fixture)
                index = prepare(name) if prepare else None
                index = index or {}
                numbers = [(t, n if isinstance(n, int) else index[n] + 1) for t, n in hits]
                keys = dict(index)
                keys.update({k + "1": i + 1 for k, i in index.items()})
                sent = support.write_command("Rep", name, writer, numbers, flag)
                self.assertEqual(sent, [t.format(**keys) for t in texts])
                r = support.report("Rep", name)
                self.assertEqual({k: r[k] for k in body}, body)
                self.assertTrue(r["valid"])

    def test_wire_edges_are_bound_first_then_removed(self):
        name = self.part("wires")
        p = self.model.parts[name]
        self.assertEqual(support.report("Rep", name)["edges"], 13)
        sent = support.write_command("Rep", name, "RemoveWireEdges", [(1001, 13)], False)
        self.assertEqual(len(sent), 2)
        self.assertTrue(sent[0].startswith("p = mdb.models['Rep'].parts['P']\n"))
        self.assertIn("\nRemoveWireEdges = ", sent[0])
        self.assertEqual(sent[1], "p = mdb.models['Rep'].parts['P']\np.RemoveWireEdges(wireEdgeList=RemoveWireEdges)")
        r = support.report("Rep", name)
        self.assertEqual((r["edges"], r["faces"], r["solids"], r["valid"]), (12, 6, 1, True))

    def test_wire_edges_picked_on_a_part_go_without_a_question(self):
        name = self.part("wires")
        out = self.run_mode("repK_RemoveWireEdgesProc", name, picks=[[(11, [13])]])
        self.assertEqual(len(out["sent"]), 2)
        self.assertIn("\nRemoveWireEdges = ", out["sent"][0])
        self.assertEqual(out["sent"][1], self.call(name, "RemoveWireEdges(wireEdgeList=RemoveWireEdges)"))
        self.assertNotIn("warning", [s[1] for s in out["steps"]])
        self.assertEqual(out["verbose"], ["Selected wires have been removed."])
        self.assertEqual(out["display"], [NOTICE])
        r = support.report("Rep", name)
        self.assertEqual((r["edges"], r["faces"], r["solids"], r["valid"]), (12, 6, 1, True))
        # An edge of a face is no wire: the method's text, back to the selection.
        out = self.run_mode("repK_RemoveWireEdgesProc", name, picks=[[(11, [1])]])
        self.assertEqual(out["steps"][1][0], 99)
        self.assertEqual((out["verbose"], out["display"]), ([], []))
        self.assertEqual(support.report("Rep", name), r)

    def test_real_parts(self):
        for f in ["linkrods.step", "screw.step", "mal_tige.brep"]:
            path = os.path.join(REAL, f)
            if not os.path.exists(path):
                self.skipTest("no " + path)
            name = self.part(None, f.split(".")[0], path)
            before = support.report("Rep", name)
            self.assertTrue(before["valid"])
            out = self.run_mode("repK_ConvertToPreciseProcedure", name)
            after = support.report("Rep", name)
            # Re-computed only when the largest tolerance came down; else
            # the failure is shown and the part is as it was.
            if out["verbose"]:
                self.assertRepaired(out, name, "ConvertToPrecise()", "\nThe geometry has been re-computed.")
                self.assertLess(after["max_edge_tolerance"], before["max_edge_tolerance"], f)
            else:
                self.assertStopped(out, "Convert to precise failed.", [self.call(name, "ConvertToPrecise()")])
                self.assertEqual(after, before, f)
            # Which of the three come down (the curves of the two STEP
            # parts need wider tolerances than they carry).
            self.assertEqual(bool(out["verbose"]), f == "mal_tige.brep", f)
            self.assertTrue(after["valid"], f)
            self.assertEqual((after["solids"], after["faces"], after["free_edges"]),
                             (before["solids"], before["faces"], 0), f)
            self.assertAlmostEqual(after["volume"], before["volume"], delta=1e-5 * abs(before["volume"]))
            # Closed solids: no free edges to join; the stitch reports the
            # tolerant edges it leaves, and the solid stays whole.
            out = self.run_mode("repK_StitchProcedure", name)
            self.assertEqual(out["steps"][-1][:2], (STATUS, "modG_ErrorForm"), f)
            self.assertIn(out["steps"][-1][2], ("Part does not have any free or\nimprecise edges to stitch",
                                                "Some imprecise edges remain after\nthe completion of stitch"))
            self.assertEqual(out["display"], [])
            stitched = support.report("Rep", name)
            self.assertTrue(stitched["valid"], f)
            self.assertEqual((stitched["solids"], stitched["faces"]), (after["solids"], after["faces"]), f)
            self.assertAlmostEqual(stitched["volume"], before["volume"], delta=1e-5 * abs(before["volume"]))


class MeshAndAssemblyProceduresTest(ProcedureCase):
    """The delete-mesh question, asked before the repair and acted on only
    after it succeeded; the assembly's wire and attachment removal."""

    def meshed(self, fixture="box", name="P"):
        self.part(fixture, name)
        self.model.parts[name].generateMesh()
        nodes = support.mesh_nodes("Rep", name)
        self.assertGreater(nodes, 0)
        return name, nodes

    def test_the_mesh_goes_only_after_the_user_agreed_and_the_repair_succeeded(self):
        support.show_dialogs(True)
        # A box face is no small face: the repair fails, the mesh stays.
        name, nodes = self.meshed()
        out = self.run_mode("repK_SmallFacesProc", name, answers=[1], picks=[[(10, [1])]])
        self.assertEqual(out["steps"][1], (98, MESH_DIALOG, 1))
        self.assertEqual(len(out["sent"]), 1)
        self.assertEqual(out["steps"][2][0], 99)
        self.assertEqual(support.mesh_nodes("Rep", name), nodes)
        # Backing out of the question sends nothing and keeps the mesh.
        out = self.run_mode("repK_SmallFacesProc", name, answers=[-1], picks=[[(10, [1])]])
        self.assertEqual(out["steps"][1], (98, MESH_DIALOG, 1))
        self.assertEqual((out["sent"], out["display"]), ([], []))
        self.assertEqual(support.mesh_nodes("Rep", name), nodes)
        # A repair that succeeds on a meshed part: asked (edges), then the
        # mesh around the repaired edges is gone.
        self.setUp()
        support.show_dialogs(True)
        name, vertex, edge = self.partitioned_box()
        self.model.parts[name].generateMesh()
        self.assertGreater(support.mesh_nodes("Rep", name), 0)
        out = self.run_mode("repK_RemoveEntitiesProc", name, answers=[1], picks=[[(11, [edge])]])
        self.assertEqual(out["steps"][1], (98, MESH_DIALOG, 1))
        self.assertEqual(len(out["sent"]), 1)
        self.assertEqual(out["display"], [NOTICE])
        self.assertEqual(support.mesh_nodes("Rep", name), 0)
        r = support.report("Rep", name)
        self.assertEqual((r["faces"], r["valid"]), (6, True))

    def two_cells_with_a_redundant_edge(self):
        """The box cut at x = 5 into two cells, the top of the cell at x < 5
        split along a diagonal: that diagonal is redundant."""
        name = self.part("box")
        p = self.model.parts[name]
        p.PartitionEdgeByParam(edges=(p.edges.findAt(coordinates=(5.0, 0.0, 0.0)),), parameter=0.5)
        p = self.model.parts[name]
        p.PartitionCellByPlanePointNormal(cells=p.cells, point=p.vertices.findAt(coordinates=(5.0, 0.0, 0.0)),
                                          normal=p.edges.findAt(coordinates=(7.5, 0.0, 0.0)))
        self.split_face(name, (2.5, 5.0, 10.0), (0.0, 0.0, 10.0), (5.0, 10.0, 10.0))
        p = self.model.parts[name]
        self.assertEqual(len(p.cells), 2)
        return name, p.edges.findAt(coordinates=(2.5, 5.0, 10.0)).index + 1

    def elements_by_side(self, name, instance=None):
        """The elements (as node coordinates) of the part, or of the
        instance, wholly at x <= 5 and at x >= 5."""
        p = self.model.rootAssembly.instances[instance] if instance else self.model.parts[name]
        xyz = [node.coordinates for node in p.nodes]
        low, high = [], []
        for e in p.elements:
            corners = tuple(sorted(tuple(round(c, 9) for c in xyz[n]) for n in e.connectivity))
            if all(c[0] <= 5.0 + 1e-9 for c in corners):
                low.append(corners)
            elif all(c[0] >= 5.0 - 1e-9 for c in corners):
                high.append(corners)
        self.assertEqual(len(low) + len(high), len(p.elements))
        return sorted(low), sorted(high)

    def test_an_edge_repair_deletes_the_mesh_of_the_cells_round_its_edges_only(self):
        support.show_dialogs(True)
        name, edge = self.two_cells_with_a_redundant_edge()
        self.model.parts[name].generateMesh()
        low, high = self.elements_by_side(name)
        self.assertGreater(len(low), 0)
        self.assertGreater(len(high), 0)
        out = self.run_mode("repK_RemoveEntitiesProc", name, answers=[1], picks=[[(11, [edge])]])
        self.assertEqual(out["steps"][1], (98, MESH_DIALOG, 1))
        self.assertEqual(len(out["sent"]), 1)
        self.assertEqual(out["display"], [NOTICE])
        # The cell the removed edge bounded lost its mesh; the other keeps
        # every element it had.
        self.assertEqual(self.elements_by_side(name), ([], high))
        r = support.report("Rep", name)
        self.assertEqual((r["solids"], r["faces"], r["valid"]), (2, 11, True))
        # The bare cell meshes again and joins the kept mesh.
        p = self.model.parts[name]
        bare = p.cells.findAt(coordinates=(2.5, 5.0, 5.0)).index
        p.generateMesh(regions=p.cells[bare:bare + 1])
        low, again_high = self.elements_by_side(name)
        self.assertGreater(len(low), 0)
        self.assertEqual(again_high, high)
        # A repair that leaves the geometry as it was: the rebuild keeps the
        # whole mesh, and the repair deletes it on the cells round the
        # picked edge, one cell or both.
        for at, keeps in [((0.0, 5.0, 10.0), (False, True)), ((10.0, 5.0, 0.0), (True, False)),
                          ((5.0, 5.0, 10.0), (False, False))]:
            with self.subTest(edge=at):
                p = self.model.parts[name]
                p.generateMesh()
                sides = self.elements_by_side(name)
                self.assertTrue(all(sides))
                kept = tuple(side if keep else [] for side, keep in zip(sides, keeps))
                picked = p.edges.findAt(coordinates=at).index + 1
                out = self.run_mode("repK_InvalidEdgesProcedure", name, answers=[1], picks=[[(11, [picked])]])
                self.assertEqual(out["steps"][1], (98, MESH_DIALOG, 1))
                self.assertEqual(out["display"], [NOTICE])
                self.assertEqual(self.elements_by_side(name), kept)

    def test_an_edge_repair_on_an_instance_deletes_the_mesh_of_its_cells_round_the_edge_only(self):
        support.show_dialogs(True)
        name, _ = self.two_cells_with_a_redundant_edge()
        a = self.model.rootAssembly
        a.Instance(name="I", part=self.model.parts[name], dependent=False)
        a.generateMesh()
        low, high = self.elements_by_side(name, "I")
        self.assertTrue(low and high)
        picked = self.model.rootAssembly.instances["I"].edges.findAt(coordinates=(0.0, 5.0, 10.0)).index + 1
        out = self.run_mode("repK_InvalidEdgesProcedure", "", answers=[1], picks=[[(11, [picked], "I")]])
        self.assertEqual(out["steps"][1], (98, MESH_DIALOG, 1))
        self.assertEqual(out["display"], [NOTICE])
        self.assertEqual(self.elements_by_side(name, "I"), ([], high))
        # The bare cell meshes again beside the kept mesh.
        i = self.model.rootAssembly.instances["I"]
        bare = i.cells.findAt(coordinates=(2.5, 5.0, 5.0)).index
        self.model.rootAssembly.generateMesh(regions=i.cells[bare:bare + 1])
        low, kept = self.elements_by_side(name, "I")
        self.assertTrue(low)
        self.assertEqual(kept, high)

    def test_a_meshed_instance_is_asked_about_and_keeps_its_mesh_when_the_repair_fails(self):
        support.show_dialogs(True)
        name = self.part("box")
        a = self.model.rootAssembly
        a.Instance(name="I", part=self.model.parts[name], dependent=False)
        a.generateMesh()
        nodes = support.mesh_nodes("Rep", "", "I")
        self.assertGreater(nodes, 0)
        # Picked on the instance from the assembly: the question, form value 1.
        for answer in (1, -1):
            with self.subTest(answer=answer):
                out = self.run_mode("repK_SmallFacesProc", "", answers=[answer], picks=[[(10, [1], "I")]])
                self.assertEqual(out["steps"][1], (98, MESH_DIALOG, 1))
                # A box face is no small face: the repair fails; declined,
                # nothing is sent. The mesh stays either way.
                self.assertEqual(len(out["sent"]), 1 if answer == 1 else 0)
                if answer == 1:
                    self.assertEqual(out["steps"][2][:2], (99, "modG_ErrorForm"))
                self.assertEqual(out["display"], [])
                self.assertEqual(support.mesh_nodes("Rep", "", "I"), nodes)

    def test_an_answer_zero_stops_the_question_for_every_repair(self):
        support.show_dialogs(True)
        name, nodes = self.meshed()
        out = self.run_mode("repK_SmallFacesProc", name, answers=[0], picks=[[(10, [1])]])
        self.assertEqual(out["steps"][1], (98, MESH_DIALOG, 1))
        # Not asked again, by this or another procedure; nothing of the
        # wrong kind is sent and no notice shown.
        for mode, pick in [("repK_SmallFacesProc", (10, [1])), ("repK_SmallEdgesProc", (11, [1]))]:
            out = self.run_mode(mode, name, picks=[[pick]])
            self.assertNotIn(98, [s[0] for s in out["steps"]], mode)
            self.assertEqual(len(out["sent"]), 1, mode)
        out = self.run_mode("repK_SmallFacesProc", name, picks=[[]])
        self.assertEqual((out["sent"], out["display"]), ([], []))
        self.assertEqual(support.mesh_nodes("Rep", name), nodes)

    def assembly_with_wires(self):
        name = self.part("wires")
        a = self.model.rootAssembly
        a.Instance(name="W", part=self.model.parts[name], dependent=False)
        return self.model.rootAssembly

    def test_each_removal_picks_the_wires_its_filters_allow(self):
        # mode, on the assembly, the wire's mark, taken
        rows = [("repK_RemoveWireEdgesProc", False, None, True),
                ("repK_RemoveWireEdgesProc", False, "non-meshable", False),
                ("repK_RemoveWireEdgesProc", False, "attachment line", True),
                ("repK_AssemblyRemoveWireEdgesProc", True, None, False),
                ("repK_AssemblyRemoveWireEdgesProc", True, "non-meshable", True),
                ("repK_AssemblyRemoveWireEdgesProc", True, "attachment line", False),
                ("repK_RemoveAttachmentsProc", False, None, False),
                ("repK_RemoveAttachmentsProc", False, "non-meshable", False),
                ("repK_RemoveAttachmentsProc", False, "attachment line", True),
                ("repK_RemoveAttachmentsProc", True, None, False),
                ("repK_RemoveAttachmentsProc", True, "non-meshable", False),
                ("repK_RemoveAttachmentsProc", True, "attachment line", True)]
        for mode, assembly, mark, taken in rows:
            with self.subTest(mode=mode, assembly=assembly, mark=mark):
                self.setUp()
                self.assembly_with_wires()
                if mark:
                    support.mark_edge("Rep", "" if assembly else "P", "W" if assembly else "", 13, mark)
                wire = (11, [13], "W") if assembly else (11, [13])
                face_edge = (11, [1], "W") if assembly else (11, [1])
                # Cancelled at the assembly's question: nothing is sent.
                out = self.run_mode(mode, "" if assembly else "P", answers=[1], picks=[[wire]])
                refused = [s for s in out["steps"] if s[1] == "refused"]
                self.assertEqual(refused, [] if taken else [(97, "refused", "This step cannot pick edge 13")])
                if not taken:
                    self.assertEqual((out["sent"], out["display"]), ([], []))
                    self.assertEqual(support.report("Rep", "P")["edges"], 13)
                elif not assembly:
                    self.assertEqual(len(out["sent"]), 2)
                    self.assertEqual(support.report("Rep", "P")["edges"], 12)
                # An edge of a face is taken by every filter.
                out = self.run_mode(mode, "" if assembly else "P", answers=[1], picks=[[face_edge]])
                self.assertEqual([s for s in out["steps"] if s[1] == "refused"], [])

    def test_the_assembly_asks_before_each_wire_removal(self):
        out = self.run_mode("repK_AssemblyRemoveWireEdgesProc", "")
        self.assertEqual(out["warnings"], ["This functionality requires a wire to be present in the assembly."])
        self.assertEqual((out["steps"], out["sent"]), ([], []))
        a = self.assembly_with_wires()
        self.assertEqual(len(a.instances["W"].edges), 13)
        # The assembly removes non-meshable wires.
        support.mark_edge("Rep", "", "W", 13, "non-meshable")
        # Cancelled: back to the selection, nothing sent.
        out = self.run_mode("repK_AssemblyRemoveWireEdgesProc", "", answers=[1], picks=[[(11, [13], "W")]])
        self.assertEqual(out["steps"][1], (199, "warning", WIRE_QUESTION))
        self.assertEqual(out["sent"], [])
        # OK: the binding, then the removal on the assembly.
        out = self.run_mode("repK_AssemblyRemoveWireEdgesProc", "", answers=[0], picks=[[(11, [13], "W")]])
        self.assertEqual(out["steps"][1], (199, "warning", WIRE_QUESTION))
        self.assertEqual(len(out["sent"]), 2)
        self.assertIn("\nRemoveWireEdges = ", out["sent"][0])
        self.assertEqual(out["sent"][1], "p = mdb.models['Rep'].rootAssembly\n"
                         "p.RemoveWireEdges(wireEdgeList=RemoveWireEdges)")
        self.assertEqual(out["verbose"], ["Selected wires have been removed."])
        self.assertEqual(out["display"], [NOTICE])
        self.assertEqual(len(self.model.rootAssembly.instances["W"].edges), 12)
        # The part's own wire stays.
        self.assertEqual(support.report("Rep", "P")["edges"], 13)
        # A locked assembly.
        support.lock("Rep", "", True)
        out = self.run_mode("repK_AssemblyRemoveWireEdgesProc", "")
        self.assertEqual(out["warnings"], ["The assembly is locked and cannot be modified."])
        support.lock("Rep", "", False)

    def test_attachments_ask_on_the_assembly_only(self):
        out = self.run_mode("repK_RemoveAttachmentsProc", "")
        self.assertEqual(out["warnings"], ["This functionality requires attachments to be present."])
        self.assembly_with_wires()
        support.mark_edge("Rep", "P", "", 13, "attachment line")
        support.mark_edge("Rep", "", "W", 13, "attachment line")
        out = self.run_mode("repK_RemoveAttachmentsProc", "", answers=[1], picks=[[(11, [13], "W")]])
        self.assertEqual(out["steps"][1], (199, "warning", ATTACHMENT_QUESTION))
        self.assertEqual(out["sent"], [])
        # On a part: no question, its own message.
        out = self.run_mode("repK_RemoveAttachmentsProc", "P", picks=[[(11, [13])]])
        self.assertNotIn("warning", [s[1] for s in out["steps"]])
        self.assertEqual(len(out["sent"]), 2)
        self.assertEqual(out["verbose"], ["Selected attachments have been removed."])
        self.assertEqual(support.report("Rep", "P")["edges"], 12)


class FaceShellCellProceduresTest(ProcedureCase):
    """Faces made on picked edges, faces removed with the cells, cells
    turned into shells and a closed shell turned into a solid, each
    command run in the interpreter and the body measured afterwards."""
    CELLS = ("This part has cells. Continuing with this operation\nwill cause the cells to be deleted.\n\n"
             "OK to continue?")
    NOT_CLOSED = ("The selected edges are not part of a closed loop.\nThe face cannot be created.\n\nIf the "
                  "selected edges or its vertices are invalid\nclosed loop check can fail.")
    ANALYTICAL = "Try Fitting An Analytical Surface"

    def open_box(self, faces=((5.0, 5.0, 10.0),)):
        """The box without the faces at the points: a shell."""
        name = self.part("box")
        p = self.model.parts[name]
        p.RemoveFaces(faceList=tuple(p.faces.findAt(coordinates=c) for c in faces), deleteCells=True)
        return name

    def edges_at(self, name, z):
        p = self.model.parts[name]
        return [p.edges.findAt(coordinates=c).index + 1
                for c in ((5.0, 0.0, z), (10.0, 5.0, z), (5.0, 10.0, z), (0.0, 5.0, z))]

    def test_add_face_closes_an_open_box_and_checks_its_loops(self):
        name = self.open_box()
        self.assertEqual(support.report("Rep", name)["free_edges"], 4)
        top = self.edges_at(name, 10.0)
        # Three of the four edges do not close: back to the selection.
        out = self.run_mode("repK_AddFacesProc", name, picks=[[(11, top[:3])]])
        self.assertEqual(out["steps"][1], (99, "modG_ErrorForm", self.NOT_CLOSED))
        self.assertEqual(out["sent"], [])
        # The four close one loop: the face is made without a question.
        out = self.run_mode("repK_AddFacesProc", name, picks=[[(11, top)]], toggles={self.ANALYTICAL: True})
        self.assertEqual(out["steps"][0][2], [(self.ANALYTICAL, False)])
        self.assertEqual(len(out["sent"]), 1)
        self.assertTrue(out["sent"][0].endswith(", tryAnalytical=True)"), out["sent"])
        self.assertEqual(out["display"], ["\n" + NOTICE])
        r = support.report("Rep", name)
        self.assertEqual((r["faces"], r["free_edges"], r["valid"]), (6, 0, True))
        self.assertAlmostEqual(r["area"], 600.0, places=6)
        # The next add-face procedure starts with the toggle on.
        again = self.run_mode("repK_AddFacesProc", name, picks=[[]])
        self.assertEqual(again["steps"][0][2], [])
        again = self.run_mode("repK_AddFacesProc", name, picks=[[]], toggles={self.ANALYTICAL: False})
        self.assertEqual(again["steps"][0][2], [(self.ANALYTICAL, True)])

    def test_two_loops_are_asked_about_then_sent_in_one_command(self):
        name = self.open_box(((5.0, 5.0, 10.0), (5.0, 5.0, 0.0)))
        edges = self.edges_at(name, 10.0) + self.edges_at(name, 0.0)
        question = ("The selected edges belong to 2 distinct loops.\n"
                    "One face will be created for each loop of edges.")
        out = self.run_mode("repK_AddFacesProc", name, answers=[1], picks=[[(11, edges)]])
        self.assertEqual(out["steps"][1], (199, "warning", question))
        self.assertEqual(out["sent"], [])
        out = self.run_mode("repK_AddFacesProc", name, answers=[0], picks=[[(11, edges)]])
        self.assertEqual(out["steps"][1], (199, "warning", question))
        self.assertEqual(len(out["sent"]), 1)
        self.assertEqual(out["sent"][0].count("AddFaces("), 1)
        r = support.report("Rep", name)
        self.assertEqual((r["faces"], r["free_edges"]), (6, 0))

    def test_a_part_with_cells_is_warned_of_first(self):
        name = self.part("box")
        # Add face: OK sends even edges that do not close.
        out = self.run_mode("repK_AddFacesProc", name, answers=[0], picks=[[(11, [1])]])
        self.assertEqual(out["steps"][1], (199, "warning", self.CELLS))
        self.assertEqual(len(out["sent"]), 1)
        self.assertIn("AddFaces(edgeList = e[0:1], tryAnalytical=False)", out["sent"][0])
        # The failure text by the toggle's state replaces the method's.
        self.assertEqual(out["steps"][2][0], 99)
        self.assertTrue(out["steps"][2][2].startswith("Add face failed.\n\nThe operation may fail if any of the "
                                                      "selected\nedges are imprecise. Try again using the try"))
        # Shelling: the same warning; OK removes the face and the cell.
        out = self.run_mode("repK_ShellingProc", name, answers=[0], picks=[[(10, [1])]])
        self.assertEqual(out["steps"][1], (199, "warning", self.CELLS))
        self.assertEqual(out["sent"], [self.call(name, "RemoveFaces(faceList = f[0:1], deleteCells=True)")
                                       .replace("\np.", "\nf = p.faces\np.")])
        r = support.report("Rep", name)
        self.assertEqual((r["faces"], r["solids"], r["free_edges"]), (5, 0, 4))
        # Remove cells on the shell left: refused before any pick.
        out = self.run_mode("repK_RemoveCellsProc", name)
        self.assertEqual(out["warnings"], ["Geometry does not contain cells"])
        self.assertEqual((out["steps"], out["sent"]), ([], []))

    def test_remove_cells_leaves_one_shell(self):
        name = self.part("box", "C")
        out = self.run_mode("repK_RemoveCellsProc", name, picks=[[(9, [1])]])
        self.assertEqual(out["sent"], [self.call(name, "RemoveCells(cellList = c[0:1])")
                                       .replace("\np.", "\nc = p.cells\np.")])
        self.assertEqual(out["verbose"], ["\nOne shell per selected cell has been created from the cell's faces."])
        self.assertEqual(out["display"], [NOTICE])
        r = support.report("Rep", name)
        self.assertEqual((r["faces"], r["solids"], r["shells"]), (6, 0, 1))

    def stitched_faces(self):
        name = self.part("faces")
        self.model.parts[name].Stitch()
        return name

    def test_add_cells_asks_the_direction_of_one_face(self):
        question = "Arrow shows the inward direction"
        name = self.stitched_faces()
        out = self.run_mode("repK_AddCellsProc", name, answers=[1, 0], picks=[[(10, [1])]])
        first, second = out["steps"][1], out["steps"][2]
        self.assertEqual(first[:3], (1, "question", question))
        self.assertEqual(second[:3], (1, "question", question))
        # One arrow, turned round by Flip, gone at the end.
        self.assertEqual(len(first[3]), 1)
        self.assertEqual([-c for c in first[3][0]], second[3][0])
        self.assertEqual(out["arrows"], [])
        self.assertEqual(out["sent"], [self.call(name, "AddCells(faceList = f[0:1], flipped=False)")
                                       .replace("\np.", "\nf = p.faces\np.")])
        self.assertEqual(out["verbose"], ["A solid has been created from the selected shells."])
        self.assertEqual(out["display"], ["\n" + NOTICE])
        self.assertTrue(out["ended"])
        r = support.report("Rep", name)
        self.assertEqual((r["solids"], r["inward_faces"], r["valid"]), (1, 0, True))
        self.assertAlmostEqual(r["volume"], 1000.0, places=6)

    def test_add_cells_with_three_faces_asks_nothing(self):
        name = self.stitched_faces()
        out = self.run_mode("repK_AddCellsProc", name, picks=[[(10, [1, 2, 3])]])
        self.assertNotIn("question", [s[1] for s in out["steps"]])
        self.assertEqual(out["sent"], [self.call(name, "AddCells(faceList = f[0:3])")
                                       .replace("\np.", "\nf = p.faces\np.")])
        self.assertEqual(support.report("Rep", name)["solids"], 1)

    def test_add_cells_refuses_a_face_between_two_cells(self):
        name = self.part("box", "T")
        p = self.model.parts[name]
        edge = p.edges.findAt(coordinates=(5.0, 0.0, 0.0))
        p.PartitionCellByPlaneNormalToEdge(cells=p.cells, edge=edge, point=p.InterestingPoint(edge=edge, rule=MIDDLE))
        p = self.model.parts[name]
        inner = p.faces.findAt(coordinates=(5.0, 5.0, 5.0)).index + 1
        before = support.report("Rep", name)
        out = self.run_mode("repK_AddCellsProc", name, picks=[[(10, [inner])]])
        self.assertEqual(out["steps"][1], (100, "modG_ErrorForm", "Cells exist on both sides of selected face."))
        self.assertEqual((out["sent"], out["arrows"]), ([], []))
        self.assertTrue(out["ended"])
        self.assertEqual(support.report("Rep", name), before)

    def test_real_parts_become_shells_and_solids_again(self):
        for f in ["linkrods.step", "screw.step", "mal_tige.brep"]:
            path = os.path.join(REAL, f)
            if not os.path.exists(path):
                self.skipTest("no " + path)
            with self.subTest(part=f):
                name = self.part(None, f.split(".")[0], path)
                before = support.report("Rep", name)
                cells = [(9, list(range(1, before["solids"] + 1)))]
                out = self.run_mode("repK_RemoveCellsProc", name, picks=[cells])
                self.assertEqual(out["display"], [NOTICE], f)
                shells = support.report("Rep", name)
                self.assertEqual((shells["solids"], shells["faces"]), (0, before["faces"]), f)
                # Three faces: no question; the solid comes back whole.
                out = self.run_mode("repK_AddCellsProc", name, picks=[[(10, [1, 2, 3])]])
                self.assertNotIn("question", [s_[1] for s_ in out["steps"]], f)
                self.assertEqual(out["verbose"], ["A solid has been created from the selected shells."], f)
                after = support.report("Rep", name)
                self.assertTrue(after["valid"], f)
                self.assertEqual((after["solids"], after["faces"]), (before["solids"], before["faces"]), f)
                self.assertAlmostEqual(after["volume"], before["volume"], delta=1e-5 * abs(before["volume"]))

    def test_a_failed_solid_is_reported_and_no_notice_shown(self):
        # An open shell has no volume to close.
        name = self.open_box()
        out = self.run_mode("repK_AddCellsProc", name, picks=[[(10, [1, 2])]])
        self.assertEqual(len(out["sent"]), 1)
        self.assertTrue(out["steps"][-1][2].startswith("Shell to solid conversion failed."), out["steps"])
        self.assertEqual((out["verbose"], out["display"]), ([], []))
        self.assertEqual(support.report("Rep", name)["solids"], 0)

    def test_a_failure_that_is_no_text_is_reported_and_no_notice_shown(self):
        # Memory runs out delivering the command: nothing ran, the failure
        # ends the mode, and nothing claims the part changed.
        # One face: Flip once, then OK (as the direction test answers).
        for picked, answers in (([1], [1, 0]), ([1, 2, 3], [])):
            with self.subTest(faces=len(picked)):
                name = self.part("faces", "F%d" % len(picked))
                self.model.parts[name].Stitch()
                before = support.report("Rep", name)
                out = self.run_mode("repK_AddCellsProc", name, answers=answers, picks=[[(10, picked)]],
                                    fail_on="AddCells(")
                self.assertEqual(out["sent"], [])
                self.assertEqual(out["steps"][-1], (100, "modG_ErrorForm", "Repair failed."))
                self.assertEqual((out["verbose"], out["display"], out["arrows"]), ([], [], []))
                self.assertTrue(out["ended"])
                self.assertEqual(support.report("Rep", name), before)
                # The same picks without the failure make the solid.
                out = self.run_mode("repK_AddCellsProc", name, answers=answers, picks=[[(10, picked)]])
                self.assertEqual(out["verbose"], ["A solid has been created from the selected shells."])
                r = support.report("Rep", name)
                self.assertEqual((r["solids"], r["inward_faces"], r["valid"]), (1, 0, True))
                self.assertAlmostEqual(r["volume"], 1000.0, places=6)


class SliverProcedureTest(ProcedureCase):
    """A sliver cut off a face between two picked points."""
    MODE = "repK_RemoveSliverFacesProc"
    OFF = "Selected point does not lie on selected face"

    def picks(self, name):
        p = self.model.parts[name]
        top = p.faces.findAt(coordinates=(5.0, 5.0, 10.0)).index + 1
        left = p.edges.findAt(coordinates=(0.0, 5.0, 10.0)).index + 1
        right = p.edges.findAt(coordinates=(10.0, 5.0, 10.0)).index + 1
        return top, left, right

    def test_points_on_edges_are_moved_onto_them_and_the_strip_goes(self):
        name = self.part("box")
        top, left, right = self.picks(name)
        # Picked a little off the edges: the points go onto them.
        out = self.run_mode(self.MODE, name, answers=[0],
                            picks=[[(10, [top])], [(11, [left], (0.0, 0.02, 10.3))],
                                   [(11, [right], (10.2, 0.02, 10.0))]])
        confirm = [s_ for s_ in out["steps"] if s_[1] == "question"][0]
        self.assertEqual(confirm[:3], (3, "question", "Ready to remove sliver"))
        for shown, expected in zip(confirm[4], [(0.0, 0.02, 10.0), (10.0, 0.02, 10.0)]):
            for a, b in zip(shown, expected):
                self.assertAlmostEqual(a, b, places=5)
        self.assertEqual(len(out["sent"]), 1)
        self.assertIn("RepairSliver(face=p.faces[%d], point1=(0.0, 0.02, 10.0), point2=(10.0, 0.02, 10.0))"
                      % (top - 1), out["sent"][0])
        # Back at the face pick, the marks cleared, no notice.
        self.assertEqual(out["steps"][-1][0], 0)
        self.assertEqual((out["points"], out["display"]), ([], []))
        r = support.report("Rep", name)
        self.assertEqual((r["faces"], r["edges"], r["solids"], r["valid"]), (6, 12, 1, True))
        self.assertAlmostEqual(r["volume"], 1000.0, delta=5.0)

    def test_an_interesting_point_is_a_point_of_the_sliver(self):
        name = self.part("box")
        top, left, right = self.picks(name)
        # The point 2e-3 of the way along the left edge, from either end
        # (the kernel's vertices of the edge).
        a, b = support.edge_ends("Rep", name, left)
        candidates = [[a[i] + 0.002 * (b[i] - a[i]) for i in range(3)],
                      [b[i] + 0.002 * (a[i] - b[i]) for i in range(3)]]
        start = [("ip", left, PARAMETER_RULE, 0.002)]
        out = self.run_mode(self.MODE, name, picks=[[(10, [top])], start])
        # The end point is asked for, the start point shown.
        self.assertEqual(out["steps"][-1][0], 2, out["steps"])
        self.assertEqual(len(out["points"]), 1)
        shown = out["points"][0]
        self.assertTrue(any(all(abs(s_ - c) < 1e-5 for s_, c in zip(shown, near)) for near in candidates),
                        (shown, candidates))
        y = round(shown[1], 6)
        self.assertIn(y, (0.02, 9.98))
        # With the end point on the right edge beside it, the strip goes.
        out = self.run_mode(self.MODE, name, answers=[0],
                            picks=[[(10, [top])], start, [(11, [right], (10.2, y, 10.0))]])
        self.assertEqual(len(out["sent"]), 1)
        self.assertIn("RepairSliver(face=p.faces[%d], point1=(0.0, %s, 10.0), point2=(10.0, %s, 10.0))"
                      % (top - 1, y, y), out["sent"][0])
        r = support.report("Rep", name)
        self.assertEqual((r["faces"], r["edges"], r["solids"], r["valid"]), (6, 12, 1, True))
        self.assertAlmostEqual(r["volume"], 1000.0, delta=5.0)
        # An interesting point off the face is refused as any other point.
        bottom_edge = self.model.parts[name].edges.findAt(coordinates=(0.0, 5.0, 0.0)).index + 1
        out = self.run_mode(self.MODE, name, picks=[[(10, [top])], [("ip", bottom_edge, MIDDLE_RULE)]])
        self.assertEqual(out["steps"][2], (900, "modG_ErrorForm", self.OFF))
        self.assertEqual(out["sent"], [])

    def test_a_virtual_face_ends_the_mode(self):
        name = self.part("box")
        top, _, _ = self.picks(name)
        support.make_face_virtual("Rep", name, top)
        before = support.report("Rep", name)
        out = self.run_mode(self.MODE, name, picks=[[(10, [top])]])
        self.assertEqual(out["steps"][1], (999, "modG_ErrorForm", "Sliver removal is not possible on a virtual face."))
        self.assertEqual((out["sent"], out["points"]), ([], []))
        self.assertTrue(out["ended"])
        self.assertEqual(support.report("Rep", name), before)

    def test_bad_points_are_refused_and_backed_up_from(self):
        name = self.part("box")
        top, left, right = self.picks(name)
        p = self.model.parts[name]
        corner = p.vertices.findAt(coordinates=(0.0, 0.0, 10.0)).index + 1
        bottom = p.vertices.findAt(coordinates=(0.0, 0.0, 0.0)).index + 1
        # The same vertex twice; a vertex off the face, then a good one.
        out = self.run_mode(self.MODE, name, picks=[[(10, [top])], [(12, [corner])], [(12, [corner])],
                                                    [(12, [bottom])]])
        errors = [s_ for s_ in out["steps"] if s_[1] == "modG_ErrorForm"]
        self.assertEqual(errors, [(900, "modG_ErrorForm", "Coincident point selected"),
                                  (900, "modG_ErrorForm", self.OFF)])
        self.assertEqual(out["sent"], [])
        # A start point off the face: refused, then the start is asked again.
        out = self.run_mode(self.MODE, name, picks=[[(10, [top])], [(12, [bottom])]])
        self.assertEqual(out["steps"][2], (900, "modG_ErrorForm", self.OFF))
        self.assertEqual(out["steps"][3][:2], (1, "pick"[:0] + out["steps"][3][1]))
        self.assertEqual(out["points"], [])
        # Backing up from the confirmation: the start stays shown, the end goes.
        out = self.run_mode(self.MODE, name, answers=[-1],
                            picks=[[(10, [top])], [(12, [corner])],
                                   [(12, [p.vertices.findAt(coordinates=(10.0, 0.0, 10.0)).index + 1])]])
        self.assertEqual(out["steps"][-1][0], 2, out["steps"])
        self.assertEqual(out["points"], [[0.0, 0.0, 10.0]], out["steps"])
        self.assertEqual(out["sent"], [])

    def test_the_kernel_asking_again_keeps_the_procedure_where_it_is(self):
        name = self.part("box")
        top, left, right = self.picks(name)
        picks = [[(10, [top])], [(11, [left], (0.0, 0.02, 10.0))], [(11, [right], (10.0, 0.02, 10.0))]]
        # The kernel's text after the command, as a kernel asking for it again leaves it.
        import sys

        def ask_again(frame, event, arg):
            if event == "c_return" and getattr(arg, "__name__", "") == "RepairSliver":
                support.set_kernel_text("retryCommand")
        sys.setprofile(ask_again)
        try:
            out = self.run_mode(self.MODE, name, answers=[0, 0], picks=picks)
        finally:
            sys.setprofile(None)
        # Sent, and still at the confirmation: the second answer sends again
        # and clears the retry, so the face is asked for.
        self.assertEqual(len(out["sent"]), 2, out["steps"])
        confirms = [s_[0] for s_ in out["steps"] if s_[1] == "question"]
        self.assertEqual(confirms, [3, 3])
        self.assertEqual(out["steps"][-1][0], 0)
        self.assertFalse(out["retry"])
        # One such command: the procedure waits at the confirmation, retry set.
        name = self.part("box", "Q")
        top, left, right = self.picks(name)
        picks = [[(10, [top])], [(11, [left], (0.0, 0.02, 10.0))], [(11, [right], (10.0, 0.02, 10.0))]]
        sys.setprofile(ask_again)
        try:
            out = self.run_mode(self.MODE, name, answers=[0, -1], picks=picks)
        finally:
            sys.setprofile(None)
        self.assertEqual(len(out["sent"]), 1)
        self.assertEqual([s_[0] for s_ in out["steps"] if s_[1] == "question"], [3, 3])
        self.assertTrue(out["retry"])


class ReplaceFacesProcedureTest(ProcedureCase):
    """Faces replaced by one spanning face, or removed with the
    neighbours extended over the gap, further faces proposed when the
    extension fails."""
    MODE = "repK_ReplaceFacesProc"
    EXTEND = "Extend Neighboring Faces"
    GAP = ("Replace faces failed: the gap cannot be\nfilled by extending neighboring faces.\n\n"
           "Turn off extend and try again, or try other face repair tools.")
    ADDED = ("Faces have been added to the selection\nto allow the extension of neighbors to succeed.\n\n"
             "OK to keep or expand the new selections?")

    def face(self, name, point):
        return self.model.parts[name].faces.findAt(coordinates=point).index + 1

    def test_refusals_before_any_command(self):
        name = self.part("box")
        top, bottom = self.face(name, (5.0, 5.0, 10.0)), self.face(name, (5.0, 5.0, 0.0))
        out = self.run_mode(self.MODE, name, picks=[[(10, [top, bottom])]], toggles={self.EXTEND: False})
        self.assertEqual(out["steps"][1], (99, "modG_ErrorForm", "The selected faces must be connected.\n\n"
                                           "If the selected faces contain free edges\nor invalid edges and "
                                           "vertices, this check\ncan fail."))
        self.assertEqual(out["sent"], [])
        single = "The extend neighbor option can be applied\nonly to a solid part consisting of a single cell."
        # Two cells, and a shell.
        p = self.model.parts[name]
        edge = p.edges.findAt(coordinates=(5.0, 0.0, 0.0))
        p.PartitionCellByPlaneNormalToEdge(cells=p.cells, edge=edge, point=p.InterestingPoint(edge=edge, rule=MIDDLE))
        shell = self.part("faces", "S")
        self.model.parts[shell].Stitch()
        for target in (name, shell):
            out = self.run_mode(self.MODE, target, picks=[[(10, [1])]], toggles={self.EXTEND: True})
            self.assertEqual(out["steps"][1], (99, "modG_ErrorForm", single), target)
            self.assertEqual(out["sent"], [], target)

    def test_a_fillet_is_replaced_or_extended_away(self):
        on = 8.0 + 2.0 * math.sqrt(0.5)
        for extend, method in [(True, "RemoveFacesAndStitch(faceList = f[{i}:{j}])"),
                               (False, "ReplaceFaces(faceList = f[{i}:{j}], stitch=True)")]:
            with self.subTest(extend=extend):
                self.setUp()
                name = self.part("filleted")
                fillet = self.face(name, (on, on, 5.0))
                out = self.run_mode(self.MODE, name, picks=[[(10, [fillet])]], toggles={self.EXTEND: extend})
                self.assertEqual(out["sent"], [self.call(name, method.format(i=fillet - 1, j=fillet))
                                               .replace("\np.", "\nf = p.faces\np.")])
                self.assertEqual(out["verbose"], [])
                self.assertEqual(out["display"], ["\n" + NOTICE])
                r = support.report("Rep", name)
                self.assertEqual((r["solids"], r["free_edges"], r["valid"]), (1, 0, True))
                if extend:
                    # The sharp edge back: the block's six faces and twelve edges.
                    self.assertEqual((r["faces"], r["edges"]), (6, 12))
                    self.assertAlmostEqual(r["volume"], 1000.0, places=4)
                # A new selection follows.
                self.assertEqual(out["steps"][-1][2], "(unanswered)")

    def test_neighbours_that_cannot_meet_end_with_the_gap_text(self):
        name = self.part("box")
        top = self.face(name, (5.0, 5.0, 10.0))
        before = support.report("Rep", name)
        out = self.run_mode(self.MODE, name, picks=[[(10, [top])]], toggles={self.EXTEND: True})
        self.assertEqual(len(out["sent"]), 2)
        self.assertTrue(all("RemoveFacesAndStitch" in c for c in out["sent"]))
        self.assertEqual(out["steps"][1], (99, "modG_ErrorForm", self.GAP))
        self.assertEqual(out["display"], [])
        self.assertEqual(support.report("Rep", name), before)

    def test_found_faces_are_proposed_kept_or_declined(self):
        name = self.part("boss")
        side = self.face(name, (7.0, 5.0, 11.5))
        boss_top = self.face(name, (5.0, 5.0, 13.0))
        self.assertEqual(support.report("Rep", name)["faces"], 8)
        # Declined: the selection comes back with the picked face alone and
        # the highlight cleared; its failure then ends with the gap text.
        out = self.run_mode(self.MODE, name, answers=[1], picks=[[(10, [side])], None],
                            toggles={self.EXTEND: True})
        self.assertEqual(out["steps"][1], (101, "warning", self.ADDED))
        self.assertEqual(out["highlights"], [2])
        self.assertEqual(len(out["sent"]), 2)
        self.assertEqual([s_[1] for s_ in out["steps"]].count("modG_ErrorForm"), 1)
        self.assertIn(self.GAP, [s_[2] for s_ in out["steps"]])
        self.assertEqual(support.report("Rep", name)["faces"], 8)
        # Kept: the boss's top joins the selection and both go.
        out = self.run_mode(self.MODE, name, answers=[0], picks=[[(10, [side])], None],
                            toggles={self.EXTEND: True})
        self.assertEqual(out["steps"][1], (101, "warning", self.ADDED))
        self.assertEqual(len(out["sent"]), 2)
        written = out["sent"][1].split("faceList = ")[1]
        both = sorted((side, boss_top))
        self.assertIn(written, ("f[%d:%d])" % (both[0] - 1, both[1]),
                                "f[%d:%d]+f[%d:%d])" % (both[0] - 1, both[0], both[1] - 1, both[1])))
        self.assertEqual(out["display"], ["\n" + NOTICE])
        # The success cleared the retry: the next selection starts afresh.
        self.assertFalse(out["retry"])
        r = support.report("Rep", name)
        self.assertEqual((r["faces"], r["edges"], r["solids"], r["valid"]), (6, 12, 1, True))
        self.assertAlmostEqual(r["volume"], 1000.0, places=4)


def support_not_flipped():
    return ("No face normals were flipped.\n\nSome possible causes:\n"
            " - It is a solid part having positive or zero volume.\n"
            " - It is a part having non-manifold geometry.\n"
            " - It is a 2D planar or axisymmetric part having all its\n"
            "   normals pointing in the correct (+Z) direction.\n")


if __name__ == "__main__":
    unittest.main()
