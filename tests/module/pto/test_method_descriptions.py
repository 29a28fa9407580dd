"""Described scripting methods: one reader checks every call against the
method's table and refuses a wrong call in one wording, and help() and
inspect.signature show the keywords in order."""
import inspect
import os
import pydoc
import unittest

import trevlin
import part

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")


class MethodDescriptionsTest(unittest.TestCase):
    def setUp(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        self.model = mdb.Model(name="M")
        self.part = self.model.Part(name="P")
        self.part.ImportGeometry(fileName=STEP)

    def methods(self):
        """(method name, bound method, keywords in order, required keywords
        of type str)."""
        p = self.part
        mdb = trevlin.mdb
        return [
            ("Model", mdb.Model, ["name"], 1),
            ("saveAs", mdb.saveAs, ["pathName"], 1),
            ("openMdb", mdb.openMdb, ["pathName"], 1),
            ("changeKey", mdb.models.changeKey, ["fromName", "toName"], 2),
            ("Part", self.model.Part, ["name", "dimensionality", "type"], 1),
            ("changeKey", self.model.parts.changeKey, ["fromName", "toName"], 2),
            ("ImportGeometry", p.ImportGeometry, ["fileName"], 1),
            ("changeKey", p.sets.changeKey, ["fromName", "toName"], 2),
            ("changeKey", p.surfaces.changeKey, ["fromName", "toName"], 2),
            ("getSequenceFromMask", p.faces.getSequenceFromMask, ["mask"], 0),
            ("getMask", p.faces.getMask, [], 0),
            ("getNormal", p.faces[0].getNormal, [], 0),
        ]

    def test_help_and_signature_show_the_keywords(self):
        for name, method, keywords, _ in self.methods():
            with self.subTest(method=name):
                self.assertEqual(list(inspect.signature(method).parameters), keywords)
                text = pydoc.render_doc(method)
                for k in keywords:
                    self.assertIn(k, text)
        self.assertEqual(str(inspect.signature(self.model.Part)), "(name, dimensionality=None, type=None)")
        self.assertIn("default THREE_D", self.model.Part.__doc__)
        # None stands for a left-out optional argument.
        q = self.model.Part(name="Q", dimensionality=None, type=None)
        self.assertEqual(q.dimensionality, part.THREE_D)

    def test_every_wrong_call_has_the_one_wording(self):
        for name, method, keywords, required in self.methods():
            cases = [
                ("unknown keyword", (), {"bogus": 1}, "%s() got an unexpected keyword argument 'bogus'" % name),
                ("too many positions", (1,) * (len(keywords) + 1), {},
                 "%s() takes at most %d argument%s (%d given)"
                 % (name, len(keywords), "" if len(keywords) == 1 else "s", len(keywords) + 1)),
            ]
            if required:
                cases.append(("missing", (), {}, "%s() missing required argument '%s'" % (name, keywords[0])))
                kind = {k: "x" for k in keywords[:required]}
                kind[keywords[0]] = 5
                cases.append(("wrong kind", (), kind, "%s() argument '%s' must be str, not int" % (name, keywords[0])))
            for case, args, kwargs, text in cases:
                with self.subTest(method=name, case=case):
                    with self.assertRaises(TypeError) as raised:
                        method(*args, **kwargs)
                    self.assertEqual(str(raised.exception), text)
        # Nothing changed.
        self.assertEqual(trevlin.mdb.models.keys(), ["M", "Model-1"])
        self.assertEqual(self.model.parts.keys(), ["P"])

    def test_a_missing_mask_and_too_many_values(self):
        with self.assertRaises(TypeError) as raised:
            self.part.faces.getSequenceFromMask()
        self.assertEqual(str(raised.exception), "getSequenceFromMask() missing required argument 'mask'")


if __name__ == "__main__":
    unittest.main()
