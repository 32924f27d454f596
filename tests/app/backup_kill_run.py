#!/usr/bin/env python3
"""The save's copies under SIGKILL, and a bad save at start, through the program itself.

  backup_kill_run.py PEGSTORM ASSETS

1. A game that backs up every second of play (a large save, so that each backup takes many
   frames) is killed while a backup is being written: every backup file, and the save, is a whole
   file that passes PRAGMA integrity_check with every row; the next start clears the half copy.
2. --export is killed at random moments, with a game playing on the save and without: the export
   is the earlier copy or the new one, whole.
3. --import is killed at random moments: the save is the old one or the imported one, whole,
   and the imported one has no journal beside it.
4. The save spoilt: the next start restores the newest valid backup and says so; the backups
   spoilt too: the game starts empty and says why.

Prints one line per part; exits 1 on the first failure.
"""
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

BIN, ASSETS = sys.argv[1], sys.argv[2]
ROWS = 3000  # some 3 MB: a backup at a few pages a frame spans a couple of hundred frames
SCHEMA = """CREATE TABLE kv (
  key    TEXT PRIMARY KEY NOT NULL,
  type   TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),
  ivalue INTEGER, fvalue REAL, svalue TEXT
) WITHOUT ROWID; PRAGMA user_version = 1;"""
rng = random.Random(7)


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def make_save(path, marker):
    """A valid save with ROWS filler keys and "Marker" telling which one it is."""
    con = sqlite3.connect(path)
    con.executescript(SCHEMA)
    con.executemany("INSERT INTO kv VALUES (?, 'string', NULL, NULL, ?)",
                    ((f"Filler{i}", marker * 1000) for i in range(ROWS)))
    con.execute("INSERT INTO kv VALUES ('Marker', 'string', NULL, NULL, ?)", (marker,))
    con.commit()
    con.close()


def whole(path):
    """The marker of a whole save file (integrity ok, every filler row), else the fault."""
    # Looked at in a copy, journal included: a read-only connection cannot replay a journal that
    # a kill left without its index (SQLite then says "attempt to write a readonly database"),
    # which the game, opening the file for writing, does.
    look = tempfile.mkdtemp(prefix="pegstorm-whole-")
    copy = os.path.join(look, "copy.db")
    try:
        shutil.copyfile(path, copy)
        if os.path.exists(path + "-wal"):
            shutil.copyfile(path + "-wal", copy + "-wal")
        con = sqlite3.connect(copy, timeout=5)
        try:
            check = con.execute("PRAGMA integrity_check").fetchone()[0]
            if check != "ok":
                return None, f"integrity_check: {check}"
            n = con.execute("SELECT count(*) FROM kv WHERE key LIKE 'Filler%'").fetchone()[0]
            marker = con.execute("SELECT svalue FROM kv WHERE key = 'Marker'").fetchone()
        finally:
            con.close()
    except (sqlite3.Error, OSError) as e:
        return None, str(e)
    finally:
        shutil.rmtree(look, ignore_errors=True)
    if n != ROWS or marker is None:
        return None, f"{n} filler rows of {ROWS}, marker {marker}"
    return marker[0], ""


