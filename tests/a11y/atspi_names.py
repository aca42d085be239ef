#!/usr/bin/python3
"""Walks every window of the running program over AT-SPI, as a screen reader
sees it, and counts the controls without a name.

Started by atspi_names.sh with the program's process id; the program runs on
a private session bus with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Every window is
opened the way a user opens it (a click where its button lies, found over
the bus), walked while it is shown, and closed again. Exit status: 0 when
every window reads as a window, every interactive control and every picture
has a name and every list's lines read as text; 1 when not; 2 when a window
could not be reached.
"""
import os
import subprocess
import sys
import time

import pyatspi

APP_NAME = "QUENDARIS32"
# NAMES_VERBOSE=1: every control as a listener hears it, name and description.
VERBOSE = os.environ.get("NAMES_VERBOSE") == "1"
MAIN_TITLE = "QUENDARIS32"
SETUP_TITLE = "クエンダリス３２の登録と設定"

# What a listener operates: each needs a name to be told apart. A table's
# cells are its content, which may be blank (a folder has no size).
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_LINK,
}
LISTS = {pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX}
WINDOWS = {pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT}
# A plain top-level widget reads as a mere area ("filler") unless it says it
# is a window; the walk finds it either way and counts it.
TOP_LEVELS = {pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_FILLER}


class Unreachable(Exception):
    pass


def wait_for(what, find, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = find()
        except Exception:  # the tree changes under us while windows open and close
            found = None
        if found:
            return found
        time.sleep(0.2)
    raise Unreachable(what)


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == APP_NAME:
            return app
    return None


def window(title, roles=None):
    """The shown window of that title (and role), newest first."""
    def find():
        app = application()
        if app is None:
            return None
        for i in reversed(range(app.childCount)):
            w = app.getChildAtIndex(i)
            if w is not None and w.name == title and showing(w) and (roles is None or w.getRole() in roles):
                return w
        return None
    return wait_for("window " + title, find)


def message_box():
    return window(MAIN_TITLE, {pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG})


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(acc, role, name=None, timeout=10.0):
    def look():
        for d in descendants(acc):
            if d.getRole() == role and (name is None or d.name == name) and showing(d):
                return d
        return None
    return wait_for("%s %s in %s" % (role, name or "", acc.name), look, timeout)


def button(acc, name):
    return find(acc, pyatspi.ROLE_PUSH_BUTTON, name)


def press(acc):
    # A click where the button lies, as a user makes it: a button's own action
    # runs its handler inside the bus call, which never answers while the
    # handler waits for a modal window.
    click(acc)


def click(acc, mouse_button=1):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(mouse_button)], check=True)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def gone(acc):
    def check():
        try:
            return not showing(acc)
        except Exception:
            return True
    wait_for("closing " + acc.name, check)


def close_with(win, name):
    """Presses the window's button `name` until the window has gone: a click
    right after another window closed can land before this one takes it."""
    for _ in range(3):
        press(button(win, name))
        try:
            wait_for("closing " + win.name, lambda: not showing(win), 3)
            return
        except Unreachable:
            pass
    gone(win)


def where(acc):
    try:
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "at %d,%d %dx%d" % (box.x, box.y, box.width, box.height)
    except Exception:
        return ""


class Census:
    def __init__(self):
        self.total_unnamed = 0
        self.total_pictures = 0
        self.total_unread = 0
        self.not_windows = 0

    def walk(self, label, win):
        controls, unnamed, pictures, unread = 0, [], [], []
        stack = [win]
        while stack:
            acc = stack.pop()
            for i in reversed(range(acc.childCount)):
                child = acc.getChildAtIndex(i)
                if child is None or not showing(child):
                    continue
                role = child.getRole()
                name = (child.name or "").strip()
                if role in INTERACTIVE:
                    controls += 1
                    if not name:
                        unnamed.append(child)
                if role == pyatspi.ROLE_IMAGE and not name:
                    pictures.append(child)
                if VERBOSE and (role in INTERACTIVE or role == pyatspi.ROLE_IMAGE):
                    print("    %s: %s%s" % (child.getRoleName(), name or "(no name)",
                                           (" -- " + child.description) if child.description else ""))
                if role in LISTS:
                    for j in range(child.childCount):
                        item = child.getChildAtIndex(j)
                        if item is not None and not (item.name or "").strip():
                            unread.append(item)
                    continue  # the items are counted above, not again as controls
                stack.append(child)
        read_as = win.getRoleName()
        if win.getRole() not in WINDOWS:
            self.not_windows += 1
        print("%-44s %-7s %3d controls, %d without a name, %d pictures without a name, %d list lines unread"
              % (label, read_as, controls, len(unnamed), len(pictures), len(unread)))
        for acc in unnamed:
            print("    no name: %s %s%s" % (acc.getRoleName(), where(acc),
                                            ("  value: " + value_of(acc)) if value_of(acc) else ""))
        for acc in pictures:
            print("    picture without a name: %s" % where(acc))
        self.total_unnamed += len(unnamed)
        self.total_pictures += len(pictures)
        self.total_unread += len(unread)


def value_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except Exception:
        return ""


