#!/usr/bin/env python3
"""The map's JSON of every fixture folder and of every folder of the
collections of real disks is valid against the schema shipped in the
tree, checked with a real JSON Schema validator, and its indexes point
into its own lists."""
import json
import pathlib
import subprocess
import sys

import jsonschema


def main():
    korvatex, schema_path, fixtures, collections = sys.argv[1:5]
    schema = json.loads(pathlib.Path(schema_path).read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    folders = sorted(p for p in pathlib.Path(fixtures).iterdir() if p.is_dir())
    shared = pathlib.Path(collections)
    if shared.is_dir():
        folders += sorted(p for p in shared.iterdir() if p.is_dir())
    else:
        print(f"collections {collections} are absent: only the fixtures are checked")
    failures = []
    for folder in folders:
        run = subprocess.run([korvatex, "map", "--format", "json", str(folder)], capture_output=True)
        err = run.stderr.decode("utf-8", "replace")
        if run.returncode not in (0, 1) or (run.returncode == 1) != (": error: " in err):
            failures.append(f"{folder}: status {run.returncode}, {err!r}")
            continue
        document = json.loads(run.stdout.decode("utf-8"))
        for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path))[:3]:
            failures.append(f"{folder}: {list(error.path)}: {error.message}")
        programs = len(document["programs"])
        for link in document["links"]:
            if link["from"] >= programs or (link["to"] is not None and link["to"] >= programs):
                failures.append(f"{folder}: link {link} points outside the programs")
            if (link["to"] is None) == (link["state"] == "found"):
                failures.append(f"{folder}: link {link} has a target only when found")
        for finding in document["findings"]:
            if finding["program"] >= programs:
                failures.append(f"{folder}: finding {finding} points outside the programs")
    print(f"{len(folders)} folders checked")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
