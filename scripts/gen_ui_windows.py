#!/usr/bin/env python3
"""Writes the game's window templates: assets/ui/Win_<Class>.json for the main window and its
pop-ups (FlyRewardWindow, RatingWindow, SettingWindow, WelcomeBackWindow, StatisticsWindow) and
the pause overlay (PauseWindow).

Every window is laid out on the 750 x 1334 canvas reference, which the game scales with the
screen's width. The child names are the ones the window classes look up; the numbers here are
the layout: edit them and run the script again (the files are committed).

The board fills the middle of the lower half, between a margin of about 150 units on the left
and the attack balls' pipeline on the right, so the purchase buttons stand in the two bottom
corners and the upgrade drawer's tab peeks in at the left edge above them (the free pillar's
badge goes under its button, clear of the tab).
"""
import json
import os

UI_LAYER = 5

# palette (r, g, b, a); one place for every window
INK = [1, 1, 1, 1]
GOLD_TEXT = [1, 0.86, 0.35, 1]
DARK = [0.13, 0.11, 0.24, 0.88]
PANEL = [0.22, 0.2, 0.4, 1]
PANEL_ROW = [0.3, 0.28, 0.52, 1]
GREEN = [0.3, 0.75, 0.38, 1]
ORANGE = [0.98, 0.62, 0.2, 1]
BLUE = [0.3, 0.55, 0.95, 1]
RED = [0.88, 0.25, 0.32, 1]
GREY = [0.45, 0.45, 0.5, 1]
CLEAR = [1, 1, 1, 0]


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=None, stretch=False):
    f = {"anchorMin": [0, 0] if stretch else list(anchor),
         "anchorMax": [1, 1] if stretch else list(anchor),
         "sizeDelta": [0, 0] if stretch else list(size),
         "anchoredPosition": list(pos)}
    if pivot:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


# the atlas's panel shapes are nine-sliced (their corners keep their shape when stretched)
SLICED = {"panel", "panel_wide", "button", "button_round", "bar", "tab"}


def image(sprite=None, color=INK, raycast=False, **extra):
    f = {"color": list(color), "raycastTarget": raycast}
    if sprite:
        f["sprite"] = "Atlas/UI/" + sprite
        if sprite in SLICED:
            f["type"] = "Sliced"
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(value, size=28, color=INK, align="MiddleCenter", fit=False):
    f = {"text": value, "fontSize": size, "alignment": align, "color": list(color),
         "raycastTarget": False, "horizontalOverflow": "Overflow"}
    if fit:  # a number that may be long (the full notation): drawn smaller to stay in its box
        f["bestFit"] = True
    return {"type": "Text", "fields": f}


def button():
    return {"type": "Button"}


def node(name, comps, children=(), active=True):
    if any(c["type"] == "Button" for c in comps):
        comps = comps + [{"type": "PressedLook"}]  # a held button is drawn a shade darker
    n = {"name": name, "layer": UI_LAYER, "components": comps, "children": list(children)}
    if not active:
        n["active"] = False
    return n


def icon(name, sprite, size, pos=(0, 0), color=INK, active=True):
    return node(name, [rect((size, size), pos), image(sprite, color)], active=active)


def label(name, value, size, box, pos=(0, 0), color=INK, align="MiddleCenter", children=(),
          fit=False):
    return node(name, [rect(box, pos), text(value, size, color, align, fit)], children)


def window(cls, info, children):
    return {"name": "Win_" + cls, "layer": UI_LAYER,
            "components": [rect(None, stretch=True), {"type": cls},
                           {"type": "WindowInfo", "fields": info}],
            "children": children}


POPUP = {"windowType": "Modal", "group": 0, "mask": True, "closeOnEmpty": True,
         "openAnimType": "ScaleAndAlpha", "closeAnimType": "ScaleAndAlpha", "animTime": 0.25}

# --- main window -------------------------------------------------------------------------------


