#!/usr/bin/python3
"""Makes each system call of each writing command of quendaris-cli fail in turn.

Every command runs once untouched on a fresh copy of a small folder (the
reference: the "new" bytes of Quendari.dat and Quendari.his) under strace, to
learn which calls it makes and how often. Then, for every call and every
occurrence of it after start-up, for each error number, it runs again on an
identical copy with `strace -e inject` failing that one occurrence, and checks
what is left behind:

  status 0      Quendari.dat and Quendari.his are the new bytes; stderr is
                empty or only "quendaris-cli: warning:" lines
  status 1, 2   both files are the old bytes; stderr says why, in the
                system's words when a call on one of its files failed; stdout
                claims nothing
  EINTR         exactly the reference: a call a signal interrupted is made again
  always        no other status (abort, signal, 127), no temporary file left,
                no partial or doubled history line, no entry in neither file,
                a Quendari.bak made by the run holds exactly the old data, and
                one already made today is left exactly as it was (whatever
                look at it fails)

With a calendar folder (the variant "caldir": CALDIR=cal, synced once before
the command, then a phone's event dropped into it) the folder's files are
checked too, each by its content with our random UIDs left aside: status 0
leaves every file the old or the new version (all new without a warning),
status 1 or 2 leaves the folder as it was; no temporary file is left there,
the state file is the old bytes or a whole state; and a `sync` afterwards
brings both sides into step with no entry lost and none doubled.

A variant starts the command while another process holds the folder's lock
for a moment, so that the calls of its wait for the lock are swept too.

The dynamic loader's own calls, before the program's first call of its own
(the first that names a converter module or one of the run's folders), are
left alone: a program that cannot be loaded is no fault of ours. The lazy
loading of the CP932 converter comes after that boundary and is covered.

  fault_sweep.py CLI            bounded: every call with EIO, SAVEHIS on, and
                                every EINTR case of two commands; two commands
                                with a backup of today and one waiting for the
                                lock, every call with EIO
  fault_sweep.py CLI --full     every command, call, occurrence and error,
                                SAVEHIS on and off
  fault_sweep.py CLI --only delete --variant savehis --call fdatasync --when 1 --errno EIO --keep
                                one run, its folder kept and its strace command printed

Exit status 0 when no run broke the rules, 1 when some did, 2 when the sweep
itself could not run.
"""

import argparse
import collections
import concurrent.futures
import errno
import itertools
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

DATE = "2024-05-08"  # a Wednesday
TIME = "09:00"       # the stamp of what is written into the calendar folder

# The data file as the user left it (UTF-8 here, CP932 on disk): a line for
# every writer to act on, and three past one-off lines for `past --delete`.
DATA = [
    "24/05/07 00 1 歯医者",
    "24/05/08 00 1 今日の会議",
    "@@/@@/W4 00 4 毎週の掃除",
    "@@/12/25*00 2 ケーキ",
    "@@/@@/15 00 3 給料日",
    "95/06/01 00 1 昔の予定",
    "24/04/01 00 6 旅行 ▼FROM▼24/03/30",
]
HISTORY = ["24/01/01 00 1 前の削除", "24/02/01 00 3 前に消した月例"]

# A calendar file to import: one event the kinds hold, one they do not.
IMPORT = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
          "BEGIN:VEVENT\r\nUID:i1\r\nDTSTART;VALUE=DATE:20240601\r\nSUMMARY:引っ越し\r\nEND:VEVENT\r\n"
          "BEGIN:VEVENT\r\nUID:i2\r\nDTSTART;VALUE=DATE:20240602\r\nSUMMARY:取り込み\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
          "DESCRIPTION:x\r\nTRIGGER:-P2D\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n").encode()
# What a phone adds to the calendar folder once it is in step.
PHONE = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:phone-1\r\n"
         "DTSTAMP:20240501T000000Z\r\nDTSTART;VALUE=DATE:20240520\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:記念日\r\n"
         "END:VEVENT\r\nEND:VCALENDAR\r\n").encode()
OUR_UID = re.compile(rb"UID:quendaris-[0-9a-f]{32}")