def wait_for(path, text, proc, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        with open(path, errors="replace") as f:
            if text in f.read():
                return True
        if proc.poll() is not None:
            return False
        time.sleep(0.005)
    return False


def game(save, out, *extra):
    return subprocess.Popen([BIN, "--headless", "--frames", "100000000", "--frame-dt", "0.1",
                             "--backup-every", "1", "--seed", "1", "--assets", ASSETS,
                             "--save", save, *extra], stdout=out, stderr=subprocess.STDOUT)


def kill(proc):
    proc.kill()
    proc.wait()


def main():
    work = tempfile.mkdtemp(prefix="pegstorm-backupkill-")
    save = os.path.join(work, "save.db")
    make_save(save, "A")

    # 1. killed while a backup is written
    during = 0
    for k in range(4):
        out_path = os.path.join(work, f"game-{k}.out")
        with open(out_path, "w") as out:
            proc = game(save, out)
            if not wait_for(out_path, "state Main", proc):
                fail(f"the game did not start: {open(out_path).read()}")
            tmp = save + ".bak.tmp"
            end = time.monotonic() + 20
            # the first run lets one backup finish, so that there is a whole one to keep
            while k == 0 and not os.path.exists(save + ".bak.1") and time.monotonic() < end:
                time.sleep(0.001)
            while not os.path.exists(tmp) and time.monotonic() < end:
                time.sleep(0.0005)
            time.sleep(rng.uniform(0, 0.05))
            kill(proc)
        during += os.path.exists(tmp)
        for f in [save] + [f"{save}.bak.{n}" for n in (1, 2, 3)]:
            if os.path.exists(f):
                marker, why = whole(f)
                if marker != "A":
                    fail(f"kill {k}: {os.path.basename(f)} is not whole: {why}")
    if during == 0:
        fail("no kill landed during a backup")
    if not os.path.exists(save + ".bak.1"):
        fail("no backup was made")
    out_path = os.path.join(work, "after.out")
    with open(out_path, "w") as out:
        subprocess.run([BIN, "--headless", "--frames", "2", "--assets", ASSETS, "--save", save],
                       stdout=out, stderr=subprocess.STDOUT, check=True)
    if os.path.exists(save + ".bak.tmp"):
        fail("the half copy of a killed backup stayed")
    print(f"backup_kill_run: 4 kills, {during} during a backup: every backup whole")

    # 2. --export killed, with and without a game on the save
    exported = os.path.join(work, "export.db")
    t0 = time.monotonic()
    subprocess.run([BIN, "--export", exported, "--save", save], check=True,
                   stdout=subprocess.DEVNULL)
    export_seconds = time.monotonic() - t0  # kills fall anywhere in it
    if whole(exported)[0] != "A":
        fail(f"the first export is not whole: {whole(exported)[1]}")
    out_path = os.path.join(work, "export-game.out")
    with open(out_path, "w") as out:
        playing = game(save, out)
        if not wait_for(out_path, "state Main", playing):
            fail("the game did not start for the export")
        for k in range(6):
            if k == 3:
                kill(playing)  # the rest without a game
            proc = subprocess.Popen([BIN, "--export", exported, "--save", save],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, 1.2 * export_seconds))
            kill(proc)
            marker, why = whole(exported)
            if marker != "A":
                fail(f"export kill {k}: the export is not whole: {why}")
        if playing.poll() is None:
            kill(playing)
    print(f"backup_kill_run: 6 exports killed within {export_seconds:.3f} s: the export always "
          "whole")

    # 3. --import killed: the save is the old or the imported one
    other = os.path.join(work, "other.db")
    make_save(other, "B")
    t0 = time.monotonic()
    subprocess.run([BIN, "--import", exported, "--save", save], check=True,
                   stdout=subprocess.DEVNULL)
    import_seconds = time.monotonic() - t0
    seen = set()
    for k in range(6):
        proc = subprocess.Popen([BIN, "--import", other if k % 2 == 0 else exported,
                                 "--save", save],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0, 1.2 * import_seconds))
        kill(proc)
        marker, why = whole(save)
        if marker is None:
            fail(f"import kill {k}: the save is not whole: {why}")
        seen.add(marker)
        # the old save may keep its own journal (a killed game's); the imported one none
        wal = save + "-wal"
        if marker == "B" and os.path.exists(wal) and os.path.getsize(wal) > 0:
            fail(f"import kill {k}: a journal stayed beside the imported save")
    proc = subprocess.run([BIN, "--import", other, "--save", save], capture_output=True,
                          text=True)
    if proc.returncode != 0 or whole(save)[0] != "B":
        fail(f"an import that was not killed: {proc.stderr}")
    print(f"backup_kill_run: 6 imports killed within {import_seconds:.3f} s: the save always "
          f"whole (seen {sorted(seen)})")

    # 4. the save spoilt, then the backups too
    subprocess.run([BIN, "--headless", "--frames", "2", "--assets", ASSETS, "--save", save],
                   check=True, capture_output=True)  # a backup of B at quit
    with open(save, "r+b") as f:
        f.write(b"\x00" * 200)
    proc = subprocess.run([BIN, "--headless", "--frames", "2", "--assets", ASSETS,
                           "--save", save], capture_output=True, text=True)
    if proc.returncode != 0 or "restored" not in proc.stderr or whole(save)[0] != "B":
        fail(f"a spoilt save did not come back from its backup: {proc.stderr}")
    for f in [save] + [f"{save}.bak.{n}" for n in (1, 2, 3)]:
        if os.path.exists(f):
            with open(f, "r+b") as fh:
                fh.write(b"garbage" * 30)
    proc = subprocess.run([BIN, "--headless", "--frames", "2", "--assets", ASSETS,
                           "--save", save], capture_output=True, text=True)
    if proc.returncode != 0 or "starts with an empty save (no valid backup: save.db.bak.1:" \
            not in proc.stderr:
        fail(f"no fresh start with the reason: {proc.stderr}")
    print("backup_kill_run: a spoilt save came back from its backup; with the backups spoilt "
          "too the game started empty, saying why")
    subprocess.run(["rm", "-rf", work])
    print("backup_kill_run: 4 passed, 0 failed")


if __name__ == "__main__":
    main()
