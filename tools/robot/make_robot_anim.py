#!/usr/bin/env python3
"""Writes assets/anim/robot.json, the robot's animation controller, from the
reaction choreography below. Every state animates every joint (joints a
reaction leaves alone hold the rest pose), so a reaction that interrupts
another never leaves an arm in the air. Run from the repository root.

Joints are the objects of src/robot/RobotPrefab.cpp; angles are degrees,
counter-clockwise. The left arm (screen left) swings outwards with negative
angles, the right arm with positive ones."""
import json
from pathlib import Path

J = {
    "P": "Rig/Pose",
    "T": "Rig/Pose/Torso",
    "N": "Rig/Pose/Torso/Neck",
    "AL": "Rig/Pose/Torso/ArmLeft",
    "AR": "Rig/Pose/Torso/ArmRight",
    "HL": "Rig/Pose/Torso/ArmLeft/HandLeft",
    "HR": "Rig/Pose/Torso/ArmRight/HandRight",
    "LL": "Rig/Pose/LegLeft",
    "LR": "Rig/Pose/LegRight",
    "HAT": "Rig/Pose/Torso/Neck/Head/Hat",
}
# The rest pose: (joint, property) -> value.
REST = {
    ("P", "position"): [0, 0], ("P", "scale"): [1, 1], ("P", "rotation"): 0,
    ("T", "position"): [0, 215], ("T", "rotation"): 0,
    ("N", "position"): [0, 205], ("N", "rotation"): 0,
    ("AL", "rotation"): 0, ("AR", "rotation"): 0,
    ("HL", "rotation"): 0, ("HR", "rotation"): 0,
    ("LL", "rotation"): 0, ("LR", "rotation"): 0,
    ("HAT", "rotation"): 0,
}


def up(y):  # torso raised by y
    return [0, 215 + y]


def lift(y):  # the whole robot off the ground by y
    return [0, y]


def neck(y):
    return [0, 205 + y]


def sq(x, y):  # squash / stretch of the whole robot about its feet
    return [x, y]


