#!/usr/bin/env python3
"""korvatex map over the eight folders of real programs in the shared
collections: every relation their README names is found, and the
findings are exactly those known to be true. Skips (status 77) when the
collections are absent."""
import collections
import json
import pathlib
import subprocess
import sys

SKIP = 77


def mapped(korvatex, folder):
    run = subprocess.run([korvatex, "map", "--format", "json", str(folder)], capture_output=True)
    return run.returncode, json.loads(run.stdout.decode("utf-8"))


class Folder:
    def __init__(self, korvatex, path):
        self.status, self.doc = mapped(korvatex, path)
        self.names = [p["name"] for p in self.doc["programs"]]
        self.links = []
        for link in self.doc["links"]:
            to = self.names[link["to"]] if link["to"] is not None else None
            self.links.append((self.names[link["from"]], link["verb"], link["value"], to,
                               link["entryLine"], link["all"], link["state"]))
        self.findings = collections.Counter(
            (self.names[f["program"]], f["check"]) for f in self.doc["findings"])

    def program(self, name):
        return self.doc["programs"][self.names.index(name)]

    def links_from(self, name, verb=None):
        return [l for l in self.links if l[0] == name and (verb is None or l[1] == verb)]

    def links_to(self, name):
        return [l for l in self.links if l[3] == name]

    def data(self, key):
        for f in self.doc["dataFiles"]:
            if f["name"] == key:
                return f
        return None

    def users(self, key, how):
        f = self.data(key)
        return sorted({self.names[u["program"]] for u in f["uses"] if u[how]}) if f else []


def expect(failures, folder, what, got, wanted):
    if got != wanted:
        failures.append(f"{folder}: {what}: {got!r} is not {wanted!r}")


DEMOS = ["MUSIC", "ART", "MORTGAGE", "CIRCLE", "DONKEY", "PIECHART", "BALL", "COLORBAR",
         "CALENDAR", "SPACE"]
SONGS = ["MARCH", "STARS", "FORTY", "HAT", "HUMOR", "BUG", "POP", "DANDY", "SAKURA", "BLUE",
         "SCALES"]
GAMES = ["MARCO", "WESTHO", "AUTORACE", "ORIENT", "EARHART", "APP", "TOUR", "SUBWAY", "HONGKONG",
         "NEPTUNE"]
ARTICLES = ["ONELINE", "NEWGAMON", "GAMBLER", "DISPLAY", "SOUNDEX", "SHOWTELL", "PEEKPOKE",
            "BIGLET", "AND_OR", "BANNER", "SIMON", "TRIVIA"]


def dos_samples(f, failures):
    n = "DosSamples"
    menu = f.links_from("SAMPLES.BAS")
    expect(failures, n, "menu statements", len(menu), 20)
    expect(failures, n, "menu targets", sorted({(l[3], l[4], l[5]) for l in menu}),
           sorted((d + ".BAS", 1000, False) for d in DEMOS))
    for demo in DEMOS:
        back = [l for l in f.links_from(demo + ".BAS") if l[3] == "SAMPLES.BAS"]
        expect(failures, n, demo + " back", [(l[1], l[4], l[5]) for l in back][:1],
               [("CHAIN", 1000, False)])
    for program in ("MUSIC.BAS", "TEST.BAS"):
        merges = f.links_from(program, "CHAIN MERGE")
        expect(failures, n, program + " overlays", sorted((l[3], l[4], l[5]) for l in merges),
               sorted((s + ".BAS", 1780, True) for s in SONGS))
    expect(failures, n, "CHAIN MERGE links", len(f.links_from("MUSIC.BAS", "CHAIN MERGE")) +
           len(f.links_from("TEST.BAS", "CHAIN MERGE")), 22)
    for song in SONGS:
        expect(failures, n, song + " links", f.links_from(song + ".BAS"), [])
    expect(failures, n, "reached TEST/COMM", f.links_to("TEST.BAS") + f.links_to("COMM.BAS"), [])
    expect(failures, n, "COMMON", [p["name"] for p in f.doc["programs"] if p["common"]], [])
    expect(failures, n, "data files", f.doc["dataFiles"], [])
    expect(failures, n, "COMM opens", [u["verb"] for u in f.program("COMM.BAS")["files"]],
           ["OPEN"] * 5)