# The writers, one line each. In the arguments "{list:LINE}" becomes the
# number of LINE in `list`, "{today:TEXT}" the number of the first line of
# `today` holding TEXT, "{his:LINE}" the number of LINE in `history`.
# An optional command is swept only when `--help` offers it.
COMMANDS = [
    # name,                arguments,                                            optional
    ("add once",           ["add", "once", "24/05/20", "歯医者の予約"],           False),
    ("add yearly",         ["add", "yearly", "03/14", "--lead", "7", "母の誕生日"], False),
    ("add monthly",        ["add", "monthly", "25", "家賃"],                       False),
    ("add weekly",         ["add", "weekly", "2", "ゴミ出し"],                     False),
    ("add nth",            ["add", "nth", "last", "6", "月末の飲み会"],            False),
    ("add period",         ["add", "period", "24/05/10", "24/05/12", "出張"],     False),
    ("delete",             ["delete", "{list:24/05/07 00 1 歯医者}"],             False),
    ("hide",               ["hide", "{list:@@/@@/15 00 3 給料日}"],               False),
    ("release",            ["release", "{list:@@/12/25*00 2 ケーキ}"],             False),
    ("complete",           ["complete", "{today:今日の会議}"],                     False),
    ("complete repeating", ["complete", "{today:毎週の掃除}"],                     False),
    ("postpone",           ["postpone", "{today:今日の会議}", "3"],                False),
    ("past --delete",      ["past", "--delete"],                                  False),
    ("restore",            ["restore", "{his:24/01/01 00 1 前の削除}"],            True),
    ("import-ics",         ["import-ics", "import.ics"],                          True),
    ("sync",               ["sync"],                                              True),
]
# Commands that only work with a calendar folder.
CALENDAR_ONLY = {"sync"}

# Folder variants: the settings, whether a history file is there before,
# whether a backup was made earlier today (it must then be left alone), and
# for how many seconds another process holds the folder's lock as the command starts.
VARIANTS = {
    "savehis": ("SAVEHIS=1", True, False, 0),
    "nohis": ("SAVEHIS=0", True, False, 0),
    # The first append creates the history file; a failure must not leave it behind.
    "newhis": ("SAVEHIS=1", False, False, 0),
    # This morning's backup: only "not there" means there is none of today.
    "baktoday": ("SAVEHIS=1", True, True, 0),
    # The calendar folder: every change reaches it too.
    "caldir": ("SAVEHIS=1\r\nCALDIR=cal", True, False, 0),
    # The command waits for the lock a few rounds before it gets it.
    "lockwait": ("SAVEHIS=1", True, False, 0.3),
}
# Only these commands are swept with these variants (every command with the others).
VARIANT_COMMANDS = {"lockwait": ["add once", "delete"]}
# Holds a folder's lock for a while: sys.argv[1] the folder, sys.argv[2] the seconds.
HOLDER = """
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY)
fcntl.flock(fd, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[2]))
"""
# This morning's state, as the backup keeps it.
MORNING = ["24/05/07 00 1 歯医者", "24/05/08 00 1 今朝の会議"]

# The calls on files and folders that may fail (strace's names on x86-64).
CALLS = [
    "open", "openat", "read", "pread64", "write", "pwrite64", "fsync", "fdatasync",
    "rename", "renameat", "renameat2", "fchmod", "close", "flock", "fstat", "newfstatat",
    "statx", "ftruncate", "mkdir", "mkdirat", "unlink", "unlinkat", "getdents64", "lseek",
    "readlink", "readlinkat", "access", "faccessat", "faccessat2", "clock_nanosleep", "nanosleep",
]
ERRNOS = ["ENOSPC", "EIO", "EDQUOT", "EINTR"]

# The bounded run: every call with EIO on every command, and every EINTR case of these.
BOUNDED_EINTR = ["delete", "past --delete"]
# ... and every call with EIO on these with a backup of today, waiting for the lock,
# or with a calendar folder.
BOUNDED_VARIANTS = {"baktoday": ["add once", "delete"], "lockwait": ["add once"],
                    "caldir": ["add once", "delete", "import-ics", "sync"]}

TEMP_NAME = re.compile(r"^\..*\.tmp-......$")
WARNING = "quendaris-cli: warning:"


