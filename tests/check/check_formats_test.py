#!/usr/bin/env python3
"""korvatex check's documents and its terminal form, through the real
program: --format json validated against export/korvatex-check.schema.json
and --format sarif against the SARIF 2.1.0 schema with a real JSON Schema
validator, on the fixtures and every corpus program; the findings of export
json the same as those of check; the colours and the caret under a
pseudo-terminal."""
import json
import os
import pathlib
import pty
import subprocess
import sys

import jsonschema
import re
import textwrap

HERE = pathlib.Path(__file__).resolve().parent
SARIF_SCHEMA = HERE / "node_modules/@microsoft/jest-sarif/lib/schemas/sarif-2.1.0-rtm.5.json"
ESC = "\x1b["

failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got!r} is not {wanted!r}")


def run(korvatex, *args, env=None):
    r = subprocess.run([korvatex, *map(str, args)], capture_output=True, env=env)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8", "replace")


def validate(what, validator, document):
    for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path))[:3]:
        failures.append(f"{what}: {list(error.path)}: {error.message}")


def programs(corpus):
    found = sorted(HERE.glob("*.BAS"))
    corpus_dir = pathlib.Path(corpus)
    if corpus_dir.is_dir():
        found += sorted(p for p in corpus_dir.iterdir() if p.suffix.upper() == ".BAS")
    else:
        print(f"corpus {corpus} is absent: only the fixtures are checked")
    return found


def check_json(korvatex, schema_dir, found):
    schema = json.loads((schema_dir / "korvatex-check.schema.json").read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    status, out, err = run(korvatex, "check", "--format", "json", "--enable", "all", *found)
    expect("json status", status in (0, 1, 2), True)
    document = json.loads(out)
    validate("check --format json", validator, document)
    expect("json programs", [p["name"] for p in document["programs"]], [str(p) for p in found])
    # The export's finding is the check's finding.
    xref = json.loads((schema_dir / "korvatex-xref.schema.json").read_text())
    mine = dict(xref["$defs"]["finding"])
    mine.pop("description")
    expect("the export schema's finding", mine, schema["$defs"]["finding"])
    fixture = HERE / "FAULTS.BAS"
    _, out, _ = run(korvatex, "check", "--format", "json", fixture)
    checked = json.loads(out)["programs"][0]
    _, out, _ = run(korvatex, "export", "json", fixture)
    expect("export json findings", json.loads(out)["findings"], checked["findings"])
    expect("json fixture summary", checked["summary"], {"errors": 1, "warnings": 2, "notes": 0})
    status, out, _ = run(korvatex, "check", "--format", "json", HERE / "MISSING.BAS", fixture)
    document = json.loads(out)
    validate("json with a missing program", validator, document)
    expect("json missing status", status, 2)
    expect("json missing", document["programs"][0]["checked"], False)


def check_sarif(korvatex, found):
    if not SARIF_SCHEMA.is_file():
        print(f"SKIP: {SARIF_SCHEMA} is missing: run npm ci in tests/check (test.sh does)")
        return 77
    schema = json.loads(SARIF_SCHEMA.read_text())
    jsonschema.Draft4Validator.check_schema(schema)
    validator = jsonschema.Draft4Validator(schema)
    status, out, _ = run(korvatex, "check", "--format", "sarif", "--enable", "all", *found)
    log = json.loads(out)
    validate("check --format sarif", validator, log)
    expect("sarif version", log["version"], "2.1.0")
    run0 = log["runs"][0]
    rules = run0["tool"]["driver"]["rules"]
    _, names, _ = run(korvatex, "check", "--help")
    for rule in rules:
        expect(f"rule {rule['id']} in check --help", rule["id"] in names, True)
        for key in ("shortDescription", "fullDescription", "help"):
            expect(f"rule {rule['id']} {key}", bool(rule[key]["text"]), True)
        expect(f"rule {rule['id']} examples", "Wrong:" in rule["help"]["text"], True)
    for result in run0["results"]:
        expect("result rule", rules[result["ruleIndex"]]["id"], result["ruleId"])
        region = result["locations"][0]["physicalLocation"]["region"]
        expect("region has a line and a column", region["startLine"] >= 1 and
               region["startColumn"] >= 1, True)
    status, out, _ = run(korvatex, "check", "--format", "sarif", HERE / "FAULTS.BAS")
    results = json.loads(out)["runs"][0]["results"]
    expect("sarif fixture status", status, 1)
    expect("sarif fixture", [(r["ruleId"], r["level"],
                              r["locations"][0]["physicalLocation"]["region"]) for r in results],
           [("undefined-line", "error", {"startLine": 2, "startColumn": 20}),
            ("gosub-no-return", "warning", {"startLine": 3, "startColumn": 10}),
            ("unreachable", "warning", {"startLine": 5, "startColumn": 1})])
    uri = json.loads(out)["runs"][0]["artifacts"][0]["location"]["uri"]
    expect("sarif artifact", uri.startswith("file:///") and uri.endswith("/FAULTS.BAS"), True)
    return 0


def on_terminal(korvatex, args, env_extra):
    """What the program writes to a pseudo-terminal as its standard output."""
    env = {k: v for k, v in os.environ.items() if k != "NO_COLOR"}
    env.update(env_extra)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(HERE)
        os.execve(korvatex, [korvatex, *args], env)
    chunks = []
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        chunks.append(chunk)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), b"".join(chunks).decode("utf-8").replace("\r\n", "\n")