def ahl(f, failures):
    n = "DavidAhlBasicComputerAdventures"
    expect(failures, n, "menu", sorted((l[1], l[3]) for l in f.links_from("M.BAS")),
           sorted(("RUN", g + ".BAS") for g in GAMES))
    for game in GAMES:
        expect(failures, n, game, [(l[1], l[3]) for l in f.links_from(game + ".BAS")],
               [("RUN", "M.BAS")])
    expect(failures, n, "links", len(f.links), 20)
    expect(failures, n, "data files", f.doc["dataFiles"], [])


def down2bas(f, failures):
    n = "TVDog_down2bas"
    chains = f.links_from("MENU.BAS", "CHAIN")
    expect(failures, n, "menu chains", sorted(l[3] for l in chains),
           sorted(a + ".BAS" for a in ARTICLES))
    expect(failures, n, "from DATA", [s["name"]["fromData"] for s in f.program("MENU.BAS")["starts"]],
           [True])
    back = [l for l in f.links if l[3] == "MENU.BAS"]
    expect(failures, n, "RUN menu back", sorted(l[0] for l in back),
           sorted([a + ".BAS" for a in ARTICLES] + ["WELCOME.BAS"]))
    expect(failures, n, "RUN back verbs", {l[1] for l in back}, {"RUN"})
    for program in ["MENU"] + ARTICLES:
        expect(failures, n, program + " COMMON", f.program(program + ".BAS")["common"], ["RH!"])
    for article in ARTICLES:
        expect(failures, n, article + ".DAT", (f.data(article + ".DAT") or {}).get("present"), True)
        expect(failures, n, article + ".DAT reader", f.users(article + ".DAT", "reads"), ["MENU.BAS"])
    fields = f.program("MENU.BAS")["fields"]
    expect(failures, n, "MENU FIELD", [(i["width"], i["variable"]) for i in fields[0]["items"]],
           [(60, "A$")])
    simon = f.program("SIMON.BAS")
    expect(failures, n, "SIMON FIELD", [(x["fileNumber"], x["items"][0]["width"]) for x in simon["fields"]],
           [(2, 128)])


def trek88(f, failures):
    n = "BackToBASICs_Trek88"
    expect(failures, n, "Trek89", sorted({(l[2], l[3], l[4], l[5]) for l in f.links_from("Trek89.bas")}),
           sorted([("TMAIN", "Tmain.bas", 50000, True), ("trekdemo", "Trekdemo.bas", None, False),
                   ("TREKDEMO", "Trekdemo.bas", None, False), ("trek89", "Trek89.bas", None, False)]))
    expect(failures, n, "Tmain", sorted({(l[2], l[3], l[4], l[5]) for l in f.links_from("Tmain.bas")}),
           sorted([("TREK89", "Trek89.bas", 61000, True), ("B:trek89", "Trek89.bas", None, False)]))
    expect(failures, n, "Trekdemo",
           sorted({(l[2], l[3], l[4], l[5]) for l in f.links_from("Trekdemo.bas")}),
           sorted([("TREK89", "Trek89.bas", 61000, True), ("trek89", "Trek89.bas", None, False)]))
    expect(failures, n, "programs", sorted(f.names), ["Tmain.bas", "Trek89.bas", "Trekdemo.bas"])
    expect(failures, n, "data files", f.doc["dataFiles"], [])


