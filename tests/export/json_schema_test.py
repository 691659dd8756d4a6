#!/usr/bin/env python3
"""Every corpus program's and every fixture's JSON export is valid against
the schema shipped in the tree, checked with a real JSON Schema validator;
a stopped program still exports what came before, with the stop."""
import json
import pathlib
import subprocess
import sys

import jsonschema


def export(korvatex, program):
    run = subprocess.run([korvatex, "export", "json", str(program)], capture_output=True)
    return run.returncode, run.stdout, run.stderr.decode("utf-8", "replace")


def main():
    korvatex, schema_path, fixtures, corpus = sys.argv[1:5]
    schema = json.loads(pathlib.Path(schema_path).read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    programs = sorted(pathlib.Path(fixtures).glob("*.BAS"))
    corpus_dir = pathlib.Path(corpus)
    if corpus_dir.is_dir():
        programs += sorted(p for p in corpus_dir.iterdir() if p.suffix.upper() == ".BAS")
    else:
        print(f"corpus {corpus} is absent: only the fixtures are checked")
    failures = []
    for program in programs:
        status, out, err = export(korvatex, program)
        if status not in (0, 1) or (status == 1) != ("error:" in err):
            failures.append(f"{program}: status {status}, {err!r}")
            continue
        document = json.loads(out.decode("utf-8"))
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
        for error in errors[:3]:
            failures.append(f"{program}: {list(error.path)}: {error.message}")

    status, out, err = export(korvatex, pathlib.Path(fixtures) / "STOPPED.BAS")
    stopped = json.loads(out)
    expect = [
        (status, 1),
        (stopped["program"]["complete"], False),
        ([s["number"] for s in stopped["statements"]], [10, 20]),
        (stopped["diagnostics"][-1],
         {"kind": "stop", "text": "line 3 has no line number (try --unnumbered)", "line": 3,
          "source": "PRINT \"A DIRECT STATEMENT\""}),
    ]
    for got, wanted in expect:
        if got != wanted:
            failures.append(f"STOPPED.BAS: {got!r} is not {wanted!r}")
    print(f"{len(programs)} programs checked")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