def top_bar():
    level = node("imgLevel", [rect((230, 80), (-250, 0)), image("button", DARK)], [
        icon("imgStar", "star", 52, (-82, 6)),
        label("Text", "Level:1", 28, (150, 36), (22, 13)),
        node("Image", [rect((150, 14), (22, -21)), image("bar", [0.05, 0.05, 0.1, 1])], [
            node("Fill", [rect((150, 14)), image("bar", [0.45, 0.9, 0.4, 1], type="Filled",
                                                 fillMethod="Horizontal", fillAmount=0)]),
        ]),
    ])
    gold = node("imgGold", [rect((240, 80), (0, 0)), image("button", DARK)], [
        icon("imgCoin", "coin", 58, (-84, 0)),
        label("Text", "0", 40, (160, 56), (26, 0), GOLD_TEXT, fit=True),
        # the recent income per second, under the money
        node("imgIncome", [rect((180, 40), (0, -58)), image("bar", DARK)]),
        label("txtIncome", "0/s", 28, (170, 36), (0, -58), GOLD_TEXT, fit=True),
    ])
    monster = node("imgMonster", [rect((200, 80), (250, 0)), image("button", DARK)], [
        icon("imgIcon", "monster", 60, (-60, 2)),
        label("Text", "1", 36, (110, 56), (28, 0)),
    ])
    return node("MainTop", [rect((750, 96), (0, -8), anchor=(0.5, 1), pivot=(0.5, 1))],
                [level, gold, monster])


def purchase_bar():
    pillar = node("btn Pillars", [rect((140, 150), (-300, 92))], [
        node("imgBG", [rect((140, 150)), image("button", ORANGE, raycast=True), button()], [
            icon("imgIcon", "pillar", 64, (0, 30)),
            label("txtCaption", "Pillar", 24, (130, 28), (0, -14)),
            label("txtCoin", "Free", 28, (130, 34), (12, -48), fit=True, children=[
                icon("imgCoin", "coin", 30, (-52, 0)),
            ]),
        ]),
        # the free pillar's badge, under the button: above it, it lay over the drawer's tab
        node("imgAd", [rect((130, 78), (0, -122)), image("button", RED, raycast=True), button()], [
            icon("imgVideo", "video", 44, (-34, 0)),
            label("txtFree", "Free", 26, (70, 34), (22, 0)),
        ]),
    ])
    ball = node("btn Pinball", [rect((106, 150), (320, 92))], [
        node("imgBG", [rect((106, 150)), image("button", BLUE, raycast=True), button()], [
            node("invalidBG", [rect((106, 150)), image("button", GREY)], active=False),
            icon("imgIcon", "ball", 58, (0, 32)),
            label("txtCaption", "+Ball", 24, (100, 28), (0, -12)),
            label("txtCoin", "0", 26, (100, 34), (12, -48), fit=True, children=[
                icon("imgCoin", "coin", 28, (-40, 0)),
            ]),
        ]),
        node("imgAd", [rect((100, 70), (0, 124)), image("button", RED, raycast=True), button()], [
            icon("imgVideo", "video", 40),
        ], active=False),
    ])
    tip = node("MaxTip", [rect((620, 60), (0, 420)), text("Every open slot holds a pillar: merge "
                                                            "two or open a slot", 28, GOLD_TEXT)],
               active=False)
    return node("MainBottom", [rect((750, 300), (0, 0), anchor=(0.5, 0), pivot=(0.5, 0))],
                [pillar, ball, tip])


ROWS = [("Ball Speed", "speed", "Ball Speed", "s"), ("Ball Power", "ball", "Ball Power", ""),
        ("Pillar Bonus", "pillar", "Pillar Bonus", "x"), ("End Bonus", "cup", "End Bonus", "+")]


