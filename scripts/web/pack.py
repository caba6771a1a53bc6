#!/usr/bin/env python3
"""Packs the browser build for serving: build/web/dist/ (docs/web.md).

    pack.py BUILD_DIR DIST_DIR

The page (index.html) names every other file by a name with a hash of its content in it, so a
server may let browsers keep those for good and must only never cache the page. Beside each
file that compresses, a .gz (gzip -9) and a .br (brotli -q 11) of it, for a server to send when
the browser accepts them. Files of an earlier pack that the new page no longer names are
removed; compressed files of unchanged contents are kept, so a second pack is quick.

The font: the game's own texts use a few hundred characters of IPA Gothic; the page loads a
subset with those (and every kana, ASCII and the common punctuation), a few hundred kilobytes,
before the game starts, and the whole font only when a text needs a character the subset lacks
(a player's name): platform/render/TextRenderer.h.
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT = '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf'
COMPRESSIBLE = ('.html', '.js', '.css', '.wasm', '.ttf', '.webmanifest', '.json', '.svg', '.png', '.txt')
# Characters every text may have beyond what the sources spell out: ASCII, the kana, the
# Japanese punctuation and the full-width forms.
RANGES = [(0x20, 0x7e), (0xa0, 0xff), (0x3000, 0x30ff), (0xff01, 0xff9f), (0x2010, 0x2027), (0x2190, 0x2199),
          (0x25a0, 0x25ff), (0x2600, 0x26ff)]


def game_text():
    """Every character of the game's string literals, and of the credits (THIRD_PARTY_NOTICES.md)."""
    chars = set()
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for top in ('game', 'scenes', 'platform', 'app'):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if name.endswith(('.cpp', '.h')):
                    with open(os.path.join(folder, name), encoding='utf-8') as f:
                        for m in literal.finditer(f.read()):
                            chars.update(m.group(1))
    with open(os.path.join(ROOT, 'THIRD_PARTY_NOTICES.md'), encoding='utf-8') as f:
        chars.update(f.read())
    for lo, hi in RANGES:
        chars.update(chr(c) for c in range(lo, hi + 1))
    return ''.join(sorted(c for c in chars if c.isprintable() or c == ' '))


def run(*args):
    subprocess.run(args, check=True)


def hashed(path, stem, ext):
    with open(path, 'rb') as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    return '%s.%s%s' % (stem, digest, ext)


def compress(dist, name):
    """name.gz and name.br beside it, each only if it is smaller; kept from an earlier pack."""
    path = os.path.join(dist, name)
    size = os.path.getsize(path)
    for ext, cmd in (('.gz', ['gzip', '-9', '-n', '-c']), ('.br', ['brotli', '-q', '11', '-c'])):
        out = path + ext
        if os.path.exists(out):
            continue
        with open(out + '.tmp', 'wb') as f:
            subprocess.run(cmd + [path], check=True, stdout=f)
        if os.path.getsize(out + '.tmp') < size:
            os.replace(out + '.tmp', out)
        else:
            os.remove(out + '.tmp')


