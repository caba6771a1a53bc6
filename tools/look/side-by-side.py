#!/usr/bin/python3
# Puts screenshots side by side, each under a caption strip:
#   tools/look/side-by-side.py OUT.png "caption=a.png" "caption=b.png" ...
# (Debian's python3-pil; tools/look/shoot.sh takes the screenshots.)
import sys

from PIL import Image, ImageDraw, ImageFont

out, pairs = sys.argv[1], [a.split("=", 1) for a in sys.argv[2:]]
images = [(c, Image.open(p).convert("RGB")) for c, p in pairs]
strip = 28
w = sum(i.width for _, i in images) + 8 * (len(images) - 1)
h = max(i.height for _, i in images) + strip
canvas = Image.new("RGB", (w, h), (24, 24, 32))
draw = ImageDraw.Draw(canvas)
try:  # the game's own Japanese font (fonts-ipafont-gothic), readable at the pictures' size
    font = ImageFont.truetype("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 18)
except OSError:
    font = ImageFont.load_default()
x = 0
for caption, im in images:
    canvas.paste(im, (x, strip))
    draw.text((x + 8, 4), caption, fill=(240, 240, 240), font=font)
    x += im.width + 8
canvas.save(out, optimize=True)