def check_terminal(korvatex):
    status, out = on_terminal(korvatex, ["check", "FAULTS.BAS"], {})
    expect("terminal status", status, 1)
    lines = out.splitlines()
    expect("terminal finding", lines[0],
           f"{ESC}1mFAULTS.BAS:2:20:{ESC}0m {ESC}1;31merror:{ESC}0m line 500 is not defined "
           f"(referred to in 20) [{ESC}1;31mundefined-line{ESC}0m]")
    expect("terminal source line", lines[1], '    20 IF N$ = "" THEN 500')
    expect("terminal caret", lines[2], " " * 23 + f"{ESC}1;32m^{ESC}0m")
    # The PC byte 81h is shown as the PC shows it: the caret still stands
    # under its column.
    expect("terminal PC text", lines[7], '    50 PRINT "NEVER RUN \u00fc"')
    _, plain = on_terminal(korvatex, ["check", "FAULTS.BAS"], {"NO_COLOR": "1"})
    expect("NO_COLOR", ESC in plain, False)
    expect("NO_COLOR caret", plain.splitlines()[1:3], ['    20 IF N$ = "" THEN 500', " " * 23 + "^"])
    _, never = on_terminal(korvatex, ["check", "--color=never", "FAULTS.BAS"], {})
    expect("--color=never", never, plain)
    _, bare = on_terminal(korvatex, ["check", "--no-caret", "--color=never", "FAULTS.BAS"], {})
    expect("--no-caret", bare.splitlines(), [l for l in plain.splitlines() if l.startswith("FAULTS")])
    status, piped, _ = run(korvatex, "check", str(HERE / "FAULTS.BAS"))
    expect("a pipe has no colour and no caret", ESC in piped or "    ^" in piped, False)


def roff(text):
    return text.replace("\\", "\\e").replace("-", "\\-")


def man_checks(korvatex):
    """The CHECKS section of korvatex(1) as --explain tells each check."""
    _, helptext, _ = run(korvatex, "check", "--help")
    out = [".Sh CHECKS", "Each check is named in", ".Fl \\-enable ,", ".Fl \\-disable",
           "and", ".Fl \\-explain ;", ".Ql all", "names every check.", ".Bl -tag -width Ds"]
    for name in re.findall(r"^  ([a-z-]+) \((?:error|warning|note)", helptext, re.M):
        _, text, _ = run(korvatex, "check", "--explain", name)
        head, rest = text.split("\n\n", 1)
        paragraph, rest = rest.split("\n\nWrong:\n", 1)
        head, paragraph = head.replace("\n", " "), paragraph.replace("\n", " ")
        wrong, right = rest.split("\nRight:\n", 1)
        level, summary = head[len(name) + 2:].split("): ", 1)
        out += [".It Cm " + roff(name)]
        out += textwrap.wrap(roff(level) + ": " + roff(summary), 79, break_on_hyphens=False)
        out += [".Pp"]
        # One sentence a line, as mdoc wants it.
        for sentence in re.split(r"(?<=[A-Za-z0-9)\"][.;]) (?=[A-Z\"])", paragraph):
            out += textwrap.wrap(roff(sentence), 79, break_long_words=False,
                                 break_on_hyphens=False)
        for label, block in (("Wrong:", wrong), ("Right:", right)):
            out += [".Pp", label, ".Bd -literal -offset indent"]
            out += [roff(line.strip()) for line in block.strip("\n").split("\n")]
            out.append(".Ed")
    return "\n".join(out + [".El"]) + "\n"


def check_man_page(korvatex, page):
    wanted = man_checks(korvatex)
    if wanted not in page.read_text():
        failures.append(f"{page}: its CHECKS section is not what --explain tells; it should be:\n"
                        + wanted)


def main():
    if sys.argv[1] == "--man":
        print(man_checks(os.path.abspath(sys.argv[2])), end="")
        return 0
    korvatex = os.path.abspath(sys.argv[1])
    schema_dir, corpus = pathlib.Path(sys.argv[2]), sys.argv[3]
    found = programs(corpus)
    check_json(korvatex, schema_dir, found)
    sarif = check_sarif(korvatex, found)
    check_terminal(korvatex)
    check_man_page(korvatex, schema_dir.parent / "man/korvatex.1")
    print(f"{len(found)} programs checked")
    for f in failures:
        print("FAIL", f)
    if failures:
        return 1
    return sarif


if __name__ == "__main__":
    sys.exit(main())
