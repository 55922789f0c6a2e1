#!/usr/bin/python3
"""Says whether an area of the X screen is painted, as a person sees it:
"painted after N s" once less than half of it is black, within three seconds (a
loaded machine may hold wine back that long); otherwise "black NN %".
Wine's message boxes once came up black and stayed so until moved.

    box_painted.py X Y WIDTH HEIGHT [SCREENSHOT.ppm]
"""
import sys
import time

from Xlib import X, display

x, y, width, height = (int(value) for value in sys.argv[1:5])
root = display.Display().screen().root
began = time.monotonic()
deadline = began + 3.0
while True:
    # 32 bits a pixel on a 24-bit screen: blue, green, red, unused.
    data = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
    black = sum(1 for b, g, r in zip(data[0::4], data[1::4], data[2::4]) if b < 24 and g < 24 and r < 24)
    share = black / max(1, width * height)
    if share < 0.5 or time.monotonic() > deadline:
        break
    time.sleep(0.1)
if share >= 0.5 and len(sys.argv) > 5 and sys.argv[5]:
    # The whole screen as it was, for a person to look at (PPM).
    whole = root.get_geometry()
    data = root.get_image(0, 0, whole.width, whole.height, X.ZPixmap, 0xFFFFFFFF).data
    with open(sys.argv[5], "wb") as out:
        out.write(b"P6 %d %d 255\n" % (whole.width, whole.height))
        out.write(bytes(value for b, g, r, _ in zip(*[iter(data)] * 4) for value in (r, g, b)))
waited = time.monotonic() - began
print(f"painted after {waited:.1f} s" if share < 0.5 else f"black {share:.0%} at {x},{y} {width}x{height}")