def die(text):
    """The sweep itself cannot run: status 2."""
    print("fault_sweep: " + text, file=sys.stderr)
    sys.exit(2)


def cp932_lines(lines):
    """The bytes of these lines as the program stores them: CP932, CR LF (as tests/cli/lib.sh makes them)."""
    text = "".join(line + "\r\n" for line in lines)
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=text.encode(), capture_output=True, check=True).stdout


class Sweep:
    def __init__(self, cli, root):
        self.cli = cli
        self.root = root
        self.counter = itertools.count(1)  # shared by the workers
        self.fixtures = {}

    # --- folders ------------------------------------------------------------------

    def fixture(self, variant):
        """The files of a variant's data folder, name -> bytes (made once)."""
        if variant not in self.fixtures:
            setting, with_history, with_backup, _ = VARIANTS[variant]
            files = {"Quendari.dat": cp932_lines(DATA), "Quendari.ini": ("[INIT]\r\n" + setting + "\r\n").encode()}
            if with_history:
                files["Quendari.his"] = cp932_lines(HISTORY)
            if with_backup:
                files["Quendari.bak"] = cp932_lines(MORNING)
            self.fixtures[variant] = files
        return self.fixtures[variant]

    def new_run_folder(self, variant):
        """A fresh place for one run: the data folder, a private home and lock folder."""
        base = os.path.join(self.root, "run-%d" % next(self.counter))
        folder = os.path.join(base, "d")
        for sub in ("d", "home", "runtime"):
            os.makedirs(os.path.join(base, sub), mode=0o700)
        for name, data in self.fixture(variant).items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        with open(os.path.join(base, "import.ics"), "wb") as f:
            f.write(IMPORT)
        if variant == "caldir":
            # In step with the schedule, then a phone adds an event.
            p = subprocess.run(self.command_line(base, ["sync"], variant), cwd=base, env=self.environment(base),
                               stdin=subprocess.DEVNULL, capture_output=True)
            if p.returncode != 0:
                die("the first sync of the calendar folder failed: " + p.stderr.decode(errors="replace"))
            with open(os.path.join(folder, "cal", "phone-1.ics"), "wb") as f:
                f.write(PHONE)
        return base

    @staticmethod
    def environment(base):
        return {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.path.join(base, "home"),
            "XDG_RUNTIME_DIR": os.path.join(base, "runtime"),
            "TMPDIR": os.path.join(base, "home"),
            "LC_ALL": "C",
        }

    def command_line(self, base, args, variant=None):
        # The calendar folder's files are stamped with the time: a fixed one.
        when = ["--time", TIME] if variant == "caldir" else []
        return [self.cli, "--dir", os.path.join(base, "d"), "--date", DATE] + when + args

    @staticmethod
    def folder_state(folder):
        state = {}
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    state[name] = f.read()
            else:
                state[name] = None
        return state

    @staticmethod
    def calendar_state(base):
        """The calendar folder by content (our random UIDs left aside), its
        temporary files, and the state file's bytes; nothing without a folder."""
        cal = os.path.join(base, "d", "cal")
        if not os.path.isdir(cal):
            return None
        files, temps = [], []
        for name in sorted(os.listdir(cal)):
            if TEMP_NAME.match(name):
                temps.append(name)
            elif name.endswith(".ics"):
                with open(os.path.join(cal, name), "rb") as f:
                    files.append(OUR_UID.sub(b"UID:*", f.read()))
        state = None
        path = os.path.join(base, "d", "Quendari.sync")
        if os.path.exists(path):
            with open(path, "rb") as f:
                state = f.read()
        return {"files": sorted(files), "temps": temps, "state": state}

    def converge(self, base, variant):
        """A sync after the run, then a dry run: what the latter still finds to do, and the data file."""
        env = self.environment(base)
        first = subprocess.run(self.command_line(base, ["sync"], variant), cwd=base, env=env,
                               stdin=subprocess.DEVNULL, capture_output=True)
        dry = subprocess.run(self.command_line(base, ["sync", "--dry-run"], variant), cwd=base, env=env,
                             stdin=subprocess.DEVNULL, capture_output=True)
        with open(os.path.join(base, "d", "Quendari.dat"), "rb") as f:
            dat = f.read()
        return {"rc": first.returncode, "err": first.stderr.decode(errors="replace"),
                "left": (dry.stdout + dry.stderr).decode(errors="replace").strip(), "dat": dat}

    def run(self, base, args, strace_args, variant):
        before_cal = self.calendar_state(base)
        cmd = ["strace", "-f", "-o", os.path.join(base, "trace")] + strace_args + ["--"] + self.command_line(base, args, variant)
        holder = None
        if VARIANTS[variant][3]:
            holder = subprocess.Popen([sys.executable, "-c", HOLDER, os.path.join(base, "d"), str(VARIANTS[variant][3])],
                                      stdout=subprocess.PIPE)
            holder.stdout.readline()
        try:
            p = subprocess.run(cmd, cwd=base, env=self.environment(base), stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=120)
            rc, out, err = p.returncode, p.stdout, p.stderr
        except subprocess.TimeoutExpired:
            rc, out, err = "timeout", b"", b""
        if holder:
            holder.wait()
        with open(os.path.join(base, "trace"), "rb") as f:
            trace = f.read().decode("utf-8", "replace")
        # The whole command line, environment included, to run it again by hand.
        cmd = ["env", "-i"] + ["%s=%s" % kv for kv in self.environment(base).items()] + cmd
        return {"rc": rc, "out": out, "err": err, "trace": trace, "files": self.folder_state(os.path.join(base, "d")), "cmd": cmd,
                "cal_before": before_cal, "cal": self.calendar_state(base)}

    # --- what a command does untouched ------------------------------------------------

    def plain(self, variant, args):
        """The command without strace, for looking up line numbers."""
        base = self.new_run_folder(variant)
        p = subprocess.run(self.command_line(base, args, variant), cwd=base, env=self.environment(base),
                           stdin=subprocess.DEVNULL, capture_output=True)
        shutil.rmtree(base)
        return p.stdout.decode()

    def resolve(self, variant, args):
        """The arguments with each placeholder replaced by its line number."""
        views = {}

        def number(kind, text):
            if kind not in views:
                if kind == "today":
                    views[kind] = self.plain(variant, ["today"]).splitlines()
                else:
                    # Numbered as the command prints them: `history` lists the newest line first.
                    command = "list" if kind == "list" else "history"
                    views[kind] = [line.split("\t", 1)[-1] for line in self.plain(variant, [command]).splitlines()]
            for i, line in enumerate(views[kind]):
                if (line == text) if kind != "today" else (text in line):
                    return str(i + 1)
            die("no line %r in %s of the fixture" % (text, kind))

        return [re.sub(r"\{(list|today|his):(.*)\}", lambda m: number(m.group(1), m.group(2)), a) for a in args]

    def reference(self, variant, args):
        """The untouched run, traced: its result and how often it makes each call after start-up."""
        base = self.new_run_folder(variant)
        ref = self.run(base, args, [], variant)
        old = self.fixture(variant)
        if ref["rc"] != 0 or ref["err"] or ref["files"].get("Quendari.dat") == old["Quendari.dat"] and \
                ref["files"].get("Quendari.his") == old.get("Quendari.his"):
            die("the untouched run of %s [%s] did not change the schedule cleanly: status %s\n%s"
                             % (" ".join(args), variant, ref["rc"], ref["err"].decode(errors="replace")))
        before, after = collections.Counter(), collections.Counter()
        started = False
        for line in ref["trace"].splitlines():
            m = re.match(r"^\d+\s+([a-z0-9_]+)\(", line)
            if not m or m.group(1) == "execve":
                continue
            # The program's own first call: the converter module or one of the run's folders.
            if not started and ("/gconv/" in line or base in line):
                started = True
            (after if started else before)[m.group(1)] += 1
        shutil.rmtree(base)
        if not started:
            die("cannot tell the program's own calls in the trace of " + " ".join(args))
        return ref, before, after

    # --- one injected run --------------------------------------------------------------

    def injected(self, case):
        base = self.new_run_folder(case["variant"])
        call, when, err = case["call"], case["before"] + case["k"], case["errno"]
        result = self.run(base, case["args"],
                          ["-y", "-e", "trace=" + call, "-e", "inject=%s:error=%s:when=%d" % (call, err, when)], case["variant"])
        if case["variant"] == "caldir":
            result["converged"] = self.converge(base, case["variant"])
        hit = [l for l in result["trace"].splitlines() if l.endswith("(INJECTED)")]
        result["target"], result["ours"] = describe(hit[0], base) if hit else (None, False)
        result["base"] = base
        return result


