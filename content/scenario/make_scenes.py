#!/usr/bin/env python3
"""Starts the sheets of a new brother: nine sheets "{id}_c{chapter}.tsv" of five scenes each,
every scene already holding what the set needs (its label, a background, the brother shown as
his animated character, ShowTitle in scene 1, a choice worth Neet or Star points in scene 3,
End), with a placeholder line for the writer to replace, and their rows in index.tsv.

    content/scenario/make_scenes.py ID KEY NAME       e.g.  make_scenes.py 7 kai カイ丸

It never touches a sheet that exists. Check the result with `lark-pack lint content/scenario`."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = ["Command", "Arg1", "Arg2", "Arg3", "Arg4", "Text", "Voice", "PageCtrl", "Comment"]
BG = "larkStory/Texture/BG/bg_story_{:02d}"


def row(command="", a1="", a2="", a3="", a4="", text="", voice="", page="", comment=""):
    return [command, a1, a2, a3, a4, text, voice, page, comment]


def scene(b, key, name, c, s):
    label = f"{b}_c{c}_s{s}"
    rows = [row("*" + label), row("Bg", BG.format((c * 5 + s) % 16 + 1), "0.5")]
    if s == 1:
        rows += [row("Bgm", "larkStory/Sound/BGM/story_01", "1"), row("ShowTitle")]
    rows += [row("Chara", key, f"larkStory/Texture/Character/{b}_{key}_1", "center"),
             row("CharaMotion", key, "All", "Breath"),
             row("", name, text=f"（第{c}章・シーン{s}：ここに本文を書く）")]
    if s == 3 and c <= 7:
        rows += [row("Selection", f"{label}_neet", text="（家で過ごす選択肢）"),
                 row("Selection", f"{label}_star", text="（外へ踏み出す選択肢）"),
                 row("SelectionEnd"),
                 row("*" + f"{label}_neet"), row("AddPoint", str(b), str(c), "Neet", "3"),
                 row("Jump", f"{label}_after"),
                 row("*" + f"{label}_star"), row("AddPoint", str(b), str(c), "Star", "3"),
                 row("*" + f"{label}_after")]
    rows += [row("CharaOff", key), row("End")]
    return rows


def write(path, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for r in rows:
            f.write("\t".join(r).rstrip("\t") + "\n")


def main(argv):
    if len(argv) != 4 or not argv[1].isdigit():
        sys.exit(__doc__)
    b, key, name = int(argv[1]), argv[2], argv[3]
    index_path = os.path.join(HERE, "index.tsv")
    with open(index_path, encoding="utf-8") as f:
        index = f.read()
    listed = {line.split("\t")[0] for line in index.splitlines()}
    for c in range(1, 10):
        sheet = f"{b}_c{c}"
        path = os.path.join(HERE, sheet + ".tsv")
        if os.path.exists(path):
            print(f"{sheet}.tsv exists: left as it is")
        else:
            rows = [HEADER]
            for s in range(1, 6):
                rows += scene(b, key, name, c, s)
            write(path, rows)
            print(f"wrote {sheet}.tsv")
        if sheet not in listed:
            index += ("" if index.endswith("\n") else "\n") + f"{sheet}\tScenario\n"
    with open(index_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(index)


if __name__ == "__main__":
    main(sys.argv)
