#!/usr/bin/env python3
"""Checks the links of the guides: every link of README.md and of the pages
under docs/ reaches a file of the checkout and, with "#", a heading of that
page; every picture a page shows exists; every page and picture under docs/
is reached from README.md, and every picture is one that
tests/desktop/guide_pictures.py makes. Prints each broken link as FILE: TARGET and exits 1
when there is one.

    tests/guide/check_links.py [CHECKOUT]
"""

import os
import re
import sys

LINK = re.compile(r"(!?)\[([^\]]*)\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def prose(text):
    """The text without code blocks and code spans, where brackets are not links."""
    text = re.sub(r"^(```|~~~).*?^\1", "", text, flags=re.S | re.M)
    text = re.sub(r"^(?: {4}|\t).*$", "", text, flags=re.M)
    return re.sub(r"`[^`\n]*`", "", text)


def anchor(heading):
    """A heading's anchor as the usual Markdown renderers make it."""
    heading = re.sub(r"[*_`]", "", heading).strip().lower()
    heading = re.sub(r"[^\w\- ]", "", heading)
    return heading.replace(" ", "-")


def anchors(path):
    found, seen = set(), {}
    with open(path, encoding="utf-8") as f:
        for line in prose(f.read()).splitlines():
            m = HEADING.match(line)
            if not m:
                continue
            a = anchor(m.group(1))
            n = seen.get(a, 0)
            seen[a] = n + 1
            found.add(a if n == 0 else f"{a}-{n}")
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    pages = [os.path.join(root, "README.md")]
    pictures = []
    for folder, _, files in os.walk(os.path.join(root, "docs")):
        for name in sorted(files):
            path = os.path.join(folder, name)
            if name.endswith(".md"):
                pages.append(path)
            elif name.lower().endswith((".png", ".jpg", ".svg")):
                pictures.append(path)
    broken = []
    reached = {os.path.join(root, "README.md")}
    links = {}
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = prose(f.read())
        for m in LINK.finditer(text):
            target = m.group(3)
            if re.match(r"^[a-z]+:", target):
                continue  # outside the checkout
            file_part, _, fragment = target.partition("#")
            dest = os.path.normpath(os.path.join(os.path.dirname(page), file_part)) if file_part else page
            where = os.path.relpath(page, root)
            if not os.path.isfile(dest):
                broken.append(f"{where}: {target} (no such file)")
                continue
            links.setdefault(page, []).append(dest)
            if fragment and (not dest.endswith(".md") or fragment not in anchors(dest)):
                broken.append(f"{where}: {target} (no such heading)")
    # What README.md reaches, page by page.
    todo = [os.path.join(root, "README.md")]
    while todo:
        for dest in links.get(todo.pop(), []):
            if dest not in reached:
                reached.add(dest)
                todo.append(dest)
    for path in pages + pictures:
        if path not in reached:
            broken.append(f"{os.path.relpath(path, root)}: nothing reached from README.md links to it")
    # A picture of the guide is one the picture script makes, so that it is
    # made again when its window changes.
    with open(os.path.join(root, "tests", "desktop", "guide_pictures.py"), encoding="utf-8") as f:
        made = set(re.findall(r'"([\w-]+\.png)"', f.read()))
    for path in pictures:
        if os.path.basename(path) not in made:
            broken.append(f"{os.path.relpath(path, root)}: tests/desktop/guide_pictures.py does not make it")
    for line in broken:
        print(line)
    print(f"check_links: {len(pages)} pages, {len(pictures)} pictures, {len(broken)} broken")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
