#!/usr/bin/python3
"""Says whether an area of the X screen is painted, as a person sees it:
"painted" once less than half of it is black, within a second; otherwise
"black NN %". Wine's message boxes once came up black until moved.

    box_painted.py X Y WIDTH HEIGHT
"""
import sys
import time

from Xlib import X, display

x, y, width, height = (int(value) for value in sys.argv[1:5])
root = display.Display().screen().root
deadline = time.monotonic() + 1.0
while True:
    # 32 bits a pixel on a 24-bit screen: blue, green, red, unused.
    data = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
    black = sum(1 for b, g, r in zip(data[0::4], data[1::4], data[2::4]) if b < 24 and g < 24 and r < 24)
    share = black / max(1, width * height)
    if share < 0.5 or time.monotonic() > deadline:
        break
    time.sleep(0.1)
print("painted" if share < 0.5 else f"black {share:.0%}")