def upgrade_row(name, sprite, caption, y):
    return node(name, [rect((610, 112), (40, y)), image("button", PANEL_ROW, raycast=True),
                       button()], [
        icon("imgIcon", sprite, 70, (-250, 0)),
        label("txtName", caption, 28, (230, 36), (-90, 22), align="MiddleLeft"),
        node("Level", [rect((90, 34), (90, 22)), image("bar", DARK)], [
            label("txtLv", "Lv", 20, (30, 28), (-24, 0), [0.8, 0.8, 0.9, 1]),
            label("Text", "0", 24, (50, 30), (12, 0)),
        ]),
        node("Value", [rect((240, 34), (-90 + 30, -24))], [
            label("Left", "0", 26, (90, 32), (-80, 0), align="MiddleRight"),
            icon("imgArrow", "arrow", 30, (-12, 0), [0.5, 0.95, 0.5, 1]),
            label("Right", "0", 26, (90, 32), (56, 0), [0.6, 1, 0.6, 1], align="MiddleLeft"),
        ]),
        node("PriceBG", [rect((150, 70), (210, 0)), image("button", ORANGE)], [
            icon("imgCoin", "coin", 34, (-48, 0)),
        ]),
        label("txtGold", "0", 28, (100, 40), (226, 0), fit=True),
    ])


def upgrade_drawer():
    # The drawer root slides on local x: closed -660 (only the tab shows, at the left edge), open
    # 0, settled -36. Its visible part when open runs from local x -339 to 285.
    rows = [upgrade_row(n, s, c, y) for (n, s, c, _), y in zip(ROWS, (158, 43, -72, -187))]
    mask = node("MaskBG", [rect((705, 560), (-67.5, 0)), image("panel", PANEL, raycast=True)], [
        label("txtTitle", "Upgrades", 34, (400, 44), (40, 238)),
        *rows,
    ])
    tab = node("imgBG", [rect((80, 124), (325, -230)), image("tab", GREEN, raycast=True),
                         button()], [
        icon("imgIcon", "arrow", 48, (4, 0)),
        icon("imgUp", "up", 44, (18, 56), active=False),
    ], active=False)
    # a press above this marker closes the open drawer: above the rows and the tab (the tab
    # clicks on release, so a tab above it would close and reopen the drawer in one tap)
    exit_point = node("exitPoint", [rect((10, 10), (0, 290))])
    return node("Reinforced panel", [rect((705, 560), (-660, -40))], [mask, tab, exit_point])


def fly_reward():
    return node("FlyReward", [rect((124, 124), (262.5, 200))], [
        node("Button", [rect((124, 124)), image("button_round", [1, 0.82, 0.3, 1], raycast=True),
                        button()], [
            node("fly", [rect(None, stretch=True)], [
                icon("Bonus_1", "boost", 84),
                icon("Bonus_2", "coin", 84),
            ]),
        ]),
    ], active=False)


def boost_tip():
    return node("MainBoost", [rect((200, 64), (-250, -120), anchor=(0.5, 1))], [
        node("imgLevel", [rect((200, 64)), image("button", DARK)], [
            icon("imgIcon", "boost", 48, (-64, 0)),
            label("Text", "03:00", 30, (120, 40), (22, 0), GOLD_TEXT),
        ], active=False),
    ])


def finger():
    # the pivot is the fingertip of the "finger" sprite, so the anchored position is the target
    return node("Finger", [rect((140, 140), pivot=(0.622, 0.791)), image("finger")],
                active=False)


def setting_button():
    # under the enemy counter, at the right edge: opens the settings window
    return node("btnSetting", [rect((84, 84), (318, -150), anchor=(0.5, 1)),
                               image("button_round", DARK, raycast=True), button()], [
        icon("imgIcon", "gear", 60),
    ])


# --- main window: the statistics button (top right, under the settings button) -------------------


def stats_button():
    return node("MainStats", [rect((88, 88), (318, -250), anchor=(0.5, 1))], [
        node("Button", [rect((88, 88)), image("button_round", DARK, raycast=True),
                        button()], [icon("imgIcon", "chart", 60)]),
    ])

# --- end of the statistics button -----------------------------------------------------------------


def coin_flight(coins=20):
    # the coins that fly to the money counter (ui/coin_flight.h), over the bars, under the finger
    return node("CoinFlight", [rect(None, stretch=True), {"type": "CoinFlight"}],
                [icon("coin", "coin", 46, active=False) for _ in range(coins)])