def describe(trace_line, base):
    """What the failed call acted on, as a short stable name ("write Quendari.his", "fsync <folder>"),
    and whether that is one of the run's own files or folders."""
    m = re.match(r"^\d+\s+([a-z0-9_]+)\((.*)$", trace_line)
    name, rest = m.group(1), m.group(2)
    names = []
    for fd, fd_path, path in re.findall(r"(\d+)<([^>]*)>|\"((?:[^\"\\]|\\.)*)\"", rest):
        if fd_path:
            if fd == "1" and not fd_path.startswith(base):
                names.append("stdout")
            elif fd == "2" and not fd_path.startswith(base):
                names.append("stderr")
            else:
                names.append(fd_path)
        elif path.startswith("/"):
            names.append(path)
        if name not in ("rename", "renameat", "renameat2") or len(names) == 2:
            if names:
                break
    shown = []
    ours = any(p.startswith(base) for p in names)
    for p in names:
        if p.startswith(base):
            p = p[len(base):]
            p = {"/d": "<folder>", "/runtime": "<lock folder>", "/home": "<home>"}.get(p, p.rsplit("/", 1)[-1])
        elif "/gconv/" in p:
            p = "gconv/" + p.rsplit("/", 1)[-1]
        elif p not in ("stdout", "stderr"):
            p = p.rsplit("/", 1)[-1] or p
        shown.append(re.sub(r"\.tmp-......$", ".tmp-XXXXXX", p))
    return name + " " + (" -> ".join(shown) if shown else "(no file)"), ours


