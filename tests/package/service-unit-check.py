#!/usr/bin/python3
"""Checks the input service as the package installs it, on a machine booted with systemd.

Runs as root from a oneshot unit once the system is up. The seat's user is logged in on tty1 by
getty (so the real logind has an active seat0 session) and starts Corvantis from its login. Prints
one line per check, then "VMTEST RESULT: PASS" or "FAIL", and powers the machine off.
"""
import errno
import fcntl
import os
import pwd
import select
import struct
import subprocess
import sys
import time

EV_SYN, EV_KEY = 0, 1
KEY_A, KEY_C, KEY_Z, KEY_F1 = 30, 46, 44, 59
KEY_LEFTCTRL, KEY_LEFTSHIFT = 29, 42
UI_SET_EVBIT, UI_SET_KEYBIT = 0x40045564, 0x40045565
UI_DEV_CREATE, UI_DEV_DESTROY = 0x5501, 0x5502
EVIOCGRAB = 0x40044590
EVENT = struct.Struct("llHHi")
SEAT_USER = "seat"
TEST_KEYBOARD = "Service Check Keyboard"
VIRTUAL_KEYBOARD = "Corvantis Virtual Keyboard"

results = []


def say(text):
    # The console is the serial line; a getty there would hang it up under us.
    try:
        print(text, flush=True)
    except OSError:
        pass


def check(passed, what, detail=""):
    results.append(passed)
    say(f"{'PASS' if passed else 'FAIL'}: {what}" + (f" ({detail})" if detail else ""))


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=30)
    return done.stdout.strip()


def wait_for(what, probe, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    say(f"gave up waiting for {what} after {seconds} s")
    return None


def seat_session():
    for line in run("loginctl", "list-sessions", "--no-legend").splitlines():
        fields = line.split()
        if len(fields) >= 4 and fields[2] == SEAT_USER and fields[3] == "seat0":
            active = run("loginctl", "show-session", fields[0], "-p", "Active", "--value")
            if active == "yes":
                return fields[0]
    return None


def event_node(name):
    for entry in sorted(os.listdir("/sys/class/input")):
        if not entry.startswith("event"):
            continue
        try:
            with open(f"/sys/class/input/{entry}/device/name") as f:
                if f.read().strip() == name:
                    return f"/dev/input/{entry}"
        except OSError:
            pass
    return None


class TestKeyboard:
    """A keyboard made on uinput, for the service to grab as it would a real one."""

    def __init__(self):
        self.fd = os.open("/dev/uinput", os.O_WRONLY | os.O_NONBLOCK)
        fcntl.ioctl(self.fd, UI_SET_EVBIT, EV_KEY)
        for code in range(1, 249):
            fcntl.ioctl(self.fd, UI_SET_KEYBIT, code)
        name = TEST_KEYBOARD.encode().ljust(80, b"\0")
        description = name + struct.pack("HHHHI", 0x03, 0x1D6B, 0x0104, 1, 0) + bytes(4 * 64 * 4)
        os.write(self.fd, description)
        fcntl.ioctl(self.fd, UI_DEV_CREATE)
        self.node = wait_for("the test keyboard's node", lambda: event_node(TEST_KEYBOARD), 10)

    def send(self, code, value):
        os.write(self.fd, EVENT.pack(0, 0, EV_KEY, code, value) + EVENT.pack(0, 0, EV_SYN, 0, 0))

    def tap(self, code):
        self.send(code, 1)
        self.send(code, 0)

    def chord(self, modifier, code):
        self.send(modifier, 1)
        self.tap(code)
        self.send(modifier, 0)

    def grabbed_by_other(self):
        fd = os.open(self.node, os.O_RDONLY | os.O_NONBLOCK)
        try:
            fcntl.ioctl(fd, EVIOCGRAB, 1)
            fcntl.ioctl(fd, EVIOCGRAB, 0)
            return False
        except OSError as error:
            return error.errno == errno.EBUSY
        finally:
            os.close(fd)


class Output:
    """The service's virtual keyboard, read as the desktop reads it."""

    def __init__(self, node):
        self.fd = os.open(node, os.O_RDONLY | os.O_NONBLOCK)

    def collect(self, seconds=2.0, quiet=0.4):
        keys = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], quiet if keys else deadline - time.monotonic())
            if not ready:
                if keys:
                    break
                continue
            data = os.read(self.fd, EVENT.size * 64)
            for offset in range(0, len(data), EVENT.size):
                _, _, kind, code, value = EVENT.unpack_from(data, offset)
                if kind == EV_KEY and value in (0, 1):
                    keys.append(("+" if value else "-") + str(code))
        return keys


def until(probe, seconds):
    """Polls `probe` every 2 ms; the seconds it took, or None."""
    started = time.monotonic()
    while time.monotonic() - started < seconds:
        if probe():
            return time.monotonic() - started
        time.sleep(0.002)
    return None


def process_status(pid):
    status = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            status[key] = value.split()
    return status


def seat_user_opens():
    probe = (
        "import os,errno\n"
        "nodes=[f'/dev/input/{n}' for n in os.listdir('/dev/input') if n.startswith('event')]\n"
        "opened=0\n"
        "for n in nodes+['/dev/uinput']:\n"
        "    try: os.close(os.open(n, os.O_RDWR|os.O_NONBLOCK)); opened+=1\n"
        "    except OSError as e: opened+= e.errno!=errno.EACCES\n"
        "print(len(nodes), opened)\n"
    )
    nodes, opened = run("runuser", "-u", SEAT_USER, "--", "python3", "-c", probe).split()
    return int(nodes), int(opened)