def main_window():
    children = [top_bar(), upgrade_drawer(), purchase_bar(), fly_reward(), boost_tip()]
    children.append(setting_button())
    children.append(stats_button())
    children += [coin_flight(), finger()]  # the finger last: it points above everything else
    return window("MainWindow", {"windowType": "Normal", "group": 2}, children)

# --- pop-ups -------------------------------------------------------------------------------------


def big_button(name, caption, color, pos, width=360, video=True):
    children = []
    if video:
        children.append(icon("imgVideo", "video", 52, (-width / 2 + 50, 0)))
    children.append(label("txtCaption", caption, 32, (width - 100, 44), (30 if video else 0, 0)))
    return node(name, [rect((width, 100), pos), image("button", color, raycast=True), button()],
                children)


def fly_reward_window():
    bg = node("imgBG", [rect((580, 660), (0, 0)), image("panel", PANEL, raycast=True)], [
        label("txtTitle", "GOLD", 52, (400, 64), (0, 240), GOLD_TEXT),
        node("imgRotate", [rect((190, 190), (0, 95))], [
            icon("imgCoin", "coin", 170),
            icon("imgSpeed", "boost", 170),
        ]),
        label("txtCoin", "0", 48, (400, 60), (0, -35), GOLD_TEXT, fit=True),
        label("txtSpeed", "Balls twice as fast for 3:00", 30, (500, 44), (0, -35)),
        big_button("btnCoin", "Watch", GREEN, (0, -135)),
        big_button("btnSpeed", "Watch", GREEN, (0, -135)),
        node("Clear", [rect((240, 64), (0, -235)), image("button", GREY, raycast=True),
                       button()], [label("txtCaption", "No, thanks", 26, (220, 40))]),
    ])
    return window("FlyRewardWindow", POPUP, [bg])


def rating_window():
    bg = node("imgBG", [rect((580, 460), (0, 0)), image("panel", PANEL, raycast=True)], [
        label("txtTitle", "Enjoying Pegstorm?", 40, (520, 56), (0, 150), GOLD_TEXT),
        label("txtBody", "A rating helps a lot.", 28, (520, 40), (0, 85)),
        icon("imgStar", "star", 80, (0, 10)),
        node("button", [rect((540, 110), (0, -110))], [
            big_button("btnYes", "Yes!", GREEN, (-130, 0), width=240, video=False),
            big_button("btnNo", "Not really", GREY, (130, 0), width=240, video=False),
        ]),
    ])
    return window("RatingWindow", POPUP, [bg])


SETTING_ROWS = [("Music", "Music"), ("Sound", "Sound effects"), ("Vibration", "Vibration"),
                ("Offline", "Offline earnings"), ("Notation", "Numbers"),
                ("PauseOnFocus", "Pause when away")]


def setting_row(name, caption, y):
    # a switch's face is green or grey as the game sets it; the notation, a choice of three, blue
    face = BLUE if name == "Notation" else GREEN
    return node(name, [rect((520, 92), (0, y)), image("button", PANEL_ROW)], [
        label("txtName", caption, 30, (300, 44), (-95, 0), align="MiddleLeft"),
        node("btnSwitch", [rect((180, 70), (160, 0)), image("button", face, raycast=True),
                           button()], [label("txtState", "On", 30, (170, 44))]),
    ])


def setting_window():
    rows = [setting_row(n, c, 290 - 104 * i) for i, (n, c) in enumerate(SETTING_ROWS)]
    bg = node("imgBG", [rect((580, 900), (0, 0)), image("panel", PANEL, raycast=True)], [
        icon("imgIcon", "gear", 72, (-150, 385)),
        label("txtTitle", "Settings", 44, (300, 56), (10, 385), GOLD_TEXT),
        *rows,
        label("txtBody", "Esc or P pauses the game.", 26, (520, 36), (0, -330)),
        label("txtHint", "Tap outside to close", 24, (520, 34), (0, -385), [0.75, 0.75, 0.85, 1]),
    ])
    return window("SettingWindow", POPUP, [bg])