def lines_of(data):
    """The CR LF lines of a file's bytes; a last piece without its ending counts as a line."""
    if not data:
        return []
    parts = data.split(b"\r\n")
    return parts[:-1] if parts[-1] == b"" else parts


def judge(case, ref, old, run):
    """The outcome (changed, warning, unchanged) and the rules the run broke."""
    problems = []
    rc = run["rc"]
    files, ref_files = run["files"], ref["files"]
    dat, his = files.get("Quendari.dat"), files.get("Quendari.his")
    old_dat, old_his = old.get("Quendari.dat"), old.get("Quendari.his")
    new_dat, new_his = ref_files.get("Quendari.dat"), ref_files.get("Quendari.his")
    err_lines = run["err"].decode(errors="replace").splitlines()

    def state(name, now, before, after):
        if now == after:
            return "the new bytes"
        if now == before:
            return "the old bytes"
        if now is None:
            return "missing"
        if before is None:
            return "a file where there was none" if now else "an empty file where there was none"
        if before is not None and now.startswith(before) and now != before:
            return "the old bytes and a piece"
        return "other bytes"

    if rc == "timeout":
        return "failed", ["did not end within 120 s"]
    if rc < 0:
        problems.append("killed by signal %d" % -rc + (" (abort)" if rc == -6 else ""))
    elif rc not in (0, 1, 2):
        problems.append("exit status %d" % rc + (" (abort)" if rc == 134 else ""))

    # A pass that could not do all its work says so and leaves the rest to the
    # next pass: then either side may still be as it was (judge_calendar checks
    # that the next pass finishes it).
    partial = case["command"] == "sync" and rc == 0 and err_lines
    if rc == 0:
        outcome = "warning" if err_lines else "changed"
        if not (partial and dat in (old_dat, new_dat) and his in (old_his, new_his)):
            if dat != new_dat:
                problems.append("status 0 but Quendari.dat is %s" % state("dat", dat, old_dat, new_dat))
            if his != new_his:
                problems.append("status 0 but Quendari.his is %s" % state("his", his, old_his, new_his))
        # A warning may take a line for what happened and one for the system's reason.
        if any(not l.startswith(WARNING) for l in err_lines):
            problems.append("status 0 with a message that is not a warning: %s" % " | ".join(err_lines)[:160])
        elif err_lines and run["ours"] and case["errno"] != "EINTR":
            reason = os.strerror(getattr(errno, case["errno"]))
            if reason not in run["err"].decode(errors="replace"):
                problems.append("status 0 but the warning does not give the reason \"%s\"" % reason)
        if not err_lines and run["out"] != ref["out"]:
            problems.append("status 0 but stdout differs from the untouched run")
    else:
        outcome = "unchanged"
        if dat != old_dat:
            problems.append("status %s but Quendari.dat is %s" % (rc, state("dat", dat, old_dat, new_dat)))
        if his != old_his:
            problems.append("status %s but Quendari.his is %s" % (rc, state("his", his, old_his, new_his)))
        if rc in (1, 2):
            if not err_lines:
                problems.append("status %d with nothing on stderr" % rc)
            elif all(l.startswith(WARNING) for l in err_lines):
                problems.append("status %d with only a warning on stderr" % rc)
            if run["out"]:
                problems.append("status %d but stdout reports the change" % rc)
            # A failure on one of the program's files is told with the system's own words.
            reason = os.strerror(getattr(errno, case["errno"]))
            if run["ours"] and case["errno"] != "EINTR" and err_lines and reason not in run["err"].decode(errors="replace"):
                problems.append("status %d but stderr does not give the reason \"%s\"" % (rc, reason))

    if case["errno"] == "EINTR" and (rc != 0 or err_lines or dat != new_dat or his != new_his or run["out"] != ref["out"]):
        problems.append("EINTR was not simply retried")

    # Leftovers: temporary files, or anything neither the old nor the new folder holds.
    for name in files:
        if TEMP_NAME.match(name):
            problems.append("temporary file left: " + re.sub(r"\.tmp-......$", ".tmp-XXXXXX", name))
        elif name not in old and name not in ref_files:
            problems.append("unexpected file left: " + name)
    if files.get("Quendari.ini") != old.get("Quendari.ini"):
        problems.append("Quendari.ini changed")

    # The history: whole CR LF lines only, none more often than the reference has it.
    if his is not None and his != old_his:
        if his and not his.endswith(b"\r\n") or any(b"\r" in l or b"\n" in l for l in lines_of(his)):
            problems.append("Quendari.his holds a partial line")
        have, want = collections.Counter(lines_of(his)), collections.Counter(lines_of(new_his))
        if any(n > max(want[l], collections.Counter(lines_of(old_his))[l]) for l, n in have.items()):
            problems.append("Quendari.his holds a line twice")

    # No entry in neither file: what the untouched run kept somewhere is kept somewhere.
    def kept(dat_bytes, his_bytes):
        added = collections.Counter(lines_of(his_bytes)) - collections.Counter(lines_of(old_his))
        return collections.Counter(lines_of(dat_bytes)) + added
    want_kept, have_kept = kept(new_dat, new_his), kept(dat, his)
    for line, n in collections.Counter(lines_of(old_dat)).items():
        if have_kept[line] < min(n, want_kept[line]):
            problems.append("an entry is in neither file")
            break

    # The daily backup: whatever the run made of it holds exactly the old data;
    # one of today (written as the folder was made) stays as it was.
    bak, old_bak, ref_bak = files.get("Quendari.bak"), old.get("Quendari.bak"), ref_files.get("Quendari.bak")
    if bak != old_bak and bak != old_dat:
        problems.append("Quendari.bak is not the old data")
    if VARIANTS[case["variant"]][2] and bak != old_bak:
        problems.append("this morning's Quendari.bak was replaced")
    if rc == 0 and not err_lines and ref_bak != old_bak and bak != old_dat:
        problems.append("status 0 without a warning but no backup was made")

    if case["variant"] == "caldir":
        problems += judge_calendar(run, ref, old, outcome)
    return outcome, problems


