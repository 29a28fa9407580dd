"""The whole-part repair modes of the mode factory "rep", run headless on
damaged bodies built with OpenCASCADE and on the real parts: the dialogs
each shows and the answers it keeps, the command delivered and run by the
interpreter, the messages, and the part measured by OpenCASCADE alone."""
import os
import shutil
import tempfile
import unittest

import trevlin
import part
import repair
import rep_testsupport as support

REAL = os.environ.get("TREVLIN_REAL_DATA") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "shared", "data", "real")

NOTICE = ("The validity of the geometry may have changed after repair.\n"
          "Select Update Validity on the part from the model tree.")
DIALOG = "modG_DontShowAgainWarningForm"
STATUS = 101

# mode, the dialog's form value, the method written
MODES = [("repK_StitchProcedure", 6, "Stitch(desiredTolerance=0.0001)"),
         ("repK_FaceNormalsProcedure", 8, "RepairFaceNormals()"),
         ("repK_ConvertToPreciseProcedure", 7, "ConvertToPrecise()"),
         ("repK_ConvertToAnalyticalProcedure", 5, "ConvertToAnalytical()")]


class RepairProceduresTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.fixtures = support.write_fixtures(cls.dir)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)
        support.show_dialogs(True)

    def setUp(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        self.model = mdb.Model(name="Rep")
        support.show_dialogs(False)

    def part(self, fixture, name="P", path=None):
        p = self.model.Part(name=name)
        p.ImportGeometry(fileName=path or self.fixtures[fixture])
        return name

    def run_mode(self, mode, name="P", answers=()):
        return support.run_mode("Rep", name, mode, list(answers))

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

    def test_mode_names_are_whole_and_case_sensitive(self):
        self.part("box")
        for mode, _, _ in MODES:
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

    def test_real_parts(self):
        for f in ["linkrods.step", "screw.step", "mal_tige.brep"]:
            path = os.path.join(REAL, f)
            if not os.path.exists(path):
                self.skipTest("no " + path)
            name = self.part(None, f.split(".")[0], path)
            before = support.report("Rep", name)
            self.assertTrue(before["valid"])
            out = self.run_mode("repK_ConvertToPreciseProcedure", name)
            self.assertRepaired(out, name, "ConvertToPrecise()", "\nThe geometry has been re-computed.")
            after = support.report("Rep", name)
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


def support_not_flipped():
    return ("No face normals were flipped.\n\nSome possible causes:\n"
            " - It is a solid part having positive or zero volume.\n"
            " - It is a part having non-manifold geometry.\n"
            " - It is a 2D planar or axisymmetric part having all its\n"
            "   normals pointing in the correct (+Z) direction.\n")


if __name__ == "__main__":
    unittest.main()