def pause_window():
    # the whole screen is the resume button, over the dimming mask; no tap reaches the game
    panel = node("imgBG", [rect((460, 250), (0, 60)), image("panel", PANEL)], [
        label("txtTitle", "PAUSED", 64, (400, 80), (0, 30), GOLD_TEXT),
        label("txtHint", "Esc, P or a tap plays on", 28, (420, 40), (0, -55)),
    ])
    resume = node("btnResume", [rect(None, stretch=True), image(None, CLEAR, raycast=True),
                                button()], [panel])
    info = {"windowType": "Modal", "group": 0, "mask": True, "closeOnEmpty": False,
            "openAnimType": "Alpha", "closeAnimType": "Alpha", "animTime": 0.15}
    return window("PauseWindow", info, [resume])


# --- the time away and the statistics -------------------------------------------------------------


def welcome_back_window():
    bg = node("imgBG", [rect((580, 660), (0, 0)), image("panel", PANEL, raycast=True)], [
        icon("imgMoon", "moon", 110, (0, 240)),
        label("txtTitle", "Welcome back!", 46, (520, 60), (0, 160), GOLD_TEXT),
        label("txtAway", "You were away for 0 s", 30, (520, 44), (0, 95)),
        label("txtCap", "Earnings stop after 8 h 00 min away", 24, (520, 34), (0, 55),
              [0.75, 0.75, 0.85, 1]),
        icon("imgCoin", "coin", 72, (-120, -15)),
        label("txtMoney", "0", 52, (270, 64), (55, -15), GOLD_TEXT, fit=True),
        big_button("btnDouble", "Watch: x2", GREEN, (0, -130), width=400),
        node("btnCollect", [rect((260, 80), (0, -245)), image("button", GREY, raycast=True),
                            button()], [label("txtCaption", "Collect", 30, (240, 44))]),
    ])
    return window("WelcomeBackWindow", POPUP, [bg])


STAT_ROWS = [("PlayTime", "Play time"), ("BallsLaunched", "Balls launched"),
             ("PillarHits", "Pillar hits"), ("Merges", "Merges"),
             ("HighestPillar", "Highest pillar"), ("EnemiesBeaten", "Enemies beaten"),
             ("WorldsCleared", "Worlds cleared"), ("Deaths", "Deaths"),
             ("MoneyEarned", "Money earned"), ("MoneySpent", "Money spent"),
             ("AdsWatched", "Ads watched")]


def statistics_window():
    step = 62
    top = (len(STAT_ROWS) - 1) * step / 2
    rows = [node(name, [rect((520, 54), (0, top - i * step)),
                        image("bar", PANEL_ROW if i % 2 == 0 else PANEL)], [
        label("txtName", caption, 28, (300, 40), (-95, 0), align="MiddleLeft"),
        label("txtValue", "0", 28, (200, 40), (145, 0), GOLD_TEXT, align="MiddleRight", fit=True),
    ]) for i, (name, caption) in enumerate(STAT_ROWS)]
    height = len(STAT_ROWS) * step + 220
    bg = node("imgBG", [rect((600, height), (0, 0)), image("panel", PANEL, raycast=True)], [
        icon("imgIcon", "chart", 80, (-170, height / 2 - 70)),
        label("txtTitle", "Statistics", 44, (400, 56), (20, height / 2 - 70), GOLD_TEXT),
        node("rows", [rect((520, len(STAT_ROWS) * step), (0, -10))], rows),
        label("txtHint", "Tap outside to close", 24, (520, 34), (0, -height / 2 + 45),
              [0.75, 0.75, 0.85, 1]),
    ])
    return window("StatisticsWindow", POPUP, [bg])

# --- end of the time away and the statistics ---------------------------------------------------


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")
    for doc in (main_window(), fly_reward_window(), rating_window(), setting_window(),
                welcome_back_window(), statistics_window(), pause_window()):
        with open(os.path.join(out, doc["name"] + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
