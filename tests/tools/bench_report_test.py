#!/usr/bin/env python3
"""tools/bench-report on a small filter, as `make bench` runs it: every cell of
the contact table and every budget the filter measures must hold a number.
Nothing here is timed against a limit: only that the figures are there.

  bench_report_test.py BENCH_REPORT BUILD_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

FILTER = (r"^BM_(ContactStep|Box2DBroadPhase|Box2DContacts)(Still)?/(100|1000)/"
          r"|^BM_LevelPlayFrame/|^BM_SceneLoad/(Presentacion|MenuPrincipal)/")
# The budgets the filter measures (the growth needs sizes it leaves out).
MEASURED = ["contact step against Box2D's raw broad phase", "contact step against Box2D's contact path",
            "heap allocations per contact step", "a frame of the heaviest level in play",
            "headless frames per second", "heap allocations per frame of", "largest scene load"]
NUMBER = re.compile(r"[0-9]")


def main():
    report, build = sys.argv[1], sys.argv[2]
    # Its results go aside: those of a whole run stay for --from.
    with tempfile.TemporaryDirectory() as tmp:
        done = subprocess.run([report, "--build", build, "--summary", "--filter", FILTER, "--runs", "2",
                               "--headless-runs", "1", "--min-time", "0.01",
                               "--results", os.path.join(tmp, "results.json")],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out = done.stdout
    faults = []
    if done.returncode != 0:
        faults.append(f"bench-report exited with {done.returncode}: {done.stderr.strip()[-400:]}")
    rows = []
    for line in out.splitlines():
        if re.match(r"(moving|still floor) +[0-9]", line):
            # set, N, ours, broad phase, its ratio, contacts, its ratio, allocations
            line = re.sub(r"([0-9.]+) (ns|µs|ms|s)\b", r"\1\2", line.replace("still floor", "still"))
            rows.append(line.split())
    sizes = sorted((row[0], row[1]) for row in rows)
    want = sorted((s, n) for s in ("moving", "still") for n in ("100", "1000"))
    if sizes != want:
        faults.append(f"contact rows {sizes}, wanted {want}")
    for row in rows:
        if len(row) != 8 or any(not NUMBER.search(c) or "–" == c for c in row[1:]):
            faults.append(f"a contact row without a number in every cell: {' '.join(row)}")
    for what in MEASURED:
        lines = [line for line in out.splitlines() if what in line]
        if len(lines) != 1:
            faults.append(f"{len(lines)} budget lines for '{what}'")
        elif "not measured" in lines[0] or "–" in lines[0] or not NUMBER.search(lines[0].split(":")[-1]):
            faults.append(f"a budget without its figure: {lines[0].strip()}")
    if "built without Box2D" in out:
        faults.append("the report says the benchmark was built without Box2D")
    if "error:" in out:
        faults.append("a benchmark failed: " + "; ".join(l for l in out.splitlines() if l.startswith("error:")))
    if faults:
        print(out)
        print("\n".join("FAULT: " + f for f in faults))
        return 1
    print("every cell measured:\n" + "\n".join(l for l in out.splitlines() if re.match(r"(moving|still floor) ", l)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
