#!/usr/bin/env python3
"""Writes a page's shell: the template with the style sheets, the two faces of DejaVu Sans (subset
to what the program shows, as WOFF in data: URLs) and the SVG pictures put into it."""
import argparse
import base64
import pathlib
import subprocess
import tempfile

# What a page writes in the windows' font: every printable ASCII character (templates,
# numbers, messages), and whatever else the program names (--text).
ASCII_TEXT = "".join(chr(c) for c in range(0x20, 0x7F))


def subset_font(pyftsubset, source, text, workdir):
    output = pathlib.Path(workdir) / (pathlib.Path(source).stem + ".woff")
    subprocess.run([pyftsubset, source, "--text=" + text, "--flavor=woff",
                    "--no-hinting", "--desubroutinize", "--output-file=" + str(output)],
                   check=True)
    return base64.b64encode(output.read_bytes()).decode("ascii")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pyftsubset", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--css", action="append", default=[])
    parser.add_argument("--text", default="")
    parser.add_argument("--bold", required=True)
    parser.add_argument("--regular", required=True)
    parser.add_argument("--picture", action="append", default=[])
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as workdir:
        faces = []
        for weight, source in (("700", args.bold), ("400", args.regular)):
            data = subset_font(args.pyftsubset, source, ASCII_TEXT + args.text, workdir)
            faces.append("@font-face { font-family: PalvenorDejaVu; font-weight: %s; "
                         "src: url(data:font/woff;base64,%s) format('woff'); }" % (weight, data))
    css = "\n".join(faces + [pathlib.Path(p).read_text(encoding="utf-8") for p in args.css])

    pictures = []
    for entry in args.picture:
        name, path = entry.split("=", 1)
        svg = pathlib.Path(path).read_text(encoding="utf-8")
        if svg.startswith("<?xml"):
            svg = svg[svg.index("?>") + 2:]
        pictures.append('<template id="picture-%s">%s</template>' % (name, svg.strip()))

    page = pathlib.Path(args.template).read_text(encoding="utf-8")
    page = page.replace("@PALVENOR_CSS@", css).replace("@PALVENOR_PICTURES@", "\n".join(pictures))
    pathlib.Path(args.output).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