def poswhiz(f, failures):
    n = "TheGeeWhizCollection_poswhiz"
    expect(failures, n, "POSTEMP.DAT users", sorted({f.names[u["program"]] for u in
                                                      f.data("POSTEMP.DAT")["uses"]}),
           ["POS.BAS", "POSHIST.BAS"])
    pos = f.program("POS.BAS")
    opens = [(u["name"]["text"], u.get("recordLength")) for u in pos["files"]
             if u["verb"] == "OPEN" and u.get("mode") == "random"]
    expect(failures, n, "POS random opens", sorted(set(opens)), [("PD", 22), ("TF", 22)])
    expect(failures, n, "POS layouts", sorted({tuple(i["width"] for i in x["items"]) for x in pos["fields"]}),
           [(20,), (20, 2)])
    shells = [u["name"]["values"] for u in pos["files"] if u["verb"] == "SHELL"]
    expect(failures, n, "SHELL", shells, [["POScopy"], ["CLOCK"], ["games"], ["POShelp"], ["POShist"]])
    kinds = {(u["verb"], u["name"]["text"]) for u in pos["files"]}
    for wanted in [("KILL", "TF"), ("NAME", "TJ"), ("NAME AS", "TF"), ("BLOAD", "MF"), ("BSAVE", "MF"),
                   ("KILL", "PD")]:
        if wanted not in kinds:
            failures.append(f"{n}: {wanted} not found")
    expect(failures, n, "mask", (f.data("POSDEPT.MSK") or {}).get("kind"), "image")
    hist = f.program("POSHIST.BAS")
    expect(failures, n, "POSHIST layout",
           [(u["name"]["text"], u.get("recordLength")) for u in hist["files"] if u["verb"] == "OPEN"][1],
           ("\"POS.TMP\"", 22))
    expect(failures, n, "POSHIST FIELD", [i["width"] for i in hist["fields"][0]["items"]], [20])
    expect(failures, n, "programs starting each other", [l for l in f.links if l[1] != "RUN"], [])


def brooks(f, failures):
    n = "BrooksDeForest"
    missing = sorted({l[0] for l in f.links if l[2].lower() == "menu" and l[6] == "missing"})
    expect(failures, n, "RUN menu missing", missing,
           sorted(p + ".bas" for p in ["breakoff", "grayhnd", "quasar", "supart2", "supermap",
                                       "supsheet", "wgolf2", "vid3", "vid3ibm"]))
    expect(failures, n, "RUN MAX", [(l[2], l[6]) for l in f.links_from("tactile.bas")], [("MAX", "missing")])
    expect(failures, n, "nothing resolves", [l for l in f.links if l[3] is not None], [])
    for key in ["TELEFILE.DAT", "FILES", "VD3.DFT"]:
        expect(failures, n, key + " writers", f.users(key, "writes"), ["vid3.bas", "vid3ibm.bas"])
        expect(failures, n, key + " readers", f.users(key, "reads"), ["vid3.bas", "vid3ibm.bas"])
    expect(failures, n, "VID3.SYS writer", f.users("VID3.SYS", "writes"), ["vid3.bas"])
    for key in ["XSCENE.PIC", "CANDLE.SPR", "SNOW.SCR", "CANDLE.LOC"]:
        expect(failures, n, key, (f.users(key, "reads"), f.data(key)["present"]), (["rxmas.bas"], False))
    for key in ["JKSL", "KALDSH", "LDICNDO"]:
        expect(failures, n, key, f.users(key, "reads"), ["vid3ibm.bas"])
    expect(failures, n, "DFILES.SHT", f.users("DFILES.SHT", "writes"), ["supsheet.bas"])
    expect(failures, n, "BOOT.DFT", f.users("BOOT.DFT", "reads"), ["supart2.bas"])
    expect(failures, n, "programs", len(f.names), 18)
    expect(failures, n, "bob.bas read at its CRs", f.program("bob.bas")["lines"] > 200, True)


