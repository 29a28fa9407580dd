"""Every scripting method describes its arguments: one reader checks every
call against the method's table and refuses a wrong call in one wording,
and help() and inspect.signature show the keywords in order. The wrong
calls are generated from the registered tables, so a method added later is
checked the same way."""
import inspect
import os
import pydoc
import unittest

import trevlin
import part
import regionToolset
import sketcher
import sketcher1
import initSteptools

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")

BY_POSITION, BY_KEYWORD, REST = 1, 2, 3
# A value of each kind, and one of another kind.
VALID = {"str": "x", "int": 1, "float": 1.0, "bool": True, "tuple": (), "sequence": ()}
WRONG = {"str": 5, "int": "x", "float": "x", "bool": "x", "tuple": 5, "sequence": 5, "enum": 5, "object": 5}


def plural(n):
    return "argument" if n == 1 else "arguments"


class MethodDescriptionsTest(unittest.TestCase):
    def setUp(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        self.model = mdb.Model(name="M")
        self.part = self.model.Part(name="P")
        self.part.ImportGeometry(fileName=STEP)
        self.part.Set(name="S", faces=self.part.faces[0:1])
        p = self.part
        sketch = self.model.Sketch(name="K", sheetSize=10.0)
        constrained = self.model.ConstrainedSketch(name="C", sheetSize=10.0)
        # One object of every described type.
        self.objects = {
            "Mdb": mdb, "prtF_GeometryFileFragment": mdb, "ModelRepository": mdb.models, "Model": self.model, "PartRepository": self.model.parts,
            "rgnK_RegionFragment": p, "prtF_ImportFragment": p, "rftK_ReinfFragment": p, "rgnKSetDict": p.sets,
            "Skin Dictionary": p.skins, "Stringer Dictionary": p.stringers,
            "Surface Dictionary": p.surfaces, "CellArray": p.cells, "FaceArray": p.faces, "EdgeArray": p.edges,
            "VertexArray": p.vertices, "MeshNodeArray": p.nodes, "MeshElementArray": p.elements,
            "Face": p.faces[0], "regionToolset": regionToolset, "asoK_AssemblyFragment": self.model.rootAssembly,
            "Repository": p.sets, "trevlin": trevlin, "sptK_PartitionFragment": p, "prtF_RefPointFragment": p,
            "ipe_IPFragment": p,
            # meshing from scripts
            "mgnK_MeshFragment": p,
            # mesh editing
            "edtK_MeshEditFragment": p, "MeshEditOptions": mdb.meshEditOptions,
            # queries
            "qreK_QueryFragment": p, "qreK_CheckGeometryFragment": p,
            # sketches
            "sktK_ModelFragment": self.model, "Sketch": sketch, "FeatureSketch": sketcher.Sketch(),
            "sketchRefGeomDict": sketch.referenceGeometry, "sketchRefVertexDict": sketch.referenceVertices,
            "SketchOptions": sketch.sketchOptions, "sketcher": sketcher,
            # constrained sketches
            "skcK_ModelFragment": self.model, "ConstrainedSketch": constrained, "sketcher1": sketcher1,
            "skcK_SessionFragment": trevlin.session, "SketchRepository": self.model.sketches,
            "SketchGeometries": constrained.geometry, "SketchVertices": constrained.vertices,
            "ConstrainedSketchOptions": constrained.sketchOptions, "ConstrainedSketchImageOptions": constrained.imageOptions,
            "ConstrainedSketcherOptions": trevlin.session.sketcherOptions, "initSteptools": initSteptools,
            # virtual topology
            "vtcK_VirtualTopoFragment": p,
            # geometry repair
            "repK_RepairFragment": p,
        }

    def state(self):
        p = self.part
        return (trevlin.mdb.models.keys(), self.model.parts.keys(), p.sets.keys(), p.surfaces.keys(),
                p.allInternalSets.keys(), len(p.faces), self.model.rootAssembly.instances.keys())

    def described(self):
        """(type, method name, bound method, arguments) of every described
        method; each type must have an object here."""
        out = []
        for type_name, name, arguments in trevlin._describedMethods():
            self.assertIn(type_name, self.objects, "no object of the described type %r" % type_name)
            out.append((type_name, name, getattr(self.objects[type_name], name), arguments))
        return out

    def test_every_method_is_described(self):
        names = {(t, n) for t, n, _, _ in self.described()}
        for type_name, obj in self.objects.items():
            if type_name in ("rgnK_RegionFragment", "prtF_ImportFragment", "rftK_ReinfFragment", "asoK_AssemblyFragment",
                             "Repository", "trevlin", "sptK_PartitionFragment", "prtF_RefPointFragment",
                             "ipe_IPFragment", "mgnK_MeshFragment", "edtK_MeshEditFragment", "qreK_QueryFragment",
                             "qreK_CheckGeometryFragment", "sktK_ModelFragment", "skcK_ModelFragment", "vtcK_VirtualTopoFragment",
                             "prtF_GeometryFileFragment",
                             "repK_RepairFragment"):
                continue
            # Every repository has the mapping methods of the Repository level.
            levels = {type_name, "Repository"} if hasattr(obj, "keys") else {type_name}
            # mdb offers the methods of its Fragments too.
            if type_name == "Mdb":
                levels.add("prtF_GeometryFileFragment")
            # and a model those of its Fragments.
            if type_name == "Model":
                levels.update({"sktK_ModelFragment", "skcK_ModelFragment"})
            for n in dir(obj):
                if n.startswith("_"):
                    continue
                if callable(getattr(obj, n)):
                    self.assertTrue(any((t, n) in names for t in levels), (type_name, n))
        # The part offers the methods of its Fragments, and only those.
        # Hidden methods (a leading underscore) and deprecated names
        # ("printAngle", callable as ever) are not listed.
        fragments = {n for t, n in names if not n.startswith("_") and t in ("rgnK_RegionFragment", "prtF_ImportFragment", "rftK_ReinfFragment",
                                                  "sptK_PartitionFragment", "prtF_RefPointFragment",
                                                  "ipe_IPFragment", "mgnK_MeshFragment", "edtK_MeshEditFragment",
                                                  "qreK_QueryFragment", "qreK_CheckGeometryFragment",
                                                  "vtcK_VirtualTopoFragment",
                                                  "repK_RepairFragment")} - {"printAngle"}
        self.assertTrue(callable(self.part.printAngle))
        self.assertEqual({n for n in dir(self.part) if callable(getattr(self.part, n))}, fragments)
        self.assertGreaterEqual(len(names), 35)

    def test_help_and_signature_show_the_keywords(self):
        for type_name, name, method, arguments in self.described():
            with self.subTest(type=type_name, method=name):
                keywords = [a[0] for a in arguments]
                self.assertEqual(list(inspect.signature(method).parameters), keywords)
                text = pydoc.render_doc(method)
                for k in keywords:
                    self.assertIn(k, text)
        self.assertEqual(str(inspect.signature(self.model.Part)), "(name, dimensionality=None, type=None)")
        self.assertEqual(str(inspect.signature(self.part.RenameSet)), "(number, oldName, newName, /)")
        self.assertEqual(str(inspect.signature(self.part.faces.findAt)), "(*positions, coordinates=None, normal=None)")
        self.assertIn("default THREE_D", self.model.Part.__doc__)
        self.assertEqual(str(inspect.signature(trevlin.runCommand)), "(text, journal=None)")
        self.assertIn("default False", trevlin.runCommand.__doc__)
        # None stands for a left-out optional argument.
        q = self.model.Part(name="Q", dimensionality=None, type=None)
        self.assertEqual(q.dimensionality, part.THREE_D)

    def wrong_calls(self, name, arguments):
        """(case, positional values, keyword values, text) of wrong calls."""
        pre = "%s() " % name
        positional = [a for a in arguments if a[4] in (0, BY_POSITION)]
        rest = any(a[4] == REST for a in arguments)

        def before(k):
            """Valid values of the required arguments before k (None when
            one cannot be made)."""
            args, kwargs = [], {}
            for a in arguments[:k]:
                if not a[3]:
                    continue
                if a[1] not in VALID:
                    return None
                if a[4] == BY_POSITION:
                    args.append(VALID[a[1]])
                else:
                    kwargs[a[0]] = VALID[a[1]]
            return args, kwargs

        cases = [("unknown keyword", (), {"bogus": 1}, pre + "got an unexpected keyword argument 'bogus'")]
        if not rest:
            n = len(positional)
            cases.append(("too many positions", (1,) * (n + 1), {},
                          pre + "takes at most %d %s (%d given)" % (n, plural(n), n + 1)))
        for k, (keyword, kind, kind_name, required, passing) in enumerate(arguments):
            made = before(k)
            if made is None or passing == REST:
                continue
            args, kwargs = made
            if required:
                cases.append(("missing " + keyword, tuple(args), dict(kwargs),
                              pre + "missing required argument '%s'" % keyword))
            if kind in WRONG:
                wrong = WRONG[kind]
                if passing == BY_POSITION:
                    call = (tuple(args) + (wrong,), dict(kwargs))
                else:
                    call = (tuple(args), dict(kwargs, **{keyword: wrong}))
                cases.append(("wrong kind " + keyword, call[0], call[1],
                              pre + "argument '%s' must be %s, not %s" % (keyword, kind_name, type(wrong).__name__)))
            if passing == BY_POSITION and kind in VALID:
                cases.append(("positional by keyword " + keyword, tuple(args), dict(kwargs, **{keyword: VALID[kind]}),
                              pre + "got some positional-only arguments passed as keyword arguments: '%s'" % keyword))
            if passing == 0 and kind in VALID and not kwargs and len(args) == k:
                cases.append(("repeated " + keyword, tuple(args) + (VALID[kind],), {keyword: VALID[kind]},
                              pre + "got multiple values for argument '%s'" % keyword))
        return cases

    def test_every_wrong_call_has_the_one_wording(self):
        before = self.state()
        count = 0
        for type_name, name, method, arguments in self.described():
            for case, args, kwargs, text in self.wrong_calls(name, arguments):
                with self.subTest(type=type_name, method=name, case=case):
                    with self.assertRaises(TypeError) as raised:
                        method(*args, **kwargs)
                    self.assertEqual(str(raised.exception), text)
                    count += 1
        self.assertEqual(self.state(), before)
        self.assertGreater(count, 200)

    def test_repositories_read_their_mapping_calls_like_every_method(self):
        sets, models = self.part.sets, trevlin.mdb.models
        self.assertEqual(str(inspect.signature(sets.get)), "(key, default=None, /)")
        self.assertEqual(str(inspect.signature(models.keys)), "()")
        self.assertEqual(sets.get("S"), sets["S"])
        self.assertIsNone(sets.get("Nope"))
        self.assertEqual(sets.get("Nope", 3), 3)
        self.assertEqual(models.get("M", None), self.model)
        self.assertEqual(models.get("Nope", models["M"]), self.model)
        self.assertTrue(sets.has_key("S"))
        self.assertFalse(sets.has_key(5))
        self.assertNotIn("has_key", dir(sets))
        self.assertEqual(sets.keys(), ["S"])
        self.assertEqual([k for k, _ in sets.items()], sets.keys())
        self.assertEqual(len(sets.values()), 1)
        self.assertEqual(self.model.parts.items(), [("P", self.part)])
        for call, text in [
            (lambda: sets.keys(1), "keys() takes at most 0 arguments (1 given)"),
            (lambda: sets.get(), "get() missing required argument 'key'"),
            (lambda: sets.get(key="S"), "get() got some positional-only arguments passed as keyword arguments: 'key'"),
            (lambda: models.has_key("M", 1), "has_key() takes at most 1 argument (2 given)"),
        ]:
            with self.assertRaises(TypeError) as raised:
                call()
            self.assertEqual(str(raised.exception), text)

    def test_a_missing_mask_and_calls_that_fail_after_the_reader(self):
        with self.assertRaises(TypeError) as raised:
            self.part.faces.getSequenceFromMask()
        self.assertEqual(str(raised.exception), "getSequenceFromMask() missing required argument 'mask'")
        with self.assertRaises(TypeError) as raised:
            self.part.GeometrySurface(name="G")
        self.assertEqual(str(raised.exception), "GeometrySurface() missing required argument 'geometrySurfaceSeq'")
        with self.assertRaises(ValueError) as raised:
            self.model.Part(name="Q", dimensionality=regionToolset.SIDE1)
        self.assertIn("argument 'dimensionality' must be one of THREE_D", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
