#!/usr/bin/env python3
"""The script a user would otherwise write: standard-library re, the source's pattern, finditer
over the whole page, the body decoded from UTF-8.

    peer.py PATTERN_FILE PAGE          MB/s (CPU time, repeated for a fifth of a second) and matches
    peer.py --once PATTERN_FILE PAGE   one pass, printing the groups as tab-separated lines
    peer.py --json PATTERN_FILE PAGE   one pass, printing the records as one JSON document: an
                                       object per match, its groups under "group1", "group2", ...
    peer.py --json=N PATTERN_FILE PAGE the same for the first N matches only
"""
import itertools
import json
import re
import sys
import time


def parse(pattern, body):
    page = body.decode("utf-8", errors="replace")
    return [m.groups() for m in pattern.finditer(page)]


def main(argv):
    mode = argv[1] if argv[1] == "--once" or argv[1].startswith("--json") else ""
    once = mode != ""
    if once:
        argv = argv[1:]
    pattern = re.compile(open(argv[1], encoding="utf-8").read())
    with open(argv[2], "rb") as f:
        body = f.read()
    if mode.startswith("--json"):
        page = body.decode("utf-8", errors="replace")
        names = ["group%d" % (k + 1) for k in range(pattern.groups)]
        first = int(mode[len("--json="):]) if mode.startswith("--json=") else None
        matches = itertools.islice(pattern.finditer(page), first)
        records = [dict(zip(names, m.groups())) for m in matches]
        sys.stdout.write(json.dumps({"records": records, "count": len(records)},
                                    ensure_ascii=False) + "\n")
        return 0
    if once:
        out = sys.stdout
        for groups in parse(pattern, body):
            out.write("\t".join(g or "" for g in groups) + "\n")
        return 0
    parse(pattern, body)
    # The clock is read after batches of runs that grow twice as long each time, as
    # measure_parse does, so that reading it weighs little beside a small page.
    runs, batch, start = 0, 1, time.process_time()
    while True:
        for _ in range(batch):
            found = parse(pattern, body)
        runs += batch
        batch *= 2
        spent = time.process_time() - start
        if spent >= 0.2 and runs >= 2:
            break
    print("%.1f %d" % (len(body) * runs / spent / 1e6, len(found)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