def session_path(session):
    return run("busctl", "call", "org.freedesktop.login1", "/org/freedesktop/login1",
               "org.freedesktop.login1.Manager", "GetSession", "s", session).split()[-1].strip('"')


def set_locked(path, locked):
    run("busctl", "call", "org.freedesktop.login1", path, "org.freedesktop.login1.Session",
        "SetLockedHint", "b", "true" if locked else "false")


def main():
    say("VMTEST CHECK: the input service under systemd")
    session = wait_for("the seat user's active session", seat_session, 180)
    check(session is not None, "getty's login gives the seat's user an active seat0 session", str(session))
    virtual = wait_for("the service's virtual keyboard", lambda: event_node(VIRTUAL_KEYBOARD), 120)
    check(virtual is not None, "Corvantis, started at login, gets the service going: its virtual keyboard is there")
    if session is None or virtual is None:
        return
    check(run("systemctl", "is-enabled", "corvantisd.socket") == "enabled",
          "the package enabled the socket, not the service", run("systemctl", "is-enabled", "corvantisd.service"))
    check("corvantisd.socket" in run("systemctl", "show", "-p", "TriggeredBy", "--value", "corvantisd.service"),
          "the service was started by its socket")

    pid = run("systemctl", "show", "-p", "MainPID", "--value", "corvantisd.service")
    status = process_status(pid)
    service_uid = str(pwd.getpwnam("corvantisd").pw_uid)
    check(status["Uid"] == [service_uid] * 4 and service_uid != "0",
          "the service runs as its own user, not root", "Uid " + " ".join(status["Uid"]))
    capabilities = (status["CapEff"][0], status["CapPrm"][0], status["CapBnd"][0])
    check(set(capabilities) == {"0000000000000000"}, "it holds no capability, not even in its bounding set",
          "eff/prm/bnd " + "/".join(capabilities))
    check(status["NoNewPrivs"] == ["1"] and status["Seccomp"] == ["2"],
          "no new privileges, and a system call filter", f"NoNewPrivs {status['NoNewPrivs']}, Seccomp {status['Seccomp']}")
    hidden = subprocess.run(["nsenter", "-t", pid, "-m", "--", "test", "-e", f"/home/{SEAT_USER}/.profile"])
    check(hidden.returncode != 0, "the users' homes are out of its sight")

    nodes, opened = seat_user_opens()
    check(nodes >= 2 and opened == 0, "the seat's user opens none of the event nodes nor /dev/uinput",
          f"{opened} of {nodes + 1} opened")

    keyboard = TestKeyboard()
    grabbed = wait_for("the service to grab the test keyboard", keyboard.grabbed_by_other, 10)
    output = Output(virtual)
    keyboard.tap(KEY_Z)
    passed = output.collect()
    check(grabbed and passed == [f"+{KEY_Z}", f"-{KEY_Z}"], "a new keyboard is grabbed and its keys pass through",
          " ".join(passed))
    keyboard.chord(KEY_LEFTSHIFT, KEY_F1)
    typed = output.collect()
    copied = f"+{KEY_C}" in typed and f"+{KEY_LEFTCTRL}" in typed and f"+{KEY_F1}" not in typed
    check(copied, "Shift+F1 is taken and the rule's Ctrl+C typed", " ".join(typed))

    path = session_path(session)
    held = keyboard.grabbed_by_other()
    # busctl's own start is part of the first span; logind has answered by the end of the call.
    asked = time.monotonic()
    set_locked(path, True)
    answered = time.monotonic()
    released = until(lambda: not keyboard.grabbed_by_other(), 5)
    took = (time.monotonic() - asked) * 1000
    after = (time.monotonic() - answered) * 1000
    check(held and released is not None, "locking the session hands the keyboards back",
          f"{took:.0f} ms after busctl was started, {after:.0f} ms after logind answered it")
    keyboard.tap(KEY_Z)
    check(output.collect(1.0) == [], "while locked nothing goes through the service")
    set_locked(path, False)
    # Asked seldom: a probe that holds the grab when the service takes it makes the service wait a second.
    regrabbed = wait_for("the grab to come back", keyboard.grabbed_by_other, 10)
    keyboard.tap(KEY_A)
    again = output.collect()
    check(bool(regrabbed) and again == [f"+{KEY_A}", f"-{KEY_A}"], "unlocked, keys are routed again",
          " ".join(again))
    locked_said = "the session is locked" in run("journalctl", "-b", "-u", "corvantisd.service", "--no-pager")
    check(locked_said, "the service says why in the journal")
    say("SERVICE: locking released the keyboards %.0f ms after logind answered SetLockedHint" % after)
    if not all(results):
        say(run("loginctl", "show-session", session))
        say(run("tail", "-n", "60", f"/home/{SEAT_USER}/corvantis.log"))


try:
    main()
except Exception as error:  # a broken check must still end the boot with a verdict
    check(False, "the check ran to its end", repr(error))
say(run("journalctl", "-b", "-u", "corvantisd.service", "-u", "corvantisd.socket", "--no-pager", "-o", "short-monotonic"))
say("VMTEST RESULT: " + ("PASS" if results and all(results) else "FAIL"))
say("VMTEST EXIT: 0")
sys.stdout.flush()
os.sync()
subprocess.run(["systemctl", "poweroff", "--force", "--force"])