def lines_and_count(data):
    return collections.Counter(lines_of(data))


def judge_calendar(run, ref, old, outcome):
    """The calendar folder: each file old or new, nothing left over, and a sync brings both sides into step."""
    problems = []
    before, now, new = run["cal_before"], run["cal"], ref["cal"]
    if now is None:
        return ["the calendar folder is gone"]
    if now["temps"]:
        problems.append("temporary file left in the calendar folder: " + ", ".join(now["temps"]))
    state = now["state"]
    if state is not None and state != before["state"] and \
            not (state.startswith(b"QUENDARIS32 calendar folder state 1\n") and state.endswith(b"\n")):
        problems.append("the calendar folder's state file is cut short")
    if outcome == "changed" and now["files"] != new["files"]:
        problems.append("status 0 but the calendar folder is not the new version")
    elif outcome == "warning" and any(f not in before["files"] and f not in new["files"] for f in now["files"]):
        problems.append("status 0 but a calendar file is neither its old nor its new version")
    elif outcome == "unchanged" and now["files"] != before["files"]:
        problems.append("status %s but the calendar folder changed" % run["rc"])
    conv = run.get("converged")
    if conv:
        if conv["rc"] not in (0, 1) or conv["left"]:
            problems.append("a sync afterwards does not bring the folder into step: status %s %s %s"
                            % (conv["rc"], conv["err"][:120], conv["left"][:120]))
        # Nothing doubled: no line more often than the run and the folder's own event give it.
        most = lines_and_count(ref["files"].get("Quendari.dat")) | lines_and_count(old.get("Quendari.dat"))
        most[cp932_lines(["@@/05/20 00 2 記念日"]).rstrip(b"\r\n")] = 1
        have = lines_and_count(conv["dat"])
        if any(n > most[l] for l, n in have.items()):
            problems.append("a sync afterwards doubles an entry")
    return problems


