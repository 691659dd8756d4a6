#!/usr/bin/env python3
"""`korvatex check --enable all` of every corpus program, through the real
program, compared with the reviewed findings kept beside this test
(corpus-findings.txt): every finding there was read against its program and
is true. A change in what the checks find shows here as a difference, to be
reviewed before the file is renewed with --renew."""
import difflib
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
EXPECTED = HERE / "corpus-findings.txt"


def findings(korvatex, corpus):
    out = []
    for program in sorted(p for p in corpus.iterdir() if p.suffix.upper() == ".BAS"):
        run = subprocess.run([korvatex, "check", "--enable", "all", program.name], cwd=corpus,
                             capture_output=True)
        text = run.stdout.decode("utf-8")
        # Standard error says why a program was not checked.
        if run.returncode == 2:
            text += run.stderr.decode("utf-8", "replace")
        out.append(f"== {program.name}: status {run.returncode}\n{text}")
    return "".join(out)


def main():
    korvatex, corpus = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    if not (corpus / "MANIFEST.tsv").is_file():
        print(f"SKIP: no corpus at {corpus} (../shared is absent)")
        return 77
    got = findings(korvatex, corpus)
    if len(sys.argv) > 3 and sys.argv[3] == "--renew":
        EXPECTED.write_text(got)
        print(f"renewed {EXPECTED}")
        return 0
    wanted = EXPECTED.read_text()
    if got == wanted:
        print(f"{got.count('== ')} programs: the findings are the reviewed ones")
        return 0
    sys.stdout.writelines(difflib.unified_diff(wanted.splitlines(True), got.splitlines(True),
                                               "reviewed", "now"))
    print("FAIL: the findings differ from the reviewed ones (review, then --renew)")
    return 1


if __name__ == "__main__":
    sys.exit(main())
