#!/usr/bin/env python3
"""The map of the layers holds: every link between the project's own libraries goes down it.

Reads the links CMake wrote at configure time (folder, target, linked folder, linked target, one a
line) and the map: the lines of the fenced block that follows the line "<!-- layers -->" in the
given file, top layer first, each a comma-separated list of folders ("controls/*" for every folder
below controls/ that no other entry names). A library may link one of its own folder, one of a lower
layer, or a peer of its own layer provided the peers' links make no cycle.
Usage: layers_test.py LINKS.tsv MAP.md
"""
import fnmatch
import sys


def read_map(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    try:
        start = lines.index("<!-- layers -->")
    except ValueError:
        sys.exit(f"FAIL: {path} n'a pas de ligne « <!-- layers --> » avant la carte des couches")
    block = []
    fenced = False
    for line in lines[start + 1:]:
        if line.startswith("```"):
            if fenced:
                break
            fenced = True
            continue
        if fenced and line.strip():
            block.append([entry.strip() for entry in line.split(",") if entry.strip()])
    if not block:
        sys.exit(f"FAIL: la carte des couches de {path} est vide")
    # The top layer is read first; its rank is the highest.
    return {pattern: len(block) - rank for rank, entries in enumerate(block) for pattern in entries}


def rank_of(folder, ranks):
    if folder in ranks:
        return ranks[folder], folder
    matches = [p for p in ranks if fnmatch.fnmatchcase(folder, p)]
    if not matches:
        return None, None
    best = max(matches, key=len)  # the most specific entry names the folder
    return ranks[best], best


def find_cycle(edges):
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main(links_path, map_path):
    ranks = read_map(map_path)
    faults = []
    peer_edges = []
    for line in open(links_path, encoding="utf-8"):
        if not line.strip():
            continue
        folder, target, linked_folder, linked = line.rstrip("\n").split("\t")
        if folder == linked_folder:
            continue
        rank, entry = rank_of(folder, ranks)
        linked_rank, linked_entry = rank_of(linked_folder, ranks)
        for name, value in ((folder, rank), (linked_folder, linked_rank)):
            if value is None:
                faults.append(f"le dossier {name}/ n'est pas sur la carte des couches")
        if rank is None or linked_rank is None:
            continue
        if linked_rank > rank:
            faults.append(f"{target} ({folder}/) lie {linked} ({linked_folder}/), d'une couche au-dessus")
        elif linked_rank == rank:
            peer_edges.append((folder, linked_folder))
    cycle = find_cycle(peer_edges)
    if cycle:
        faults.append("des dossiers d'une même couche se lient en cercle : " + " → ".join(cycle))
    for fault in sorted(set(faults)):
        print(f"FAIL: {fault}")
    if faults:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
