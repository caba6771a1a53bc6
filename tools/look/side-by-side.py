#!/usr/bin/python3
# Puts screenshots side by side, each under a caption strip:
#   tools/look/side-by-side.py OUT.png "caption=a.png" "caption=b.png" ...
# (Debian's python3-pil; tools/look/shoot.sh takes the screenshots.)
import sys

from PIL import Image, ImageDraw

out, pairs = sys.argv[1], [a.split("=", 1) for a in sys.argv[2:]]
images = [(c, Image.open(p).convert("RGB")) for c, p in pairs]
strip = 28
w = sum(i.width for _, i in images) + 8 * (len(images) - 1)
h = max(i.height for _, i in images) + strip
canvas = Image.new("RGB", (w, h), (24, 24, 32))
draw = ImageDraw.Draw(canvas)
x = 0
for caption, im in images:
    canvas.paste(im, (x, strip))
    draw.text((x + 8, 8), caption, fill=(240, 240, 240))
    x += im.width + 8
canvas.save(out, optimize=True)
