#!/usr/bin/env python3
"""Writes the folder a static web server serves for the installable page: the one-file page with
the manifest, theme colour, touch icon and the worker's registration put into its head, the
manifest and its icons (checked against each other), the start page of the folder, and the
service worker with its cache named after the hash of everything it keeps."""
import argparse
import hashlib
import html
import json
import pathlib
import shutil
import struct
import sys

PAGE = "palvenor.html"
MANIFEST = "manifest.webmanifest"
WORKER = "service_worker.js"
TOUCH_ICON = "apple-touch-icon.png"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


# The libraries compiled into the page ask for their notices beside it.
NOTICES = "THIRD-PARTY-NOTICES.txt"

def fail(message):
    sys.exit("make_site: " + message)


def png_size(data, name):
    # The signature, then IHDR first: its width and height, big-endian.
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        fail(name + " is no PNG")
    return struct.unpack(">II", data[16:24])


def fill_line(text, declaration, value):
    """The worker's line `const NAME = ...;` with the build's value in it."""
    lines = [line for line in text.splitlines() if line.startswith(declaration + " = ")]
    if len(lines) != 1:
        fail("%s: no single line %r" % (WORKER, declaration))
    return text.replace(lines[0], "%s = %s;" % (declaration, value))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the one-file page")
    parser.add_argument("--start-page", required=True, help="the folder's index.html")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--worker", required=True)
    parser.add_argument("--register", required=True, help="the worker's registration script")
    parser.add_argument("--icon", action="append", default=[], help="a PNG the manifest names")
    parser.add_argument("--touch-icon", required=True, help="the home screen icon for iOS")
    parser.add_argument("--notices", help="the licence notices of the libraries in the page")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    files = {}
    manifest_text = pathlib.Path(args.manifest).read_text(encoding="utf-8")
    manifest = json.loads(manifest_text)
    icons = {pathlib.Path(p).name: pathlib.Path(p).read_bytes() for p in args.icon}
    for icon in manifest["icons"]:
        if icon["src"] not in icons:
            fail("the manifest names %s, which was not rendered" % icon["src"])
        width, height = png_size(icons[icon["src"]], icon["src"])
        if icon["sizes"] != "%dx%d" % (width, height):
            fail("%s is %dx%d, the manifest says %s" % (icon["src"], width, height, icon["sizes"]))
    files.update(icons)
    files[MANIFEST] = manifest_text.encode("utf-8")
    files[TOUCH_ICON] = pathlib.Path(args.touch_icon).read_bytes()
    files["index.html"] = pathlib.Path(args.start_page).read_bytes()
    if args.notices:
        files[NOTICES] = pathlib.Path(args.notices).read_bytes()

    page = pathlib.Path(args.page).read_text(encoding="utf-8")
    head_end = page.find("</head>")
    if head_end < 0 or head_end > page.find("<script"):
        fail(args.page + ": no </head> before the scripts")
    register = pathlib.Path(args.register).read_text(encoding="utf-8")
    # The tab's icon: the smallest plain one (without it browsers ask for a favicon.ico).
    plain = [i for i in manifest["icons"] if "any" in i.get("purpose", "any").split()]
    if not plain:
        fail("the manifest has no icon for any purpose")
    tab_icon = min(plain, key=lambda i: png_size(icons[i["src"]], i["src"]))
    head = (
        '<link rel="manifest" href="%s">\n' % MANIFEST
        + '<link rel="icon" type="image/png" href="%s">\n' % html.escape(tab_icon["src"])
        + '<meta name="theme-color" content="%s">\n' % html.escape(manifest["theme_color"])
        + '<link rel="apple-touch-icon" href="%s">\n' % TOUCH_ICON
        + "<script>\n%s</script>\n" % register
    )
    files[PAGE] = (page[:head_end] + head + page[head_end:]).encode("utf-8")

    # Everything the worker keeps, and the worker's own text: a build that changes any of it
    # gets a cache of its own.
    worker = pathlib.Path(args.worker).read_text(encoding="utf-8")
    digest = hashlib.sha256(worker.encode("utf-8"))
    for name in sorted(files):
        digest.update(name.encode("utf-8") + b"\0" + struct.pack(">Q", len(files[name])))
        digest.update(files[name])
    worker = fill_line(worker, "const CACHE_NAME", "'palvenor-%s'" % digest.hexdigest()[:16])
    kept = [PAGE] + sorted(name for name in files if name != PAGE)
    worker = fill_line(worker, "const FILES", json.dumps(kept))
    files[WORKER] = worker.encode("utf-8")

    # A fresh folder each time: nothing of an older build is left to be served.
    output = pathlib.Path(args.output)
    staging = output.with_name(output.name + ".new")
    shutil.rmtree(staging, ignore_errors=True)
    staging.mkdir(parents=True)
    for name, data in files.items():
        (staging / name).write_bytes(data)
    shutil.rmtree(output, ignore_errors=True)
    staging.rename(output)


if __name__ == "__main__":
    main()