def main():
    build, dist = sys.argv[1], sys.argv[2]
    app = os.path.join(build, 'app')
    os.makedirs(dist, exist_ok=True)
    work = tempfile.mkdtemp(prefix='bb-web-pack-')
    try:
        files = {}  # key -> (source path, stem, ext)

        # Fonts: hinting instructions are dropped (the game draws with light hinting, which is
        # FreeType's own auto-hinter and never runs them).
        text_file = os.path.join(work, 'game-text.txt')
        with open(text_file, 'w', encoding='utf-8') as f:
            f.write(game_text())
        subset = os.path.join(work, 'game-font.ttf')
        run('pyftsubset', FONT, '--text-file=' + text_file, '--no-hinting', '--layout-features=*',
            '--output-file=' + subset)
        full = os.path.join(work, 'font.ttf')
        run('pyftsubset', FONT, '--unicodes=*', '--glyphs=*', '--no-hinting', '--layout-features=*',
            '--output-file=' + full)
        files['font'] = (subset, 'game-font', '.ttf')
        files['fullFont'] = (full, 'font', '.ttf')

        # The module and its JavaScript.
        files['glue'] = (os.path.join(app, 'blast-batter.js'), 'blast-batter', '.js')
        files['wasm'] = (os.path.join(app, 'blast-batter.wasm'), 'blast-batter', '.wasm')

        # The icon, drawn by the game's own code (app/AppIcon.cpp), at the sizes web apps use.
        icons = os.path.join(work, 'icons')
        node = shutil.which('node') or shutil.which('nodejs')
        run(node, '--no-experimental-fetch', os.path.join(app, 'bb_icon_writer.js'), icons, '192', '512')
        for size in ('192', '512'):
            files['icon' + size] = (os.path.join(icons, '%sx%s' % (size, size), 'apps', 'blast-batter.png'),
                                    'icon-' + size, '.png')

        files['style'] = (os.path.join(ROOT, 'web', 'style.css'), 'style', '.css')
        files['loader'] = (os.path.join(ROOT, 'web', 'loader.js'), 'loader', '.js')

        names = {}
        for key, (src, stem, ext) in files.items():
            names[key] = hashed(src, stem, ext)
            dst = os.path.join(dist, names[key])
            if not os.path.exists(dst):
                shutil.copyfile(src, dst)

        # The manifest names the icons.
        with open(os.path.join(ROOT, 'web', 'manifest.webmanifest'), encoding='utf-8') as f:
            manifest = f.read().replace('@icon192@', names['icon192']).replace('@icon512@', names['icon512'])
        manifest_src = os.path.join(work, 'manifest.webmanifest')
        with open(manifest_src, 'w', encoding='utf-8') as f:
            f.write(manifest)
        names['manifest'] = hashed(manifest_src, 'manifest', '.webmanifest')
        if not os.path.exists(os.path.join(dist, names['manifest'])):
            shutil.copyfile(manifest_src, os.path.join(dist, names['manifest']))

        # The page: what it loads with its sizes (for the progress bar), and the other names.
        assets = {key: {'url': names[key], 'bytes': os.path.getsize(os.path.join(dist, names[key]))}
                  for key in ('glue', 'wasm', 'font', 'fullFont')}
        with open(os.path.join(ROOT, 'web', 'index.html'), encoding='utf-8') as f:
            page = f.read()
        page = page.replace('@assets@', json.dumps(assets, sort_keys=True))
        for key in ('manifest', 'icon192', 'style', 'loader'):
            page = page.replace('@%s@' % key, names[key])
        unfilled = re.findall(r'@\w+@', page)
        if unfilled:
            sys.exit('pack: index.html names %s, which the pack does not fill in' % ', '.join(unfilled))
        index_tmp = os.path.join(dist, 'index.html.tmp')
        with open(index_tmp, 'w', encoding='utf-8') as f:
            f.write(page)
        for ext in ('.gz', '.br'):
            if os.path.exists(os.path.join(dist, 'index.html' + ext)):
                os.remove(os.path.join(dist, 'index.html' + ext))
        os.replace(index_tmp, os.path.join(dist, 'index.html'))

        keep = set(names.values()) | {'index.html'}
        for name in sorted(keep):
            if name.endswith(COMPRESSIBLE):
                compress(dist, name)
        # What an earlier pack left that this page does not name.
        for name in os.listdir(dist):
            base = name[:-3] if name.endswith(('.gz', '.br')) else name
            if base not in keep:
                os.remove(os.path.join(dist, name))

        total = sum(os.path.getsize(os.path.join(dist, n)) for n in keep)
        print('web pack: %s (%d files, %.1f MB before compression)' % (dist, len(keep), total / 1048576))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
