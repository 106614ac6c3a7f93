#!/usr/bin/env python3
"""Writes a valid configuration file of PROFILES profiles with RULES rules each to standard output,
the middle profile selected. Names, keys and actions vary the way a user's do: every fourth name is
long enough to wrap in the rule list, half the rules are on, every action appears.

    configuration.py PROFILES RULES > profiles.json
"""
import json
import sys
import uuid

ACTIONS = ["inputToggle", "volumeUp", "volumeDown", "mute", "playPause", "nextTrack", "previousTrack",
           "brightnessUp", "brightnessDown", "screenshotFull", "screenshotArea", "copy", "paste", "cut",
           "undo", "redo", "selectAll", "spotlight", "missionControl", "showDesktop", "shortcut"]
COMMAND = 0x100000


def rule(number):
    action = ACTIONS[number % len(ACTIONS)]
    name = f"Rule {number + 1}: {action}"
    if number % 4 == 0:
        name += " · 오른쪽 Alt 단독 탭으로 입력 언어를 바꾸고 음량을 세밀하게 조절하는 규칙"
    made = {"id": str(uuid.uuid4()).upper(), "name": name, "enabled": number % 2 == 0, "action": action,
            "trigger": {"kind": "key", "code": number % 128, "modifiers": COMMAND if number % 3 else 0}}
    if action == "shortcut":
        made["output"] = {"kind": "key", "code": 8, "modifiers": COMMAND | 0x20000}
    return made


def main():
    profile_count, rule_count = int(sys.argv[1]), int(sys.argv[2])
    profiles = [{"id": str(uuid.uuid4()).upper(), "name": f"Profile {p + 1}",
                 "rules": [rule(r) for r in range(rule_count)]} for p in range(profile_count)]
    json.dump({"version": 1, "profiles": profiles, "selectedProfile": profiles[profile_count // 2]["id"],
               "settings": {"volumeStep": 1.0, "brightnessStep": 5, "englishSource": "com.apple.keylayout.ABC",
                            "koreanSource": "com.apple.inputmethod.Korean.2SetKorean", "displayID": ""}}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