# state -> (length, loop, {(joint, property): [(t, value[, ease]), ...]})
# Keys at 0 and at the end default to the rest pose when not given.
STATES = {
    # The loop every reaction returns to: breathing, a slow sway.
    "Idle": (2.4, True, {
        ("T", "position"): [(1.2, up(6), "inOutQuad"), (2.4, up(0), "inOutQuad")],
        ("N", "rotation"): [(0.6, 3, "inOutQuad"), (1.8, -3, "inOutQuad"), (2.4, 0, "inOutQuad")],
        ("AL", "rotation"): [(1.2, -4, "inOutQuad"), (2.4, 0, "inOutQuad")],
        ("AR", "rotation"): [(1.2, 4, "inOutQuad"), (2.4, 0, "inOutQuad")],
        ("HAT", "rotation"): [(0.9, -4, "inOutQuad"), (2.1, 4, "inOutQuad")],
    }),
    # Looks around and waves hello.
    "Idle1": (2.2, False, {
        ("N", "rotation"): [(0.3, 10, "outQuad"), (0.9, 10), (1.2, -8, "inOutQuad"), (1.8, -8), (2.2, 0, "inOutQuad")],
        ("AR", "rotation"): [(0.3, 150, "outBack"), (0.55, 125), (0.8, 160), (1.05, 125), (1.3, 160), (1.6, 150), (2.0, 0, "inOutQuad")],
        ("HR", "rotation"): [(0.55, -20), (0.8, 20), (1.05, -20), (1.3, 20), (1.6, 0)],
    }),
    # A side-to-side dance with bounces (the state name starts with a lower-case L).
    "ldle2": (2.0, False, {
        ("P", "rotation"): [(0.25, 6, "outQuad"), (0.75, -6, "inOutQuad"), (1.25, 6, "inOutQuad"), (1.75, -6, "inOutQuad"), (2.0, 0)],
        ("T", "position"): [(0.25, up(-10)), (0.5, up(8)), (0.75, up(-10)), (1.0, up(8)), (1.25, up(-10)), (1.5, up(8)), (1.75, up(-10)), (2.0, up(0))],
        ("AL", "rotation"): [(0.25, -60, "outQuad"), (0.75, -20), (1.25, -60), (1.75, -20), (2.0, 0)],
        ("AR", "rotation"): [(0.25, 20, "outQuad"), (0.75, 60), (1.25, 20), (1.75, 60), (2.0, 0)],
        ("N", "rotation"): [(0.25, -8), (0.75, 8), (1.25, -8), (1.75, 8), (2.0, 0)],
        ("HAT", "rotation"): [(0.35, 10), (0.85, -10), (1.35, 10), (1.85, -10), (2.0, 0)],
    }),
    # Combo: a spinning jump, both arms up.
    "Combo": (1.4, False, {
        ("P", "position"): [(0.15, lift(0)), (0.5, lift(120), "outQuad"), (0.85, lift(0), "inQuad"), (1.4, lift(0))],
        ("P", "scale"): [(0.15, sq(1.12, 0.86), "outQuad"), (0.3, sq(0.92, 1.1)), (0.45, sq(-1, 1.05), "inOutQuad"), (0.65, sq(1, 1.05), "inOutQuad"),
                         (0.85, sq(1, 1)), (0.95, sq(1.15, 0.85), "outQuad"), (1.15, sq(1, 1), "outBack")],
        ("AL", "rotation"): [(0.3, -165, "outBack"), (1.0, -165), (1.3, 0, "inOutQuad")],
        ("AR", "rotation"): [(0.3, 165, "outBack"), (1.0, 165), (1.3, 0, "inOutQuad")],
        ("HAT", "rotation"): [(0.5, 20), (0.9, -15), (1.1, 0)],
    }),
    # The start of play: crouch, spring up with a fist high, land ready.
    "Empezar Partida": (1.8, False, {
        ("P", "scale"): [(0.35, sq(1.1, 0.85), "outQuad"), (0.55, sq(0.94, 1.1), "outQuad"), (0.9, sq(1, 1)),
                         (1.05, sq(1.1, 0.9)), (1.3, sq(1, 1), "outBack")],
        ("P", "position"): [(0.35, lift(0)), (0.7, lift(90), "outQuad"), (1.0, lift(0), "inQuad")],
        ("AR", "rotation"): [(0.35, 40), (0.6, 170, "outBack"), (1.3, 170), (1.7, 0, "inOutQuad")],
        ("AL", "rotation"): [(0.35, -40), (0.6, -30), (1.7, 0)],
        ("N", "rotation"): [(0.35, 0), (0.6, -6), (1.0, -6), (1.2, 0)],
        ("N", "position"): [(0.35, neck(-12)), (0.6, neck(4)), (1.0, neck(0))],
    }),
    # End of play, first kind: waves goodbye with both arms.
    "FinPartida1": (2.4, False, {
        ("AL", "rotation"): [(0.3, -140, "outQuad"), (0.6, -115), (0.9, -150), (1.2, -115), (1.5, -150), (1.8, -130), (2.3, 0, "inOutQuad")],
        ("AR", "rotation"): [(0.3, 140, "outQuad"), (0.6, 115), (0.9, 150), (1.2, 115), (1.5, 150), (1.8, 130), (2.3, 0, "inOutQuad")],
        ("P", "rotation"): [(0.6, 3), (1.2, -3), (1.8, 3), (2.4, 0)],
        ("N", "rotation"): [(0.6, -6), (1.2, 6), (1.8, -6), (2.4, 0)],
    }),
    # End of play, second kind: a deep, happy bow.
    "FinPartida2": (2.2, False, {
        ("T", "position"): [(0.5, up(-28), "inOutQuad"), (1.3, up(-28)), (1.8, up(0), "outBack")],
        ("N", "position"): [(0.5, neck(-40), "inOutQuad"), (1.3, neck(-40)), (1.8, neck(0), "outBack")],
        ("N", "rotation"): [(0.5, 0), (1.0, 6), (1.3, 0)],
        ("AL", "rotation"): [(0.5, 30, "inOutQuad"), (1.3, 30), (1.8, 0)],
        ("AR", "rotation"): [(0.5, -30, "inOutQuad"), (1.3, -30), (1.8, 0)],
        ("HAT", "rotation"): [(0.5, 0), (0.8, 25, "outQuad"), (1.3, 25), (1.8, 0)],
    }),
    # A new best score: two big jumps with arms up and a shimmy.
    "Nuevo Record": (2.8, False, {
        ("P", "position"): [(0.2, lift(0)), (0.55, lift(150), "outQuad"), (0.9, lift(0), "inQuad"), (1.1, lift(0)),
                            (1.45, lift(150), "outQuad"), (1.8, lift(0), "inQuad")],
        ("P", "scale"): [(0.2, sq(1.15, 0.85)), (0.35, sq(0.9, 1.12)), (0.9, sq(1, 1)), (1.0, sq(1.15, 0.85)), (1.2, sq(0.9, 1.12)),
                         (1.8, sq(1, 1)), (1.9, sq(1.15, 0.85)), (2.1, sq(1, 1), "outBack")],
        ("P", "rotation"): [(1.8, 0), (2.0, 8), (2.2, -8), (2.4, 8), (2.6, 0)],
        ("AL", "rotation"): [(0.35, -170, "outBack"), (2.4, -170), (2.75, 0, "inOutQuad")],
        ("AR", "rotation"): [(0.35, 170, "outBack"), (2.4, 170), (2.75, 0, "inOutQuad")],
        ("HL", "rotation"): [(0.5, 30), (0.8, -30), (1.1, 30), (1.4, -30), (1.7, 30), (2.0, -30), (2.3, 0)],
        ("HR", "rotation"): [(0.5, -30), (0.8, 30), (1.1, -30), (1.4, 30), (1.7, -30), (2.0, 30), (2.3, 0)],
        ("HAT", "rotation"): [(0.55, -15), (1.0, 15), (1.45, -15), (1.9, 10), (2.2, 0)],
    }),
    # Right answers.
    "Acierto1": (1.1, False, {  # a jump with both arms up
        ("P", "position"): [(0.15, lift(0)), (0.45, lift(110), "outQuad"), (0.75, lift(0), "inQuad")],
        ("P", "scale"): [(0.15, sq(1.12, 0.86)), (0.3, sq(0.92, 1.1)), (0.75, sq(1, 1)), (0.85, sq(1.12, 0.88)), (1.0, sq(1, 1), "outBack")],
        ("AL", "rotation"): [(0.3, -160, "outBack"), (0.8, -160), (1.05, 0, "inOutQuad")],
        ("AR", "rotation"): [(0.3, 160, "outBack"), (0.8, 160), (1.05, 0, "inOutQuad")],
        ("HAT", "rotation"): [(0.45, 12), (0.75, -8), (0.95, 0)],
    }),
    "Acierto2": (1.2, False, {  # two fist pumps
        ("AR", "rotation"): [(0.15, 150, "outQuad"), (0.35, 110), (0.55, 165, "outQuad"), (0.75, 110), (0.95, 150), (1.2, 0, "inOutQuad")],
        ("T", "position"): [(0.35, up(-8)), (0.55, up(6)), (0.75, up(-8)), (0.95, up(4))],
        ("N", "rotation"): [(0.2, 8), (0.9, 8)],
        ("AL", "rotation"): [(0.2, -20), (1.0, -20)],
    }),
    "Acierto3": (1.3, False, {  # a happy wiggle
        ("T", "rotation"): [(0.16, 10), (0.48, -10), (0.8, 10), (1.1, -6)],
        ("N", "rotation"): [(0.16, -12), (0.48, 12), (0.8, -12), (1.1, 6)],
        ("AL", "rotation"): [(0.16, -70), (0.48, -30), (0.8, -70), (1.1, -20)],
        ("AR", "rotation"): [(0.16, 30), (0.48, 70), (0.8, 30), (1.1, 20)],
        ("LL", "rotation"): [(0.16, -6), (0.48, 6), (0.8, -6), (1.1, 0)],
        ("LR", "rotation"): [(0.16, -6), (0.48, 6), (0.8, -6), (1.1, 0)],
    }),
    "Acierto4": (1.3, False, {  # claps in front of the chest
        ("AL", "rotation"): [(0.15, 55, "outQuad"), (0.3, 25), (0.45, 55), (0.6, 25), (0.75, 55), (0.9, 25), (1.2, 0)],
        ("AR", "rotation"): [(0.15, -55, "outQuad"), (0.3, -25), (0.45, -55), (0.6, -25), (0.75, -55), (0.9, -25), (1.2, 0)],
        ("T", "position"): [(0.15, up(4)), (0.45, up(-4)), (0.75, up(4)), (1.05, up(0))],
        ("N", "position"): [(0.3, neck(8)), (0.9, neck(8))],
    }),
    "Acierto5": (1.3, False, {  # a turn on the spot with a hop
        ("P", "scale"): [(0.1, sq(1, 1)), (0.35, sq(-1, 1), "inOutQuad"), (0.6, sq(1, 1), "inOutQuad"), (0.75, sq(1.1, 0.9)), (0.95, sq(1, 1), "outBack")],
        ("P", "position"): [(0.1, lift(0)), (0.35, lift(60), "outQuad"), (0.6, lift(0), "inQuad")],
        ("AL", "rotation"): [(0.2, -90, "outQuad"), (0.7, -90), (1.0, 0)],
        ("AR", "rotation"): [(0.2, 90, "outQuad"), (0.7, 90), (1.0, 0)],
        ("HAT", "rotation"): [(0.35, 18), (0.65, -12), (0.9, 0)],
    }),
    # Wrong answers.
    "Fallo1": (1.1, False, {  # shakes the head
        ("N", "rotation"): [(0.12, 14), (0.3, -14), (0.48, 14), (0.66, -14), (0.84, 8), (1.0, 0)],
        ("T", "position"): [(0.2, up(-6)), (0.9, up(-6))],
        ("AL", "rotation"): [(0.2, 12), (0.9, 12)],
        ("AR", "rotation"): [(0.2, -12), (0.9, -12)],
    }),
    "Fallo2": (1.6, False, {  # a facepalm
        ("AR", "rotation"): [(0.3, -135, "outQuad"), (1.2, -135), (1.5, 0, "inOutQuad")],
        ("HR", "rotation"): [(0.3, -20), (1.2, -20), (1.5, 0)],
        ("N", "rotation"): [(0.3, -10), (1.2, -10), (1.5, 0)],
        ("N", "position"): [(0.3, neck(-10)), (1.2, neck(-10)), (1.5, neck(0))],
        ("T", "rotation"): [(0.3, -4), (1.2, -4), (1.5, 0)],
    }),
    "Fallo3": (1.6, False, {  # slumps, then pulls itself together
        ("T", "position"): [(0.35, up(-22), "inOutQuad"), (1.1, up(-22)), (1.5, up(0), "outBack")],
        ("N", "position"): [(0.35, neck(-30), "inOutQuad"), (1.1, neck(-30)), (1.5, neck(0), "outBack")],
        ("AL", "rotation"): [(0.35, 10), (1.1, 10), (1.5, 0)],
        ("AR", "rotation"): [(0.35, -10), (1.1, -10), (1.5, 0)],
        ("HAT", "rotation"): [(0.35, -12), (1.1, -12), (1.5, 0)],
    }),
    "Fallo4": (1.3, False, {  # shrugs: "oops!"
        ("AL", "rotation"): [(0.25, -60, "outBack"), (0.9, -60), (1.2, 0, "inOutQuad")],
        ("AR", "rotation"): [(0.25, 60, "outBack"), (0.9, 60), (1.2, 0, "inOutQuad")],
        ("HL", "rotation"): [(0.25, 70), (0.9, 70), (1.2, 0)],
        ("HR", "rotation"): [(0.25, -70), (0.9, -70), (1.2, 0)],
        ("N", "rotation"): [(0.25, 12), (0.9, 12), (1.2, 0)],
        ("N", "position"): [(0.25, neck(-14)), (0.9, neck(-14)), (1.2, neck(0))],
    }),
    "Fallo5": (1.6, False, {  # dizzy wobble
        ("P", "rotation"): [(0.2, 7), (0.45, -7), (0.7, 6), (0.95, -5), (1.2, 3), (1.45, 0)],
        ("N", "rotation"): [(0.2, -14), (0.45, 14), (0.7, -12), (0.95, 10), (1.2, -5), (1.45, 0)],
        ("HAT", "rotation"): [(0.25, 20), (0.5, -20), (0.75, 16), (1.0, -12), (1.3, 0)],
        ("AL", "rotation"): [(0.3, -35), (1.1, -35), (1.45, 0)],
        ("AR", "rotation"): [(0.3, 35), (1.1, 35), (1.45, 0)],
    }),
}


def track(joint, prop, keys, length):
    rest = REST[(joint, prop)]
    ks = [list(k) for k in keys]
    if not ks or ks[0][0] > 0:
        ks.insert(0, [0, rest])
    if ks[-1][0] < length:
        ks.append([length, rest, "inOutQuad"])
    out = []
    for k in ks:
        if len(k) == 3:
            out.append({"t": k[0], "v": k[1], "ease": k[2]})
        else:
            out.append([k[0], k[1]])
    return {"path": J[joint], "property": prop, "keys": out}


states = {}
for name, (length, loop, tracks) in STATES.items():
    ts = []
    for (joint, prop) in REST:
        ts.append(track(joint, prop, tracks.get((joint, prop), []), length))
    st = {"length": length, "loop": loop, "tracks": ts}
    if not loop:
        st["transitions"] = [{"exitTime": 1, "to": "Idle"}]
    states[name] = st

Path("assets/anim/robot.json").write_text(json.dumps({"defaultState": "Idle", "states": states}, indent=1) + "\n")
print("states:", ", ".join(states))
