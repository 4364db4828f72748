#!/usr/bin/env python3
"""Writes the button thumbnails of the paired robot pieces (arm with hand, leg
with foot) by placing the two hand-drawn sprites at their rig joints, so a
thumbnail always matches what the robot wears. Run from the repository root
after changing an arm, hand, leg or foot sprite."""
import re
from pathlib import Path

ROBOT = Path("assets/sprites/robot")
SCALE = 0.7
# (thumbnail, limb, end, limb attach (x, y), end offset in limb units)
# Offsets follow the rig in src/robot/RobotPrefab.cpp: the hand hangs 142
# below the shoulder joint, the foot 162 below the hip joint.
PAIRS = [
    ("thumb_arms_claw", "arm_claw", "hand_claw", (31, 12.8), (-14, 120.8)),
    ("thumb_arms_boxing", "arm_spring", "hand_boxing", (31, 12.8), (-14, 120.8)),
    ("thumb_arms_knight", "arm_knight", "hand_knight", (31, 12.8), (-14, 120.8)),
    ("thumb_arms_tentacle", "arm_tentacle", "hand_default", (31, 12.8), (-14, 120.8)),
    ("thumb_legs_rocket", "leg_rocket", "foot_rocket", (33, 7.5), (-27, 141.5)),
    ("thumb_legs_wheel", "leg_wheel", "foot_wheel", (33, 7.5), (-27, 141.5)),
    ("thumb_legs_spring", "leg_spring", "foot_sneaker", (33, 7.5), (-27, 141.5)),
    ("thumb_legs_dino", "leg_dino", "foot_dino", (33, 7.5), (-27, 141.5)),
]


def inner(name):
    text = (ROBOT / f"{name}.svg").read_text()
    body = re.search(r"<svg[^>]*>(.*)</svg>", text, re.S).group(1)
    return re.sub(r"<!--.*?-->", "", body, flags=re.S).strip()


for thumb, limb, end, attach, offset in PAIRS:
    x = 80 - attach[0] * SCALE
    svg = (
        '<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">\n'
        f'  <g transform="translate({x:.1f} 6) scale({SCALE})">\n'
        f"    {inner(limb)}\n"
        f'    <g transform="translate({offset[0]} {offset[1]})">\n      {inner(end)}\n    </g>\n'
        "  </g>\n</svg>\n"
    )
    (ROBOT / f"{thumb}.svg").write_text(svg)
    print("wrote", thumb)