def mymouse(f, failures):
    n = "TVDog_mymouse"
    tools = ["DIGIFONT", "ZOOM", "BIGFONT", "PRN4MAT"]
    expect(failures, n, "hub", sorted((l[1], l[3], l[4]) for l in f.links_from("MYMOUSE.BAS")),
           sorted(("CHAIN", t + ".BAS", None) for t in tools))
    for tool in tools:
        expect(failures, n, tool, {(l[1], l[3], l[4]) for l in f.links_from(tool + ".BAS")},
               {("CHAIN", "MYMOUSE.BAS", 450)})
    expect(failures, n, "COMMON", [(p["name"], p["common"]) for p in f.doc["programs"] if p["common"]],
           [("MYMOUSE.BAS", ["JKJ!"])])
    expect(failures, n, "ZERO.NET", (f.users("ZERO.NET", "writes"), f.users("ZERO.NET", "reads")),
           (["MYMOUSE.BAS"], ["BIGFONT.BAS"]))
    expect(failures, n, "BOOKD.MMP", (f.users("BOOKD.MMP", "reads"), f.data("BOOKD.MMP")["present"]),
           (["BIGFONT.BAS"], True))
    expect(failures, n, "MMPIC-E.BAS", (f.data("MMPIC-E.BAS")["kind"], "MMPIC-E.BAS" in f.names),
           ("image", False))
    punt = [(u["verb"], u["name"]["text"]) for u in f.program("PRN4MAT.BAS")["files"]]
    for wanted in [("OPEN", "\"PUNT\""), ("KILL", "\"PUNT\""), ("KILL", "\"A:PUNT\"")]:
        if wanted not in punt:
            failures.append(f"{n}: PRN4MAT {wanted} not found")
    expect(failures, n, "PUNT", (f.users("PUNT", "writes"), f.users("PUNT", "reads")),
           (["PRN4MAT.BAS"], ["PRN4MAT.BAS"]))


def trek(f, failures):
    n = "BackToBASICs_Trek"
    expect(failures, n, "TREK.BAS", [(l[2], l[3], l[4], l[5]) for l in f.links_from("TREK.BAS")],
           [("TREK.PRG", "TREK.PRG", None, True)])
    expect(failures, n, "TREK.PRG", [(l[2], l[3], l[4], l[5]) for l in f.links_from("TREK.PRG")],
           [("TREK", "TREK.BAS", None, False), ("TREK", "TREK.BAS", 20, False)])
    expect(failures, n, "COMMON", f.program("TREK.PRG")["common"], ["SD!", "TR!"])
    expect(failures, n, "form", f.program("TREK.PRG")["form"], "tokenised")


# Every finding on the collections, each checked by reading the lines:
# BrooksDeForest's RUN "menu" and RUN "MAX" name programs that are not on
# the disk, and its programs read pictures and files that are not there
# (three of them on purpose, to force an error); POSHIST reads POS.TMP,
# which only a SHELL'd COPY makes.
FINDINGS = {
    "BrooksDeForest": {
        ("breakoff.bas", "missing-program"): 1, ("grayhnd.bas", "missing-program"): 1,
        ("quasar.bas", "missing-program"): 1, ("supart2.bas", "missing-program"): 2,
        ("supermap.bas", "missing-program"): 1, ("supsheet.bas", "missing-program"): 1,
        ("tactile.bas", "missing-program"): 1, ("vid3.bas", "missing-program"): 1,
        ("vid3ibm.bas", "missing-program"): 2, ("wgolf2.bas", "missing-program"): 1,
        ("rxmas.bas", "read-never-written"): 4, ("vid3ibm.bas", "read-never-written"): 3,
    },
    "TheGeeWhizCollection_poswhiz": {("POSHIST.BAS", "read-never-written"): 1},
}

CHECKS = {
    "DosSamples": dos_samples,
    "DavidAhlBasicComputerAdventures": ahl,
    "TVDog_down2bas": down2bas,
    "BackToBASICs_Trek88": trek88,
    "TheGeeWhizCollection_poswhiz": poswhiz,
    "BrooksDeForest": brooks,
    "TVDog_mymouse": mymouse,
    "BackToBASICs_Trek": trek,
}


def main():
    korvatex, shared = sys.argv[1:3]
    root = pathlib.Path(shared)
    if not root.is_dir():
        print(f"SKIP: the collections folder {shared} is not there; nothing to check")
        return SKIP
    failures = []
    for name, check in CHECKS.items():
        folder = Folder(korvatex, root / name)
        check(folder, failures)
        expect(failures, name, "findings", dict(folder.findings), FINDINGS.get(name, {}))
        expect(failures, name, "status", folder.status, 1 if name == "BrooksDeForest" else 0)
    print(f"{len(CHECKS)} folders mapped")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