def run(census):
    # Start-up: the greeting comes first, above the main window.
    greeting = window("あなたにメッセージ")
    census.walk("greeting (あなたにメッセージ)", greeting)
    close_with(greeting, "OK")

    main = window(MAIN_TITLE, TOP_LEVELS)
    census.walk("main window (today's view)", main)
    press(button(main, "「週間」にする(W)"))
    wait_for("the week view", lambda: not button(main, "「週間」にする(W)").getState().contains(pyatspi.STATE_ENABLED))
    census.walk("main window (week view)", main)
    press(button(main, "「今日」にする(T)"))
    time.sleep(0.5)

    # The month overview, a window of its own beside the main window.
    press(button(main, "月間(M)"))
    month = window("月間の予定")
    census.walk("month overview", month)
    close_with(month, "閉じる")

    # A line chosen: the postpone row shows.
    listbox = find(main, pyatspi.ROLE_LIST)
    click(listbox.getChildAtIndex(0))
    wait_for("the postpone row", lambda: find(main, pyatspi.ROLE_PUSH_BUTTON, "+1", timeout=0.5))
    census.walk("main window (a line chosen)", main)

    # The picture: the legend in a message box.
    picture = max((d for d in descendants(main) if d.getRole() == pyatspi.ROLE_IMAGE and showing(d)),
                  key=lambda d: d.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height)
    click(picture)
    box = message_box()
    census.walk("message box (legend)", box)
    close_with(box, "OK")

    # The hidden entries.
    inpei = wait_for("the hidden-entries button", lambda: next(
        (d for d in descendants(main) if d.getRole() == pyatspi.ROLE_PUSH_BUTTON and "隠された" in (d.name or "")), None))
    press(inpei)
    hidden = window("現在、隠されている予定の一覧です")
    census.walk("hidden entries", hidden)
    close_with(hidden, "閉じる")

    # The setup window, first page, then with the period panel.
    press(button(main, "スケジュールの登録(+)"))
    setup = window(SETUP_TITLE)
    census.walk("setup window, registration page", setup)
    press(button(setup, "期間形式(P)"))
    find(setup, pyatspi.ROLE_PUSH_BUTTON, "クリア")
    census.walk("setup window, period panel", setup)
    # The calendar of the period's start.
    press(button(setup, "カレンダーから開始日を選ぶ"))
    calendar = window("カレンダー（開始日）")
    census.walk("calendar of a date field", calendar)
    close_with(calendar, "キャンセル")
    press(button(setup, "入力中断(B)"))
    time.sleep(0.3)

    # The settings page and its side windows.
    tab = next(d for d in descendants(setup) if d.getRole() == pyatspi.ROLE_PAGE_TAB and "設定をする" in d.name)
    click(tab)
    find(setup, pyatspi.ROLE_PUSH_BUTTON, "設定保存(R)")
    census.walk("setup window, settings page", setup)

    press(button(setup, "誕生日の入力"))
    birthday = window("誕生日の入力", {pyatspi.ROLE_DIALOG})
    census.walk("birthday", birthday)
    close_with(birthday, "閉じる")

    click(button(setup, "過去データの閲覧"), 3)
    viewer = window("過去データ閲覧用エディタの登録")
    census.walk("viewer path", viewer)
    press(button(viewer, "参照(B)"))
    files = window("過去データ閲覧用のエディタを選択する")
    time.sleep(1)
    census.walk("file dialog (choose the viewer)", files)
    key("Escape")
    gone(files)
    close_with(viewer, "閉じる(C)")

    press(button(setup, "印刷設定(P)"))
    printer = window("スケジュール印刷の設定")
    census.walk("print settings", printer)
    close_with(printer, "閉じる")

    press(button(setup, "フォント選択(F)"))
    font = window("フォント")
    census.walk("font dialog", font)
    cancel = next(d for d in descendants(font) if d.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(d)
                  and d.name in ("キャンセル", "Cancel", "&Cancel"))
    press(cancel)
    gone(font)

    # The server's set-up, opened twice: the second opening is read the same.
    for opening in ("", ", again"):
        press(button(setup, "サーバー同期の設定"))
        server = window("サーバーと同期")
        census.walk("server set-up" + opening, server)
        close_with(server, "閉じる(C)")

    press(button(setup, "削除データの復元(U)"))
    restore = window("削除データの復元")
    census.walk("restore from the history", restore)
    close_with(restore, "閉じる")

    press(button(setup, "クエンダリス３２について"))
    box = message_box()
    census.walk("message box (about)", box)
    close_with(box, "OK")

    # A changed setting makes closing ask: a warning with three buttons.
    first = find(setup, pyatspi.ROLE_CHECK_BOX)
    click(first)
    time.sleep(0.3)
    press(button(setup, "閉じる(C)"))
    box = message_box()
    census.walk("message box (save question)", box)
    press(wait_for("No", lambda: next(d for d in descendants(box) if d.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                      and d.name.startswith("いいえ"))))
    gone(setup)

    # Printing: the system's print dialog.
    press(button(main, "P"))
    prints = wait_for("the print dialog", lambda: next(
        (w for w in application() if w is not None and showing(w) and w.getRole() == pyatspi.ROLE_DIALOG), None), 20)
    time.sleep(1)
    census.walk("print dialog (%s)" % prints.name, prints)
    key("Escape")
    gone(prints)

    # Closing with a past entry asks what to do with it.
    press(button(main, "了解（Q）"))
    past = window("過ぎた予定の処理は？")
    census.walk("past entries at closing", past)
    press(button(past, "削除しないで終了する"))


def main():
    census = Census()
    try:
        wait_for("the program on the accessibility bus", application, 30)
        run(census)
    except Unreachable as e:
        print("could not reach: %s" % e, file=sys.stderr)
        return 2
    print("in all: %d controls without a name, %d pictures without a name, %d list lines unread, "
          "%d windows not read as windows"
          % (census.total_unnamed, census.total_pictures, census.total_unread, census.not_windows))
    clean = census.total_unnamed == census.total_pictures == census.total_unread == census.not_windows == 0
    return 0 if clean else 1


if __name__ == "__main__":
    sys.exit(main())
