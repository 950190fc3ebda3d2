#!/usr/bin/env python3
"""Writes a script as a string in another, `var NAME = "...";`, so that a page can start a worker
from it (a Blob URL) without a second file; safe inside the page's <script> element."""
import argparse
import json
import pathlib


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("input")
    parser.add_argument("output")
    args = parser.parse_args()
    text = pathlib.Path(args.input).read_text(encoding="utf-8")
    # ASCII with escapes: no '</script>' and no line separator that would end the literal.
    literal = json.dumps(text, ensure_ascii=True).replace("<", "\\u003c")
    pathlib.Path(args.output).write_text("var %s = %s;\n" % (args.name, literal), encoding="ascii")


if __name__ == "__main__":
    main()
