#!/usr/bin/env python3
"""Writes the placeholder story sheets, one per brother and chapter ("{b}_c{c}.tsv", five
scene labels each), and the index. Sheets listed in HAND_WRITTEN are kept as the writers left
them. Run it from anywhere after changing it, and commit its output."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
HAND_WRITTEN = {"1_c1"}
BROTHERS = [(1, "ren", "レン"), (2, "sho", "ショウ"), (3, "tai", "タイ"),
            (4, "yuu", "ユウ"), (5, "mei", "メイ"), (6, "aki", "アキ")]
# Pictures the art pipeline draws (lark-pack art).
BACKGROUNDS = [f"larkStory/Texture/BG/bg_story_{n:02d}" for n in range(1, 13)]
HEADER = ["Command", "Arg1", "Arg2", "Arg3", "Arg4", "Text", "Voice", "PageCtrl", "Comment"]


def row(command="", a1="", a2="", a3="", a4="", text="", voice="", page="", comment=""):
    return [command, a1, a2, a3, a4, text, voice, page, comment]


def scene(b, key, name, c, s):
    label = f"{b}_c{c}_s{s}"
    rows = [row("*" + label), row("Bg", BACKGROUNDS[(b * 9 + c * 5 + s) % 12], "0.5")]
    if s == 1:
        rows.append(row("Bgm", "larkStory/Sound/BGM/story_01", "1"))
        rows.append(row("ShowTitle"))
    rows.append(row("Chara", key, f"Images/Common/charaImg_{b:02d}", "center"))
    if c <= 7:
        rows.append(row("", name, text=f"第{c}章、シーン{s}。今日も一日が始まる。"))
        if s == 3:
            rows += [
                row("", name, text="{player_first_name}、どうしたらいいと思う？"),
                row("Selection", f"{label}_neet", text="のんびりしよう"),
                row("Selection", f"{label}_star", text="夢を追いかけよう"),
                row("SelectionEnd"),
                row("*" + f"{label}_neet"),
                row("AddPoint", str(b), str(c), "Neet", "2"),
                row("", name, text="そうだな、今日は休もう。"),
                row("Jump", f"{label}_after"),
                row("*" + f"{label}_star"),
                row("AddPoint", str(b), str(c), "Star", "2"),
                row("", name, text="よし、がんばってみる！"),
                row("*" + f"{label}_after"),
            ]
        else:
            rows.append(row("AddPoint", str(b), str(c), "Star" if s % 2 else "Neet", "1"))
        rows.append(row("", "", text="（placeholder scene）", page="Br"))
        rows.append(row("", "", text="続きは本編で。"))
    else:
        ending = "ニート" if c == 8 else "スター"
        rows.append(row("", name, text=f"{ending}エンド、シーン{s}。"))
        if s == 5:
            rows.append(row("CharaMotion", key, "Pose", "smile"))
    rows.append(row("CharaOff", key))
    rows.append(row("End"))
    return rows


def write(path, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for r in rows:
            f.write("\t".join(r).rstrip("\t") + "\n")


def main():
    index = [["Sheet", "Kind"], ["Param", "Param"], ["prologue", "Scenario"]]
    for b, key, name in BROTHERS:
        for c in range(1, 10):
            sheet = f"{b}_c{c}"
            index.append([sheet, "Scenario"])
            if sheet in HAND_WRITTEN:
                continue
            rows = [HEADER]
            for s in range(1, 6):
                rows += scene(b, key, name, c, s)
            write(os.path.join(HERE, sheet + ".tsv"), rows)
    write(os.path.join(HERE, "index.tsv"), index)


if __name__ == "__main__":
    main()