def plan(sweep, full, only):
    """Every case to run, in a fixed order."""
    offered = subprocess.run([sweep.cli, "--help"], capture_output=True).stdout.decode()
    commands = []
    for name, args, optional in COMMANDS:
        if only and name not in only.split(","):
            continue
        if optional and not re.search(r"^  " + re.escape(args[0]) + r"\b", offered, re.M):
            print("not offered by this quendaris-cli, so not swept: " + name)
            continue
        commands.append((name, args))
    cases, references = [], {}
    for name, args in commands:
        variants = list(VARIANTS) if full else ["savehis"] + [v for v, names in BOUNDED_VARIANTS.items() if name in names]
        if name in CALENDAR_ONLY:
            variants = [v for v in variants if v == "caldir"]
        for variant in variants:
            if variant == "newhis" and not references.get((name, "savehis"), (None, 0))[1]:
                continue  # the untouched run appends nothing: the same as savehis
            if name not in VARIANT_COMMANDS.get(variant, [name]):
                continue
            resolved = sweep.resolve(variant, args)
            ref, before, after = sweep.reference(variant, resolved)
            appends = ref["files"].get("Quendari.his") != sweep.fixture(variant).get("Quendari.his")
            references[(name, variant)] = (ref, appends)
            for call in CALLS:
                for k in range(1, after[call] + 1):
                    for err in ERRNOS:
                        if not full and err != "EIO" and not (err == "EINTR" and name in BOUNDED_EINTR and variant != "caldir"):
                            continue
                        cases.append({"command": name, "variant": variant, "args": resolved, "call": call,
                                      "k": k, "before": before[call], "errno": err})
    return cases, references


def repro(sweep_path, cli, case):
    return "%s %s %s --only %s --variant %s --call %s --when %d --errno %s --keep" % (
        sys.executable, sweep_path, shlex.quote(cli), shlex.quote(case["command"]), case["variant"],
        case["call"], case["k"], case["errno"])


def main():
    ap = argparse.ArgumentParser(description="Fault injection into quendaris-cli's writing commands.")
    ap.add_argument("cli")
    ap.add_argument("--full", action="store_true", help="every command, call, occurrence, error and variant")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--only", help="commands to sweep, comma-separated names of the table")
    ap.add_argument("--variant", choices=sorted(VARIANTS))
    ap.add_argument("--call", choices=CALLS)
    ap.add_argument("--when", type=int, help="the occurrence of --call after start-up, from 1")
    ap.add_argument("--errno", choices=ERRNOS)
    ap.add_argument("--keep", action="store_true", help="keep the run folders")
    ap.add_argument("--show", type=int, default=3, help="failing runs shown per fault class")
    opts = ap.parse_args()
    if shutil.which("strace") is None:
        print("fault_sweep: strace is missing (scripts/install-deps.sh installs it)")
        return 2
    cli = os.path.abspath(opts.cli)

    root = tempfile.mkdtemp(prefix="quendaris-faults-")
    try:
        sweep = Sweep(cli, root)
        cases, references = plan(sweep, opts.full or bool(opts.variant or opts.call or opts.errno), opts.only)
        cases = [c for c in cases if (not opts.variant or c["variant"] == opts.variant) and
                 (not opts.call or c["call"] == opts.call) and (opts.when is None or c["k"] == opts.when) and
                 (not opts.errno or c["errno"] == opts.errno)]
        if not cases:
            print("fault_sweep: no case matches")
            return 2

        def one(case):
            run = sweep.injected(case)
            ref = references[(case["command"], case["variant"])][0]
            outcome, problems = judge(case, ref, sweep.fixture(case["variant"]), run)
            if not opts.keep:
                shutil.rmtree(run["base"])
            return case, run, outcome, problems

        with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
            results = list(pool.map(one, cases))
        return report(results, opts, cli)
    finally:
        if not opts.keep:
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("run folders kept in " + root)


def report(results, opts, cli):
    per_command = collections.OrderedDict()
    classes = collections.OrderedDict()
    not_reached = 0
    for case, run, outcome, problems in results:
        row = per_command.setdefault(case["command"], collections.Counter())
        row["runs"] += 1
        row[outcome] += 1
        if run["target"] is None:
            not_reached += 1
        if problems:
            row["failed"] += 1
            target = run["target"] or case["call"] + " (not reached)"
            kind = "EINTR" if case["errno"] == "EINTR" else "error"
            # The EINTR note adds nothing when another rule names what went wrong.
            shown = [p for p in problems if p != "EINTR was not simply retried"] or problems
            classes.setdefault((target, kind, "; ".join(shown)), []).append((case, run))
        if opts.keep:
            print("%s [%s] %s#%d %s: status %s, %s\n  %s\n  folder %s" % (
                case["command"], case["variant"], case["call"], case["k"], case["errno"], run["rc"],
                "; ".join(problems) or "as the rules say", " ".join(shlex.quote(a) for a in run["cmd"]),
                os.path.join(run["base"], "d")))

    if classes:
        print("Fault classes (failed call, error kind, what went wrong: runs, commands):")
        me = os.path.abspath(__file__)
        for (target, kind, problem), hits in sorted(classes.items(), key=lambda kv: (-len(kv[1]), kv[0])):
            commands = sorted({c["command"] for c, _ in hits})
            errnos = sorted({c["errno"] for c, _ in hits})
            print("- %s, %s (%s): %s" % (target, "/".join(errnos), kind, problem))
            print("    %d runs; %s" % (len(hits), ", ".join(commands)))
            for case, run in hits[: opts.show]:
                print("    %s [%s] %s#%d %s -> status %s; stderr: %s" % (
                    case["command"], case["variant"], case["call"], case["k"], case["errno"], run["rc"],
                    run["err"].decode(errors="replace").strip().replace("\n", " | ")[:140] or "(empty)"))
            print("    again: " + repro(me, cli, hits[0][0]))

    total = collections.Counter()
    print("\n%-20s %6s %8s %8s %10s %7s" % ("command", "runs", "changed", "warning", "unchanged", "failed"))
    for name, row in per_command.items():
        total.update(row)
        print("%-20s %6d %8d %8d %10d %7d" % (name, row["runs"], row["changed"], row["warning"], row["unchanged"], row["failed"]))
    print("%-20s %6d %8d %8d %10d %7d" % ("all", total["runs"], total["changed"], total["warning"], total["unchanged"], total["failed"]))
    errs = collections.Counter(c["errno"] for c, _, _, _ in results)
    print("runs per error: " + ", ".join("%s %d" % (e, errs[e]) for e in ERRNOS if errs[e]) +
          ("; injected call not reached in %d runs" % not_reached if not_reached else ""))
    print("%d runs, %d failed, %d fault classes" % (total["runs"], total["failed"], len(classes)))
    return 1 if total["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
